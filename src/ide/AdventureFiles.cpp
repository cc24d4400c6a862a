#include "AdventureFiles.h"

#include "core/AdventureAccess.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/StartupSettings.h"
#include "core/TableCatalogue.h"
#include "dbcreate/CreateNewDatabase.h"
#include "upgrades/UpgradeDatabase.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

void forgetDatabase()
{
    core::heldAdventureLock().release();
    core::CloseDatabase();
    core::databaseState().DatabasePath.clear();
    core::ClearTableSlots();
}

// An adventure database holds at least its Adventure table; an empty file or
// a database of another program is refused before anything is written to it.
void requireAdventureDatabase(const QString &path)
{
    core::Connection &c = core::AdventureConnection();
    const QVariant found =
        c.scalar(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'adventure'"_s);
    if (found.toInt() == 0)
        throw core::OrvixError(path + u" is not an Orvix adventure, or it is damaged."_s);
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

void MakeAdventureFolderCurrent()
{
    core::DatabaseState &db = core::databaseState();
    db.AdventureFolder = QFileInfo(db.DatabasePath).absolutePath();
    QDir::setCurrent(db.AdventureFolder);
}

QString CreatedMessage(const QString &path)
{
    return QFileInfo(path).fileName() + u" DataBase Created"_s;
}

QString WithDatabaseSuffix(const QString &path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + u".tqx"_s : path;
}

// Asked before anything is closed: an adventure another program has open
// is opened only when the user wants it anyway. The lock (or this program's
// mark beside another's) is taken before asking, so no program can take it
// between the look and the open; `pending` keeps it until the open is done.
bool holdDespiteOtherProgram(const QString &path, core::AdventureLock &pending)
{
    if (core::heldAdventureLock().adventure() == core::CanonicalAdventurePath(path))
        return true; // this program's own: reopened
    const core::HoldResult held = pending.hold(path);
    QString question;
    if (!held.problem.isEmpty())
        question = held.problem + u"\n\nOther programs will not see that it is open here.\n\nOpen it anyway?"_s;
    else if (held.other)
        question = core::OpenElsewhereText(path, *held.other)
                   + u"\n\nChanges made in both programs meet in the one file; an entry number the "
                     u"other program takes first is refused here when it is stored.\n\n"
                     u"Open it anyway?"_s;
    if (question.isEmpty() || core::AskYesNo(question, u"Adventure In Use"_s))
        return true;
    pending.release();
    return false;
}

FileResult OpenAdventure(const QString &path, bool atStartUp)
{
    FileResult result;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A file that cannot be read or written is named, and one another program
    // has open asked about, before anything is closed or written: the open
    // adventure stays (at start-up none is open).
    QString refusal = core::AdventureFileRefusal(absolute);
    // Another program's upgrade is to replace the file: nothing opened now would stay on it.
    if (refusal.isEmpty() && core::BeingUpgraded(absolute))
        refusal = core::BeingUpgradedText(absolute);
    core::AdventureLock pending;
    if (!refusal.isEmpty() || !holdDespiteOtherProgram(absolute, pending)) {
        if (atStartUp)
            forgetDatabase();
        result.error = refusal;
        result.declined = refusal.isEmpty();
        return result;
    }
    core::CloseDatabase();
    core::databaseState().DatabasePath = absolute;
    MakeAdventureFolderCurrent();
    if (!pending.adventure().isEmpty())
        core::heldAdventureLock() = std::move(pending);
    HoldAdventureLock();
    try {
        requireAdventureDatabase(core::databaseState().DatabasePath);
        core::ShowProgramVersionChange(upgrades::UpgradeDatabase(core::databaseState().DatabasePath, atStartUp));
        core::FillTableSlots();
    } catch (const core::OrvixError &e) {
        forgetDatabase();
        result.error = e.wasShown() ? QString() : e.message();
        return result;
    }
    core::SaveSetting(u"Startup"_s, u"File"_s, core::databaseState().DatabasePath);
    result.ok = true;
    return result;
}

FileResult NewAdventure(const QString &path)
{
    FileResult result;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(false, absolute);
    if (created.status == dbcreate::CreateStatus::Declined) {
        result.declined = true;
        return result;
    }
    if (!created.created()) {
        result.error = created.message;
        return result;
    }
    try {
        core::databaseState().DatabasePath = absolute;
        MakeAdventureFolderCurrent();
        core::SaveSetting(u"Startup"_s, u"File"_s, absolute);
        core::coreState().CurrentSet = 5;
        core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"5"_s);

        core::Connection &c = core::AdventureConnection();
        core::Connection::Transaction tx(c);
        core::OpenTable(core::Slot::Adventure, u"*"_s);
        core::SlotRecordset(core::Slot::Adventure).setValue(u"Source"_s, u"New"_s);
        core::SlotRecordset(core::Slot::Adventure).update();
        core::OpenTable(core::Slot::System, u"*"_s);
        core::SlotRecordset(core::Slot::System).setValue(u"flagchange"_s, true);
        core::SlotRecordset(core::Slot::System).update();
        tx.commit();
    } catch (const core::OrvixError &e) {
        result.error = e.message();
        return result;
    }
    result.ok = true;
    return result;
}

FileResult SaveAdventureAs(const QString &target)
{
    FileResult result;
    core::DatabaseState &db = core::databaseState();
    const QString source = db.DatabasePath;
    const QString absolute = QFileInfo(target).absoluteFilePath();
    if (source.isEmpty()) {
        result.error = u"No adventure is open."_s;
        return result;
    }
    if (samePath(source, absolute)) {
        result.error = u"An adventure cannot be saved over itself ("_s + core::NamedWithLanding(absolute)
                       + u"): choose another file name."_s;
        return result;
    }
    if (const QString refusal = core::LandingRefusal(absolute, core::WriteKind::Adventure); !refusal.isEmpty()) {
        result.error = u"Cannot write "_s + absolute + u": "_s + refusal + u"."_s;
        return result;
    }
    if (!core::AskToReplace(absolute, u"File Exists"_s)) {
        result.declined = true;
        return result;
    }

    // Copy from the closed database, so the copy is whole; the copy is written
    // under the target's own password and only replaces the target when complete.
    core::CloseDatabase();
    QString key = db.DatabasePassword;
    {
        core::Connection probe;
        if (probe.open(source, key) != core::Connection::OpenStatus::Ok)
            key = core::DerivedPassword(source);
    }
    QString error;
    if (!core::CopyDatabaseWithKey(source, key, absolute, core::DerivedPassword(absolute), &error)) {
        result.error = error;
        return result;
    }
    db.DatabasePath = absolute;
    db.DatabasePassword = core::DerivedPassword(absolute);
    MakeAdventureFolderCurrent();
    HoldAdventureLock();
    result.ok = true;
    return result;
}

void HoldAdventureLock()
{
    const QString &path = core::databaseState().DatabasePath;
    core::AdventureLock &lock = core::heldAdventureLock();
    if (path.isEmpty()) {
        lock.release();
        return;
    }
    // Held already when it was asked about; a new or saved-as file is held
    // here (beside another program's lock, if one took it meanwhile).
    if (lock.adventure() != core::CanonicalAdventurePath(path))
        lock.hold(path);
}

void CloseAdventure()
{
    forgetDatabase();
    core::SaveSetting(u"Startup"_s, u"File"_s, QString());
}

void ReadAdventureSettings()
{
    core::CoreState &cs = core::coreState();
    core::DatabaseState &db = core::databaseState();
    core::Recordset &rs = core::OpenAdventureRow();
    cs.UseGraphics = rs.boolValue(u"Graphics"_s);
    cs.UseCharSets = rs.boolValue(u"CharSets"_s);
    cs.AdventureType = rs.text(u"AdvenType"_s);
    cs.AdventureTypeLower = cs.AdventureType.toLower();
    // The orders go into statements: only columns of their tables are taken;
    // anything else keeps the order in use.
    struct Order
    {
        QString field;
        QString table;
        QString *target;
    };
    const Order orders[] = {
        {u"sortcondacts"_s, u"condacts"_s, &db.CondActsOrder},
        {u"sortcommands"_s, u"commands"_s, &db.CommandsOrder},
        {u"sortobjects"_s, u"objects"_s, &db.ObjectsOrder},
        {u"sorttables"_s, u"tables"_s, &db.TablesOrder},
        {u"sortvocabulary"_s, u"vocabulary"_s, &db.VocabularyOrder},
    };
    for (const Order &o : orders) {
        if (rs.fieldIndex(o.field) < 0)
            continue;
        const QString value = rs.text(o.field);
        if (core::IsValidSortOrder(o.table, value))
            *o.target = value;
    }
}

} // namespace orvix::ide
