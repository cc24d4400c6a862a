/*
 * Translates between the program's PrinterChoice and Qt's QPrinter, and words the reason when a
 * print fails. ApplyPrinterChoice sets up the printer before a print or dialog, and
 * PrinterChoiceOf reads the settings back into a choice. In both directions a PDF file and a named
 * printer are alternatives, and page numbers of 0 stand for no page range.
 */
#include "PrinterAccess.h"

#include "core/graphics/PdfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// A PDF file has no printer to say what it can print: its pages keep the
// edge an ordinary printer cannot reach (4-5 mm) free on every side.
constexpr qreal PdfMarginMillimetres = 6.0;

} // namespace

void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice)
{
    // An output file takes precedence over a printer name. With both empty, the printer keeps the
    // destination it already had.
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    // A printer that cannot do a setting keeps its own, as the old program's did.
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A count of 0 or less becomes 1.
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setCollateCopies(choice.collate);
    printer.setDuplex(choice.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // The printer's format is asked rather than the choice, so a printer that was already set to
    // PDF gets these margins too.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        const qreal m = PdfMarginMillimetres;
        printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    }
    // The current page wins over page numbers. Pages 2 to 4 set a range, but 0 to 0 or 4 to 2
    // leave the printer's range as it was.
    if (choice.currentPage) {
        printer.setPrintRange(QPrinter::CurrentPage);
    } else if (choice.fromPage > 0 && choice.toPage >= choice.fromPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    }
}

// Starts from the offer, so whatever is not read back keeps its offered value, such as the printer
// name when the output is a PDF.
PrinterChoice PrinterChoiceOf(const QPrinter &printer, const PrinterChoice &offer)
{
    PrinterChoice choice = offer;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.outputFile = printer.outputFileName();
    } else {
        // A file name left over from the offer would send the next ApplyPrinterChoice to PDF
        // instead of this printer.
        choice.outputFile.clear();
        choice.printerName = printer.printerName();
    }
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    choice.duplex = printer.duplex() != QPrinter::DuplexNone;
    choice.currentPage = printer.printRange() == QPrinter::CurrentPage;
    // Page numbers are taken over just for a real range; otherwise zeros replace the offered ones,
    // so an old range is not applied again.
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    } else {
        choice.fromPage = 0;
        choice.toPage = 0;
    }
    return choice;
}

bool PrinterInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

// Goes from the most specific cause to the least: an output file is reported with its write
// problem, then a missing printer, then a name the system does not know. What remains is a known
// printer that refused the print.
QString PrintFailure(const PrinterChoice &choice)
{
    if (!choice.outputFile.isEmpty()) {
        return u"The print could not start: the file "_s + QDir::toNativeSeparators(choice.outputFile) +
               u" cannot be written because "_s + PdfWriteProblem(choice.outputFile) + u'.';
    }
    // A choice without a name is judged by the system's default printer; if that is empty too,
    // there is nothing to print on.
    const QString name = choice.printerName.isEmpty() ? QPrinterInfo::defaultPrinterName() : choice.printerName;
    if (name.isEmpty())
        return u"The print could not start: no printer is installed. Choose \"Print to File (PDF)\" to print to a file."_s;
    if (QPrinterInfo::printerInfo(name).isNull())
        return u"The print could not start: the printer "_s + name + u" is not installed."_s;
    return u"The printer "_s + name + u" did not accept the print."_s;
}

} // namespace orvix::core
