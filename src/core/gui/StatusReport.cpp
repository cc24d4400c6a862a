#include "StatusReport.h"

#include "PrinterAccess.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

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

bool PrintTextLines(const QStringList &lines, QPrinter &printer, QString *error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = PrintFailure(coreState().Printer);
        return false;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int pageHeight = painter.viewport().height();
    int y = lineHeight;
    for (const QString &line : lines) {
        if (y > pageHeight) {
            printer.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = PrintFailure(coreState().Printer);
        return false;
    }
    return true;
}

void DismissFlagChangeNotice()
{
    core::OpenTable(Slot::System, u"def"_s);
    core::Recordset &system = core::SlotRecordset(Slot::System);
    system.setValue(u"flagchange"_s, true);
    system.update();
}

} // namespace orvix::core
