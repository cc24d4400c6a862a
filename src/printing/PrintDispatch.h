#pragma once

#include "printing/ReportState.h"

#include <QString>

#include <vector>

namespace orvix::printing {

// Which listing the print options dialog asked for, as the print run and the
// preview both read it: the table shown, the print type, the complete or
// special box, and the values of the special and counted listings.
struct PrintChoice
{
    int CurrentSet = 0;
    int CurrentESNum = 0;
    int PrintType = RegularFirst;
    bool Complete = false;
    bool Special = false;
    // Special process listing: the process table, verb and noun numbers
    // (-1: all); special vocabulary listing: the word type in WordType.
    int SpecialProcess = 0;
    int Verb = -1;
    int Noun = -1;
    int WordType = -1;
    // The range box: picture records (table 34 special), a count of lines
    // after flag 60 (table 9) or of extra entries (table 15).
    QString TxtNum;
    // The reports of a list printed with one run of page numbers: the
    // process tables the range box chose (the other process tables), or
    // the tables of a complete listing. The preview fills in their pages.
    std::vector<PrintTableEntry> Tables;
};

// The arguments of a report's own, after the seven protocol arguments, and
// the print type the listing was chosen with (its title may follow it).
struct ReportParams
{
    int PrintType = RegularFirst;
    int TableNum = 0;
    int ProcNum = 0;
    int Verb = -1;
    int Noun = -1;
    int WordType = -1;
    int Count = 0;
    QString Records;
};

enum class ListingKind { Regular, Special, Complete };

using ReportProc = int (*)(const ReportArgs &, const ReportParams &);

// One report of the dispatch table: the listing it serves (kind, table and
// print type), the font size set before it (0: the size in force stays) and
// the procedure. The print run and the preview choose from this one table.
struct ReportEntry
{
    ListingKind kind;
    int table;
    int printType;
    int fontSize;
    ReportProc proc;
};

const std::vector<ReportEntry> &ListingReports();
// The entry for a listing, or nullptr when that listing prints nothing.
const ReportEntry *FindReport(ListingKind kind, int table, int printType);

// The printer's font size as the last print left it (a brief complete
// listing from the Characters table keeps it).
int &PrinterFontSize();

// A list of reports printed and previewed with one run of page numbers: a
// complete listing, or the regular listing of the other process tables.
bool IsMultiEntry(const PrintChoice &choice);

// The reports of the complete listing of `printType`: "Complete" for print
// types 0 and 1, "Brief" for 5, in print order (BuildPrintTableList).
std::vector<PrintTableEntry> CompleteListingTables(int printType, ListingLookups *lookups = nullptr);

// The font size the print starts with: for the Characters table 12 points
// for print types 0 and 2, 10 for 1 and 3, the printer's for the others;
// 10 for every other table.
int StartFontSize(const PrintChoice &choice);

// Runs the report of the choice (entryIndex -1) or of entry `entryIndex` of
// choice.Tables on args.PrintObj, its font size set first: the font set by
// an entry stays in force for the entries after it, as on paper, so a page
// drawn alone has the font it has in the whole print. Returns the report's
// result, or args.PageBase when the listing has no report.
int RunListing(const PrintChoice &choice, int entryIndex, const ReportArgs &args);

// Whether the listing of `choice` prints at least one page: its first page
// is laid out on nothing (for a list, the reports' in turn until one has a
// page), so that a print of nothing can be told before a printer is asked
// for. Database errors raise core::OrvixError.
bool HasPageToPrint(const PrintChoice &choice);

// The word numbers of a special listing's choices: the verb and noun of a
// process listing, the word type of a vocabulary listing (bound, so any
// word is safe). A word the vocabulary lacks raises core::OrvixError.
int VerbNumber(const QString &word);
int NounNumber(const QString &word);
int WordTypeNumber(const QString &typeName);

} // namespace orvix::printing
