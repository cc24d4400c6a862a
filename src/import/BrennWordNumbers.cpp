// The last step of a listing import: the word numbers of exits, objects and
// process entries, the numeric condacts, and the control entries for SCRIPT
// and the pictures with the words they need. The vocabulary is the listing's
// own: every word a noun, as the Brenn rules read it; the only words added
// are those the control entries need and the listing lacks, each named.
#include "BrennListingReader.h"

#include "ImportReporter.h"
#include "ListingText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "adventure/CondActLookup.h"
#include "adventure/CondActText.h"
#include "dbcreate/ImportAdditions.h"
#include "adventure/EntryNumbers.h"

#include <QHash>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int NoWord = 255;

// The first row of each word in the vocabulary's order, as a look-up by word
// (words compare without letter case, as the table's column does).
QHash<QString, int> WordNumbers()
{
    QHash<QString, int> numbers;
    const core::QueryResult rows = core::AdventureConnection().query(
        u"SELECT Word, vocnum FROM Vocabulary ORDER BY "_s + core::VocabularyViewOrder());
    for (const auto &row : rows.rows) {
        const QString word = core::FoldLetters(row.at(0).toString());
        if (!numbers.contains(word))
            numbers.insert(word, row.at(1).toInt());
    }
    return numbers;
}

int NumberOf(const QHash<QString, int> &numbers, const QString &word)
{
    return numbers.value(core::FoldLetters(word), NoWord);
}

} // namespace

void BrennListingReader::LoadWordNums()
{
    addNullWord();
    numberExits();
    numberObjects();
    numberProcessEntries();
    checkCondActs();
    convertCondActs();
    addControlNouns();
    addControlEntries();
    reportAddedWords();

    m_reporter.AddToStatus(u"Commands have been added in the Status Table to control SCRIPT (SCRI)"_s);
    if (m_useGraphics)
        m_reporter.AddToStatus(u" and GRAPHICS (GRAP)"_s);
    m_reporter.AddToStatus(u".\r\n"_s);
    if (m_useGraphics)
        m_reporter.AddToStatusCR(u"Check the R (REDE) command to be sure it "_s
                                 u"does a SET 29 before the DESC so the Room Graphic will show on a "_s
                                 u"REDESCRIBE."_s);
}

// The word "_" the listing writes for no word (an entry's, an object's
// adjective), which every adventure's vocabulary holds as a reserved word:
// the writers write it, and their readers find what it stands for.
void BrennListingReader::addNullWord()
{
    if (const QString note = dbcreate::AddNullWord(u"which the listing writes for no word"_s); !note.isEmpty())
        m_reporter.AddToStatusCR(note);
}

void BrennListingReader::numberExits()
{
    core::Connection &db = core::AdventureConnection();
    const QHash<QString, int> numbers = WordNumbers();
    const core::QueryResult rows = db.query(u"SELECT rowid, exits, locnum FROM Locations WHERE exits <> '' ORDER BY locnum"_s);
    bar(1, int(rows.rows.size()) + 10, 1);
    for (const auto &row : rows.rows) {
        step();
        QStringList items = core::StringFunctions(row.at(1).toString(), u"compress,trim"_s).split(u' ');
        for (qsizetype i = 0; i + 1 < items.size(); i += 2) {
            const int number = NumberOf(numbers, items.at(i));
            if (number == NoWord)
                m_reporter.AddToStatusCR(u"Location "_s + row.at(2).toString() + u": the direction "_s + items.at(i)
                                         + u" is not in the vocabulary: no word the player types takes this exit."_s);
            items[i] = QString::number(number);
        }
        db.execute(u"UPDATE Locations SET numericexits = ?, numexits = ? WHERE rowid = ?"_s,
                   {items.join(u' '), int(items.size()), row.at(0)});
    }
    m_reporter.AddToStatusCR(u"Added "_s + QString::number(rows.rows.size()) + u" Directions Words numbers from Vocabulary"_s);
}

void BrennListingReader::numberObjects()
{
    core::Connection &db = core::AdventureConnection();
    const QHash<QString, int> numbers = WordNumbers();
    const core::QueryResult rows = db.query(u"SELECT rowid, objnoun FROM Objects ORDER BY objnum"_s);
    bar(1, int(rows.rows.size()) + 10, 1);
    for (const auto &row : rows.rows) {
        step();
        const int number = NumberOf(numbers, row.at(1).toString());
        if (number == NoWord)
            db.execute(u"UPDATE Objects SET objnumnoun = 255, objnoun = '_' WHERE rowid = ?"_s, {row.at(0)});
        else
            db.execute(u"UPDATE Objects SET objnumnoun = ? WHERE rowid = ?"_s, {number, row.at(0)});
    }
    m_reporter.AddToStatusCR(u"Added "_s + QString::number(rows.rows.size()) + u" Object Word numbers from Vocabulary"_s);
}

void BrennListingReader::numberProcessEntries()
{
    core::Connection &db = core::AdventureConnection();
    const QHash<QString, int> numbers = WordNumbers();
    // The listing's own words: an entry whose word it lacks could never be
    // matched, and "no word" (255) is what "*" and "_" say.
    QSet<QString> listed{u"*"_s, u"_"_s};
    for (const auto &[word, line] : m_words)
        listed.insert(core::FoldLetters(word.first));
    const core::QueryResult rows = db.query(u"SELECT rowid, w1, w2, canum FROM ProcessTables ORDER BY canum"_s);
    bar(1, int(rows.rows.size()) + 10, 1);
    for (const auto &row : rows.rows) {
        step();
        for (const QVariant &word : {row.at(1), row.at(2)}) {
            if (!listed.contains(core::FoldLetters(word.toString())))
                throw ListingFault(m_entryHeaders[row.at(3).toInt()],
                                   u"the entry "_s + row.at(1).toString() + u' ' + row.at(2).toString()
                                       + u" uses the word "_s + word.toString()
                                       + u", which the listing's vocabulary does not hold: its word line is missing."_s);
        }
        db.execute(u"UPDATE ProcessTables SET w1num = ?, w2num = ? WHERE rowid = ?"_s,
                   {NumberOf(numbers, row.at(1).toString()), NumberOf(numbers, row.at(2).toString()), row.at(0)});
    }
    m_reporter.AddToStatusCR(u"Added "_s + QString::number(rows.rows.size())
                             + u" Process record word numbers from Vocabulary"_s);
}

// Each condact line with the checks every reader makes, now that the
// words are known: a number the engine cannot hold, a parameter out of its
// condact's range, a word the listing lacks or a condact cut at its columns
// refuses the listing, naming the line. A location, object or message the
// listing lacks is kept: Verify names it.
void BrennListingReader::checkCondActs()
{
    adventure::CondActChecker checker;
    for (const auto &[line, text] : m_condactLines) {
        const QString condact = core::StringFunctions(text, u"compress,trim"_s);
        QString message;
        if (checker.ValidateImportedCondAct(condact, message))
            throw ListingFault(line, u"the condact \""_s + core::QuotedStart(condact) + u"\" cannot be read: "_s
                                         + message + u"."_s);
        // Columns 21 to 36 hold the condact: what runs on is lost from it.
        if (!text.mid(16).trimmed().isEmpty())
            throw ListingFault(line, u"the condact \""_s + core::QuotedStart(condact)
                                         + u"\" runs on past column 36, where a condact line ends."_s);
    }
}

// The numeric form of the listing's entries, now that their words have
// numbers. An entry the engine could not run is reported and left without one.
void BrennListingReader::convertCondActs()
{
    core::Connection &db = core::AdventureConnection();
    adventure::CondActChecker checker;
    const core::QueryResult rows = db.query(u"SELECT rowid, canum, CondActs FROM ProcessTables ORDER BY canum"_s);
    for (const auto &row : rows.rows) {
        bool ok = true;
        QString message;
        QString numeric;
        try {
            numeric = checker.CondActsToNumeric(row.at(2).toString(), ok, message);
        } catch (const core::OrvixError &e) {
            ok = false;
            message = e.message();
            numeric.clear();
        }
        if (!ok) {
            // Not with a word left out, which would shift the condacts after it.
            m_reporter.AddToStatusCR(u"Entry "_s + row.at(1).toString() + u": "_s + message);
            numeric.clear();
        }
        db.execute(u"UPDATE ProcessTables SET numericcondacts = ? WHERE rowid = ?"_s, {numeric, row.at(0)});
    }
}

void BrennListingReader::addControlNouns()
{
    // The entries take the listing's own words; a noun is added only where
    // the listing has no word of its text, so an export read again holds
    // each word once.
    m_entryWords = dbcreate::ProvideEntryWords(dbcreate::BrennControlWords(m_useGraphics));
    for (const QString &note : m_entryWords.notes)
        m_reporter.AddToStatusCR(note);
}

void BrennListingReader::addControlEntries()
{
    core::Connection &db = core::AdventureConnection();
    const QHash<QString, int> held = WordNumbers();
    const QVariant top = db.scalar(u"SELECT max(canum) FROM ProcessTables WHERE canum >= 0"_s);
    int next = top.isNull() ? 0 : top.toInt() + 1;
    for (const dbcreate::ControlEntry &entry : dbcreate::BrennControlEntries()) {
        if (entry.pictures && !m_useGraphics)
            continue;
        const auto w1 = m_entryWords.number(entry.w1);
        const auto w2 = m_entryWords.number(entry.w2);
        if (!w1 || !w2) {
            // A word the vocabulary holds at a place it cannot serve was named already.
            const QString &lacking = w1 ? entry.w2 : entry.w1;
            if (!held.contains(core::FoldLetters(lacking)))
                m_reporter.AddToStatusCR(u"The word "_s + lacking + u" is not in the vocabulary: no entry "_s + entry.w1
                                         + u" "_s + entry.w2 + u" was added."_s);
            continue;
        }
        bool ok = true;
        QString message;
        const QString numeric = adventure::CondActsToNumeric(entry.condActs, ok, message);
        if (!ok) {
            m_reporter.AddToStatusCR(message + u": no entry "_s + entry.w1 + u" "_s + entry.w2 + u" was added."_s);
            continue;
        }
        // A listing that has the entry already keeps its own.
        if (dbcreate::HasProcessEntry(0, *w1, *w2, numeric))
            continue;
        const int numcas = numeric.isEmpty() ? 0 : int(numeric.count(u' ')) + 1;
        if (const QString refusal = adventure::EntryNumberRefusal(next, entry.w1, entry.w2, 0); !refusal.isEmpty())
            throw core::OrvixError(refusal);
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts, numcas) "_s
                   u"VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {next++, entry.w1, entry.w2, *w1, *w2, entry.condActs, numeric, numcas});
        m_controlEntries << entry.w1 + u' ' + entry.w2;
    }
}

// Each word the import added, the number it stands on and the entries that
// use it: the game's own sentences never meet it, since no word of the
// listing holds that number.
void BrennListingReader::reportAddedWords()
{
    for (const QString &note : dbcreate::AddedControlWordNotes(m_entryWords, m_controlEntries, u"the listing"_s))
        m_reporter.AddToStatusCR(note);
}

} // namespace orvix::import
