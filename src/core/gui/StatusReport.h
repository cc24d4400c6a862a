#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

namespace orvix::core {

// The logic of the status window (frmStatus) and its print-out.

// The only report that offers Cancel: the flag-renumbering notice, by its
// exact title.
inline constexpr const char16_t FlagChangeTitle[] = u"Version 6 Flag Change";
bool StatusCancelVisible(const QString &title);

// The report as printed: wrapped at 70 columns, one printed line per wrapped line.
QStringList StatusPrintLines(const QString &text);

// Prints the lines on the printer (the program's printer choice applied to
// it), a new page whenever one is full. False, with *error saying why
// (PrintFailure), when the printer cannot be started or refuses the print.
bool PrintTextLines(const QStringList &lines, QPrinter &printer, QString *error = nullptr);

// The notice's Cancel: records in the System row (flagchange) that the notice
// is no longer wanted. Database errors raise core::OrvixError.
void DismissFlagChangeNotice();

} // namespace orvix::core
