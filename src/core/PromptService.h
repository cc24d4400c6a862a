#pragma once

#include "PrinterChoice.h"

#include <QString>

#include <optional>

namespace orvix::core {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptIcon { None, Information, Question, Warning, Critical };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };

// Every question the program asks the user goes through one PromptService:
// message boxes, input boxes, file choices, colours. The programs install the
// widget implementation at start; tests install a scripted one, so nothing
// ever blocks on a dialog. File filters use the "Name|*.ext|Other|*.a;*.b" form.
class PromptService
{
public:
    virtual ~PromptService() = default;

    virtual PromptAnswer message(const QString &text, const QString &title,
                                 PromptButtons buttons = PromptButtons::Ok,
                                 PromptIcon icon = PromptIcon::None) = 0;
    // nullopt when the user cancels.
    virtual std::optional<QString> input(const QString &prompt, const QString &title,
                                         const QString &defaultText = QString()) = 0;
    // The chosen path, or "" when the user cancels.
    virtual QString openFile(const QString &title, const QString &filter,
                             const QString &folder = QString()) = 0;
    virtual QString saveFile(const QString &title, const QString &filter,
                             const QString &folder = QString(),
                             const QString &suggestedName = QString()) = 0;
    // A name for a file the caller is about to create: any name may be typed,
    // an existing file may be chosen, and the dialog itself asks nothing about
    // replacing it (the caller does). "" when the user cancels.
    virtual QString newFile(const QString &title, const QString &filter, const QString &folder = QString())
    {
        return saveFile(title, filter, folder);
    }
    virtual QString chooseFolder(const QString &title, const QString &folder = QString()) = 0;
    // A colour as 0xRRGGBB, or nullopt when the user cancels.
    virtual std::optional<unsigned int> chooseColour(const QString &title, unsigned int initial) = 0;
    // The printer dialog, opened on `choice`; true when the user confirms,
    // with `choice` changed to what was chosen. Cancelling changes nothing.
    // Services that offer no printer dialog answer as cancelled.
    virtual bool choosePrinter(PrinterChoice &choice) { return false; }
    // Whether the system has a printer at all (a PDF file is printed without one).
    virtual bool printerInstalled() const { return false; }
};

// The service in use. Without one installed, every question is answered as
// cancelled (and the question is written to the error output).
PromptService &prompts();
// Installs a service (not owned); nullptr puts back the cancelling default.
void setPromptService(PromptService *service);

// Shorthands for the common cases.
void ShowMessage(const QString &text, const QString &title = QString());
void ShowError(const QString &text);
bool AskYesNo(const QString &text, const QString &title);
// The one question every editor asks before Esc or its close box drops what
// was typed: true when the window may close (nothing changed, or Yes to
// "Discard your changes?"); No keeps the window and the typing. While the
// session ends the program it asks nothing: no one is there to answer, and
// the typing is dropped as a Yes would drop it (nothing half typed is stored).
bool MayDiscardChanges(bool changed, const QString &title);

// The session is ending the program (a termination signal): windows close
// without the questions no one can answer.
void SetSessionEnding(bool ending);
bool SessionEnding();

} // namespace orvix::core
