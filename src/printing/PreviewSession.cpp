/*
 * Pages through one report, or a list of reports sharing one run of page numbers, and draws or
 * prints the page on view. start() must run first: it fills the list and counts pages by running
 * reports on a NullTarget. The moves then change the page and the current entry together, next()
 * and last() counting further entries as needed. drawPage() and printPage() run the report again
 * for that one page, with the same shared look-ups.
 */
#include "PreviewSession.h"

#include "ListingLookups.h"
#include "PainterTarget.h"
#include "ReportTarget.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

// For table 6, esNum 0 to 2 index the three named tables and 3 or more share one name; a negative
// esNum or an unlisted table gives an empty QString.
QString PreviewTableName(int currentSet, int esNum)
{
    switch (currentSet) {
    case 1: return u"Location Table"_s;
    case 2: return u"Messages Table"_s;
    case 4: return u"Object Table"_s;
    case 5: return u"Adventure Settings"_s;
    case 6:
        if (esNum < 0)
            return QString();
        if (esNum <= 2)
            return QStringList{u"Response (P0) Table"_s, u"Process 1 Table"_s, u"Process 2 Table"_s}.at(esNum);
        return u"Other Process Tables"_s;
    case 7: return u"System Message Table"_s;
    case 8: return u"Vocabulary Table"_s;
    case 9: return u"Flag Descriptions Table"_s;
    case 15: return u"Process Descriptions Table"_s;
    case 33: return u"Character Set Table"_s;
    case 34: return u"Location Graphics Table"_s;
    default: return QString();
    }
}

PreviewSession::PreviewSession(const PrintChoice &choice, const QPageLayout &layout)
    : m_choice(choice), m_layout(layout), m_multi(IsMultiEntry(choice)), m_lookups(std::make_shared<ListingLookups>())
{
}

void PreviewSession::start()
{
    PreviewPage = 1;
    if (m_choice.Complete)
        m_choice.Tables = CompleteListingTables(m_choice.PrintType, m_lookups.get());
    if (!m_multi) {
        NullTarget counter;
        intCurrTable = -1;
        intLastPage = RunListing(m_choice, -1, ReportArgs::CountPages(counter).sharing(m_lookups.get()));
        return;
    }
    // FirstPage 0 marks an entry as not yet counted, so old page numbers must go before
    // GetPageInfo() runs.
    for (PrintTableEntry &e : m_choice.Tables)
        e.FirstPage = e.LastPage = 0;
    // Set before any counting, because counting the final entry replaces it with the real last
    // page.
    intLastPage = NoTargetPage;
    intCurrTable = 0;
    if (m_choice.Tables.empty()) {
        intLastPage = 0;
        return;
    }
    GetPageInfo(0);
    // The first entries may list nothing: page 1 is on the first that does.
    while (entryEmpty(intCurrTable) && size_t(intCurrTable) + 1 < m_choice.Tables.size())
        GetPageInfo(++intCurrTable);
}

bool PreviewSession::entryEmpty(int index) const
{
    const PrintTableEntry &e = m_choice.Tables[size_t(index)];
    // An entry without pages ends before it starts: after a base of 3 it has FirstPage 4 and
    // LastPage 3. An uncounted entry (0 and 0) does not pass as empty.
    return e.LastPage < e.FirstPage;
}

void PreviewSession::noteLastEntry(int index)
{
    if (size_t(index) + 1 == m_choice.Tables.size())
        intLastPage = m_choice.Tables[size_t(index)].LastPage;
}

void PreviewSession::GetPageInfo(int index)
{
    if (index < 0 || size_t(index) >= m_choice.Tables.size())
        return;
    PrintTableEntry &e = m_choice.Tables[size_t(index)];
    if (e.FirstPage != 0)
        return;
    // Entries must be counted in order, as each starts from the LastPage of the one before. If
    // entry 0 ends at page 3, entry 1 gets FirstPage 4 and counts on from 3.
    const int before = index > 0 ? m_choice.Tables[size_t(index) - 1].LastPage : 0;
    e.FirstPage = before + 1;
    NullTarget counter;
    e.LastPage = RunListing(m_choice, index, ReportArgs::CountPages(counter, before).sharing(m_lookups.get()));
    noteLastEntry(index);
}

void PreviewSession::first()
{
    PreviewPage = 1;
    if (!m_multi || m_choice.Tables.empty())
        return;
    intCurrTable = 0;
    while (entryEmpty(intCurrTable) && size_t(intCurrTable) + 1 < m_choice.Tables.size())
        ++intCurrTable;
}

void PreviewSession::previous()
{
    if (PreviewPage > 1)
        --PreviewPage;
    if (!m_multi || intCurrTable < 0)
        return;
    // Going back to page 3 from an entry that starts at 4, the loop also passes an empty entry
    // before it, whose FirstPage is 4 too.
    while (intCurrTable > 0 && PreviewPage < m_choice.Tables[size_t(intCurrTable)].FirstPage)
        --intCurrTable;
}

void PreviewSession::next()
{
    if (PreviewPage < intLastPage)
        ++PreviewPage;
    if (!m_multi || intCurrTable < 0)
        return;
    while (PreviewPage > m_choice.Tables[size_t(intCurrTable)].LastPage) {
        if (size_t(intCurrTable) + 1 >= m_choice.Tables.size()) {
            // Past the last page of the last entry: stay on it.
            --PreviewPage;
            intLastPage = PreviewPage;
            return;
        }
        GetPageInfo(++intCurrTable);
    }
}

void PreviewSession::last()
{
    if (!m_multi || m_choice.Tables.empty()) {
        PreviewPage = std::max(intLastPage, 1);
        return;
    }
    for (size_t i = 0; i < m_choice.Tables.size(); ++i)
        GetPageInfo(int(i));
    intCurrTable = int(m_choice.Tables.size()) - 1;
    while (intCurrTable > 0 && entryEmpty(intCurrTable))
        --intCurrTable;
    intLastPage = m_choice.Tables.back().LastPage;
    PreviewPage = std::max(intLastPage, 1);
}

int PreviewSession::pageBase() const
{
    if (!m_multi || intCurrTable < 0 || m_choice.Tables.empty())
        return 0;
    // For an entry starting at page 4 the base is 3, the same base it was counted with.
    return m_choice.Tables[size_t(intCurrTable)].FirstPage - 1;
}

QImage PreviewSession::drawPage(int dpi) const
{
    QImage image = PreviewPageImage(m_layout, dpi);
    PainterTarget page(image, m_layout);
    RunListing(m_choice, m_multi ? intCurrTable : -1,
               ReportArgs::DrawPreviewPage(page, PreviewPage, pageBase()).sharing(m_lookups.get()));
    // Ended before the return, since the target holds a pointer to this image.
    page.endDoc();
    return image;
}

void PreviewSession::printPage(ReportTarget &printer) const
{
    RunListing(m_choice, m_multi ? intCurrTable : -1,
               ReportArgs::PrintPage(printer, PreviewPage, pageBase()).sharing(m_lookups.get()));
    printer.endDoc();
}

QString PreviewSession::caption() const
{
    const QString shown = m_choice.Complete ? u"Complete Adventure Listing"_s
                                            : PreviewTableName(m_choice.CurrentSet, m_choice.CurrentESNum);
    return u"Print Preview for "_s + shown + u": Page "_s + QString::number(PreviewPage);
}

} // namespace orvix::printing
