/*
 * Breaks a report's output into numbered pages of 60 counted lines and draws only the pages the
 * arguments ask for. A report asks testFirst or countFirst for each block, which counts its lines,
 * begins a page through pageBreak and pageHeader when one is due, and sets whether print passes
 * lines on. Counting goes on for undrawn pages too, so page numbers agree between counting,
 * preview and print. The text helpers above the class give the line counts that serve as block
 * costs, and finish must come last to settle the printer document.
 */
#include "ReportRun.h"

#include "ReportTarget.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <algorithm>
#include <exception>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int HeaderWidth = 80;
constexpr int PageColumn = 70;
constexpr int HeaderFixedLines = 5;
// The font the header's columns are counted in.
constexpr int HeaderFontSize = 10;
constexpr int TopMarginLines = 5;

// Text at column `column` (from 1) of the line built so far; past that column
// the text goes to the same column of the next line.
void appendAtColumn(QString &line, int column, const QString &text)
{
    // With 69 characters used, column 70 follows directly with no padding; with 70 used, the text
    // moves to a new line behind 69 blanks.
    const int before = std::max(column, 1) - 1;
    const qsizetype lineBreak = line.lastIndexOf(u"\r\n"_s);
    const int used = int(lineBreak < 0 ? line.size() : line.size() - (lineBreak + 2));
    if (used > before)
        line += u"\r\n"_s + QString(before, u' ');
    else
        line += QString(before - used, u' ');
    line += text;
}

QString adventureName()
{
    core::RecordsetPtr rs = core::SlotRecordsetPtr(core::Slot::Adventure);
    if (!rs || !rs->isOpen()) {
        core::OpenTable(core::Slot::Adventure, u"def"_s);
        // Fetched again, because the pointer read before the table was opened may be null.
        rs = core::SlotRecordsetPtr(core::Slot::Adventure);
    }
    return rs->text(u"advname"_s);
}

} // namespace

QString WrapListingText(const QString &text, int width)
{
    if (text.isEmpty())
        return u" "_s;
    const QString &mark = core::coreState().strCurChr;
    if (core::CountOccurrences(text, mark) == 0)
        return core::WrapText(text, width);
    QStringList pieces = text.split(mark);
    for (QString &piece : pieces)
        piece = core::WrapText(piece, width);
    return pieces.join(u"\r\n"_s);
}

QStringList ListingLines(const QString &text, int width)
{
    return WrapListingText(text, width).split(u"\r\n"_s);
}

int ListingLineCount(const QString &text, int width)
{
    if (text.isEmpty())
        return 1;
    const QString &mark = core::coreState().strCurChr;
    // An empty mark would match at the same place for ever, since the search would never advance,
    // so the text is laid out and its lines counted.
    if (mark.isEmpty())
        return int(ListingLines(text, width).size());
    // Each piece between marks is wrapped on its own; CR LF joins them.
    const QStringView whole(text);
    // The mark is one character: looked for as one, which costs far less a text.
    const auto next = [&](qsizetype from) {
        return mark.size() == 1 ? whole.indexOf(mark.front(), from) : whole.indexOf(mark, from);
    };
    // Each piece adds its line ends plus one for the mark after it; the last adds one for its own
    // final line. Pieces of 1, 3 and 1 lines give 1 + 3, then 0 + 1, so 5.
    int lineEnds = 0;
    qsizetype from = 0;
    for (qsizetype at = next(0); at >= 0; at = next(from)) {
        lineEnds += core::WrapTextLineEnds(whole.sliced(from, at - from), width) + 1;
        from = at + mark.size();
    }
    return lineEnds + core::WrapTextLineEnds(whole.sliced(from), width) + 1;
}

QString ListingText::line(int index) const
{
    // The layout is kept after the first call, so a const call may write m_laidOut. An index out
    // of range gives an empty string.
    if (m_laidOut.isEmpty() && m_lines > 0)
        m_laidOut = ListingLines(m_text, m_width);
    return m_laidOut.value(index);
}

HeaderColumns HeaderColumnsFor(int fontSize)
{
    if (fontSize <= 0 || fontSize >= HeaderFontSize)
        return {HeaderWidth, PageColumn};
    const double scale = double(HeaderFontSize) / fontSize;
    // Columns count from 1, so the 69 columns before "Page" are scaled and the 1 is added back
    // afterwards.
    return {qRound(HeaderWidth * scale), qRound((PageColumn - 1) * scale) + 1};
}

int CentredColumn(int length, int width)
{
    const int room = width - length;
    if (room <= 1)
        return 1;
    // On 80 columns a length of 21 leaves 59, and 29.5 becomes 30; a length of 23 leaves 57, and
    // 28.5 stays 28.
    int column = room / 2;
    // A half goes to the even neighbour.
    if (room % 2 != 0 && column % 2 != 0)
        ++column;
    return std::max(column, 1);
}

QString PageTitleLine(const QString &title, int pageCount, int fontSize)
{
    const HeaderColumns columns = HeaderColumnsFor(fontSize);
    QString line;
    appendAtColumn(line, CentredColumn(int(title.size()), columns.width), title);
    appendAtColumn(line, columns.page, u"Page"_s + core::FormatTemplateOf(u"!%S5!"_s, pageCount));
    return line;
}

void ReportRun::pageHeader(const QString &subTitle2, const QString &heading, const QString &underline)
{
    ++m_pageCount;
    const QString name = adventureName();
    ReportTarget &target = *m_args.PrintObj;
    if (m_headerVisible) {
        // A printed page has a top margin; a preview page shows it already.
        if (m_args.PrintWhere) {
            target.cls();
            target.pageTop(1);
        } else {
            // A page printed as a document of its own needs no new sheet, even as page 3, because
            // its first line begins the document. In a list kept open, a later report's first page
            // does need one.
            if (m_pageCount > 1 && (!m_args.OnlyTargetPage || m_args.KeepDocOpen))
                target.newPage();
            target.pageTop(TopMarginLines + 1);
        }
        target.printLine(PageTitleLine(m_header.title, m_pageCount, target.fontSize()));
        // A name wider than the title line (which ends with the page number)
        // is cut at its end, marked by "...": the header's lines are counted,
        // and run on to no further line.
        const HeaderColumns columns = HeaderColumnsFor(target.fontSize());
        // "Page" and its five-character number end 8 columns after the page column, at 78 in the
        // 10-point font; a longer name keeps 75 characters before the dots.
        const int room = columns.page + 8;
        const QString shown = name.size() > room ? name.left(room - 3) + u"..."_s : name;
        QString nameLine;
        appendAtColumn(nameLine, CentredColumn(int(shown.size()), columns.width), shown);
        target.printLine(nameLine);
        target.printLine(QString());
    }
    m_lineCount = HeaderFixedLines;
    for (const QString *line : {&std::as_const(m_header).subTitle1, &subTitle2, &heading, &underline}) {
        if (line->isEmpty())
            continue;
        if (m_headerVisible)
            target.printLine(*line);
        // A line that goes on on the next (a long subtitle) takes them all.
        m_lineCount += 1 + int(line->count(u"\r\n"_s));
    }
    if (m_headerVisible)
        target.printLine(QString());
}

ReportRun::ReportRun(const ReportArgs &args, ReportHeader header)
    : m_args(args), m_header(std::move(header)), m_pageCount(args.PageBase), m_lineCount(LinesPerPage),
      m_exceptionsAtStart(std::uncaught_exceptions())
{
}

ReportRun::~ReportRun()
{
    // Compared with the count at construction, not with zero, so a run created while another
    // exception is already unwinding isn't taken for a failed one.
    if (m_finished || m_args.PrintWhere || std::uncaught_exceptions() <= m_exceptionsAtStart)
        return;
    try {
        m_args.PrintObj->killDoc();
    } catch (...) {
        // The error already on its way is the one to report.
    }
}

bool ReportRun::pageBreak(const QString &subTitle2, const QString &heading, const QString &underline)
{
    // pageHeader raises the page number later, so the page about to begin is still m_pageCount + 1
    // here.
    m_headerVisible = m_args.OnlyTargetPage ? m_pageCount + 1 == m_args.TargetPage : m_pageCount <= m_args.TargetPage;
    pageHeader(subTitle2, heading, underline);
    // The stop shows only once the page after the target has begun. With OnlyTargetPage that
    // page's header is counted but not drawn, so a preview keeps its image, and pageCount ends one
    // past the target.
    if (m_pageCount > m_args.TargetPage)
        m_stopped = true;
    return !m_stopped;
}

void ReportRun::updateVisibility()
{
    m_lineVisible = !m_args.OnlyTargetPage || m_pageCount == m_args.TargetPage;
}

bool ReportRun::testFirst(int cost)
{
    return testFirst(cost, m_header.heading, m_header.underline);
}

bool ReportRun::testFirst(int cost, const QString &heading, const QString &underline)
{
    if (m_stopped)
        return false;
    // m_lineCount starts at LinesPerPage, so the first block begins the first page. Only the count
    // before the block matters: at 59 a block of 5 stays on the page and brings it to 64. A false
    // result leaves the previous visibility in place, so the caller must not print after it.
    if (m_lineCount >= LinesPerPage && !pageBreak(m_header.subTitle2, heading, underline))
        return false;
    m_lineCount += cost;
    updateVisibility();
    return true;
}

bool ReportRun::countFirst(int cost)
{
    return countFirst(cost, m_header.heading, m_header.underline);
}

bool ReportRun::countFirst(int cost, const QString &heading, const QString &underline)
{
    return countFirst(cost, m_header.subTitle2, heading, underline);
}

bool ReportRun::countFirst(int cost, const QString &subTitle2, const QString &heading, const QString &underline)
{
    if (m_stopped)
        return false;
    // At 57 a block of 3 reaches 60 and breaks the page, while a block of 2 stays at 59. The break
    // resets the count to the header's lines, which is why the cost is added again.
    m_lineCount += cost;
    if (m_lineCount >= LinesPerPage) {
        if (!pageBreak(subTitle2, heading, underline))
            return false;
        m_lineCount += cost;
    }
    updateVisibility();
    return true;
}

bool ReportRun::emptyLines(int count, bool checkFirst)
{
    if (m_stopped)
        return false;
    // Two empty lines at 58 are dropped in the count-first form, but drawn with checkFirst, which
    // looks only at the count before them.
    if (m_lineCount >= LinesPerPage || (!checkFirst && m_lineCount + count >= LinesPerPage)) {
        m_lineCount = std::max(m_lineCount, LinesPerPage);
        return true;
    }
    m_lineCount += count;
    updateVisibility();
    for (int i = 0; i < count; ++i)
        print(QString());
    return true;
}

bool ReportRun::pageBreakDue() const
{
    return m_lineCount >= LinesPerPage;
}

bool ReportRun::breakPage(const QString &subTitle2, const QString &heading, const QString &underline)
{
    // Neither counts the block nor updates its visibility: the caller follows with addLines and
    // updateVisibility before printing.
    return !m_stopped && pageBreak(subTitle2, heading, underline);
}

void ReportRun::addLines(int count)
{
    m_lineCount += count;
}

void ReportRun::print(const QString &line) const
{
    if (m_lineVisible)
        m_args.PrintObj->printLine(line);
}

int ReportRun::finish()
{
    // Set before the document calls, so that the destructor doesn't discard the document again if
    // one of them throws.
    m_finished = true;
    if (!m_args.PrintWhere) {
        if (!m_args.RealPrint)
            m_args.PrintObj->killDoc();
        else if (!m_args.KeepDocOpen)
            m_args.PrintObj->endDoc();
    }
    return m_pageCount;
}

} // namespace orvix::printing
