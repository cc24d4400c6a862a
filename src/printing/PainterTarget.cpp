#include "PainterTarget.h"

#include "PrintFonts.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

PainterTarget::PainterTarget(QPrinter &printer) : m_printer(&printer) {}

PainterTarget::PainterTarget(QImage &image) : m_image(&image) {}

PainterTarget::~PainterTarget()
{
    if (m_painter.isActive())
        m_painter.end();
}

bool PainterTarget::begin()
{
    if (m_painter.isActive())
        return true;
    if (m_ended)
        return false;
    const bool ok = m_printer ? m_painter.begin(m_printer) : m_painter.begin(m_image);
    if (!ok)
        return false;
    if (m_image)
        m_area = QRectF(QPointF(0, 0), QSizeF(m_image->size()));
    else
        m_area = m_printer->pageLayout().paintRectPixels(m_printer->resolution()).translated(
            -m_printer->pageLayout().paintRectPixels(m_printer->resolution()).topLeft());
    layOut();
    m_row = 0;
    return true;
}

void PainterTarget::layOut()
{
    m_font = FixedPitchFont(fontSize());
    m_painter.setFont(m_font);
    const QFontMetricsF metrics(m_font, m_painter.device());
    m_ascent = metrics.ascent();
    m_pitch = std::min(metrics.lineSpacing(), m_area.height() / LinesPerSheet);
    m_painter.setPen(Qt::black);
}

void PainterTarget::setFontSize(int points)
{
    ReportTarget::setFontSize(points);
    if (m_painter.isActive())
        layOut();
}

void PainterTarget::printLine(const QString &text)
{
    if (!begin())
        return;
    for (const QString &line : text.split(u"\r\n"_s)) {
        if (!line.isEmpty())
            m_painter.drawText(QPointF(m_area.left(), m_area.top() + m_row * m_pitch + m_ascent), line);
        ++m_row;
    }
}

void PainterTarget::drawRule(double inches)
{
    if (!begin())
        return;
    const qreal y = m_area.top() + m_row * m_pitch;
    const qreal length = inches * m_painter.device()->logicalDpiX();
    m_painter.drawLine(QPointF(m_area.left(), y), QPointF(m_area.left() + length, y));
}

void PainterTarget::cls()
{
    if (!begin())
        return;
    if (m_image)
        m_painter.fillRect(m_area, Qt::white);
    m_row = 0;
}

void PainterTarget::newPage()
{
    if (!begin())
        return;
    if (m_printer)
        m_printer->newPage();
    else
        m_painter.fillRect(m_area, Qt::white);
    m_row = 0;
}

void PainterTarget::endDoc()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_printer)
        m_ended = true;
}

void PainterTarget::killDoc()
{
    if (!m_painter.isActive())
        return;
    if (m_printer) {
        m_printer->abort();
        m_painter.end();
        m_ended = true;
        // A file printer leaves what it wrote; a discarded document leaves nothing.
        if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());
    } else {
        m_painter.end();
    }
}

QImage PreviewPageImage(const QPageLayout &layout, int dpi)
{
    const QSize size = layout.fullRectPixels(dpi).size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

} // namespace orvix::printing
