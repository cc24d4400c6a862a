#pragma once

#include "EngineState.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace orvix::engine {

// The saved-game file *.sav: 35 lines of ANSI text ended by CR LF, values in
// decimal separated by ",":
//   1      "Orvix", the Adventure row's SaveName, 10, 10, the highest flag number
//   2      "10" (the history slots after the live one)
//   3-13   per slot 0-10: the visited mark of every location 0 to L+1
//   14-24  per slot 0-10: the location of every object
//   25-35  per slot 0-10: every flag

// The file filter of the dialogs SAVE and LOAD ask for a saved game with.
inline constexpr char16_t SavedGameFilter[] = u"Orvix Save File|*.sav";

// The position as a saved game holds it, all eleven slots, slot by slot.
struct SavedPosition
{
    std::vector<int16_t> visited;
    std::vector<int16_t> objects;
    std::vector<int16_t> flags;
};

QByteArray WriteSaveGame(const EngineState &s);

// The save name as the first line holds it: as it is, but a name holding a
// comma, a line break or another control character (kept from before the
// About page refused them), whose every such character and '%' is written
// "%" and two hex digits, so that the line stays one line of five fields.
QString SaveNameField(const QString &saveName);

// Why a file is not a saved game of the adventure. OtherVersion: a whole
// file whose counts (flags, objects, locations) are not the adventure's, as
// a game saved before the author changed the adventure; OutOfRange: a value
// no game of the adventure holds (an object's place, a flag).
enum class SaveFileFault { None, Empty, CutShort, OtherAdventure, Damaged, OtherVersion, OutOfRange };

// The highest value a flag of a saved game may hold: no action of the engine
// gives a flag more, nor less than 0.
inline constexpr int HighestSavedFlagValue = 32767;

// Reads and checks a whole file against the adventure in `s`: its header,
// the slot count and every row, which must hold at least the adventure's
// number of values, each a 16-bit number (further values are ignored), and
// every value within the game's ranges. nullopt when the file is not a
// saved game of this adventure, *fault why and *why what differs or which
// value is out of range ("the saved game holds 3 objects, this adventure 4").
std::optional<SavedPosition> ReadSaveGame(const QByteArray &bytes, const EngineState &s,
                                          SaveFileFault *fault = nullptr, QString *why = nullptr);

// The refusal shown for a fault: "Invalid Save File for this Adventure" and
// what is wrong with the file; for a game of another version of the
// adventure, that and what differs (`why`).
QString SaveFileFaultText(SaveFileFault fault, const QString &why = QString());

// Puts a read position into the stores.
void ApplySavedPosition(const SavedPosition &position, EngineState &s);

// A place of its own for the games SAVE saves and LOAD loads, in place of the
// player's files and their questions: a replay keeps its own in memory, so
// no saved game of a replay is written to a disk. keep() is given a saved
// game's bytes (false: not kept, as when the player cancels); kept() gives
// the one LOAD takes (none: as when the player cancels).
class SavedGameKeeper
{
public:
    virtual ~SavedGameKeeper() = default;
    virtual bool keep(const QByteArray &bytes) = 0;
    virtual std::optional<QByteArray> kept() = 0;
};

// The keeper SAVE and LOAD use; none (the player's files) unless one is set.
SavedGameKeeper *savedGameKeeper();
// Sets the keeper (nullptr: the player's files again); gives the one before.
SavedGameKeeper *setSavedGameKeeper(SavedGameKeeper *keeper);

} // namespace orvix::engine
