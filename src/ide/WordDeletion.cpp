/*
 * Deletes one vocabulary row and then repairs the objects, process entries and exits that refer to
 * it. DeleteWord removes the row first, reads the rows still holding its number, and from these
 * picks one of two paths: showSynonym when a word of the same number and type is left,
 * removeLastWord when none is. Both paths run on DeleteWord's connection inside its open
 * transaction, so their updates stand or fall with its final commit. RemoveMovements touches no
 * table: it edits the exit strings it is handed, and its caller writes them back.
 */
#include "WordDeletion.h"

#include "EntryCommands.h"
#include "adventure/CondActLookup.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QSet>

#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kCrLf = u"\r\n"_s;

// The word deleted, and what stays of its number and type.
struct DeletedWord
{
    QString word;
    QString folded; // its letters as words are compared
    int number = 0;
    int type = 0;
    QString synonym;     // the first word left of its number and type
    QSet<int> textTypes; // the types of the rows left with its text and number
};

// Whether a place that takes words of `slotTypes` shows the deleted word
// where no row of its text and number is left for it.
bool shownStale(const DeletedWord &d, const QString &text, std::initializer_list<int> slotTypes)
{
    // A remaining row of the same text and number keeps the place valid if the slot takes its
    // type. With verb LIGHT (type 0, number 20) deleted and noun LIGHT (type 2, number 20) left, a
    // {0, 2} slot showing LIGHT stays as it is, while a {0} slot would be stale. The place's own
    // number is not looked at here, so callers that have one compare it first.
    bool deletedType = false;
    for (const int type : slotTypes) {
        if (d.textTypes.contains(type))
            return false;
        deletedType = deletedType || type == d.type;
    }
    return deletedType && core::FoldLetters(text.trimmed()) == d.folded;
}

// A condact text with each word parameter that shows the deleted word
// showing its synonym; the names are walked by their parameter counts.
QString condactsWithSynonym(const QString &text, const DeletedWord &d, const QHash<QString, int> &counts)
{
    QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    bool changed = false;
    // Each step covers a name and its parameters: with a count of 1, a name at token 0 puts the
    // next name at token 2. A name not in `counts` gets 0, so the very next token is read as a
    // name. The floor of 0 on the count guarantees that `i` advances and the loop ends.
    for (qsizetype i = 0; i < tokens.size();) {
        const QString name = core::FoldLetters(tokens.at(i));
        const int count = std::max(0, counts.value(name, 0));
        const int wordType = adventure::detail::RequiredWordType(name);
        // A word type of 0 means there is nothing to replace after this name. The bound on the
        // token count covers a text that ends before its last parameter.
        for (qsizetype p = i + 1; wordType != 0 && p <= i + count && p < tokens.size(); ++p) {
            if (shownStale(d, tokens.at(p), {wordType})) {
                tokens[p] = d.synonym;
                changed = true;
            }
        }
        i += count + 1;
    }
    // The original text is returned untouched when no word was replaced, so extra spaces lost in
    // the split never count as a change for the caller.
    return changed ? tokens.join(u' ') : text;
}

// Every place that shows the deleted word shows its synonym instead; the
// summary of what changed, empty when nothing did.
QString showSynonym(core::Connection &c, const DeletedWord &d)
{
    int objects = 0;
    if (d.type == 2 || d.type == 3) {
        // The column names come from these fixed literals and can be joined into the statement;
        // the word and number are bound as values.
        const QString word = d.type == 2 ? u"objnoun"_s : u"objadject"_s;
        const QString number = d.type == 2 ? u"objnumnoun"_s : u"objnumadject"_s;
        for (const auto &row : c.query(u"SELECT rowid, "_s + word + u" FROM Objects WHERE "_s + number + u"=?"_s,
                                       {d.number}).rows)
            if (shownStale(d, row.at(1).toString(), {d.type}))
                objects += c.execute(u"UPDATE Objects SET "_s + word + u"=? WHERE rowid=?"_s, {d.synonym, row.at(0)});
    }
    QHash<QString, int> counts;
    // Keys are folded the same way condactsWithSynonym folds the names it looks up; otherwise a
    // difference in letter case would give a count of 0 and shift the walk.
    for (const auto &row : c.query(u"SELECT caname, canumparam FROM CondActs"_s).rows)
        counts.insert(core::FoldLetters(row.at(0).toString()), row.at(1).toInt());
    int entries = 0;
    for (const auto &row : c.query(u"SELECT rowid, w1, w1num, w2, w2num, condacts FROM ProcessTables"_s).rows) {
        QString w1 = row.at(1).toString(), w2 = row.at(3).toString();
        const QString condacts = condactsWithSynonym(row.at(5).toString(), d, counts);
        bool changed = condacts != row.at(5).toString();
        // The first word slot accepts types 0 and 2, the second only type 2. The stored number
        // must match too, because the same text under another number is a different word.
        if (row.at(2).toInt() == d.number && shownStale(d, w1, {0, 2}))
            w1 = d.synonym, changed = true;
        if (row.at(4).toInt() == d.number && shownStale(d, w2, {2}))
            w2 = d.synonym, changed = true;
        // One update writes all three fields, so an entry with several replacements is counted
        // once.
        if (changed)
            entries += c.execute(u"UPDATE ProcessTables SET w1=?, w2=?, condacts=? WHERE rowid=?"_s,
                                 {w1, w2, condacts, row.at(0)});
    }
    int locations = 0;
    if (d.type == 0 || d.type == 2) {
        for (const auto &row :
             c.query(u"SELECT rowid, exits, numericexits FROM Locations WHERE numexits>0"_s).rows) {
            QStringList exits = row.at(1).toString().split(u' ', Qt::SkipEmptyParts);
            const QStringList numbers = row.at(2).toString().split(u' ', Qt::SkipEmptyParts);
            bool changed = false;
            // Words sit at even positions, each followed by the other half of its pair, and both
            // lists run in step: in "N 5 S 7" with "1 5 2 7", N has number 1 and S has 2. Only the
            // text changes, since the synonym shares the number.
            for (qsizetype i = 0; i < exits.size() && i < numbers.size(); i += 2)
                if (numbers.at(i).toInt() == d.number && shownStale(d, exits.at(i), {0, 2}))
                    exits[i] = d.synonym, changed = true;
            if (changed)
                locations += c.execute(u"UPDATE Locations SET exits=? WHERE rowid=?"_s, {exits.join(u' '), row.at(0)});
        }
    }
    QStringList places;
    if (objects > 0)
        places << QString::number(objects) + u" Object record(s)"_s;
    if (entries > 0)
        places << QString::number(entries) + u" Event/Status Table record(s)"_s;
    if (locations > 0)
        places << QString::number(locations) + u" Location record(s)"_s;
    if (places.isEmpty())
        return QString();
    return d.word + u" is now shown as its synonym "_s + d.synonym + u" in "_s + places.join(u", "_s) + u"."_s;
}

// What refers to the last word of its number and type goes with it; the
// summary of what went.
QString removeLastWord(core::Connection &c, const QString &word, int number, int type)
{
    QString summary;
    if (type == 2 || type == 3) {
        // Matching by number alone is enough, because this path runs only when no other word of
        // this number and type was found.
        const int objects =
            type == 2 ? c.execute(u"UPDATE Objects SET objnoun='_', objnumnoun=255 WHERE objnumnoun=?"_s, {number})
                      : c.execute(u"UPDATE Objects SET objadject='_', objnumadject=255 WHERE objnumadject=?"_s,
                                  {number});
        if (objects > 0)
            summary += QString::number(objects) + u" Object record(s) "_s + u"had an object word set to _"_s + kCrLf;
    }
    // Whole-text matches without regard to case; the word is a value, never part of the statement.
    int entries = 0;
    switch (type) {
    case 0:
        // An entry whose verb slot holds a noun of that number keeps its word.
        entries = c.execute(u"DELETE FROM ProcessTables WHERE w1num=? AND NOT EXISTS (SELECT 1 FROM Vocabulary "
                            "v WHERE v.word = ProcessTables.w1 COLLATE NOCASE AND v.voctypen=2 AND v.vocnum=?)"_s,
                            {number, number});
        break;
    case 1:
        // The whole condacts text has to be this one condact: "ADVERB SLOWLY" is deleted, while an
        // entry with a further condact after it stays.
        entries = c.execute(u"DELETE FROM ProcessTables WHERE condacts = ? COLLATE NOCASE"_s,
                            {u"ADVERB "_s + word});
        break;
    case 2:
        entries = c.execute(u"DELETE FROM ProcessTables WHERE w1 = ? COLLATE NOCASE OR w2 = ? COLLATE NOCASE "
                            "OR condacts = ? COLLATE NOCASE"_s,
                            {word, word, u"NOUN2 "_s + word});
        break;
    case 3:
        entries = c.execute(u"DELETE FROM ProcessTables WHERE condacts = ? COLLATE NOCASE OR condacts = ? "
                            "COLLATE NOCASE"_s,
                            {u"ADJECT1 "_s + word, u"ADJECT2 "_s + word});
        break;
    case 4:
        entries =
            c.execute(u"DELETE FROM ProcessTables WHERE condacts = ? COLLATE NOCASE"_s, {u"PREP "_s + word});
        break;
    default: break;
    }
    if (entries > 0)
        summary += QString::number(entries) + u" Event/Status Table "_s + u"records were deleted."_s + kCrLf;
    int movements = 0;
    if (type == 0 || type == 2) {
        const core::QueryResult locations =
            c.query(u"SELECT rowid, exits, numericexits FROM Locations WHERE numexits>0"_s);
        for (const auto &loc : locations.rows) {
            QString exits = loc.at(1).toString();
            QString numeric = loc.at(2).toString();
            int count = 0;
            const int removed = RemoveMovements(exits, numeric, count, word);
            // RemoveMovements sets `count` only when it removes something, so going on from here
            // would write 0 exits for an unaffected location.
            if (removed == 0)
                continue;
            movements += removed;
            c.execute(u"UPDATE Locations SET exits=?, numericexits=?, numexits=? WHERE rowid=?"_s,
                      {exits, numeric, count, loc.at(0)});
        }
    }
    if (movements > 0)
        summary += QString::number(movements) + u" Movements were deleted "_s + u"in the Locations Table."_s;
    // This path always returns some text, whereas showSynonym returns an empty string when nothing
    // changed.
    return summary.isEmpty() ? u"No records were deleted."_s : summary;
}

} // namespace

// With exits "N 5 S 7 N 9", numbers "1 5 2 7 1 9" and word "N", two pairs go, leaving "S 7" and "2
// 7". `numExits` becomes 2 because it counts the numbers left, not the pairs. When nothing
// matches, all three arguments keep their values, spacing included.
int RemoveMovements(QString &exits, QString &numericExits, int &numExits, const QString &word)
{
    const QStringList text = core::StringFunctions(exits, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    const QStringList numbers =
        core::StringFunctions(numericExits, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
    QStringList keptText;
    QStringList keptNumbers;
    int removed = 0;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        if (text.at(i) == word) {
            ++removed;
            continue;
        }
        keptText << text.mid(i, 2);
        keptNumbers << numbers.mid(i, 2);
    }
    if (removed > 0) {
        // An odd text count is rounded up to a full pair, since the loop has already taken two
        // numbers for the last, incomplete one: with 3 text items, the leftovers start at index 4.
        keptNumbers << numbers.mid(text.size() + (text.size() % 2)); // numbers beyond the text pairs stay
        exits = keptText.join(u' ');
        numericExits = keptNumbers.join(u' ');
        numExits = int(keptNumbers.size());
    }
    return removed;
}

WordDeletion DeleteWord(int vocIndex)
{
    core::Connection &c = core::AdventureConnection();
    WordDeletion result;
    core::Connection::Transaction t(c);
    const core::QueryResult row =
        c.query(u"SELECT word, vocnum, voctypen FROM Vocabulary WHERE vocindex=?"_s, {vocIndex});
    if (row.rows.empty())
        throw core::OrvixError(u"The word to delete is no longer there."_s);
    DeletedWord d;
    d.word = row.rows.front().at(0).toString();
    d.folded = core::FoldLetters(d.word.trimmed());
    d.number = row.rows.front().at(1).toInt();
    d.type = row.rows.front().at(2).toInt();
    // The row has to go before the queries below, or the word could be found as its own synonym
    // and its type would land in `textTypes`.
    c.execute(u"DELETE FROM Vocabulary WHERE vocindex=?"_s, {vocIndex});
    result.nextVocIndex = NextKey(u"Vocabulary"_s, u"vocindex"_s);
    // Rows of every type with this number are read: the synonym must share the deleted word's
    // type, but `textTypes` needs the others too. The sort order decides which synonym is taken.
    const core::QueryResult left = c.query(u"SELECT word, voctypen FROM Vocabulary WHERE vocnum=? ORDER BY "_s
                                               + core::VocabularyViewOrder(),
                                           {d.number});
    for (const auto &w : left.rows) {
        const int type = w.at(1).toInt();
        if (type == d.type && d.synonym.isEmpty())
            d.synonym = w.at(0).toString();
        if (core::FoldLetters(w.at(0).toString().trimmed()) == d.folded)
            d.textTypes.insert(type);
    }
    result.lastOfItsNumber = d.synonym.isEmpty();
    result.summary = result.lastOfItsNumber ? removeLastWord(c, d.word, d.number, d.type) : showSynonym(c, d);
    // Read after the cleanup, which may have deleted process entries.
    result.nextCaNum = NextKey(u"ProcessTables"_s, u"canum"_s);
    t.commit();
    return result;
}

} // namespace orvix::ide
