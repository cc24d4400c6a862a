#pragma once

// The Orv extract (*.uno from the decompiler, *.orx from this program): the
// entry points the import/export dialog calls.

#include "ImportReporter.h"

#include <QString>

#include <functional>

namespace orvix::formats {

enum class ImportStatus { Imported, Declined, Failed };

struct ImportResult
{
    ImportStatus status = ImportStatus::Failed;
    QString message; // why it failed, naming the line; empty otherwise
    bool ok() const { return status == ImportStatus::Imported; }
};

// Reads the extract at `sourcePath` into a new adventure database at
// `targetDatabase`. Before anything is made the header and version are
// checked. An existing target is asked about first (No gives Declined and
// changes nothing). On success the new database is DatabasePath, its
// Adventure row holds adventype, graphics, charsets and source "UnOrv", and
// AdventureType, UseGraphics and UseCharSets are set; the caller then runs
// the data corrections and reloads its views. On failure (a refusal, or any
// line the reader cannot take) the reporter has the reason and "Deleting bad
// database", the new database is gone, the previous DatabasePath is back
// and the files at both paths are as they were. Never throws.
// `finish`, when given, runs on the complete new database (it is then
// DatabasePath) before it replaces anything: the caller's settings and data
// corrections. An error it raises fails the import like a bad line.
ImportResult ImportOrvExtract(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter,
                              const std::function<void()> &finish = {});

// Writes the open adventure as an extract at `targetPath` (through
// the one replace: a failure leaves an earlier file whole). Refuses the open
// database's own path. False with *error on failure. Never throws.
bool ExportOrvExtract(const QString &targetPath, ImportReporter &reporter, QString *error = nullptr);

struct OrvRulesConversion;
// What the extract writer converts of the open adventure to play under the
// Orv rules: a text it leaves out (a line of dashes) is in none of its lines.
OrvRulesConversion OrvExtractConversion();

// Copies picture records of the extract into pictures of the open
// adventure: sourceRecords[i] into targetPictures[i] (lists of equal length;
// every target must exist). Records load in ascending source order; a
// record named twice goes to the target named last. All or none: every
// record is read and checked (its values, commands and drawing) before any
// picture changes, so a failure leaves every picture as it was, with the
// reason in the status and a box titled "Error". Never throws.
bool LoadOrvExtractGraphics(const QString &sourcePath, const QList<int> &sourceRecords,
                            const QList<int> &targetPictures, ImportReporter &reporter, QString *error = nullptr);

} // namespace orvix::formats
