#pragma once

#include "PromptService.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvix::core {

// The small windows the whole program shares, as the libraries below the
// windows reach them: the status window, the Updating window, the notices of
// the upgrade and the corrections and the adventure-type dialog. The programs install the real windows at start;
// without them a headless stand-in records what would have been shown.
class SharedWindows
{
public:
    virtual ~SharedWindows() = default;

    // The status window, modal: caption `title`, report `text`.
    // Returns when the user has closed it.
    virtual void showStatus(const QString &title, const QString &text) = 0;
    // The Updating window, modeless: its text is chosen once, from
    // UpgradeMarker and SearchFileName (UpdatingText()).
    virtual void showUpdating() = 0;
    // Changes the text of the Updating window while it is shown.
    virtual void setUpdatingText(const QString &text) = 0;
    virtual void hideUpdating() = 0;
    // A notice of the upgrade or the corrections to the author ("Critical
    // Changes", the developer's list of the steps due): a message box through
    // the prompt service, unless the windows installed withhold it.
    virtual void showNotice(const QString &title, const QString &text, PromptIcon icon);
    // The adventure-type dialog, modal. Execute leaves the choice in
    // AdventureType, AdventureTypeLower, UseGraphics and UseCharSets and
    // answers true; a close without Execute leaves them as they were and
    // answers false.
    virtual bool chooseAdventureType() = 0;
};

// The service in use, and installing one (not owned; nullptr puts back the stand-in).
SharedWindows &sharedWindows();
void setSharedWindows(SharedWindows *windows);

// The stand-in used when no windows are installed (tests, tools). It records
// each showing; the adventure-type dialog runs `onChooseAdventureType` when set
// and answers as Execute unless `adventureTypeClosed` is set.
class HeadlessSharedWindows final : public SharedWindows
{
public:
    struct StatusShowing
    {
        QString title;
        QString text;
    };

    void showStatus(const QString &title, const QString &text) override;
    void showUpdating() override;
    void setUpdatingText(const QString &text) override;
    void hideUpdating() override;
    bool chooseAdventureType() override;

    std::vector<StatusShowing> statusShown;
    QStringList updatingTexts; // every text the Updating window would have shown
    bool updatingVisible = false;
    int adventureTypeShown = 0;
    std::function<void()> onChooseAdventureType;
    bool adventureTypeClosed = false;
};

HeadlessSharedWindows &headlessSharedWindows();

// The Updating window's text: "Correcting Database" for a correction marker
// (one holding "-"), "Updating Database to Level " + the marker for an
// upgrade marker, "Searching for " + the searched name when the marker is empty.
QString UpdatingText(const QString &upgradeMarker, const QString &searchFileName);

// Shows the Updating window while it lives (for the searches and long runs).
class UpdatingNotice
{
public:
    UpdatingNotice() { sharedWindows().showUpdating(); }
    ~UpdatingNotice() { sharedWindows().hideUpdating(); }
    UpdatingNotice(const UpdatingNotice &) = delete;
    UpdatingNotice &operator=(const UpdatingNotice &) = delete;
};

} // namespace orvix::core
