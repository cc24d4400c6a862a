#pragma once

namespace orvix::ide {

class frmOrvIDEMain;

// Edit > Export: appends a section of the shown table to a batch file the
// user names: the current row, the selected rows or all rows (for process
// tables, a list of processes). A refused list or a table without rows
// leaves every file as it was.
void ExportTable(frmOrvIDEMain &window);

} // namespace orvix::ide
