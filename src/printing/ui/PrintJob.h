#pragma once

#include "printing/PainterTarget.h"

#include "core/PrinterChoice.h"
#include "core/graphics/PdfFile.h"

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvix::printing {

class ReportTarget;

// The program's printer as the printer dialog left it (CoreState::Printer),
// ready to draw on: a printer, or the PDF file the user chose (written
// through a work file, put in place when the document ends whole).
class ChosenPrinter
{
public:
    ChosenPrinter();
    ChosenPrinter(const ChosenPrinter &) = delete;
    ChosenPrinter &operator=(const ChosenPrinter &) = delete;

    ReportTarget &target() { return *m_target; }
    // After the document: whether it could not start, was refused or could
    // not be written to the end, and why, naming the printer or the file.
    // A file no print may replace (an adventure) is refused before the
    // document begins.
    bool failed() const { return m_target->failed() || (m_pdf && !m_pdf->failure().isEmpty()); }
    QString failure() const;

private:
    core::PrinterChoice m_choice;
    QPrinter m_printer;
    std::optional<core::PdfFile> m_pdf;
    std::unique_ptr<PainterTarget> m_target;
};

enum class PrintJobResult { Printed, Cancelled, Failed };

// The printer dialog (a PDF file named for `listingName` proposed beside the
// adventure), then `print` draws the document on the chosen printer. An
// error of the listing (core::OrvixError) throws the document away; it and
// a print that cannot start are told in a message box titled "Error".
PrintJobResult PrintOnChosenPrinter(const QString &listingName, const std::function<void(ReportTarget &)> &print);

// The print of the preview: the printer dialog offers "Current Page", the
// page on view, and starts on it, or every page; `printPage` or `printAll`
// draws what the dialog says will be printed. A range of pages is refused
// with a message that says what the preview prints.
PrintJobResult PrintFromPreview(const QString &listingName, const std::function<void(ReportTarget &)> &printPage,
                                const std::function<void(ReportTarget &)> &printAll);

} // namespace orvix::printing
