#pragma once

// What an import adds of its own to the adventure it builds, beyond what its
// file holds: the system messages the engine prints under the adventure
// type's rules and those the file leaves out below its highest (the engine
// plays system messages only without gaps), the two texts of the script
// commands, and the entries that control the script. Each is added only
// where the file lacks it, so a file exported and imported again gives the
// same adventure. Every reader completes its system messages here.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvix::dbcreate {

// The two texts an import adds for the script commands.
QString ScriptOnText();
QString ScriptOffText();
// Whether `text` is one of those two.
bool IsScriptText(const QString &text);

struct SystemMessageAdditions
{
    // Numbers the engine prints that the file lacked: given the text of a
    // new adventure of the type.
    QList<int> engineTexts;
    // Numbers the engine prints that held a script text (an earlier import
    // put it there): given the text of a new adventure of the type.
    QList<int> scriptTextsReplaced;
    // Where the script texts were added; empty when the file had them.
    QList<int> scriptTexts;
    // No number was free for a script text.
    bool scriptTextsLeftOut = false;
    // Numbers below the highest that the file lacked: given the text of a
    // new adventure of the type, so that the numbers run without gaps.
    QList<int> gapTexts;
    // Numbers below the highest that the file lacked and a new adventure
    // has no text for: the numbers cannot run without gaps.
    QList<int> gapsLeft;
};

// What CompleteImportedSystemMessages adds: the engine's texts, the script
// texts and the gaps (a file of an import), or the gaps only (the program's
// own export file, which holds the adventure as it was).
enum class SystemMessageCompletion { Everything, GapsOnly };

// Completes the system messages of the open adventure, whose type is core
// AdventureType (the Brenn rules for "Brenn", the Orv rules otherwise):
// every message the engine prints under those rules holds a text, and
// "Script IS on." and "Script IS off." stand on numbers the engine never
// prints under them (the lowest free ones above the highest in use, up to
// 255), unless such a number holds them already. Last, every number from 0
// to the highest that holds no text gets a new adventure's, since the
// engine plays system messages only when their numbers run without gaps
// (`gapsLeft` holds those a new adventure has no text for). Raises
// core::DefinitionsError when a new adventure's texts cannot be read.
// `asCarried`, when given, turns a new adventure's text into the form the
// file's format carries it in, so that the file written again and read
// gives the same text.
SystemMessageAdditions CompleteImportedSystemMessages(
    SystemMessageCompletion completion = SystemMessageCompletion::Everything,
    const std::function<QString(const QString &)> &asCarried = {});

// The status lines that name what was added; `source` names the file as
// the status speaks of it ("the listing").
QStringList SystemMessageAdditionNotes(const SystemMessageAdditions &added, const QString &source);

// The one status line of a file that holds no system messages: exactly the
// numbers that took a new adventure's texts and where the script texts
// stand; `source` is "the listing".
QString SystemMessagesTakenNote(const SystemMessageAdditions &added, const QString &source);

// Why the import is refused when gaps are left (the numbers, and that the
// engine plays only system messages without gaps); empty when none are.
QString SystemMessageRefusal(const SystemMessageAdditions &added, const QString &source);

// Whether process `process` of the open adventure has an entry of these word
// numbers whose condacts are `numericCondActs` (blanks aside).
bool HasProcessEntry(int process, int w1num, int w2num, const QString &numericCondActs);

// ---- The words of the entries an import adds ----
//
// An import adds no word whose text the adventure already holds, of any
// type: its entries take the adventure's own word where that word can stand
// where they need it, and are left out otherwise.

// Where a word stands in an entry: its first word (the verb), its second
// (the noun), or the word of PREP.
enum class EntryWordPlace { First, Second, Preposition };

// Whether a word of VocTypeN `type` numbered `number` can stand at `place`
// under the rules of the open adventure's type: in Brenn the first and the
// second word are any verb, noun or reserved word (the parser takes the first
// two such words typed); otherwise the first is a verb, a noun below 20 or a
// reserved word, the second a noun or a reserved word, PREP's a preposition
// or a reserved word.
bool EntryWordServes(EntryWordPlace place, int number, int type);

// One word the import's entries need: its text, where it stands, and the
// VocTypeN it is added as when the adventure has no word of its text (-1:
// never added; the entries then need the adventure's own).
struct NeededEntryWord
{
    QString text;
    EntryWordPlace place = EntryWordPlace::First;
    int addAs = -1;
};

struct EntryWords
{
    // The number each needed word has at its place, by its text in capitals;
    // none for a word that is not there.
    std::optional<int> number(const QString &text) const;
    std::vector<std::pair<QString, int>> numbers;
    // The texts (in capitals) of those added, each with its number, in the
    // order asked for: the adventure held no word of their text.
    std::vector<std::pair<QString, int>> added;
    // Why a word is not there where the adventure holds its text as a word
    // that cannot stand at its place, or no number is free for it.
    QStringList notes;
};

// Finds each needed word in the open adventure by the type's one rule for
// telling words apart (the word itself first, then by type and number) and
// adds those whose text it lacks on the lowest number from 21 to 254 that no
// word of their type has; under the Brenn rules, where a word is its number
// whatever its type, that no word of any type has. Where none is free, the
// word is not added and a note says so.
EntryWords ProvideEntryWords(const std::vector<NeededEntryWord> &words);

// ---- What an import adds to a Brenn game ----
//
// A Brenn game keeps its own words: an import adds only the words of the
// entries that control the script and the pictures, and the reserved word
// "_", each where the game lacks it and each named in the status.

// One entry that controls the script or, in a game with pictures, the pictures.
struct ControlEntry
{
    QString w1;
    QString w2;
    QString condActs;
    bool pictures = false;
};

// The entries a Brenn game's import adds, in the order they are added.
const std::vector<ControlEntry> &BrennControlEntries();

// The words those entries take (the pictures' only with `pictures`), each
// added as a noun where the game lacks it.
std::vector<NeededEntryWord> BrennControlWords(bool pictures);

// Adds the reserved word "_" (255), which the writers write for no word, to
// the open adventure when its vocabulary lacks it. Returns the status line
// that names it, saying why as `why` does ("which the listing writes for no
// word"), or an empty text when the vocabulary held it.
QString AddNullWord(const QString &why);

// The status lines naming each word ProvideEntryWords added to a Brenn game:
// its number, which no word of `source` ("the listing") holds, and the
// entries of `entries` ("SCRI ON") that use it.
QStringList AddedControlWordNotes(const EntryWords &words, const QStringList &entries, const QString &source);

} // namespace orvix::dbcreate
