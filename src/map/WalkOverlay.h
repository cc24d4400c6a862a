#pragma once

#include "MapLayout.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace orvix::map {

// What a walkthrough shows on the map: the rooms it visits in the order it
// first reaches them, and the rooms and exits it never uses.
struct WalkOverlay
{
    QString walk;              // the walkthrough's name
    QString error;             // why it could not be played ("" when it was)
    bool cancelled = false;
    std::vector<int> visits;   // location numbers in the order first reached, the start first
    QSet<qint64> moves;        // each (from, to) the play went, as MoveKey gives it

    static qint64 MoveKey(int from, int to) { return (qint64(from) << 32) | quint32(to); }
    bool moved(int from, int to) const { return moves.contains(MoveKey(from, to)); }
};

// Takes the location after each turn of a replay, in order.
class WalkTrack
{
public:
    void at(int location);
    WalkOverlay &overlay() { return m_overlay; }

private:
    WalkOverlay m_overlay;
    QSet<int> m_seen;
    int m_last = -1;
};

// Plays the walkthrough file `walkPath` on the adventure `adventurePath` as
// it is now, as Tools > Walkthroughs plays it (its steps read one at a time),
// and tracks where the player stands after each turn. `progress` (done,
// total) cancels by answering false. The replay closes the open adventure:
// the caller opens it again.
WalkOverlay PlayWalkOnMap(const QString &walkPath, const QString &adventurePath,
                          const std::function<bool(int, int)> &progress = {});

// Numbers the boxes by the overlay's visits and marks the lines it never took.
void ApplyOverlay(MapLayout &map, const WalkOverlay &overlay);

// The rooms and exits the walkthrough never uses, one a line, for the window's list:
// "location 4 (The cellar) is never visited", "location 3: EAST to 5 is never taken".
QStringList UnusedLines(const MapLayout &map, const MapSource &source, const WalkOverlay &overlay);

} // namespace orvix::map
