#pragma once

#include "MapSource.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::map {

// The map as plain values: where each location's box stands, the lines
// between them and the marks, in scene units (a box is BoxWidth by
// BoxHeight; y grows downwards, so north is up).

inline constexpr double BoxWidth = 132;
inline constexpr double BoxHeight = 48;
inline constexpr double CellWidth = 184;  // a box and the room for a line beside it
inline constexpr double CellHeight = 104;

struct MapBox
{
    int number = 0;
    QString title;
    QPointF at;               // the top-left corner
    bool start = false;       // where play begins
    bool unreachable = false; // no exit and no GOTO reaches it from the start
    bool kept = false;        // placed where the author dragged it
    int visit = 0;            // the walkthrough's order of reaching it (0: not reached, or no walkthrough)
    QRectF rect() const { return {at, QSizeF(BoxWidth, BoxHeight)}; }
};

enum class LineKind {
    Pair,   // two exits that lead back to each other: one line
    OneWay, // an arrow at the target
    Broken, // to a location that does not exist: red, named
    Goto,   // a process entry's GOTO: dashed, labelled with its words
};

struct MapLine
{
    LineKind kind = LineKind::Pair;
    int from = -1;  // a location number; -1 for a GOTO from nowhere
    int to = -1;    // a location number; for Broken the missing one
    QString label;  // "" for a line the directions explain; else the words ("UP / DOWN", "NORTH: no location 99")
    std::vector<QPointF> points; // two for a straight line, more where it bends
    bool bent() const { return points.size() > 2; }
    bool unused = false; // a walkthrough was laid over the map and never took it
};

struct MapLayout
{
    std::vector<MapBox> boxes; // in the order of the locations' numbers
    std::vector<MapLine> lines;
    int unreachable = 0;
    int broken = 0;
    QRectF bounds; // every box and line, with a margin

    // The box of location `number`, or null.
    const MapBox *box(int number) const;
    // The text the window shows under the map: the locations, the unreachable and broken counts.
    QString summary() const;

    QHash<int, int> indexOf; // location number -> index in boxes
};

// Where the author put boxes: location number -> top-left corner.
using KeptPositions = QHash<int, QPointF>;

// Lays out the map: the boxes the author placed where they are, each other
// location placed from its neighbours by the direction of the exit between
// them (the nearest free cell when that one is taken, so that no two boxes
// overlap and the line then bends), the parts no exit joins side by side.
// The same source and positions give the same layout.
MapLayout LayOutMap(const MapSource &source, const KeptPositions &kept = {});

// The grid step a direction word moves by (north: 0, -1), or (0, 0) for a
// word that is no compass direction (UP, DOWN, IN, a word of the author's).
QPoint DirectionStep(int word);

} // namespace orvix::map
