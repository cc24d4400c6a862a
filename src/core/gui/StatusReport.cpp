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
    return core::WrapText(text, PrintWidth).split(u"\r\n"_s);
}

namespace {

bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Draws the lines, a new page whenever one is full.
void drawLines(QPainter &painter, QPagedPaintDevice &device, const QStringList &lines)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int pageHeight = painter.viewport().height();
    int y = lineHeight;
    for (const QString &line : lines) {
        if (y > pageHeight) {
            device.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}

} // namespace

bool PrintTextLines(const QStringList &lines, const PrinterChoice &choice, QString *error)
{
    QPrinter printer;
    ApplyPrinterChoice(printer, choice);
    QPainter painter;
    if (choice.outputFile.isEmpty()) {
        if (!painter.begin(&printer))
            return failWith(error, PrintFailure(choice));
        drawLines(painter, printer, lines);
        return printer.printerState() != QPrinter::Error || failWith(error, PrintFailure(choice));
    }
    PdfFile pdf(choice.outputFile, printer.pageLayout(), printer.resolution());
    QPagedPaintDevice *device = pdf.open();
    if (!device || !painter.begin(device))
        return failWith(error, pdf.failure());
    drawLines(painter, *device, lines);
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
