#include "CreateNewDatabase.h"

#include "BuildSteps.h"
#include "TableLayout.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/WorkFiles.h"
#include "core/TableCatalogue.h"
#include "adventure/CondActText.h"
#include "repair/CorrectDatabase.h"
#include "repair/DefinitionsFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

constexpr int kTableCount = 20;

// The tables after Tables, in the order their sections stand in the file.
struct TableStep
{
    int number;
    const char16_t *name;
    void (*rows)(BuildContext &);
    bool emptyOnImport;
};

constexpr TableStep kSteps[kTableCount] = {
    {1, u"Locations", LoadLocations, true},
    {2, u"Messages", LoadMessages, true},
    {3, u"Sounds", AddSounds, false},
    {4, u"Objects", LoadObjects, true},
    {5, u"Adventure", LoadAdventure, false},
    {6, u"ProcessTables", LoadProcessTables, true},
    {7, u"SystemMessages", LoadSystemMessages, true},
    {8, u"Vocabulary", LoadVocabulary, true},
    {9, u"Flags", LoadFlags, false},
    {10, u"CondActs", LoadCondActs, false},
    {11, u"DataBases", LoadCatalogue, false},
    {14, u"Package", SkipPackage, false},
    {15, u"ProcDesc", LoadProcDesc, false},
    {17, u"Header", LoadHeader, false},
    {30, u"System", AddSystemRow, false},
    {31, u"Codes", LoadCodes, false},
    {32, u"Commands", LoadCommands, false},
    {33, u"Characters", LoadCharacters, false},
    {34, u"Pictures", AddPictures, false},
    {35, u"Templates", AddTemplates, false},
};

// Finds a layout section, declares its columns (and their dictionary rows)
// and creates the table.
void CreateTableFromLayout(BuildContext &context, const QString &name, int number, const QString &word)
{
    context.reader.findSection(DefinitionsReader::header(context.prefix, word));
    const auto columns = DefineTableFromSection(context.reader, context.connection, name, number);
    try {
        context.connection.createTable(name, columns);
    } catch (const core::OrvixError &e) {
        context.reader.fail(e.message());
    }
}

void BuildTables(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    reader.open();
    context.info = reader.readInfo();
    if (context.info.Tables < kTableCount)
        throw DefinitionsError(u"The \"::INFO\" block of "_s + core::coreState().DefinitionsPath + u" names "_s
                               + QString::number(context.info.Tables) + u" tables; a new database needs "_s
                               + QString::number(kTableCount) + u"."_s);
    CreateTableFromLayout(context, u"Tables"_s, 12, u"TABLESDB"_s);
    for (const TableStep &step : kSteps) {
        CreateTableFromLayout(context, QString::fromUtf16(step.name), step.number,
                              QString::fromUtf16(core::SlotCatalogue(step.number).layoutWord) + u"DB"_s);
        if (!(context.importMode && step.emptyOnImport))
            step.rows(context);
    }

    // A second pass gives the dictionary the rows of its own columns.
    reader.rewind();
    reader.findSection(DefinitionsReader::header(context.prefix, u"TABLESDB"_s));
    RegisterDictionaryColumns(reader, context.connection);
    reader.close();
}

// The numeric form of every process entry, from its text.
void FillNumericCondActs()
{
    core::OpenTable(core::Slot::ProcessTables, u"def"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::ProcessTables);
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        bool ok = true;
        QString report;
        try {
            rs.setValue(u"numericcondacts"_s, adventure::CondActsToNumeric(rs.text(u"CondActs"_s), ok, report));
        } catch (const core::OrvixError &e) {
            throw core::OrvixError(u"Default process entry "_s + rs.text(u"canum"_s) + u": "_s + e.message());
        }
        if (!ok)
            throw core::OrvixError(u"Default process entry "_s + rs.text(u"canum"_s) + u": "_s + report);
        rs.update();
    }
}

// Adds every flag number missing between 0 and the highest one.
void FillMissingFlags(core::Connection &connection)
{
    QSet<int> present;
    int highest = -1;
    for (const auto &row : connection.query(u"SELECT flgnum FROM Flags WHERE flgnum >= 0"_s).rows) {
        present.insert(row.at(0).toInt());
        highest = std::max(highest, row.at(0).toInt());
    }
    RowWriter writer(connection, u"Flags"_s);
    for (int c = 0; c <= highest; ++c) {
        if (!present.contains(c)) {
            writer.add({{u"flgnum"_s, c}, {u"flgtype"_s, u"User"_s}, {u"flguse"_s, u"Unknown"_s},
                        {u"flgmod"_s, 2}, {u"flgdesc"_s, QString()}, {u"flgchg"_s, true}});
        }
    }
}

// The values the definitions file cannot know.
void WriteSettings()
{
    core::CoreState &state = core::coreState();
    // The System row keeps the definitions file's date: the rows written are
    // the file's own, so the database is aligned with it from the start.
    core::OpenTable(core::Slot::Adventure, u"def"_s);
    core::Recordset &adventure = core::SlotRecordset(core::Slot::Adventure);
    adventure.setValue(u"adventype"_s, state.AdventureType);
    state.AdventureTypeLower = state.AdventureType.toLower();
    adventure.setValue(u"graphics"_s, state.UseGraphics);
    adventure.setValue(u"charsets"_s, state.UseCharSets);
    adventure.update();
}

// The whole build in the file that DatabasePath names.
void Build(bool importMode, const QString &path, const QString &workPath)
{
    core::CoreState &state = core::coreState();
    core::Connection &connection = core::AdventureConnection();
    DefinitionsReader reader;
    BuildContext context{.reader = reader,
                         .connection = connection,
                         .importMode = importMode,
                         .typePrefix = state.AdventureTypeLower.toUpper(),
                         .prefix = state.SectionPrefix.toUpper(),
                         .newlineMark = state.strCurChr,
                         .targetPath = path,
                         .info = {}};

    // One transaction for the whole build, the closing corrections included
    // (each of them is a savepoint within it): the file is new, so nothing
    // is gained by committing its parts one by one.
    core::Connection::Transaction transaction(connection);
    BuildTables(context);
    FillNumericCondActs();
    FillMissingFlags(connection);
    WriteSettings();
    if (builderHooks().RunCorrections)
        builderHooks().RunCorrections(workPath);
    else
        repair::CorrectNewDatabase(workPath);
    transaction.commit();
    // Read the catalogue once here, so that a fault in it fails the build
    // before the new file replaces anything.
    core::FillTableSlots();
}

// A name for the new file beside the file the target lands on (a link
// followed), so that the final rename stays within one file system.
QString WorkFilePath(const QString &target)
{
    const QFileInfo info(core::LandingPath(target));
    QString error;
    // Not on the list until the file is made: the make puts it there.
    const QString name = core::ReservePendingName(info.absolutePath() + u"/."_s + info.fileName() + u"-new-XXXXXX"_s,
                                                  &error);
    if (name.isEmpty())
        throw core::OrvixError(u"Cannot write in the folder of "_s + target + u": "_s + error);
    return name;
}

// Builds the database in the new file `workPath`, keyed for the name of the
// target, and puts it in place of the target.
void BuildBeside(bool importMode, const QString &path, const QString &workPath, core::WriteKind kind)
{
    const QFileInfo target(path);
    core::DatabaseState &db = core::databaseState();
    const QString key = core::DerivedPassword(target.absoluteFilePath());
    if (!db.AdventureConnection)
        db.AdventureConnection = std::make_unique<core::Connection>();
    QString error;
    // The create records the work file on the list before its name stands.
    if (!db.AdventureConnection->create(workPath, key, &error))
        throw core::OrvixError(error);
    db.DatabasePath = workPath;
    db.DatabasePassword = key;
    db.AdventureFolder = target.absolutePath();
    Build(importMode, path, workPath);
    core::CloseDatabase();
    if (!core::ReplaceWithWorkFile(workPath, path, &error, kind))
        throw core::OrvixError(u"Cannot replace "_s + path + u": "_s + error + u"."_s);
}

// What a failed build must put back.
struct SavedState
{
    QString DatabasePath;
    QString DatabasePassword;
    QString AdventureFolder;
    QString AdventureTypeLower;
    std::array<core::TableSlot, core::SlotCount + 1> TableSlots;

    static SavedState take()
    {
        const core::DatabaseState &db = core::databaseState();
        return {db.DatabasePath, db.DatabasePassword, db.AdventureFolder,
                core::coreState().AdventureTypeLower, db.TableSlots};
    }
    void restore() const
    {
        core::DatabaseState &db = core::databaseState();
        db.DatabasePath = DatabasePath;
        db.DatabasePassword = DatabasePassword;
        db.AdventureFolder = AdventureFolder;
        db.TableSlots = TableSlots;
        core::coreState().AdventureTypeLower = AdventureTypeLower;
    }
};

CreateResult Failed(const QString &message)
{
    return CreateResult{CreateStatus::Failed, message};
}

} // namespace

BuilderHooks &builderHooks()
{
    static BuilderHooks hooks;
    return hooks;
}

CreateResult CreateNewDatabase(bool importMode, const QString &path)
{
    const QFileInfo info(path);
    const QString target = info.absoluteFilePath();
    if (info.isDir())
        return Failed(path + u" is a folder."_s);
    // A new adventure may take the open one's place after the warning below;
    // a pipe or a device, or a link to one, is no place for an adventure.
    const core::WriteKind kind = core::IsOpenAdventure(path) ? core::WriteKind::OpenAdventure : core::WriteKind::Adventure;
    if (const QString refusal = core::LandingRefusal(path, kind); !refusal.isEmpty())
        return Failed(u"Cannot write "_s + path + u": "_s + refusal + u"."_s);
    // The question names the file the new adventure lands on, not only the link to it.
    if (QFileInfo::exists(core::LandingPath(path))) {
        const auto answer = core::prompts().message(u"All information in "_s + core::NamedWithLanding(path)
                                                        + u" will be deleted."_s,
                                                    u"Warning"_s, core::PromptButtons::YesNo,
                                                    core::PromptIcon::Warning);
        if (answer != core::PromptAnswer::Yes)
            return CreateResult{CreateStatus::Declined, QString()};
    }

    const SavedState saved = SavedState::take();
    core::CloseDatabase();
    // What an earlier build or copy left here when the program ended in the middle of it.
    core::RemoveStalePendingFiles(info.absolutePath(), core::LandingPath(target));
    QString workPath;
    try {
        workPath = WorkFilePath(target);
        // The replace forgets the work file once it stands in place.
        BuildBeside(importMode, path, workPath, kind);
    } catch (const std::exception &e) {
        const auto *orvix = dynamic_cast<const core::OrvixError *>(&e);
        const QString message = orvix ? orvix->message() : QString::fromLocal8Bit(e.what());
        core::CloseDatabase();
        if (core::databaseState().AdventureConnection)
            core::databaseState().AdventureConnection->close();
        if (!workPath.isEmpty()) {
            QFile::remove(workPath);
            QFile::remove(workPath + u"-journal"_s);
            core::ForgetPendingFile(workPath);
        }
        saved.restore();
        return Failed(message);
    }

    CreateResult result{CreateStatus::Created, QString()};
    core::databaseState().DatabasePath = target;
    try {
        core::FillTableSlots();
        if (builderHooks().SetCaption)
            builderHooks().SetCaption(u"Orvix IDE - "_s + path);
        if (builderHooks().LoadTreeView)
            builderHooks().LoadTreeView();
    } catch (const core::OrvixError &e) {
        // The database is made; what failed is only the showing of it.
        result.message = e.message();
    }
    return result;
}

void NameImportedAdventure(const QString &sourcePath)
{
    core::AdventureConnection().execute(
        u"UPDATE Adventure SET advname = ? WHERE advname IS NULL OR trim(advname) = ''"_s,
        {QFileInfo(sourcePath).completeBaseName()});
}

} // namespace orvix::dbcreate
