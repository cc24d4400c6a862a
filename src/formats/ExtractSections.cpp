// The extract's vocabulary, text, connection and object sections.

#include "ExtractSupport.h"
#include "UnOrvText.h"

#include "core/Database.h"
#include "core/Routines.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::CompressText;
using orvix::core::GetField;
using orvix::core::SubStr;

namespace orvix::formats::extract {

namespace {

struct WordType
{
    const char16_t *name;
    int type;
    const char16_t *stored;
};

const WordType kWordTypes[] = {
    {u"Verb", 0, u"Verb"},         {u"Adverb", 1, u"Adverb"},     {u"Noun", 2, u"Noun"},
    {u"Adjective", 3, u"Adjective"}, {u"Adjetive", 3, u"Adjective"}, {u"Preposition", 4, u"Preposition"},
    {u"Conjunction", 5, u"Conjugation"}, {u"Conj.", 5, u"Conjugation"}, {u"Pronoun", 6, u"Pronoun"},
    {u"RESERVED", 7, u"RESERVED"},
};

// Field n of a compressed line, "" past its end.
QString Field(const QString &compressed, int n)
{
    const QString f = GetField(n, u" "_s, compressed);
    return f == u" "_s ? QString() : f;
}

void RequireRow(ReadState &s, int changed, const QString &what)
{
    if (changed == 0)
        s.fail(what + u" has no row"_s);
}

} // namespace

void LoadUnOrvVocab(ReadState &s)
{
    s.progress.start(255);
    int index = 0;
    const int numberColumn = s.brenn ? 6 : 7;
    const int typeColumn = s.level == 2 ? 10 : 11;
    while (s.next(u"the end of the vocabulary"_s) != DashLine()) {
        if (s.line.isEmpty() || s.line == u"Vocabulary"_s || s.line == u"----------"_s)
            continue;
        // The word column is six wide: the decompiler fills five letters of
        // it, this program's writer up to six.
        QString word = SubStr(s.line, 0, 6).trimmed().section(u' ', 0, 0);
        QString columns = s.line;
        // A word longer than its column stands alone, with its number and
        // type on the next line under their usual columns.
        const QString trimmed = s.line.trimmed();
        if (trimmed.size() > 5 && !trimmed.contains(u' ') && s.line.startsWith(trimmed)) {
            word = trimmed;
            columns = s.next(u"the number of the word "_s + word);
        }
        const QString numberText = SubStr(columns, numberColumn, 3).trimmed();
        const int number = s.number(numberText, u"the word number"_s);
        const QString typeName = SubStr(columns, typeColumn, 11).trimmed();
        int type = 2;
        QString stored = u"Noun"_s;
        for (const WordType &t : kWordTypes) {
            if (typeName == QStringView(t.name)) {
                type = t.type;
                stored = QString::fromUtf16(t.stored);
                break;
            }
        }
        if (word.isEmpty())
            s.fail(u"a vocabulary line without a word"_s);
        AdventureConnection().execute(
            u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s,
            {index++, number, word, stored, type});
        s.progress.step();
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Vocabulary"_s);
    if (s.brenn)
        s.reporter.addToStatusCR(u"All words set to Nouns."_s);
}

void LoadUnOrvText(ReadState &s)
{
    struct Section
    {
        QString header, prefix;
        int field;
        QString table, numberColumn, textColumn;
        int count;
    };
    const bool oldSystem = s.level == 2;
    Section sec;
    switch (s.state) {
    case 2: sec = {u"MESSAGES"_s, u"Message"_s, 1, u"Messages"_s, u"msgnum"_s, u"msgmsg"_s, s.msgCount}; break;
    case 3:
        sec = {u"SYSTEM MESSAGES"_s, oldSystem ? u"Message"_s : u"System Message"_s, oldSystem ? 1 : 2,
               u"SystemMessages"_s, u"smsgnum"_s, u"smsgmsg"_s, s.sysMsgCount};
        break;
    case 4: sec = {u"LOCATIONS"_s, u"Location"_s, 1, u"Locations"_s, u"locnum"_s, u"locdesc"_s, s.locCount}; break;
    default: sec = {u"OBJECT NAMES"_s, u"Object"_s, 1, u"Objects"_s, u"objnum"_s, u"objdesc"_s, s.objCount}; break;
    }
    s.progress.start(sec.count + 25);
    const QString underline(sec.header.size(), u'-');
    while (s.next(u"the end of "_s + sec.header) != DashLine()) {
        if (s.line.isEmpty() || s.line == sec.header || s.line == underline || !s.line.startsWith(sec.prefix))
            continue;
        const int number = s.number(Field(CompressText(s.line), sec.field), sec.prefix + u" number"_s);
        const QString text = UnOrvText(s.next(u"the text of "_s + sec.prefix + u" "_s + QString::number(number)));
        auto &db = AdventureConnection();
        switch (s.state) {
        case 2:
            db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {number, text});
            break;
        case 3:
            if (db.execute(u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = ?"_s, {text, number}) == 0)
                db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {number, text});
            break;
        case 4:
            db.execute(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits, picloc, pickey, "
                       u"locshortdesc, picgraphic, oldpicloc) VALUES (?, ?, 0, '', '', '', '', '', 1, ' ')"_s,
                       {number, text});
            break;
        default:
            db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, "
                       u"objlocdesc, objloc, objweight, objattr, objattrn) "
                       u"VALUES (?, ?, '_', 255, '_', 255, 'Not created.', 252, 1, '', 0)"_s,
                       {number, text});
            break;
        }
        s.progress.step();
    }
    if (s.state == 3) {
        auto &db = AdventureConnection();
        const int highest = db.scalar(u"SELECT coalesce(max(smsgnum), -1) FROM SystemMessages"_s).toInt();
        db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {highest + 1, u"Script IS on."_s});
        db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {highest + 2, u"Script IS off."_s});
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded Orv "_s + sec.header);
}

namespace {

struct PendingLocation
{
    bool open = false;
    int number = 0;
    QString exits, numeric;
    int items = 0;
    int line = 0;
    QString text;
};

QString ExitCondition(const ReadState &s)
{
    return s.brenn ? u"voctypen = 0 OR voctypen = 2"_s : u"voctypen = 0 OR (voctypen = 2 AND vocnum < 20)"_s;
}

void AddExit(ReadState &s, PendingLocation &loc, const QString &exit)
{
    const QString word = Field(exit, 0);
    const QString dest = Field(exit, 1);
    s.number(dest, u"the destination"_s);
    const int wordNumber = s.wordNumber(word, ExitCondition(s), u"the exit word"_s);
    const QString numeric = QString::number(wordNumber) + u" "_s + dest;
    loc.exits += loc.exits.isEmpty() ? exit : u" "_s + exit;
    loc.numeric += loc.numeric.isEmpty() ? numeric : u" "_s + numeric;
    loc.items += 2;
}

void WriteLocation(ReadState &s, PendingLocation &loc)
{
    if (!loc.open)
        return;
    const int changed = AdventureConnection().execute(
        u"UPDATE Locations SET numexits = ?, exits = ?, numericexits = ? WHERE locnum = ?"_s,
        {loc.items, loc.exits, loc.numeric, loc.number});
    if (changed == 0)
        s.failAt(loc.line, loc.text, u"location "_s + QString::number(loc.number) + u" has no row"_s);
    s.progress.step();
    loc = PendingLocation{};
}

} // namespace

void LoadUnOrvConns(ReadState &s)
{
    s.progress.start(s.locCount + 25);
    PendingLocation loc;
    while (s.next(u"the end of CONNECTIONS"_s) != DashLine()) {
        if (s.line == u"CONNECTIONS"_s || s.line == u"-----------"_s)
            continue;
        if (s.line.startsWith(u"Location"_s)) {
            // A location without the closing empty line still keeps its exits.
            WriteLocation(s, loc);
            const QString compressed = CompressText(s.line);
            const qsizetype colon = compressed.indexOf(u':');
            if (colon < 0)
                s.fail(u"a location line without ':'"_s);
            loc.open = true;
            loc.line = s.stream->lineNumber();
            loc.text = s.line;
            loc.number = s.number(Field(compressed.left(colon), 1), u"the location number"_s);
            AddExit(s, loc, compressed.mid(colon + 1).trimmed());
        } else if (s.line.startsWith(u' ') && loc.open) {
            AddExit(s, loc, CompressText(s.line).trimmed());
        } else {
            WriteLocation(s, loc);
        }
    }
    WriteLocation(s, loc);
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Location Connections"_s);
}

namespace {

// The number of an object's noun (type 2) or adjective (type 3). This
// program's writer cuts a word to its columns and writes its number after
// it: the word of that number that begins with the letters kept, the word
// itself first, is the one meant (CANDLE 64 and CANDLES 65 both read
// "CANDLE"), and `word` becomes that word. Otherwise the word decides.
int ObjectWord(ReadState &s, QString &word, const QString &numberText, int type, const QString &what)
{
    const QString condition = type == 2 ? u"voctypen = 2 OR voctypen = 7"_s : u"voctypen = 3 OR voctypen = 7"_s;
    bool ok = false;
    const int number = numberText.toInt(&ok);
    const QString whole = ok && !word.isEmpty() ? s.numberedWord(number, type, word) : QString();
    if (whole.isNull())
        return s.wordNumber(word, condition, what); // fails, naming the word, when there is none
    word = whole;
    return number;
}

} // namespace

void LoadUnOrvObjWord(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    auto &db = AdventureConnection();
    while (s.next(u"the end of OBJECT WORDS"_s) != DashLine()) {
        if (s.line == u"OBJECT WORDS"_s || s.line == u"------------"_s || s.line.isEmpty())
            continue;
        if (s.line == u"INITIALLY AT"_s) {
            // No object words in this extract: the next section has begun.
            db.execute(u"UPDATE Objects SET objnoun = '_', objadject = '_', objnumnoun = 0, objnumadject = 0"_s);
            break;
        }
        const QString compressed = CompressText(s.line);
        const int object = s.number(Field(compressed, 1), u"the object number"_s);
        QString noun = Field(compressed, 2);
        const int adjectiveField = noun == u"_"_s ? 3 : 4;
        QString adj = Field(compressed, adjectiveField);
        const int nounNumber = ObjectWord(s, noun, Field(compressed, 3), 2, u"the noun"_s);
        int adjNumber = 0;
        if (s.brenn)
            adj.clear();
        else
            adjNumber = ObjectWord(s, adj, Field(compressed, adjectiveField + 1), 3, u"the adjective"_s);
        RequireRow(s,
                   db.execute(u"UPDATE Objects SET objnoun = ?, objnumnoun = ?, objadject = ?, objnumadject = ? "
                              u"WHERE objnum = ?"_s,
                              {noun, nounNumber, adj, adjNumber, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Words"_s);
    if (s.brenn)
        s.reporter.addToStatusCR(u"Brenn objects have no adjective; each keeps the weight 1."_s);
}

void LoadUnOrvObjLoc(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    const QString header = s.level == 2 ? u"INITIALY AT"_s : u"INITIALLY AT"_s;
    const QString underline(header.size(), u'-');
    auto &db = AdventureConnection();
    while (s.next(u"the end of "_s + header) != DashLine()) {
        if (s.line == header || s.line == underline || s.line.isEmpty())
            continue;
        const QString compressed = CompressText(s.line);
        const int object = s.number(Field(compressed, 1), u"the object number"_s);
        const QString where = Field(compressed, 2);
        int loc = 0;
        QString desc;
        if (where == u"NC"_s) {
            loc = 252;
            desc = u"Not created."_s;
        } else if (where == u"W"_s) {
            loc = 253;
            desc = u"Worn."_s;
        } else if (where == u"C"_s) {
            loc = 254;
            desc = u"Carried."_s;
        } else {
            loc = s.number(where, u"the location"_s);
            desc = u"At "_s + QString::number(loc) + u"."_s;
        }
        RequireRow(s, db.execute(u"UPDATE Objects SET objloc = ?, objlocdesc = ? WHERE objnum = ?"_s, {loc, desc, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Locations"_s);
}

void LoadUnOrvObjAttr(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    auto &db = AdventureConnection();
    while (s.next(u"the end of OBJECT WEIGHT AND TYPE"_s) != DashLine()) {
        if (s.line.isEmpty() || s.line == u"OBJECT WEIGHT AND TYPE"_s || s.line == u"----------------------"_s)
            continue;
        const QString compressed = CompressText(s.line);
        const int object = s.number(GetField(0, u":"_s, Field(compressed, 1)), u"the object number"_s);
        const int weight = s.number(Field(compressed, 3), u"the weight"_s);
        QString attr;
        int attrN = 0;
        if (Field(compressed, 4) == u"C"_s) {
            attr = u"C"_s;
            attrN = 1;
            if (Field(compressed, 5) == u"W"_s) {
                attr = u"CWR"_s;
                attrN = 3;
            }
        } else if (Field(compressed, 4) == u"W"_s) {
            attr = u"WR"_s;
            attrN = 2;
        }
        RequireRow(s,
                   db.execute(u"UPDATE Objects SET objweight = ?, objattr = ?, objattrn = ? WHERE objnum = ?"_s,
                              {weight, attr, attrN, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Weight and Attributes"_s);
}

} // namespace orvix::formats::extract
