/*
 * Turns a conversion into row changes and applies them to a database, so that its tables hold the
 * game as the writers would write it. The constructor reads the open adventure and plans words,
 * texts, objects and entries in lists, changing no row. applyTo then plays those lists into the
 * connection it is given, inside one transaction. Kept entries are remembered by the rowid they
 * had when planned, so that connection must hold the same ProcessTables rows under the same
 * rowids. A failure while planning is kept in m_error and comes out when applyTo is called.
 */
#include "OrvRulesGame.h"

#include "adventure/CondActText.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"

#include <QSet>

#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// Unlike OrvRulesConversion::FormKey this keeps the case of the text, so two spellings that differ
// only in case count as two words.
QString WordKey(const QString &text, int number, int type)
{
    return text + u'|' + QString::number(number) + u'|' + QString::number(type);
}

// A null string becomes SQL NULL, while an empty one stays a text. applyEntries relies on the
// difference: coalesce falls back to the adventure's own value only on NULL, so a rewritten value
// that is empty still replaces the old one.
QVariant OrNull(const QString &text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

// Where a text of `table` is stored.
struct TextPlace
{
    // These point at string literals, which live as long as the program, so the struct can be
    // copied freely.
    const char16_t *table, *key, *column;
};
TextPlace PlaceOf(TextTable table)
{
    switch (table) {
    case TextTable::Message: return {u"Messages", u"msgnum", u"msgmsg"};
    case TextTable::SystemMessage: return {u"SystemMessages", u"smsgnum", u"smsgmsg"};
    case TextTable::Location: return {u"Locations", u"locnum", u"locdesc"};
    // Objects are answered after the switch, so that each path through the function returns a
    // value.
    case TextTable::Object: break;
    }
    return {u"Objects", u"objnum", u"objdesc"};
}

} // namespace

// The plan is made once, from the adventure open at this moment; later edits of it are not seen.
// An inactive conversion leaves the lists empty, and applyTo then succeeds without touching the
// database.
OrvRulesGame::OrvRulesGame(const OrvRulesConversion &c, const QString &type) : m_active(c.active), m_type(type)
{
    if (!m_active)
        return;
    try {
        planWords(c);
        planTexts(c);
        planEntries(c);
    } catch (const core::OrvixError &e) {
        m_error = e.message();
    }
}

void OrvRulesGame::planWords(const OrvRulesConversion &c)
{
    const auto rows =
        core::AdventureConnection().query(u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY vocnum, Word"_s).rows;
    // The words the written game will hold, by text, number and type. It starts with the stored
    // rows and grows with each planned one, so a form or verb that the game already has, or that
    // two rows both ask for, is not added twice.
    QSet<QString> held;
    for (const auto &r : rows)
        held.insert(WordKey(r[0].toString(), r[1].toInt(), r[2].toInt()));
    const auto add = [&](const QString &text, int number, int type) {
        if (!held.contains(WordKey(text, number, type))) {
            held.insert(WordKey(text, number, type));
            m_added.push_back({text, number, type});
        }
    };
    // As the writers write the rows: a word of a type the Orv rules would
    // read is left out, a noun may be written as a verb or as a verb too,
    // and a word of four letters is followed by its form, of the type its
    // word is written as.
    for (const auto &r : rows) {
        const QString text = r[0].toString();
        const int number = r[1].toInt(), type = r[2].toInt();
        if (!c.writesType(type)) {
            m_removed.push_back({text, number, type});
            continue;
        }
        // With one type per word, a noun 30 listed in c.verbs has its row changed to type 0. If
        // the same text is already stored as verb 30, changing the row would leave two equal rows,
        // so the noun row is removed instead.
        if (c.writesAsVerb(number, type)) {
            // The verb the game already holds of it stands for both.
            (held.contains(WordKey(text, number, 0)) ? m_removed : m_asVerbs).push_back({text, number, type});
            held.insert(WordKey(text, number, 0));
        }
        // With several types per word the noun row stays and a type 0 row of the same text and
        // number joins it. alsoVerb and writesAsVerb need opposite values of severalTypes, so a
        // row meets at most one of them.
        if (c.alsoVerb(number, type))
            add(text, number, 0);
        if (const AddedWord *form = c.formAfter(text, number, type)) {
            add(form->text, form->number, c.writesAsVerb(form->number, form->type) ? 0 : form->type);
            if (c.alsoVerb(form->number, form->type))
                add(form->text, form->number, 0);
        }
    }
    // The entries the conversion adds that fit every sentence begin with
    // the reserved word.
    if (c.usesAnyWord())
        add(u"*"_s, 1, 7);
}

void OrvRulesGame::planTexts(const OrvRulesConversion &c)
{
    auto &db = core::AdventureConnection();
    const auto text = [this](TextTable table, int number, const QString &written) {
        const TextPlace place = PlaceOf(table);
        m_texts.push_back({QString::fromUtf16(place.table), QString::fromUtf16(place.key),
                           QString::fromUtf16(place.column), number, written});
    };
    QHash<int, QString> stored;
    for (const auto &r : db.query(u"SELECT smsgnum, smsgmsg FROM SystemMessages"_s).rows)
        stored.insert(r[0].toInt(), r[1].toString());
    // The list also holds empty messages for numbers the adventure lacks. The contains test is
    // needed for these: value() gives a null string for a missing number, which compares equal to
    // an empty one, and the message would be passed over.
    for (const auto &[number, written] : WrittenSystemMessages(c))
        if (!stored.contains(number) || stored.value(number) != written)
            text(TextTable::SystemMessage, number, written);
    // System messages are skipped here because the loop above has already planned them, with the
    // silenced ones emptied; planning them again from c.texts could put a silenced text back.
    for (const auto &[at, written] : c.texts)
        if (at.first != TextTable::SystemMessage)
            text(at.first, at.second, written);
    for (const auto &r : db.query(u"SELECT objnum, objweight, objattrn, objnumnoun FROM Objects ORDER BY objnum"_s).rows) {
        // For an active conversion an object of weight 5, attributes 1 and noun 200 becomes weight
        // 0, attributes 3; with noun 50 and attributes 3 it becomes attributes 1. Objects that
        // already have the right values are not planned.
        const int weight = c.objectWeight(r[1].toInt()), attributes = c.objectAttributes(r[2].toInt(), r[3].toInt());
        if (weight != r[1].toInt() || attributes != r[2].toInt())
            m_objects.push_back({r[0].toInt(), weight, attributes});
    }
}

// Fills the condacts, their numeric form and numcas, the number of space-separated items in it: "7
// 12 3" gives 3. On failure it sets m_error, which makes applyTo refuse the whole plan.
bool OrvRulesGame::numbered(Entry &e, const QString &condacts, adventure::CondActChecker &checker)
{
    // As a reader stores an entry it reads: the location words in numbers,
    // each condact and parameter one item.
    bool ok = true;
    QString message;
    e.condacts = condacts;
    e.numeric = checker.CondActsToNumeric(checker.LocationWordsToNumbers(condacts), ok, message);
    e.numcas = int(e.numeric.split(u' ', Qt::SkipEmptyParts).size());
    if (!ok)
        m_error = u"The entry \""_s + condacts + u"\" the conversion writes cannot be read: "_s + message;
    return ok;
}

// Merges the conversion's entries with the adventure's own into one list, whose order becomes the
// new numbering. After the first entry that cannot be read, ok stays false and no further one is
// checked, so m_error keeps the first reason.
void OrvRulesGame::planEntries(const OrvRulesConversion &c)
{
    adventure::CondActChecker checker;
    std::size_t next = 0;
    bool ok = true;
    // The entries the conversion adds before an entry of `process` and
    // those words, as the writers write them.
    const auto added = [&](int process, int w1num, int w2num) {
        for (const ConvertedEntry *a : AddedEntriesBefore(c, next, process, w1num, w2num)) {
            Entry e{-1, a->process, a->w1num, a->w2num, 0, a->w1, a->w2, {}, {}};
            ok = ok && numbered(e, a->condacts, checker);
            m_entries.push_back(std::move(e));
        }
    };
    // The order matters: `next` only moves forward through c.added, which is sorted by process and
    // then words, so the adventure's rows must come in that order too.
    core::AdventureConnection().forEachRow(
        u"SELECT rowid, canum, estype, w1, w2, w1num, w2num FROM ProcessTables WHERE estype >= 0 "
        u"ORDER BY estype, w1num, w2num, canum, rowid"_s,
        {}, [&](const std::vector<QVariant> &r) {
            const int canum = r[1].toInt(), estype = r[2].toInt();
            // A left-out row returns before `added` is called. Added entries due at that point are
            // not lost: the next kept row, or the final call, takes them.
            if (!ok || c.leftOut.contains(canum))
                return;
            QString w1 = r[3].toString(), w2 = r[4].toString();
            int w1num = r[5].toInt(), w2num = r[6].toInt();
            c.entryWords(estype, w1, w2, w1num, w2num);
            // The words, condacts and numbers start null, meaning "as in the row fromRow names";
            // only what the conversion changes is filled in below. The -1 of added entries and
            // followers names no row, so these carry all their own values.
            Entry e{r[0].toLongLong(), c.processOf(estype), w1num, w2num, 0, {}, {}, {}, {}};
            if (w1 != r[3].toString() || w2 != r[4].toString()) {
                e.w1 = w1;
                e.w2 = w2;
            }
            // The process passed is the one written, not the one stored: a row of process 2 asks
            // as process 3, which lets entries added to the new process 2 go in before it.
            added(e.estype, w1num, w2num);
            if (const auto rewritten = c.rewritten.constFind(canum); rewritten != c.rewritten.cend())
                ok = ok && numbered(e, *rewritten, checker);
            // The size before the push is the position this entry takes, and applyEntries writes
            // that position as its canum.
            m_entryOf.insert(r[1].toLongLong(), qint64(m_entries.size()));
            m_entries.push_back(std::move(e));
            if (const auto f = c.followers.constFind(canum); f != c.followers.cend()) {
                Entry follower{-1, f->process, f->w1num, f->w2num, 0, f->w1, f->w2, {}, {}};
                ok = ok && numbered(follower, f->condacts, checker);
                m_entries.push_back(std::move(follower));
            }
        });
    // No process number is above INT_MAX, so this takes the added entries still waiting after the
    // adventure's last row, or all of them if it has no rows.
    added(INT_MAX, 256, 256);
}

// Gives the canum an adventure's entry has after the conversion. There is none for an entry left
// out, for an unknown canum, or when the conversion is inactive and nothing was planned.
std::optional<qint64> OrvRulesGame::entryOf(qint64 canum) const
{
    const auto found = m_entryOf.constFind(canum);
    return found == m_entryOf.cend() ? std::nullopt : std::optional<qint64>(*found);
}

void OrvRulesGame::applyWords(core::Connection &db) const
{
    core::Connection::Statement remove(db, u"DELETE FROM Vocabulary WHERE Word = ? AND vocnum = ? AND voctypen = ?"_s);
    for (const Word &w : m_removed)
        remove.run({w.text, w.number, w.type});
    // voctypen and voctype both record the type, one as a number and one as a name, so they are
    // changed together.
    core::Connection::Statement verb(
        db, u"UPDATE Vocabulary SET voctypen = 0, voctype = ? WHERE Word = ? AND vocnum = ? AND voctypen = ?"_s);
    for (const Word &w : m_asVerbs)
        verb.run({adventure::StoredWordTypeName(0), w.text, w.number, w.type});
    core::Connection::Statement add(db, u"INSERT INTO Vocabulary (Word, vocnum, voctypen, voctype) VALUES (?, ?, ?, ?)"_s);
    for (const Word &w : m_added)
        add.run({w.text, w.number, w.type, adventure::StoredWordTypeName(w.type)});
}

void OrvRulesGame::applyEntries(core::Connection &db) const
{
    // The entries as written, numbered in the order written as a reader
    // numbers them: the adventure's own kept with what the conversion does
    // not change of them.
    db.execute(u"CREATE TEMP TABLE orvix_converted_entries (canum INTEGER, fromrow INTEGER, estype INTEGER, w1 TEXT, "
               u"w2 TEXT, w1num INTEGER, w2num INTEGER, numcas INTEGER, condacts TEXT, numeric TEXT)"_s);
    {
        core::Connection::Statement insert(db, u"INSERT INTO temp.orvix_converted_entries VALUES "
                                               u"(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            const Entry &e = m_entries[i];
            insert.run({qint64(i), e.fromRow >= 0 ? QVariant(e.fromRow) : QVariant(), e.estype, OrNull(e.w1),
                        OrNull(e.w2), e.w1num, e.w2num, e.numeric.isNull() ? QVariant() : QVariant(e.numcas),
                        OrNull(e.condacts), OrNull(e.numeric)});
        }
    }
    // The old rows are joined in before the DELETE below, since the unchanged values still live
    // only in ProcessTables. The LEFT JOIN keeps added entries, which match no old row.
    db.execute(u"CREATE TEMP TABLE orvix_converted_rows AS SELECT n.canum AS canum, n.estype AS estype, "
               u"coalesce(n.w1, p.w1) AS w1, coalesce(n.w2, p.w2) AS w2, n.w1num AS w1num, n.w2num AS w2num, "
               u"coalesce(n.numcas, p.numcas) AS numcas, coalesce(n.condacts, p.CondActs) AS condacts, "
               u"coalesce(n.numeric, p.numericcondacts) AS numeric "
               u"FROM temp.orvix_converted_entries n LEFT JOIN main.ProcessTables p ON p.rowid = n.fromrow"_s);
    db.execute(u"DELETE FROM main.ProcessTables"_s);
    db.execute(u"INSERT INTO main.ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, "
               u"numericcondacts) SELECT canum, estype, w1, w2, w1num, w2num, numcas, condacts, numeric "
               u"FROM temp.orvix_converted_rows ORDER BY canum"_s);
    db.execute(u"DROP TABLE temp.orvix_converted_rows"_s);
    db.execute(u"DROP TABLE temp.orvix_converted_entries"_s);
}

bool OrvRulesGame::applyTo(core::Connection &db, QString *error) const
{
    // A failed plan may be incomplete, so it is refused before any row is changed.
    if (!m_error.isEmpty()) {
        if (error)
            *error = m_error;
        return false;
    }
    if (!m_active)
        return true;
    try {
        // The commit comes after the last step, so an error on the way leaves before reaching it.
        core::Connection::Transaction converting(db);
        db.execute(u"UPDATE Adventure SET adventype = ?"_s, {m_type});
        applyWords(db);
        for (const Text &t : m_texts) {
            const QString table = core::QuoteIdentifier(t.table), key = core::QuoteIdentifier(t.key),
                          column = core::QuoteIdentifier(t.column);
            // An update that touches no row means the game has no text of that number, as with a
            // silenced message it lacks, so the row is inserted instead.
            if (db.execute(u"UPDATE "_s + table + u" SET "_s + column + u" = ? WHERE "_s + key + u" = ?"_s,
                           {t.text, t.number})
                == 0)
                db.execute(u"INSERT INTO "_s + table + u" ("_s + key + u", "_s + column + u") VALUES (?, ?)"_s,
                           {t.number, t.text});
        }
        core::Connection::Statement object(db, u"UPDATE Objects SET objweight = ?, objattrn = ? WHERE objnum = ?"_s);
        for (const Object &o : m_objects)
            object.run({o.weight, o.attributes, o.number});
        applyEntries(db);
        converting.commit();
    } catch (const core::OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

} // namespace orvix::formats
