#pragma once

#include "core/PrinterChoice.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::core {

// The logic of the status window (frmStatus) and its print-out.

// The only report that offers Cancel: the flag-renumbering notice, by its
// exact title.
inline constexpr const char16_t FlagChangeTitle[] = u"Version 6 Flag Change";
bool StatusCancelVisible(const QString &title);

// The report as printed: wrapped at 70 columns, one printed line per wrapped line.
QStringList StatusPrintLines(const QString &text);

// Prints the lines on the printer of `choice` or to its PDF file (through a
// work file, put in place when the whole document is written), a new page
// whenever one is full. False, with *error saying why, when the printer or
// file cannot be started, the printer refuses the print or the file cannot
// be written to the end. `progress`, when given, is told the lines drawn of
// all now and then (done, total); answering false stops the print, which is
// then thrown away (no file is written, and *error says it was cancelled).
using PrintProgress = std::function<bool(qsizetype done, qsizetype total)>;
bool PrintTextLines(const QStringList &lines, const PrinterChoice &choice, QString *error = nullptr,
                    const PrintProgress &progress = {});
inline constexpr const char16_t PrintCancelledText[] = u"The print was cancelled: nothing was printed.";

// The notice's Cancel: records in the System row (flagchange) that the notice
// is no longer wanted. Database errors raise core::OrvixError.
void DismissFlagChangeNotice();

} // namespace orvix::core
