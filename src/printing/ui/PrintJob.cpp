#include "PrintJob.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"
#include "core/gui/PrinterAccess.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

QPrinter &applied(QPrinter &printer, const core::PrinterChoice &choice)
{
    core::ApplyPrinterChoice(printer, choice);
    return printer;
}

} // namespace

ChosenPrinter::ChosenPrinter()
    : m_choice(core::coreState().Printer), m_printer(QPrinter::HighResolution),
      m_target(applied(m_printer, m_choice))
{
}

QString ChosenPrinter::failure() const
{
    return failed() ? core::PrintFailure(m_choice) : QString();
}

PrintJobResult PrintOnChosenPrinter(const QString &listingName, const std::function<void(ReportTarget &)> &print)
{
    if (!core::PrinterSetup(core::PrinterDialogFlags, listingName))
        return PrintJobResult::Cancelled;
    ChosenPrinter printer;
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

} // namespace orvix::printing
