/*
 * Wraps a report into lines, prints them on a printer or into a PDF file, and records the
 * dismissal of the flag notice. PrintTextLines sets up the printer, picks the target and hands
 * painter and device to drawLines, which lays out the pages and ends the painter whether it
 * finishes or is stopped. Only then is the print aborted, discarded or committed.
 */
#include "StatusReport.h"

#include "PrinterAccess.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "core/graphics/PdfFile.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
constexpr int PrintWidth = 70;
} // namespace

bool StatusCancelVisible(const QString &title)
{
    return title == QStringView(FlagChangeTitle);
}

QStringList StatusPrintLines(const QString &text)
{
    // Relies on WrapText parting its lines with CR LF; a lone line feed would stay inside a
    // printed line.
    return core::WrapText(text, PrintWidth).split(u"\r\n"_s);
}

namespace {

bool failWith(QString *error, const QString &why)
{
    // The answer is false in any case, so callers can return it directly or put it behind ||; a
    // null `error` just drops the reason.
    if (error)
        *error = why;
    return false;
}

// The longest start of `line` that fits `width`, cut after its last blank
// where one stands inside it; at least one character.
qsizetype fittingStart(const QFontMetrics &metrics, QStringView line, int width)
{
    // Binary search over the length. It starts at 1, so even a page narrower than one character
    // lets the caller move on.
    qsizetype low = 1, high = line.size();
    while (low < high) {
        // Rounded up: with low 1 and high 2, rounding down would try 1 again for ever.
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(line.first(middle).toString()) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    if (low < line.size() && line.at(low) != u' ') {
        // With room for 8 characters, "alpha beta gamma" first gives "alpha be"; its last blank is
        // at 5, so 6 is returned and "beta" moves down whole.
        const qsizetype blank = line.first(low).lastIndexOf(u' ');
        if (blank > 0)
            return blank + 1;
    }
    return low;
}

// Draws the lines, a new page whenever one is full. A line wider than the
// page goes on in the lines below it: nothing is cut at the page's edge,
// whatever font the system gives. False when `progress` stopped it.
bool drawLines(QPainter &painter, QPagedPaintDevice &device, const QStringList &lines, const PrintProgress &progress)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics = painter.fontMetrics();
    const int lineHeight = metrics.lineSpacing();
    const int pageHeight = painter.viewport().height();
    const int pageWidth = painter.viewport().width();
    // drawText takes the baseline, so the first line stands one line height down. On a page 100
    // high with lines of 15, baselines run from 15 to 90, and 105 opens a new page.
    int y = lineHeight;
    const auto draw = [&](const QString &text) {
        if (y > pageHeight) {
            device.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, text);
        y += lineHeight;
    };
    // Told often enough to follow, seldom enough to cost nothing.
    constexpr qsizetype ProgressStep = 500;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // For 1200 lines the calls come at 0, 500 and 1000, then once more after the last line,
        // where the answer no longer counts.
        if (progress && i % ProgressStep == 0 && !progress(i, lines.size())) {
            painter.end();
            return false;
        }
        const QString &line = lines.at(i);
        QStringView rest = line;
        bool cut = false;
        while (rest.size() > 1 && metrics.horizontalAdvance(rest.toString()) > pageWidth) {
            const qsizetype at = fittingStart(metrics, rest, pageWidth);
            draw(rest.first(at).toString());
            rest = rest.sliced(at);
            // Blanks left at the cut would indent the continued line.
            while (rest.startsWith(u' '))
                rest = rest.sliced(1);
            cut = true;
        }
        // An empty line from the caller is still drawn, to keep its gap; only a rest used up by
        // the cutting is skipped.
        if (!cut || !rest.isEmpty())
            draw(rest.toString());
    }
    painter.end();
    if (progress)
        progress(lines.size(), lines.size());
    return true;
}

} // namespace

bool PrintTextLines(const QStringList &lines, const PrinterChoice &choice, QString *error,
                    const PrintProgress &progress)
{
    QPrinter printer;
    ApplyPrinterChoice(printer, choice);
    QPainter painter;
    if (choice.outputFile.isEmpty()) {
        if (!painter.begin(&printer))
            return failWith(error, PrintFailure(choice));
        if (!drawLines(painter, printer, lines, progress)) {
            printer.abort();
            return failWith(error, QString::fromUtf16(PrintCancelledText));
        }
        return printer.printerState() != QPrinter::Error || failWith(error, PrintFailure(choice));
    }
    // Here the QPrinter only lends the PDF its page layout and resolution.
    PdfFile pdf(choice.outputFile, printer.pageLayout(), printer.resolution());
    QPagedPaintDevice *device = pdf.open();
    if (!device || !painter.begin(device))
        return failWith(error, pdf.failure());
    if (!drawLines(painter, *device, lines, progress)) {
        pdf.discard();
        return failWith(error, QString::fromUtf16(PrintCancelledText));
    }
    return pdf.commit() || failWith(error, pdf.failure());
}

void DismissFlagChangeNotice()
{
    core::OpenTable(Slot::System, u"def"_s);
    core::Recordset &system = core::SlotRecordset(Slot::System);
    system.setValue(u"flagchange"_s, true);
    system.update();
}

} // namespace orvix::core
