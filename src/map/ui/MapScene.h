#pragma once

#include "map/MapLayout.h"

#include <QGraphicsScene>

#include <functional>

namespace orvix::map {

// The map drawn: a box for each location (its number, the start of its
// short description, the start marked, the unreachable shaded, a
// walkthrough's order in a circle), each line with its arrow and label
// (red for an exit to nowhere, dashed for a GOTO, pale for one a
// walkthrough never took). Boxes may be dragged; a double-click opens one.
class MapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit MapScene(QObject *parent = nullptr);

    // Draws `map` afresh.
    void show(const MapLayout &map);

    // A box was dropped at its new top left.
    std::function<void(int number, QPointF at)> moved;
    // A box was double-clicked.
    std::function<void(int number)> opened;

    // The box item of location `number`, or null.
    QGraphicsItem *boxItem(int number) const { return m_boxes.value(number); }
    int lineCount() const { return m_lines; }

    // Whether the words are drawn however small (a print), or only where
    // they can be read (the window zoomed out).
    bool drawsAll() const { return m_drawAll; }
    void setDrawAll(bool all) { m_drawAll = all; }

private:
    void addLine(const MapLine &line);
    QHash<int, QGraphicsItem *> m_boxes;
    int m_lines = 0;
    bool m_drawAll = false;
};

} // namespace orvix::map
