#include "CorrectionHost.h"

#include "core/CoreState.h"
#include "core/SharedWindows.h"

namespace orvix::repair {

namespace {

// The program's shared windows: the status window, the Updating window and
// the adventure-type dialog that the programs install at start.
class SharedWindowsHost final : public CorrectionHost
{
public:
    void showUpdating() override { core::sharedWindows().showUpdating(); }
    void setUpdatingText(const QString &text) override { core::sharedWindows().setUpdatingText(text); }
    void hideUpdating() override { core::sharedWindows().hideUpdating(); }
    void showStatus() override { core::sharedWindows().showStatus(); }

    bool chooseAdventureType() override
    {
        // The dialog sets the type only on Execute; a close leaves it empty here.
        core::CoreState &cs = core::coreState();
        const QString type = cs.AdventureType;
        const QString lower = cs.AdventureTypeLower;
        const bool graphics = cs.UseGraphics;
        const bool charSets = cs.UseCharSets;
        cs.AdventureType.clear();
        core::sharedWindows().chooseAdventureType();
        if (!cs.AdventureType.isEmpty())
            return true;
        cs.AdventureType = type;
        cs.AdventureTypeLower = lower;
        cs.UseGraphics = graphics;
        cs.UseCharSets = charSets;
        return false;
    }
};

SharedWindowsHost &sharedHost()
{
    static SharedWindowsHost host;
    return host;
}

CorrectionHost *&installed()
{
    static CorrectionHost *host = nullptr;
    return host;
}

} // namespace

CorrectionHost &correctionHost()
{
    CorrectionHost *host = installed();
    return host ? *host : sharedHost();
}

void setCorrectionHost(CorrectionHost *host)
{
    installed() = host;
}

} // namespace orvix::repair
