#pragma once

#include "core/PromptService.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace orvix::test {

// Answers the program's questions from a script. Each expected prompt names
// its kind, a bit of text it must contain (in its text or title) and the
// answer. A prompt nobody expected fails the running test and is answered as
// cancelled; expectations left over fail it when the test ends.
class ScriptedPromptService final : public core::PromptService
{
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, NewFile, Folder, Colour, Printer };

    struct Shown
    {
        Kind kind;
        QString title;
        QString text;
        QString proposed; // a file dialog's folder, and the name it proposes after a "/"
    };

    ScriptedPromptService &expectMessage(const QString &contains,
                                         core::PromptAnswer answer = core::PromptAnswer::Ok);
    ScriptedPromptService &expectInput(const QString &contains, std::optional<QString> answer);
    ScriptedPromptService &expectOpenFile(const QString &contains, const QString &path);
    ScriptedPromptService &expectSaveFile(const QString &contains, const QString &path);
    ScriptedPromptService &expectNewFile(const QString &contains, const QString &path);
    // A new-file dialog confirmed with the name it proposes, as the user does
    // who presses Save at once.
    ScriptedPromptService &expectNewFileAsProposed(const QString &contains);
    ScriptedPromptService &expectFolder(const QString &contains, const QString &path);
    ScriptedPromptService &expectColour(const QString &contains, std::optional<unsigned int> rgb);
    // The printer dialog: nullopt cancels it; a choice confirms it with that
    // printer (the dialog's offer is kept in lastPrinterOffer()).
    ScriptedPromptService &expectPrinter(std::optional<core::PrinterChoice> answer);
    const core::PrinterChoice &lastPrinterOffer() const { return m_printerOffer; }
    // Whether the system has a printer (by default none, as on a machine
    // without a print server).
    void setPrinterInstalled(bool installed) { m_printerInstalled = installed; }
    bool printerInstalled() const override { return m_printerInstalled; }

    // Answer every message box with OK/Yes without an expectation, for tests
    // that do not care about messages (they are still recorded in shown()).
    void allowAnyMessage(bool allow = true) { m_allowAnyMessage = allow; }
    // Cancel every input box and file or folder dialog without an
    // expectation, for tests that play a game whatever it asks (recorded
    // in shown() too).
    void cancelAnyDialog(bool cancel = true) { m_cancelAnyDialog = cancel; }

    const std::vector<Shown> &shown() const { return m_shown; }
    // Runs `look` at every prompt while it is shown (what is on disk then, say).
    void whileShown(std::function<void(const Shown &)> look) { m_whileShown = std::move(look); }
    bool pending() const { return !m_expected.empty(); }
    // Fails the running test for expectations that were never met; then forgets them.
    void verifyAllMet();
    // The messages shown so far, "title: text" each.
    QStringList messages() const;

    core::PromptAnswer message(const QString &text, const QString &title, core::PromptButtons buttons,
                               core::PromptIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    QString openFile(const QString &title, const QString &filter, const QString &folder) override;
    QString saveFile(const QString &title, const QString &filter, const QString &folder,
                     const QString &suggestedName) override;
    QString newFile(const QString &title, const QString &filter, const QString &folder) override;
    QString chooseFolder(const QString &title, const QString &folder) override;
    std::optional<unsigned int> chooseColour(const QString &title, unsigned int initial) override;
    bool choosePrinter(core::PrinterChoice &choice) override;

private:
    struct Expected
    {
        Kind kind;
        QString contains;
        core::PromptAnswer answer = core::PromptAnswer::Ok;
        std::optional<QString> text;
        std::optional<unsigned int> rgb;
        std::optional<core::PrinterChoice> printer;
        bool asProposed = false;
    };

    const Expected *take(Kind kind, const QString &title, const QString &text, const QString &proposed = {});

    std::deque<Expected> m_expected;
    Expected m_current;
    std::vector<Shown> m_shown;
    bool m_allowAnyMessage = false;
    bool m_cancelAnyDialog = false;
    std::function<void(const Shown &)> m_whileShown;
    core::PrinterChoice m_printerOffer;
    bool m_printerInstalled = false;
};

} // namespace orvix::test
