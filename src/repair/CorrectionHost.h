#pragma once

#include <QString>

namespace orvix::repair {

// What the corrections need of the windows: the Updating window, the status
// window and the adventure-type dialog. By default these are the program's
// shared windows; tests install a recording double. The correction library
// itself never touches a widget.
class CorrectionHost
{
public:
    virtual ~CorrectionHost() = default;

    // Shows the Updating window without waiting; its text comes from UpgradeMarker.
    virtual void showUpdating() = 0;
    // Changes the Updating window's text while it is shown.
    virtual void setUpdatingText(const QString &text) = 0;
    virtual void hideUpdating() = 0;
    // Shows the status window modally with StatusTitle and StatusText and
    // returns when the author has closed it. For the title "Version 6 Flag
    // Change" the window offers Cancel, which sets the System row's FlagChange.
    virtual void showStatus() = 0;
    // Shows the adventure-type dialog modally. True when the author chose
    // (Execute): AdventureType, AdventureTypeLower, UseGraphics and UseCharSets
    // then hold the choice. False when the dialog was closed without a choice.
    virtual bool chooseAdventureType() = 0;
};

// The host in use. Without one installed, the program's shared windows
// (core::sharedWindows) are used.
CorrectionHost &correctionHost();
// Installs a host (not owned); nullptr puts back the shared windows.
void setCorrectionHost(CorrectionHost *host);

} // namespace orvix::repair
