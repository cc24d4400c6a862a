#include "ImportBrennListing.h"

#include "BrennListingReader.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "adventure/LaidOutBreaks.h"
#include "core/CoreState.h"
#include "core/DefinitionsReader.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/LineReader.h"
#include "core/PromptService.h"
#include "core/WorkFiles.h"
#include "dbcreate/CreateNewDatabase.h"
#include "dbcreate/ImportAdditions.h"
#include "repair/CorrectDatabase.h"
#include "verify/ImportGate.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

// What Verify names in the rows the listing gave, at the line of one of
// them: the status names every one already.
class StoredRowsFault : public ListingFault
{
public:
    using ListingFault::ListingFault;
};

ImportResult Failure(const QString &message, int line = 0)
{
    ImportResult result;
    result.status = ImportResult::Status::Failed;
    result.message = message;
    result.line = line;
    return result;
}

bool BuildWithBuilder(const QString &path, QString *error)
{
    // The IDE is told about the database once it stands at its own path,
    // not while it is built in the work folder.
    dbcreate::BuilderHooks &hooks = dbcreate::builderHooks();
    const auto setCaption = std::exchange(hooks.SetCaption, nullptr);
    const auto loadTreeView = std::exchange(hooks.LoadTreeView, nullptr);
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(true, path);
    hooks.SetCaption = setCaption;
    hooks.LoadTreeView = loadTreeView;
    if (!created.created() && error)
        *error = created.message;
    return created.created();
}

// A listing holds the system messages its game had (0 to 22 in the usual
// listing); the engine prints more of its own accord under the Brenn rules.
// Those the listing lacks get the texts of a new Brenn adventure, and the
// script texts go where the engine never looks, so the game plays as a new
// one would; the status names what was added. Of a listing without the
// section one line names exactly what was taken: no number of them is named
// as missing from it.
void CompleteSystemMessages(ImportReporter &reporter, bool listingHasThem)
{
    dbcreate::SystemMessageAdditions added;
    try {
        added = dbcreate::CompleteImportedSystemMessages();
    } catch (const core::DefinitionsError &e) {
        throw ListingFault(0, u"The system messages of a new Brenn adventure cannot be read: "_s + e.message());
    }
    if (const QString refusal = dbcreate::SystemMessageRefusal(added, u"the listing"_s); !refusal.isEmpty())
        throw ListingFault(0, refusal);
    if (!listingHasThem) {
        reporter.AddToStatusCR(dbcreate::SystemMessagesTakenNote(added, u"the listing"_s));
        return;
    }
    for (const QString &note : dbcreate::SystemMessageAdditionNotes(added, u"the listing"_s))
        reporter.AddToStatusCR(note);
}

// The settings that follow from the source (the Adventure and System rows).
void WriteSettings(const BrennListingReader &reader)
{
    core::Connection &db = core::AdventureConnection();
    db.execute(u"UPDATE Adventure SET adventype = ?, graphics = ?, charsets = ?, unbrenned = ?, defprintwidth = 35, "_s
               u"source = ?"_s,
               {core::coreState().AdventureType, reader.UseGraphics(), reader.UseCharSets(), false, u"UnBrenn"_s});
    db.execute(u"UPDATE System SET flagchange = ?"_s, {true});
    // The adventure holds the record of its layout breaks, none for a listing
    // not laid out: a later reading knows every other break is the author's.
    adventure::KeepLaidOutBreaks(db);
    core::coreState().UseGraphics = reader.UseGraphics();
    core::coreState().UseCharSets = reader.UseCharSets();
}

// One import: the database of before, the work folder beside the target, and
// the steps from the checks to the database in its place.
class ImportRun
{
public:
    ImportRun(const QString &listingPath, const QString &newDatabasePath, ImportReporter &reporter,
              const ImportOptions &options)
        : m_listingPath(listingPath), m_path(newDatabasePath), m_target(newDatabasePath), m_reporter(reporter),
          m_options(options), m_reader(reporter)
    {
        const core::DatabaseState &db = core::databaseState();
        m_previous = {db.DatabasePath, db.DatabasePassword, db.AdventureFolder};
    }

    ImportResult run();

private:
    std::optional<ImportResult> checkSource();
    std::optional<ImportResult> confirmTarget();
    void buildAndRead(const QString &workPath);
    // `shown`: the status holds the message already.
    ImportResult fail(const QString &message, int line, bool shown = false);
    ImportResult succeed();
    // The refusal `problem` at line `line` of the listing, quoting that line
    // as written; the problem alone for line 0.
    QString atLine(int line, const QString &problem) const;

    QString m_listingPath;
    QString m_path;
    QFileInfo m_target;
    // The import takes the open adventure's place (after the warning).
    core::WriteKind m_kind = core::WriteKind::Adventure;
    ImportReporter &m_reporter;
    const ImportOptions &m_options;
    BrennListingReader m_reader;
    std::shared_ptr<core::TextLineStream> m_stream;
    BrennHeader m_header;
    struct
    {
        QString path;
        QString password;
        QString folder;
    } m_previous;
};

// The listing must be readable and a Brenn listing before anything is built,
// so a wrong file costs nothing.
std::optional<ImportResult> ImportRun::checkSource()
{
    if (m_path.trimmed().isEmpty()) {
        m_reporter.AddToStatusCR(u"Database file not specified"_s);
        return Failure(u"Database file not specified"_s);
    }
    QString error;
    int faultLine = 0;
    // The one rule of every reader (core::ChooseEncoding); a listing names
    // no encoding but by the UTF-8 byte-order mark.
    m_stream = core::TextLineStream::openText(QFileInfo(m_listingPath).absoluteFilePath(), &error, &faultLine);
    if (faultLine > 0) {
        const QString message = u"Line "_s + QString::number(faultLine) + u": "_s + error;
        m_reporter.AddToStatusCR(message);
        return Failure(message, faultLine);
    }
    if (!m_stream) {
        const QString message = u"The listing "_s + m_listingPath + u" cannot be read: "_s + error;
        m_reporter.AddToStatusCR(message);
        return Failure(message);
    }
    const auto header = BrennListingReader::CheckHeader(m_stream, m_reporter);
    if (!header) {
        const int line = std::max(1, m_stream->lineNumber());
        return Failure(atLine(line, u"this is not a listing of the Brenn decompiler."_s), line);
    }
    m_header = *header;
    return std::nullopt;
}

std::optional<ImportResult> ImportRun::confirmTarget()
{
    if (m_target.isDir())
        return Failure(m_path + u" is a folder."_s);
    m_kind = core::IsOpenAdventure(m_path) ? core::WriteKind::OpenAdventure : core::WriteKind::Adventure;
    if (const QString refusal = core::LandingRefusal(m_path, m_kind); !refusal.isEmpty())
        return Failure(u"Cannot write "_s + m_path + u": "_s + refusal + u"."_s);
    if (!m_target.exists())
        return std::nullopt;
    const auto answer = core::prompts().message(u"All information in "_s + core::NamedWithLanding(m_path)
                                                    + u" will be deleted."_s,
                                                u"Warning"_s, core::PromptButtons::YesNo, core::PromptIcon::Warning);
    if (answer == core::PromptAnswer::Yes)
        return std::nullopt;
    ImportResult declined;
    declined.status = ImportResult::Status::Declined;
    return declined;
}

// Builds, fills, corrects and puts the new database in place; raises on any fault.
void ImportRun::buildAndRead(const QString &workPath)
{
    QString error;
    const auto create = m_options.createDatabase ? m_options.createDatabase : BuildWithBuilder;
    if (!create(workPath, &error))
        throw ListingFault(0, u"The new database could not be made: "_s + error);
    m_reporter.AddToStatus(u"Loading UnBrenned source "_s + m_listingPath + u"\r\n"_s);
    m_reporter.AddToStatus(u"Look for a User Flag Analysis at end of Status"_s u"\r\n"_s);
    if (!m_stream->encodingReading().isEmpty())
        m_reporter.AddToStatusCR(QFileInfo(m_listingPath).fileName() + u' ' + m_stream->encodingReading());
    {
        core::Connection &db = core::AdventureConnection();
        core::Connection::Transaction transaction(db);
        m_reader.Read(m_stream, m_header);
        CompleteSystemMessages(m_reporter, m_reader.HasSystemMessages());
        WriteSettings(m_reader);
        // A listing carries no name of the game: the adventure takes the listing's.
        dbcreate::NameImportedAdventure(m_listingPath);
        transaction.commit();
    }
    core::CloseDatabase();
    if (m_options.runCorrections)
        repair::CorrectDatabase(workPath, false);
    // The one gate of every import: what Verify would name refuses the
    // listing, at the line its row came from.
    const auto refused = verify::RefuseStoredRows(core::AdventureConnection(), m_reader.Lines(),
                                                  [this](const QString &text) { m_reporter.AddToStatusCR(text); });
    core::CloseDatabase();
    if (refused)
        throw StoredRowsFault(refused->line, refused->problem);
    if (core::databaseState().AdventureConnection)
        core::databaseState().AdventureConnection->close();
    if (!core::ReplaceWithWorkFile(workPath, m_target.absoluteFilePath(), &error, m_kind))
        throw ListingFault(0, u"Cannot replace "_s + m_path + u": "_s + error + u"."_s);
}

ImportResult ImportRun::run()
{
    m_reporter.ShowBar(true);
    m_reporter.AddToStatus(u"cls"_s);
    if (auto refused = checkSource())
        return *refused;
    if (auto refused = confirmTarget())
        return *refused;
    // The work folder beside the target holds the new database under the
    // target's own name, so its key is the one the target's name gives it.
    // What an import or a build that ended in the middle left here goes first.
    // It stands beside the file the target lands on (a link followed), so the last step is one rename.
    const QFileInfo landing(core::LandingPath(m_target.absoluteFilePath()));
    core::RemoveStalePendingFiles(landing.absolutePath(), landing.absoluteFilePath());
    core::PendingWorkFolder work(landing.absolutePath() + u"/."_s + landing.fileName() + u"-import-XXXXXX"_s);
    if (!work.isValid()) {
        const QString message = u"Cannot write in the folder of "_s + m_path + u"."_s;
        m_reporter.AddToStatusCR(message);
        return Failure(message);
    }
    core::coreState().AdventureTypeLower = u"brenn"_s;
    m_reporter.AddToStatusCR(u"Creating default database for "_s + m_path + u"\r\n"_s
                             u"This will take a few minutes."_s);
    try {
        buildAndRead(work.filePath(landing.fileName()));
    } catch (const StoredRowsFault &fault) {
        return fail(fault.message(), fault.line(), true);
    } catch (const ListingFault &fault) {
        return fail(atLine(fault.line(), fault.problem()), fault.line());
    } catch (const core::OrvixError &e) {
        return fail(atLine(m_reader.LineNumber(), e.message()), m_reader.LineNumber());
    } catch (const std::exception &e) {
        return fail(atLine(m_reader.LineNumber(), QString::fromLocal8Bit(e.what())), m_reader.LineNumber());
    }
    return succeed();
}

QString ImportRun::atLine(int line, const QString &problem) const
{
    if (line <= 0)
        return problem;
    // The problem is a sentence: its full stop follows the quote.
    const bool stop = problem.endsWith(u'.') && !problem.endsWith(u"..."_s);
    const QString quoted = verify::QuotingLine(stop ? problem.chopped(1) : problem, m_stream->lineAt(line).trimmed());
    return u"Line "_s + QString::number(line) + u": "_s + quoted + (stop ? u"."_s : QString());
}

ImportResult ImportRun::fail(const QString &message, int line, bool shown)
{
    if (!shown)
        m_reporter.AddToStatusCR(message);
    // The new database goes; a file that stood at the target was never touched.
    m_reporter.AddToStatus(u"\r\n"_s + core::DiscardedImportNote(m_target.absoluteFilePath(), m_target.exists()));
    core::DatabaseState &db = core::databaseState();
    core::CloseDatabase();
    if (db.AdventureConnection)
        db.AdventureConnection->close();
    db.DatabasePath = m_previous.path;
    db.DatabasePassword = m_previous.password;
    db.AdventureFolder = m_previous.folder;
    if (dbcreate::builderHooks().SetCaption)
        dbcreate::builderHooks().SetCaption(u"Orvix IDE - "_s + m_previous.path);
    ImportResult result = Failure(message, line);
    result.warnings = m_reader.Warnings();
    return result;
}

ImportResult ImportRun::succeed()
{
    core::DatabaseState &db = core::databaseState();
    db.DatabasePath = m_target.absoluteFilePath();
    db.DatabasePassword = core::DerivedPassword(db.DatabasePath);
    db.AdventureFolder = m_target.absolutePath();
    if (dbcreate::builderHooks().SetCaption)
        dbcreate::builderHooks().SetCaption(u"Orvix IDE - "_s + m_path);
    if (dbcreate::builderHooks().LoadTreeView)
        dbcreate::builderHooks().LoadTreeView();
    m_reporter.ShowBar(false);
    if (m_options.showLoadedMessage)
        core::prompts().message(QFileInfo(m_listingPath).fileName() + u" Loaded"_s, QString(),
                                core::PromptButtons::Ok, core::PromptIcon::None);
    ImportResult result;
    result.status = ImportResult::Status::Imported;
    result.warnings = m_reader.Warnings();
    return result;
}

} // namespace

ImportResult ImportBrennListing(const QString &listingPath, const QString &newDatabasePath, ImportReporter &reporter,
                                const ImportOptions &options)
{
    ImportRun run(listingPath, newDatabasePath, reporter, options);
    return run.run();
}

} // namespace orvix::import
