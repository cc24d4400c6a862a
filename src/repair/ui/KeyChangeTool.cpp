/*
 * Closes the database first, then runs the selection window until it ends.
 */
#include "KeyChangeTool.h"

#include "frmKeySelect.h"

#include "core/Database.h"

namespace orvix::repair {

void RunKeyChangeTool(QWidget *parent)
{
    core::CloseDatabase();
    frmKeySelect window(parent);
    window.exec();
}

} // namespace orvix::repair
