/*
 * Plays the user for a test: the expect methods queue scripted answers, and the prompt overrides
 * hand them back strictly in the order they were queued. The overrides all go through take(),
 * which records the prompt, lets the test look at it and compares it with the front of the queue.
 * A match is removed and its answer returned; otherwise the override falls back to its own cancel
 * or default answer. Whatever still waits at the end is reported by verifyAllMet().
 */
#include "ScriptedPromptService.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {
const char *kindName(ScriptedPromptService::Kind kind)
{
    switch (kind) {
    case ScriptedPromptService::Kind::Message: return "message box";
    case ScriptedPromptService::Kind::Input: return "input box";
    case ScriptedPromptService::Kind::OpenFile: return "open-file dialog";
    case ScriptedPromptService::Kind::SaveFile: return "save-file dialog";
    case ScriptedPromptService::Kind::NewFile: return "new-file dialog";
    case ScriptedPromptService::Kind::Folder: return "folder dialog";
    case ScriptedPromptService::Kind::Colour: return "colour dialog";
    case ScriptedPromptService::Kind::Printer: return "printer dialog";
    }
    // Reached only for a value outside the enumerators.
    return "prompt";
}
} // namespace

// Goes to the back of the queue and returns the service, so calls can be chained in the order the
// prompts will come.
ScriptedPromptService &ScriptedPromptService::expectMessage(const QString &contains, core::PromptAnswer answer)
{
    m_expected.push_back({Kind::Message, contains, answer, std::nullopt, std::nullopt, std::nullopt});
    return *this;
}

// A nullopt answer scripts a cancelled input box, which the caller cannot tell from an unexpected
// one except by the added failure.
ScriptedPromptService &ScriptedPromptService::expectInput(const QString &contains, std::optional<QString> answer)
{
    m_expected.push_back({Kind::Input, contains, core::PromptAnswer::Ok, std::move(answer), std::nullopt, std::nullopt});
    return *this;
}

// The path travels in the same field as an input box's answer; an empty one reaches the caller
// just as a cancelled dialog does.
ScriptedPromptService &ScriptedPromptService::expectOpenFile(const QString &contains, const QString &path)
{
    m_expected.push_back({Kind::OpenFile, contains, core::PromptAnswer::Ok, path, std::nullopt, std::nullopt});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectSaveFile(const QString &contains, const QString &path)
{
    m_expected.push_back({Kind::SaveFile, contains, core::PromptAnswer::Ok, path, std::nullopt, std::nullopt});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectNewFile(const QString &contains, const QString &path)
{
    m_expected.push_back({Kind::NewFile, contains, core::PromptAnswer::Ok, path, std::nullopt, std::nullopt});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectNewFileAsProposed(const QString &contains)
{
    // The path is not known until the dialog is asked for, so only the flag is stored and
    // newFile() fills in the proposal then.
    Expected e{Kind::NewFile, contains, core::PromptAnswer::Ok, std::nullopt, std::nullopt, std::nullopt};
    e.asProposed = true;
    m_expected.push_back(std::move(e));
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectFolder(const QString &contains, const QString &path)
{
    m_expected.push_back({Kind::Folder, contains, core::PromptAnswer::Ok, path, std::nullopt, std::nullopt});
    return *this;
}

ScriptedPromptService &ScriptedPromptService::expectColour(const QString &contains, std::optional<unsigned int> rgb)
{
    m_expected.push_back({Kind::Colour, contains, core::PromptAnswer::Ok, std::nullopt, rgb, std::nullopt});
    return *this;
}

// The text to look for is empty, which every prompt contains, so a printer dialog is matched by
// its kind and its place in the queue alone.
ScriptedPromptService &ScriptedPromptService::expectPrinter(std::optional<core::PrinterChoice> answer)
{
    Expected e{Kind::Printer, QString(), core::PromptAnswer::Ok, std::nullopt, std::nullopt, std::nullopt};
    e.printer = std::move(answer);
    m_expected.push_back(std::move(e));
    return *this;
}

// Adds one failure for each expectation left, without stopping at the first. Clearing the queue
// keeps a second call from reporting them again.
void ScriptedPromptService::verifyAllMet()
{
    for (const Expected &e : m_expected) {
        ADD_FAILURE() << "Expected " << kindName(e.kind) << " containing \"" << e.contains.toStdString()
                      << "\" was never shown";
    }
    m_expected.clear();
}

QStringList ScriptedPromptService::messages() const
{
    QStringList out;
    for (const Shown &s : m_shown) {
        if (s.kind == Kind::Message)
            out.append(s.title + u": "_s + s.text);
    }
    return out;
}

// Returns the matching expectation, or null when the caller must use its fallback answer. The
// pointer is to m_current, so it holds only until the next match overwrites it.
const ScriptedPromptService::Expected *ScriptedPromptService::take(Kind kind, const QString &title,
                                                                   const QString &text, const QString &proposed)
{
    // Recorded before any matching, so shown() and messages() also list prompts that fail the test
    // or are let through.
    m_shown.push_back({kind, title, text, proposed});
    // Runs before the queue is read, so the callback can still queue the answer to the very prompt
    // it is looking at.
    if (m_whileShown)
        m_whileShown(m_shown.back());
    if (m_expected.empty()) {
        // With nothing queued, message boxes go by one switch and all the other kinds, colour and
        // printer included, by the other.
        if (kind == Kind::Message ? m_allowAnyMessage : m_cancelAnyDialog)
            return nullptr;
        ADD_FAILURE() << "Unexpected " << kindName(kind) << ": \"" << title.toStdString() << "\": \""
                      << text.toStdString() << "\"";
        return nullptr;
    }
    const Expected &next = m_expected.front();
    // The kind must agree, and the text may be found in either the prompt's text or its title,
    // case sensitive. Only the front is tried: with "A" and "B" queued, a prompt "B" coming first
    // does not match.
    if (next.kind != kind || (!text.contains(next.contains) && !title.contains(next.contains))) {
        // A message box let through here leaves the expectation at the front for a later prompt.
        if (kind == Kind::Message && m_allowAnyMessage)
            return nullptr;
        ADD_FAILURE() << "Expected " << kindName(next.kind) << " containing \"" << next.contains.toStdString()
                      << "\" but got " << kindName(kind) << ": \"" << title.toStdString() << "\": \""
                      << text.toStdString() << "\"";
        // The expectation that did not match stays queued, so unless a later prompt meets it,
        // verifyAllMet() reports it as well.
        return nullptr;
    }
    // Copied first, because `next` refers to the element that pop_front() destroys.
    m_current = next;
    m_expected.pop_front();
    return &m_current;
}

core::PromptAnswer ScriptedPromptService::message(const QString &text, const QString &title,
                                                  core::PromptButtons buttons, core::PromptIcon)
{
    if (const Expected *e = take(Kind::Message, title, text))
        return e->answer;
    // take() gives null for a box that was let through and for one that failed the test; this
    // switch tells the permissive answer from the cancelling one below.
    if (m_allowAnyMessage)
        return buttons == core::PromptButtons::YesNo || buttons == core::PromptButtons::YesNoCancel
                   ? core::PromptAnswer::Yes
                   : core::PromptAnswer::Ok;
    // The most negative answer the buttons offer: Ok for a lone OK, No for Yes/No, and Cancel for
    // the rest.
    return buttons == core::PromptButtons::Ok ? core::PromptAnswer::Ok
           : buttons == core::PromptButtons::YesNo ? core::PromptAnswer::No
                                                   : core::PromptAnswer::Cancel;
}

std::optional<QString> ScriptedPromptService::input(const QString &prompt, const QString &title, const QString &)
{
    if (const Expected *e = take(Kind::Input, title, prompt))
        return e->text;
    return std::nullopt;
}

// The filter stands in as the prompt's text, so an expectation can name either the title or a part
// of the filter.
QString ScriptedPromptService::openFile(const QString &title, const QString &filter, const QString &folder)
{
    if (const Expected *e = take(Kind::OpenFile, title, filter, folder))
        return e->text.value_or(QString());
    return {};
}

QString ScriptedPromptService::saveFile(const QString &title, const QString &filter, const QString &folder,
                                        const QString &suggestedName)
{
    // Folder "/a" with the name "b.txt" is recorded as "/a/b.txt"; without a name it is just "/a",
    // with no trailing slash.
    const QString proposed = suggestedName.isEmpty() ? folder : folder + u'/' + suggestedName;
    if (const Expected *e = take(Kind::SaveFile, title, filter, proposed))
        return e->text.value_or(QString());
    return {};
}

QString ScriptedPromptService::newFile(const QString &title, const QString &filter, const QString &folder)
{
    // `folder` is what the dialog proposes, so confirming it as proposed gives it back unchanged.
    if (const Expected *e = take(Kind::NewFile, title, filter, folder))
        return e->asProposed ? folder : e->text.value_or(QString());
    return {};
}

// There is no text to search, so only the title can meet an expectation.
QString ScriptedPromptService::chooseFolder(const QString &title, const QString &)
{
    if (const Expected *e = take(Kind::Folder, title, QString()))
        return e->text.value_or(QString());
    return {};
}

std::optional<unsigned int> ScriptedPromptService::chooseColour(const QString &title, unsigned int)
{
    if (const Expected *e = take(Kind::Colour, title, QString()))
        return e->rgb;
    return std::nullopt;
}

bool ScriptedPromptService::choosePrinter(core::PrinterChoice &choice)
{
    // Saved before take(), so a whileShown() callback already sees this offer, and before `choice`
    // is overwritten below.
    m_printerOffer = choice;
    const Expected *e = take(Kind::Printer, u"Print"_s, choice.printerName);
    // An unexpected dialog and a scripted cancel end alike: false, with the caller's `choice`
    // untouched.
    if (!e || !e->printer)
        return false;
    choice = *e->printer;
    return true;
}

} // namespace orvix::test
