#pragma once

// The texts that stand beside the numbers of words: the entries' verb and
// noun and their condact texts, the exits, the objects' noun, adjective,
// place and attributes, the words' type names. The numbers are compared
// elsewhere; a text that comes back otherwise over the same numbers is what
// the author sees changed.

#include "AdventureComparison.h"

#include <QHash>

namespace orvix::core {
class Connection;
}

namespace orvix::formats::detail {

// An entry's numbers as one text in SQL: process, words and numeric form.
QString EntryKey();

// The entries of both adventures, each read once for the comparisons that
// match them by their numbers (EntryKey, its blanks made single).
struct EntryMatch
{
    // How many entries of each key either adventure holds.
    QHash<QString, int> writtenKeys, readKeys;
    // The texts of the entries matched (each written entry with the first
    // entry read back of its key not yet matched, in entry order) that came
    // back otherwise, grouped as CompareWordTexts names them.
    AdventureDifferences texts;
};
EntryMatch MatchEntries(core::Connection &written, core::Connection &read, const ComparisonScope &scope);

// Each text of `written` that `read` holds otherwise, where the numbers
// behind it came back the same, grouped by what it is ("entry words") and
// named by the change ("LOOK as L"). The kinds of `scope.rebuiltTexts` the
// format carries as the numbers alone: their groups say the texts were
// rebuilt from them and are filed as what the format cannot carry. A place
// word of an entry that comes back as its number (WORN as 253), or the
// number as its word, is filed so in every format: it is the same place.
void CompareWordTexts(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                      const ComparisonScope &scope, const EntryMatch &entries);

} // namespace orvix::formats::detail
