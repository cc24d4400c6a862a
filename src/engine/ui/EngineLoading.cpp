#include "EngineLoading.h"
#include "PlayerFolders.h"

#include "core/AdventureAccess.h"
#include "core/Database.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/SharedWindows.h"
#include "core/StartupSettings.h"
#include "core/BoundedFile.h"
#include "orvix/Version.h"
#include "upgrades/UpgradeDatabase.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

void defaultSortOrders()
{
    core::DatabaseState &db = core::databaseState();
    db.CondActsOrder = u"CANum"_s;
    db.CommandsOrder = u"CONum"_s;
    db.ObjectsOrder = u"ObjNum"_s;
    db.TablesOrder = u"TableNum, FieldName"_s;
    db.VocabularyOrder = u"VocTypeN, VocNum, Word"_s;
}

bool hasSortFields()
{
    return core::AdventureConnection()
               .scalar(u"SELECT count(*) FROM tables WHERE tablenum = 5 AND fieldname = 'sortvocabulary'"_s)
               .toInt()
        > 0;
}

void readSortOrders()
{
    core::DatabaseState &db = core::databaseState();
    struct Order
    {
        const char16_t *field;
        const char16_t *table;
        QString *target;
    };
    const Order orders[] = {
        {u"sortcondacts", u"condacts", &db.CondActsOrder},   {u"sortcommands", u"commands", &db.CommandsOrder},
        {u"sortobjects", u"objects", &db.ObjectsOrder},      {u"sorttables", u"tables", &db.TablesOrder},
        {u"sortvocabulary", u"vocabulary", &db.VocabularyOrder},
    };
    core::Connection &c = core::AdventureConnection();
    for (const Order &o : orders) {
        const QString field = QString::fromUtf16(o.field);
        if (!c.column(u"adventure"_s, field))
            continue;
        const QString value = c.scalar(u"SELECT "_s + field + u" FROM adventure"_s).toString();
        if (core::IsValidSortOrder(QString::fromUtf16(o.table), value))
            *o.target = value;
    }
}

bool playerProgram()
{
    return core::coreState().ProgramTitle.toLower() == QString::fromLatin1(EngineProgramTitle);
}

// The reports of the upgrade and the corrections (the Updating window,
// "Description Errors" and the other status windows, the upgrade's notices
// such as "Critical Changes") are the author's: the player program shows none
// of them. The adventure-type question still goes to the windows installed,
// and an error still reaches the player.
class ReportsWithheld final : public core::SharedWindows
{
public:
    ReportsWithheld() : m_installed(core::sharedWindows()) { core::setSharedWindows(this); }
    ~ReportsWithheld() override
    {
        core::setSharedWindows(&m_installed == &core::headlessSharedWindows() ? nullptr : &m_installed);
    }
    ReportsWithheld(const ReportsWithheld &) = delete;
    ReportsWithheld &operator=(const ReportsWithheld &) = delete;

    void showStatus(const QString &, const QString &) override {}
    void showUpdating() override {}
    void setUpdatingText(const QString &) override {}
    void hideUpdating() override {}
    void showNotice(const QString &, const QString &, core::PromptIcon) override {}
    bool chooseAdventureType() override { return m_installed.chooseAdventureType(); }

private:
    core::SharedWindows &m_installed;
};

struct PlayedFile
{
    QString database;    // the file played
    QString ownFolder;   // the player's folder for what the game writes; "" for the game's own
    QString error;
};

// The game itself, or, in the player program, a copy in the player's own
// folders when the game's place may not be written (the game is only read).
PlayedFile fileToPlay(const QString &chosen)
{
    const QString refusal = core::AdventureFileRefusal(chosen);
    const bool readable = core::FileRefusal(chosen).isEmpty() && QFileInfo(chosen).isReadable();
    if (!playerProgram() || !readable || (refusal.isEmpty() && PlayerMayWriteGame(chosen))) {
        LetGoOfPlayedCopy();
        return {chosen, {}, refusal};
    }
    PlayedFile played;
    core::CloseDatabase();
    played.database = CopyGameForPlay(chosen, &played.error);
    QStringList passedOver;
    if (!played.database.isEmpty())
        played.ownFolder = PlayerGameFolder(chosen, &played.error, &passedOver);
    if (!passedOver.isEmpty())
        core::ShowMessage(u"These saved games an earlier version kept cannot be read, and are not offered:\n"_s
                              + passedOver.join(u'\n') + u"\n\nThey stay where they are: a copy put into "_s
                              + QDir::toNativeSeparators(played.ownFolder) + u" is offered."_s,
                          u"Saved Games"_s);
    if (played.error.isEmpty())
        played.error = core::AdventureFileRefusal(played.database);
    if (!played.error.isEmpty())
        LetGoOfPlayedCopy();
    return played;
}

} // namespace

UpgradeStep DefaultUpgradeStep()
{
    return [](const QString &path) {
        // The player stamps its version into what it loads, once the upgrade
        // has passed; inside the authoring program the start-up open does.
        const bool player = playerProgram();
        std::optional<ReportsWithheld> withheld;
        if (player)
            withheld.emplace();
        core::ShowProgramVersionChange(upgrades::UpgradeDatabase(path, player));
    };
}

OpenForPlayResult OpenAdventureForPlay(const QString &path, const UpgradeStep &upgrade)
{
    const QFileInfo file(path);
    PlayedFile played{file.absoluteFilePath(), {}, {}};
    // The upgrade and the corrections write to the file and beside it: one
    // the player may not read or write is named before anything is closed.
    if (upgrade) {
        played = fileToPlay(file.absoluteFilePath());
        if (!played.error.isEmpty())
            return {false, played.error};
    }
    core::DatabaseState &db = core::databaseState();
    core::CloseDatabase();
    db.DatabasePath = played.database;
    db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
    // Pictures kept as files are read beside the game itself.
    db.AdventureFolder = file.absolutePath();
    QDir::setCurrent(played.ownFolder.isEmpty() ? file.absolutePath() : played.ownFolder);
    try {
        if (!hasSortFields())
            defaultSortOrders();
        if (upgrade) {
            core::CloseDatabase();
            upgrade(db.DatabasePath);
        }
        readSortOrders();
        db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
        // Every open names the folder of the file opened: a copy's pictures
        // kept as files are still the ones beside the game.
        db.AdventureFolder = file.absolutePath();
    } catch (const core::OrvixError &e) {
        core::CloseDatabase();
        db.DatabasePath.clear();
        return {false, e.wasShown() ? QString() : e.message()};
    }
    return {true, {}};
}

bool AdventureSoundOn()
{
    try {
        return core::AdventureConnection().scalar(u"SELECT sound FROM adventure"_s).toBool();
    } catch (const core::OrvixError &) {
        return false;
    }
}

} // namespace orvix::engine
