// The extract's vocabulary, text, connection and object sections.

#include "ExtractSupport.h"
#include "UnOrvText.h"

#include "core/Markup.h"

#include "adventure/StoredText.h"
#include "adventure/Words.h"
#include "adventure/TypeRanges.h"
#include "core/StoredLetters.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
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

// "Conjugation" is the name the vocabulary editor stores and shows: an
// author who writes it means the conjunction.
const WordType kWordTypes[] = {
    {u"Verb", 0, u"Verb"},         {u"Adverb", 1, u"Adverb"},     {u"Noun", 2, u"Noun"},
    {u"Adjective", 3, u"Adjective"}, {u"Adjetive", 3, u"Adjective"}, {u"Preposition", 4, u"Preposition"},
    {u"Conjunction", 5, u"Conjugation"}, {u"Conjugation", 5, u"Conjugation"}, {u"Conj.", 5, u"Conjugation"},
    {u"Pronoun", 6, u"Pronoun"},   {u"RESERVED", 7, u"RESERVED"},
};

// Field n of a compressed line, "" past its end.
QString Field(const QString &compressed, int n)
{
    const QString f = GetField(n, u" "_s, compressed);
    return f == u" "_s ? QString() : f;
}

// The line with each tab a blank: a tab parts the fields of a line as
// blanks do (the line is quoted as written all the same).
QString Spaced(const QString &line)
{
    return QString(line).replace(u'\t', u' ');
}

void RequireRow(ReadState &s, int changed, const QString &what)
{
    if (changed == 0)
        s.fail(what + u" has no row"_s);
}

} // namespace

namespace {

// The type a vocabulary line names; an unknown name refuses the file. A
// Brenn game's words have no types: an empty name is a noun there.
const WordType &TypeOfName(ReadState &s, const QString &typeName)
{
    static const WordType noun{u"Noun", 2, u"Noun"};
    // In any letter case, as an author may write it.
    for (const WordType &t : kWordTypes)
        if (typeName.compare(QStringView(t.name), Qt::CaseInsensitive) == 0)
            return t;
    if (typeName.isEmpty() && s.brenn)
        return noun;
    QStringList names;
    for (const WordType &t : kWordTypes)
        names << QString::fromUtf16(t.name);
    s.fail(u"the word type \""_s + core::QuotedStart(typeName) + u"\" is none of "_s + names.join(u", "_s));
}

} // namespace

namespace {

// The number at the start of `rest` (a vocabulary line after its word) as
// a whole field: all its digits, without a sign or a leading 0, which a
// number written a column off would show. The type follows after a blank
// (straight after the number in the level 2 layout); `rest` keeps it.
int WordNumberField(ReadState &s, QString &rest)
{
    const QString field = rest.section(u' ', 0, 0);
    qsizetype end = 0;
    while (end < field.size() && field.at(end) >= u'0' && field.at(end) <= u'9')
        ++end;
    const bool typeJoined = s.level == 2 && end > 0 && end < field.size() && field.at(end).isLetter();
    if (end == 0 || (end < field.size() && !typeJoined))
        s.fail(u"the word number \""_s + core::QuotedStart(field) + u"\" is not a number"_s);
    const QString digits = field.left(end);
    if (digits.size() > 1 && digits.startsWith(u'0'))
        s.fail(u"the word number \""_s + digits + u"\" begins with 0, which no number written here does: "_s
               u"is the line a column off?"_s);
    rest = rest.mid(end).trimmed();
    return s.numberIn(digits, u"the word number"_s, 0, 255);
}

} // namespace

void LoadUnOrvVocab(ReadState &s)
{
    s.progress.start(255);
    ReadSectionHeader(s, {u"Vocabulary"_s});
    int index = 0;
    QHash<QString, int> wordLines; // the folded word and its type -> the line that gave it
    while (s.next(u"the end of the vocabulary"_s) != DashLine()) {
        if (s.line.isEmpty())
            continue;
        // Any text may be a word: a header line here was written twice.
        if (IsHeaderLine(s.line))
            RefuseStrayLine(s, u"Vocabulary"_s, u"a word, its number and its type"_s);
        CompressedFields(s);
        const int wordLine = s.here();
        const QString wordText = s.line;
        // The word stands at the line's start; its number and type follow
        // as whole fields, wherever their columns are, parted by blanks or
        // tabs.
        const QString spaced = Spaced(s.line);
        const QStringList fields = spaced.split(u' ', Qt::SkipEmptyParts);
        if (spaced.startsWith(u' ') || fields.isEmpty())
            s.fail(u"a vocabulary line without a word"_s);
        const QString word = fields.front();
        if (const QString problem = adventure::WordTextProblem(word); !problem.isEmpty())
            s.failAt(wordLine, wordText, problem);
        QString columns = spaced.mid(spaced.indexOf(word) + word.size());
        // A word longer than its column stands alone, with its number and
        // type on the next line under their usual columns.
        if (fields.size() == 1) {
            if (word.size() <= 5)
                s.fail(u"the word "_s + word + u" has no number and type"_s);
            columns = Spaced(s.next(u"the number of the word "_s + word));
            if (!columns.startsWith(u' '))
                s.fail(u"the word "_s + word + u" of the line before stands alone, and this line holds no number "_s
                       u"and type for it"_s);
        }
        // The level 2 layout writes the type straight after the number.
        QString rest = columns.trimmed();
        const int number = WordNumberField(s, rest);
        const WordType &type = TypeOfName(s, rest);
        const QString key = core::FoldLetters(word) + u'|' + QString::number(type.type);
        if (const auto first = wordLines.constFind(key); first != wordLines.constEnd())
            s.failAt(wordLine, wordText,
                     u"the word "_s + word + u" of type "_s + QString::fromUtf16(type.stored)
                         + u" comes again (first at line "_s + QString::number(*first) + u"): each word has one line"_s);
        wordLines.insert(key, wordLine);
        // Refused here, not at an object's line that names the word by
        // another number: this line holds the fault.
        if (const QString problem = adventure::WordNumberProblem(word, number, type.type); !problem.isEmpty())
            s.failAt(wordLine, wordText, problem);
        // The word enters the store: the letter Œ meets the word's rule here.
        try {
            core::WithStoredLetterRule(u"Vocabulary", u"word", word);
        } catch (const core::OrvixError &e) {
            s.failAt(wordLine, wordText, e.message());
        }
        s.lines.noteRow(u"Vocabulary"_s, index, wordLine);
        s.lines.note(u"Vocabulary"_s, index, u"vocnum"_s, -1, s.here());
        AdventureConnection().execute(
            u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s,
            {index++, number, word, QString::fromUtf16(type.stored), type.type});
        s.progress.step();
    }
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Vocabulary"_s);
    if (s.brenn)
        s.reporter.addToStatusCR(u"All words set to Nouns."_s);
}

namespace {

// One text entry into the table of the section being read.
void storeTextEntry(ReadState &s, int number, const QString &text)
{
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
}

} // namespace

namespace {

// The text line just read as it is stored. A control character or a code
// that is none refuses the file; a TAB is the tab tag, named.
QString StoredTextOfLine(ReadState &s)
{
    if (const auto control = adventure::ControlCharacterIn(s.line))
        s.fail(adventure::ControlCharacterRefusal(*control));
    QString problem;
    QString text = UnOrvText(s.line, &problem);
    if (!problem.isEmpty())
        s.fail(problem);
    // What a code becomes is held to the rule of every stored text here,
    // at the line that holds the code ({300}: no character the tag holds).
    if (const auto fault = core::FirstMarkupFault(text, true))
        s.fail(u"a code in braces on this line is refused (it gives the word \""_s + core::QuotedStart(fault->word)
               + u"\"): "_s + fault->reason);
    if (text.contains(u'\t')) {
        text.replace(u'\t', adventure::TabTag());
        s.warn(adventure::TabNote());
    }
    return text;
}

} // namespace

namespace {

enum class TextEnd { Entry, Section };

// True when `line` reads as an entry line of the section ("Message 7"): in
// a text, it shows the empty line that ends the text before it is missing.
bool IsEntryLine(const QString &line, const QString &prefix, int field)
{
    if (!line.startsWith(prefix))
        return false;
    const QString compressed = CompressText(line).trimmed();
    bool number = false;
    Field(compressed, field).toInt(&number);
    return number && compressed.count(u' ') == field;
}

} // namespace

namespace {

struct TextSection
{
    QString header, prefix;
    int field;
    QString table, numberColumn, textColumn;
    int count;
};

// The text of an entry, from the line after its entry line: its lines up
// to the empty line that ends it, each converted and joined by line breaks
// (an empty text is an empty line, then the empty line that ends it), stored.
TextEnd ReadEntryText(ReadState &s, const TextSection &sec, const QString &entry, int entryLine, int number)
{
    const QString entryText = s.line;
    s.next(u"the text of "_s + entry);
    if (s.line == DashLine())
        s.fail(u"the section "_s + sec.header + u" ends where the text of "_s + entry + u" (line "_s
               + QString::number(entryLine) + u") is expected"_s);
    if (s.line.isEmpty()) {
        s.lines.note(sec.table, number, sec.textColumn, -1, s.here());
        storeTextEntry(s, number, QString());
        return EndOfTextEntry(s, entry, entryLine, sec.header) ? TextEnd::Section : TextEnd::Entry;
    }
    QStringList parts;
    struct Written
    {
        int number;
        QString text;
    };
    std::vector<Written> lines; // the text's lines as written
    do {
        // The first line is text whatever it reads (a text may read
        // "Message 5"), but not the entry line written twice before more
        // lines of text; a later one that reads as an entry line shows the
        // empty line before it is missing.
        if (parts.size() == 1 && lines.front().text == entryText)
            s.failAt(lines.front().number, entryText,
                     u"the entry line of "_s + entry + u" comes again: a line doubled is no text"_s);
        if (!parts.isEmpty() && IsEntryLine(s.line, sec.prefix, sec.field))
            s.fail(u"an entry line stands in the text of "_s + entry + u" (line "_s + QString::number(entryLine)
                   + u"): an empty line ends each text"_s);
        // A header or its underline out of place is no line of a text; the
        // first line is the text's unless it reads as an underline (a text
        // "-" or "RESPONSE TABLE"): a header there is caught by the line after it.
        if (parts.isEmpty() ? ReadsAsUnderline(s.line) : IsHeaderLine(s.line))
            s.fail(u"a section header or a line of dashes stands in the text of "_s + entry + u" (line "_s
                   + QString::number(entryLine) + u"): a text holds no such line"_s);
        parts << StoredTextOfLine(s);
        lines.push_back({s.here(), s.line});
        s.lines.note(sec.table, number, sec.textColumn, -1, s.here());
    } while (!s.next(u"the end of "_s + sec.header).isEmpty() && s.line != DashLine());
    // A text its column cannot hold is refused at the text, not at the line that ends it.
    try {
        storeTextEntry(s, number, parts.join(core::coreState().strCurChr));
    } catch (const core::OrvixError &e) {
        s.failAt(lines.front().number, lines.front().text, e.message());
    }
    return s.line == DashLine() ? TextEnd::Section : TextEnd::Entry;
}

} // namespace

void LoadUnOrvText(ReadState &s)
{
    const bool oldSystem = s.level == 2;
    TextSection sec;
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
    ReadSectionHeader(s, {sec.header});
    const QString kind = s.state == 6 ? QString::fromUtf16(ObjectKey()) : sec.prefix;
    int blanks = 0, lastEntry = 0;
    QHash<int, QString> entryLines; // the entry line of each number, as written
    while (s.next(u"the end of "_s + sec.header) != DashLine()) {
        if (s.line.isEmpty()) {
            ++blanks;
            continue;
        }
        blanks = 0;
        if (!s.line.startsWith(sec.prefix))
            RefuseStrayLine(s, sec.header, u"a line \""_s + sec.prefix + u" n\" that begins an entry"_s);
        const QString compressed = CompressedFields(s).trimmed();
        if (compressed.count(u' ') != sec.field)
            s.fail(u"an entry line holds \""_s + sec.prefix + u"\" and its number only"_s);
        const int number = s.numberIn(Field(compressed, sec.field), sec.prefix + u" number"_s, 0, 32767);
        s.noteKey(kind, number);
        entryLines.insert(number, s.line);
        const int entryLine = s.stream->lineNumber();
        s.lines.noteRow(sec.table, number, s.here());
        const QString entry = sec.prefix + u" "_s + QString::number(number);
        const TextEnd end = ReadEntryText(s, sec, entry, entryLine, number);
        s.progress.step();
        lastEntry = entryLine;
        if (end == TextEnd::Section)
            break;
        blanks = 1;
    }
    // This program ends each entry with an empty line and the section with
    // one more: a file it wrote that lacks one lost a line of its last entry.
    if (s.endMarkPromised && lastEntry > 0 && blanks < 2)
        s.fail(u"the last entry of "_s + sec.header + u" (line "_s + QString::number(lastEntry)
               + u") is one line short of the layout this program writes: a line of it was dropped"_s);
    // The rows the engine plays only when numbered from 0 without a gap.
    if (adventure::NumberedWithoutGaps(core::coreState().AdventureType, sec.table)) {
        if (const auto gap = FirstNumberGap(s.keysOf(kind)))
            s.failAt(s.keyLine(kind, gap->after), entryLines.value(gap->after), NumberGapProblem(sec.prefix, *gap));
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
    if (exit.count(u' ') != 1)
        s.fail(u"an exit is a word and the number of a location"_s);
    const QString word = Field(exit, 0);
    const QString dest = Field(exit, 1);
    const int to = s.numberIn(dest, u"the destination"_s, 0, 32767);
    if (s.keyLine(u"Location"_s, to) == 0)
        s.fail(u"the exit leads to location "_s + QString::number(to)
               + u", which the file does not hold (LOCATIONS gives no entry of that number)"_s);
    const int wordNumber = s.wordNumber(word, ExitCondition(s), u"the exit word"_s);
    s.lines.note(u"Locations"_s, loc.number, u"exits"_s, loc.items / 2, s.here());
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
    ReadSectionHeader(s, {u"CONNECTIONS"_s});
    PendingLocation loc;
    while (s.next(u"the end of CONNECTIONS"_s) != DashLine()) {
        if (s.line.startsWith(u"Location"_s)) {
            // A location without the closing empty line still keeps its exits.
            WriteLocation(s, loc);
            const QString compressed = CompressedFields(s);
            const qsizetype colon = compressed.indexOf(u':');
            if (colon < 0)
                s.fail(u"a location line without ':'"_s);
            loc.open = true;
            loc.line = s.stream->lineNumber();
            loc.text = s.line;
            loc.number = s.numberIn(Field(compressed.left(colon).trimmed(), 1), u"the location number"_s, 0, 32767);
            s.noteKey(u"The exits of location"_s, loc.number);
            AddExit(s, loc, compressed.mid(colon + 1).trimmed());
        } else if ((s.line.startsWith(u' ') || s.line.startsWith(u'\t')) && !s.line.trimmed().isEmpty()) {
            if (!loc.open)
                s.fail(u"an exit line that follows no line \"Location n:\""_s);
            AddExit(s, loc, CompressedFields(s).trimmed());
        } else if (s.line.trimmed().isEmpty()) {
            WriteLocation(s, loc);
        } else {
            RefuseStrayLine(s, u"CONNECTIONS"_s, u"a line \"Location n:\" with an exit, or a further exit"_s);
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
    if (!whole.isNull()) {
        word = whole;
        return number;
    }
    const int found = s.wordNumber(word, condition, what); // fails, naming the word, when there is none
    // "_" has no number field; any other word's number must be the one the
    // vocabulary gives it, or the line contradicts the vocabulary.
    if (word != u"_"_s && (!ok || found != number))
        s.fail(what + u" "_s + core::QuotedStart(word) + u" is word "_s + QString::number(found)
               + u" in the vocabulary, but this line gives it \""_s + core::QuotedStart(numberText) + u"\""_s);
    return found;
}

} // namespace

namespace {

// The fields an object words line holds: "Object", the number, the noun
// and its number ("_" has none), the adjective and its number (a Brenn game
// has no adjective).
int ObjectWordFields(const QString &compressed, bool brenn)
{
    const bool noun = Field(compressed, 2) != u"_"_s;
    const QString adjective = Field(compressed, noun ? 4 : 3);
    if (brenn && adjective.isEmpty())
        return noun ? 4 : 3;
    return 3 + (noun ? 1 : 0) + 1 + (adjective != u"_"_s ? 1 : 0);
}

// An extract without object words: no object has a noun or an adjective.
// With `leaveHeader`, the header INITIALLY AT, already read, is left for
// the next section to take.
void NoObjectWords(ReadState &s, bool leaveHeader)
{
    AdventureConnection().execute(
        u"UPDATE Objects SET objnoun = '_', objadject = '_', objnumnoun = 0, objnumadject = 0"_s);
    if (leaveHeader)
        s.pendingHeader = u"INITIALLY AT"_s;
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Words"_s);
}

} // namespace

void LoadUnOrvObjWord(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    auto &db = AdventureConnection();
    const QString kind = u"The words of object"_s;
    // An extract without object words goes on with the next section's header.
    if (ReadSectionHeader(s, {u"OBJECT WORDS"_s, u"INITIALLY AT"_s}) == 1) {
        NoObjectWords(s, true);
        return;
    }
    while (s.next(u"the end of OBJECT WORDS"_s) != DashLine()) {
        if (s.line.isEmpty())
            continue;
        if (s.line == u"INITIALLY AT"_s && s.keysOf(kind).isEmpty()) {
            // No object words in this extract: the next section has begun.
            NoObjectWords(s, s.level >= 3);
            return;
        }
        if (!s.line.startsWith(u"Object"_s))
            RefuseStrayLine(s, u"OBJECT WORDS"_s, u"a line \"Object n\" with its noun and adjective"_s);
        const QString compressed = CompressedFields(s).trimmed();
        const int object = s.numberIn(Field(compressed, 1), u"the object number"_s, 0, 32767);
        s.noteKey(kind, object);
        if (compressed.count(u' ') + 1 != ObjectWordFields(compressed, s.brenn))
            s.fail(u"the line holds more or less than the object's number, its noun and its adjective, "_s
                   u"each word with its number"_s);
        QString noun = Field(compressed, 2);
        const int adjectiveField = noun == u"_"_s ? 3 : 4;
        QString adj = Field(compressed, adjectiveField);
        const int nounNumber = ObjectWord(s, noun, Field(compressed, 3), 2, u"the noun"_s);
        int adjNumber = 0;
        if (s.brenn)
            adj.clear();
        else
            adjNumber = ObjectWord(s, adj, Field(compressed, adjectiveField + 1), 3, u"the adjective"_s);
        for (const QString &column : {u"objnoun"_s, u"objnumnoun"_s, u"objadject"_s, u"objnumadject"_s})
            s.lines.note(u"Objects"_s, object, column, -1, s.here());
        RequireRow(s,
                   db.execute(u"UPDATE Objects SET objnoun = ?, objnumnoun = ?, objadject = ?, objnumadject = ? "
                              u"WHERE objnum = ?"_s,
                              {noun, nounNumber, adj, adjNumber, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    CheckEveryObjectListed(s, kind, u"OBJECT WORDS"_s);
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Words"_s);
    if (s.brenn)
        s.reporter.addToStatusCR(u"Brenn objects have no adjective; each keeps the weight 1."_s);
}

void LoadUnOrvObjLoc(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    const QString header = s.level == 2 ? u"INITIALY AT"_s : u"INITIALLY AT"_s;
    const QString kind = u"The start of object"_s;
    ReadSectionHeader(s, {header});
    auto &db = AdventureConnection();
    while (s.next(u"the end of "_s + header) != DashLine()) {
        if (s.line.isEmpty())
            continue;
        // The first word is "Object" or "Objeto"; only its place in the line counts.
        const QString compressed = CompressedFields(s).trimmed();
        if (compressed.count(u' ') != 2 || !s.line.startsWith(u"Obj"_s))
            RefuseStrayLine(s, header, u"a line \"Object n\" with the object's start"_s);
        const int object = s.numberIn(Field(compressed, 1), u"the object number"_s, 0, 32767);
        s.noteKey(kind, object);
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
            loc = s.numberIn(where, u"the location"_s, 0, 32767);
            if (s.keyLine(u"Location"_s, loc) == 0)
                s.fail(u"the object starts at location "_s + QString::number(loc)
                       + u", which the file does not hold (LOCATIONS gives no entry of that number)"_s);
            desc = u"At "_s + QString::number(loc) + u"."_s;
        }
        s.lines.note(u"Objects"_s, object, u"objloc"_s, -1, s.here());
        RequireRow(s, db.execute(u"UPDATE Objects SET objloc = ?, objlocdesc = ? WHERE objnum = ?"_s, {loc, desc, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    CheckEveryObjectListed(s, kind, header);
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Locations"_s);
}

namespace {

// "C W" gives CWR and 3, "C" C and 1, "W" WR and 2, nothing "" and 0;
// anything else refuses the line.
std::pair<QString, int> ObjectAttributes(ReadState &s, const QString &compressed)
{
    // In any letter case, as an author may write them.
    const QString rest = compressed.section(u' ', 4).toUpper();
    if (rest.isEmpty())
        return {QString(), 0};
    if (rest == u"C"_s)
        return {u"C"_s, 1};
    if (rest == u"W"_s)
        return {u"WR"_s, 2};
    if (rest == u"C W"_s)
        return {u"CWR"_s, 3};
    s.fail(u"the attributes \""_s + rest + u"\" are none of C (container), W (wearable) and C W"_s);
}

} // namespace

void LoadUnOrvObjAttr(ReadState &s)
{
    s.progress.start(s.objCount + 25);
    const QString kind = u"The weight of object"_s;
    ReadSectionHeader(s, {u"OBJECT WEIGHT AND TYPE"_s});
    auto &db = AdventureConnection();
    while (s.next(u"the end of OBJECT WEIGHT AND TYPE"_s) != DashLine()) {
        if (s.line.isEmpty())
            continue;
        const QString compressed = CompressedFields(s).trimmed();
        if (!s.line.startsWith(u"Object"_s) || Field(compressed, 2) != u"weights"_s)
            RefuseStrayLine(s, u"OBJECT WEIGHT AND TYPE"_s, u"a line \"Object n: weights w\""_s);
        const QString numberField = Field(compressed, 1);
        if (!numberField.endsWith(u':'))
            s.fail(u"the object's number must end in ':'"_s);
        const int object = s.numberIn(numberField.chopped(1), u"the object number"_s, 0, 32767);
        s.noteKey(kind, object);
        const int weight = s.numberIn(Field(compressed, 3), u"the weight"_s, adventure::LightestWeight,
                                      adventure::HeaviestWeight);
        const auto [attr, attrN] = ObjectAttributes(s, compressed);
        for (const QString &column : {u"objweight"_s, u"objattr"_s, u"objattrn"_s})
            s.lines.note(u"Objects"_s, object, column, -1, s.here());
        RequireRow(s,
                   db.execute(u"UPDATE Objects SET objweight = ?, objattr = ?, objattrn = ? WHERE objnum = ?"_s,
                              {weight, attr, attrN, object}),
                   u"object "_s + QString::number(object));
        s.progress.step();
    }
    CheckEveryObjectListed(s, kind, u"OBJECT WEIGHT AND TYPE"_s);
    ++s.state;
    s.reporter.addToStatusCR(u"Loaded UnOrv Object Weight and Attributes"_s);
}

} // namespace orvix::formats::extract
