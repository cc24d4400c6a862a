#pragma once

#include "printing/PainterTarget.h"

#include "core/PrinterChoice.h"

#include <QPrinter>
#include <QString>

#include <functional>

namespace orvix::printing {

class ReportTarget;

// The program's printer as the printer dialog left it (CoreState::Printer),
// ready to draw on: a printer, or the PDF file the user chose.
class ChosenPrinter
{
public:
    ChosenPrinter();
    ChosenPrinter(const ChosenPrinter &) = delete;
    ChosenPrinter &operator=(const ChosenPrinter &) = delete;

    ReportTarget &target() { return m_target; }
    // After the document: whether it could not start or was refused, and
    // why, naming the printer or the file.
    bool failed() const { return m_target.failed(); }
    QString failure() const;

private:
    core::PrinterChoice m_choice;
    QPrinter m_printer;
    PainterTarget m_target;
};

enum class PrintJobResult { Printed, Cancelled, Failed };

// The printer dialog (a PDF file named for `listingName` proposed beside the
// adventure), then `print` draws the document on the chosen printer. An
// error of the listing (core::OrvixError) throws the document away; it and
// a print that cannot start are told in a message box titled "Error".
PrintJobResult PrintOnChosenPrinter(const QString &listingName, const std::function<void(ReportTarget &)> &print);

} // namespace orvix::printing
