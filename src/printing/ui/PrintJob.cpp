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
    if (printer.failed()) {
        core::prompts().message(printer.failure(), u"Error"_s);
        return PrintJobResult::Failed;
    }
    try {
        print(printer.target());
    } catch (const core::OrvixError &e) {
        printer.target().killDoc();
        core::prompts().message(e.message(), u"Error"_s);
        return PrintJobResult::Failed;
    }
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

PrintJobResult PrintFromPreview(const QString &listingName, const std::function<void(ReportTarget &)> &printPage,
                                const std::function<void(ReportTarget &)> &printAll)
{
    bool currentPage = true;
    if (!core::PrinterSetup(core::PrinterDialogFlags, listingName, &currentPage))
        return PrintJobResult::Cancelled;
    // The preview draws the page on view or the whole listing, not a range of it.
    if (!currentPage && core::coreState().Printer.fromPage > 0) {
        core::prompts().message(u"The preview prints the page on view (Current Page) or every page (Print all)."_s,
                                u"Print"_s);
        return PrintJobResult::Cancelled;
    }
    return printOnChosen(currentPage ? printPage : printAll);
}

} // namespace orvix::printing
