#include "PainterTarget.h"

#include "PrintFonts.h"

#include "core/graphics/PdfFile.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBoundaryFinder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

PainterTarget::PainterTarget(QPrinter &printer) : m_printer(&printer) {}

PainterTarget::PainterTarget(core::PdfFile &pdf) : m_pdf(&pdf) {}

PainterTarget::PainterTarget(QImage &image) : m_image(&image) {}

PainterTarget::PainterTarget(QImage &image, const QPageLayout &layout) : m_image(&image)
{
    const int dpi = qRound(image.dotsPerMeterX() * 0.0254);
    m_imageArea = QRectF(layout.paintRectPixels(dpi));
    // A printed page begins with five empty lines that the page header
    // writes on paper only; the page image leaves the same room.
    m_topLines = 5;
}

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
    QPaintDevice *on = m_pdf ? m_pdf->open() : device();
    if (!on || !m_painter.begin(on)) {
        // Nothing can be drawn on this document: the rest of it is dropped.
        m_failed = true;
        m_ended = true;
        return false;
    }
    if (m_image) {
        m_area = m_imageArea.value_or(QRectF(QPointF(0, 0), QSizeF(m_image->size())));
    } else {
        // The painter's origin is the top left of the printable area.
        const QRect area = paged()->pageLayout().paintRectPixels(on->logicalDpiX());
        m_area = QRectF(QPointF(0, 0), QSizeF(area.size()));
    }
    layOut();
    m_x = 0;
    m_y = 0;
    return true;
}

namespace {

// A font's line spacing, ascent and advance in device pixels, measured at
// a printer's resolution and scaled to the device's: a page image at a low
// resolution is then laid out line for line as the printer lays it out,
// whatever the font's hinting does at that resolution.
struct LineMetrics
{
    qreal spacing = 0;
    qreal ascent = 0;
    qreal advance = 0;
};

LineMetrics lineMetrics(const QFont &font, const QPaintDevice *device)
{
    constexpr int ReferenceDpi = 1200;
    static const QImage reference = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(ReferenceDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const QFontMetricsF m(font, &reference);
    const qreal x = device->logicalDpiX() / qreal(ReferenceDpi);
    const qreal y = device->logicalDpiY() / qreal(ReferenceDpi);
    return {m.lineSpacing() * y, m.ascent() * y, m.horizontalAdvance(u'M') * x};
}

} // namespace

void PainterTarget::layOut()
{
    const QPaintDevice *device = m_painter.device();
    m_font = FixedPitchFont(fontSize());
    const qreal room = m_area.height() / LinesPerSheet;
    const qreal spacing = lineMetrics(m_font, device).spacing;
    // A font taller than the lines a sheet has room for is drawn a little
    // smaller, so that no line reaches into the next one (or into a row of
    // glyph pictures under it).
    if (spacing > room)
        m_font.setPointSizeF(m_font.pointSizeF() * room / spacing);
    // A font wider than the listings' cells is drawn a little smaller too,
    // so that a line of so many characters ends where the listing laid it out.
    const qreal cell = CellTwips(fontSize()) * device->logicalDpiX() / 1440.0;
    const qreal advance = lineMetrics(m_font, device).advance;
    if (advance > cell)
        m_font.setPointSizeF(m_font.pointSizeF() * cell / advance);
    m_painter.setFont(m_font);
    const LineMetrics metrics = lineMetrics(m_font, device);
    m_ascent = metrics.ascent;
    m_pitch = std::min(metrics.spacing, room);
    m_topPitch = std::min(lineMetrics(FixedPitchFont(10), device).spacing, room);
    m_advance = metrics.advance;
    m_painter.setPen(Qt::black);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

QPaintDevice *PainterTarget::device() const
{
    if (m_pdf)
        return m_painter.isActive() ? m_painter.device() : nullptr;
    return m_printer ? static_cast<QPaintDevice *>(m_printer) : static_cast<QPaintDevice *>(m_image);
}

QPagedPaintDevice *PainterTarget::paged() const
{
    if (m_printer)
        return m_printer;
    // A PDF file's device is its writer, there once the document has begun.
    return m_pdf && m_painter.isActive() ? static_cast<QPagedPaintDevice *>(m_painter.device()) : nullptr;
}

qreal PainterTarget::dotsPerTwip() const
{
    const QPaintDevice *on = device();
    // Before a PDF document begins, at the resolution it will have.
    return (on ? on->logicalDpiY() : 1200) / 1440.0;
}

namespace {

// The text as the cells show it: a tab or any other control character is
// one blank, never a jump to a tab stop of the device.
QString cellText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return shown;
}

} // namespace

void PainterTarget::drawText(const QString &text)
{
    const QPointF at(m_area.left() + m_x, m_area.top() + m_y + m_ascent);
    m_x += m_advance * text.size();
    if (text.isEmpty())
        return;
    const QString shown = cellText(text);
    const QFontMetricsF metrics(m_font, m_painter.device());
    // Within half a cell of the run's cells: drawn as one run.
    if (metrics.horizontalAdvance(shown) <= m_advance * (shown.size() + 0.5)) {
        m_painter.drawText(at, shown);
        return;
    }
    // A letter the font has not (drawn from another font) or wider than its
    // cell: each character drawn in its own cells, narrowed to fit them.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, shown);
    for (qsizetype from = 0, to = clusters.toNextBoundary(); to > from; from = to, to = clusters.toNextBoundary()) {
        const QString cluster = shown.sliced(from, to - from);
        const qreal room = m_advance * qreal(to - from);
        const qreal width = metrics.horizontalAdvance(cluster);
        m_painter.save();
        m_painter.translate(at.x() + m_advance * qreal(from), at.y());
        if (width > room)
            m_painter.scale(room / width, 1);
        m_painter.drawText(QPointF(0, 0), cluster);
        m_painter.restore();
    }
}

void PainterTarget::printPart(const QString &text)
{
    if (!begin())
        return;
    const QStringList lines = text.split(u"\r\n"_s);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            m_x = 0;
            m_y += m_pitch;
        }
        drawText(lines.at(i));
    }
}

int PainterTarget::currentX() const
{
    return qRound(m_x / dotsPerTwip());
}

int PainterTarget::currentY() const
{
    return qRound(m_y / dotsPerTwip());
}

void PainterTarget::setCurrentX(int twips)
{
    if (begin())
        m_x = twips * dotsPerTwip();
}

void PainterTarget::setCurrentY(int twips)
{
    if (begin())
        m_y = twips * dotsPerTwip();
}

void PainterTarget::paintGlyph(int, const QImage &image, int width, int height)
{
    if (!begin() || image.isNull())
        return;
    const qreal scale = dotsPerTwip();
    m_painter.drawImage(QRectF(m_area.left() + m_x, m_area.top() + m_y, width * scale, height * scale), image);
}

void PainterTarget::setFontSize(int points)
{
    ReportTarget::setFontSize(points);
    if (m_painter.isActive())
        layOut();
}

void PainterTarget::printLine(const QString &text)
{
    printPart(text);
    if (!m_painter.isActive())
        return;
    m_x = 0;
    m_y += m_pitch;
}

void PainterTarget::drawRule(double inches)
{
    if (!begin())
        return;
    const qreal y = m_area.top() + m_y;
    const qreal length = inches * m_painter.device()->logicalDpiX();
    m_painter.drawLine(QPointF(m_area.left(), y), QPointF(m_area.left() + length, y));
}

void PainterTarget::cls()
{
    if (!begin())
        return;
    if (m_image)
        m_painter.fillRect(QRectF(QPointF(0, 0), QSizeF(m_image->size())), Qt::white);
    m_x = 0;
    m_y = m_topLines * m_topPitch;
}

void PainterTarget::pageTop(int lines)
{
    if (!begin())
        return;
    m_x = 0;
    m_y += lines * m_topPitch;
}

void PainterTarget::newPage()
{
    if (!begin())
        return;
    if (m_image)
        m_painter.fillRect(QRectF(QPointF(0, 0), QSizeF(m_image->size())), Qt::white);
    else
        paged()->newPage();
    m_x = 0;
    m_y = 0;
}

void PainterTarget::endDoc()
{
    if (m_painter.isActive())
        m_painter.end();
    if (m_printer) {
        m_ended = true;
        if (m_printer->printerState() == QPrinter::Error)
            m_failed = true;
    } else if (m_pdf) {
        m_ended = true;
        if (!m_pdf->commit())
            m_failed = true;
    }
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
        if (m_pdf) {
            m_ended = true;
            m_pdf->discard();
        }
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
