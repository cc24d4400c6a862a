#include "MapLayout.h"
#include "MapLines.h"

#include <QPoint>

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

using Cell = QPoint;

qint64 keyOf(Cell c)
{
    return (qint64(c.x()) << 32) ^ qint64(quint32(c.y()));
}

// One neighbour of a location for the placement: the step its exit says.
struct Neighbour
{
    int index = 0;
    Cell step;
};

// The cells at Chebyshev distance `r` from `centre`, in one fixed order:
// the nearest free one is then always the same.
template <typename Free> std::optional<Cell> nearestFree(Cell centre, Free free, int firstRing = 0)
{
    for (int r = firstRing;; ++r) {
        if (r == 0) {
            if (free(centre))
                return centre;
            continue;
        }
        // The ring's cells by their distance to the centre, straight ones first.
        for (int d = 0; d <= r; ++d) {
            const Cell around[8] = {{r, d}, {d, r}, {-r, d}, {d, -r}, {r, -d}, {-d, r}, {-r, -d}, {-d, -r}};
            for (const Cell &o : around)
                if (free(centre + o))
                    return centre + o;
        }
        if (r > 100000)
            return std::nullopt;
    }
}

class Placement
{
public:
    explicit Placement(const MapSource &source) : m_source(source)
    {
        const size_t n = source.locations.size();
        m_neighbours.resize(n);
        m_cell.assign(n, Cell());
        m_placed.assign(n, false);
        for (size_t i = 0; i < n; ++i)
            m_index.insert(source.locations[i].number, int(i));
        for (size_t i = 0; i < n; ++i)
            for (const MapExit &e : source.locations[i].exits)
                join(int(i), e.target, DirectionStep(e.word));
        for (const MapGoto &g : source.gotos)
            if (g.at)
                join(m_index.value(*g.at, -1), g.target, Cell());
        // Compass neighbours first: their cells are the ones the directions ask for.
        for (auto &list : m_neighbours)
            std::stable_sort(list.begin(), list.end(), [](const Neighbour &a, const Neighbour &b) {
                return !a.step.isNull() && b.step.isNull();
            });
    }

    const QHash<int, int> &index() const { return m_index; }

    // Every location's cell: each part laid out on its own, then the parts side by side.
    std::vector<Cell> cells()
    {
        std::vector<std::vector<int>> parts;
        const int startIndex = m_index.value(m_source.start, -1);
        if (startIndex >= 0)
            parts.push_back(layOutPart(startIndex));
        for (size_t i = 0; i < m_placed.size(); ++i)
            if (!m_placed[i])
                parts.push_back(layOutPart(int(i)));
        packSideBySide(parts);
        return m_cell;
    }

private:
    void join(int from, int targetNumber, Cell step)
    {
        const int to = m_index.value(targetNumber, -1);
        if (from < 0 || to < 0 || from == to)
            return;
        m_neighbours[size_t(from)].push_back({to, step});
        m_neighbours[size_t(to)].push_back({from, -step});
    }

    // One part, breadth first from `root` at (0, 0) along the compass exits:
    // each neighbour at the cell its direction names, or the nearest free
    // one. A neighbour by another word (UP, IN, a GOTO) waits until the
    // compass has placed all it can, then takes a free cell beside its room.
    std::vector<int> layOutPart(int root)
    {
        QHash<qint64, int> taken;
        std::vector<int> members;
        std::deque<int> queue;
        std::deque<std::pair<int, int>> waiting; // (placed room, its neighbour by another word)
        const auto free = [&taken](Cell c) { return !taken.contains(keyOf(c)); };
        const auto place = [&](int index, Cell c) {
            m_cell[size_t(index)] = c;
            m_placed[size_t(index)] = true;
            taken.insert(keyOf(c), index);
            members.push_back(index);
            queue.push_back(index);
        };
        place(root, Cell(0, 0));
        for (;;) {
            while (!queue.empty()) {
                const int u = queue.front();
                queue.pop_front();
                for (const Neighbour &nb : m_neighbours[size_t(u)]) {
                    if (m_placed[size_t(nb.index)])
                        continue;
                    if (nb.step.isNull())
                        waiting.emplace_back(u, nb.index);
                    else
                        place(nb.index, *nearestFree(m_cell[size_t(u)] + nb.step, free));
                }
            }
            while (!waiting.empty() && m_placed[size_t(waiting.front().second)])
                waiting.pop_front();
            if (waiting.empty())
                return members;
            const auto [from, index] = waiting.front();
            waiting.pop_front();
            place(index, *nearestFree(m_cell[size_t(from)], free, 1));
        }
    }

    // The parts left to right in rows about as wide as the whole is tall,
    // a free column and row between them.
    void packSideBySide(const std::vector<std::vector<int>> &parts)
    {
        std::vector<QRect> extents;
        qint64 area = 0;
        int widest = 0;
        for (const auto &members : parts) {
            QRect r(m_cell[size_t(members.front())], QSize(1, 1));
            for (int m : members)
                r = r.united(QRect(m_cell[size_t(m)], QSize(1, 1)));
            extents.push_back(r);
            area += qint64(r.width() + 1) * (r.height() + 1);
            widest = std::max(widest, r.width());
        }
        const int rowWidth = std::max(widest, int(std::ceil(std::sqrt(double(area)) * 1.4)));
        int x = 0, y = 0, rowHeight = 0;
        for (size_t p = 0; p < parts.size(); ++p) {
            const QRect &r = extents[p];
            if (x > 0 && x + r.width() > rowWidth) {
                x = 0;
                y += rowHeight + 1;
                rowHeight = 0;
            }
            const Cell shift(x - r.left(), y - r.top());
            for (int m : parts[p])
                m_cell[size_t(m)] += shift;
            x += r.width() + 1;
            rowHeight = std::max(rowHeight, r.height());
        }
    }

    const MapSource &m_source;
    QHash<int, int> m_index;
    std::vector<std::vector<Neighbour>> m_neighbours;
    std::vector<Cell> m_cell;
    std::vector<bool> m_placed;
};

QPointF cornerOf(Cell c)
{
    return {c.x() * CellWidth, c.y() * CellHeight};
}

// The cells whose box would overlap `rect`.
QRect cellsUnder(const QRectF &rect)
{
    const int left = int(std::floor((rect.left() - BoxWidth) / CellWidth)) + 1;
    const int right = int(std::ceil(rect.right() / CellWidth)) - 1;
    const int top = int(std::floor((rect.top() - BoxHeight) / CellHeight)) + 1;
    const int bottom = int(std::ceil(rect.bottom() / CellHeight)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The boxes the author placed go where they were put (one on top of another
// already kept is not kept); a box laid out under one moves to the nearest
// cell free of both.
void applyKept(MapLayout &map, std::vector<Cell> &cells, const KeptPositions &kept)
{
    if (kept.isEmpty())
        return;
    QHash<qint64, bool> blocked;
    std::vector<QRectF> keptRects;
    for (MapBox &b : map.boxes) {
        const auto it = kept.constFind(b.number);
        if (it == kept.constEnd() || !std::isfinite(it->x()) || !std::isfinite(it->y()))
            continue;
        const QRectF r(*it, QSizeF(BoxWidth, BoxHeight));
        const QRect under = cellsUnder(r);
        // A position far beyond any map is no author's.
        if (std::abs(it->x()) > 1e7 || std::abs(it->y()) > 1e7
            || std::any_of(keptRects.begin(), keptRects.end(), [&r](const QRectF &k) { return k.intersects(r); }))
            continue;
        keptRects.push_back(r);
        b.at = *it;
        b.kept = true;
        for (int x = under.left(); x <= under.right(); ++x)
            for (int y = under.top(); y <= under.bottom(); ++y)
                blocked.insert(keyOf(Cell(x, y)), true);
    }
    QHash<qint64, bool> taken;
    for (size_t i = 0; i < map.boxes.size(); ++i)
        if (!map.boxes[i].kept)
            taken.insert(keyOf(cells[i]), true);
    for (size_t i = 0; i < map.boxes.size(); ++i) {
        MapBox &b = map.boxes[i];
        if (b.kept || !blocked.contains(keyOf(cells[i])))
            continue;
        const Cell c = *nearestFree(cells[i], [&](Cell c) {
            return !blocked.contains(keyOf(c)) && !taken.contains(keyOf(c));
        });
        taken.insert(keyOf(c), true);
        cells[i] = c;
        b.at = cornerOf(c);
    }
}

} // namespace

QPoint DirectionStep(int word)
{
    switch (word) {
    case North: return {0, -1};
    case South: return {0, 1};
    case East: return {1, 0};
    case West: return {-1, 0};
    case NorthEast: return {1, -1};
    case NorthWest: return {-1, -1};
    case SouthEast: return {1, 1};
    case SouthWest: return {-1, 1};
    default: return {0, 0};
    }
}

const MapBox *MapLayout::box(int number) const
{
    const auto it = indexOf.constFind(number);
    return it == indexOf.constEnd() ? nullptr : &boxes[size_t(*it)];
}

QString MapLayout::summary() const
{
    QString text = QString::number(boxes.size()) + (boxes.size() == 1 ? u" location"_s : u" locations"_s);
    if (const MapBox *start = std::find_if(boxes.data(), boxes.data() + boxes.size(),
                                           [](const MapBox &b) { return b.start; });
        start != boxes.data() + boxes.size())
        text += u", the start at "_s + QString::number(start->number);
    text += u"; "_s + QString::number(unreachable)
            + (unreachable == 1 ? u" location no exit or GOTO reaches"_s : u" locations no exit or GOTO reaches"_s);
    text += u"; "_s + QString::number(broken)
            + (broken == 1 ? u" exit to a location that does not exist."_s
                           : u" exits to locations that do not exist."_s);
    return text;
}

MapLayout LayOutMap(const MapSource &source, const KeptPositions &kept)
{
    MapLayout map;
    Placement placement(source);
    std::vector<Cell> cells = placement.cells();
    map.indexOf = placement.index();
    map.boxes.reserve(source.locations.size());
    for (size_t i = 0; i < source.locations.size(); ++i) {
        const MapLocation &l = source.locations[i];
        MapBox b;
        b.number = l.number;
        b.title = l.title;
        b.at = cornerOf(cells[i]);
        b.start = l.number == source.start;
        map.boxes.push_back(std::move(b));
    }
    applyKept(map, cells, kept);
    MarkReach(map, source);
    DrawLines(map, source);
    QRectF bounds;
    for (const MapBox &b : map.boxes)
        bounds = bounds.united(b.rect());
    for (const MapLine &l : map.lines)
        for (const QPointF &p : l.points)
            bounds = bounds.united(QRectF(p, QSizeF(1, 1)));
    map.bounds = bounds.adjusted(-60, -40, 160, 40);
    return map;
}

} // namespace orvix::map
