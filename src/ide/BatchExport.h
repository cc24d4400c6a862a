#pragma once

#include "core/Recordset.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orvix::ide {

// The batch text file (*.tqb) that Edit > Export appends a section to. The
// data dictionary decides per field whether and how it is written (TqbExp)
// and under which name (AltName).

// One exported field, in the order its record writes it.
struct TqbField
{
    QString fieldName;
    int kind = 0; // 1-6
    QString altName;
};

// The exported fields of table `tableNumber`: dictionary rows with a kind
// from 1 to 6, by kind, then by dictionary key. Fields the table does not
// have are left out.
std::vector<TqbField> TqbFields(int tableNumber);

// The lines of the record the recordset stands on, "ENDRECORD" included,
// each ended by CR LF. The recordset is not moved.
QString TqbRecordText(const std::vector<TqbField> &fields, const core::Recordset &rs);
QString TqbExportRecord(int tableNumber, const core::Recordset &rs);

// The section of an exportable table: its section word, the condition and
// the order its rows are read in.
struct TqbSectionDef
{
    int table = 0;
    QString word;
    QString condition; // fixed program text, "" for all rows
    QString order;
};
std::optional<TqbSectionDef> TqbSection(int currentSet);

// What to write: "Current" and "Selected" name the grid's rows by row id
// (in the grid's order of selection), "All" takes every row, or for process
// tables the entries of each listed process in turn.
struct TqbExportRequest
{
    int currentSet = 0;
    int esNum = 0;
    QString answer; // "Current", "Selected" or "All"
    std::vector<qint64> rowIds;
    std::vector<int> processes;
};

// The whole section (section word, records, "/END", an empty line) as the
// file holds it, read from the open adventure. Empty for a table without a
// section. Rows named by id that the section leaves out (reserved words,
// system flags, the first three process descriptions) are not written.
QString BuildTqbSection(const TqbExportRequest &request);

// The text in the file's code page (Windows-1252).
QByteArray TqbBytes(const QString &text);

} // namespace orvix::ide
