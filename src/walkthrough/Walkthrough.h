#pragma once

#include "engine/EngineHost.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace orvix::walkthrough {

// An author's own play of an adventure, kept beside it as plain UTF-8 text
// ("<adventure> - <name>.walk") that can be read, edited and kept in version
// control:
//
//     Orvix walkthrough
//     adventure: Castle
//     title: The Castle of Doom
//     type: Orvix
//     random start: 1234567
//     | the opening, as the screen showed it
//     > OPEN DOOR
//     | the answer to the command
//     >> yes
//     | the answer to a question's answer
//     [key]
//     | what followed a key pressed at a wait
//     [time-out]
//     | what followed the input time-out
//     > SAVE
//     [saved: castle.sav]
//     | the answer to the command
//
// After an input, what the player did at each file dialog SAVE or LOAD
// opened for it, in order: "[saved: <file>]", "[nothing saved]",
// "[loaded: <file>]", "[not a saved game: <file>]" (a file LOAD read and
// refused) or "[nothing loaded]" (cancelled, or a file that could not be
// read); the file by its name alone, a control character, "%" or "#" in it
// written "%" and two hex digits, and after it " #2", " #3" ... for the
// second and each further file of that name the recording met in another
// place (SavedGameChoice::file; an older reader takes the mark as part of
// the name, and so still tells the files apart). Such lines before the first
// input are the opening's. A replay does at each dialog what they say, in a
// place of its own (a game loaded is one the replay saved to that very
// file); an input with none of them saves and loads as a walkthrough written
// by hand does.
//
// After "> " or ">> " the input stands as it was typed, blanks included: a
// command of blanks is one (the engine takes every line but an empty one).
//
// Written by hand, a walkthrough is commands only: every line that is not
// blank and does not start with "#" is typed as it stands (a command, an
// answer or a key, as the game waits for one). Replaying it once and
// accepting records it in the full form.
//
// Blank lines and lines starting with "#" are the author's notes, in both
// forms: they are kept, each before the input it stands before (a note among
// the lines of an answer goes after that answer), and written back there.

// What the player gave the game at one step.
enum class StepKind { Command, Answer, Key, TimeOut };

struct Step
{
    StepKind kind = StepKind::Command;
    QString input;      // the command or answer typed; empty for a key or a time-out
    QString answer;     // what the screen showed after it, up to the next input
    bool recorded = false; // false for a step written by hand, or added since
    int line = 0;       // the line of the file the step stands on (0: not read from a file)
    QStringList notes;  // the author's notes and blank lines before the step, as written
    // What the player did at each SAVE or LOAD dialog of the step, in order
    // (none: the step opened none, or it was written by hand).
    std::vector<engine::SavedGameChoice> dialogs;
};

struct Walkthrough
{
    QString adventure; // the adventure file's base name
    QString title;     // the adventure's name, as its settings give it
    QString type;      // "Brenn", "ORV" or "Orvix"; empty for one written by hand
    quint32 randomStart = 1;
    QString opening;   // what the screen showed before the first input
    bool openingRecorded = false;
    std::vector<engine::SavedGameChoice> openingDialogs; // those of the opening, before the first input
    std::vector<Step> steps;
    bool handWritten = false;
    QStringList headNotes;    // the author's notes among the heading's lines (before the opening)
    QStringList closingNotes; // those after the last input and its answer
    // A hash of the bytes it was read from (WalkthroughDigest); empty when it
    // was not read from a file. Accept writes only onto the very bytes replayed.
    QByteArray digest;
};

// The longest command or answer the engine's input line takes.
inline constexpr qsizetype LongestCommand = engine::LongestInputLine;
// A walkthrough file: far more than thousands of turns of any game.
inline constexpr qint64 LargestWalkthrough = 64 * 1024 * 1024;

struct ReadResult
{
    std::optional<Walkthrough> walk;
    QString error; // why it was refused, naming the line
};

// Why what stands at the walkthrough's name `path` is no file the program
// reads or writes as a walkthrough, naming it, or "": a symbolic link (to
// whatever it leads), a folder, a pipe or a device. A walkthrough is a regular
// file beside its adventure: a folder from someone else's archive may hold a
// link at such a name, and nothing is read or written through it.
QString WalkthroughFileRefusal(const QString &path);

// The bytes of the walkthrough file at `path`: the regular file at that name
// itself (never through a link), no larger than LargestWalkthrough; nullopt
// and *error naming why otherwise.
std::optional<QByteArray> ReadWalkthroughBytes(const QString &path, QString *error);

// Whether the bytes of a walkthrough file are in the full form (its first line
// is the mark "Orvix walkthrough"), not commands written by hand.
bool HoldsFullForm(const QByteArray &bytes);

// What identifies the bytes of a walkthrough file (Walkthrough::digest).
QByteArray WalkthroughDigest(const QByteArray &bytes);

// Reads the walkthrough at `path` (ReadWalkthroughBytes; its digest set). A
// damaged file is refused naming its line: a line of the full form cut short
// (the file ends inside it, unless it is a note), a command or answer longer
// than LongestCommand, bytes that are not UTF-8, a line of no known form, a
// header that is missing or not a number where one belongs.
ReadResult ReadWalkthrough(const QString &path);
// The same for the bytes of a file named `name` (no digest).
ReadResult ParseWalkthrough(const QByteArray &bytes, const QString &name);

// A walkthrough file read one step at a time, as a replay plays it: its
// bytes are held and read through once, refused as ReadWalkthrough refuses
// them, and its steps made as they are asked for, so that a long
// walkthrough is never held as steps.
class StepReader
{
public:
    // The walkthrough file at `path` (ReadWalkthroughBytes; its digest set).
    explicit StepReader(const QString &path);
    // The bytes of a file named `name` (no digest).
    StepReader(const QByteArray &bytes, const QString &name);
    ~StepReader();
    StepReader(const StepReader &) = delete;
    StepReader &operator=(const StepReader &) = delete;

    // Why it is refused, naming the line; "" when it is read.
    const QString &error() const { return m_error; }
    // The walkthrough without its steps: its heading, its opening, its notes
    // and its digest.
    const Walkthrough &head() const { return m_head; }
    // How many steps it holds.
    std::size_t size() const { return m_size; }
    // The size of the file read, in bytes.
    qsizetype bytes() const { return m_bytes.size(); }
    // The next step, from the first; false after the last.
    bool next(Step &step);
    // Back to the first step: a proof plays the same steps many times.
    void rewind();

private:
    void read(const QString &name);

    struct Parsing;
    QByteArray m_bytes;
    Walkthrough m_head;
    std::size_t m_size = 0;
    QString m_error, m_name;
    qsizetype m_cutLine = -1;
    std::unique_ptr<Parsing> m_parsing;
};

// The walkthrough as its file holds it (the full form).
QByteArray WalkthroughText(const Walkthrough &walk);
// An answer as the file holds it: each of its lines marked "|" (and a blank
// before a line that is not empty), each ended with `lineEnd`.
QByteArray AnswerLines(const QString &answer, const QByteArray &lineEnd = QByteArrayLiteral("\n"));
// Why the text of a walkthrough could not be read back, or "": larger than
// LargestWalkthrough, or a line the reader refuses (`name` names the file).
QString WrittenRefusal(const QByteArray &text, const QString &name);
// Writes it to `path` through the one replace of files, as the regular file
// at that name (a link there is refused, never written through); false and
// *error when it could not, or when the reader would refuse what it writes
// (the file is then as it was).
bool WriteWalkthrough(const QString &path, const Walkthrough &walk, QString *error);
// The same for the text of a walkthrough file.
bool WriteWalkthroughText(const QString &path, const QByteArray &text, QString *error);

// What identifies an adventure to its walkthroughs.
struct AdventureIdentity
{
    QString baseName; // the adventure file's base name
    QString title;    // its name in its settings
    QString type;     // its type
};

// Why `walk` cannot be played on the adventure `who`, or "" when it can:
// another adventure type, or another adventure (neither its base name nor its
// title is the adventure's: an adventure renamed, or retitled, still takes
// its walkthroughs). `anyType`: the adventure was converted to other rules
// (an export's read-back), so its type may differ.
QString IdentityRefusal(const Walkthrough &walk, const AdventureIdentity &who, bool anyType = false);

// "<folder>/<adventure> - <name>.walk" for the adventure file `adventurePath`.
QString WalkthroughPath(const QString &adventurePath, const QString &name);
// The name of a walkthrough from its path ("Castle - to the tower.walk" gives
// "to the tower"); "" when the path is no walkthrough of `adventureBase`.
QString WalkthroughName(const QString &path, const QString &adventureBase);
// Why `name` cannot name a walkthrough file, or "".
QString NameRefusal(const QString &name);
// The walkthroughs beside the adventure file `adventurePath`: whatever stands
// at a name "<adventure> - *.walk", sorted by name; a link, a folder or a pipe
// there too, for the readers to refuse (WalkthroughFileRefusal).
QStringList WalkthroughsOf(const QString &adventurePath);

} // namespace orvix::walkthrough
