/*
 * Fills ReportArgs by position for each way of running a report, so the values here must follow
 * the order of its fields.
 */
#include "ReportState.h"

namespace orvix::printing {

ReportArgs ReportArgs::CountPages(ReportTarget &target, int pageBase)
{
    return {false, &target, true, pageBase, NoTargetPage, false, false, nullptr};
}

ReportArgs ReportArgs::DrawPreviewPage(ReportTarget &page, int targetPage, int pageBase)
{
    return {true, &page, true, pageBase, targetPage, false, false, nullptr};
}

ReportArgs ReportArgs::PrintPage(ReportTarget &printer, int targetPage, int pageBase)
{
    return {false, &printer, true, pageBase, targetPage, true, false, nullptr};
}

ReportArgs ReportArgs::PrintAll(ReportTarget &printer)
{
    return {false, &printer, false, 0, NoTargetPage, true, false, nullptr};
}

ReportArgs ReportArgs::PrintListEntry(ReportTarget &printer, int previousResult)
{
    // The previous report's last page becomes the page base: after 4 this one begins at page 5, on
    // a new sheet.
    return {false, &printer, false, previousResult, NoTargetPage, true, true, nullptr};
}

} // namespace orvix::printing
