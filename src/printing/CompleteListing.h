#pragma once

#include "ReportState.h"

namespace orvix::printing {

// Runs the report of one entry of a whole-adventure list (PrintTableList,
// built by BuildPrintTableList) for print type 0 ("Non-Verbose"), 1
// ("Verbose") or 5 ("Brief"), and returns its last page, which is the
// PageBase of the next entry. Before the verbose objects and process tables
// the target's font is set to 7 points, and it stays so for the entries
// after them. An entry without a report for the print type (and the
// character sets, which have no report here) prints nothing and returns
// args.PageBase.
int PrintCompleteEntry(const ReportArgs &args, const PrintTableEntry &entry, int printType);

// Prints the list as one document: each entry with the list arguments
// (PrintListEntry), then one endDoc. Returns the last page.
int PrintCompleteList(ReportTarget &printer, int printType);

} // namespace orvix::printing
