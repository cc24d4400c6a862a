/*
 * Lets a test run the corrections without real windows. The overrides store what they are given in
 * public fields, which the test reads afterwards, and the script fields set before the run decide
 * the answers. Answers travel back through the core state and slot 30 as well as through return
 * values.
 */
#pragma once

#include "core/SharedWindows.h"

#include "core/CoreState.h"
#include "core/Database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvix::test {

// Stands in for the windows of the corrections: records every showing and
// answers the adventure-type dialog and the flag notice's Cancel from a script.
class RecordingHost final : public core::SharedWindows
{
public:
    struct Status
    {
        QString title;
        QString text;
    };
    struct TypeChoice
    {
        QString type;
        bool graphics;
        bool charSets;
    };

    void showUpdating() override
    {
        ++updatingShown;
        // Taken at the moment of showing, since the marker may have changed by the time the test
        // looks; a second showing overwrites it.
        updatingMarker = core::coreState().UpgradeMarker;
    }
    void setUpdatingText(const QString &text) override { updatingTexts << text; }
    void hideUpdating() override { ++updatingHidden; }

    void showStatus(const QString &title, const QString &text) override
    {
        statuses.push_back({title, text});
        // The status window's Cancel, offered for the flag notice only.
        if (cancelFlagNotice && title == u"Version 6 Flag Change") {
            // showStatus returns nothing, so the cancel is passed on as data: FlagChange set to
            // true in slot 30.
            core::OpenTable(30, QStringLiteral("def"));
            core::SlotRecordset(30).setValue(QStringLiteral("FlagChange"), true);
            core::SlotRecordset(30).update();
        }
    }

    bool chooseAdventureType() override
    {
        ++typeAsked;
        // Without a scripted answer the dialog counts as refused: typeAsked still goes up, but the
        // core state stays as it was.
        if (!typeAnswer)
            return false;
        core::CoreState &cs = core::coreState();
        cs.AdventureType = typeAnswer->type;
        cs.AdventureTypeLower = typeAnswer->type.toLower();
        cs.UseGraphics = typeAnswer->graphics;
        cs.UseCharSets = typeAnswer->charSets;
        return true;
    }

    QStringList statusTitles() const
    {
        QStringList titles;
        for (const Status &s : statuses)
            titles << s.title;
        return titles;
    }

    int updatingShown = 0;
    int updatingHidden = 0;
    QString updatingMarker;
    QStringList updatingTexts;
    std::vector<Status> statuses;
    bool cancelFlagNotice = false;
    std::optional<TypeChoice> typeAnswer;
    int typeAsked = 0;
};

} // namespace orvix::test
