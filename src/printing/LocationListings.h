#pragma once

#include "ReportState.h"

namespace orvix::printing {

// The listings of the Locations table, titled "Location Listing", one record
// per location in number order: its wrapped description, its exits count
// and picture key, then its exits. Count-first form. Each takes the seven
// report arguments and returns the last page number begun. Database errors
// raise core::OrvixError.
//
// Exit destinations and GOTO targets are read as whole numbers before they
// are looked up; one that is no number, or names no location, shows an
// empty description. Missing (Null) texts print as empty texts.

// With the short description and one line per exit (mark, word, "To", destination).
int PrintNonVerboseLocations(const ReportArgs &args);
// With the wrapped description of each exit's destination beside the exit.
int PrintVerboseLocations(const ReportArgs &args);

// The special listings: also the moves that process entries make from the
// location ("C" conditional, "G" go directly to) before its own exits ("U"),
// under the legend, and the objects that start there.
int PrintNonVerboseConditionalExits(const ReportArgs &args);
int PrintVerboseConditionalExits(const ReportArgs &args);

} // namespace orvix::printing
