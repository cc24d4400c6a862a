/*
 * Replays a walkthrough while noting where the player stands, then shows the result on a laid-out
 * map. PlayWalkOnMap feeds the location flag to a WalkTrack after each turn, and the overlay it
 * collects is what ApplyOverlay and UnusedLines work from. Moves are kept as pairs of locations,
 * without the word or GOTO that caused them, so two ways between the same two locations count as
 * used together.
 */
#include "WalkOverlay.h"

#include "adventure/SystemNumbers.h"
#include "engine/EngineState.h"
#include "walkthrough/Replay.h"
#include "walkthrough/Walkthrough.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

void WalkTrack::at(int location)
{
    // A turn that stays put is no move. The locations 3, 3, 5, 3 give the visits 3, 5 and the
    // moves 3 to 5 and 5 to 3.
    if (location == m_last)
        return;
    if (m_last >= 0)
        m_overlay.moves.insert(WalkOverlay::MoveKey(m_last, location));
    m_last = location;
    if (!m_seen.contains(location)) {
        m_seen.insert(location);
        m_overlay.visits.push_back(location);
    }
}

WalkOverlay PlayWalkOnMap(const QString &walkPath, const QString &adventurePath,
                          const std::function<bool(int, int)> &progress)
{
    WalkTrack track;
    walkthrough::StepReader reader(walkPath);
    walkthrough::ReplayOptions options;
    options.progress = progress;
    // Where the player stands once each turn, the opening's included, is played.
    options.eachTurn = [&track](const walkthrough::Turn &) {
        track.at(engine::engineState().flag(adventure::Flag::Location));
    };
    const walkthrough::ReplayOutcome outcome = walkthrough::Replay(reader, adventurePath, options);
    WalkOverlay overlay = std::move(track.overlay());
    overlay.walk = walkthrough::WalkthroughName(walkPath, QFileInfo(adventurePath).completeBaseName());
    overlay.error = outcome.error;
    overlay.cancelled = outcome.cancelled;
    return overlay;
}

void ApplyOverlay(MapLayout &map, const WalkOverlay &overlay)
{
    for (MapBox &b : map.boxes)
        b.visit = 0;
    int order = 0;
    // A visited location without a box takes no number, so the badges run on without gaps.
    for (int number : overlay.visits)
        if (const auto it = map.indexOf.constFind(number); it != map.indexOf.constEnd())
            map.boxes[size_t(*it)].visit = ++order;
    for (MapLine &l : map.lines) {
        // A Pair line stands for both directions, so a move either way makes it used.
        const bool either = l.kind == LineKind::Pair && overlay.moved(l.to, l.from);
        l.unused = (l.kind == LineKind::Pair || l.kind == LineKind::OneWay || l.kind == LineKind::Goto)
                   && !overlay.moved(l.from, l.to) && !either;
    }
}

QStringList UnusedLines(const MapLayout &map, const MapSource &source, const WalkOverlay &overlay)
{
    QStringList lines;
    QSet<int> visited(overlay.visits.begin(), overlay.visits.end());
    for (const MapBox &b : map.boxes)
        if (!visited.contains(b.number))
            lines.append(u"location "_s + QString::number(b.number)
                         + (b.title.isEmpty() ? QString() : u" ("_s + b.title + u')') + u" is never visited"_s);
    // Here each direction is listed by itself: a pair walked one way only is not marked on the
    // map, yet its other exit appears in this list. Exits back to their own location are left out,
    // because WalkTrack never records staying as a move.
    for (const MapLocation &l : source.locations)
        for (const MapExit &e : l.exits)
            if (map.box(e.target) && e.target != l.number && !overlay.moved(l.number, e.target))
                lines.append(u"location "_s + QString::number(l.number) + u": "_s + e.label + u" to "_s
                             + QString::number(e.target) + u" is never taken"_s);
    return lines;
}

} // namespace orvix::map
