#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::import {

class ImportReporter;

// What became of an import.
struct ImportResult
{
    enum class Status { Imported, Declined, Failed };
    Status status = Status::Failed;
    // For a failure: the reason in the program's words, starting "Line N: "
    // and quoting that line as written when a line of the listing is at fault.
    QString message;
    int line = 0;
    // Remarks about the listing that did not stop the import.
    QStringList warnings;
    bool ok() const { return status == Status::Imported; }
};

// Choices a caller can make beyond the two paths; the defaults are the
// program's own behaviour.
struct ImportOptions
{
    // Builds the empty import database at the given path (default: the
    // database builder in import mode). Benchmarks and fuzz tests stand in a
    // copy of a template made once.
    std::function<bool(const QString &path, QString *error)> createDatabase;
    // Run the corrections at the end (off only for tests of the reader alone).
    bool runCorrections = true;
    // Show "<file> Loaded" through the prompt service at the end.
    bool showLoadedMessage = true;
};

// Imports the Brenn decompiler listing at `listingPath` into a new adventure
// database at `newDatabasePath`, reporting through `reporter`.
//
// The listing's first two lines are checked before anything is made. An
// existing database at the target is asked about first ("All information in
// ... will be deleted."); No declines and changes nothing. The new database is
// built and filled beside the target and takes its place only when the whole
// import, its settings (source "UnBrenn", print width 35, graphics and
// character-set switches, System flagchange) and the corrections have
// succeeded. On success it is the current database (DatabasePath names it,
// the connection is closed for the caller to reopen). On failure the status
// log ends with "Deleting bad database", nothing is left beside the target,
// the target and the listing are as they were, and DatabasePath names the
// database of before (closed).
//
// What the import dialog does afterwards itself: the tree, the caption, the
// "Startup/File" setting and the recent-files entry on success; the caption
// and the tree on failure.
ImportResult ImportBrennListing(const QString &listingPath, const QString &newDatabasePath, ImportReporter &reporter,
                                const ImportOptions &options = {});

} // namespace orvix::import
