#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::map {

// The adventure's rows the map is drawn from, as plain values: read once,
// nothing of the database held.

// The word numbers the starting vocabularies give the movement words: the
// map puts a target north above, east to the right, and so on. UP and DOWN
// and every other exit word are labelled lines.
enum Direction : int {
    North = 2, South = 3, East = 4, West = 5, NorthEast = 6, NorthWest = 7, SouthEast = 8, SouthWest = 9,
    Up = 10, Down = 11
};

struct MapExit
{
    int word = 0;   // the movement word's number, as the engine follows it
    QString label;  // the word as the exits text spells it ("NORTH", "N", "IN")
    int target = 0; // the location it leads to
};

struct MapLocation
{
    int number = 0;
    QString title; // the start of its short description (else of its description)
    std::vector<MapExit> exits;
};

// A GOTO in a process entry, from the location its entry's AT names (none:
// from wherever the player stands).
struct MapGoto
{
    std::optional<int> at;
    int target = 0;
    QString words; // the entry's words ("OPEN DOOR"), or its process ("process 1")
};

struct MapSource
{
    std::vector<MapLocation> locations; // by number
    std::vector<MapGoto> gotos;
    int start = 0; // where play begins: location 0, or the lowest when there is none
};

// The longest title a box shows, in characters.
inline constexpr int LongestTitle = 28;

// Reads the locations (their numbers of 0 and above), their exits as the
// engine follows them (the count's items of the numeric exits, each word's
// spelling from the exits text), and the GOTOs of the process entries.
MapSource ReadMapSource(core::Connection &db);

// The start of a stored description as a box shows it: its first line,
// mark-up tags dropped, cut at LongestTitle characters.
QString TitleOf(const QString &stored);

// The GOTO targets of a condact text with the AT that governs them ("AT 3
// GOTO 5"): the first AT of the entry, or none.
std::vector<MapGoto> GotosIn(const QString &condacts, const QString &words);

} // namespace orvix::map
