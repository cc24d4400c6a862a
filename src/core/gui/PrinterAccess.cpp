#include "PrinterAccess.h"

#include <QPageLayout>
#include <QPrinter>

namespace orvix::core {

void ApplyPrinterChoice(QPrinter &printer, const PrinterChoice &choice)
{
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.printerName.isEmpty()) {
        printer.setPrinterName(choice.printerName);
    }
    // A printer that cannot do a setting keeps its own, as the old program's did.
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setCollateCopies(choice.collate);
    printer.setDuplex(choice.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    if (choice.fromPage > 0 && choice.toPage >= choice.fromPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    }
}

PrinterChoice PrinterChoiceOf(const QPrinter &printer, const PrinterChoice &offer)
{
    PrinterChoice choice = offer;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        choice.outputFile = printer.outputFileName();
    } else {
        choice.outputFile.clear();
        choice.printerName = printer.printerName();
    }
    choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    choice.copies = printer.copyCount();
    choice.collate = printer.collateCopies();
    choice.duplex = printer.duplex() != QPrinter::DuplexNone;
    if (printer.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer.fromPage();
        choice.toPage = printer.toPage();
    } else {
        choice.fromPage = 0;
        choice.toPage = 0;
    }
    return choice;
}

} // namespace orvix::core
