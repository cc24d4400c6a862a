#include "StartupSettings.h"

#include "AdventureAccess.h"
#include "BoundedFile.h"
#include "CoreState.h"
#include "Database.h"
#include "FileSearch.h"
#include "PromptService.h"
#include "Settings.h"
#include "SharedWindows.h"
#include "orvix/Version.h"
#include "TableCatalogue.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString Section = u"Startup"_s;
const QString DefinitionsName = u"Orvix.ini"_s;
const QString HelpName = u"Orvix.chm"_s;

// In developer mode each key carries "V" and the major version in front.
QString keyName(const QString &key)
{
    if (!coreState().DeveloperMode)
        return key;
    return u"V"_s + QString::number(VersionMajor) + key;
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// The start-up search, with the Updating window up meanwhile. The current
// folder is looked at itself only: it may be a home folder, whose whole tree
// is no place to look for the program's files.
QString searchFor(const QString &name)
{
    CoreState &state = coreState();
    state.UpgradeMarker.clear();
    state.SearchFileName = name;
    UpdatingNotice notice;
    const QString current = QDir::currentPath();
    for (const QString &root : StartupSearchRoots()) {
        QString found;
        if (QDir::cleanPath(QDir(root).absolutePath()) == QDir::cleanPath(current)) {
            state.SearchFileName = name;
            const QFileInfo direct(QDir(current).filePath(name));
            if (direct.isFile() && !direct.isSymLink())
                found = direct.absoluteFilePath();
        } else {
            found = FindFileEverywhere(name, root);
        }
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

// Keeps the stored value unless the one in use differs.
void writeBack(const QString &key, const QString &inUse)
{
    if (GetSetting(Section, keyName(key)) != inUse)
        SaveSetting(Section, keyName(key), inUse);
}

} // namespace

void ShowProgramVersionChange(const QString &change)
{
    if (coreState().DeveloperMode && !change.isEmpty())
        sharedWindows().showStatus(u"Changes to DataBase System Version(s)"_s, change);
}

QString ProgramVersionText()
{
    return QString::number(VersionMajor) + u'.' + QString::number(VersionMinor) + u'.'
           + QString::number(VersionRevision);
}

QString StampProgramVersion()
{
    OpenTable(Slot::Tables, u"*"_s, u"tablenum=30 and fieldname='Engversion'"_s);
    if (SlotRecordset(Slot::Tables).RecordCount() == 0)
        return QString();
    OpenTable(Slot::System, u"def"_s);
    const QString title = coreState().ProgramTitle.toLower();
    QString field;
    QString label;
    if (title == QString::fromLatin1(IdeProgramTitle)) {
        field = u"ideversion"_s;
        label = u"IDEVersion"_s;
    } else if (title == QString::fromLatin1(EngineProgramTitle)) {
        field = u"engversion"_s;
        label = u"EngVersion"_s;
    } else {
        return QString();
    }
    Recordset &system = SlotRecordset(Slot::System);
    const QString version = ProgramVersionText();
    const QString old = system.value(field).isNull() ? QString() : system.text(field);
    if (old == version)
        return QString();
    system.setValue(field, version);
    system.update();
    return label + u" changed from "_s + (old == u" "_s ? u"space"_s : old) + u" to "_s + version;
}

bool LoadStartupSettings()
{
    CoreState &state = coreState();
    const bool engine = state.RunMode == u"Engine"_s;
    state.DefinitionsPath = GetSetting(Section, keyName(u"DefaultName"_s));
    state.HelpFilePath = GetSetting(Section, keyName(u"HelpName"_s));

    // The player looks where the authoring program looks: an adventure of an
    // older layout needs the definitions to be upgraded. A packaged game's
    // player without them still plays an adventure that needs no upgrade.
    if (!fileExists(state.DefinitionsPath)) {
        const QString found = searchFor(DefinitionsName);
        if (found.isEmpty() && !engine) {
            prompts().message(u"Cannot find the "_s + DefinitionsName + u". Aborting!"_s, u"Error"_s,
                              PromptButtons::Ok, PromptIcon::Critical);
            return false;
        }
        if (!found.isEmpty() || !engine)
            state.DefinitionsPath = found;
    }
    writeBack(u"DefaultName"_s, state.DefinitionsPath);

    if (!fileExists(state.HelpFilePath)) {
        const QString found = searchFor(HelpName);
        if (found.isEmpty()) {
            // The program works without its help: the authoring program says
            // so and goes on. A packaged game's player comes without the
            // help file; its Help menu says so when the player asks.
            if (!engine)
                prompts().message(u"Cannot find the "_s + HelpName + u". Help will not be available."_s,
                                  u"Warning"_s, PromptButtons::Ok, PromptIcon::Warning);
        } else {
            state.HelpFilePath = found;
        }
    }
    writeBack(u"HelpName"_s, state.HelpFilePath);

    DatabaseState &db = databaseState();
    if (!engine)
        db.DatabasePath = GetSetting(Section, keyName(u"File"_s));
    // A file that is gone is forgotten quietly; one that is now a pipe or a
    // device is named, as File > Open names it.
    if (!db.DatabasePath.isEmpty() && QFileInfo::exists(db.DatabasePath) && !fileExists(db.DatabasePath))
        prompts().message(FileRefusal(db.DatabasePath), u"Error"_s, PromptButtons::Ok, PromptIcon::Critical);
    if (!fileExists(db.DatabasePath))
        db.DatabasePath.clear();
    ClearTableSlots();

    // The version is stamped by the open that follows (StampProgramVersion),
    // once the file's upgrades have run: an old file is written only by them.
    // A file that cannot be read or written is named by that open.
    if (!db.DatabasePath.isEmpty() && AdventureFileRefusal(db.DatabasePath).isEmpty())
        FillTableSlots();
    return true;
}

} // namespace orvix::core
