#pragma once

#include "printing/PrintDispatch.h"

#include <QString>

#include <functional>

namespace orvix::printing {

class ReportTarget;

// What the print options dialog holds when Print is pressed.
struct PrintDialogValues
{
    PrintChoice choice;
    bool previewFlag = false;
    // The range box is shown and enabled (its text is in choice.TxtNum).
    bool txtNumActive = false;
    // The special listing's lists: the selected texts ("" when none).
    QString verb;
    QString noun;
    // What the listing is called in the name of the PDF file proposed for it.
    QString listingName;
};

enum class PrintOutcome {
    Refused,   // a check refused the choice (its message was shown)
    Cancelled, // the printer dialog was cancelled
    Printed,   // the listing went to the printer
    Preview,   // the choice is ready for the preview window
    KeepOpen,  // the keypad template of a size not made up
    Failed,    // the print could not start or was refused (its message was shown)
    Nothing,   // the listing has no page: "There is nothing to print." was shown
};

struct PrintRunHooks
{
    // The choice dialog of the keypad template's size ("" for another size).
    std::function<QString()> askTemplateSize;
    // The printer to print on; null: the program's printer as the printer
    // dialog left it.
    ReportTarget *printer = nullptr;
};

// The print run of the print options dialog: checks the choice (the range
// box, the special listing's words, the preview's refusals), then either
// readies `values.choice` for the preview or asks for the printer and prints
// the listing as one document. A print of a listing without a page is told
// before the printer is asked for, and nothing is written. Refusals are message
// boxes titled "Error".
// An error while printing discards the document and is shown the same way,
// as is a printer or file that cannot take the print.
PrintOutcome RunPrint(PrintDialogValues &values, const PrintRunHooks &hooks = {});

// What a print put on the printer: the number of pages, and the last page
// of the listing it reached (with no range, the listing's last page).
struct PrintedPages
{
    int printed = 0;
    int last = 0;
};

// Prints the listing of `choice` on `printer` as one document (the reports
// of a list one after another, one run of page numbers, one end): every
// page, or with `from` above 0 only the pages `from` to `to` of it.
PrintedPages PrintListing(const PrintChoice &choice, ReportTarget &printer, int from = 0, int to = 0);

} // namespace orvix::printing
