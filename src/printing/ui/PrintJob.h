#pragma once

#include "PrintRun.h"

#include "printing/PainterTarget.h"

#include "core/PrinterChoice.h"
#include "core/graphics/PdfFile.h"

#include <QPrinter>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvix::core {
struct PrintPages;
}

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

// Draws pages `from` to `to` of a listing (0 and 0: every page) as one
// document, and says how many it printed and the last page it reached.
using PrintPagesOf = std::function<PrintedPages(ReportTarget &, int from, int to)>;

// The print of the preview: the printer dialog offers "Current Page", the
// page on view, and starts on it, a range of pages, or every page;
// `printPage` or `printPages` draws what the dialog chose. A range past the
// listing's last page prints nothing and says so.
PrintJobResult PrintFromPreview(const QString &listingName, const std::function<void(ReportTarget &)> &printPage,
                                const PrintPagesOf &printPages);

// The message for a range of pages that holds none of a listing of
// `lastPage` pages.
QString NoPagesInRange(int from, int to, int lastPage);
// Says so (NoPagesInRange) when the range `pages` asked for held none of the
// pages of the listing printed; true then. False for every page asked for.
bool SaidNoPagesInRange(const core::PrintPages &pages, const PrintedPages &printed);

} // namespace orvix::printing
