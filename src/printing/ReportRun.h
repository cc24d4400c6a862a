#pragma once

#include "printing/ReportState.h"

#include <QString>
#include <QStringList>

namespace orvix::printing {

// Lays out a stored text for a listing column of `width` characters: split at
// the stored newline mark, each piece word-wrapped to the width, the lines
// joined by CR LF. An empty text gives one line holding a single blank, so
// that a row without text still makes one listing line.
QString WrapListingText(const QString &text, int width);
// The same, split into its lines.
QStringList ListingLines(const QString &text, int width);

// How many lines WrapListingText(text, width) makes, counted without laying
// the text out.
int ListingLineCount(const QString &text, int width);

// A text laid out as WrapListingText does, line by line: a count of pages
// needs only how many lines it makes, so the text is laid out only when a
// line is first asked for. line(i) equals ListingLines(text, width).at(i).
class ListingText
{
public:
    ListingText() = default;
    ListingText(const QString &text, int width)
        : m_text(text), m_width(width), m_lines(ListingLineCount(text, width))
    {
    }

    int lineCount() const { return m_lines; }
    QString line(int index) const;

private:
    QString m_text;
    int m_width = 0;
    int m_lines = 0;
    mutable QStringList m_laidOut;
};

// The column (from 1) at which a text of `length` characters is centred on
// `width` columns: half the room left, rounded half to even, at least 1.
int CentredColumn(int length, int width = 80);

// The columns of the page header in a listing's font: 80 columns with
// "Page" at column 70, counted in the 10-point font. A smaller font lays the
// header out on as many more columns as its characters are narrower (the
// 7-point listings' on 114, "Page" at 100), so that it spans the page as
// the other listings' does; a larger one keeps the 80.
struct HeaderColumns
{
    int width;
    int page;
};
HeaderColumns HeaderColumnsFor(int fontSize);

// The title line of a page header in a font of `fontSize` points: the title
// centred, then "Page" and the page number right-aligned in five characters
// (on the next line when the title reaches past the column before "Page").
QString PageTitleLine(const QString &title, int pageCount, int fontSize = 10);

// The lines a report's page header prints under the title and the
// adventure's name: two optional subtitles, the column heading and its rule
// (each printed on a line of its own when not empty).
struct ReportHeader
{
    QString title;
    QString subTitle1 = {};
    QString subTitle2 = {};
    QString heading = {};
    QString underline = {};
};

// One run of a report procedure: the page-break machinery, the filters, the
// stop rule and the end of the run shared by every listing.
//
//   ReportRun run(args, header);    // PageCount := PageBase, LineCount := LinesPerPage
//   for each block:
//       if (!run.testFirst(cost)) break;   // or countFirst
//       run.print(line) ...                // drawn only while LineVisible
//   return run.finish();
//
// The run keeps its own counters and header: nothing of one report is seen
// by the next. When an error leaves the run unfinished (an exception passes
// through it), a printer document is thrown away rather than left open.
class ReportRun
{
public:
    ReportRun(const ReportArgs &args, ReportHeader header);
    ~ReportRun();
    ReportRun(const ReportRun &) = delete;
    ReportRun &operator=(const ReportRun &) = delete;

    // A block of `cost` lines in the test-first form: break the page when the
    // page is full, then count the block. A page break passes `heading` and
    // `underline` to the page header (by default the report's own). False
    // when the run has passed its target page and must stop.
    bool testFirst(int cost);
    bool testFirst(int cost, const QString &heading, const QString &underline);
    // The same in the count-first form: count the block, and when that fills
    // the page, break it and count the block again on the new page.
    bool countFirst(int cost);
    bool countFirst(int cost, const QString &heading, const QString &underline);
    // The same with a second subtitle of the block's own at a page break.
    bool countFirst(int cost, const QString &subTitle2, const QString &heading, const QString &underline);
    // Empty lines between blocks, counted in the form the report uses: they
    // never begin a page. Where they would (the page is full, or in the
    // count-first form they would fill it) they are not drawn and the page
    // counts as full, so the next block begins the next page and a listing
    // ends on the page of its last line. False when the run has stopped.
    bool emptyLines(int count, bool checkFirst = false);

    // The steps of the forms, for blocks whose count after a break differs
    // from their cost: a page break is due when LineCount has reached
    // LinesPerPage; breakPage begins the next page (false when the run has
    // passed its target page); addLines counts; updateVisibility computes
    // LineVisible for the current page.
    bool pageBreakDue() const;
    bool breakPage(const QString &subTitle2, const QString &heading, const QString &underline);
    void addLines(int count);
    void updateVisibility();
    // Whether the header of the page begun last was drawn.
    bool headerVisible() const { return m_headerVisible; }
    // The number of the page begun last (PageBase before the first).
    int pageCount() const { return m_pageCount; }
    const ReportHeader &header() const { return m_header; }

    // Prints the line when the current block is visible.
    void print(const QString &line) const;
    bool lineVisible() const { return m_lineVisible; }
    bool stopped() const { return m_stopped; }
    const ReportArgs &args() const { return m_args; }

    // Ends the run: on a printer, discards the document (RealPrint false) or
    // ends it (unless KeepDocOpen). Returns PageCount.
    int finish();

private:
    bool pageBreak(const QString &subTitle2, const QString &heading, const QString &underline);
    // Begins a page: counts it, draws the page top when the header is
    // visible (a cleared preview page, or a new sheet after page 1 and the
    // top margin on a printer), and sets LineCount to the header's lines: 5
    // plus one per line of each non-empty subtitle, heading and underline.
    // Reads the adventure's name from the Adventure row (slot 5, opened
    // when closed).
    void pageHeader(const QString &subTitle2, const QString &heading, const QString &underline);

    ReportArgs m_args;
    ReportHeader m_header;
    int m_pageCount = 0;
    int m_lineCount = 0;
    bool m_headerVisible = false;
    bool m_lineVisible = false;
    bool m_stopped = false;
    bool m_finished = false;
    int m_exceptionsAtStart = 0;
};

} // namespace orvix::printing
