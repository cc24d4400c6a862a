#pragma once

// The program's own export file (*.ext): an adventure's content tables as
// "table|field|value" lines under a version line. Which fields travel, and
// how each is read back, comes from the data dictionary's Export column.

#include "FileFormat.h"
#include "OrvExtract.h"

#include "core/FileEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::formats {

// The tables of the file, in the order they are written. No other table
// number is accepted on reading.
const QList<int> &ProgramExportTables();
// A table's name in the reader's status lines ("Loaded Locations"); empty for
// a table the file holds without a line of its own.
QString ProgramExportTableName(int table);
// The line "END" that ends every export file the program writes; files
// written before it read as well, without the check that they are whole.
const QString &ProgramExportEndMark();
// The line after the version that promises the end mark: a file that has it
// and lacks the end mark was cut off.
const QString &ProgramExportEndMarkPromise();

// The line after the end mark's promise that names the file's encoding,
// "0|encoding|Windows-1252": the file is read in it whatever its letters
// (a text whose Windows-1252 bytes also form UTF-8 keeps its letters), but
// one whose letters are all UTF-8 was saved again so and is refused. A file
// without it, written before, is read as every import file is.
const QString &ProgramExportEncodingLine();
// The encoding line among the header lines of an export file's bytes (the
// lines after the version that begin "0|", within its first
// ProgramExportHeaderLines lines), when it names Windows-1252: the file's
// mark of its encoding (core::ChooseEncoding).
inline constexpr int ProgramExportHeaderLines = 8;
std::optional<core::EncodingMark> ProgramExportEncodingMark(const QByteArray &bytes);
// Why an encoding line read as line `lineNumber` (INT_MAX: after the data
// began) of a file decoded as UTF-8 or not cannot stand: another encoding,
// a place the encoding was not chosen by, or a UTF-8 byte-order mark above
// it. Empty when it names the file's encoding.
QString ProgramExportEncodingProblem(const QString &line, int lineNumber, bool readAsUtf8);

// The start of a line that names the breaks a listing's layout made in a
// text (see adventure/LaidOutBreaks.h), after the tables: "0|laidout|" then
// the text's table number, its number and the breaks ("2|4|0,3"). A file
// without such lines holds texts with the author's breaks only.
const QString &ProgramExportLayoutPrefix();

// The lines of the export file of the open adventure, without line ends.
// Raises core::OrvixError on a dictionary or value the format cannot take.
QStringList ProgramExportLines();

// Writes the open adventure's export file at `targetPath` (through
// the one replace). Refuses the open database's own path. Shows "Orvix Export
// completed" on success; on failure a box titled "Error" and *error. Never
// throws.
bool ExportProgramFile(const QString &targetPath, ImportReporter &reporter, QString *error = nullptr);

// Reads an export file into a new adventure database at `targetDatabase`
// (built from the definitions file, then overwritten row by row). The first
// line must be the new database's SysExportVersion (compared as numbers). On success the new
// database is DatabasePath and its Adventure row has source "OrvixExp"; on
// failure nothing is left at the target and the previous DatabasePath is
// back. Never throws. `finish`, when given, runs on the complete new
// database before it replaces anything (see ImportOrvExtract).
ImportResult ImportProgramFile(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter,
                               const std::function<void()> &finish = {});

class ProgramExportReader : public FormatReader
{
public:
    QString formatName() const override { return QStringLiteral("Orvix"); }
    QString fileFilter() const override { return QStringLiteral("Orvix Export (*.ext)|*.ext|All files|*.*"); }
    bool read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter) override;
    bool declined() const { return m_declined; }

private:
    bool m_declined = false;
};

class ProgramExportWriter : public FormatWriter
{
public:
    QString formatName() const override { return QStringLiteral("Orvix"); }
    QString fileFilter() const override { return QStringLiteral("Orvix Export (*.ext)|*.ext"); }
    bool write(const QString &targetPath, ImportReporter &reporter) override
    {
        return ExportProgramFile(targetPath, reporter, &m_error);
    }
};

} // namespace orvix::formats
