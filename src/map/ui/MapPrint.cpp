/*
 * Splits the map into pages and draws it to a paged device, a PDF, a PNG or an SVG. PageMap only
 * calculates; PaintMapPages draws what it planned, and WriteMapPdf runs that on its own device.
 * All of them draw the scene's sceneRect, so it must be set before. While drawing, a DrawingAll
 * holds the scene to showing its words at any scale.
 */
#include "MapPrint.h"

#include "MapScene.h"

#include "core/FileReplace.h"
#include "core/graphics/PdfFile.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

// Across pages a scene unit is this much of an inch: a box about an inch wide.
constexpr double kInchesPerUnit = 1.0 / 128;
// The heading line's height, in inches.
constexpr double kHeading = 0.3;

// Always false, so a caller can report and leave in one statement.
bool failed(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = QFileInfo(path).fileName() + u" cannot be written: "_s + why;
    return false;
}

} // namespace

QString MapPaging::mark(size_t page) const
{
    // Pages are counted from 0 here and from 1 in the text. With 2 rows of 3 columns, page 4 reads
    // "Page 5 of 6: row 2 of 2, column 2 of 3".
    if (pages.size() <= 1 || page >= pages.size())
        return {};
    const MapPage &p = pages[page];
    return u"Page "_s + QString::number(page + 1) + u" of "_s + QString::number(pages.size()) + u": row "_s
           + QString::number(p.row + 1) + u" of "_s + QString::number(rows) + u", column "_s
           + QString::number(p.column + 1) + u" of "_s + QString::number(columns);
}

MapPaging PageMap(const QRectF &bounds, const QSizeF &area, int dpi, bool acrossPages)
{
    MapPaging paging;
    // At least 1 high, so that a page lower than its heading does not lead to a division by zero
    // or a negative count of rows.
    const QSizeF drawn(area.width(), std::max(1.0, area.height() - kHeading * dpi));
    if (!acrossPages || bounds.isEmpty()) {
        paging.pages.push_back({bounds, 0, 0});
        return paging;
    }
    const double unit = kInchesPerUnit * dpi; // device pixels a scene unit takes
    // At 300 dpi an area of 2400 by 1890 leaves 2400 by 1800 under the heading, which is 1024 by
    // 768 scene units. A map of 2048 by 800 then takes 2 columns and 2 rows.
    const QSizeF pageInScene(drawn.width() / unit, drawn.height() / unit);
    // The small amount taken off keeps a rounding error from adding an empty page when the map
    // fills its pages exactly.
    paging.columns = std::max(1, int(std::ceil(bounds.width() / pageInScene.width() - 1e-9)));
    paging.rows = std::max(1, int(std::ceil(bounds.height() / pageInScene.height() - 1e-9)));
    for (int r = 0; r < paging.rows; ++r)
        for (int c = 0; c < paging.columns; ++c)
            paging.pages.push_back({QRectF(bounds.left() + c * pageInScene.width(),
                                           bounds.top() + r * pageInScene.height(), pageInScene.width(),
                                           pageInScene.height()),
                                    r, c});
    return paging;
}

namespace {

// Every word drawn while the map is printed or saved, however small.
class DrawingAll
{
public:
    // For a scene that is no MapScene the cast gives null and the guard does nothing.
    explicit DrawingAll(QGraphicsScene &scene) : m_scene(qobject_cast<MapScene *>(&scene))
    {
        if (m_scene)
            m_scene->setDrawAll(true);
    }
    // Runs on every way out, early returns included. It sets false, not the former value, so two
    // guards on one scene must not be nested: the inner one would end the outer one's effect.
    ~DrawingAll()
    {
        if (m_scene)
            m_scene->setDrawAll(false);
    }
    DrawingAll(const DrawingAll &) = delete;
    DrawingAll &operator=(const DrawingAll &) = delete;

private:
    MapScene *m_scene;
};

} // namespace

bool PaintMapPages(QGraphicsScene &scene, QPagedPaintDevice &device, const QString &title, bool acrossPages)
{
    const DrawingAll all(scene);
    // A device that reports no resolution is taken as 300 dpi.
    const int dpi = device.logicalDpiY() > 0 ? device.logicalDpiY() : 300;
    const QRectF area = QRectF(device.pageLayout().paintRectPixels(dpi));
    const MapPaging paging = PageMap(scene.sceneRect(), area.size(), dpi, acrossPages);
    QPainter painter(&device);
    if (!painter.isActive())
        return false;
    const double heading = kHeading * dpi;
    QFont font = painter.font();
    font.setPointSizeF(9);
    for (size_t i = 0; i < paging.pages.size(); ++i) {
        // The device's first page is already open, so a new one is asked for only before the later
        // pages.
        if (i > 0 && !device.newPage())
            return false;
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QString mark = paging.mark(i);
        painter.drawText(QRectF(0, 0, area.width(), heading), Qt::AlignLeft | Qt::AlignTop,
                         title + (mark.isEmpty() ? QString() : u" - "_s + mark));
        const QRectF target(0, heading, area.width(), area.height() - heading);
        const QRectF &source = paging.pages[i].source;
        if (acrossPages) {
            // Each page at the same scale: the last row and column are filled only in part.
            const double unit = kInchesPerUnit * dpi;
            // The target is sized from the source, not from the page. PageMap gives each page the
            // same source size, even where the last ones reach past the map, so neighbouring
            // sheets match in scale.
            scene.render(&painter, QRectF(target.topLeft(), source.size() * unit), source, Qt::IgnoreAspectRatio);
        } else {
            scene.render(&painter, target, source, Qt::KeepAspectRatio);
        }
    }
    return painter.end();
}

QPageLayout MapPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

bool WriteMapPdf(QGraphicsScene &scene, const QString &path, const QString &title, bool acrossPages,
                 QString *error)
{
    core::PdfFile pdf(path, MapPageLayout(), 300);
    QPagedPaintDevice *device = pdf.open();
    if (!device || !PaintMapPages(scene, *device, title, acrossPages)) {
        pdf.discard();
        // The PDF may have no reason of its own to give, so a general message stands in for an
        // empty one.
        if (error)
            *error = pdf.failure().isEmpty() ? QFileInfo(path).fileName() + u" cannot be written."_s : pdf.failure();
        return false;
    }
    if (!pdf.commit()) {
        if (error)
            *error = pdf.failure();
        return false;
    }
    return true;
}

bool WriteMapPng(QGraphicsScene &scene, const QString &path, QString *error)
{
    const QRectF source = scene.sceneRect();
    // Never above 1, so a small map is not enlarged. A map of 32000 by 8000 gets a scale of 0.5
    // and becomes 16000 by 4000.
    const double scale = std::min(1.0, LargestPictureSide / std::max(source.width(), source.height()));
    // At least one pixel each way: a side rounded down to 0 would make the image null.
    QImage image(QSize(std::max(1, int(source.width() * scale)), std::max(1, int(source.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return failed(error, path, u"the map is too large for a picture"_s);
    image.fill(Qt::white);
    {
        // The block ends the painter, and the drawing of all words, before the image is saved.
        const DrawingAll all(scene);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(image.rect()), source);
    }
    // Opened only after the picture is drawn, unlike the SVG, which is drawn straight into its
    // file.
    core::ReplacingFile file(path, core::WriteKind::File);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, path, file.errorString());
    if (!image.save(&file, "PNG") || !file.commit())
        return failed(error, path, file.errorString());
    return true;
}

bool WriteMapSvg(QGraphicsScene &scene, const QString &path, const QString &title, QString *error)
{
    core::ReplacingFile file(path, core::WriteKind::File);
    if (!file.open(QIODevice::WriteOnly))
        return failed(error, path, file.errorString());
    const QRectF source = scene.sceneRect();
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setTitle(title);
    svg.setSize(source.size().toSize());
    // The drawing starts at 0, 0 wherever the map lies in the scene; render below moves the
    // scene's rectangle there.
    svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
    {
        const DrawingAll all(scene);
        // The generator finishes its document when the painter ends, so this block has to close
        // before the commit.
        QPainter painter(&svg);
        if (!painter.isActive())
            return failed(error, path, u"the drawing could not be started"_s);
        scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    }
    if (!file.commit())
        return failed(error, path, file.errorString());
    return true;
}

} // namespace orvix::map
