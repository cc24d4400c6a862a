#pragma once

#include "printing/ReportState.h"

namespace orvix::printing {

// The two listings of the Objects table, titled "Object Listing", in the
// objects grid's order. Both take the seven report arguments and return the
// last page number begun. Database errors raise core::OrvixError.
//
// Non-verbose: per object a description block (number and wrapped
// description under "Num Description"), then a four-line record block
// (noun, adjective, weight, attributes, initial location). Test-first form.
int PrintNonVerboseObjects(const ReportArgs &args);
// Verbose: the same, and beside the record line the wrapped description of
// the room the object starts in (none for 252-255). Count-first form; meant
// for the 7-point font, its lines reach column 132.
int PrintVerboseObjects(const ReportArgs &args);

} // namespace orvix::printing
