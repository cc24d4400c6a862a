#pragma once

namespace orvix::core {

// Every label of the program shows its text as written: a file name, a
// result or a caption that holds "<b>" or "&lt;" is no markup. A label set
// to rich text on purpose (setTextFormat(Qt::RichText)) keeps it.
// RemovePlainLabels() ends the watch (for tests).
void InstallPlainLabels();
void RemovePlainLabels();

} // namespace orvix::core
