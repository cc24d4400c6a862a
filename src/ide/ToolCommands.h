#pragma once

#include <QString>

namespace orvix::ide {

class frmOrvIDEMain;

// Tools > Last Records: per table of the list, its highest key; for process
// entries and for each word type, the numbers left free below it. Table and
// field names come from the adventure's dictionary and are used only when
// the adventure's schema has them; a table without rows or without a key
// row is left out.
QString LastRecordsReport();

// The tool and help commands of the main window that run outside it (Last
// Records, and the commands whose windows this build lacks). True when
// `name` was one of them and has run.
bool RunToolCommand(frmOrvIDEMain &window, const QString &name);

} // namespace orvix::ide
