/*
 * Turns an adventure's database tables into the stores of an EngineState and refuses data whose
 * numbers the stores could not hold or index. ReadAdventure runs the table readers in a fixed
 * order, because the Adventure row decides how texts and words are read, and turns their
 * exceptions into a LoadOutcome. LoadAdventureData lets it fill a working copy and replaces the
 * caller's state only after success. A KeptReading holds an earlier full reading; a bit mask of
 * parts then decides which stores are read again and which are copied from it.
 */
#include "AdventureLoader.h"

#include "CondactTable.h"
#include "EngineError.h"
#include "EntryLoader.h"
#include "LoadChecks.h"
#include "SystemNumbers.h"
#include "text/Markup.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "adventure/LaidOutBreaks.h"
#include "adventure/Words.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "core/Markup.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

using namespace load;

namespace {

// The fields are taken by position, so the SELECT list and the indexes below must change together.
// Only the first row is used.
void readAdventureRow(core::Connection &db, AdventureSettings &a)
{
    const core::QueryResult r = db.query(
        u"SELECT advname, version, author, savename, adventype, maxobj, maxweight, font, fontsize, defprintwidth, "
        "backcolor, textcolor, defpickey, defpicloc, graphicsindb, graphics, charsets, sound, defsndchan, "
        "defsnddev, defsndvoice, defsndvol, defsndbal, defsndbass, defsnddevname FROM adventure"_s);
    if (r.rows.empty())
        refuse(u"Table Adventure has no row: the adventure cannot be played"_s);
    const auto &v = r.rows.front();
    a.AdvName = textOf(v[0]);
    a.Version = textOf(v[1]);
    a.Author = textOf(v[2]);
    a.SaveName = textOf(v[3]);
    // Null is recorded apart from the text, so that a missing name can be told from a stored empty
    // one.
    a.SaveNameIsNull = v[3].isNull();
    a.AdvenType = textOf(v[4]);
    // These two become flag values in setStartFlags, so they go through the 16-bit check, which is
    // given the table and field to name.
    a.MaxObj = storedInt16(v[5], u"Table Adventure"_s, u"MaxObj"_s);
    a.MaxWeight = storedInt16(v[6], u"Table Adventure"_s, u"MaxWeight"_s);
    a.Font = intOf(v[7]);
    a.FontSize = intOf(v[8]);
    a.DefPrintWidth = intOf(v[9]);
    // Read through 64 bits, because a colour with its top bit set does not fit a signed int. A
    // stored -1 and a stored 4294967295 both end as the same quint32.
    a.BackColor = quint32(v[10].toLongLong());
    a.TextColor = quint32(v[11].toLongLong());
    a.DefPicKey = textOf(v[12]);
    a.DefPicLoc = textOf(v[13]);
    a.GraphicsInDb = v[14].toBool();
    a.Graphics = v[15].toBool();
    a.CharSets = v[16].toBool();
    a.Sound = v[17].toBool();
    a.DefSndChan = intOf(v[18]);
    a.DefSndDev = intOf(v[19]);
    a.DefSndVoice = intOf(v[20]);
    a.DefSndVol = intOf(v[21]);
    a.DefSndBal = intOf(v[22]);
    a.DefSndBass = intOf(v[23]);
    a.DefSndDevName = textOf(v[24]);
}

void readFlags(core::Connection &db, EngineState &s)
{
    const core::QueryResult r = db.query(u"SELECT flgnum FROM flags"_s);
    std::vector<int> numbers;
    for (const auto &row : r.rows)
        numbers.push_back(rowNumber(row[0]));
    // Once the numbers are known to have no gap, the row count is also the highest number plus 1:
    // 1019 rows are the flags 0 to 1018.
    checkDense(numbers, u"Flags"_s, u"flag"_s);
    s.F = int(numbers.size());
    if (s.F < 1019)
        refuse(u"Table Flags cannot be played: it must hold the flags 0 to 1018, the engine's own included"_s);
    s.intFlags.assign(size_t(HistorySlots) * size_t(s.F), 0);
    s.intRamFlags.assign(size_t(s.F), 0);
    s.intAutoFlags.assign(size_t(s.F), 0);
}

void readObjects(core::Connection &db, EngineState &s, bool orvix, const adventure::LaidOutBreaks &layout)
{
    const core::QueryResult r = db.query(
        orvix ? u"SELECT objnum, objloc, objweight, objattrn, objnumnoun, objnumadject FROM objects"_s
              : u"SELECT objnum, objloc, objweight, objattrn, objnumnoun, objnumadject, objdesc FROM objects"_s);
    std::vector<int> numbers;
    for (const auto &row : r.rows)
        numbers.push_back(rowNumber(row[0]));
    // This must come before a row number is used as an index. The stores are sized by the row
    // count, so with three rows numbered 0, 1 and 3 the last would point past their end.
    checkDense(numbers, u"Objects"_s, u"object"_s);
    s.O = int(numbers.size());
    s.intObjects.assign(size_t(HistorySlots) * size_t(s.O) * ObjectAttributes, 0);
    // The state is told that its object store was replaced as a whole; TakeParts does the same
    // after its copy.
    s.objectsReplaced();
    s.intRamObjects.assign(size_t(s.O), 0);
    // An Orvix adventure gets empty text stores. Its query does not select objdesc either, so
    // row[6] may only be touched on the other path.
    s.strObjTexts.assign(orvix ? 0 : size_t(s.O), QString());
    s.strObjWords.assign(orvix ? 0 : size_t(s.O), QString());
    static const QString kFields[ObjectAttributes] = {u"ObjLoc"_s, u"ObjWeight"_s, u"ObjAttrN"_s, u"ObjNumNoun"_s,
                                                      u"ObjNumAdject"_s};
    for (const auto &row : r.rows) {
        const int n = rowNumber(row[0]);
        const QString where = u"Table Objects, object "_s + QString::number(n);
        // Attribute a stands in column a + 1, because column 0 is the object number. Attribute 2,
        // for example, is read from objattrn in column 3 and named ObjAttrN in a refusal, so the
        // query, kFields and the attribute numbers share one order.
        for (int a = 0; a < ObjectAttributes; ++a)
            s.setObject(n, a, storedInt16(row[size_t(a) + 1], where, kFields[a]));
        if (!orvix) {
            const QString stored = textOf(row[6]);
            s.strObjWords[size_t(n)] = layout.words(core::Slot::Objects, n, stored);
            s.strObjTexts[size_t(n)] = layout.shown(core::Slot::Objects, n, stored);
        }
    }
}

void readLocations(core::Connection &db, EngineState &s, bool orvix, const adventure::LaidOutBreaks &layout)
{
    const core::QueryResult r = db.query(
        orvix ? u"SELECT locnum, numexits, numericexits, pickey, picloc FROM locations WHERE locnum >= 0"_s
              : u"SELECT locnum, numexits, numericexits, pickey, picloc, locdesc, locshortdesc FROM locations "
                "WHERE locnum >= 0"_s);
    if (r.rows.empty())
        refuse(u"Table Locations has no location: the adventure cannot be played"_s);
    // Location numbers and exit counts index the stores: 0 to 32767 each.
    s.L = 0;
    // Two passes are needed: the first finds the highest location number L and the largest exit
    // count X, and the second fills stores sized from them. Location numbers may have gaps, so
    // rows 0, 2 and 5 give L = 5, not 3.
    s.X = 0;
    std::vector<int> numbers;
    for (const auto &row : r.rows) {
        const QString where = u"Table Locations, location "_s + row[0].toString();
        numbers.push_back(storedNumber(row[0], 0, kHighestIndex, where, u"LocNum"_s));
        s.L = std::max(s.L, numbers.back());
        s.X = std::max(s.X, storedNumber(row[1], 0, kHighestIndex, where, u"NumExits"_s));
    }
    s.intExits.assign(size_t(HistorySlots) * size_t(s.locationRows()), 0);
    s.strLocTexts.assign(size_t(s.locationRows()), {});
    s.intRamVisited.assign(size_t(s.locationRows()), 0);
    // Marks the numbers that a row really stands for, since the stores also have places for the
    // gaps.
    s.locationHasRow.assign(size_t(s.L) + 1, 0);
    std::vector<std::vector<int16_t>> exits(size_t(s.locationRows()));
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const auto &row = r.rows[i];
        const int n = numbers[i];
        s.locationHasRow[size_t(n)] = 1;
        const int count = intOf(row[1]);
        // The picture's place is kept only for a location that names a picture; otherwise the text
        // stays empty.
        if (!textOf(row[3]).isEmpty())
            s.strLocTexts[size_t(n)][0] = textOf(row[4]);
        std::vector<int16_t> &items = exits[size_t(n)];
        // Item 0 is the exit count and the numbers follow it: a count of 2 with the text "3 7"
        // gives 2, 3, 7. With a count of 0 the text is not looked at, so whatever it holds cannot
        // refuse the load.
        items.assign(1, int16_t(count));
        if (count > 0) {
            const QStringList tokens = textOf(row[2]).split(u' ', Qt::SkipEmptyParts);
            const QString where = u"Location "_s + QString::number(n) + u": NumericExits"_s;
            // At most X + 1 numbers are taken, however long the text is.
            for (qsizetype k = 0; k < tokens.size() && k <= s.X; ++k)
                items.push_back(numberToken(tokens[k], where));
        }
        if (!orvix) {
            s.strLocTexts[size_t(n)][1] = layout.shown(core::Slot::Locations, n, textOf(row[5]));
            s.strLocTexts[size_t(n)][2] = textOf(row[6]);
        }
    }
    // The lists are built anew from a first start of 0, with the rows set in rising order. Rows
    // without a location take part too, with an empty list.
    s.exitNumbers.clear();
    s.exitRowStart.assign(1, 0);
    for (int n = 0; n < s.locationRows(); ++n)
        s.setExitNumbers(n, exits[size_t(n)]);
}

// Called only for adventures that are not Orvix ones; ReadAdventure has emptied both message
// stores before.
void readMessages(core::Connection &db, EngineState &s, const adventure::LaidOutBreaks &layout)
{
    const core::QueryResult sys = db.query(u"SELECT smsgnum, smsgmsg FROM systemmessages"_s);
    std::vector<int> numbers;
    for (const auto &row : sys.rows)
        numbers.push_back(rowNumber(row[0]));
    checkDense(numbers, u"SystemMessages"_s, u"system message"_s);
    s.S = int(numbers.size());
    s.strSysMessages.assign(size_t(s.S), {});
    for (const auto &row : sys.rows) {
        const int n = rowNumber(row[0]);
        const QString text = layout.shown(core::Slot::SystemMessages, n, textOf(row[1]));
        // Each system message is kept twice, as shown and without its tags.
        s.strSysMessages[size_t(n)] = {text, core::StripTags(text)};
    }

    const core::QueryResult msg = db.query(u"SELECT msgnum, msgmsg FROM messages"_s);
    // The vector is used a second time. Numbers left from the system messages would be checked,
    // and counted in M, as messages.
    numbers.clear();
    for (const auto &row : msg.rows)
        numbers.push_back(rowNumber(row[0]));
    checkDense(numbers, u"Messages"_s, u"message"_s);
    s.M = int(numbers.size());
    s.strMessages.assign(size_t(s.M), QString());
    for (const auto &row : msg.rows) {
        const int n = rowNumber(row[0]);
        s.strMessages[size_t(n)] = layout.shown(core::Slot::Messages, n, textOf(row[1]));
    }
}

// Builds all the word lookups in one pass over a local Vocabulary, which replaces the old one only
// at the end. The query's ORDER BY matters: where several words share a type and number, the first
// row met supplies the text for that number.
void readVocabulary(core::Connection &db, EngineState &s, int wordLength)
{
    Vocabulary v;
    const core::QueryResult r =
        db.query(u"SELECT vocnum, word, voctypen, voctype FROM vocabulary ORDER BY voctypen, vocnum, word"_s);
    for (const auto &row : r.rows) {
        const VocabRow word{intOf(row[0]), intOf(row[2]), textOf(row[1]), textOf(row[3])};
        // A stored word longer than the type reads is found as a typed one
        // is: by its first letters.
        std::vector<VocabRow> &rows = v.byWord[adventure::WordKey(word.word, wordLength)];
        // Words that agree in the letters read share one key, and a type and number is listed
        // there once. With four letters read, LANTERN and LANTHORN as the same noun 7 leave a
        // single entry under their key. The lookups below still see the second row.
        const bool known = std::any_of(rows.begin(), rows.end(), [&word](const VocabRow &r) {
            return r.type == word.type && r.num == word.num;
        });
        if (!known)
            rows.push_back(word);
        if (word.type == 5)
            v.conjunctions << word.word;
        if (word.type == 2)
            v.nounNumbers.insert(word.num);
        const qint64 key = Vocabulary::key(word.type, word.num);
        // The first word stays: if LAMP and TORCH are both noun 7, the sorted query brings LAMP
        // first and noun 7 is written as LAMP.
        if (!v.byTypeAndNum.contains(key))
            v.byTypeAndNum.insert(key, word.word);
        // Upper case makes the key independent of how the type name is written, and the bar keeps
        // name and number apart, as in NOUN|7.
        const QString nameKey = word.typeName.toUpper() + u'|' + QString::number(word.num);
        if (!v.byTypeNameAndNum.contains(nameKey))
            v.byTypeNameAndNum.insert(nameKey, word.word);
    }
    s.vocabulary = std::move(v);
}

// Fills a table of parameter counts indexed by condact code. The codes are checked first, because
// their maximum sizes the store that the second loop writes to.
void readParamCounts(core::Connection &db, EngineState &s)
{
    const core::QueryResult r = db.query(u"SELECT canum, canumparam, caname FROM condacts ORDER BY canum"_s);
    if (r.rows.empty())
        refuse(u"Table CondActs has no row: the adventure cannot be played"_s);
    // Codes are numbers of the process entries: 16-bit, and 101 or above.
    std::vector<int> codes;
    for (const auto &row : r.rows) {
        const QString name = u"Condact "_s + textOf(row[2]).trimmed() + u" ("_s + row[0].toString() + u')';
        codes.push_back(storedNumber(row[0], INT_MIN, kHighestIndex, u"Table CondActs: "_s + name, u"CaNum"_s));
        if (codes.back() < LowestCondact)
            refuse(u"Table CondActs: "_s + name + u" has a code below 101"_s);
    }
    s.H = *std::max_element(codes.begin(), codes.end());
    // The store reaches at least HighestCondact, even when the rows stop earlier, so a code the
    // engine knows stays within it. -1 marks a code without a row, which differs from a condact
    // with 0 parameters.
    s.intParamCounts.assign(size_t(std::max(s.H, HighestCondact)) + 1, -1);
    for (size_t i = 0; i < r.rows.size(); ++i) {
        const auto &row = r.rows[i];
        const int code = codes[i];
        const int count = intOf(row[1]);
        const QString name = u"Condact "_s + textOf(row[2]).trimmed() + u" ("_s + QString::number(code) + u')';
        if (count < 0 || count > 2)
            refuse(u"Table CondActs: "_s + name + u" gives "_s + QString::number(count)
                   + u" parameters; a condact has 0 to 2"_s);
        // A code that FindCondact does not know, or whose count there is negative, is taken with
        // the row's count. For the others both counts must agree.
        const CondactInfo *info = FindCondact(code);
        if (info && info->params >= 0 && info->params != count)
            refuse(u"Table CondActs: "_s + name + u" gives "_s + QString::number(count)
                   + u" parameters, but the engine reads "_s + QString::number(info->params));
        s.intParamCounts[size_t(code)] = int16_t(count);
    }
}

// Needs the Adventure row, the flag store and the objects in place. The limits are set last
// because the loop over the word flags also passes MaxCarried and would overwrite it.
void setStartFlags(EngineState &s)
{
    int carried = 0;
    for (int o = 0; o < s.O; ++o)
        if (s.object(o, ObjLocation) == LocCarried)
            ++carried;
    // The count is capped, so 1200 carried objects give 999.
    s.setFlag(Flag::ObjectsCarried, std::min(carried, 999));
    s.setFlag(Flag::BeepPause, 12);
    for (int f = Flag::Verb; f <= Flag::PronounAdjective; ++f) {
        // The flags from MaxCarried to Prompt start at 0 and the rest of this range at 255. The
        // word texts are indexed from Verb, so Verb's own text is at 0.
        s.setFlag(f, (f >= Flag::MaxCarried && f <= Flag::Prompt) ? 0 : 255);
        s.strWordTexts[size_t(f - Flag::Verb)] = u"Null"_s;
    }
    SetAutoFlags(s);
    s.setFlag(Flag::MaxCarried, s.Adventure.MaxObj);
    s.setFlag(Flag::MaxWeight, s.Adventure.MaxWeight);
    s.setFlag(Flag::DescriptionDue, 255);
}

} // namespace

// Each code is stored negated, so flag 2 gets -4. Flags outside 2 to 10 keep what they hold, and a
// flag beyond the end of the store is skipped.
void SetAutoFlags(EngineState &state)
{
    static constexpr std::pair<int, int> kSteps[] = {{2, 4}, {3, 5}, {4, 6}, {5, 1}, {6, 1},
                                                     {7, 1}, {8, 1}, {9, 2}, {10, 3}};
    for (const auto &[f, code] : kSteps)
        if (f < int(state.intAutoFlags.size()))
            state.intAutoFlags[size_t(f)] = int16_t(-code);
}

namespace {

// The parts of a reading, each the stores one or two tables fill.
enum Part : unsigned {
    AdventureRow = 1u << 0,
    FlagRows = 1u << 1,
    ObjectRows = 1u << 2,
    LocationRows = 1u << 3,
    MessageRows = 1u << 4,
    VocabularyRows = 1u << 5,
    CondactRows = 1u << 6,
    ProcessRows = 1u << 7,
    // All eight bits, 255. A new part needs its own bit and a wider mask here, or full loads would
    // leave it out.
    AllParts = (1u << 8) - 1,
};

// The parts a changed table is read into (lower case); what the read of the
// Adventure row decides (the type's texts and words) is read again with it,
// and so is what the condacts' rows decide. A table no part reads (one play
// reads as it goes, the pictures) names none.
unsigned PartsOfTable(const QString &table, bool numeric)
{
    static const QHash<QString, unsigned> kParts = {
        {u"adventure"_s, AdventureRow | ObjectRows | LocationRows | MessageRows | VocabularyRows},
        {u"flags"_s, FlagRows},
        {u"laidoutbreaks"_s, ObjectRows | LocationRows | MessageRows},
        {u"objects"_s, ObjectRows},
        {u"locations"_s, LocationRows},
        {u"messages"_s, MessageRows},
        {u"systemmessages"_s, MessageRows},
        {u"vocabulary"_s, VocabularyRows},
        {u"condacts"_s, CondactRows | ProcessRows},
        {u"processtables"_s, ProcessRows},
        {u"tables"_s, ProcessRows},
    };
    // A change of the vocabulary gives VocabularyRows alone when condacts are read as numbers, and
    // ProcessRows as well when they are text. A change of the Adventure row carries
    // VocabularyRows, so it follows the same rule.
    unsigned parts = kParts.value(table, 0);
    // Entries in condact text are read with the words' numbers.
    if (!numeric && (parts & VocabularyRows))
        parts |= ProcessRows;
    return parts;
}

// Copies what the parts not in `parts` hold of `from` into `s`: the stores
// a reading fills.
void TakeParts(const EngineState &from, EngineState &s, unsigned parts)
{
    // Works as the counterpart of ReadAdventure on the same mask: a store is either copied here or
    // read there. A store added to one of the readers must be added here too, or a partial load
    // would keep the value from the caller's previous state.
    if (!(parts & AdventureRow))
        s.Adventure = from.Adventure;
    if (!(parts & FlagRows)) {
        s.F = from.F;
        s.intFlags = from.intFlags;
        s.intRamFlags = from.intRamFlags;
        s.intAutoFlags = from.intAutoFlags;
    }
    if (!(parts & ObjectRows)) {
        s.O = from.O;
        s.intObjects = from.intObjects;
        s.objectsReplaced();
        s.intRamObjects = from.intRamObjects;
        s.strObjTexts = from.strObjTexts;
        s.strObjWords = from.strObjWords;
    }
    if (!(parts & LocationRows)) {
        s.L = from.L;
        s.X = from.X;
        s.intExits = from.intExits;
        s.strLocTexts = from.strLocTexts;
        s.intRamVisited = from.intRamVisited;
        s.locationHasRow = from.locationHasRow;
        s.exitNumbers = from.exitNumbers;
        s.exitRowStart = from.exitRowStart;
    }
    if (!(parts & MessageRows)) {
        s.M = from.M;
        s.S = from.S;
        s.strMessages = from.strMessages;
        s.strSysMessages = from.strSysMessages;
    }
    if (!(parts & VocabularyRows))
        s.vocabulary = from.vocabulary;
    if (!(parts & CondactRows)) {
        s.H = from.H;
        s.intParamCounts = from.intParamCounts;
    }
    if (!(parts & ProcessRows)) {
        s.P = from.P;
        s.processTables = from.processTables;
        s.processItems = from.processItems;
    }
}

// Reads and checks the `parts` of the adventure into `s` (the others stand
// as a reading of the same database left them); nothing outside `s`
// changes.
LoadOutcome ReadAdventure(core::Connection &db, EngineState &s, unsigned parts = AllParts,
                          const KeptEntries *entries = nullptr, QHash<qint64, std::pair<int, int>> *rowids = nullptr)
{
    // The table being read, so a failure of the database names it.
    QString reading;
    try {
        reading = u"Adventure"_s;
        if (parts & AdventureRow)
            readAdventureRow(db, s.Adventure);
        // Taken from the state, so it also holds when the row was not read now but copied by
        // TakeParts.
        const bool orvix = s.Adventure.AdvenType.toLower() == u"orvix"_s;
        reading = u"Flags"_s;
        if (parts & FlagRows)
            readFlags(db, s);
        // The breaks a listing's layout made, for the texts read here (an
        // Orvix adventure's texts are read as they are shown).
        reading = u"LaidOutBreaks"_s;
        const bool texts = parts & (ObjectRows | LocationRows | MessageRows);
        // The table is queried only when a text part will use it. A load of the flags alone gets
        // an empty layout and does not touch LaidOutBreaks.
        const adventure::LaidOutBreaks layout =
            orvix || !texts ? adventure::LaidOutBreaks() : adventure::LaidOutBreaks::Read(db);
        reading = u"Objects"_s;
        if (parts & ObjectRows)
            readObjects(db, s, orvix, layout);
        reading = u"Locations"_s;
        if (parts & LocationRows)
            readLocations(db, s, orvix, layout);
        reading = u"Messages"_s;
        if (parts & MessageRows) {
            // Emptied for Orvix adventures as well: the state may be a copy of one that played
            // another adventure, whose messages would otherwise remain.
            s.M = 0;
            s.S = 0;
            s.strMessages.clear();
            s.strSysMessages.clear();
            if (!orvix)
                readMessages(db, s, layout);
        }
        reading = u"Vocabulary"_s;
        // A positive WordLettersRead in the state goes before the length that the adventure's type
        // gives.
        if (parts & VocabularyRows)
            readVocabulary(db, s,
                           s.WordLettersRead > 0 ? s.WordLettersRead
                                                 : WordLengthOfRules(s.Adventure.AdvenType == u"Brenn"_s, orvix));
        reading = u"CondActs"_s;
        if (parts & CondactRows)
            readParamCounts(db, s);
        reading = u"ProcessTables"_s;
        if (parts & ProcessRows)
            readProcesses(db, s, entries, rowids);
        // Entries and parameter counts have to fit each other, so the check runs when either of
        // them was read again.
        if (parts & (CondactRows | ProcessRows))
            checkEntryCodes(s);
        // The default picture's place goes into the row after the last location: with L = 40 that
        // is row 41. It can only be set once the location store has its size.
        if (!s.Adventure.DefPicKey.isEmpty())
            s.strLocTexts[size_t(s.L + 1)][0] = s.Adventure.DefPicLoc;
        // Runs after partial readings too, since the start values draw on the Adventure row and
        // the objects, and either may have been replaced.
        setStartFlags(s);
    } catch (const LoadRefused &refused) {
        return {false, refused.message};
    } catch (const core::DatabaseError &) {
        return {false, u"Table "_s + reading
                           + u" of the adventure cannot be read (a field is missing or the file is damaged), so the "
                             "adventure cannot be played."_s};
    } catch (const core::OrvixError &error) {
        return {false, error.message()};
    } catch (const std::bad_alloc &) {
        // bad_alloc is itself a std::exception, so this handler must stand before the general one
        // to give its own message.
        return {false, u"There is not enough memory to load the adventure (table "_s + reading + u")."_s};
    } catch (const std::exception &) {
        return {false, u"The adventure cannot be loaded (table "_s + reading + u")."_s};
    }
    return {true, {}};
}

} // namespace

LoadOutcome CheckAdventureData(core::Connection &db)
{
    // A fresh state, dropped on return: the checks are those of a real load, but the caller's game
    // is not involved.
    EngineState s;
    return ReadAdventure(db, s);
}

KeptReading::KeptReading() = default;
KeptReading::~KeptReading() = default;

LoadOutcome KeptReading::read(core::Connection &db)
{
    // Cleared first and with m_read set last, so after an early return isKept() is false. The new
    // EngineState takes nothing from a running game.
    clear();
    auto s = std::make_unique<EngineState>();
    LoadOutcome outcome = ReadAdventure(db, *s, AllParts, nullptr, &m_entryAt);
    if (!outcome.ok)
        return outcome;
    try {
        m_numeric = hasNumericCondActs(db);
    } catch (const core::OrvixError &) {
        return {false, u"Table Tables of the adventure cannot be read, so the adventure cannot be played."_s};
    }
    // From now on the entries changed are known by their rows.
    m_logged = m_numeric && logEntryChanges(db);
    m_read = std::move(s);
    return outcome;
}

bool KeptReading::keepWithEntriesOf(const KeptReading &own, const KeptReading &entries)
{
    // Neither argument may be this object: it would be emptied here before it is read, and the
    // call would return false. After this m_logged is false and m_entryAt empty, so later loads
    // are offered no kept entries.
    clear();
    if (!own.m_read || !entries.m_read || !own.m_numeric || !entries.m_numeric)
        return false;
    auto s = std::make_unique<EngineState>(*own.m_read);
    s->P = entries.m_read->P;
    s->processTables = entries.m_read->processTables;
    s->processItems = entries.m_read->processItems;
    try {
        // The entries were checked against their own adventure's condacts; now they must also fit
        // the parameter counts of `own`.
        checkEntryCodes(*s);
    } catch (const LoadRefused &) {
        return false;
    }
    m_numeric = true;
    m_read = std::move(s);
    return true;
}

// Vocabulary counts here only when the condacts are read as text, while CondActs, ProcessTables
// and Tables count either way.
bool KeptReading::readsEntriesAfter(const QStringList &tables) const
{
    return std::any_of(tables.begin(), tables.end(), [this](const QString &table) {
        return (PartsOfTable(table.toLower(), m_numeric) & ProcessRows) != 0;
    });
}

void KeptReading::setChanged(const QStringList &tables)
{
    // The list is replaced, not added to, so one call must name every table that differs from the
    // reading. An empty list lets the next load take its stores from the reading.
    m_changed.clear();
    for (const QString &table : tables)
        m_changed.insert(table.toLower());
}

void KeptReading::forgetChangedEntries(core::Connection &db) const
{
    // Without logging there is nothing to empty. The temp schema belongs to one connection, so
    // `db` must be the one that read() was given.
    if (m_logged)
        db.execute(u"DELETE FROM temp.orvix_entry_changes"_s);
}

void KeptReading::clear()
{
    m_read.reset();
    m_changed.clear();
    m_entryAt.clear();
    m_logged = false;
}

LoadOutcome LoadAdventureData(core::Connection &db, EngineState &state, const KeptReading *kept)
{
    // Starting from a copy carries over what no reader fills, such as the engine switches, and
    // leaves `state` whole if the reading fails.
    EngineState s = state;
    unsigned parts = AllParts;
    KeptEntries entries;
    if (kept && kept->m_read && kept->m_logged)
        entries = {kept->m_read.get(), kept->m_entryAt};
    if (kept && kept->m_read) {
        // Only changed tables add parts. If just Messages changed, the message stores are read and
        // the other parts are copied from the kept reading.
        parts = 0;
        for (const QString &table : kept->m_changed)
            parts |= PartsOfTable(table, kept->m_numeric);
        // The words as another rule reads them.
        if (s.WordLettersRead != kept->m_read->WordLettersRead)
            parts |= VocabularyRows;
        TakeParts(*kept->m_read, s, parts);
    }
    if (LoadOutcome outcome = ReadAdventure(db, s, parts, entries.read ? &entries : nullptr); !outcome.ok)
        return outcome;

    // These belong to a running game rather than to a table, so neither the readers nor TakeParts
    // set them. A depth of -1 means an empty call stack.
    s.intCallStack = {};
    s.intCallDepth = -1;
    s.lngSaveTurn = 1;
    s.EngineInputLine.clear();
    s.strShownPicture.clear();
    s.TimeOutInterval = 0;
    s.TimeOutEnabled = false;
    // The first change the caller can see. The shared core settings follow it, so a refused load
    // leaves those alone as well.
    state = std::move(s);

    core::CoreState &core = core::coreState();
    core.UseGraphics = state.Adventure.Graphics;
    core.UseCharSets = state.Adventure.CharSets;
    core.AdventureType = state.Adventure.AdvenType;
    core.AdventureTypeLower = state.Adventure.AdvenType.toLower();
    core::DatabaseState &db0 = core::databaseState();
    db0.CondActsOrder = u"CANum"_s;
    db0.CommandsOrder = u"CONum"_s;
    db0.ObjectsOrder = u"ObjNum"_s;
    db0.TablesOrder = u"TableNum, FieldName"_s;
    db0.VocabularyOrder = u"VocTypeN, VocNum, Word"_s;
    return {true, {}};
}

} // namespace orvix::engine
