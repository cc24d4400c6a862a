#pragma once

#include "ReportState.h"

namespace orvix::printing {

// The listings of one process table, titled "Process Table " + its number +
// " Listing", with its description centred beneath: every entry with its
// verb, noun and one line per condact, then an empty line. Count-first; the
// column heading repeats on every page. Each takes the seven report
// arguments and returns the last page number begun; database errors raise
// core::OrvixError.
//
// `verbNum` and `nounNum` -1 list the whole table; else only the entries of
// that verb and noun, where noun 1 also takes entries of noun 255 and noun
// 255 takes every noun of the verb. Condact names and parameter tokens are
// looked up bound or as whole numbers: a name without a CondActs row counts
// as a condact without parameters, and a parameter that is no number or
// names no row has an empty description.

int PrintNonVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum);
// With a description column (from column 93, 40 wide; the lines reach column
// 132, so it is meant for the 7-point font): for every parameter of a
// condact the text of the thing it names, or "Value " and the value.
int PrintVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum);

} // namespace orvix::printing
