#pragma once

#include <QString>

namespace orvix::core {

// The program's printer and what the printer dialog offers: the printer's
// name ("" for the system's default printer), orientation, copies, duplex,
// and the parts of the dialog that are shown. A non-empty `outputFile` prints
// to that PDF file instead of a printer.
// The printer dialog always offers a PDF file: on this platform printing to
// a file is how many users print, and with no printer installed it is the
// only way.
struct PrinterChoice
{
    QString printerName;
    bool landscape = false;
    int copies = 1;
    bool collate = false;
    bool duplex = false;
    // Page range chosen in the dialog; 0 and 0 mean every page.
    int fromPage = 0;
    int toPage = 0;
    // The dialog's "Current Page": offered (a preview's print) and chosen.
    bool allowCurrentPage = false;
    bool currentPage = false;
    QString outputFile;
    // The PDF file the dialog proposes for this print when the user picks a
    // file rather than a printer.
    QString proposedFile;

    // Parts of the dialog offered to the user.
    bool allowSelection = true;
    bool allowPageRange = true;
    bool allowPrintToFile = true;
};

} // namespace orvix::core
