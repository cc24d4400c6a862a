/*
 * Adds to the open adventure database what an imported source did not bring: system messages,
 * vocabulary words and the reserved word "_". CompleteImportedSystemMessages and ProvideEntryWords
 * write their rows first and return what they did; the functions that make notes turn those
 * results into sentences and write nothing. The control entries are only described here: their
 * words go through ProvideEntryWords, whose numbers a caller looks up with EntryWords::number. The
 * rules in force come from the AdventureType in the core state, so it must be set before any of
 * this runs. No function here opens a transaction of its own.
 */
#include "ImportAdditions.h"

#include "CreateNewDatabase.h"

#include "adventure/CondActLookup.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"

#include <QSet>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

// Script texts stand on numbers an editor and every format can hold.
constexpr int HighestScriptNumber = 255;

// The comparison is exact, letter case included, and any type other than "Brenn" falls under the
// Orv rules. The state is read again at each call, so a change of AdventureType between completing
// and reporting would make the notes name the wrong rules.
bool BrennRules()
{
    return core::coreState().AdventureType == u"Brenn"_s;
}

QString RulesName(bool brenn)
{
    return brenn ? u"the Brenn rules"_s : u"the Orv rules"_s;
}

// What a system message's text is to the script texts: none, or on or off.
constexpr int NoScript = 0;
// Declared ahead because FillGaps calls it, while its body needs the public script texts defined
// further down.
int ScriptKind(const QString &text);

// The lowest number above the highest in use that is neither in use nor
// printed by the engine; when none is left above, the lowest free one
// above every number the engine prints. -1: none at all.
int FreeScriptNumber(const std::map<int, int> &present, const QSet<int> &printed)
{
    // The map is sorted by number, so its last key is the highest in use; -1 stands for an empty
    // table and makes the search start at 0.
    const int highest = present.empty() ? -1 : present.rbegin()->first;
    int highestPrinted = -1;
    for (const int n : printed)
        highestPrinted = std::max(highestPrinted, n);
    // Testing `present` alone is not enough: a number the engine prints stays absent from it when
    // a new adventure has no text for that number.
    const auto free = [&](int n) { return !present.count(n) && !printed.contains(n); };
    // Going just above the highest number keeps the run unbroken: with 0 to 60 in use and 61 not
    // printed, the answer is 61.
    for (int n = std::max(highest + 1, 0); n <= HighestScriptNumber; ++n)
        if (free(n))
            return n;
    // Reached when nothing above the highest is left. With 255 in use and 53 the highest printed
    // number, the search runs from 54 to 255 and takes the first hole.
    for (int n = highestPrinted + 1; n <= std::min(highest, HighestScriptNumber); ++n)
        if (free(n))
            return n;
    return -1;
}

// "System message 23" or "System messages 23, 24 and 25"; with `ranges`,
// a run of three or more numbers is written "54 to 99".
QString Numbers(const QList<int> &numbers, bool ranges = false)
{
    // The list must not be empty, since the last text is taken from it unconditionally; callers
    // test for that first. Ranges are found only in an ascending list. With `ranges`, 3, 5, 6, 7,
    // 9 becomes "System messages 3, 5 to 7 and 9".
    QStringList texts;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype end = i;
        while (ranges && end + 1 < numbers.size() && numbers.at(end + 1) == numbers.at(end) + 1)
            ++end;
        // A run of two stays two separate numbers: for 23 and 24, end - i is 1.
        if (end - i >= 2) {
            texts << QString::number(numbers.at(i)) + u" to "_s + QString::number(numbers.at(end));
            i = end + 1;
        } else {
            texts << QString::number(numbers.at(i++));
        }
    }
    // Counts the numbers, not the texts: 5, 6, 7 gives the single text "5 to 7" but still needs
    // the plural.
    const bool one = numbers.size() == 1;
    const QString last = texts.takeLast();
    return texts.isEmpty() ? (one ? u"System message "_s : u"System messages "_s) + last
                           : u"System messages "_s + texts.join(u", "_s) + u" and "_s + last;
}

// Gives every number from 0 to the highest in use that holds no text the
// text of a new adventure of the type: the engine plays system messages
// only when their numbers run without gaps.
template<typename NewTexts>
void FillGaps(std::map<int, int> &present, const NewTexts &newTexts, SystemMessageAdditions &added)
{
    core::Connection &db = core::AdventureConnection();
    // Taken once before the loop; the inserts below only fill numbers under it, so it stays right.
    // With 0, 1 and 4 in use, 2 and 3 are filled.
    const int highest = present.empty() ? -1 : present.rbegin()->first;
    for (int n = 0; n < highest; ++n) {
        if (present.count(n))
            continue;
        const std::map<int, QString> &defaults = newTexts();
        const auto text = defaults.find(n);
        // A gap without a default text does not stop the loop, so that SystemMessageRefusal can
        // name all such numbers at once.
        if (text == defaults.end()) {
            added.gapsLeft << n;
            continue;
        }
        db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {n, text->second});
        present[n] = ScriptKind(text->second);
        added.gapTexts << n;
    }
}

} // namespace

QString ScriptOnText()
{
    return u"Script IS on."_s;
}

QString ScriptOffText()
{
    return u"Script IS off."_s;
}

// Only the exact text counts: another letter case or a trailing blank makes it an ordinary
// message.
bool IsScriptText(const QString &text)
{
    return text == ScriptOnText() || text == ScriptOffText();
}

namespace {

// The values 1 and 2 must agree with those the CASE expression in CompleteImportedSystemMessages
// yields, as both end up in the same map.
int ScriptKind(const QString &text)
{
    return text == ScriptOnText() ? 1 : text == ScriptOffText() ? 2 : NoScript;
}

} // namespace

// The order of the steps matters. Engine texts go in first, so that a script text is not put on a
// number the engine prints; the gaps come last, because both earlier steps can raise the highest
// number. With a completion other than Everything, only the gaps are filled. `asCarried` may be
// empty; otherwise each default text passes through it before use.
SystemMessageAdditions CompleteImportedSystemMessages(SystemMessageCompletion completion,
                                                      const std::function<QString(const QString &)> &asCarried)
{
    core::Connection &db = core::AdventureConnection();
    const bool brenn = BrennRules();
    // Each number in use and whether its text is a script text: the texts
    // themselves are not needed, and a long source holds thousands.
    std::map<int, int> present;
    // A message whose text is NULL falls to ELSE 0 and so counts as an ordinary text in place. If
    // a number occurs twice, emplace keeps the kind of the row read first.
    db.forEachRow(u"SELECT smsgnum, CASE smsgmsg WHEN ? THEN 1 WHEN ? THEN 2 ELSE 0 END FROM SystemMessages "
                  u"WHERE smsgnum IS NOT NULL"_s,
                  {ScriptOnText(), ScriptOffText()},
                  [&present](const std::vector<QVariant> &row) { present.emplace(row[0].toInt(), row[1].toInt()); });
    SystemMessageAdditions added;
    std::optional<std::map<int, QString>> defaults;
    // Reads the default texts at the first call and keeps them, so a source that lacks nothing
    // never needs the definitions file, and `asCarried` is applied once to each text.
    const auto newTexts = [&defaults, &asCarried]() -> const std::map<int, QString> & {
        if (!defaults) {
            defaults = DefaultSystemMessages();
            if (asCarried)
                for (auto &[number, text] : *defaults)
                    text = asCarried(text);
        }
        return *defaults;
    };
    if (completion == SystemMessageCompletion::Everything) {
        QSet<int> printed;
        for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages) {
            if (!m.usedUnder(brenn))
                continue;
            printed.insert(m.number);
            const auto held = present.find(m.number);
            // A script text on a number the engine prints would appear as the engine's own
            // message, so it is overwritten here; the step for the script texts below then finds
            // it a place elsewhere. Any other text of the source is kept.
            const bool script = held != present.end() && held->second != NoScript;
            if (held != present.end() && !script)
                continue;
            const auto text = newTexts().find(m.number);
            if (text == newTexts().end())
                continue; // a new adventure of the type has none either
            if (script) {
                db.execute(u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = ?"_s, {text->second, m.number});
                added.scriptTextsReplaced << m.number;
            } else {
                db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {m.number, text->second});
                added.engineTexts << m.number;
            }
            present[m.number] = ScriptKind(text->second);
        }
        for (const QString &script : {ScriptOnText(), ScriptOffText()}) {
            const int kind = ScriptKind(script);
            bool held = false;
            // A script text counts as held only where the engine does not print it, so a copy left
            // on a printed number does not prevent a usable one.
            for (const auto &[number, heldKind] : present)
                held = held || (heldKind == kind && !printed.contains(number));
            if (held)
                continue;
            const int n = FreeScriptNumber(present, printed);
            if (n < 0) {
                added.scriptTextsLeftOut = true;
                continue;
            }
            db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {n, script});
            // Recorded at once so that the second script text sees this number as taken: after 60,
            // "on" gets 61 and "off" 62 if the engine prints neither.
            present[n] = kind;
            added.scriptTexts << n;
        }
    }
    // The new adventure's texts are read only when a gap is found.
    FillGaps(present, newTexts, added);
    return added;
}

QStringList SystemMessageAdditionNotes(const SystemMessageAdditions &added, const QString &source)
{
    // Each list is tested before Numbers sees it, because Numbers cannot take an empty one.
    // Numbers in gapsLeft are not mentioned here; SystemMessageRefusal reports them.
    const bool brenn = BrennRules();
    const QString type = core::coreState().AdventureType;
    QStringList notes;
    if (!added.engineTexts.isEmpty())
        notes << Numbers(added.engineTexts) + u", which the engine uses under "_s + RulesName(brenn) + u", "_s
                     + (added.engineTexts.size() == 1 ? u"was"_s : u"were"_s) + u" not in "_s + source
                     + u": added with the texts of a new "_s + type + u" adventure."_s;
    if (!added.scriptTextsReplaced.isEmpty())
        notes << Numbers(added.scriptTextsReplaced) + u" held a script text where the engine prints its own under "_s
                     + RulesName(brenn) + u": given the texts of a new "_s + type + u" adventure."_s;
    if (!added.scriptTexts.isEmpty())
        notes << u"The script texts were added as "_s + Numbers(added.scriptTexts).toLower()
                     + u", which the engine does not print under "_s + RulesName(brenn) + u"."_s;
    if (added.scriptTextsLeftOut)
        notes << u"No system message number from 0 to "_s + QString::number(HighestScriptNumber)
                     + u" is free for a script text: it is not added."_s;
    if (!added.gapTexts.isEmpty())
        notes << Numbers(added.gapTexts, true) + (added.gapTexts.size() == 1 ? u" was"_s : u" were"_s) + u" not in "_s
                     + source + u": added with the texts of a new "_s + type
                     + u" adventure, so that the system messages run without gaps."_s;
    return notes;
}

QString SystemMessagesTakenNote(const SystemMessageAdditions &added, const QString &source)
{
    const bool brenn = BrennRules();
    // The two lists are each built in their own order; without the sort, Numbers would miss runs
    // that go across both.
    QList<int> taken = added.engineTexts + added.gapTexts;
    std::sort(taken.begin(), taken.end());
    QString note = source.left(1).toUpper() + source.mid(1) + u" holds no system messages: "_s;
    if (!taken.isEmpty())
        note += Numbers(taken, true).toLower() + u" take the texts of a new "_s + core::coreState().AdventureType
                + u" adventure, those the engine uses under "_s + RulesName(brenn);
    else
        note += u"the engine uses none under "_s + RulesName(brenn);
    if (!added.scriptTexts.isEmpty())
        note += u", and the script texts stand on "_s + Numbers(added.scriptTexts, true).toLower()
                + u", which it does not print"_s;
    return note + u"; no other system message is taken."_s;
}

QString SystemMessageRefusal(const SystemMessageAdditions &added, const QString &source)
{
    // An empty result means there is no reason to refuse. The texts that could be added are
    // already in the table by the time this is known, so a caller that refuses has to discard them
    // itself.
    if (added.gapsLeft.isEmpty())
        return QString();
    return Numbers(added.gapsLeft, true) + (added.gapsLeft.size() == 1 ? u" is"_s : u" are"_s) + u" not in "_s
           + source + u", and a new "_s + core::coreState().AdventureType
           + u" adventure has no text for "_s + (added.gapsLeft.size() == 1 ? u"it"_s : u"them"_s)
           + u": the engine plays an adventure only when its system messages run from 0 without gaps."_s;
}

bool HasProcessEntry(int process, int w1num, int w2num, const QString &numericCondActs)
{
    // Both sides are simplified, so differences in blanks do not hide an equal entry. A NULL in
    // the column reads as an empty text and matches an empty `numericCondActs`.
    const QString wanted = numericCondActs.simplified();
    for (const auto &row : core::AdventureConnection()
                               .query(u"SELECT numericcondacts FROM ProcessTables WHERE estype = ? AND w1num = ? AND w2num = ?"_s,
                                      {process, w1num, w2num})
                               .rows)
        if (row.at(0).toString().simplified() == wanted)
            return true;
    return false;
}

namespace {

QString PlaceText(EntryWordPlace place)
{
    switch (place) {
    case EntryWordPlace::First: return u"an entry's first word"_s;
    case EntryWordPlace::Second: return u"an entry's second word"_s;
    case EntryWordPlace::Preposition: return u"the word of PREP"_s;
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

} // namespace

bool EntryWordServes(EntryWordPlace place, int number, int type)
{
    // Under the Brenn rules the first two places accept the same types, whatever the number.
    // Otherwise a noun can stand first only below 20: noun 19 serves as a first word, noun 20 does
    // not. The preposition place follows one rule under both.
    constexpr int Verb = 0, Noun = 2, Preposition = 4, Reserved = 7;
    if (BrennRules() && place != EntryWordPlace::Preposition)
        return type == Verb || type == Noun || type == Reserved;
    switch (place) {
    case EntryWordPlace::First: return type == Verb || (type == Noun && number < 20) || type == Reserved;
    case EntryWordPlace::Second: return type == Noun || type == Reserved;
    case EntryWordPlace::Preposition: return type == Preposition || type == Reserved;
    }
    return false;
}

std::optional<int> EntryWords::number(const QString &text) const
{
    // The keys were stored in capitals by ProvideEntryWords, so the lookup ignores the caller's
    // letter case. No value means the word could not be provided, and an entry that needs it has
    // no number to use.
    const QString key = text.toUpper();
    for (const auto &[word, n] : numbers)
        if (word == key)
            return n;
    return std::nullopt;
}

// Each word ends in one of three ways: a stored word that fits its place lends its number, a word
// that is absent is added if addAs permits, or it gets no number, with a note unless addAs is
// negative. Insertions take effect at once, so later words in the list see the earlier ones and
// get other numbers.
EntryWords ProvideEntryWords(const std::vector<NeededEntryWord> &words)
{
    core::Connection &db = core::AdventureConnection();
    const int length = adventure::WordLengthOfType(core::coreState().AdventureType);
    EntryWords out;
    for (const NeededEntryWord &needed : words) {
        // Several stored words can match. The order puts the one equal to the needed text first,
        // then lower types and numbers, so the choice does not depend on how the rows are stored.
        const adventure::WordCondition same = adventure::SameWordCondition(u"Word"_s, needed.text, length);
        const auto rows = db.query(u"SELECT Word, vocnum, voctypen FROM Vocabulary WHERE "_s + same.sql
                                       + u" ORDER BY upperword(Word) = ? DESC, voctypen, vocnum, Word"_s,
                                   same.values + QVariantList{core::FoldLetters(needed.text)})
                              .rows;
        // The null test comes first because a NULL number would otherwise read as 0 and pass for a
        // real word number.
        const auto serving = std::find_if(rows.begin(), rows.end(), [&](const std::vector<QVariant> &r) {
            return !r.at(1).isNull() && EntryWordServes(needed.place, r.at(1).toInt(), r.at(2).toInt());
        });
        if (serving != rows.end()) {
            // Filed under the text that was asked for, not the stored spelling, since that is what
            // the caller will look up.
            out.numbers.emplace_back(needed.text.toUpper(), serving->at(1).toInt());
            continue;
        }
        // A matching word of an unsuitable type blocks the addition even when addAs would permit
        // one; the note names the best match.
        if (!rows.empty()) {
            const auto &held = rows.front();
            out.notes << u"The word "_s + held.at(0).toString() + u" is a "_s
                             + adventure::StoredWordTypeName(held.at(2).toInt()) + u" ("_s + held.at(1).toString() + u"), which cannot stand as "_s
                             + PlaceText(needed.place) + u": the entries that need "_s + needed.text
                             + u" are not added."_s;
            continue;
        }
        if (needed.addAs < 0)
            continue;
        // 255 means "no word", so it is never handed out. Under the Brenn
        // rules a word is its number, whatever its type: a number any word
        // holds would make the game's own sentences run the added entries.
        const QVariant free = db.scalar(
            u"WITH RECURSIVE n(v) AS (SELECT 21 UNION ALL SELECT v + 1 FROM n WHERE v < 254) "
            u"SELECT min(v) FROM n WHERE v NOT IN (SELECT vocnum FROM Vocabulary WHERE (? OR voctypen = ?) "
            u"AND vocnum IS NOT NULL)"_s,
            {BrennRules(), needed.addAs});
        // min() over no rows is NULL, so this means all 234 numbers are taken. The query leaves
        // out NULL numbers because a single one in the NOT IN list would rule out every candidate.
        if (free.isNull()) {
            out.notes << u"No word number from 21 to 254 is free for "_s + needed.text
                             + (BrennRules() ? u" (under the Brenn rules a word is its number, whatever its type)"_s
                                             : QString())
                             + u": the entries that need it are not added."_s;
            continue;
        }
        // An empty vocabulary gives -1 + 1, so the first index is 0.
        const int index = db.scalar(u"SELECT coalesce(max(vocindex), -1) + 1 FROM Vocabulary"_s).toInt();
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
                   {index, free.toInt(), needed.text, needed.addAs, adventure::StoredWordTypeName(needed.addAs)});
        out.numbers.emplace_back(needed.text.toUpper(), free.toInt());
        out.added.emplace_back(needed.text.toUpper(), free.toInt());
    }
    return out;
}

const std::vector<ControlEntry> &BrennControlEntries()
{
    // Built once and handed out by reference, so it stays valid for the whole run. The last value
    // is true on the GRAP entries alone. A word added to this table must also be listed in
    // BrennControlWords, or it will have no number.
    static const std::vector<ControlEntry> entries{
        {u"SCRI"_s, u"OFF"_s, u"SCRIPT 0"_s, false},
        {u"SCRI"_s, u"ON"_s, u"SCRIPT 1"_s, false},
        {u"LOAD"_s, u"SCRI"_s, u"SCRIPT 2"_s, false},
        {u"GRAP"_s, u"OFF"_s, u"LET 28 19 PAUSE 255 DESC"_s, true},
        {u"GRAP"_s, u"ON"_s, u"LET 28 19 PAUSE 1 DESC"_s, true},
        {u"GRAP"_s, u"NORM"_s, u"LET 28 19 PAUSE 0 DESC"_s, true},
    };
    return entries;
}

std::vector<NeededEntryWord> BrennControlWords(bool pictures)
{
    constexpr int Noun = 2;
    // SCRI also stands second in "LOAD SCRI", but one listing is enough, as the Brenn rules accept
    // the same types in both places. The order decides the numbers: in an empty vocabulary without
    // pictures, SCRI, ON, OFF and LOAD get 21, 22, 23 and 24.
    std::vector<NeededEntryWord> words{{u"SCRI"_s, EntryWordPlace::First, Noun},
                                       {u"ON"_s, EntryWordPlace::Second, Noun},
                                       {u"OFF"_s, EntryWordPlace::Second, Noun}};
    if (pictures) {
        words.push_back({u"GRAP"_s, EntryWordPlace::First, Noun});
        words.push_back({u"NORM"_s, EntryWordPlace::Second, Noun});
    }
    words.push_back({u"LOAD"_s, EntryWordPlace::First, Noun});
    return words;
}

QString AddNullWord(const QString &why)
{
    core::Connection &db = core::AdventureConnection();
    // Calling this again is harmless: with the word in place nothing is written and the empty
    // result says there is nothing to report. The number 255 cannot clash with a word from
    // ProvideEntryWords, which stops at 254.
    if (db.scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = '_'"_s).toInt() > 0)
        return QString();
    const int index = db.scalar(u"SELECT coalesce(max(vocindex), -1) + 1 FROM Vocabulary"_s).toInt();
    db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, 255, '_', ?, ?)"_s,
               {index, adventure::detail::ReservedWordType, u"RESERVED"_s});
    return u"The word _ (255), "_s + why + u", was added as the reserved word every adventure holds."_s;
}

namespace {

// "A, B and C".
QString JoinedWithAnd(QStringList items)
{
    // The list must hold at least one item. It is passed by value, so taking the last item leaves
    // the caller's list alone.
    const QString last = items.takeLast();
    return items.isEmpty() ? last : items.join(u", "_s) + u" and "_s + last;
}

} // namespace

QStringList AddedControlWordNotes(const EntryWords &words, const QStringList &entries, const QString &source)
{
    QStringList notes;
    for (const auto &[word, number] : words.added) {
        QStringList users;
        bool script = false, pictures = false;
        for (const QString &entry : entries) {
            // Compares whole words, so ON is not found inside a longer word. The added words are
            // in capitals and the comparison heeds case, so the entries must be in capitals too.
            if (!entry.split(u' ').contains(word))
                continue;
            users << entry;
            (entry.startsWith(u"GRAP "_s) ? pictures : script) = true;
        }
        // With no users both flags are false and this says "the pictures", but `why` then takes
        // its first branch and does not use it. For ON with the entries "SCRI ON" and "GRAP ON",
        // both flags are set and both subjects are named.
        const QString controlled = script && pictures ? u"the script and the pictures"_s
                                   : script           ? u"the script"_s
                                                      : u"the pictures"_s;
        const QString why = users.isEmpty() ? u", but no entry that needs it could be added"_s
                            : users.size() == 1
                                ? u" for the entry "_s + users.first() + u" that controls "_s + controlled
                                : u" for the entries "_s + JoinedWithAnd(users) + u" that control "_s + controlled;
        notes << u"The word "_s + word + u", which "_s + source + u" does not hold, was added as noun "_s
                     + QString::number(number) + u", a number no word of "_s + source + u" holds,"_s + why + u"."_s;
    }
    return notes;
}

} // namespace orvix::dbcreate
