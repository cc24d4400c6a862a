#pragma once

#include "core/PromptService.h"

class QPrinter;

namespace orvix::core {

// The program's printer choice applied to a QPrinter (a choice with an
// output file prints to that PDF file), and read back from one.
void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice);
PrinterChoice PrinterChoiceOf(const QPrinter &printer, const PrinterChoice &offer);

} // namespace orvix::core
