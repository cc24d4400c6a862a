#include "ReportRun.h"

#include "ReportTarget.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int HeaderWidth = 80;
constexpr int PageColumn = 70;
constexpr int HeaderFixedLines = 5;
constexpr int TopMarginLines = 5;

// Text at column `column` (from 1) of the line built so far; past that column
// the text goes to the same column of the next line.
void appendAtColumn(QString &line, int column, const QString &text)
{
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

int CentredColumn(int length)
{
    const int room = HeaderWidth - length;
    if (room <= 1)
        return 1;
    int column = room / 2;
    // A half goes to the even neighbour.
    if (room % 2 != 0 && column % 2 != 0)
        ++column;
    return std::max(column, 1);
}

QString PageTitleLine(const QString &title, int pageCount)
{
    QString line;
    appendAtColumn(line, CentredColumn(int(title.size())), title);
    appendAtColumn(line, PageColumn, u"Page"_s + core::FormatTemplateOf(u"!%S5!"_s, pageCount));
    return line;
}

void PrintPageHeader(const ReportArgs &args, const QString &title, const QString &subTitle1,
                     const QString &subTitle2, const QString &heading, const QString &underline,
                     bool headerVisible)
{
    ReportState &st = reportState();
    ++st.PageCount;
    const QString name = adventureName();
    ReportTarget &target = *args.PrintObj;
    if (headerVisible) {
        if (args.PrintWhere) {
            target.cls();
        } else {
            if (st.PageCount > 1 && (!args.OnlyTargetPage || args.KeepDocOpen))
                target.newPage();
            for (int i = 0; i < TopMarginLines; ++i)
                target.printLine(QString());
        }
    }
    st.LineCount = 0;
    if (headerVisible) {
        target.printLine(QString());
        target.printLine(PageTitleLine(title, st.PageCount));
        QString nameLine;
        appendAtColumn(nameLine, CentredColumn(int(name.size())), name);
        target.printLine(nameLine);
        target.printLine(QString());
    }
    for (const QString *line : {&subTitle1, &subTitle2, &heading, &underline}) {
        if (line->isEmpty())
            continue;
        if (headerVisible)
            target.printLine(*line);
        ++st.LineCount;
    }
    if (headerVisible)
        target.printLine(QString());
    st.LineCount += HeaderFixedLines;
}

ReportRun::ReportRun(const ReportArgs &args)
    : m_args(args), m_exceptionsAtStart(std::uncaught_exceptions())
{
    ReportState &st = reportState();
    st.PageCount = args.PageBase;
    st.LineCount = st.LinesPerPage;
    st.LineVisible = false;
}

ReportRun::~ReportRun()
{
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
    ReportState &st = reportState();
    st.HeaderVisible = m_args.OnlyTargetPage ? st.PageCount + 1 == m_args.TargetPage
                                             : st.PageCount <= m_args.TargetPage;
    PrintPageHeader(m_args, st.PrintTitle, st.PrintSubTitle1, subTitle2, heading, underline, st.HeaderVisible);
    if (st.PageCount > m_args.TargetPage)
        m_stopped = true;
    return !m_stopped;
}

void ReportRun::updateVisibility()
{
    const ReportState &st = reportState();
    reportState().LineVisible = !m_args.OnlyTargetPage || st.PageCount == m_args.TargetPage;
}

bool ReportRun::testFirst(int cost)
{
    const ReportState &st = reportState();
    return testFirst(cost, st.PrintHeading, st.PrintUnderline);
}

bool ReportRun::testFirst(int cost, const QString &heading, const QString &underline)
{
    ReportState &st = reportState();
    if (m_stopped)
        return false;
    if (st.LineCount >= st.LinesPerPage && !pageBreak(st.PrintSubTitle2, heading, underline))
        return false;
    st.LineCount += cost;
    updateVisibility();
    return true;
}

bool ReportRun::countFirst(int cost)
{
    const ReportState &st = reportState();
    return countFirst(cost, st.PrintHeading, st.PrintUnderline);
}

bool ReportRun::countFirst(int cost, const QString &heading, const QString &underline)
{
    return countFirst(cost, reportState().PrintSubTitle2, heading, underline);
}

bool ReportRun::countFirst(int cost, const QString &subTitle2, const QString &heading, const QString &underline)
{
    ReportState &st = reportState();
    if (m_stopped)
        return false;
    st.LineCount += cost;
    if (st.LineCount >= st.LinesPerPage) {
        if (!pageBreak(subTitle2, heading, underline))
            return false;
        st.LineCount += cost;
    }
    updateVisibility();
    return true;
}

bool ReportRun::pageBreakDue() const
{
    const ReportState &st = reportState();
    return st.LineCount >= st.LinesPerPage;
}

bool ReportRun::breakPage(const QString &subTitle2, const QString &heading, const QString &underline)
{
    return !m_stopped && pageBreak(subTitle2, heading, underline);
}

void ReportRun::addLines(int count)
{
    reportState().LineCount += count;
}

bool ReportRun::headerVisible() const
{
    return reportState().HeaderVisible;
}

bool ReportRun::lineVisible() const
{
    return reportState().LineVisible;
}

void ReportRun::print(const QString &line) const
{
    if (reportState().LineVisible)
        m_args.PrintObj->printLine(line);
}

int ReportRun::finish()
{
    m_finished = true;
    if (!m_args.PrintWhere) {
        if (!m_args.RealPrint)
            m_args.PrintObj->killDoc();
        else if (!m_args.KeepDocOpen)
            m_args.PrintObj->endDoc();
    }
    return reportState().PageCount;
}

} // namespace orvix::printing
