#include "SharedWindows.h"

#include "CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
// Not owned, so the installer must put nullptr back before its windows are destroyed.
SharedWindows *installed = nullptr;
} // namespace

HeadlessSharedWindows &headlessSharedWindows()
{
    // Built at the first call and the same object from then on, so its records add up across
    // callers.
    static HeadlessSharedWindows windows;
    return windows;
}

SharedWindows &sharedWindows()
{
    return installed ? *installed : headlessSharedWindows();
}

void setSharedWindows(SharedWindows *windows)
{
    installed = windows;
}

void SharedWindows::showNotice(const QString &title, const QString &text, PromptIcon icon)
{
    prompts().message(text, title, PromptButtons::Ok, icon);
}

QString UpdatingText(const QString &upgradeMarker, const QString &searchFileName)
{
    if (upgradeMarker.isEmpty())
        return u"Searching for "_s + searchFileName;
    if (upgradeMarker.contains(u'-'))
        return u"Correcting Database"_s;
    return u"Updating Database to Level "_s + upgradeMarker;
}

void HeadlessSharedWindows::showStatus(const QString &title, const QString &text)
{
    statusShown.push_back({title, text});
}

void HeadlessSharedWindows::showUpdating()
{
    updatingVisible = true;
    // The text is fixed here, so UpgradeMarker and SearchFileName must be set before this call.
    updatingTexts.append(UpdatingText(coreState().UpgradeMarker, coreState().SearchFileName));
}

void HeadlessSharedWindows::setUpdatingText(const QString &text)
{
    updatingTexts.append(text);
}

void HeadlessSharedWindows::hideUpdating()
{
    updatingVisible = false;
}

bool HeadlessSharedWindows::chooseAdventureType()
{
    // Counted before the closed check, so a refused showing counts too.
    ++adventureTypeShown;
    if (adventureTypeClosed)
        return false;
    if (onChooseAdventureType)
        onChooseAdventureType();
    return true;
}

} // namespace orvix::core
