#pragma once

class QWidget;

namespace orvix::repair {

// Tools > Key Change: closes the database and shows the selection window
// modally; the caller shows its table again afterwards.
void RunKeyChangeTool(QWidget *parent = nullptr);

} // namespace orvix::repair
