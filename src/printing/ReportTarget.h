#pragma once

#include <QString>
#include <QStringList>

#include <vector>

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
    // Printer: start the next sheet.
    virtual void newPage() = 0;
    // Printer: finish the document and send it.
    virtual void endDoc() = 0;
    // Printer: throw the document away.
    virtual void killDoc() = 0;

    // The font size in points the lines are drawn in (the print run sets it).
    virtual int fontSize() const { return m_fontSize; }
    virtual void setFontSize(int points) { m_fontSize = points; }

private:
    int m_fontSize = 10;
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
};

// Keeps what a report draws, page by page, as physical lines of text (a
// line holding CR LF is recorded as two), and counts the document calls.
// Page 0 is the page drawn before the first newPage or after the last cls.
class RecordingTarget final : public ReportTarget
{
public:
    RecordingTarget() { m_pages.emplace_back(); }

    void printLine(const QString &text) override;
    void drawRule(double inches) override;
    void cls() override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;

    const std::vector<QStringList> &pages() const { return m_pages; }
    // The number of rules drawn.
    int ruleCalls() const { return m_rules; }
    // Every line of every page in order.
    QStringList allLines() const;
    int printedLines() const { return m_printed; }
    int newPageCalls() const { return m_newPages; }
    int clsCalls() const { return m_cls; }
    int endDocCalls() const { return m_endDocs; }
    int killDocCalls() const { return m_killDocs; }

private:
    std::vector<QStringList> m_pages;
    int m_printed = 0;
    int m_rules = 0;
    int m_newPages = 0;
    int m_cls = 0;
    int m_endDocs = 0;
    int m_killDocs = 0;
};

} // namespace orvix::printing
