#include "SharedWindows.h"

#include "CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
SharedWindows *installed = nullptr;
} // namespace

HeadlessSharedWindows &headlessSharedWindows()
{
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

QString UpdatingText(const QString &upgradeMarker, const QString &searchFileName)
{
    if (upgradeMarker.isEmpty())
        return u"Searching for "_s + searchFileName;
    if (upgradeMarker.contains(u'-'))
        return u"Correcting Database"_s;
    return u"Updating Database to Level "_s + upgradeMarker;
}

void HeadlessSharedWindows::showStatus()
{
    statusShown.push_back({coreState().StatusTitle, coreState().StatusText});
}

void HeadlessSharedWindows::showUpdating()
{
    updatingVisible = true;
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

void HeadlessSharedWindows::chooseAdventureType()
{
    ++adventureTypeShown;
    if (onChooseAdventureType)
        onChooseAdventureType();
}

} // namespace orvix::core
