// The last step of a listing import: the default vocabulary, the word numbers
// of exits, objects and process entries, the numeric condacts, and the
// control nouns and entries for SCRIPT and the pictures.
#include "BrennListingReader.h"

#include "ImportReporter.h"
#include "ListingText.h"

#include "core/Article.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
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

// The nouns the control entries take.
QStringList ControlNouns()
{
    const QString script = core::coreState().AdventureType == u"Brenn"_s ? u"SCRI"_s : u"SCRIP"_s;
    return {u"TURN"_s, u"GRAP"_s, u"ON"_s, u"OFF"_s, u"NORM"_s, script};
}

// Whether the Brenn parser reads a word of VocTypeN `type` as a sentence's
// first or second word: verbs, nouns and reserved words only.
bool BrennParserReads(int type)
{
    return type == 0 || type == 2 || type == adventure::detail::ReservedWordType;
}

int NextVocIndex()
{
    const QVariant top = core::AdventureConnection().scalar(u"SELECT max(vocindex) FROM Vocabulary WHERE vocindex >= 0"_s);
    return top.isNull() ? 0 : top.toInt() + 1;
}

} // namespace

void BrennListingReader::LoadWordNums()
{
    loadDefaultVocabulary();
    numberExits();
    numberObjects();
    numberProcessEntries();
    checkCondActs();
    convertCondActs();
    addControlNouns();
    addControlEntries();

    m_reporter.AddToStatus(u"Commands have been added in the Status Table to control SCRIPT (SCRI)"_s);
    if (m_useGraphics)
        m_reporter.AddToStatus(u" and GRAPHICS (GRAP)"_s);
    m_reporter.AddToStatus(u".\r\n"_s);
    if (m_useGraphics)
        m_reporter.AddToStatusCR(u"Check the R (REDE) command to be sure it "_s
                                 u"does a SET 29 before the DESC so the Room Graphic will show on a "_s
                                 u"REDESCRIBE."_s);
}

// The words a Brenn game lacks (prepositions, conjunctions and the like)
// come from the definitions file; game words that stand there take its type.
void BrennListingReader::loadDefaultVocabulary()
{
    core::CoreState &state = core::coreState();
    QString error;
    const auto definitions = core::TextLineStream::open(state.DefinitionsPath, &error);
    if (!definitions)
        throw ListingFault(0, u"The definitions file cannot be read: "_s + error);
    const QString path = state.DefinitionsPath;
    auto missing = [&path](const QString &what) {
        return ListingFault(0, u"The definitions file "_s + path + u" has no "_s + what + u"."_s);
    };
    m_stream.reset();
    state.SharedTextStream = definitions;
    if (definitions->atEnd())
        throw missing(u"lines"_s);
    state.DefEncoding = core::ReadImportLine(QString()).trimmed();

    QString delimiter;
    while (delimiter.isEmpty()) {
        if (definitions->atEnd())
            throw missing(u"\"Delimiter=\" line"_s);
        state.CurrentLine = core::ReadImportLine(state.DefEncoding);
        if (state.CurrentLine.left(10) == u"Delimiter="_s)
            delimiter = core::GetField(1, u"="_s, state.CurrentLine);
    }
    const QString header = u"::"_s + state.SectionPrefix + u"VOCABULARY"_s;
    do {
        if (definitions->atEnd())
            throw missing(header + u" section"_s);
        state.CurrentLine = core::ReadImportLine(state.DefEncoding);
    } while (state.CurrentLine != header);

    core::Connection &db = core::AdventureConnection();
    // Where the listing's entries use each word (bit 0 first, bit 1 second),
    // and the types their condacts' word parameters need of it: a word the
    // entries use keeps a type the Brenn parser reads there, unless a
    // condact needs the definitions file's type of it.
    QHash<QString, int> entryUses;
    for (const auto &row : db.query(u"SELECT w1, w2 FROM ProcessTables"_s).rows) {
        entryUses[core::FoldLetters(row.at(0).toString())] |= 1;
        entryUses[core::FoldLetters(row.at(1).toString())] |= 2;
    }
    QSet<std::pair<QString, int>> parameterTypes;
    adventure::detail::CondActLookup lookup;
    for (const auto &[line, text] : m_condactLines) {
        const QStringList fields = core::CompressText(text).split(u' ', Qt::SkipEmptyParts);
        const adventure::detail::CondActDefinition *condact = fields.isEmpty() ? nullptr : lookup.condAct(fields.first());
        if (condact && fields.size() > 1 && condact->kindOf(1) == adventure::detail::WordKind)
            parameterTypes.insert({core::FoldLetters(fields.at(1)), adventure::detail::RequiredWordType(fields.first())});
    }
    while (true) {
        if (definitions->atEnd())
            throw missing(u"\"::END\" after its "_s + header + u" section"_s);
        state.CurrentLine = core::ReadImportLine(state.DefEncoding);
        const QString &line = state.CurrentLine;
        if (line == u"::END"_s)
            break;
        const QString word = core::GetField(1, delimiter, line);
        const auto type = ParseWhole(core::GetField(2, delimiter, line), 0, 7);
        const auto number = ParseWhole(core::GetField(0, delimiter, line), 0, 255);
        if (!type || !number)
            throw ListingFault(0, u"The definitions file "_s + path + u" holds a word that is not understood: "_s
                                      + core::QuotedStart(line));
        const QString typeName = core::GetField(3, delimiter, line);
        const core::QueryResult found = db.query(u"SELECT rowid, Word, vocnum, voctype FROM Vocabulary WHERE Word = ? ORDER BY "_s
                                                     + core::VocabularyViewOrder() + u" LIMIT 1"_s,
                                                 {word});
        if (!found.rows.empty()) {
            const auto &held = found.rows.front();
            const QString folded = core::FoldLetters(word);
            const int uses = entryUses.value(folded);
            if (uses != 0 && !BrennParserReads(*type)) {
                const QString place = uses == 3 ? u"first and second"_s : uses == 1 ? u"first"_s : u"second"_s;
                const QString named = u"The word "_s + held.at(1).toString() + u" ("_s + held.at(2).toString() + u")"_s;
                if (!parameterTypes.contains({folded, *type})) {
                    m_reporter.AddToStatusCR(named + u" stays "_s + core::WithArticle(held.at(3).toString()) + u", not "_s + core::WithArticle(typeName)
                                             + u" as in the definitions file: the listing's entries use it as their "_s
                                             + place + u" word, which the Brenn parser reads only as a verb or a noun."_s);
                    continue;
                }
                m_reporter.AddToStatusCR(named + u" is made "_s + core::WithArticle(typeName) + u" for the condacts that take it, and the "_s
                                         + u"Brenn parser reads no "_s + typeName + u": the entries that use it as their "_s
                                         + place + u" word are never matched."_s);
            }
            db.execute(u"UPDATE Vocabulary SET voctypen = ?, voctype = ? WHERE rowid = ?"_s,
                       {*type, typeName, held.at(0)});
            continue;
        }
        // Verbs, nouns and adjectives are the game's own; the control nouns
        // come instead of a default word of their text, which the Brenn
        // parser would not take anyway.
        if (*type == 0 || *type == 2 || *type == 3 || word == u"*"_s || ControlNouns().contains(word.toUpper()))
            continue;
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
                   {NextVocIndex(), *number, word, *type, typeName});
    }
    state.SharedTextStream.reset();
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
                                         + u" is not in the vocabulary; it was given the number 255."_s);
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
    using dbcreate::EntryWordPlace;
    const QStringList nouns = ControlNouns();
    const QString &script = nouns.last();
    std::vector<dbcreate::NeededEntryWord> needed;
    for (const QString &noun : nouns) {
        if (noun == u"GRAP"_s && !m_useGraphics)
            continue;
        const bool first = noun == u"GRAP"_s || noun == script || noun == u"TURN"_s;
        needed.push_back({noun, first ? EntryWordPlace::First : EntryWordPlace::Second, 2});
    }
    needed.push_back({u"LOAD"_s, EntryWordPlace::First, -1});
    m_entryWords = dbcreate::ProvideEntryWords(needed);
    for (const QString &note : m_entryWords.notes)
        m_reporter.AddToStatusCR(note);
}

void BrennListingReader::addControlEntries()
{
    struct Entry
    {
        QString w1;
        QString w2;
        QString condActs;
        bool pictures;
    };
    const Entry entries[] = {
        {u"SCRI"_s, u"OFF"_s, u"SCRIPT 0"_s, false},
        {u"SCRI"_s, u"ON"_s, u"SCRIPT 1"_s, false},
        {u"LOAD"_s, u"SCRI"_s, u"SCRIPT 2"_s, false},
        {u"GRAP"_s, u"OFF"_s, u"LET 28 19 PAUSE 255 DESC"_s, true},
        {u"GRAP"_s, u"ON"_s, u"LET 28 19 PAUSE 1 DESC"_s, true},
        {u"GRAP"_s, u"NORM"_s, u"LET 28 19 PAUSE 0 DESC"_s, true},
    };
    core::Connection &db = core::AdventureConnection();
    const QHash<QString, int> held = WordNumbers();
    const QVariant top = db.scalar(u"SELECT max(canum) FROM ProcessTables WHERE canum >= 0"_s);
    int next = top.isNull() ? 0 : top.toInt() + 1;
    for (const Entry &entry : entries) {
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
    }
}

} // namespace orvix::import
