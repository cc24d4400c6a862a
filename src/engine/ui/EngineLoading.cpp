#include "EngineLoading.h"

#include "core/AdventureAccess.h"
#include "core/Database.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/StartupSettings.h"
#include "orvix/Version.h"
#include "upgrades/UpgradeDatabase.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

UpgradeStep DefaultUpgradeStep()
{
    return [](const QString &path) {
        // The player stamps its version into what it loads, once the upgrade
        // has passed; inside the authoring program the start-up open does.
        const bool player = core::coreState().ProgramTitle.toLower() == QString::fromLatin1(EngineProgramTitle);
        core::ShowProgramVersionChange(upgrades::UpgradeDatabase(path, player));
    };
}

OpenForPlayResult OpenAdventureForPlay(const QString &path, const UpgradeStep &upgrade)
{
    // The upgrade and the corrections write to the file and beside it: one
    // the player may not read or write is named before anything is closed.
    if (upgrade) {
        if (const QString refusal = core::AdventureFileRefusal(QFileInfo(path).absoluteFilePath());
            !refusal.isEmpty())
            return {false, refusal};
    }
    core::DatabaseState &db = core::databaseState();
    core::CloseDatabase();
    const QFileInfo file(path);
    db.DatabasePath = file.absoluteFilePath();
    db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
    db.AdventureFolder = file.absolutePath();
    QDir::setCurrent(file.absolutePath());
    try {
        if (!hasSortFields())
            defaultSortOrders();
        if (upgrade) {
            core::CloseDatabase();
            upgrade(db.DatabasePath);
        }
        readSortOrders();
        db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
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
