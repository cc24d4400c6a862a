#include "AdventureLoader.h"

#include "CondactTable.h"
#include "EngineError.h"
#include "Markup.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/Markup.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// A refusal of the load, raised inside and turned into the outcome's message.
struct LoadRefused
{
    QString message;
};

[[noreturn]] void refuse(const QString &message)
{
    throw LoadRefused{message};
}

int intOf(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A number of the data as a 16-bit value, or a refusal naming where it stands.
int16_t numberToken(const QString &token, const QString &where)
{
    bool ok = false;
    const int value = token.toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        refuse(where + u" holds \""_s + token + u"\", which is not a number the engine can store"_s);
    return int16_t(value);
}

// Numbers 0..n-1 without gaps or repeats; n is the count of rows.
void checkDense(const std::vector<int> &numbers, const QString &table, const QString &what)
{
    std::vector<char> seen(numbers.size(), 0);
    for (int n : numbers) {
        if (n < 0 || size_t(n) >= numbers.size())
            refuse(u"Table "_s + table + u" cannot be played: "_s + what + u' ' + QString::number(n)
                   + u" is out of order (the numbers must run from 0 to "_s + QString::number(numbers.size() - 1)
                   + u" without gaps)"_s);
        if (seen[size_t(n)])
            refuse(u"Table "_s + table + u" cannot be played: "_s + what + u' ' + QString::number(n)
                   + u" appears twice"_s);
        seen[size_t(n)] = 1;
    }
}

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
    a.SaveNameIsNull = v[3].isNull();
    a.AdvenType = textOf(v[4]);
    a.MaxObj = intOf(v[5]);
    a.MaxWeight = intOf(v[6]);
    a.Font = intOf(v[7]);
    a.FontSize = intOf(v[8]);
    a.DefPrintWidth = intOf(v[9]);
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
        numbers.push_back(intOf(row[0]));
    checkDense(numbers, u"Flags"_s, u"flag"_s);
    s.F = int(numbers.size());
    if (s.F < 1019)
        refuse(u"Table Flags cannot be played: it must hold the flags 0 to 1018, the engine's own included"_s);
    s.intFlags.assign(size_t(HistorySlots) * size_t(s.F), 0);
    s.intRamFlags.assign(size_t(s.F), 0);
    s.intAutoFlags.assign(size_t(s.F), 0);
}

void readObjects(core::Connection &db, EngineState &s, bool orvix)
{
    const core::QueryResult r = db.query(
        orvix ? u"SELECT objnum, objloc, objweight, objattrn, objnumnoun, objnumadject FROM objects"_s
              : u"SELECT objnum, objloc, objweight, objattrn, objnumnoun, objnumadject, objdesc FROM objects"_s);
    std::vector<int> numbers;
    for (const auto &row : r.rows)
        numbers.push_back(intOf(row[0]));
    checkDense(numbers, u"Objects"_s, u"object"_s);
    s.O = int(numbers.size());
    s.intObjects.assign(size_t(HistorySlots) * size_t(s.O) * ObjectAttributes, 0);
    s.intRamObjects.assign(size_t(s.O), 0);
    s.strObjTexts.assign(orvix ? 0 : size_t(s.O), QString());
    for (const auto &row : r.rows) {
        const int n = intOf(row[0]);
        for (int a = 0; a < ObjectAttributes; ++a) {
            static constexpr int column[ObjectAttributes] = {1, 2, 3, 4, 5};
            s.setObject(n, a, intOf(row[size_t(column[a])]));
        }
        if (!orvix)
            s.strObjTexts[size_t(n)] = textOf(row[6]);
    }
}

void readLocations(core::Connection &db, EngineState &s, bool orvix)
{
    const core::QueryResult r = db.query(
        orvix ? u"SELECT locnum, numexits, numericexits, pickey, picloc FROM locations WHERE locnum >= 0"_s
              : u"SELECT locnum, numexits, numericexits, pickey, picloc, locdesc, locshortdesc FROM locations "
                "WHERE locnum >= 0"_s);
    if (r.rows.empty())
        refuse(u"Table Locations has no location: the adventure cannot be played"_s);
    s.L = 0;
    s.X = 0;
    for (const auto &row : r.rows) {
        s.L = std::max(s.L, intOf(row[0]));
        s.X = std::max(s.X, intOf(row[1]));
    }
    s.intExits.assign(size_t(HistorySlots) * size_t(s.locationRows()) * size_t(s.exitItems()), 0);
    s.strLocTexts.assign(size_t(s.locationRows()), {});
    s.intRamVisited.assign(size_t(s.locationRows()), 0);
    s.locationHasRow.assign(size_t(s.L) + 1, 0);
    for (const auto &row : r.rows) {
        const int n = intOf(row[0]);
        s.locationHasRow[size_t(n)] = 1;
        const int count = intOf(row[1]);
        if (!textOf(row[3]).isEmpty())
            s.strLocTexts[size_t(n)][0] = textOf(row[4]);
        s.setExitItem(n, 1, count);
        if (count > 0) {
            const QStringList tokens = textOf(row[2]).split(u' ', Qt::SkipEmptyParts);
            const QString where = u"Location "_s + QString::number(n) + u": NumericExits"_s;
            for (qsizetype k = 0; k < tokens.size() && k <= s.X; ++k)
                s.setExitItem(n, int(k) + 2, numberToken(tokens[k], where));
        }
        if (!orvix) {
            s.strLocTexts[size_t(n)][1] = textOf(row[5]);
            s.strLocTexts[size_t(n)][2] = textOf(row[6]);
        }
    }
}

void readMessages(core::Connection &db, EngineState &s)
{
    const core::QueryResult sys = db.query(u"SELECT smsgnum, smsgmsg FROM systemmessages"_s);
    std::vector<int> numbers;
    for (const auto &row : sys.rows)
        numbers.push_back(intOf(row[0]));
    checkDense(numbers, u"SystemMessages"_s, u"system message"_s);
    s.S = int(numbers.size());
    s.strSysMessages.assign(size_t(s.S), {});
    for (const auto &row : sys.rows) {
        const QString text = textOf(row[1]);
        s.strSysMessages[size_t(intOf(row[0]))] = {text, core::StripTags(text)};
    }

    const core::QueryResult msg = db.query(u"SELECT msgnum, msgmsg FROM messages"_s);
    numbers.clear();
    for (const auto &row : msg.rows)
        numbers.push_back(intOf(row[0]));
    checkDense(numbers, u"Messages"_s, u"message"_s);
    s.M = int(numbers.size());
    s.strMessages.assign(size_t(s.M), QString());
    for (const auto &row : msg.rows)
        s.strMessages[size_t(intOf(row[0]))] = textOf(row[1]);
}

void readVocabulary(core::Connection &db, EngineState &s)
{
    Vocabulary v;
    const core::QueryResult r =
        db.query(u"SELECT vocnum, word, voctypen, voctype FROM vocabulary ORDER BY voctypen, vocnum, word"_s);
    for (const auto &row : r.rows) {
        const VocabRow word{intOf(row[0]), intOf(row[2]), textOf(row[1]), textOf(row[3])};
        v.byWord[word.word.toUpper()].push_back(word);
        if (word.type == 5)
            v.conjunctions << word.word;
        if (word.type == 2)
            v.nounNumbers.insert(word.num);
        const qint64 key = Vocabulary::key(word.type, word.num);
        if (!v.byTypeAndNum.contains(key))
            v.byTypeAndNum.insert(key, word.word);
        const QString nameKey = word.typeName.toUpper() + u'|' + QString::number(word.num);
        if (!v.byTypeNameAndNum.contains(nameKey))
            v.byTypeNameAndNum.insert(nameKey, word.word);
    }
    s.vocabulary = std::move(v);
}

void readParamCounts(core::Connection &db, EngineState &s)
{
    const core::QueryResult r = db.query(u"SELECT canum, canumparam, caname FROM condacts ORDER BY canum"_s);
    if (r.rows.empty())
        refuse(u"Table CondActs has no row: the adventure cannot be played"_s);
    s.H = intOf(r.rows.back()[0]);
    s.intParamCounts.assign(size_t(std::max(s.H, HighestCondact)) + 1, -1);
    for (const auto &row : r.rows) {
        const int code = intOf(row[0]);
        const int count = intOf(row[1]);
        const QString name = u"Condact "_s + textOf(row[2]).trimmed() + u" ("_s + QString::number(code) + u')';
        if (code < LowestCondact)
            refuse(u"Table CondActs: "_s + name + u" has a code below 101"_s);
        if (count < 0 || count > 2)
            refuse(u"Table CondActs: "_s + name + u" gives "_s + QString::number(count)
                   + u" parameters; a condact has 0 to 2"_s);
        const CondactInfo *info = FindCondact(code);
        if (info && info->params >= 0 && info->params != count)
            refuse(u"Table CondActs: "_s + name + u" gives "_s + QString::number(count)
                   + u" parameters, but the engine reads "_s + QString::number(info->params));
        s.intParamCounts[size_t(code)] = int16_t(count);
    }
}

bool hasNumericCondActs(core::Connection &db)
{
    if (db.hasTable(u"Tables"_s))
        return db.scalar(u"SELECT count(*) FROM tables WHERE tablenum = 6 AND lower(fieldname) = lower(?)"_s,
                         {u"NumericCondActs"_s})
                   .toInt() > 0;
    return db.column(u"ProcessTables"_s, u"NumericCondActs"_s).has_value();
}

// Condact text of a database older than the numeric form, turned into numbers
// by names. The words of the object-location parameters become their numbers.
class LegacyConverter
{
public:
    explicit LegacyConverter(core::Connection &db)
    {
        for (const auto &row : db.query(u"SELECT canum, caname, canumparam, caparam1 FROM condacts"_s).rows)
            m_condacts.insert(textOf(row[1]).trimmed().toUpper(), {intOf(row[0]), intOf(row[2]), intOf(row[3])});
        for (const auto &row : db.query(u"SELECT vocnum, word, voctypen FROM vocabulary"_s).rows) {
            const QString key = textOf(row[1]).toUpper() + u'|' + QString::number(intOf(row[2]));
            if (!m_words.contains(key))
                m_words.insert(key, intOf(row[0]));
        }
    }

    std::vector<int16_t> convert(const QString &text, const QString &where) const
    {
        const QStringList tokens = text.trimmed().split(u' ', Qt::SkipEmptyParts);
        std::vector<int16_t> out;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QString name = tokens[i].toUpper();
            const auto found = m_condacts.constFind(name);
            if (found == m_condacts.cend())
                refuse(where + u": condact "_s + tokens[i] + u" has no row in table CondActs"_s);
            out.push_back(int16_t(found->code));
            for (int k = 1; k <= found->params && i + k < tokens.size(); ++k)
                out.push_back(parameter(name, *found, k, tokens[i + k], where));
            i += found->params;
        }
        return out;
    }

private:
    struct Def
    {
        int code;
        int params;
        int kind1;
    };

    int16_t parameter(const QString &name, const Def &def, int k, const QString &token, const QString &where) const
    {
        static const QHash<QString, int> kPlaces = {
            {u"NOTCR"_s, LocNotCreated}, {u"WORN"_s, LocWorn}, {u"CARRIED"_s, LocCarried}, {u"HERE"_s, LocHere}};
        if (k == 1 && def.kind1 == 8) {
            static const QHash<QString, int> kWordType = {{u"ADJECT1"_s, 3}, {u"ADJECT2"_s, 3}, {u"ADVERB"_s, 1},
                                                         {u"NOUN2"_s, 2}, {u"PREP"_s, 4}};
            const QString word = token.toUpper();
            const int type = kWordType.value(name, 7);
            for (int t : {type, 7}) {
                const auto it = m_words.constFind(word + u'|' + QString::number(t));
                if (it != m_words.cend())
                    return int16_t(*it);
            }
            refuse(where + u": the word "_s + token + u" is not in table Vocabulary"_s);
        }
        if (kPlaces.contains(token.toUpper()))
            return int16_t(kPlaces.value(token.toUpper()));
        return numberToken(token, where);
    }

    QHash<QString, Def> m_condacts;
    QHash<QString, int> m_words;
};

void readProcesses(core::Connection &db, EngineState &s)
{
    const bool numeric = hasNumericCondActs(db);
    const core::QueryResult r = db.query(
        numeric ? u"SELECT estype, w1num, w2num, numcas, numericcondacts, canum FROM processtables "
                  "ORDER BY estype, w1num, w2num, canum"_s
                : u"SELECT estype, w1num, w2num, numcas, condacts, canum FROM processtables "
                  "ORDER BY estype, w1num, w2num, canum"_s);
    std::optional<LegacyConverter> legacy;
    if (!numeric)
        legacy.emplace(db);

    std::vector<int> counts(HighestProcessTable + 1, 0);
    s.P = 0;
    for (const auto &row : r.rows) {
        const int p = intOf(row[0]);
        if (p < 0 || p > HighestProcessTable)
            refuse(u"Table ProcessTables: process table "_s + QString::number(p)
                   + u" cannot be played (process tables are numbered 0 to 256)"_s);
        s.P = std::max(s.P, p);
        ++counts[size_t(p)];
    }
    s.processTables.assign(size_t(s.P) + 1, {});
    s.processItems.clear();
    int previous = -1;
    int entry = 0;
    for (const auto &row : r.rows) {
        const int p = intOf(row[0]);
        entry = (p != previous) ? 0 : entry + 1;
        previous = p;
        const QString where = u"Process table "_s + QString::number(p) + u", entry "_s + QString::number(entry)
                              + u" (key "_s + QString::number(intOf(row[5])) + u')';
        std::vector<int16_t> numbers;
        if (numeric) {
            const QString text = core::StringFunctions(textOf(row[4]), u"compress,trim"_s);
            for (const QString &token : text.split(u' ', Qt::SkipEmptyParts))
                numbers.push_back(numberToken(token, where + u": NumericCondActs"_s));
        } else {
            numbers = legacy->convert(textOf(row[4]), where);
        }
        const int numCAs = intOf(row[3]);
        ProcessTable &table = s.processTables[size_t(p)];
        table.entryStart.push_back(int32_t(s.processItems.size()));
        table.entryLength.push_back(int32_t(4 + std::max<size_t>(size_t(std::max(numCAs, 0)), numbers.size())));
        s.processItems.insert(s.processItems.end(),
                              {int16_t(counts[size_t(p)] - 1), int16_t(intOf(row[1])), int16_t(intOf(row[2])),
                               int16_t(numCAs)});
        s.processItems.insert(s.processItems.end(), numbers.begin(), numbers.end());
        s.processItems.resize(size_t(table.entryStart.back() + table.entryLength.back()), 0);
    }
}

// Every condact code an entry runs must have a CondActs row, so the walk over
// its numbers is known before play.
void checkEntryCodes(const EngineState &s)
{
    for (int p = 0; p <= s.P; ++p) {
        for (int e = 0; e < s.entryCount(p); ++e) {
            const int last = s.processItem(p, e, 3) + 3;
            for (int pos = 4; pos <= last;) {
                const int code = s.processItem(p, e, pos);
                if (code > 0 && (code >= int(s.intParamCounts.size()) || s.intParamCounts[size_t(code)] < 0))
                    refuse(u"Process table "_s + QString::number(p) + u", entry "_s + QString::number(e)
                           + u": condact code "_s + QString::number(code) + u" has no row in table CondActs"_s);
                pos += 1 + (code > 0 ? s.intParamCounts[size_t(code)] : 0);
            }
        }
    }
}

void setStartFlags(EngineState &s)
{
    int carried = 0;
    for (int o = 0; o < s.O; ++o)
        if (s.object(o, ObjLocation) == LocCarried)
            ++carried;
    s.setFlag(1, std::min(carried, 999));
    s.setFlag(1012, 12);
    for (int f = 33; f <= 47; ++f) {
        s.setFlag(f, (f >= 37 && f <= 42) ? 0 : 255);
        s.strWordTexts[size_t(f - 33)] = u"Null"_s;
    }
    SetAutoFlags(s);
    s.setFlag(37, s.Adventure.MaxObj);
    s.setFlag(52, s.Adventure.MaxWeight);
    s.setFlag(1014, 255);
}

} // namespace

void SetAutoFlags(EngineState &state)
{
    static constexpr std::pair<int, int> kSteps[] = {{2, 4}, {3, 5}, {4, 6}, {5, 1}, {6, 1},
                                                     {7, 1}, {8, 1}, {9, 2}, {10, 3}};
    for (const auto &[f, code] : kSteps)
        if (f < int(state.intAutoFlags.size()))
            state.intAutoFlags[size_t(f)] = int16_t(-code);
}

LoadOutcome LoadAdventureData(core::Connection &db, EngineState &state)
{
    EngineState s = state;
    try {
        readAdventureRow(db, s.Adventure);
        const bool orvix = s.Adventure.AdvenType.toLower() == u"orvix"_s;
        readFlags(db, s);
        readObjects(db, s, orvix);
        readLocations(db, s, orvix);
        s.M = 0;
        s.S = 0;
        s.strMessages.clear();
        s.strSysMessages.clear();
        if (!orvix)
            readMessages(db, s);
        readVocabulary(db, s);
        readParamCounts(db, s);
        readProcesses(db, s);
        checkEntryCodes(s);
        if (!s.Adventure.DefPicKey.isEmpty())
            s.strLocTexts[size_t(s.L + 1)][0] = s.Adventure.DefPicLoc;
        setStartFlags(s);
    } catch (const LoadRefused &refused) {
        return {false, refused.message};
    } catch (const core::OrvixError &error) {
        return {false, error.message()};
    }

    s.intCallStack = {};
    s.intCallDepth = -1;
    s.lngSaveTurn = 1;
    s.EngineInputLine.clear();
    s.strShownPicture.clear();
    s.TimeOutInterval = 0;
    s.TimeOutEnabled = false;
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
