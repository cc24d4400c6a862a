/*
 * Supplies the choices for a process entry and turns what is chosen or typed into values ready to
 * store. A typed word becomes a list position, then a VocIndex, and StoredWordOf turns that into
 * the number and word to store. Condact text grows through AddCondActLine, ProcessEntryFieldsOf
 * normalises and converts it, and WriteProcessEntry hands the result to the caller's setter. The
 * adventure type and the database are consulted anew on each call, so nothing is cached here
 * between calls. AddProcessDescriptionIfMissing is the one function here that changes the database
 * directly.
 */
#include "ProcessEntryEditing.h"

#include "adventure/CondActText.h"
#include "adventure/TypeRanges.h"
#include "EntryRow.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/Routines.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

using enum adventure::detail::ParameterKind;
using adventure::detail::kTraceFlag;

// Tables 0-2 are the engine's own; the first an author creates is 3.
constexpr int kFirstAuthorTable = 3;

core::Connection &db()
{
    return core::AdventureConnection();
}

bool isBrenn()
{
    return core::coreState().AdventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0;
}

// The highest value of a key field at or above 0; none for an empty table.
std::optional<int> highestKey(const QString &statement)
{
    const QVariant v = db().scalar(statement);
    // SQL max() over no rows still returns one row, holding NULL. Without the null test toInt()
    // would make it 0, and an empty table would look as if it had an entry 0.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Counts from 0 and includes the highest: 3 gives "0", "1", "2", "3". No value, or a negative one,
// gives an empty list.
QStringList numbersUpTo(std::optional<int> highest)
{
    QStringList entries;
    if (!highest)
        return entries;
    for (int i = 0; i <= *highest; ++i)
        entries.append(QString::number(i));
    return entries;
}

// The position of a column in a result, by name in any case. The caller selects with *, so
// positions depend on the table; -1 must be tested before it is used as an index.
int columnOf(const core::QueryResult &result, QStringView name)
{
    for (size_t i = 0; i < result.columns.size(); ++i) {
        if (result.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// The availability column of the adventure type, from a fixed list.
QString availabilityColumn()
{
    const QString &type = core::coreState().AdventureType;
    for (const char16_t *name : {u"Orvix", u"ORV", u"Brenn"}) {
        if (type.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(name);
    }
    // An unlisted type has no column, and CondActNameList then offers only its empty entry.
    return QString();
}

} // namespace

void SortInTextOrder(QStringList &list)
{
    // Stable, so texts that TextOrderLess holds equal keep the order they came in.
    std::stable_sort(list.begin(), list.end(), TextOrderLess);
}

ProcessEntryWords ProcessEntryWordLists()
{
    const bool brenn = isBrenn();
    const QString where = brenn ? u"voctypen=0 or voctypen=2 or (voctypen=7 and word <> '*')"_s
                                : u"voctypen=0 or voctypen=2 or voctypen=7"_s;
    const core::QueryResult r =
        db().query(u"SELECT word, vocindex, voctypen, vocnum FROM Vocabulary WHERE "_s + where + u" ORDER BY word"_s);
    ProcessEntryWords lists;
    for (const auto &row : r.rows) {
        const WordItem item{row.at(0).toString(), row.at(1).toInt()};
        const int type = row.at(2).toInt();
        const int number = row.at(3).toInt();
        // Outside Brenn, nouns numbered below 20 serve as verbs too: noun 19 goes into both lists,
        // noun 20 into the nouns alone. Reserved words (type 7) go into both. For Brenn every row
        // fetched goes into both, which is why "*" is already left out by the query.
        if (brenn || type == 7 || type == 0 || (type == 2 && number < 20))
            lists.verbs.push_back(item);
        if (brenn || type == 7 || type == 2)
            lists.nouns.push_back(item);
    }
    const auto byWord = [](const WordItem &x, const WordItem &y) { return TextOrderLess(x.word, y.word); };
    // The database's ORDER BY need not agree with TextOrderLess, so both lists are sorted again in
    // the order the editors use.
    std::stable_sort(lists.verbs.begin(), lists.verbs.end(), byWord);
    std::stable_sort(lists.nouns.begin(), lists.nouns.end(), byWord);
    return lists;
}

std::vector<int> VocIndexesOfWord(const QString &word)
{
    std::vector<int> found;
    // The typed text is folded before it is bound, to be compared with the folded Word column.
    // Only the ORDER BY part is joined into the statement, and that comes from core, not from the
    // user.
    const core::QueryResult r =
        db().query(u"SELECT vocindex FROM Vocabulary WHERE upperword(word) = ? ORDER BY "_s + core::VocabularyViewOrder(),
                   {core::FoldLetters(word)});
    for (const auto &row : r.rows)
        found.push_back(row.at(0).toInt());
    return found;
}

int WordItemIndex(const std::vector<WordItem> &list, const QString &word)
{
    // A word can stand in the vocabulary as a verb and as a noun: the first
    // of its rows that this list offers is the one meant.
    for (int vocIndex : VocIndexesOfWord(word)) {
        // The vocabulary rows form the outer loop, so their order decides between several matches,
        // not the order of the list.
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].vocIndex == vocIndex)
                return int(i);
        }
    }
    return -1;
}

int TypedWordIndex(const std::vector<WordItem> &list, const QString &typed)
{
    if (typed.trimmed().isEmpty())
        return -1;
    // The whole list is searched for the full word before any shortened match is tried. In a
    // single pass an earlier entry that shares only the significant first letters could win over
    // the word actually typed.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].word.compare(typed, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    const int length = adventure::WordLengthOfType(core::coreState().AdventureType);
    for (size_t i = 0; i < list.size(); ++i) {
        if (adventure::SameWord(list[i].word, typed.trimmed(), length))
            return int(i);
    }
    return -1;
}

QStringList CondActNameList()
{
    QStringList names;
    const QString column = availabilityColumn();
    if (!column.isEmpty()) {
        const core::QueryResult r = db().query(u"SELECT * FROM CondActs ORDER BY caname"_s);
        const int name = columnOf(r, u"CaName");
        const int available = columnOf(r, column);
        for (const auto &row : r.rows) {
            // If either column is absent from the table the index is -1, and no name is added.
            if (name >= 0 && available >= 0 && row.at(size_t(available)).toBool())
                names.append(row.at(size_t(name)).toString());
        }
    }
    SortInTextOrder(names);
    // Added after the sort so that the empty entry is sure to stand first.
    names.prepend(QString());
    return names;
}

std::optional<adventure::detail::CondActDefinition> AvailableCondAct(const QString &name)
{
    adventure::detail::CondActLookup lookup;
    const adventure::detail::CondActDefinition *found = lookup.availableCondAct(name.trimmed());
    if (!found)
        return std::nullopt;
    // Returned by value, so the caller keeps no pointer obtained from the local lookup.
    return *found;
}

// Max matters only to locations, flags and values, and intActNum only to words. A kind without a
// case leaves the caption unset and the list empty.
ParameterList SetupComboBox(int iType, int Max, int intActNum)
{
    ParameterList list;
    // Every number up to the highest key that `statement` finds.
    const auto numbered = [&list](const QString &caption, const QString &statement) {
        list.caption = caption;
        list.entries = numbersUpTo(highestKey(statement));
    };
    switch (iType) {
    case LocationKind:
        numbered(u"Location"_s, u"SELECT max(locnum) FROM Locations WHERE locnum>=0"_s);
        if (Max == 255) {
            // The object-location numbers and the words that stand for them.
            for (const char16_t *extra :
                 {u"252", u"NOTCR", u"253", u"WORN", u"254", u"CARRIED", u"255", u"HERE"}) {
                // With 253 as the highest location, "252" and "253" are already listed as plain
                // numbers; the test keeps them from appearing twice.
                const QString entry = QString::fromUtf16(extra);
                if (!list.entries.contains(entry))
                    list.entries.append(entry);
            }
        }
        break;
    case MessageKind:
        numbered(u"Message"_s, u"SELECT max(msgnum) FROM Messages WHERE msgnum>=0"_s);
        break;
    case ObjectKind:
        numbered(u"Object"_s, u"SELECT max(objnum) FROM Objects WHERE objnum>=0"_s);
        break;
    case ProcessKind:
        numbered(u"Process"_s, u"SELECT max(pmsgnum) FROM ProcDesc"_s);
        break;
    case SystemMessageKind:
        numbered(u"SysMsg"_s, u"SELECT max(smsgnum) FROM SystemMessages WHERE smsgnum>=0"_s);
        break;
    case WordKind: {
        // A code not named in the switch keeps type 0, the type ProcessEntryWordLists offers as
        // verbs, and leaves the caption unset.
        int type = 0;
        switch (intActNum) {
        case 121:
        case 125: list.caption = u"Adject"_s; type = 3; break;
        case 122: list.caption = u"Adverb"_s; type = 1; break;
        case 123: list.caption = u"Prep"_s; type = 4; break;
        case 124: list.caption = u"Noun"_s; type = 2; break;
        default: break;
        }
        for (const auto &row :
             db().query(u"SELECT word FROM Vocabulary WHERE voctypen=? ORDER BY word"_s, {type}).rows)
            list.entries.append(row.at(0).toString());
        break;
    }
    case FlagKind: {
        list.caption = u"Flag"_s;
        std::optional<int> highest = Max;
        // A positive Max is the highest flag itself. Otherwise Brenn takes its fixed limit, and
        // other types the highest flag in the table, which may be none and then gives no entries.
        if (Max <= 0)
            highest = isBrenn() ? std::optional<int>(adventure::HighestAuthorFlag(u"Brenn"_s))
                                : highestKey(u"SELECT max(flgnum) FROM Flags WHERE flgnum>=0"_s);
        // Only the flags the adventure type holds: an export carries no others.
        const QString &type = core::coreState().AdventureType;
        for (const QString &number : numbersUpTo(highest))
            if (adventure::FlagInRange(type, number.toInt()))
                list.entries.append(number);
        list.entries.removeAll(QString::number(kTraceFlag));
        break;
    }
    case ValueKind:
        list.caption = u"Value"_s;
        list.entries = numbersUpTo(Max);
        break;
    default:
        break;
    }
    SortInTextOrder(list.entries);
    return list;
}

QString AddCondActLine(const QString &allText, const QString &ca, const QString &p1, const QString &p2)
{
    // Trimming drops the blanks left by empty parameters: "GET", "5" and "" give "GET 5 ". The
    // final blank and the one added when joining may leave a double blank, which NormaliseCondActs
    // reduces to one.
    const QString line = (ca + u' ' + p1 + u' ' + p2).trimmed() + u' ';
    const QString before = adventure::LocationWordsToNumbers(allText);
    return before.isEmpty() ? line : before + u' ' + line;
}

QString NormaliseCondActs(const QString &text)
{
    // Works from the inside out: blanks are compressed first, then letters folded, so the location
    // words are looked for in upper-case text. ProcessEntryFieldsOf relies on the single blanks
    // when it counts.
    return adventure::LocationWordsToNumbers(core::FoldLetters(core::StringFunctions(text, u"compress,trim"_s)));
}

std::optional<int> ProcessTableNumber(const QString &text)
{
    // At most five digits keeps the sum below 100000, so the int cannot overflow before the 32767
    // limit is tested. Leading zeros count as characters: "00007" is 7, "000007" is refused.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - u'0');
    }
    if (value > 32767)
        return std::nullopt;
    return value;
}

int NextProcessTableNumber(int currentESNum)
{
    const QVariant highest =
        db().scalar(u"SELECT estype FROM ProcessTables WHERE estype>=0 ORDER BY estype DESC LIMIT 1"_s);
    // Without any entry there is no highest table: the first an author may make is next.
    if (!highest.isValid() || highest.isNull())
        return kFirstAuthorTable;
    const int h = highest.toInt();
    // With table 1 as the highest in use, an entry opened in table 3 or above gets 3 rather than
    // 2. Opened in table 0 to 2, it gets 2 from the line below.
    if (h == 1 && currentESNum > 2)
        return kFirstAuthorTable;
    return h + 1;
}

// True means accepted here, the reverse of the object editor's checks, where true means refused.
// Existing tables pass without a question; a new one must bear the next number, must not be in a
// Brenn adventure and needs a Yes. Accepting creates no rows.
bool ProcessTableNumberAccepted(const QString &text, int currentESNum)
{
    const std::optional<int> number = ProcessTableNumber(text);
    if (!number) {
        RefuseEntry(u"Process Table # is not numeric"_s);
        return false;
    }
    if (!db().query(u"SELECT 1 FROM ProcDesc WHERE pmsgnum=? LIMIT 1"_s, {*number}).rows.empty())
        return true;
    // A table that has entries but no description exists all the same.
    if (!db().query(u"SELECT 1 FROM ProcessTables WHERE estype=? LIMIT 1"_s, {*number}).rows.empty())
        return true;
    const int next = NextProcessTableNumber(currentESNum);
    if (*number != next) {
        RefuseEntry(u"The new Process Table number must be "_s + QString::number(next));
        return false;
    }
    if (isBrenn()) {
        RefuseEntry(u"You cannot change the Process Table number when using the Brenn"_s);
        return false;
    }
    return core::prompts().message(u"Confirm Creation of Process table "_s + QString::number(*number), u"Confirm"_s,
                                   core::PromptButtons::YesNo, core::PromptIcon::Question)
           == core::PromptAnswer::Yes;
}

std::optional<ProcessEntryFields> ProcessEntryFieldsOf(const QString &text, QString &message)
{
    ProcessEntryFields fields;
    fields.condActs = NormaliseCondActs(text);
    // Counts every blank-separated word, parameters included: "AT 3 GET 5" gives 4. Empty text is
    // handled apart because split() would return one empty item and count 1.
    fields.numCAs = fields.condActs.isEmpty() ? 0 : int(fields.condActs.split(u' ').size());
    bool ok = true;
    try {
        fields.numericCondActs = adventure::CondActsToNumeric(fields.condActs, ok, message);
    } catch (const core::OrvixError &e) {
        message = e.message();
        return std::nullopt;
    }
    // The conversion can fail without throwing; it has then been given `message` to fill, so the
    // caller treats both failures alike.
    if (!ok)
        return std::nullopt;
    return fields;
}

std::optional<StoredWord> StoredWordOf(int vocIndex)
{
    const core::QueryResult chosen =
        db().query(u"SELECT vocnum, voctypen FROM Vocabulary WHERE vocindex=? LIMIT 1"_s, {vocIndex});
    // No row bears this index, for instance when -1 was passed for a word not found; the caller
    // must handle the missing value before building an update.
    if (chosen.rows.empty())
        return std::nullopt;
    StoredWord stored;
    stored.vocNum = chosen.rows.front().at(0).toInt();
    const int type = chosen.rows.front().at(1).toInt();
    // A synonym is stored as the first word of its number.
    stored.word = db().scalar(u"SELECT word FROM Vocabulary WHERE vocnum=? AND voctypen=? ORDER BY "_s
                                  + core::VocabularyViewOrder() + u" LIMIT 1"_s,
                              {stored.vocNum, type})
                      .toString();
    return stored;
}

void AddProcessDescriptionIfMissing(int number)
{
    // Looking first makes repeated calls harmless: a description already there is neither replaced
    // nor doubled.
    if (db().query(u"SELECT 1 FROM ProcDesc WHERE pmsgnum=? LIMIT 1"_s, {number}).rows.empty())
        db().execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {number, u" "_s});
}

// Only passes values on; where they go and when they are stored is up to `set`, which must hold a
// callable, since calling an empty std::function throws. An existing entry's table number and
// words are never passed, so changes to them in `update` have no effect unless isNew is set.
void WriteProcessEntry(const ProcessEntryUpdate &update,
                       const std::function<void(const QString &, const QVariant &)> &set)
{
    if (update.isNew) {
        set(u"EsType"_s, update.esType);
        set(u"W1Num"_s, update.verb.vocNum);
        set(u"W2Num"_s, update.noun.vocNum);
        set(u"W1"_s, update.verb.word);
        set(u"W2"_s, update.noun.word);
    }
    set(u"CondActs"_s, update.fields.condActs);
    set(u"NumericCondActs"_s, update.fields.numericCondActs);
    set(u"NumCAs"_s, update.fields.numCAs);
}

} // namespace orvix::editors
