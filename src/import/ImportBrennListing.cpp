#include "ImportBrennListing.h"

#include "BrennListingReader.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/PromptService.h"
#include "dbcreate/CreateNewDatabase.h"
#include "repair/CorrectDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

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

// The settings that follow from the source (the Adventure and System rows).
void WriteSettings(const BrennListingReader &reader)
{
    core::Connection &db = core::AdventureConnection();
    db.execute(u"UPDATE Adventure SET adventype = ?, graphics = ?, charsets = ?, unbrenned = ?, defprintwidth = 35, "_s
               u"source = ?"_s,
               {core::coreState().AdventureType, reader.UseGraphics(), reader.UseCharSets(), false, u"UnBrenn"_s});
    db.execute(u"UPDATE System SET flagchange = ?"_s, {true});
    core::coreState().UseGraphics = reader.UseGraphics();
    core::coreState().UseCharSets = reader.UseCharSets();
}

} // namespace

ImportResult ImportBrennListing(const QString &listingPath, const QString &newDatabasePath, ImportReporter &reporter,
                                const ImportOptions &options)
{
    core::DatabaseState &dbState = core::databaseState();
    const QString previousPath = dbState.DatabasePath;
    const QString previousPassword = dbState.DatabasePassword;
    const QString previousFolder = dbState.AdventureFolder;

    reporter.ShowBar(true);
    reporter.AddToStatus(u"cls"_s);
    if (newDatabasePath.trimmed().isEmpty()) {
        reporter.AddToStatusCR(u"Database file not specified"_s);
        return Failure(u"Database file not specified"_s);
    }
    QString error;
    const auto stream = core::TextLineStream::open(QFileInfo(listingPath).absoluteFilePath(), &error);
    if (!stream) {
        const QString message = u"The listing "_s + listingPath + u" cannot be read: "_s + error;
        reporter.AddToStatusCR(message);
        return Failure(message);
    }
    // The header is checked before anything is built, so a wrong file costs nothing.
    const auto header = BrennListingReader::CheckHeader(stream, reporter);
    if (!header) {
        const int line = std::max(1, stream->lineNumber());
        return Failure(u"Line "_s + QString::number(line) + u": this is not a listing of the Brenn decompiler."_s,
                       line);
    }

    const QFileInfo target(newDatabasePath);
    if (target.isDir())
        return Failure(newDatabasePath + u" is a folder."_s);
    if (target.exists()) {
        const auto answer = core::prompts().message(u"All information in "_s + newDatabasePath + u" will be deleted."_s,
                                                    u"Warning"_s, core::PromptButtons::YesNo,
                                                    core::PromptIcon::Warning);
        if (answer != core::PromptAnswer::Yes) {
            ImportResult declined;
            declined.status = ImportResult::Status::Declined;
            return declined;
        }
    }
    // The work folder beside the target holds the new database under the
    // target's own name, so its key is the one the target's name gives it.
    QTemporaryDir work(target.absolutePath() + u"/."_s + target.fileName() + u"-import-XXXXXX"_s);
    if (!work.isValid()) {
        const QString message = u"Cannot write in the folder of "_s + newDatabasePath + u"."_s;
        reporter.AddToStatusCR(message);
        return Failure(message);
    }
    const QString workPath = work.filePath(target.fileName());

    core::coreState().AdventureTypeLower = u"brenn"_s;
    reporter.AddToStatusCR(u"Creating default database for "_s + newDatabasePath + u"\r\n"_s
                           u"This will take a few minutes."_s);
    BrennListingReader reader(reporter);
    auto fail = [&](const QString &message, int line) {
        reporter.AddToStatusCR(message);
        reporter.AddToStatus(u"\r\nDeleting bad database"_s);
        core::CloseDatabase();
        if (dbState.AdventureConnection)
            dbState.AdventureConnection->close();
        dbState.DatabasePath = previousPath;
        dbState.DatabasePassword = previousPassword;
        dbState.AdventureFolder = previousFolder;
        if (dbcreate::builderHooks().SetCaption)
            dbcreate::builderHooks().SetCaption(u"Orvix IDE - "_s + previousPath);
        ImportResult result = Failure(message, line);
        result.warnings = reader.Warnings();
        return result;
    };
    try {
        const auto create = options.createDatabase ? options.createDatabase : BuildWithBuilder;
        if (!create(workPath, &error))
            return fail(u"The new database could not be made: "_s + error, 0);
        reporter.AddToStatus(u"Loading UnBrenned source "_s + listingPath + u"\r\n"_s);
        reporter.AddToStatus(u"Look for a User Flag Analysis at end of Status"_s u"\r\n"_s);
        {
            core::Connection &db = core::AdventureConnection();
            core::Connection::Transaction transaction(db);
            reader.Read(stream, *header);
            WriteSettings(reader);
            transaction.commit();
        }
        core::CloseDatabase();
        if (options.runCorrections)
            repair::CorrectDatabase(workPath, false);
        core::CloseDatabase();
        if (dbState.AdventureConnection)
            dbState.AdventureConnection->close();
        if (std::rename(QFile::encodeName(workPath).constData(),
                        QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            return fail(u"Cannot replace "_s + newDatabasePath + u"."_s, 0);
    } catch (const ListingFault &fault) {
        return fail(fault.message(), fault.line());
    } catch (const core::OrvixError &e) {
        const int line = reader.LineNumber();
        return fail(u"Line "_s + QString::number(line) + u": "_s + e.message(), line);
    } catch (const std::exception &e) {
        const int line = reader.LineNumber();
        return fail(u"Line "_s + QString::number(line) + u": "_s + QString::fromLocal8Bit(e.what()), line);
    }

    dbState.DatabasePath = target.absoluteFilePath();
    dbState.DatabasePassword = core::DerivedPassword(dbState.DatabasePath);
    dbState.AdventureFolder = target.absolutePath();
    if (dbcreate::builderHooks().SetCaption)
        dbcreate::builderHooks().SetCaption(u"Orvix IDE - "_s + newDatabasePath);
    if (dbcreate::builderHooks().LoadTreeView)
        dbcreate::builderHooks().LoadTreeView();
    reporter.ShowBar(false);
    if (options.showLoadedMessage)
        core::prompts().message(QFileInfo(listingPath).fileName() + u" Loaded"_s, u"OrvixDesk"_s,
                                core::PromptButtons::Ok, core::PromptIcon::None);
    ImportResult result;
    result.status = ImportResult::Status::Imported;
    result.warnings = reader.Warnings();
    return result;
}

} // namespace orvix::import
