#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <vector>

class QGraphicsScene;
class QPagedPaintDevice;

namespace orvix::map {

// The map on paper: fitted to one page, or at a readable size across as
// many pages as it takes, each page's place in the order marked at its top.
// The print, the preview and the PDF file draw the same pages.

struct MapPage
{
    QRectF source; // the part of the map the page shows
    int row = 0, column = 0;
};

struct MapPaging
{
    std::vector<MapPage> pages;
    int rows = 1, columns = 1;
    // "Page 2 of 6: row 1, column 2 of 3 across"; for one page, "".
    QString mark(size_t page) const;
};

// The pages of the map `bounds` on pages whose drawing area is `area`
// (device pixels at `dpi`), one heading line taken off the top.
MapPaging PageMap(const QRectF &bounds, const QSizeF &area, int dpi, bool acrossPages);

// Draws every page of `scene` on `device` (which has begun: its first page
// is open), headed by `title` and each page's mark. False when the device
// refused a new page.
bool PaintMapPages(QGraphicsScene &scene, QPagedPaintDevice &device, const QString &title, bool acrossPages);

// The page a map prints on when no printer says otherwise: A4, landscape.
QPageLayout MapPageLayout();

// Writes the map to a PDF file through the one replace of files; false and
// *error (naming the file) when it could not.
bool WriteMapPdf(QGraphicsScene &scene, const QString &path, const QString &title, bool acrossPages,
                 QString *error);
// The same as a picture (PNG) or a drawing (SVG).
bool WriteMapPng(QGraphicsScene &scene, const QString &path, QString *error);
bool WriteMapSvg(QGraphicsScene &scene, const QString &path, const QString &title, QString *error);

// The most pixels a side of a saved picture has: a larger map is scaled down.
inline constexpr int LargestPictureSide = 16000;

} // namespace orvix::map
