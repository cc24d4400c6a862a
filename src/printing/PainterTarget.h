#pragma once

#include "printing/ReportTarget.h"

#include <QFont>
#include <QPainter>

class QImage;
class QPageLayout;
class QPrinter;

namespace orvix::printing {

// A report target that draws with QPainter: on a printer (a PDF file in the
// tests), or on a page image for the preview. Lines are drawn in a
// fixed-pitch font from the left edge of the printable area; the line pitch
// is the font's, closed up where needed so that a full page (the top margin,
// 60 counted lines and the largest block a page may run over by) fits.
class PainterTarget final : public ReportTarget
{
public:
    // Printer: the document begins with the first line printed.
    explicit PainterTarget(QPrinter &printer);
    // Preview page: draws on `image`, which stands for the whole page.
    explicit PainterTarget(QImage &image);
    ~PainterTarget() override;

    void printLine(const QString &text) override;
    void drawRule(double inches) override;
    void cls() override;
    void newPage() override;
    void endDoc() override;
    void killDoc() override;
    void setFontSize(int points) override;

    // Physical lines one sheet holds room for.
    static constexpr int LinesPerSheet = 68;
    // The pitch from one line to the next, in device pixels (after begin).
    qreal linePitch() const { return m_pitch; }

private:
    bool begin();
    void layOut();

    QPrinter *m_printer = nullptr;
    QImage *m_image = nullptr;
    QPainter m_painter;
    bool m_ended = false;
    QFont m_font;
    QRectF m_area;
    qreal m_pitch = 0;
    qreal m_ascent = 0;
    int m_row = 0;
};

// A white page image the size of the printer's page at `dpi`, for the preview.
QImage PreviewPageImage(const QPageLayout &layout, int dpi);

} // namespace orvix::printing
