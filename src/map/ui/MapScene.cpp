/*
 * Builds the graphics items of a laid-out map and passes the user's actions on its boxes back
 * through the scene's callbacks. MapScene::show replaces everything: it clears the scene, adds the
 * lines through addLine, then the boxes. Stacking goes by z value, with lines at 0, boxes at 1 and
 * labels at 2. Items keep a reference to the scene, which owns them, and ask it through readable
 * whether their words are worth drawing.
 */
#include "MapScene.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

const QColor kBroken(200, 0, 0);
const QColor kGoto(30, 70, 170);
const QColor kShaded(205, 205, 205);
const QColor kStart(220, 245, 220);
const QColor kUnused(190, 130, 40);

// Below this scale the words are too small to read: a box shows its frame
// only, and a line its stroke. What is printed is drawn whole.
constexpr double kLeastReadable = 0.35;

// The scale is taken from the painter, so the same item can show its words in one view and leave
// them out in another.
bool readable(const MapScene &scene, const QPainter *p)
{
    return scene.drawsAll() || QStyleOptionGraphicsItem::levelOfDetailFromTransform(p->worldTransform()) >= kLeastReadable;
}

class LabelItem : public QGraphicsSimpleTextItem
{
public:
    LabelItem(const QString &text, const MapScene &scene) : QGraphicsSimpleTextItem(text), m_scene(scene) {}
    void paint(QPainter *p, const QStyleOptionGraphicsItem *option, QWidget *widget) override
    {
        if (!readable(m_scene, p))
            return;
        // Legible where it crosses a line or a box.
        p->fillRect(boundingRect().adjusted(-2, 0, 2, 0), QColor(255, 255, 255, 215));
        QGraphicsSimpleTextItem::paint(p, option, widget);
    }

private:
    const MapScene &m_scene;
};

// Holds its own copy of the box, so it does not depend on the layout after show returns. The
// copy's position stays where the layout put it, and a drag is recognised by comparing with it.
class BoxItem : public QGraphicsItem
{
public:
    BoxItem(const MapBox &box, MapScene &scene) : m_box(box), m_scene(scene)
    {
        setPos(box.at);
        setFlags(ItemIsMovable | ItemIsSelectable);
        setZValue(1);
        setToolTip(u"Location "_s + QString::number(box.number) + (box.title.isEmpty() ? QString() : u": "_s + box.title));
    }

    // Larger than the box, because half of the outline's width falls outside it (1.5 of the
    // start's 3) and the visit badge is centred on its top left corner. A larger badge or a
    // thicker outline needs more room here.
    QRectF boundingRect() const override { return QRectF(-12, -12, BoxWidth + 14, BoxHeight + 14); }

    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r(0, 0, BoxWidth, BoxHeight);
        p->setPen(QPen(isSelected() ? QColor(0, 90, 200) : Qt::black, m_box.start ? 3 : 1.2));
        // Shading for an unreachable box goes before the start's colour.
        p->setBrush(m_box.unreachable ? kShaded : m_box.start ? kStart : Qt::white);
        p->drawRect(r);
        if (!readable(m_scene, p))
            return;
        QFont f = p->font();
        f.setPixelSize(13);
        f.setBold(true);
        p->setFont(f);
        p->setPen(Qt::black);
        const QString heading = QString::number(m_box.number) + (m_box.start ? u"  start"_s : QString());
        p->drawText(r.adjusted(6, 3, -4, -BoxHeight / 2), Qt::AlignLeft | Qt::AlignVCenter, heading);
        f.setBold(false);
        f.setPixelSize(11);
        p->setFont(f);
        p->drawText(r.adjusted(6, BoxHeight / 2 - 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, m_box.title);
        // A visit of 0 means the walkthrough did not reach the box, or that none is shown.
        if (m_box.visit > 0) {
            const QRectF badge(-12, -12, 24, 24);
            p->setPen(QPen(kUnused.darker(), 1.5));
            p->setBrush(QColor(255, 235, 150));
            p->drawEllipse(badge);
            f.setBold(true);
            // Three digits need the smaller type to fit the circle, 24 across.
            f.setPixelSize(m_box.visit > 99 ? 8 : 11);
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(badge, Qt::AlignCenter, QString::number(m_box.visit));
        }
    }

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        // The base class finishes the drag first, so pos() below is the final place.
        QGraphicsItem::mouseReleaseEvent(event);
        // A plain click on a box still at its laid-out place reports nothing. The position is
        // rounded because the positions file holds whole numbers.
        if (pos() != m_box.at && m_scene.moved)
            m_scene.moved(m_box.number, QPointF(std::round(pos().x()), std::round(pos().y())));
    }
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override
    {
        event->accept();
        if (m_scene.opened)
            m_scene.opened(m_box.number);
    }

private:
    MapBox m_box;
    MapScene &m_scene;
};

QPainterPath arrowHead(const QPointF &from, const QPointF &tip)
{
    const QLineF line(from, tip);
    // The scene's y runs downwards, so dy is negated here and the sines again below. For a line
    // from 0, 0 to 100, 0 the angle is 0, and the two back corners lie near 91, -4.3 and 91, 4.3.
    const double angle = std::atan2(-line.dy(), line.dx());
    constexpr double size = 10, spread = 0.45;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip - QPointF(std::cos(angle - spread) * size, -std::sin(angle - spread) * size));
    head.lineTo(tip - QPointF(std::cos(angle + spread) * size, -std::sin(angle + spread) * size));
    head.closeSubpath();
    return head;
}

} // namespace

MapScene::MapScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
    // The map is drawn afresh at each change, and its lines span it: an
    // index of where items stand costs more to build than it saves.
    setItemIndexMethod(NoIndex);
}

void MapScene::addLine(const MapLine &line)
{
    // A line needs two points: the arrow head and the label below both read a neighbouring pair.
    // One that is skipped is not counted in m_lines either.
    if (line.points.size() < 2)
        return;
    QPainterPath path(line.points.front());
    for (size_t i = 1; i < line.points.size(); ++i)
        path.lineTo(line.points[i]);
    QColor colour = line.kind == LineKind::Broken ? kBroken : line.kind == LineKind::Goto ? kGoto : Qt::black;
    // Unused overrides the colour of the kind, but a GOTO keeps its dashes, so it can still be
    // told from an unused exit, which is dotted.
    if (line.unused)
        colour = kUnused;
    QPen pen(colour, line.kind == LineKind::Broken ? 2 : 1.4);
    if (line.kind == LineKind::Goto)
        pen.setStyle(Qt::DashLine);
    else if (line.unused)
        pen.setStyle(Qt::DotLine);
    addPath(path, pen);
    // A Pair line gets no arrow, as it leads both ways. The head follows the last stretch, so it
    // points the right way on a bent line.
    if (line.kind == LineKind::OneWay || line.kind == LineKind::Goto || line.kind == LineKind::Broken) {
        const QPointF tip = line.points.back(), before = line.points[line.points.size() - 2];
        addPath(arrowHead(before, tip), QPen(colour, 1), QBrush(colour));
    }
    if (!line.label.isEmpty()) {
        // Beside the middle of the line's middle stretch.
        const size_t mid = (line.points.size() - 1) / 2;
        const QPointF at = (line.points[mid] + line.points[mid + 1]) / 2;
        auto *label = new LabelItem(line.label, *this);
        addItem(label);
        QFont f = label->font();
        f.setPixelSize(11);
        label->setFont(f);
        label->setBrush(colour);
        // A stub's label at its start, above it; another beside its middle.
        label->setPos(line.kind == LineKind::Broken ? line.points.front() + QPointF(2, -16) : at + QPointF(4, -14));
        label->setZValue(2); // over the boxes
    }
    ++m_lines;
}

void MapScene::show(const MapLayout &map)
{
    clear();
    // clear() has deleted the items, so the pointers kept here must go as well.
    m_boxes.clear();
    m_lines = 0;
    for (const MapLine &line : map.lines)
        addLine(line);
    for (const MapBox &box : map.boxes) {
        auto *item = new BoxItem(box, *this);
        addItem(item);
        m_boxes.insert(box.number, item);
    }
    // Set outright, as Qt would otherwise grow the rectangle with the items and never shrink it.
    // Printing and saving take this rectangle as the extent of the map.
    setSceneRect(map.bounds);
}

} // namespace orvix::map
