/*
 * Prints a whole-adventure list as one document, running for each entry the report found in the
 * dispatch table and passing the page it returns on as the base of the next.
 */
#include "CompleteListing.h"

#include "ListingLookups.h"
#include "PrintDispatch.h"
#include "ReportTarget.h"

namespace orvix::printing {

int PrintCompleteEntry(const ReportArgs &args, const PrintTableEntry &entry, int printType)
{
    // The print run and the preview choose from the same table.
    const ReportEntry *report = FindReport(ListingKind::Complete, entry.TableNum, printType);
    if (!report)
        return args.PageBase;
    if (report->fontSize)
        args.PrintObj->setFontSize(report->fontSize);
    ReportParams params;
    params.TableNum = entry.TableNum;
    params.ProcNum = entry.ProcNum;
    params.PrintType = printType;
    return report->proc(args, params);
}

int PrintCompleteList(ReportTarget &printer, int printType)
{
    int page = 0;
    ListingLookups lookups;
    // One lookups object serves the list and each report, and has to outlive the loop.
    for (const PrintTableEntry &entry : CompleteListingTables(printType, &lookups))
        page = PrintCompleteEntry(ReportArgs::PrintListEntry(printer, page).sharing(&lookups), entry, printType);
    printer.endDoc();
    return page;
}

} // namespace orvix::printing
