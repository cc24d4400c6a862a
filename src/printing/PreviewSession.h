#pragma once

#include "printing/PrintDispatch.h"

#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>

namespace orvix::printing {

class ListingLookups;
class ReportTarget;

// The print preview's paging: which page is on view, the last page of the
// print, and for a list of reports (a complete listing, the other process
// tables) the entry on view. Entries are counted when the paging first
// reaches them; entries without pages are stepped over. Pages are drawn by
// the same reports and the same dispatch as the print run.
class PreviewSession
{
public:
    PreviewSession(const PrintChoice &choice, const QPageLayout &layout);

    // The first count: builds the list of a complete listing, counts the
    // single report or the first entry, and puts page 1 on view.
    void start();

    void first();
    void previous();
    void next();
    void last();

    int PreviewPage = 1;
    // The last page; NoTargetPage while a list is not counted to its end.
    int intLastPage = 0;
    // The entry of the list of reports on view; -1 for a single report.
    int intCurrTable = -1;

    bool multiEntry() const { return m_multi; }
    // Counts entry `index` unless it is counted.
    void GetPageInfo(int index);

    // The page on view drawn on a white image of the whole page at `dpi`.
    QImage drawPage(int dpi) const;
    // The page on view printed as a document of its own.
    void printPage(ReportTarget &printer) const;

    // "Print Preview for <table>: Page <n>"; for a complete listing
    // "Print Preview for Complete Adventure Listing: Page <n>".
    QString caption() const;
    // First and Prev; Next and Last: only what can move is enabled (Next
    // stays enabled while the last page of a list is not known).
    bool backEnabled() const { return PreviewPage > 1; }
    bool forwardEnabled() const { return PreviewPage < intLastPage; }

    const PrintChoice &choice() const { return m_choice; }
    // The reports of a list with the pages counted so far.
    const std::vector<PrintTableEntry> &entries() const { return m_choice.Tables; }
    const QPageLayout &layout() const { return m_layout; }

private:
    int pageBase() const;
    bool entryEmpty(int index) const;
    void noteLastEntry(int index);

    PrintChoice m_choice;
    QPageLayout m_layout;
    bool m_multi = false;
    // What the reports look up, read once for the whole preview (the
    // adventure does not change while it is open).
    std::shared_ptr<ListingLookups> m_lookups;
};

// The table name of the preview's caption for the table shown in the IDE.
QString PreviewTableName(int currentSet, int esNum);

} // namespace orvix::printing
