/*
 * Runs a print from the printer dialog to the finished document. The dialog's answer is turned
 * into a painter target on either a printer or a PDF file, a caller's function draws on that
 * target, and the document is then ended or thrown away. Failures are shown here in a message box,
 * so callers need only look at the result. Prints from the preview add a choice between the page
 * on view, a range and the whole listing.
 */
#include "PrintJob.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"
#include "core/gui/PrinterAccess.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

ChosenPrinter::ChosenPrinter()
    : m_choice(core::coreState().Printer), m_printer(QPrinter::HighResolution)
{
    // Must come before the PDF is made, which copies its page layout and resolution from this
    // printer.
    core::ApplyPrinterChoice(m_printer, m_choice);
    if (m_choice.outputFile.isEmpty()) {
        m_target = std::make_unique<PainterTarget>(m_printer);
        return;
    }
    // The file gets the page the printer would print.
    m_pdf.emplace(m_choice.outputFile, m_printer.pageLayout(), m_printer.resolution());
    m_target = std::make_unique<PainterTarget>(*m_pdf);
}

QString ChosenPrinter::failure() const
{
    if (!failed())
        return QString();
    return m_pdf ? m_pdf->failure() : core::PrintFailure(m_choice);
}

namespace {

// Draws the document on the printer the dialog left.
PrintJobResult printOnChosen(const std::function<void(ReportTarget &)> &print)
{
    ChosenPrinter printer;
    // Tested before drawing, so a target that cannot start never reaches the print function.
    if (printer.failed()) {
        core::prompts().message(printer.failure(), u"Error"_s);
        return PrintJobResult::Failed;
    }
    try {
        print(printer.target());
    } catch (const core::OrvixError &e) {
        // Only OrvixError is handled here; any other exception leaves the function.
        printer.target().killDoc();
        core::prompts().message(e.message(), u"Error"_s);
        return PrintJobResult::Failed;
    }
    // Ending the document can itself fail, so the failure test is repeated after it.
    printer.target().endDoc();
    if (printer.failed()) {
        core::prompts().message(printer.failure(), u"Error"_s);
        return PrintJobResult::Failed;
    }
    return PrintJobResult::Printed;
}

} // namespace

PrintJobResult PrintOnChosenPrinter(const QString &listingName, const std::function<void(ReportTarget &)> &print)
{
    if (!core::PrinterSetup(core::PrinterDialogFlags, listingName))
        return PrintJobResult::Cancelled;
    return printOnChosen(print);
}

QString NoPagesInRange(int from, int to, int lastPage)
{
    // For 5 to 5 in a listing of 3 pages the message starts "Page 5 is past the end"; for 5 to 7
    // it starts "Pages 5 to 7 are past the end".
    const QString asked = from == to ? u"Page "_s + QString::number(from)
                                     : u"Pages "_s + QString::number(from) + u" to "_s + QString::number(to);
    const QString has = lastPage == 1 ? u"1 page"_s : QString::number(lastPage) + u" pages"_s;
    return asked + (from == to ? u" is"_s : u" are"_s) + u" past the end of the listing, which has "_s + has
           + u". Nothing was printed."_s;
}

bool SaidNoPagesInRange(const core::PrintPages &pages, const PrintedPages &printed)
{
    // A from of 0 or less means no range was asked for, so there is nothing to complain about.
    if (pages.from <= 0 || printed.printed > 0)
        return false;
    core::prompts().message(NoPagesInRange(pages.from, pages.to, printed.last), u"Print"_s);
    return true;
}

PrintJobResult PrintFromPreview(const QString &listingName, const std::function<void(ReportTarget &)> &printPage,
                                const PrintPagesOf &printPages)
{
    core::PrintPages pages;
    // Set beforehand so that the dialog opens on "Current Page".
    pages.currentPage = true;
    if (!core::PrinterSetup(core::PrinterRangeDialogFlags, listingName, &pages))
        return PrintJobResult::Cancelled;
    if (pages.currentPage)
        return printOnChosen(printPage);
    PrintedPages printed;
    // The counts come back through the captured variable. They stay 0 when drawing fails, which is
    // why the result is tested before the range message.
    const PrintJobResult result
        = printOnChosen([&](ReportTarget &target) { printed = printPages(target, pages.from, pages.to); });
    if (result == PrintJobResult::Printed && SaidNoPagesInRange(pages, printed))
        return PrintJobResult::Cancelled;
    return result;
}

} // namespace orvix::printing
