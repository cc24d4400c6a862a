#pragma once

#include "printing/ReportState.h"

#include <QString>

#include <vector>

namespace orvix::printing {

// The list of reports of a listing of the whole adventure: "Complete"
// lists tables 5, 8, 1, 4, 2, 7, 9, 15, then table 6 once for every process
// table from 0 to the highest in use (none when there is no process entry),
// then 33 and 34; "Brief" lists 1, 4, 2, 7 and 9. Entry 0 has FirstPage 1,
// every other entry FirstPage 0; LastPage is 0. Any other kind gives an
// empty list. The process tables in use come from `lookups` when given.
std::vector<PrintTableEntry> BuildPrintTableList(const QString &kind, ListingLookups *lookups = nullptr);

// The brief listing of table 1, 2, 4, 7 or 9 ("Brief ... Listing "): one
// line per location, message, object, system message or described flag,
// texts on one line (line breaks as blanks) and cut to their column.
// Count-first. Takes the seven report arguments and returns the last page
// number begun; another table raises core::OrvixError, as do database errors.
int PrintBriefListing(const ReportArgs &args, int tableNum);

} // namespace orvix::printing
