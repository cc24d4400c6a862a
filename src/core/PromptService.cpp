/*
 * Passes questions for the user to the installed service, or to a built-in one that logs messages
 * and answers without waiting. The shorthands reach it through prompts(), which looks the service
 * up on each call, so a replacement takes effect at once. The installed pointer and the
 * session-ending flag live in function statics for the whole run.
 */
#include "PromptService.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

class CancellingPromptService final : public PromptService
{
public:
    PromptAnswer message(const QString &text, const QString &title, PromptButtons buttons,
                         PromptIcon) override
    {
        qWarning().noquote() << title << u":"_s << text;
        // The answer must be one the buttons offer: a lone OK gets Ok, and yes-or-no gets No, so
        // AskYesNo is false; the other sets have a Cancel button.
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override
    {
        return std::nullopt;
    }
};

CancellingPromptService &fallback()
{
    static CancellingPromptService service;
    return service;
}

// Returns a reference to the pointer, so one static serves both the write in setPromptService and
// the read in prompts(); null stands for the fallback.
PromptService *&current()
{
    static PromptService *service = nullptr;
    return service;
}

} // namespace

PromptService &prompts()
{
    PromptService *service = current();
    return service ? *service : fallback();
}

void setPromptService(PromptService *service)
{
    current() = service;
}

void ShowMessage(const QString &text, const QString &title)
{
    prompts().message(text, title, PromptButtons::Ok, PromptIcon::Information);
}

void ShowError(const QString &text)
{
    prompts().message(text, u"Error"_s, PromptButtons::Ok, PromptIcon::Critical);
}

bool AskYesNo(const QString &text, const QString &title)
{
    return prompts().message(text, title, PromptButtons::YesNo, PromptIcon::Question) == PromptAnswer::Yes;
}

namespace {

bool &sessionEndingFlag()
{
    static bool ending = false;
    return ending;
}

} // namespace

void SetSessionEnding(bool ending)
{
    sessionEndingFlag() = ending;
}

bool SessionEnding()
{
    return sessionEndingFlag();
}

bool MayDiscardChanges(bool changed, const QString &title)
{
    // The order matters: the question is reached only when there are changes and the session is
    // not ending.
    return !changed || SessionEnding() || AskYesNo(u"Discard your changes?"_s, title);
}

} // namespace orvix::core
