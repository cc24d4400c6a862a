#include "AdventureGenerator.h"
#include "AdventureGeneratorParts.h"

#include "adventure/CondActText.h"
#include "adventure/LaidOutBreaks.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Markup.h"
#include "core/TableCatalogue.h"
#include "dbcreate/CreateNewDatabase.h"
#include "import/BrennText.h"
#include "repair/CorrectDatabase.h"

#include <QSet>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace generation {

namespace {

// Words an author may well choose that are also the names of condacts and
// drawing commands, by the type they are given.
const std::vector<std::pair<QString, int>> LookAlikes{
    {u"OVER"_s, Preposition}, {u"LINE"_s, Noun},   {u"PLOT"_s, Noun},      {u"INK"_s, Adjective}, {u"FILL"_s, Verb},
    {u"PAPER"_s, Noun},       {u"BLOCK"_s, Noun},  {u"AT"_s, Preposition}, {u"SET"_s, Verb},      {u"FLASH"_s, Adverb},
    {u"TEXT"_s, Noun},        {u"DONE"_s, Adverb}, {u"END"_s, Noun}};

// Letters of the words and texts: plain ones, and accented ones an 8-bit
// file in Windows-1252 can hold.
const QString Plain = u"ABCDEFGHIJKLMNOPRSTUVWY"_s;
const QString Accented = u"ÁÉÍÓÚÑÜÇÀÈÖÄ"_s;

} // namespace


void Generator::readWords()
{
    m_words.clear();
    for (const auto &r : db().query(u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY rowid"_s).rows) {
        m_words.push_back({r[0].toString(), r[1].toInt(), r[2].toInt()});
        m_keys.insert(adventure::WordKey(r[0].toString(), m_length));
    }
}

std::vector<Word> Generator::wordsOf(int type) const
{
    std::vector<Word> out;
    for (const Word &w : m_words)
        if (w.type == type && w.text != u"_"_s && w.text != u"*"_s)
            out.push_back(w);
    return out;
}

QString Generator::newWordText(int longest)
{
    QString text;
    const int size = m_dice.between(2, std::max(2, longest));
    for (int i = 0; i < size; ++i)
        text += i > 0 && m_dice.chance(15) ? Accented.at(m_dice.below(int(Accented.size())))
                                           : Plain.at(m_dice.below(int(Plain.size())));
    return text;
}

// A word whose text is no other word's, of any type, at the type's length.
bool Generator::addWord(const QString &text, int type, int number)
{
    const QString key = adventure::WordKey(text, m_length);
    if (m_keys.contains(key))
        return false;
    m_keys.insert(key);
    exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
         u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
         {number, adventure::CutWord(text, m_length), type, TypeNames[type]});
    m_words.push_back({adventure::CutWord(text, m_length), number, type});
    ++m_result.wordsAdded;
    return true;
}

int Generator::freeNumber(int type)
{
    for (;;) {
        // Nouns and verbs below 20 are the movement words.
        const int number = type == Verb || type == Noun ? m_dice.between(60, 250) : m_dice.between(20, 250);
        if (std::none_of(m_words.begin(), m_words.end(),
                         [&](const Word &w) { return w.type == type && w.number == number; }))
            return number;
    }
}

void Generator::addWords()
{
    // A Brenn adventure has nouns alone; the others every type of word.
    const std::vector<int> types =
        brenn() ? std::vector<int>{Noun}
                : std::vector<int>{Verb, Adverb, Noun, Adjective, Preposition, Conjugation, Pronoun};
    const int longest = m_type == u"Orvix"_s ? 10 : m_length;
    // OVER and LINE always: the words an author meets first among them.
    for (const auto &[text, type] : LookAlikes)
        if (text == u"OVER"_s || text == u"LINE"_s || m_dice.chance(60))
            addWord(text, brenn() ? Noun : type, freeNumber(brenn() ? Noun : type));
    // A Brenn game may hold verbs beside its nouns (an author's, or those an
    // earlier listing import made of DROP, WEAR and LOOK on 21, 22 and 25):
    // the lowest numbers no noun then holds, where words added by a rule
    // that looked at nouns alone would stand.
    if (brenn() && m_dice.chance(70)) {
        exec(u"UPDATE Vocabulary SET voctypen = 0, voctype = 'Verb' WHERE voctypen = 2 AND vocnum IN (21, 22, 25)"_s);
        for (Word &w : m_words)
            if (w.type == Noun && (w.number == 21 || w.number == 22 || w.number == 25))
                w.type = Verb;
    }
    for (int type : types) {
        const int count = m_dice.between(2, type == Noun || type == Verb ? 8 : 3);
        for (int i = 0; i < count; ++i) {
            const int number = freeNumber(type);
            if (!addWord(newWordText(longest), type, number))
                continue;
            // A synonym or two: another word of the same number and type.
            for (int s = m_dice.below(3); s > 0; --s)
                addWord(newWordText(longest), type, number);
        }
    }
}

QString Generator::sentence(int words)
{
    QStringList out;
    for (int i = 0; i < words; ++i)
        out << newWordText(9).toLower();
    QString text = out.join(u' ');
    text[0] = text.at(0).toUpper();
    return text + u'.';
}

// A text with what the texts of the formats carry or lose: tags, entities,
// paragraphs, a tab, long runs.
QString Generator::markedUp(QString text, bool longAllowed)
{
    const QString nl = QString(QChar(core::StoredNewlineMark));
    // A long text only where the column takes one (messages and location
    // descriptions); others hold 255 characters.
    switch (m_dice.below(longAllowed ? 9 : 8)) {
    case 0:
        return u"<INK="_s + QString::number(m_dice.below(8)) + u'>' + text + u"<INK=7>"_s;
    case 1:
        return text + u" Salt &amp; pepper, 1 &lt; 2 &gt; 0."_s;
    case 2:
        return text + nl + sentence(m_dice.between(3, 9));
    case 3:
        return u"<FLASH>"_s + text + u"</FLASH>"_s;
    case 6:
        // What the file formats use themselves: separators, comment and
        // quote marks, a slash where a line starts.
        return text + u" | a;b \"c\" 50% #1 {x} ~y \\z"_s + nl + u"/end"_s;
    case 7:
        // Letters beyond Windows-1252, which the Orvix type holds.
        return m_type == u"Orvix"_s ? text + u" Ωμέγα Привет 漢字"_s : text + u" Ça coûte 5 € — «oui»"_s;
    case 8: {
        QString longText = text;
        while (longText.size() < m_dice.between(300, 700))
            longText += u' ' + sentence(m_dice.between(4, 12));
        return longText;
    }
    case 4:
        return text + u"<ht>"_s + sentence(2);
    default:
        return text;
    }
}

// A text of `words` words for a column of table `slot`, marked up as its
// editor lets an author mark it up: a form the mark-up check refuses there is
// not taken.
QString Generator::text(int slot, int words, bool longAllowed)
{
    const bool tags = core::SlotCatalogue(slot).tagsAllowed;
    const QString plain = sentence(words);
    for (int attempt = 0; attempt < 5; ++attempt)
        if (const QString t = markedUp(plain, longAllowed); !core::ValidateText(t, tags, false))
            return t;
    return plain;
}

// Descriptions of flags, processes above 2 with their descriptions and
// entries, and a system message with mark-up.
void Generator::addDescriptions()
{
    for (int i = m_dice.between(1, 4); i > 0; --i)
        exec(u"UPDATE Flags SET flgdesc = ? WHERE flgnum = ?"_s, {sentence(3), m_dice.pick(m_flags)});
    if (!brenn()) {
        for (int process = 3; process < 3 + m_dice.below(3); ++process) {
            exec(u"DELETE FROM ProcDesc WHERE PMsgNum = ?"_s, {process});
            exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {process, text(core::Slot::ProcDesc, 4)});
            m_processes.push_back(process);
        }
    }
    const QVariant message =
        scalar(u"SELECT smsgnum FROM SystemMessages ORDER BY smsgnum LIMIT 1 OFFSET ?"_s, {m_dice.below(20)});
    if (!message.isNull())
        exec(u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = ?"_s,
             {text(core::Slot::SystemMessages, 5), message});
}

void Generator::addMessages()
{
    const int first = scalar(u"SELECT coalesce(max(msgnum), -1) + 1 FROM Messages"_s).toInt();
    const int count = m_dice.between(3, 10);
    for (int i = 0; i < count; ++i) {
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {first + i, text(core::Slot::Messages, m_dice.between(2, 12), true)});
        ++m_result.messagesAdded;
    }
    for (const auto &r : db().query(u"SELECT msgnum FROM Messages ORDER BY msgnum"_s).rows)
        m_messages.push_back(r[0].toInt());
}

void Generator::addLocations()
{
    const int first = scalar(u"SELECT coalesce(max(locnum), -1) + 1 FROM Locations"_s).toInt();
    const int count = m_dice.between(2, 6);
    for (const auto &r : db().query(u"SELECT locnum FROM Locations ORDER BY locnum"_s).rows)
        m_locations.push_back(r[0].toInt());
    for (int i = 0; i < count; ++i) {
        m_locations.push_back(first + i);
        m_newLocations.push_back(first + i);
    }
    std::vector<Word> directions;
    for (const Word &w : wordsOf(Noun))
        if (w.number >= 2 && w.number <= 11)
            directions.push_back(w);
    for (int i = 0; i < count; ++i) {
        QStringList exits, numeric;
        QSet<int> used;
        for (int e = m_dice.between(0, 4); e > 0; --e) {
            const Word &d = m_dice.pick(directions);
            if (used.contains(d.number))
                continue;
            used.insert(d.number);
            const int to = m_dice.pick(m_locations);
            exits << d.text << QString::number(to);
            numeric << QString::number(d.number) << QString::number(to);
        }
        exec(
            u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {first + i, text(core::Slot::Locations, m_dice.between(3, 14), true), text(core::Slot::Locations, 2),
             int(exits.size()), exits.join(u' '), numeric.join(u' ')}); // numexits counts items, as the editor stores it
        ++m_result.locationsAdded;
    }
}

void Generator::addObjects()
{
    const int first = scalar(u"SELECT coalesce(max(objnum), -1) + 1 FROM Objects"_s).toInt();
    const int count = m_dice.between(2, 7);
    const std::vector<Word> nouns = wordsOf(Noun), adjectives = wordsOf(Adjective);
    static const QString attributes[] = {QString(), u"C"_s, u"WR"_s, u"CWR"_s};
    for (int i = 0; i < count; ++i) {
        const Word &noun = m_dice.pick(nouns);
        const bool withAdjective = !adjectives.empty() && m_dice.chance(60);
        const Word adjective = withAdjective ? m_dice.pick(adjectives) : Word{u"_"_s, 255, Adjective};
        const int attr = m_dice.below(4);
        const int place = m_dice.chance(70) ? m_dice.pick(m_locations)
                                            : m_dice.pick(std::vector<int>{252, 254, attr >= 2 ? 253 : 252});
        const QString at = place == 252   ? u"Not created."_s
                           : place == 253 ? u"Worn."_s
                           : place == 254 ? u"Carried."_s
                                          : u"In Room "_s + QString::number(place) + u'.';
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, objloc, "
             u"objweight, objattr, objattrn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {first + i, text(core::Slot::Objects, m_dice.between(2, 8)), noun.text, noun.number, adjective.text,
              adjective.number, at, place, m_dice.between(0, 50), attributes[attr], attr});
        ++m_result.objectsAdded;
    }
    for (const auto &r : db().query(u"SELECT objnum, objattrn FROM Objects ORDER BY objnum"_s).rows) {
        m_objects.push_back(r[0].toInt());
        if (r[1].toInt() & 1)
            m_containers.push_back(r[0].toInt());
    }
    // Flags the engine leaves to the author: a Brenn adventure has 33.
    for (int flag = brenn() ? 14 : 60; flag <= (brenn() ? 32 : 199); ++flag)
        m_flags.push_back(flag);
}

// A parameter of kind `kind` (the CaParam column) with its maximum.
QString Generator::parameter(const std::vector<QVariant> &condact, int which)
{
    const QString name = condact[1].toString().toUpper();
    const int kind = condact[which == 0 ? 3 : 5].toInt();
    const int maximum = condact[which == 0 ? 4 : 6].toInt();
    // The place PUTIN and TAKEOUT name is a container.
    if (which == 1 && (name == u"PUTIN"_s || name == u"TAKEOUT"_s))
        return QString::number(m_dice.pick(m_containers));
    switch (kind) {
    case 1: // a location, or where an object can be
        if (maximum == 255 && m_dice.chance(30))
            return m_dice.pick(QStringList{u"CARRIED"_s, u"WORN"_s, u"HERE"_s, u"NOTCR"_s});
        return QString::number(m_dice.pick(m_locations));
    case 2:
        return QString::number(m_dice.pick(m_messages));
    case 4:
        return QString::number(m_dice.pick(m_objects));
    case 6:
        return QString::number(m_dice.pick(m_processes));
    case 7:
        return QString::number(m_dice.between(0, 20));
    case 8: {
        const int type = name.startsWith(u"ADJECT"_s) ? Adjective
                         : name == u"ADVERB"_s        ? Adverb
                         : name == u"PREP"_s          ? Preposition
                                                      : Noun;
        const std::vector<Word> words = wordsOf(type);
        // The words spelled like condacts and drawing commands, where there are any.
        std::vector<Word> alike;
        for (const Word &w : words)
            for (const auto &[text, t] : LookAlikes)
                if (adventure::SameWord(w.text, text, m_length))
                    alike.push_back(w);
        return (!alike.empty() && m_dice.chance(50) ? m_dice.pick(alike) : m_dice.pick(words)).text;
    }
    case 9:
        return QString::number(m_dice.pick(m_flags));
    case 10:
        return QString::number(m_dice.between(0, maximum > 0 && maximum < 255 ? maximum : 255));
    default:
        return QString::number(0);
    }
}

QString Generator::condacts()
{
    // The condacts of the type; the Orvix type's own only when this adventure uses them.
    const QString column = brenn() ? u"brenn"_s : m_type == u"ORV"_s ? u"orv"_s : u"orvix"_s;
    const QString extra = m_result.portable                                 ? u" AND orv AND pcorv"_s
                          : m_type == u"Orvix"_s && !m_result.usesOrvixOnly ? u" AND (orv OR brenn)"_s
                                                                            : QString();
    const std::vector<std::vector<QVariant>> rows =
        db().query(u"SELECT catype, caname, canumparam, caparam1, camaxval1, caparam2, camaxval2 FROM CondActs "
                   u"WHERE "_s
                   + column + extra
                   + u" AND upper(caname) NOT IN ('SCRIPT', 'END', 'QUIT', 'PROCESS', 'DOALL', 'EXTERN')"_s
                   + (m_containers.empty() ? u" AND upper(caname) NOT IN ('PUTIN', 'TAKEOUT')"_s : QString())
                   + u" ORDER BY canum"_s)
            .rows;
    QStringList parts;
    const int count = m_dice.between(1, 5);
    for (int i = 0; i < count; ++i) {
        // What the entry editor would refuse is drawn again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            const auto &c = m_dice.pick(rows);
            QStringList line{c[1].toString().toUpper()};
            for (int p = 0; p < std::min(2, c[2].toInt()); ++p)
                line << parameter(c, p);
            QString message;
            if (!adventure::ValidateCondActLine(line.join(u' '), message)) {
                parts << line;
                break;
            }
        }
    }
    if (m_dice.chance(70))
        parts << m_dice.pick(QStringList{u"DONE"_s, u"OK"_s});
    return parts.join(u' ');
}

// The starting entries with condacts the other formats lack (an Orvix
// adventure's AGAIN and OOPS) taken out, as an author does who means to
// export the adventure to them.
void Generator::dropUnportableEntries()
{
    QSet<QString> unportable;
    for (const auto &r : db().query(u"SELECT caname FROM CondActs WHERE NOT (orv AND pcorv)"_s).rows)
        unportable.insert(r[0].toString().toUpper());
    for (const auto &r : db().query(u"SELECT canum, CondActs FROM ProcessTables"_s).rows) {
        const QStringList tokens = r[1].toString().toUpper().split(u' ', Qt::SkipEmptyParts);
        if (std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) { return unportable.contains(t); }))
            exec(u"DELETE FROM ProcessTables WHERE canum = ?"_s, {r[0]});
    }
}

// An entry of `process` with words w1 and w2 (each "_" for none).
void Generator::addEntry(int process, const Word &w1, const Word &w2, const QString &text)
{
    bool ok = true;
    QString message;
    const QString numeric = adventure::CondActsToNumeric(text, ok, message);
    if (!ok)
        throw core::OrvixError(u"The generator made an entry the program refuses: "_s + text + u": "_s + message);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
         u"VALUES ((SELECT coalesce(max(canum), 0) + 1 FROM ProcessTables), ?, ?, ?, ?, ?, ?, ?, ?)"_s,
         {process, w1.text, w2.text, w1.number, w2.number, int(numeric.split(u' ').size()), text, numeric});
    ++m_result.entriesAdded;
}

void Generator::addEntries()
{
    std::vector<Word> verbs = wordsOf(Verb);
    const std::vector<Word> nouns = wordsOf(Noun);
    // A Brenn entry's first word is any verb or noun.
    if (brenn())
        verbs.insert(verbs.end(), nouns.begin(), nouns.end());
    const Word none{u"_"_s, 255, Noun};
    const int count = m_dice.between(6, 16);
    for (int i = 0; i < count; ++i) {
        const int process = m_dice.pick(m_processes);
        const bool words = process == 0 || m_dice.chance(20);
        const Word w1 = words ? m_dice.pick(verbs) : none;
        const Word w2 = words && m_dice.chance(70) ? m_dice.pick(nouns) : none;
        addEntry(process, w1, w2, condacts());
    }
    if (brenn())
        return;
    // Each condact of a word parameter once at least, its word often one
    // spelled like a condact or a drawing command.
    const auto wordCondacts =
        db().query(
                u"SELECT catype, caname, canumparam, caparam1, camaxval1, caparam2, camaxval2 FROM CondActs "
                u"WHERE caparam1 = 8 AND upper(caname) IN ('ADJECT1', 'ADJECT2', 'ADVERB', 'PREP', 'NOUN2') ORDER BY canum"_s)
            .rows;
    for (const auto &c : wordCondacts)
        addEntry(0, m_dice.pick(verbs), none,
                 c[1].toString().toUpper() + u' ' + parameter(c, 0) + u" MESSAGE "_s
                     + QString::number(m_dice.pick(m_messages)) + u" DONE"_s);
}

// What authors write about the turn and players type, drawn by dice of
// their own so that the rest of the adventure stays as the seed made it:
// timers set by a sentence and read by the table that runs every turn from
// the first turn on, sentences that set the turn count (flag 31), and in a
// Brenn adventure a pronoun and conjunctions, which its parser never reads
// (an author's, or those an earlier listing import added).
void Generator::addTurnShapes(SeededDice &dice)
{
    const std::vector<Word> verbs = wordsOf(brenn() ? Noun : Verb);
    const Word none{u"_"_s, 255, Noun};
    const int everyTurn = brenn() ? 1 : 2;
    if (brenn()) {
        addWord(u"IT"_s, Pronoun, 2);
        addWord(u"AND"_s, Conjugation, 2);
        addWord(u"THEN"_s, Conjugation, 3);
    }
    if (verbs.empty() || m_messages.empty())
        return;
    QStringList timers;
    for (int f = 5; f <= 10; ++f)
        if (dice.chance(50))
            timers << u"LET "_s + QString::number(f) + u' ' + QString::number(dice.between(1, 4));
    if (!timers.isEmpty())
        addEntry(0, dice.pick(verbs), none, timers.join(u' ') + u" DONE"_s);
    for (int f = 5; f <= 10; ++f)
        if (dice.chance(40))
            addEntry(everyTurn, none, none,
                     u"NOTZERO "_s + QString::number(f) + u" MESSAGE "_s + QString::number(dice.pick(m_messages)));
    if (dice.chance(50))
        addEntry(everyTurn, none, none, u"PRINT "_s + QString::number(dice.between(5, 10)) + u" NEWLINE"_s);
    if (dice.chance(60))
        addEntry(0, dice.pick(verbs), none,
                 dice.chance(50) ? u"MINUS 31 1 DONE"_s
                                 : u"LET 31 "_s + QString::number(dice.between(0, 9)) + u" DONE"_s);
}

// What a Brenn game imported from a listing holds, drawn by dice of their
// own: texts laid out in the 32 columns of its screen, broken inside words
// where a line fills them; words of four letters its texts spell out whole
// (now and then two ways); and system messages that stop before 36, as a
// listing's may.
void Generator::addListingShapes(SeededDice &dice)
{
    if (!brenn())
        return;
    QStringList spelled;
    for (const Word &w : wordsOf(Noun)) {
        if (w.text.size() != m_length || w.number < 20 || !dice.chance(30))
            continue;
        const auto whole = [&] {
            QString rest;
            for (int i = dice.between(1, 4); i > 0; --i)
                rest += Plain.at(dice.below(int(Plain.size())));
            return (w.text + rest).toLower();
        };
        spelled << whole();
        if (dice.chance(20))
            spelled << whole();
    }
    // Laid out as the import lays a listing's text out, the breaks it made recorded as the import records them.
    const auto laidOut = [&](int words) {
        QStringList out;
        for (int i = 0; i < words; ++i) {
            QString word;
            for (int n = dice.between(2, 9); n > 0; --n)
                word += Plain.at(dice.below(int(Plain.size())));
            out << word.toLower();
            if (!spelled.isEmpty() && dice.chance(25))
                out << dice.pick(spelled);
        }
        out.first()[0] = out.first().at(0).toUpper();
        return import::LayOut(out.join(u' ') + u'.');
    };
    const auto setText = [&](int slot, const QString &sql, int number, int words) {
        const import::ReadListingText text = laidOut(words);
        exec(sql, {text.stored, number});
        adventure::RecordLaidOutBreaks(db(), slot, number, {text.stored, text.layoutBreaks});
    };
    adventure::KeepLaidOutBreaks(db());
    if (dice.chance(70)) {
        for (int location : m_newLocations)
            if (dice.chance(60))
                setText(core::Slot::Locations, u"UPDATE Locations SET locdesc = ? WHERE locnum = ?"_s, location,
                        dice.between(6, 24));
        for (int message : m_messages)
            if (dice.chance(30))
                setText(core::Slot::Messages, u"UPDATE Messages SET msgmsg = ? WHERE msgnum = ?"_s, message,
                        dice.between(4, 16));
        for (int object : m_objects)
            if (dice.chance(20))
                setText(core::Slot::Objects, u"UPDATE Objects SET objdesc = ? WHERE objnum = ?"_s, object,
                        dice.between(2, 6));
    }
    if (dice.chance(50))
        exec(u"DELETE FROM SystemMessages WHERE smsgnum >= ?"_s, {dice.between(32, 36)});
}

// What an export's own reader must take back as the author wrote it, drawn
// by dice of their own: an object text as long as its column holds with a
// "{" in it, tags in small letters, and where the type reads more than the
// five letters the classic formats keep, a verb that five letters cannot
// tell from an object's noun (CHESTNUT beside CHEST).
void Generator::addExportShapes(SeededDice &dice)
{
    const auto letters = [&dice](int count) {
        QString out;
        for (int i = 0; i < count; ++i)
            out += Plain.at(dice.below(int(Plain.size())));
        return out;
    };
    if (!m_objects.empty() && dice.chance(50)) {
        QString full = u"A lid {with a brace}"_s;
        while (full.size() < 255)
            full += (dice.chance(10) ? u" {"_s : u" "_s) + letters(dice.between(2, 9)).toLower();
        full.truncate(255);
        full[254] = u'x'; // not a blank: a text's last blank is the reader's to keep or drop
        if (!core::ValidateText(full, core::SlotCatalogue(core::Slot::Objects).tagsAllowed, false))
            exec(u"UPDATE Objects SET objdesc = ? WHERE objnum = ?"_s, {full, dice.pick(m_objects)});
    }
    if (!m_messages.empty() && dice.chance(50)) {
        const QString tagged = u"<ink="_s + QString::number(dice.below(8)) + u">"_s + letters(6).toLower()
                               + u"<ink=7> <flash>"_s + letters(4).toLower() + u"</Flash>"_s;
        if (!core::ValidateText(tagged, core::SlotCatalogue(core::Slot::Messages).tagsAllowed, false))
            exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = ?"_s, {tagged, dice.pick(m_messages)});
    }
    if (m_length <= 5 || m_objects.empty() || !dice.chance(50))
        return;
    const int object = dice.pick(m_objects);
    QString noun = scalar(u"SELECT objnoun FROM Objects WHERE objnum = ?"_s, {object}).toString();
    if (noun.size() < 5 || noun == u"_"_s) {
        noun = letters(5);
        const int number = dice.between(60, 250);
        if (!addWord(noun, Noun, number))
            return;
        exec(u"UPDATE Objects SET objnoun = ?, objnumnoun = ? WHERE objnum = ?"_s, {noun, number, object});
    }
    for (int number = dice.between(60, 250); number <= 250; ++number) {
        if (std::none_of(m_words.begin(), m_words.end(), [&](const Word &w) { return w.type == Verb && w.number == number; })) {
            addWord(noun.left(5) + letters(3), Verb, number);
            return;
        }
    }
}

// The over/inverse parameter in each form the editor and the checks accept,
// in turn.
QString Generator::nextIo()
{
    static const QStringList forms{u"0"_s, u"1"_s, u"00"_s, u"01"_s, u"10"_s, u"11"_s};
    return forms.at(m_ioTurn++ % forms.size());
}

// Every drawing command of the type, each with values in its range, and
// text in glyphs of every character set the adventure has.
QString Generator::drawstring()
{
    const QString column = brenn() ? u"brenn"_s : m_type == u"ORV"_s ? u"orv"_s : u"orvix"_s;
    const QString portable = m_result.portable ? u" AND orv"_s : QString();
    const auto commands =
        db().query(u"SELECT coname FROM Commands WHERE "_s + column + portable
                   + u" AND codrwparam IS NOT NULL AND upper(coname) IN ('ABSMOVE', 'PLOT', 'RELMOVE', 'LINE', 'FILL', "
                     u"'SHADE', 'TEXT', 'BLOCK', 'INK', 'PAPER', 'BRIGHT', 'INVERSE', 'FLASH', 'OVER', 'GOSUB', "
                     u"'RPLOT', 'KSHADE', 'KFILL', 'BSHADE') ORDER BY conum"_s)
            .rows;
    const auto n = [this](int low, int high) { return QString::number(m_dice.between(low, high)); };
    QStringList out;
    for (const auto &row : commands) {
        const QString c = row[0].toString().toUpper();
        QStringList p;
        if (c == u"ABSMOVE"_s)
            p << n(0, 255) << n(0, 175);
        else if (c == u"PLOT"_s)
            p << nextIo() << n(0, 255) << n(0, 175);
        else if (c == u"RELMOVE"_s || c == u"FILL"_s || c == u"KFILL"_s)
            p << n(-255, 255) << n(-175, 175);
        else if (c == u"RPLOT"_s)
            p << nextIo() << n(-1, 1) << n(-1, 1);
        else if (c == u"LINE"_s)
            p << nextIo() << n(-255, 255) << n(-175, 175);
        else if (c == u"SHADE"_s)
            p << nextIo() << n(-255, 255) << n(-175, 175) << n(0, 255);
        else if (c == u"KSHADE"_s || c == u"BSHADE"_s)
            p << nextIo() << n(-255, 255) << n(-175, 175) << n(1, 255);
        else if (c == u"TEXT"_s) {
            const auto &[set, character] = m_dice.pick(m_glyphs);
            p << nextIo() << QString::number(set) << QString::number(character) << n(0, 31) << n(0, 21);
        } else if (c == u"BLOCK"_s)
            p << n(0, 21) << n(0, 31) << n(0, 31) << n(0, 21);
        else if (c == u"INK"_s || c == u"PAPER"_s)
            p << n(0, 8);
        else if (c == u"BRIGHT"_s || c == u"FLASH"_s)
            p << n(0, 1);
        else if (c == u"GOSUB"_s)
            p << u"sc="_s + n(0, 7) << QString::number(m_dice.pick(m_pictures));
        out << c << p;
    }
    out << u"END"_s;
    return out.join(u' ');
}

void Generator::addPictures()
{
    core::coreState().UseGraphics = true;
    exec(u"UPDATE Adventure SET graphics = 1"_s);
    for (const auto &r : db().query(u"SELECT locnum FROM Pictures WHERE loctype = 'Subroutine' ORDER BY locnum"_s).rows)
        m_pictures.push_back(r[0].toInt());
    // The starting pictures stay: they are the subroutines the new ones call.
    for (int location : m_newLocations) {
        exec(u"DELETE FROM Pictures WHERE locnum = ?"_s, {location});
        exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString, PicName, RoomPicNum) "
             u"VALUES (?, 'Picture', ?, ?, ?, '', -1)"_s,
             {location, m_dice.below(8), m_dice.below(8), drawstring()});
    }
}

// Glyphs of the default set changed, and new sets with glyphs of their own.
void Generator::addGlyphs()
{
    core::coreState().UseCharSets = true;
    exec(u"UPDATE Adventure SET charsets = 1"_s);
    const auto rows = [this] {
        QStringList values;
        for (int i = 0; i < 8; ++i)
            values << QString::number(m_dice.below(256));
        return values.join(u' ');
    };
    for (int i = m_dice.between(1, 4); i > 0; --i) {
        exec(u"UPDATE Characters SET CharVals = ? WHERE CharSet = 0 AND CharNum = ?"_s,
             {rows(), m_dice.between(32, 162)});
        ++m_result.glyphsDrawn;
    }
    // A new set starts as the font of set 0, as Add Entry makes it, and
    // then has glyphs of its own drawn.
    const int sets = m_dice.between(1, 3);
    for (int set = 1; set <= sets; ++set) {
        exec(u"DELETE FROM Characters WHERE CharSet = ?"_s, {set});
        exec(
            u"INSERT INTO Characters (CharKey, CharSet, CharSetNum, CharNum, CharSetName, CharVals) "
            u"SELECT ? + CharNum, ?, ?, CharNum, ?, CharVals FROM Characters WHERE CharSet = 0 AND CharNum BETWEEN 32 AND 127"_s,
            {set * 1000, set, u"SET "_s + QString::number(set).rightJustified(4, u'0'),
             u"Jeu nº "_s + QString::number(set)});
        for (int i = m_dice.between(2, 6); i > 0; --i) {
            exec(u"UPDATE Characters SET CharVals = ? WHERE CharSet = ? AND CharNum = ?"_s,
                 {rows(), set, m_dice.between(32, 127)});
            ++m_result.glyphsDrawn;
        }
    }
    for (
        const auto &r :
        db().query(
                u"SELECT CharSet, CharNum FROM Characters WHERE CharNum BETWEEN 32 AND 164 ORDER BY CharSet, CharNum"_s)
            .rows)
        m_glyphs.push_back({r[0].toInt(), r[1].toInt()});
}

GeneratedAdventure Generator::run(const QString &path)
{
    auto &cs = core::coreState();
    cs.AdventureType = m_type;
    cs.AdventureTypeLower = m_type.toLower();
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(false, path);
    if (!created.created())
        throw core::OrvixError(u"No new adventure: "_s + created.message);
    m_result.path = path;
    m_result.portable = m_dice.chance(60);
    m_result.usesOrvixOnly = m_type == u"Orvix"_s && !m_result.portable && m_dice.chance(50);
    core::Connection::Transaction transaction(db());
    readWords();
    m_processes = brenn() ? std::vector<int>{0, 1} : std::vector<int>{0, 1, 2};
    addWords();
    addMessages();
    addLocations();
    addObjects();
    addDescriptions();
    addGlyphs();
    addPictures();
    if (m_result.portable)
        dropUnportableEntries();
    addEntries();
    SeededDice turnDice(m_result.seed ^ 0x68u);
    addTurnShapes(turnDice);
    SeededDice listingDice(m_result.seed ^ 0x5Cu);
    addListingShapes(listingDice);
    SeededDice exportDice(m_result.seed ^ 0x71u);
    addExportShapes(exportDice);
    SeededDice typesDice(m_result.seed ^ 0x3Bu);
    addSeveralTypes(typesDice);
    SeededDice readBackDice(m_result.seed ^ 0x2Du);
    addReadBackShapes(readBackDice);
    SeededDice emptyProcessDice(m_result.seed ^ 0x4Eu);
    addEmptyLastProcess(emptyProcessDice);
    transaction.commit();
    // As every open of it would: the data corrections.
    const repair::CorrectionReport corrected = repair::RunCorrections(path, false);
    m_result.corrections = corrected.due;
    m_result.words = WordsOfOpenAdventure(m_length);
    return m_result;
}

} // namespace generation

GeneratedAdventure GenerateAdventure(const QString &type, std::uint32_t seed, const QString &path)
{
    return generation::Generator(type, seed).run(path);
}

QStringList WordsOfOpenAdventure(int wordLength)
{
    QStringList out;
    for (const auto &r : core::AdventureConnection().query(u"SELECT Word, voctypen FROM Vocabulary"_s).rows)
        out << adventure::WordKey(r[0].toString(), wordLength) + u' ' + r[1].toString();
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace orvix::test
