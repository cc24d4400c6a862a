/*
 * Settles how vocabulary words come out when the adventure tells words apart by more letters than
 * the reader of an extract does. The ExtractWords constructor does the deciding: it loads the
 * vocabulary once, finds the groups that collide at five letters and marks each losing row with
 * the row it will be taken for, or with the verb whose spelling it borrows. The const lookups then
 * answer from those marks, finding a row by key, type and number and noting each changed meaning
 * in the caller's list. ParameterWords is separate and resolves a word parameter to its number
 * from words handed to it. Both fix the word length at construction, so the right adventure must
 * be open by then.
 */
#include "ExtractWords.h"

#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::extract {

ExtractWords::ExtractWords()
{
    m_length = adventure::WordLengthOfType(core::coreState().AdventureType);
    // Leaving here keeps m_any false and the tables empty, so the lookups hand back what they were
    // given.
    if (m_length <= ExtractWordLength)
        return;
    // Gets one entry per row of m_rows in the same order, because the groups returned below hold
    // positions that are used to index m_rows.
    std::vector<adventure::WordMeaning> meanings;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT Word, voctypen, vocnum FROM Vocabulary WHERE Word IS NOT NULL AND Word <> '' "
                                    u"ORDER BY voctypen, vocnum, Word"_s)
                             .rows) {
        const QString text = r[0].toString();
        m_rows.push_back({text, adventure::WordKey(text, m_length), r[1].toInt(), r[2].toInt()});
        m_byKey[m_rows.back().key].push_back(int(m_rows.size() - 1));
        meanings.push_back({text, r[1].toInt(), r[2].toInt()});
    }
    // The engine takes every word of a group for its first: those that
    // stand for anything else are left out.
    for (const std::vector<size_t> &group : adventure::WordsNotToldApart(meanings, ExtractWordLength)) {
        const Row &first = m_rows[group.front()];
        // After a verb the engine reads the word as its noun when the two
        // are all the read-back holds of it: one verb, one noun.
        bool nounFree = first.type == 0 && std::count_if(group.begin(), group.end(), [this](size_t j) {
                                               return m_rows[j].type == 0;
                                           }) == 1;
        for (const size_t i : group) {
            Row &row = m_rows[i];
            // A synonym of the first word means the same to the reader and stays written.
            if (row.type == first.type && row.number == first.number)
                continue;
            // Set for a respelled noun as well as for a word left out, since the lookups must look
            // at the marks in either case.
            m_any = true;
            // Only one noun can borrow the spelling. With verb 30, noun 52 and noun 60 in that
            // order, 52 gets spelledAs, and 60 gets readAs and is left out.
            if (nounFree && row.type == 2) {
                nounFree = false;
                row.spelledAs = int(group.front());
                continue;
            }
            row.readAs = int(group.front());
        }
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row &row = m_rows[i];
        if (row.readAs >= 0) {
            leftOut << row.text + u" ("_s + m_rows[size_t(row.readAs)].text + u" is an earlier word)"_s;
            continue;
        }
        const QString key = QString::number(row.type) + u'|' + QString::number(row.number);
        if (row.spelledAs < 0 || !m_firstWritten.contains(key))
            m_firstWritten.insert(key, int(i));
        if (row.spelledAs >= 0)
            respelled << row.text + u" as "_s + m_rows[size_t(row.spelledAs)].text + u" (noun "_s
                             + QString::number(row.number) + u')';
    }
}

// A word with no matching row counts as written, so false comes only from a row the constructor
// marked with readAs.
bool ExtractWords::written(const QString &word, int type, int number) const
{
    if (!m_any)
        return true;
    for (const int i : m_byKey.value(adventure::WordKey(word, m_length)))
        if (m_rows[size_t(i)].type == type && m_rows[size_t(i)].number == number)
            return m_rows[size_t(i)].readAs < 0;
    return true;
}

QString ExtractWords::spelling(const QString &word, int type, int number) const
{
    if (!m_any)
        return word;
    for (const int i : m_byKey.value(adventure::WordKey(word, m_length)))
        if (m_rows[size_t(i)].type == type && m_rows[size_t(i)].number == number && m_rows[size_t(i)].spelledAs >= 0)
            return m_rows[size_t(m_rows[size_t(i)].spelledAs)].text;
    return word;
}

// The lists in m_byKey hold ascending row positions, so when several types match, the lowest type
// wins whatever the order of `types`.
int ExtractWords::rowOf(const QString &word, int number, std::initializer_list<int> types) const
{
    for (const int i : m_byKey.value(adventure::WordKey(word, m_length))) {
        const Row &row = m_rows[size_t(i)];
        if (row.number == number && std::find(types.begin(), types.end(), row.type) != types.end())
            return i;
    }
    return -1;
}

int ExtractWords::writtenSynonym(int row) const
{
    const Row &of = m_rows[size_t(row)];
    return m_firstWritten.value(QString::number(of.type) + u'|' + QString::number(of.number), -1);
}

// `row` must be a row left out: its readAs is used as an index without a check, so callers test it
// first.
QString ExtractWords::changeText(const QString &word, int row) const
{
    const Row &as = m_rows[size_t(m_rows[size_t(row)].readAs)];
    return word + u" as "_s + as.text + u": word "_s + QString::number(as.number);
}

QString ExtractWords::wordFor(const QString &word, int number, std::initializer_list<int> types,
                              QStringList &changes) const
{
    if (!m_any)
        return word;
    const int row = rowOf(word, number, types);
    if (row < 0 || m_rows[size_t(row)].readAs < 0)
        return word;
    // A synonym keeps the meaning under another spelling, so no change is noted. Only without one
    // does the word stay and its new meaning get reported.
    if (const int synonym = writtenSynonym(row); synonym >= 0)
        return m_rows[size_t(synonym)].text;
    changes << changeText(word, row);
    return word;
}

namespace {

// What the reader looks a word up among in each place (ExtractWords::Place):
// the row types of the adventure's own word, whether a word of `type` and
// `number` is found there, and what the place wants.
struct PlaceRule
{
    std::initializer_list<int> rows;
    bool (*takes)(int type, int number);
    const char16_t *wants;
};

const PlaceRule &RuleOf(ExtractWords::Place place)
{
    // Indexed by the value of Place, so the entries must stay in the order of its enumerators. The
    // table is static because RuleOf returns a reference into it. For an exit, noun 19 passes and
    // noun 20 does not.
    static const PlaceRule rules[] = {
        {{0, 2}, [](int t, int n) { return t == 0 || (t == 2 && n < 20); }, u"exit word"},
        {{0, 2, 7}, [](int t, int) { return t == 0 || t == 2 || t == 7; }, u"verb or noun"},
        {{2, 7}, [](int t, int) { return t == 2 || t == 7; }, u"noun"},
        {{2}, [](int t, int) { return t == 2 || t == 7; }, u"noun"},
        {{3}, [](int t, int) { return t == 3 || t == 7; }, u"adjective"},
    };
    return rules[int(place)];
}

} // namespace

// Null covers three cases in which the meaning survives or nothing is known: no row found, a row
// that is written, and a row with a written synonym.
const ExtractWords::Row *ExtractWords::unwrittenAs(int row) const
{
    if (row < 0 || m_rows[size_t(row)].readAs < 0 || writtenSynonym(row) >= 0)
        return nullptr;
    return &m_rows[size_t(m_rows[size_t(row)].readAs)];
}

std::optional<QString> ExtractWords::wordIn(Place place, const QString &word, int number, QStringList &changes) const
{
    const PlaceRule &rule = RuleOf(place);
    // With nothing changed the row is -1, which passes through every test below and returns the
    // word as it came.
    const int row = m_any ? rowOf(word, number, rule.rows) : -1;
    const Row *as = unwrittenAs(row);
    // The rule is asked about the word that will be read back, not about the adventure's own word.
    if (as && !rule.takes(as->type, as->number)) {
        changes << word + u" as none: "_s + as->text + u" is no "_s + QString::fromUtf16(rule.wants);
        return std::nullopt;
    }
    // Where a verb may stand the reader takes the verb of the spelling.
    if (row >= 0 && m_rows[size_t(row)].spelledAs >= 0 && (place == Place::Exit || place == Place::EntryVerb)) {
        const Row &verb = m_rows[size_t(m_rows[size_t(row)].spelledAs)];
        // Only a note: the word itself is still returned, since a respelled row has no readAs and
        // wordFor leaves it alone.
        changes << word + u" as "_s + verb.text + u": word "_s + QString::number(verb.number);
    }
    return wordFor(word, number, rule.rows, changes);
}

std::optional<int> ExtractWords::parameterNumber(const QString &word, int type, int number, QStringList &changes) const
{
    static const char16_t *const kinds[] = {u"verb", u"adverb", u"noun", u"adjective", u"preposition"};
    // A noun written in a verb's spelling keeps its number: a condition
    // finds the word of the type it asks for.
    const int row = m_any ? rowOf(word, number, {type}) : -1;
    const Row *as = unwrittenAs(row);
    if (as && as->type != type) {
        // The bounds test guards the index into kinds, as types from 5 up have no name there.
        changes << word + u" as none: "_s + as->text + u" is no "_s
                       + (type >= 0 && type < 5 ? QString::fromUtf16(kinds[type]) : u"word of its kind"_s);
        return std::nullopt;
    }
    return numberFor(word, type, number, changes);
}

// If noun 60 is left out behind noun 52, the result is 52 with a note. If another word of noun 60
// is written, 60 stands, because the reader can still find that number.
int ExtractWords::numberFor(const QString &word, int type, int number, QStringList &changes) const
{
    if (!m_any)
        return number;
    const int row = rowOf(word, number, {type});
    if (row < 0 || m_rows[size_t(row)].readAs < 0 || writtenSynonym(row) >= 0)
        return number;
    const Row &as = m_rows[size_t(m_rows[size_t(row)].readAs)];
    // A word of another type gives the reader no word of this number.
    if (as.type != type)
        return number;
    changes << changeText(word, row);
    return as.number;
}

ParameterWords::ParameterWords()
    : m_length(adventure::WordLengthOfType(core::coreState().AdventureType))
{
}

void ParameterWords::add(const QString &word, int number, int type)
{
    // A word no longer than the type reads is its own key.
    QString whole = adventure::WordKey(word, 0);
    QString key = word.size() <= m_length ? whole : adventure::WordKey(word, m_length);
    // The key is made before this line because `whole` is moved from here.
    m_words[std::move(key)].push_back({std::move(whole), number, type});
}

// Words sharing a key are told apart by their full text. If the type read six letters, with
// LANTERN as noun 40 and LANTERNS as noun 45, LANTERNS gives 45, while LANTERNX matches neither in
// full and gives 40.
std::optional<int> ParameterWords::numberOf(const QString &value, int type) const
{
    const auto found = m_words.constFind(adventure::WordKey(value, m_length));
    if (found == m_words.cend())
        return std::nullopt;
    const QString whole = adventure::WordKey(value, 0);
    const Word *first = nullptr;
    for (const Word &w : *found) {
        if (w.type != type)
            continue;
        if (w.whole == whole)
            return w.number;
        // The first of the type is the lowest number only because add() receives the words in
        // vocnum order.
        if (!first)
            first = &w;
    }
    return first ? std::optional<int>(first->number) : std::nullopt;
}

} // namespace orvix::formats::extract
