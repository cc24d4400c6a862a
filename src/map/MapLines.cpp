#include "MapLines.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

// How far a bent line runs out of its box in its direction before it turns.
constexpr double Gap = 18;
// The length of the stub drawn for an exit to nowhere.
constexpr double Stub = 44;

QPointF centreOf(const MapBox &b)
{
    return b.rect().center();
}

// The point of the box's border in the direction `step` (a corner for a diagonal).
QPointF port(const MapBox &b, QPoint step)
{
    return centreOf(b) + QPointF(step.x() * BoxWidth / 2, step.y() * BoxHeight / 2);
}

QPointF unit(QPoint step)
{
    const double length = std::hypot(step.x(), step.y());
    return length > 0 ? QPointF(step.x() / length, step.y() / length) : QPointF(1, 0);
}

// Where the line from the box's centre to `to` leaves the box.
QPointF borderToward(const MapBox &b, const QPointF &to)
{
    const QPointF c = centreOf(b);
    const QPointF d = to - c;
    if (std::abs(d.x()) < 1e-9 && std::abs(d.y()) < 1e-9)
        return c;
    const double tx = std::abs(d.x()) > 1e-9 ? (BoxWidth / 2) / std::abs(d.x()) : 1e300;
    const double ty = std::abs(d.y()) > 1e-9 ? (BoxHeight / 2) / std::abs(d.y()) : 1e300;
    return c + d * std::min({tx, ty, 1.0});
}

// Whether `to` stands about one cell from `from` the way `step` says.
bool nextTo(const MapBox &from, QPoint step, const MapBox &to)
{
    const QPointF d = centreOf(to) - centreOf(from);
    return std::abs(d.x() - step.x() * CellWidth) <= CellWidth / 2
           && std::abs(d.y() - step.y() * CellHeight) <= CellHeight / 2;
}

// A line between two boxes whose exits name compass directions (`back` the
// step of the exit that returns, or none): straight where `to` stands next
// to `from` the way `step` says and the exit back is its opposite; else out
// of each box in its own direction, then across.
std::vector<QPointF> compassPoints(const MapBox &from, QPoint step, const MapBox &to, QPoint back)
{
    const QPoint entry = back.isNull() ? -step : back;
    if (nextTo(from, step, to) && entry == -step)
        return {port(from, step), port(to, entry)};
    const QPointF p0 = port(from, step), p3 = port(to, entry);
    return {p0, p0 + unit(step) * Gap, p3 + unit(entry) * Gap, p3};
}

std::vector<QPointF> plainPoints(const MapBox &from, const MapBox &to)
{
    return {borderToward(from, centreOf(to)), borderToward(to, centreOf(from))};
}

std::vector<QPointF> linePoints(const MapBox &from, QPoint step, const MapBox &to, QPoint back)
{
    if (!step.isNull())
        return compassPoints(from, step, to, back);
    if (!back.isNull()) {
        std::vector<QPointF> reversed = compassPoints(to, back, from, {});
        std::reverse(reversed.begin(), reversed.end());
        // Leaving `from` towards the bend, not out of its direction.
        reversed.front() = borderToward(from, reversed[1]);
        return reversed;
    }
    return plainPoints(from, to);
}

// A small loop over the box's top right corner, for an exit back into itself.
std::vector<QPointF> loopPoints(const MapBox &b)
{
    const QPointF tr = b.rect().topRight();
    return {tr + QPointF(-22, 0), tr + QPointF(-22, -16), tr + QPointF(14, -16), tr + QPointF(14, 12),
            tr + QPointF(0, 12)};
}

struct ExitRef
{
    int from = 0; // box index
    int to = 0;
    const MapExit *exit = nullptr;
    bool used = false;
};

qint64 pairKey(int from, int to)
{
    return (qint64(from) << 32) | quint32(to);
}

// The exit back from `b` to `a` that pairs with `e`: the one in the
// opposite direction if there is one, else the first still free.
ExitRef *partnerOf(const ExitRef &e, std::vector<ExitRef> &refs, const QHash<qint64, std::vector<size_t>> &byPair)
{
    const auto it = byPair.constFind(pairKey(e.to, e.from));
    if (it == byPair.constEnd())
        return nullptr;
    ExitRef *first = nullptr;
    const QPoint step = DirectionStep(e.exit->word);
    for (size_t k : *it) {
        ExitRef &r = refs[k];
        if (r.used)
            continue;
        if (!step.isNull() && DirectionStep(r.exit->word) == -step)
            return &r;
        if (!first)
            first = &r;
    }
    return first;
}

QString pairLabel(const MapExit &a, const MapExit &b)
{
    const QPoint sa = DirectionStep(a.word), sb = DirectionStep(b.word);
    if (!sa.isNull() && sb == -sa)
        return {};
    return a.label + u" / "_s + b.label;
}

void exitLines(MapLayout &map, const MapSource &source)
{
    std::vector<ExitRef> refs;
    QHash<qint64, std::vector<size_t>> byPair;
    for (size_t i = 0; i < source.locations.size(); ++i) {
        const MapBox &a = map.boxes[i];
        for (const MapExit &e : source.locations[i].exits) {
            const QPoint step = DirectionStep(e.word);
            const int to = map.indexOf.value(e.target, -1);
            if (to < 0) {
                const QPointF p0 = port(a, step.isNull() ? QPoint(1, 0) : step);
                map.lines.push_back({LineKind::Broken, a.number, e.target,
                                     e.label + u": no location "_s + QString::number(e.target),
                                     {p0, p0 + unit(step) * Stub}});
                ++map.broken;
            } else if (to == int(i)) {
                map.lines.push_back({LineKind::OneWay, a.number, a.number, e.label, loopPoints(a)});
            } else {
                byPair[pairKey(int(i), to)].push_back(refs.size());
                refs.push_back({int(i), to, &e});
            }
        }
    }
    for (ExitRef &e : refs) {
        if (e.used)
            continue;
        e.used = true;
        const MapBox &a = map.boxes[size_t(e.from)], &b = map.boxes[size_t(e.to)];
        const QPoint step = DirectionStep(e.exit->word);
        if (ExitRef *back = partnerOf(e, refs, byPair)) {
            back->used = true;
            map.lines.push_back({LineKind::Pair, a.number, b.number, pairLabel(*e.exit, *back->exit),
                                 linePoints(a, step, b, DirectionStep(back->exit->word))});
        } else {
            map.lines.push_back({LineKind::OneWay, a.number, b.number, step.isNull() ? e.exit->label : QString(),
                                 linePoints(a, step, b, {})});
        }
    }
}

void gotoLines(MapLayout &map, const MapSource &source)
{
    for (const MapGoto &g : source.gotos) {
        const MapBox *from = g.at ? map.box(*g.at) : nullptr;
        const MapBox *to = map.box(g.target);
        if (!to) {
            const QPointF p0 = from ? port(*from, QPoint(0, 1)) : QPointF(map.boxes.empty() ? 0 : -Stub, 0);
            map.lines.push_back({LineKind::Broken, from ? from->number : -1, g.target,
                                 g.words + u": GOTO to no location "_s + QString::number(g.target),
                                 {p0, p0 + QPointF(0, Stub)}});
            continue;
        }
        std::vector<QPointF> points;
        if (!from) {
            const QPointF outside = to->rect().topLeft() + QPointF(-40, -30);
            points = {outside, borderToward(*to, outside)};
        } else if (from == to) {
            points = loopPoints(*to);
        } else {
            points = plainPoints(*from, *to);
        }
        map.lines.push_back({LineKind::Goto, from ? from->number : -1, to->number, g.words, std::move(points)});
    }
}

} // namespace

void MarkReach(MapLayout &map, const MapSource &source)
{
    const size_t n = map.boxes.size();
    std::vector<bool> reached(n, false);
    std::vector<std::vector<int>> gotosFrom(n);
    std::deque<int> queue;
    const auto reach = [&](int i) {
        if (i >= 0 && !reached[size_t(i)]) {
            reached[size_t(i)] = true;
            queue.push_back(i);
        }
    };
    for (const MapGoto &g : source.gotos) {
        const int to = map.indexOf.value(g.target, -1);
        if (g.at) {
            if (const int from = map.indexOf.value(*g.at, -1); from >= 0 && to >= 0)
                gotosFrom[size_t(from)].push_back(to);
        }
    }
    const int start = map.indexOf.value(source.start, -1);
    reach(start);
    // A GOTO no AT governs may run wherever the player stands.
    if (start >= 0)
        for (const MapGoto &g : source.gotos)
            if (!g.at)
                reach(map.indexOf.value(g.target, -1));
    while (!queue.empty()) {
        const int u = queue.front();
        queue.pop_front();
        for (const MapExit &e : source.locations[size_t(u)].exits)
            reach(map.indexOf.value(e.target, -1));
        for (int to : gotosFrom[size_t(u)])
            reach(to);
    }
    map.unreachable = 0;
    for (size_t i = 0; i < n; ++i) {
        map.boxes[i].unreachable = !reached[i];
        map.unreachable += reached[i] ? 0 : 1;
    }
}

void DrawLines(MapLayout &map, const MapSource &source)
{
    map.lines.clear();
    map.broken = 0;
    exitLines(map, source);
    gotoLines(map, source);
}

} // namespace orvix::map
