#pragma once

#include "core/PromptService.h"

#include <QString>

class QPrinter;

namespace orvix::core {

// The program's printer choice applied to a QPrinter (a choice with an
// output file prints to that PDF file, its pages 6 mm from every edge), and
// read back from one.
void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice);
PrinterChoice PrinterChoiceOf(const QPrinter &printer, const PrinterChoice &offer);

// Whether the system has a printer installed.
bool PrinterInstalled();

// Why a print on `choice` could not start or was refused, in the user's
// words: the file and what keeps it from being written (a missing folder,
// no permission), or the printer and what is wrong with it (not installed,
// refused the document).
QString PrintFailure(const PrinterChoice &choice);

} // namespace orvix::core
