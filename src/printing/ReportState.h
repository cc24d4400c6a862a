#pragma once

#include <QString>

#include <vector>

namespace orvix::printing {

class ListingLookups;
class ReportTarget;

// One report of a list: the table to list, its process table (table 6, else
// 0), and its first and last page in the whole print (0 until counted).
struct PrintTableEntry
{
    int TableNum = 0;
    int ProcNum = 0;
    int FirstPage = 0;
    int LastPage = 0;
};

// The kinds of listing the print options dialog offers.
enum PrintTypes : int {
    CompleteNonVerbose = 0,
    CompleteVerbose = 1,
    RegularFirst = 2,  // most tables: "Non-Verbose"
    RegularSecond = 3, // most tables: "Verbose" or "Brief"
    RegularThird = 4,
    CompleteBrief = 5,
};

// The page length of every print and preview, in counted lines.
inline constexpr int LinesPerPage = 60;

// "No stop": the TargetPage of runs that count or print every page.
inline constexpr int NoTargetPage = 32000;

// The seven arguments every report procedure takes first.
//   PrintWhere      true: PrintObj is a preview page; false: a printer.
//   PrintObj        the target that receives the lines (not owned).
//   OnlyTargetPage  true: only page TargetPage is drawn, the others counted.
//   PageBase        the page number before the report's first page.
//   TargetPage      the page drawn when OnlyTargetPage is set; the run stops
//                   at the first page break after it (NoTargetPage: never).
//   RealPrint       printer only: false discards the document at the end.
//   KeepDocOpen     printer only: true leaves the document open for the next
//                   report, and drawn pages above 1 start a new sheet.
struct ReportArgs
{
    bool PrintWhere = false;
    ReportTarget *PrintObj = nullptr;
    bool OnlyTargetPage = false;
    int PageBase = 0;
    int TargetPage = NoTargetPage;
    bool RealPrint = true;
    bool KeepDocOpen = false;
    // The look-ups the reports of one print or preview share (not owned);
    // null: each report reads what it looks up for itself.
    ListingLookups *Lookups = nullptr;

    // The same arguments with the shared look-ups.
    ReportArgs sharing(ListingLookups *lookups) const
    {
        ReportArgs args = *this;
        args.Lookups = lookups;
        return args;
    }

    // The callers' patterns. Counting draws nothing and discards its
    // document, so give it a NullTarget rather than a printer.
    static ReportArgs CountPages(ReportTarget &target, int pageBase = 0);
    // One page on the preview's page image.
    static ReportArgs DrawPreviewPage(ReportTarget &page, int targetPage, int pageBase = 0);
    // The page on view, printed as a document of its own.
    static ReportArgs PrintPage(ReportTarget &printer, int targetPage, int pageBase = 0);
    // One report, every page, one document.
    static ReportArgs PrintAll(ReportTarget &printer);
    // One report of a list printed as one document (the caller ends it).
    static ReportArgs PrintListEntry(ReportTarget &printer, int previousResult);
};

} // namespace orvix::printing
