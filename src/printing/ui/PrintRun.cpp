#include "PrintRun.h"

#include "PrintJob.h"

#include "printing/ListingLookups.h"
#include "printing/PrintRanges.h"
#include "printing/ReportTarget.h"
#include "printing/TemplatePrinter.h"

#include "core/Error.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int ProcessTables = 6;
constexpr int Vocabulary = 8;
constexpr int Characters = 33;

bool isKeypadTemplate(const PrintChoice &c)
{
    return c.Special && c.CurrentSet == Characters && !c.Complete;
}

bool refuse(const QString &text)
{
    core::prompts().message(text, u"Error"_s, core::PromptButtons::Ok);
    return false;
}

// Step 1 to 5: the range box and the special listing.
bool choiceAccepted(PrintDialogValues &v)
{
    PrintChoice &c = v.choice;
    if (v.txtNumActive && !ValidateTxtNum(c.TxtNum, c.CurrentSet, c.Special, &c.Tables))
        return false;
    if (c.CurrentSet == ProcessTables && c.CurrentESNum >= 3
        && !ValidateTxtNum(c.TxtNum, c.CurrentSet, c.Special, &c.Tables))
        return false;
    if (!c.Special)
        return true;
    if (c.CurrentSet == 1 && c.PrintType == RegularThird)
        return refuse(u"Cannot do a Brief Complete Listing"_s);
    if (c.CurrentSet == ProcessTables) {
        if (v.verb.isEmpty())
            return refuse(u"No Verb selected"_s);
        if (v.noun.isEmpty())
            return refuse(u"No Noun selected"_s);
        c.SpecialProcess = c.TxtNum.toInt();
        c.Verb = VerbNumber(v.verb);
        c.Noun = NounNumber(v.noun);
    } else if (c.CurrentSet == Vocabulary) {
        if (v.verb.isEmpty())
            return refuse(u"No Type selected"_s);
        c.WordType = WordTypeNumber(v.verb);
    }
    return true;
}

bool previewAccepted(const PrintChoice &c)
{
    if (c.Special && c.CurrentSet == Characters)
        return refuse(u"Cannot do a Keypad Template Print Preview"_s);
    if (c.CurrentSet == 10 || c.CurrentSet == 12 || c.CurrentSet == Characters)
        return refuse(u"Cannot do a Print Preview of this table"_s);
    return true;
}

// The keypad template: KeepOpen when the size chosen is not made up,
// Refused when its template is not there (its message was shown).
PrintOutcome printKeypad(const PrintRunHooks &hooks, ReportTarget &printer)
{
    const QString size = hooks.askTemplateSize ? hooks.askTemplateSize() : QString();
    if (size.isEmpty()) {
        core::prompts().message(u"That size is not made up.\r\nAsk for one to be made for you."_s, QString(),
                                core::PromptButtons::OkCancel);
        return PrintOutcome::KeepOpen;
    }
    return PrintTemplate(printer, size) ? PrintOutcome::Printed : PrintOutcome::Refused;
}

// A listing without a page: nothing is printed, and the user is told what
// was asked for.
bool somethingToPrint(const PrintDialogValues &v)
{
    if (isKeypadTemplate(v.choice))
        return true; // the keypad template is no listing
    if (HasPageToPrint(v.choice))
        return true;
    QString text = u"There is nothing to print."_s;
    if (!v.listingName.isEmpty())
        text += u"\r\n\r\n"_s + v.listingName;
    core::prompts().message(text, u"Print"_s, core::PromptButtons::Ok, core::PromptIcon::Information);
    return false;
}

} // namespace

PrintedPages PrintListing(const PrintChoice &choice, ReportTarget &printer, int from, int to)
{
    const bool range = from > 0;
    std::optional<PageRangeTarget> pages;
    if (range)
        pages.emplace(printer, from, std::max(from, to));
    ReportTarget &target = range ? static_cast<ReportTarget &>(*pages) : printer;
    // A range stops at its last page: the pages after it are not laid out.
    const int stop = range ? std::max(from, to) : NoTargetPage;
    int last = 0;
    if (!IsMultiEntry(choice)) {
        ReportArgs args = ReportArgs::PrintAll(target);
        args.TargetPage = stop;
        last = RunListing(choice, -1, args);
    } else {
        ListingLookups lookups;
        PrintChoice list = choice;
        if (list.Complete)
            list.Tables = CompleteListingTables(list.PrintType, &lookups);
        for (size_t i = 0; i < list.Tables.size() && last < stop; ++i) {
            ReportArgs args = ReportArgs::PrintListEntry(target, last).sharing(&lookups);
            args.TargetPage = stop;
            last = RunListing(list, int(i), args);
        }
    }
    target.endDoc();
    if (!range)
        return {last, last};
    return {pages->pagesPassed(), std::min(last, pages->page())};
}

namespace {

// The listing, or the pages of it the printer dialog chose, on `printer`.
// Nothing when the range holds no page of the listing (it says so).
PrintOutcome printOn(ReportTarget &printer, const PrintChoice &c, const core::PrintPages &pages,
                     const PrintRunHooks &hooks)
{
    printer.setFontSize(StartFontSize(c));
    if (isKeypadTemplate(c))
        return printKeypad(hooks, printer);
    const PrintedPages printed = PrintListing(c, printer, pages.from, pages.to);
    return SaidNoPagesInRange(pages, printed) ? PrintOutcome::Nothing : PrintOutcome::Printed;
}

} // namespace

PrintOutcome RunPrint(PrintDialogValues &values, const PrintRunHooks &hooks)
{
    PrintChoice &c = values.choice;
    try {
        if (!choiceAccepted(values))
            return PrintOutcome::Refused;
        if (values.previewFlag)
            return previewAccepted(c) ? PrintOutcome::Preview : PrintOutcome::Refused;
        if (!somethingToPrint(values))
            return PrintOutcome::Nothing;
    } catch (const core::OrvixError &e) {
        refuse(e.message());
        return PrintOutcome::Refused;
    }

    // A listing prints the range of its pages the dialog asks for; the
    // keypad template is one sheet.
    core::PrintPages pages;
    const int flags = isKeypadTemplate(c) ? core::PrinterDialogFlags : core::PrinterRangeDialogFlags;
    if (!core::PrinterSetup(flags, values.listingName, &pages))
        return PrintOutcome::Cancelled;
    std::optional<ChosenPrinter> chosen;
    ReportTarget *printer = hooks.printer;
    if (!printer) {
        chosen.emplace();
        printer = &chosen->target();
        // A file the print may not replace (the adventure) is refused before anything is written.
        if (chosen->failed()) {
            refuse(chosen->failure());
            return PrintOutcome::Failed;
        }
    }
    PrintOutcome outcome = PrintOutcome::Printed;
    try {
        outcome = printOn(*printer, c, pages, hooks);
    } catch (const core::OrvixError &e) {
        // A half-made document is thrown away, not left open.
        printer->killDoc();
        refuse(e.message());
        return PrintOutcome::Refused;
    }
    // The listing has ended its document; whether the printer took it shows now.
    if (outcome == PrintOutcome::Printed && chosen && chosen->failed()) {
        refuse(chosen->failure());
        return PrintOutcome::Failed;
    }
    return outcome;
}

} // namespace orvix::printing
