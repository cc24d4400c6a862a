#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

class QImage;

namespace orvix::printing {

// Where a report's lines go: a printer, a preview page, a recording for the
// tests, or nothing at all for counting runs. Lines are laid out in
// character columns of a fixed-pitch font; a line that holds CR LF (a column
// directive that overflowed) continues on the next physical line.
//
// A printer document begins with the first line printed; endDoc and killDoc
// end it, and a second call, or a call when nothing was printed, does nothing.
class ReportTarget
{
public:
    virtual ~ReportTarget() = default;

    // One line of text, already laid out; "" prints an empty line.
    virtual void printLine(const QString &text) = 0;
    // A horizontal rule `inches` long from the left edge at the current print
    // position; it takes no line. The length is in inches whatever the target.
    virtual void drawRule(double inches) { (void)inches; }
    // Preview page: clear it and start again at the top.
    virtual void cls() = 0;
    // The empty lines at the top of a page, above its header: as many empty
    // lines as asked, though a target that lays pages out may make them the
    // same height whatever the font, so that every listing's header sits at
    // one place on the page.
    virtual void pageTop(int lines)
    {
        for (int i = 0; i < lines; ++i)
            printLine(QString());
    }
    // Printer: start the next sheet.
    virtual void newPage() = 0;
    // Printer: finish the document and send it.
    virtual void endDoc() = 0;
    // Printer: throw the document away.
    virtual void killDoc() = 0;

    // The font size in points the lines are drawn in (the print run sets it).
    virtual int fontSize() const { return m_fontSize; }
    virtual void setFontSize(int points) { m_fontSize = points; }

    // Pictures on the page (the glyph listings). Positions are in twips from
    // the top left of the printable area; CurrentY is the top of the line
    // printed next. Text printed with printPart does not end the line, and
    // leaves CurrentX where it ended.
    // A target that draws no pictures keeps no position and ignores them.
    virtual void printPart(const QString &) {}
    virtual int currentX() const { return 0; }
    virtual int currentY() const { return 0; }
    virtual void setCurrentX(int) {}
    virtual void setCurrentY(int) {}
    // Paints `image` at (CurrentX, CurrentY), `width` by `height` twips, pixel
    // for pixel (no smoothing); the position does not move. `code` names the
    // glyph for the record of the tests.
    virtual void paintGlyph(int, const QImage &, int, int) {}

private:
    int m_fontSize = 10;
};

// The length of the rules over and under the settings listing's headings.
constexpr double RuleInches = 6.5;

// The width of a character cell of the listings' fixed-pitch font of
// `points`, in twips: three fifths of its size, as in Courier, and no wider
// than a 10-point cell (a sheet's lines leave a larger font no more height
// either). The page targets draw no character wider, whatever font the
// machine has, so that a line's width follows from its count of characters.
constexpr int CellTwips(int points)
{
    return 12 * (points < 10 ? points : 10);
}
// The width every listing line stays within: an A4 sheet less the narrow
// margins of a PDF file or an ordinary printer.
constexpr double ListingInches = 7.75;
// How many cells of the font of `points` lie within `inches`.
int ColumnsWithin(double inches, int points);

// The twips cursor of the targets that lay text out in fixed cells: a
// character is 120 twips wide and a line 240 high whatever the font.
class CellCursor
{
public:
    static constexpr int CharWidth = 120;
    static constexpr int LineHeight = 240;
    void lineDone(int lines = 1) { x = 0; y += lines * LineHeight; }
    void part(const QString &text) { x += int(text.size()) * CharWidth; }
    void top() { x = 0; y = 0; }
    int x = 0;
    int y = 0;
};

// Draws nothing: the target of runs that only count pages.
class NullTarget final : public ReportTarget
{
public:
    void printLine(const QString &) override {}
    void cls() override {}
    void newPage() override {}
    void endDoc() override {}
    void killDoc() override {}
    void printPart(const QString &) override {}
    int currentX() const override { return m_x; }
    int currentY() const override { return m_y; }
    void setCurrentX(int twips) override { m_x = twips; }
    void setCurrentY(int twips) override { m_y = twips; }
    void paintGlyph(int, const QImage &, int, int) override {}

private:
    int m_x = 0;
    int m_y = 0;
};

// The pages `from` to `to` of a printed document passed on to `printer`,
// pages numbered from 1 through the whole document as its reports number
// them: each page after the first begins with newPage. The other pages are
// laid out on nothing, and the first page passed on begins the printer's
// document. Font size and the end of the document always reach the printer.
class PageRangeTarget final : public ReportTarget
{
public:
    PageRangeTarget(ReportTarget &printer, int from, int to) : m_printer(printer), m_from(from), m_to(to) {}

    void printLine(const QString &text) override { on().printLine(text); }
    void drawRule(double inches) override { on().drawRule(inches); }
    void cls() override { on().cls(); }
    void pageTop(int lines) override { on().pageTop(lines); }
    void newPage() override;
    void endDoc() override { m_printer.endDoc(); }
    void killDoc() override { m_printer.killDoc(); }
    int fontSize() const override { return m_printer.fontSize(); }
    void setFontSize(int points) override { m_printer.setFontSize(points); }
    void printPart(const QString &text) override { on().printPart(text); }
    int currentX() const override { return on().currentX(); }
    int currentY() const override { return on().currentY(); }
    void setCurrentX(int twips) override { on().setCurrentX(twips); }
    void setCurrentY(int twips) override { on().setCurrentY(twips); }
    void paintGlyph(int code, const QImage &image, int width, int height) override
    {
        on().paintGlyph(code, image, width, height);
    }

    // The page the document is on, and how many pages went to the printer.
    int page() const { return m_page; }
    int pagesPassed() const { return std::max(0, std::min(m_page, m_to) - m_from + 1); }

private:
    bool passed() const { return m_page >= m_from && m_page <= m_to; }
    ReportTarget &on() { return passed() ? m_printer : static_cast<ReportTarget &>(m_skipped); }
    const ReportTarget &on() const { return passed() ? m_printer : static_cast<const ReportTarget &>(m_skipped); }

    ReportTarget &m_printer;
    NullTarget m_skipped;
    int m_from;
    int m_to;
    int m_page = 1;
};

// One picture painted on a recording target, in twips.
struct RecordedGlyph
{
    int page = 0;
    int code = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const RecordedGlyph &) const = default;
};

// Keeps what a report draws, page by page, as physical lines of text (a
// line holding CR LF is recorded as two), and counts the document calls.
// Page 0 is the page drawn before the first newPage or after the last cls.
class RecordingTarget final : public ReportTarget
{
public:
    RecordingTarget()
    {
        m_pages.emplace_back();
        m_pageFonts.push_back(0);
    }

    void printLine(const QString &text) override;
    void drawRule(double inches) override;
    void cls() override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;
    void printPart(const QString &text) override;
    int currentX() const override { return m_cursor.x; }
    int currentY() const override { return m_cursor.y; }
    void setCurrentX(int twips) override { m_cursor.x = twips; }
    void setCurrentY(int twips) override { m_cursor.y = twips; }
    void paintGlyph(int code, const QImage &image, int width, int height) override;

    const std::vector<QStringList> &pages() const { return m_pages; }
    // The largest font size, in points, any line of each page was printed in.
    const std::vector<int> &pageFontSizes() const { return m_pageFonts; }
    // The number of rules drawn.
    int ruleCalls() const { return m_rules; }
    const std::vector<RecordedGlyph> &glyphs() const { return m_glyphs; }
    // Every line of every page in order.
    QStringList allLines() const;
    int printedLines() const { return m_printed; }
    int newPageCalls() const { return m_newPages; }
    int clsCalls() const { return m_cls; }
    int endDocCalls() const { return m_endDocs; }
    int killDocCalls() const { return m_killDocs; }

private:
    std::vector<QStringList> m_pages;
    std::vector<int> m_pageFonts;
    std::vector<RecordedGlyph> m_glyphs;
    CellCursor m_cursor;
    QString m_pending;
    int m_printed = 0;
    int m_rules = 0;
    int m_newPages = 0;
    int m_cls = 0;
    int m_endDocs = 0;
    int m_killDocs = 0;
};

} // namespace orvix::printing
