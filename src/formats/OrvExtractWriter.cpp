// The Orv extract writer: the open adventure in the layout the extract
// reader takes, section by section.

#include "OrvExtractWriter.h"

#include "ExtractSupport.h"
#include "ExtractWords.h"
#include "ImportReporter.h"
#include "LeftOutTexts.h"
#include "OrvExtractDrawing.h"
#include "OrvExtract.h"
#include "OrvRulesConversion.h"
#include "UnOrvText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "adventure/CondActText.h"
#include "adventure/Words.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::FormatTemplate;
using orvix::core::FormatTemplateOf;

namespace orvix::formats {

namespace {

using Place = extract::ExtractWords::Place;

const QString kDash(74, u'-');

using Rows = std::vector<std::vector<QVariant>>;

Rows Query(const QString &sql, const QVariantList &params = {})
{
    return AdventureConnection().query(sql, params).rows;
}

int Scalar(const QString &sql, const QVariantList &params = {})
{
    return AdventureConnection().scalar(sql, params).toInt();
}

// Text padded to `width`; a longer text is kept whole and followed by a
// blank, since the reader takes the items by blanks.
QString Cell(const QString &text, int width)
{
    return text.size() < width ? text + QString(width - text.size(), u' ') : text + u' ';
}

// Text right-aligned in `width`; a longer text is kept whole after a blank.
QString RightCell(const QString &text, int width)
{
    return text.size() <= width ? QString(width - text.size(), u' ') + text : u' ' + text;
}

// Pads `line` so the next item starts in the 1-based `column`; a longer
// line gets one blank.
void ToColumn(QString &line, int column)
{
    line = line.size() <= column - 1 ? line + QString(column - 1 - line.size(), u' ') : line + u' ';
}

QString ByteHex(int value)
{
    if (value > 255)
        return u"FF"_s;
    if (value < 0)
        return u"00"_s;
    return QString::number(value, 16).toUpper().rightJustified(2, u'0');
}

// The reader takes the numbers of the extract as 16-bit whole numbers: a
// number outside them is refused before anything is written.
int Checked(qint64 n, const QString &what)
{
    if (n < -32768 || n > 32767)
        throw core::OrvixError(u"The extract cannot hold "_s + what + u" "_s + QString::number(n)
                               + u": its numbers go from -32768 to 32767."_s);
    return int(n);
}

// A label and its number right-aligned in `width` columns, with at least
// one blank between them so the reader finds the number as a field.
QString Numbered(const QString &label, qint64 n, const QString &what, int width = 4)
{
    const QString digits = QString::number(Checked(n, what));
    return label + (digits.size() < width ? QString(width - digits.size(), u' ') : u" "_s) + digits;
}

// Where the writer's lines go: kept as lines for a reader of them, or put on
// the file as they are made (EncodedLines).
class LineSink
{
public:
    explicit LineSink(QIODevice *file) : bytes(file), m_keep(!file) {}
    LineSink &operator<<(const QString &line)
    {
        if (m_keep)
            kept << line;
        else
            bytes << line;
        return *this;
    }
    LineSink &operator<<(const QStringList &lines)
    {
        for (const QString &line : lines)
            *this << line;
        return *this;
    }

    QStringList kept;
    EncodedLines bytes;

private:
    bool m_keep;
};

class Writer
{
public:
    Writer(int level, ImportReporter &reporter, QIODevice *file)
        : lines(file), m_level(level), m_reporter(reporter), m_rules(OrvExtractConversion())
    {
        for (const QString &line : std::as_const(m_rules.report))
            m_reporter.addToStatusCR(line);
    }

    LineSink lines;

    void header(const QString &text, bool asComment = false, bool blankFirst = true)
    {
        if (blankFirst)
            lines << QString();
        const QString dashes(text.size(), u'-');
        if (asComment)
            lines << u"; "_s + text << u"; "_s + dashes;
        else
            lines << text << dashes;
    }
    void separator() { lines << QString() << kDash << QString(); }
    // Text `number` of `table` (none: a comment's, of a flag or a process).
    void description(const QString &label, qint64 number, const QString &text,
                     std::optional<TextTable> table = std::nullopt)
    {
        const bool asComment = !table;
        lines << Numbered(label, number, label.trimmed());
        QString written = asComment
                              ? u"; "_s + core::NormalizeNewlines(text).replace(core::coreState().strCurChr, u"^{7}"_s)
                              : OrvTextFromStored(text);
        // The one line a text cannot be: a line of dashes, read as a header's underline.
        if (!asComment && extract::ReadsAsUnderline(written)) {
            const QString line = label.trimmed() + u" "_s + QString::number(number)
                                 + u" is left out: its text is a line of dashes, which the extract reads as "_s
                                   u"a header's underline"_s;
            m_reporter.addToStatusCR(line);
            m_reporter.textsLeftOut({line, {TextLeftOut(*table, int(number))}});
            written.clear();
        }
        lines << written << QString();
    }

    void generalData();
    void vocabulary();
    // The texts of `table` (rows of `sql`; the system messages as converted).
    void texts(const QString &title, const QString &label, const QString &sql, TextTable table);
    void connections();
    void objectWords();
    void objectLocations();
    void objectWeights();
    void processes();
    void pictures();
    void characterSets();
    void documentation();
    void reportWords();

private:
    int processCount();
    QString entryParameter(const QString &condact, const QString &value, QStringList &changes, bool &lost);
    QStringList lostEntry(const std::vector<QVariant> &row, const QStringList &changes, bool &skip);
    QStringList entryLines(const std::vector<QVariant> &row, const QStringList &tokens, bool &skip);
    void byteBlock(const QString &opening, const Rows &rows);

    int m_level;
    ImportReporter &m_reporter;
    const OrvRulesConversion m_rules; // what a Brenn game needs to play under the Orv rules
    QHash<QString, int> m_parameters; // CaNumParam by upper-case name
    QSet<QString> m_orvixOnly;
    extract::ParameterWords m_parameterWords;
    int m_processCount = -1;
    // The words written where a shorter word cannot tell them apart, and
    // what reads back as another word for it.
    extract::ExtractWords m_kept;
    QStringList m_changedExits, m_changedObjects, m_changedEntries, m_lostEntries;
};

bool UsesCharSets() { return Scalar(u"SELECT count(*) FROM Adventure WHERE coalesce(charsets, 0) <> 0"_s) > 0; }

int Writer::processCount()
{
    // Every process up to the highest that has entries gets a section, so
    // the reader finds them numbered without gaps. Counted once: the
    // highest reads every entry.
    if (m_processCount < 0) {
        const int described = Scalar(u"SELECT count(*) FROM ProcDesc"_s);
        const int highest = m_rules.processOf(Scalar(u"SELECT coalesce(max(estype), -1) FROM ProcessTables"_s));
        m_processCount =
            std::max({described, highest + 1, m_rules.added.empty() ? 0 : m_rules.added.back().process + 1});
    }
    return m_processCount;
}

void Writer::generalData()
{
    header(u"General data"_s);
    lines << QString();
    const auto line = [this](const QString &label, int n) {
        const QString text = FormatTemplateOf(u"%a!%t35!%s4"_s, label, Checked(n, u"the count of "_s + label));
        // A count wider than its four columns is written whole after a blank.
        lines << (text.contains(u'*') ? FormatTemplateOf(u"%a!%t35"_s, label) + u' ' + QString::number(n) : text);
    };
    line(u"Locations"_s, Scalar(u"SELECT count(*) FROM Locations"_s));
    if (m_level != 2)
        line(m_level == 1 ? u"Ojects"_s : u"Objects"_s, Scalar(u"SELECT count(*) FROM Objects"_s));
    line(u"Messages"_s, Scalar(u"SELECT count(*) FROM Messages"_s));
    line(u"System messages"_s, int(WrittenSystemMessages(m_rules).size()));
    line(u"Processes"_s, processCount());
    const Rows adventure = Query(u"SELECT Font, textcolor, BackColor FROM Adventure LIMIT 1"_s);
    const auto value = [&adventure](int i) { return adventure.empty() ? QVariant() : adventure.front().at(i); };
    if (m_level == 3) {
        line(u"Character sets"_s,
             UsesCharSets() ? Scalar(u"SELECT count(*) FROM Characters WHERE CharNum = 40"_s) : 0);
        line(u"Default character set"_s, value(0).toInt());
    }
    line(u"Default ink color"_s, ExtractColourNumber(value(1).toUInt(), 1));
    line(u"Default paper color"_s, ExtractColourNumber(value(2).toUInt(), 2));
    line(u"Default flash state"_s, 0);
    line(u"Default bright state"_s, 0);
    line(u"Default inverse state"_s, 0);
    line(u"Default border color"_s, 0);
    if (m_level == 3) {
        line(u"Database version"_s, 0);
        lines << FormatTemplateOf(u"%a20!%r19"_s, u"Database compressed"_s, QString());
        lines << FormatTemplateOf(u"%a20!%r19"_s, u"Snapshot type"_s, u"Orvix"_s);
    }
}

void Writer::vocabulary()
{
    header(u"Vocabulary"_s);
    // The type starts one column further right from level 3 on.
    const QString templ = m_level == 3 ? u"%t7!%s4! !%a"_s : u"%t7!%s4!%a"_s;
    // The added entries that run before every other (the object list) begin
    // with the reserved word "*", which a Brenn game's words lack.
    if (m_rules.usesAnyWord()
        && Scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = '*' AND vocnum = 1 AND voctypen = 7"_s) == 0)
        lines << u"*"_s + FormatTemplateOf(templ, 1, u"RESERVED"_s).mid(1);
    // One read of the words gives the section (those numbered above 0) and
    // the entries' word look-ups (all of them).
    const Rows words =
        Query(u"SELECT Word, vocnum, voctypen, voctype, vocnum > 0 FROM Vocabulary ORDER BY vocnum, Word"_s);
    for (const auto &row : words)
        m_parameterWords.add(row.at(0).toString(), row.at(1).toInt(), row.at(2).toInt());
    for (const auto &row : words) {
        if (!row.at(4).toBool())
            continue;
        const int type = row.at(2).toInt();
        if (!m_kept.written(row.at(0).toString(), type, row.at(1).toInt()) || !m_rules.writesType(type))
            continue;
        const QString word = m_kept.spelling(row.at(0).toString(), type, row.at(1).toInt());
        const QString typeText = type == 3 ? u"Adjetive"_s : type == 5 ? u"Conj."_s : row.at(3).toString();
        const auto write = [&](const QString &text, const QString &typeName) {
            if (text.size() > 6) {
                // A word longer than its six columns stands alone, its number
                // and type on the next line.
                lines << text << FormatTemplateOf(templ, row.at(1).toInt(), typeName);
            } else {
                lines << text + FormatTemplateOf(templ, row.at(1).toInt(), typeName).mid(text.size());
            }
        };
        // A Brenn game's noun is also written as the verb of its number, and
        // its word of four letters is followed by its five-letter form.
        const AddedWord *form = m_rules.formAfter(word, row.at(1).toInt(), type);
        for (const QString &text : form ? QStringList{word, form->text} : QStringList{word}) {
            write(text, typeText);
            if (m_rules.alsoVerb(row.at(1).toInt(), type))
                write(text, u"Verb"_s);
        }
    }
}

void Writer::texts(const QString &title, const QString &label, const QString &sql, TextTable table)
{
    header(title);
    if (table == TextTable::SystemMessage) {
        for (const auto &[number, text] : WrittenSystemMessages(m_rules))
            description(label, number, text, table);
        return;
    }
    for (const auto &row : Query(sql))
        description(label, row.at(0).toLongLong(), m_rules.text(table, row.at(0).toInt(), row.at(1).toString()),
                    table);
}

void Writer::connections()
{
    header(u"CONNECTIONS"_s);
    for (const auto &row :
         Query(u"SELECT locnum, exits, numericexits FROM Locations WHERE numexits > 0 ORDER BY locnum"_s)) {
        const QStringList items = row.at(1).toString().split(u' ', Qt::SkipEmptyParts);
        if (items.size() % 2 != 0)
            throw core::OrvixError(u"The exits of location "_s + row.at(0).toString() + u" do not come in pairs"_s);
        const QStringList numbers = row.at(2).toString().split(u' ', Qt::SkipEmptyParts);
        const QString head = Numbered(u"Location"_s, row.at(0).toLongLong(), u"Location"_s) + u":  "_s;
        QStringList exits;
        for (qsizetype i = 0; i < items.size(); i += 2) {
            QStringList changes;
            const auto word = m_kept.wordIn(Place::Exit, items.at(i), numbers.value(i).toInt(), changes);
            if (!changes.isEmpty())
                m_changedExits << u"location "_s + row.at(0).toString() + u" ("_s + changes.join(u"; "_s) + u')';
            if (!word)
                continue; // the exit is left out
            QString line = exits.isEmpty() ? head : QString();
            if (!exits.isEmpty())
                ToColumn(line, m_level == 1 ? 17 : 16);
            exits << line + Cell(*word, 5) + RightCell(items.at(i + 1), 3);
        }
        lines << exits << QString();
    }
}

void Writer::objectWords()
{
    header(u"OBJECT WORDS"_s);
    QStringList changes;
    const auto part = [this, &changes](const QString &stored, int number, int type) {
        const Place place = type == 2 ? Place::ObjectNoun : Place::ObjectAdjective;
        // An empty word is none: a Brenn game's object has no adjective.
        const auto word = number == 255 || stored == u"_"_s || stored.trimmed().isEmpty()
                              ? std::nullopt
                              : m_kept.wordIn(place, stored, number, changes);
        if (!word)
            return u"_    "_s;
        // The number of the word the reader finds by the letters written (a
        // word left out reads back as the kept one): the two must agree.
        // wordFor has named the change already.
        QStringList named;
        const int written = m_kept.numberFor(stored, type, number, named);
        // The word is cut to its six columns; the reader finds the word by
        // its number and the letters kept. A blank stays between the word
        // and a three-digit number.
        QString cell = word->left(6).leftJustified(6, u' ');
        const QString digits = RightCell(QString::number(written), 3);
        if (cell.at(5) != u' ' && digits.at(0) != u' ')
            cell[5] = u' ';
        return cell + digits;
    };
    for (const auto &row :
         Query(u"SELECT objnum, objnoun, objnumnoun, objadject, objnumadject FROM Objects ORDER BY objnum"_s)) {
        QString line = Numbered(u"Object"_s, row.at(0).toLongLong(), u"Object"_s);
        ToColumn(line, 15);
        changes.clear();
        lines << line + part(row.at(1).toString(), row.at(2).toInt(), 2) + u" "_s
                     + part(row.at(3).toString(), row.at(4).toInt(), 3);
        if (!changes.isEmpty())
            m_changedObjects << u"object "_s + row.at(0).toString() + u" ("_s + changes.join(u"; "_s) + u')';
    }
}

void Writer::objectLocations()
{
    header(m_level == 3 ? u"INITIALLY AT"_s : u"INITIALY AT"_s);
    for (const auto &row : Query(u"SELECT objnum, objloc FROM Objects ORDER BY objnum"_s)) {
        const int loc = row.at(1).toInt();
        const QString where = loc == 252 ? u"NC"_s : loc == 253 ? u"W"_s : loc == 254 ? u"C"_s : QString::number(loc);
        const QString label = loc == 252 || loc == 253 ? u"Object"_s : u"Objeto"_s;
        lines << Numbered(label, row.at(0).toLongLong(), u"Object"_s) + u"  "_s + where;
    }
}

void Writer::objectWeights()
{
    header(u"OBJECT WEIGHT AND TYPE"_s);
    for (const auto &row :
         Query(u"SELECT objnum, objweight, objattrn, objnumnoun FROM Objects ORDER BY objnum"_s)) {
        const int attr = m_rules.objectAttributes(row.at(2).toInt(), row.at(3).toInt()) & 3;
        const QString attrText = attr == 1 ? u"C"_s : attr == 2 ? u"W"_s : attr == 3 ? u"C W"_s : QString();
        Checked(row.at(0).toLongLong(), u"Object"_s);
        const qint64 weight = m_rules.objectWeight(Checked(row.at(1).toLongLong(), u"the weight"_s));
        lines << u"Object "_s + RightCell(row.at(0).toString(), 3) + u":  weights "_s
                     + RightCell(QString::number(weight), 2) + u"    "_s + attrText;
    }
}

// A parameter as the reader takes it: word parameters as word numbers
// (255 for none), everything else as the text holds it.
QString Writer::entryParameter(const QString &condact, const QString &value, QStringList &changes, bool &lost)
{
    static const QHash<QString, int> wordTypes{
        {u"PREP"_s, 4}, {u"NOUN2"_s, 2}, {u"ADJECT1"_s, 3}, {u"ADVERB"_s, 1}, {u"ADJECT2"_s, 3}};
    const auto it = wordTypes.find(condact.toUpper());
    if (it == wordTypes.end())
        return value;
    bool numeric = false;
    value.toInt(&numeric);
    if (numeric)
        return value;
    if (value == u"_"_s)
        return u"255"_s;
    const std::optional<int> found = m_parameterWords.numberOf(value, *it);
    if (!found)
        throw core::OrvixError(u"The word "_s + value + u" of "_s + condact + u" is not in the vocabulary"_s);
    const std::optional<int> number = m_kept.parameterNumber(value, *it, *found, changes);
    lost = lost || !number;
    return number ? QString::number(*number) : QString();
}

// An entry a word of which reads back as no word of its kind: not written,
// and named with why.
QStringList Writer::lostEntry(const std::vector<QVariant> &row, const QStringList &changes, bool &skip)
{
    skip = true;
    m_lostEntries << u"entry "_s + row.at(6).toString() + u" "_s + row.at(1).toString() + u" "_s
                         + row.at(2).toString() + u" ("_s + changes.join(u"; "_s) + u")"_s;
    return {};
}

// The lines of one entry; `skip` is set when the entry uses a condact the
// extract's systems cannot run (the test is on condact names only).
QStringList Writer::entryLines(const std::vector<QVariant> &row, const QStringList &tokens, bool &skip)
{
    QStringList out, changes;
    const auto first = m_kept.wordIn(Place::EntryVerb, row.at(1).toString(), row.at(4).toInt(), changes);
    const auto second = m_kept.wordIn(Place::EntryNoun, row.at(2).toString(), row.at(5).toInt(), changes);
    if (!first || !second)
        return lostEntry(row, changes, skip);
    for (qsizetype i = 0; i < tokens.size();) {
        const QString name = tokens.at(i);
        const auto p = m_parameters.find(name.toUpper());
        if (p == m_parameters.end())
            throw core::OrvixError(u"The entry "_s + row.at(1).toString() + u" "_s + row.at(2).toString()
                                   + u" holds "_s + name + u", which is no condact"_s);
        if (name.toUpper() == u"SCRIPT"_s || m_orvixOnly.contains(name.toUpper()))
            skip = true;
        const int n = std::min(*p, 2);
        if (n > 0 && i + n >= tokens.size())
            throw core::OrvixError(u"The condact "_s + name + u" lacks its parameters"_s);
        bool lost = false;
        const QString p1 = n >= 1 ? entryParameter(name, tokens.at(i + 1), changes, lost) : QString();
        const QString p2 = n >= 2 ? entryParameter(name, tokens.at(i + 2), changes, lost) : QString();
        if (lost)
            return lostEntry(row, changes, skip);
        QString line = out.isEmpty() ? Cell(*first, 6) + Cell(*second, 5) : QString();
        ToColumn(line, 18);
        line += Cell(name, 7);
        ToColumn(line, 31);
        line += RightCell(p1, 3) + u" "_s + RightCell(p2, 3);
        out << line;
        i += n + 1;
    }
    if (!changes.isEmpty() && !skip && !out.isEmpty())
        m_changedEntries << u"entry "_s + row.at(6).toString() + u" "_s + row.at(1).toString() + u" "_s
                                + row.at(2).toString() + u" ("_s + changes.join(u"; "_s) + u")"_s;
    return out;
}

// Words the read-back could not tell apart: the author learns before reading
// the file anywhere which are left out and what reads back as another word.
void Writer::reportWords()
{
    ReportFiveLetterWordLosses(m_reporter,
                               {m_kept.leftOut, m_changedExits, m_changedObjects, m_changedEntries, m_lostEntries,
                                m_kept.respelled});
}

void Writer::processes()
{
    for (const auto &row : Query(u"SELECT CaName, CaNumParam, Orvix, Orv, Brenn FROM CondActs"_s)) {
        const QString name = row.at(0).toString().toUpper();
        m_parameters.insert(name, row.at(1).toInt());
        if (row.at(2).toBool() && !row.at(3).toBool() && !row.at(4).toBool())
            m_orvixOnly.insert(name);
    }
    const int count = processCount();
    std::size_t nextAdded = 0;
    adventure::CondActChecker checker;
    const auto writeOne = [&](const std::vector<QVariant> &row) {
        bool skip = false;
        const QStringList entry = entryLines(
            row, checker.LocationWordsToNumbers(row.at(3).toString()).split(u' ', Qt::SkipEmptyParts), skip);
        if (!skip)
            lines << entry;
        lines << QString();
    };
    // An entry of the adventure's own, as the conversion writes it.
    const auto write = [&](std::vector<QVariant> row) {
        const int canum = row.at(6).toInt();
        row[3] = m_rules.rewritten.value(canum, row.at(3).toString());
        writeOne(row);
        if (const auto f = m_rules.followers.constFind(canum); f != m_rules.followers.cend())
            writeOne({f->process, f->w1, f->w2, f->condacts, f->w1num, f->w2num, u"(new)"_s});
    };
    const auto writeAdded = [&](int process, int w1num, int w2num) {
        for (const ConvertedEntry *e : AddedEntriesBefore(m_rules, nextAdded, process, w1num, w2num))
            writeOne({e->process, e->w1, e->w2, e->condacts, e->w1num, e->w2num, u"(new)"_s});
    };
    // The sections up to `to` opened, each one left ended by the added
    // entries that come after all of its own.
    int process = -1;
    const auto openUpTo = [&](int to) {
        for (; process < to; ++process) {
            if (process >= 0)
                writeAdded(process, 256, 256);
            if (process + 1 == 0) {
                header(u"RESPONSE TABLE"_s);
            } else {
                lines << kDash << QString();
                header(FormatTemplateOf(u"PROCESS!%s4"_s, process + 1));
            }
        }
    };
    if (count <= 0)
        return;
    openUpTo(0);
    // The entries one at a time, none held after it is written: the process
    // of an entry never falls as they come (estype order).
    AdventureConnection().forEachRow(
        u"SELECT estype, w1, w2, CondActs, w1num, w2num, canum FROM ProcessTables "
        u"ORDER BY estype, w1num, w2num, canum"_s,
        {}, [&](const std::vector<QVariant> &stored) {
            const int of = m_rules.processOf(stored.at(0).toInt());
            // A process past the last has no section; one before the
            // section open (a negative one) is not written either.
            if (of >= count)
                return;
            openUpTo(of);
            if (of < process || m_rules.leftOut.contains(stored.at(6).toInt()))
                return;
            std::vector<QVariant> row = stored;
            QString w1 = row.at(1).toString(), w2 = row.at(2).toString();
            int w1num = row.at(4).toInt(), w2num = row.at(5).toInt();
            m_rules.entryWords(row.at(0).toInt(), w1, w2, w1num, w2num);
            row[1] = w1;
            row[2] = w2;
            row[4] = w1num;
            row[5] = w2num;
            writeAdded(process, w1num, w2num);
            write(row);
        });
    openUpTo(count - 1);
    writeAdded(process, 256, 256);
}

void Writer::pictures()
{
    header(u"GRAPHICS DATA"_s);
    QHash<QString, std::pair<int, int>> commands;
    for (const auto &row : Query(u"SELECT COName, CONum, CODrwParam FROM Commands"_s))
        commands.insert(row.at(0).toString().toUpper(), {row.at(1).toInt(), row.at(2).toInt()});
    for (const auto &row :
         Query(u"SELECT LocNum, LocType, LocInk, LocPaper, DrawString FROM Pictures ORDER BY LocNum"_s)) {
        lines << u"Location "_s + FormatTemplateOf(u"%s3"_s, row.at(0).toInt()) + u" graphics flags: "_s
                     + FormatTemplateOf(u"%a11"_s, row.at(1).toString() + u"."_s) + u" Ink="_s
                     + QString::number(row.at(2).toInt()) + u" Paper="_s + QString::number(row.at(3).toInt())
                     + u" Bit6=0"_s;
        const QString draw = core::StringFunctions(row.at(4).toString(), u"compress,trim"_s);
        if (draw != u"END"_s) {
            const QStringList t = draw.split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < t.size();) {
                const auto c = commands.find(t.at(i).toUpper());
                if (c == commands.end())
                    throw core::OrvixError(u"Picture "_s + row.at(0).toString() + u": "_s + t.at(i)
                                           + u" is no drawing command"_s);
                const int count = c->second;
                if (i + count >= t.size())
                    throw core::OrvixError(u"Picture "_s + row.at(0).toString() + u": "_s + t.at(i)
                                           + u" lacks its parameters"_s);
                QString line;
                try {
                    line = ExtractCommandLine(c->first, t.mid(i, count + 1));
                } catch (const core::OrvixError &error) {
                    throw core::OrvixError(u"Picture "_s + row.at(0).toString() + u", "_s + t.at(i) + u": "_s
                                           + error.message());
                }
                if (!line.isNull())
                    lines << line;
                i += count + 1;
            }
        }
        lines << QString();
    }
}

void Writer::byteBlock(const QString &opening, const Rows &rows)
{
    if (rows.empty())
        return; // an opening line without glyphs would swallow the lines after it
    lines << opening;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const QStringList values = rows[r].at(0).toString().split(u' ', Qt::SkipEmptyParts);
        QStringList hex;
        for (int i = 0; i < 8; ++i) {
            bool ok = false;
            const int v = values.value(i).toInt(&ok);
            if (!ok)
                throw core::OrvixError(u"A glyph holds fewer than eight numbers: "_s + rows[r].at(0).toString());
            hex << u"0x"_s + ByteHex(v);
        }
        lines << u" "_s + hex.join(u", "_s) + (r + 1 == rows.size() ? u"};"_s : u","_s);
    }
}

void Writer::characterSets()
{
    header(u"Charset 0"_s);
    // A game without character sets holds only the program's glyphs: written,
    // the reader would take them for the game's and turn the sets on.
    if (!UsesCharSets())
        return;
    header(u"UDG data"_s, false, false);
    // The reader takes exactly the glyphs of its ranges, no line more or
    // less, so a block goes out only when set 0 holds all of them.
    const auto complete = [](int set, int first, int last) {
        return Scalar(u"SELECT count(DISTINCT CharNum) FROM Characters WHERE CharSet = ? AND CharNum BETWEEN ? AND ?"_s,
                      {set, first, last})
               == last - first + 1;
    };
    // The glyphs of one set in a block, in character order.
    const auto glyphs = [](int set, const ExtractGlyphBlock &b) {
        return Query(u"SELECT CharVals FROM Characters WHERE CharSet = ? AND CharNum BETWEEN ? AND ? ORDER BY CharNum"_s,
                     {set, b.first, b.last});
    };
    const auto range = [](const ExtractGlyphBlock &b) {
        return QString::number(b.first) + u" to "_s + QString::number(b.last);
    };
    const ExtractGlyphBlock &udg = ExtractUdgGlyphs;
    if (complete(udg.firstSet, udg.first, udg.last))
        byteBlock(u"static char udg_bits[] = {"_s, glyphs(udg.firstSet, udg));
    else
        m_reporter.addToStatusCR(u"The UDG characters "_s + range(udg) + u" are not all defined; they are not written."_s);
    header(u"Shade data"_s);
    const ExtractGlyphBlock &shade = ExtractShadeGlyphs;
    if (complete(shade.firstSet, shade.first, shade.last))
        byteBlock(u"static char shade_bits[] = {"_s, glyphs(shade.firstSet, shade));
    else
        m_reporter.addToStatusCR(u"The shade characters "_s + range(shade)
                                 + u" are not all defined; they are not written."_s);
    const ExtractGlyphBlock &font = ExtractFontGlyphs;
    for (const auto &row : Query(u"SELECT DISTINCT CharSet FROM Characters WHERE CharNum = 40 ORDER BY CharSet"_s)) {
        const int set = row.at(0).toInt();
        if (set < font.firstSet || set > font.lastSet || !complete(set, font.first, font.last)) {
            m_reporter.addToStatusCR(u"Character set "_s + QString::number(set) + u" cannot be written to an extract (sets "_s
                                     + QString::number(font.firstSet) + u" to "_s + QString::number(font.lastSet)
                                     + u" with characters "_s + range(font) + u")."_s);
            continue;
        }
        header(u"CharSet "_s + QString::number(set) + (set < 10 ? u" "_s : QString()));
        byteBlock(u"static char font_bits_"_s + QString::number(set) + u"[] = {"_s, glyphs(set, font));
    }
}

void Writer::documentation()
{
    header(u"FLAG DESCRIPTIONS"_s, true);
    lines << u":"_s << u"; This section was added to give documentation "_s + u"on the Flags"_s << u":"_s;
    for (const auto &row : Query(u"SELECT flgnum, "_s + QString::fromUtf16(ExtractFlagColumn) + u" FROM Flags WHERE "_s
                                 + QString::fromUtf16(ExtractDescribedFlags) + u" ORDER BY flgnum"_s))
        description(u"; Flag  "_s, row.at(0).toInt(), row.at(1).toString());
    separator();
    header(u"PROCESS TABLE DESCRIPTIONS"_s, true);
    lines << u":"_s << u"; This section was added to give documentation "_s + u"on the Processes"_s << u":"_s;
    for (const auto &row : Query(u"SELECT PMsgNum, PMsgMsg FROM ProcDesc WHERE PMsgNum >= ? ORDER BY PMsgNum"_s,
                                 {ExtractFirstNamedProcess}))
        description(u"; Process"_s, row.at(0).toInt(), row.at(1).toString());
}

} // namespace

const QStringList &ExtractTables()
{
    // The sections of the extract: the settings in the General data, the
    // vocabulary, the texts, the exits, the objects, the processes, the
    // pictures, the glyphs and the flags' and processes' descriptions.
    static const QStringList tables{u"adventure"_s, u"vocabulary"_s,   u"messages"_s,   u"systemmessages"_s,
                                    u"locations"_s, u"objects"_s,      u"processtables"_s, u"pictures"_s,
                                    u"characters"_s, u"flags"_s,       u"procdesc"_s};
    return tables;
}

int OrvExtractWriter::LevelOfVersion(const QString &version)
{
    if (version == u"2.0.0"_s)
        return 1;
    if (version == u"2.1.0"_s)
        return 2;
    if (version == u"2.2.0"_s || version == u"4.0.0"_s || version == u"5.0.0"_s)
        return 3;
    return 0;
}

namespace {

// The extract's lines into `w`'s sink, section by section.
void WriteSections(Writer &w, const QString &databaseFileName, const QString &version, int level)
{
    w.lines << QString() << u"ORV Database : "_s + databaseFileName << QString()
            << u"Extracted in Dirodi format by Orvix Extract Version "_s + version << extract::ExtractEndMarkPromise()
            << SourceEncodingMarkLine(u";"_s);
    w.generalData();
    w.separator();
    w.vocabulary();
    w.separator();
    w.texts(u"MESSAGES"_s, u"Message"_s, u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum"_s,
            TextTable::Message);
    w.separator();
    w.texts(u"SYSTEM MESSAGES"_s, level == 3 ? u"System Message"_s : u"Message"_s, QString(), TextTable::SystemMessage);
    w.separator();
    w.texts(u"LOCATIONS"_s, u"Location"_s, u"SELECT locnum, locdesc FROM Locations ORDER BY locnum"_s,
            TextTable::Location);
    w.separator();
    w.connections();
    w.separator();
    w.texts(u"OBJECT NAMES"_s, u"Object"_s, u"SELECT objnum, objdesc FROM Objects ORDER BY objnum"_s,
            TextTable::Object);
    w.separator();
    w.objectWords();
    w.separator();
    w.objectLocations();
    w.separator();
    w.objectWeights();
    w.separator();
    w.processes();
    w.separator();
    w.pictures();
    w.separator();
    w.characterSets();
    w.separator();
    w.documentation();
    w.separator();
    w.separator();
    // The reader refuses a file that promised this line and lacks it.
    w.lines << extract::ExtractEndMark();
    w.reportWords();
}

// The export version the extract is written as and its level: the
// adventure's own, or the current layout for a version the reader would refuse.
std::pair<QString, int> ExtractVersion(ImportReporter &reporter)
{
    QString version = AdventureConnection().scalar(u"SELECT SysExportVersion FROM System LIMIT 1"_s).toString();
    int level = OrvExtractWriter::LevelOfVersion(version);
    if (level == 0) {
        // A banner the reader would refuse: write the current layout instead.
        reporter.addToStatusCR(u"Export version "_s + version + u" is not known; the extract is written as 4.0.0."_s);
        version = u"4.0.0"_s;
        level = 3;
    }
    return {version, level};
}

} // namespace

QStringList OrvExtractWriter::extractLines(const QString &databaseFileName, ImportReporter &reporter)
{
    const auto [version, level] = ExtractVersion(reporter);
    Writer w(level, reporter, nullptr);
    WriteSections(w, databaseFileName, version, level);
    return std::move(w.lines.kept);
}

bool OrvExtractWriter::writeExtract(QIODevice &file, const QString &databaseFileName, ImportReporter &reporter,
                                    bool &lossless)
{
    const auto [version, level] = ExtractVersion(reporter);
    Writer w(level, reporter, &file);
    WriteSections(w, databaseFileName, version, level);
    const bool written = w.lines.bytes.finish();
    lossless = lossless && w.lines.bytes.lossless();
    return written;
}

bool OrvExtractWriter::write(const QString &targetPath, ImportReporter &reporter)
{
    m_error.clear();
    const bool ok = ExportOrvExtract(targetPath, reporter, &m_error);
    return ok;
}

} // namespace orvix::formats
