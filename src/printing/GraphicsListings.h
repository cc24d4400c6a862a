#pragma once

#include "ReportState.h"

#include <QString>

namespace orvix::printing {

// "Listing of Graphics Table": every picture record (number, type, paper,
// ink, picture file, room) and its drawstring, one line per drawing command
// with its parameters in seven-column fields. A command name without a
// Commands row counts as a command without parameters. Count-first. Takes
// the seven report arguments and returns the last page number begun;
// database errors raise core::OrvixError.
int PrintGraphicsTable(const ReportArgs &args);

// "GOSUB Report for Extraction of Graphics Record(s)": the pictures listed in
// `recordList` (numbers and ranges, "3,5-7,12") and every picture they draw
// through GOSUB at any depth, nine numbers to a row, in ascending order.
// Numbers outside the picture records are left out. Rows that do not fit
// continue on the next page. The set is worked out once for a list and kept
// for the runs that follow (the preview's count and page runs) until a row
// of the adventure changes.
int PrintGosubExtraction(const ReportArgs &args, const QString &recordList);
// Forgets the kept set, so that the next run reads the pictures again.
void ClearGosubMarks();

} // namespace orvix::printing
