#pragma once

#include "printing/ReportTarget.h"

#include <QFont>
#include <QPainter>

#include <optional>

class QImage;
class QPageLayout;
class QPagedPaintDevice;
class QPrinter;

namespace orvix::core {
class PdfFile;
}

namespace orvix::printing {

// A report target that draws with QPainter: on a printer, a PDF file, or a
// page image for the preview. Lines are drawn in a
// fixed-pitch font from the left edge of the printable area; the line pitch
// is the font's, closed up where needed so that a full page (the top margin,
// 60 counted lines and the largest block a page may run over by) fits.
class PainterTarget final : public ReportTarget
{
public:
    // Printer: the document begins with the first line printed.
    explicit PainterTarget(QPrinter &printer);
    // PDF file: the document begins with the first line printed, and is put
    // in the file when it ends.
    explicit PainterTarget(core::PdfFile &pdf);
    // Preview page: draws on `image`, which stands for the whole page.
    explicit PainterTarget(QImage &image);
    // Preview page of a printer's page: draws where the printer would, in
    // the paint area of `layout` at the image's resolution.
    PainterTarget(QImage &image, const QPageLayout &layout);
    ~PainterTarget() override;

    void printLine(const QString &text) override;
    void drawRule(double inches) override;
    void cls() override;
    // The top lines are lines of the 10-point font whatever the font in use.
    void pageTop(int lines) override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;
    void setFontSize(int points) override;
    void printPart(const QString &text) override;
    int currentX() const override;
    int currentY() const override;
    void setCurrentX(int twips) override;
    void setCurrentY(int twips) override;
    void paintGlyph(int code, const QImage &image, int width, int height) override;

    // A printer or file that could not start the document (the painter
    // would not begin on it), a printer that reported an error, or a file
    // that could not be written to the end; nothing was printed then.
    bool failed() const { return m_failed; }

    // Physical lines one sheet holds room for.
    static constexpr int LinesPerSheet = 68;
    // The pitch from one line to the next, in device pixels, and the font
    // the lines are drawn in (after the first line).
    qreal linePitch() const { return m_pitch; }
    const QFont &font() const { return m_font; }

private:
    bool begin();
    void layOut();
    void drawText(const QString &text);
    qreal dotsPerTwip() const;
    QPaintDevice *device() const;
    QPagedPaintDevice *paged() const;

    QPrinter *m_printer = nullptr;
    core::PdfFile *m_pdf = nullptr;
    QImage *m_image = nullptr;
    QPainter m_painter;
    bool m_ended = false;
    bool m_failed = false;
    QFont m_font;
    QRectF m_area;
    qreal m_pitch = 0;
    // The pitch of the 10-point font: the page top's lines.
    qreal m_topPitch = 0;
    qreal m_ascent = 0;
    qreal m_advance = 0;
    // Drawing position in device pixels from the top left of the area; the
    // top of the line printed next.
    qreal m_x = 0;
    qreal m_y = 0;
    std::optional<QRectF> m_imageArea;
    int m_topLines = 0;
};

// A white page image the size of the printer's page at `dpi`, for the preview.
QImage PreviewPageImage(const QPageLayout &layout, int dpi);

} // namespace orvix::printing
