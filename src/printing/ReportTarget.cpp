/*
 * Records a report's output page by page, with a cursor in twips for parts and glyphs, and filters
 * the page changes of a printed page range.
 */
#include "ReportTarget.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

int ColumnsWithin(double inches, int points)
{
    // 7.75 inches are 11160 twips: 93 cells of 120 at 10 points, 132 of 84 at 7 points, the
    // fraction dropped.
    return points > 0 ? int(inches * 1440 / CellTwips(points)) : 0;
}

void RecordingTarget::printLine(const QString &text)
{
    ++m_printed;
    // Text left by printPart opens this line, so parts and the closing printLine are recorded
    // together.
    const QStringList lines = (m_pending + text).split(u"\r\n"_s);
    m_pending.clear();
    m_pages.back() << lines;
    m_pageFonts.back() = std::max(m_pageFonts.back(), fontSize());
    m_cursor.lineDone(int(lines.size()));
}

void RecordingTarget::printPart(const QString &text)
{
    m_pending += text;
    m_cursor.part(text);
}

void RecordingTarget::paintGlyph(int code, const QImage &, int width, int height)
{
    m_glyphs.push_back({int(m_pages.size()) - 1, code, m_cursor.x, m_cursor.y, width, height});
}

void RecordingTarget::drawRule(double)
{
    ++m_rules;
}

void RecordingTarget::cls()
{
    ++m_cls;
    m_pages.back().clear();
    m_pageFonts.back() = 0;
    m_pending.clear();
    m_cursor.top();
}

void RecordingTarget::newPage()
{
    ++m_newPages;
    m_pages.emplace_back();
    m_pageFonts.push_back(0);
    m_pending.clear();
    m_cursor.top();
}

void RecordingTarget::endDoc()
{
    ++m_endDocs;
}

void RecordingTarget::killDoc()
{
    ++m_killDocs;
}

void PageRangeTarget::newPage()
{
    // Counted for skipped pages too. For pages 3 to 5 only the moves to 4 and 5 reach the printer.
    ++m_page;
    // The first page passed on is the printer's first sheet.
    if (m_page > m_from && m_page <= m_to)
        m_printer.newPage();
}

QStringList RecordingTarget::allLines() const
{
    QStringList all;
    for (const QStringList &page : m_pages)
        all << page;
    return all;
}

} // namespace orvix::printing
