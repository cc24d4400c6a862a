#pragma once

#include "printing/ReportState.h"

namespace orvix::printing {

// Runs the report of one entry of a whole-adventure list (built by
// BuildPrintTableList) for print type 0 ("Non-Verbose"), 1
// ("Verbose") or 5 ("Brief"), the report the print dispatch table holds for
// it, and returns its last page, which is the PageBase of the next entry.
// The font size of that report (7 points before the verbose objects and
// process tables, 12 before the character sets) is set first and stays for
// the entries after it. An entry without a report for the print type prints
// nothing and returns args.PageBase.
int PrintCompleteEntry(const ReportArgs &args, const PrintTableEntry &entry, int printType);

// Prints the list of `printType` as one document: each entry with the list arguments
// (PrintListEntry), then one endDoc. Returns the last page.
int PrintCompleteList(ReportTarget &printer, int printType);

} // namespace orvix::printing
