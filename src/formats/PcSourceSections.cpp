// The PC Orv and ACE source reader's sections before the processes: the
// vocabulary, the texts, the location connections and the objects.

#include "PcSourceReading.h"

#include "adventure/StoredText.h"
#include "adventure/TextLengths.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/Routines.h"


#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats::pcsource {

namespace {

QString ProperCase(const QString &text) { return text.left(1).toUpper() + text.mid(1).toLower(); }

const QStringList &TextKeywords()
{
    static const QStringList k{u"/MTX"_s, u"/OTX"_s, u"/LTX"_s, u"/CON"_s};
    return k;
}

// The text, and for objects and locations the fields that hold until
// /OBJ and /CON, over an existing row or in a new one.
struct TextTable
{
    QString table, key, field;
    std::vector<std::pair<QString, QString>> defaults; // column and its value as SQL
};

// By section: /STX, /MTX, /OTX, /LTX.
const TextTable *TextTables()
{
    static const TextTable tables[] = {
        {u"SystemMessages"_s, u"smsgnum"_s, u"smsgmsg"_s, {}},
        {u"Messages"_s, u"msgnum"_s, u"msgmsg"_s, {}},
        {u"Objects"_s, u"objnum"_s, u"objdesc"_s,
         {{u"objnoun"_s, u"'_'"_s}, {u"objnumnoun"_s, u"255"_s}, {u"objadject"_s, u"'_'"_s},
          {u"objnumadject"_s, u"255"_s}, {u"objlocdesc"_s, u"'Not Created'"_s}, {u"objloc"_s, u"252"_s},
          {u"objweight"_s, u"0"_s}, {u"objattr"_s, u"''"_s}, {u"objattrn"_s, u"0"_s}}},
        {u"Locations"_s, u"locnum"_s, u"locdesc"_s,
         {{u"numexits"_s, u"0"_s}, {u"exits"_s, u"''"_s}, {u"numericexits"_s, u"''"_s}, {u"picloc"_s, u"''"_s},
          {u"pickey"_s, u"''"_s}, {u"locshortdesc"_s, u"''"_s}, {u"picgraphic"_s, u"1"_s},
          {u"oldpicloc"_s, u"' '"_s}}},
    };
    return tables;
}

// The new row of a text, its key and text bound, the rest as the table's defaults.
QString InsertWithDefaults(const TextTable &t)
{
    QString columns = t.key + u", "_s + t.field, values = u"?, ?"_s;
    for (const auto &[column, value] : t.defaults) {
        columns += u", "_s + column;
        values += u", "_s + value;
    }
    return u"INSERT INTO "_s + t.table + u" ("_s + columns + u") VALUES ("_s + values + u")"_s;
}

} // namespace

void SourceReader::vocabulary(QString &line)
{
    auto &db = AdventureConnection();
    if (m_nextVocIndex < 0) {
        m_nextVocIndex = db.scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
        for (const auto &r : db.query(u"SELECT Word FROM Vocabulary"_s).rows)
            m_words.insert(adventure::WordKey(r[0].toString(), m_wordLength));
    }
    const int n = m_nextVocIndex;
    if (line.contains(u"/STX"_s)) {
        m_nextVocIndex += 2;
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES "
                   u"(?, 1, '*', 7, 'RESERVED'), (?, 255, '_', 7, 'RESERVED')"_s,
                   {n, n + 1});
        m_textType = u"System Message"_s;
        m_state = 3;
        m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source Vocabulary\r\n"_s);
        return;
    }
    // The word as written, before the compression turns what no word may
    // hold into a blank: refused at its line, never read as another word.
    const QString trimmed = line.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed.at(end) != u' ' && trimmed.at(end) != u'\t')
        ++end;
    const QString written = trimmed.left(end);
    line = CompressTrim(line);
    if (line.isEmpty())
        return;
    const VocabularyLine v = ReadVocabularyLine(line, m_wordLength);
    // The word as written meets the word rule before a five-letter type
    // reads its first five letters: a word no store holds is never cut into one.
    if (const QString problem = adventure::WordTextProblem(written); !problem.isEmpty())
        fail(problem);
    const QString &word = v.word;
    const QStringList &fields = v.fields;
    // A type the reader would guess is a line cut short or mistyped.
    if (fields.size() < 3)
        fail(u"the word "_s + word + u" has no type: a word line holds the word, its number and its type"_s);
    if (!v.knownType)
        fail(u"the word type \""_s + core::QuotedStart(v.typeField) + u"\" is none of "_s + VocabularyTypeNames().join(u", "_s)
             + u" and Reserved"_s);
    // An ORV adventure reads five letters of a word and holds each word
    // once: a second line of the same word would be left out, changing the game.
    const QString wordKey = adventure::WordKey(word, m_wordLength);
    if (!m_ace && m_words.contains(wordKey)) {
        const auto found = m_wordLines.constFind(wordKey);
        const QString first = found == m_wordLines.constEnd() ? QString() : found->text();
        fail(u"Duplicate Word: "_s + word + u" comes again"_s + (first.isEmpty() ? QString() : u" (first at "_s + first + u")"_s)
             + u", and an ORV adventure holds each word once in its first "_s + QString::number(m_wordLength)
             + u" letters"_s);
    }
    // Where the word was read, put into words only for a refusal.
    const ReadPlace wordRead{fileName(), m_stream->lineNumber(), {}};
    if (!m_ace)
        m_wordLines.insert(wordKey, wordRead);
    const QString &typeField = v.typeField;
    const int type = v.type;
    // An ACE source may give a word of several types, each once: the same
    // word and type again is a line written twice.
    if (m_ace) {
        const QString key = core::FoldLetters(word) + u'|' + QString::number(type);
        if (const auto first = m_wordLines.constFind(key); first != m_wordLines.constEnd())
            fail(u"the word "_s + word + u" of type "_s + ProperCase(typeField) + u" comes again (first at "_s
                 + first->text() + u"): each word has one line"_s);
        m_wordLines.insert(key, wordRead);
    }
    if (type == 0 && typeField.toLower() == u"reserved"_s)
        report(where() + u"The word "_s + word + u" of type Reserved is stored as a verb."_s);
    const int vocnum = number(FieldOf(fields, 1), u"the word number"_s);
    if (vocnum < 0 || vocnum > 255)
        fail(u"the word number "_s + QString::number(vocnum) + u" is not 0 to 255"_s);
    m_progress.step();
    m_lines.noteRow(u"Vocabulary"_s, n, here());
    run(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
        {n, vocnum, word, type, ProperCase(typeField)});
    ++m_nextVocIndex;
    m_words.insert(wordKey);
}

QString SourceReader::keptTagNote(const QString &entry, const AceTagFinding &finding) const
{
    // A tag of this program's own is taken as written: an error only where
    // the program's check of tags refuses it, and the import with it.
    QString refusal;
    if (core::ValidateTag(finding.tag.toUpper(), refusal))
        return entry + u"the tag <"_s + core::QuotedStart(finding.tag)
               + u"> is no ACE tag but one of this program's, and is kept as written"_s;
    return u"ERROR: "_s + entry + finding.text;
}

void SourceReader::storeText()
{
    if (m_state < 3 || m_state > 6)
        return;
    const TextTable &t = TextTables()[m_state - 3];
    if (m_ace && !m_aceTags)
        m_aceTags = AceTagTable::OfOpenAdventure();
    const QString text = PcSourceText(m_entryLines, m_ace, m_ace ? &*m_aceTags : nullptr);
    const int n = m_entryNumber;
    // A text its column cannot keep is refused at its own first line, not
    // at the line after it, and never stored longer than its column.
    if (const QString problem = adventure::TooLongForColumn(AdventureConnection(), t.table, t.field, text);
        !problem.isEmpty())
        throw ReadFailure{m_entryFile + u" line "_s + QString::number(m_entryLine + 1) + u": "_s
                          + verify::QuotingLine(m_textType + u" "_s + QString::number(n) + u": "_s + problem,
                                                m_entryLines.value(0).trimmed())};
    noteRow(t.table, m_textType, n, m_entryPlace);
    m_lines.noteRow(t.table, n, m_entryLine, m_entryFileId);
    for (qsizetype k = 0; k < m_entryLines.size(); ++k)
        m_lines.note(t.table, n, t.field, -1, m_entryLine + 1 + int(k), m_entryFileId);
    // Each line's tags, named with the line (the header is the line before the first).
    for (qsizetype k = 0; m_ace && k < m_entryLines.size(); ++k) {
        const QString at = m_entryFile + u" line "_s + QString::number(m_entryLine + 1 + k) + u": "_s;
        // A tag the reader cannot convert would be stored as something
        // the author did not write; one kept as written is named, and the
        // checks of the program's own tags judge it.
        for (const AceTagFinding &finding : AceTagFindings(m_entryLines.at(k), *m_aceTags)) {
            const QString entry = m_textType + u" "_s + QString::number(n) + u": "_s;
            if (!finding.kept)
                throw ReadFailure{at + verify::QuotingLine(entry + PrintableOnly(finding.text),
                                                           m_entryLines.at(k).trimmed())};
            report(at + keptTagNote(entry, finding));
        }
    }
    const auto row = rowOf(t.table, t.key, n);
    if (!row && m_state == 5) {
        if (size_t(n) >= m_pendingObjectAt.size())
            m_pendingObjectAt.resize(size_t(n) + 1, -1);
        m_pendingObjectAt[size_t(n)] = int(m_pendingObjects.size());
        PendingObject pending;
        pending.number = n;
        pending.text = text;
        m_pendingObjects.push_back(std::move(pending));
        return;
    }
    if (row) {
        QString set = t.field + u" = ?"_s;
        for (const auto &[column, value] : t.defaults)
            set += u", "_s + column + u" = "_s + value;
        run(u"UPDATE "_s + t.table + u" SET "_s + set + u" WHERE rowid = ?"_s, {text, *row});
        return;
    }
    static const QString inserts[] = {InsertWithDefaults(TextTables()[0]), InsertWithDefaults(TextTables()[1]),
                                      InsertWithDefaults(TextTables()[2]), InsertWithDefaults(TextTables()[3])};
    addRow(t.table, n, inserts[m_state - 3], {n, text});
}

void SourceReader::requireEveryRow(const QString &texts, const QString &lines, const QString &section,
                                   const QString &what, bool required) const
{
    if (!required)
        return;
    const RowsRead &given = rowsRead(texts), &listed = rowsRead(lines);
    given.forEach([&](int n, const ReadPlace &at) {
        if (!listed.contains(n))
            fail(u"the section "_s + section + u" ends without a line for "_s + what + u' ' + QString::number(n)
                 + u" (its text is at "_s + at.text() + u"): a line was dropped"_s);
    });
}

void SourceReader::noteRow(const QString &table, const QString &what, int n, const ReadPlace &at)
{
    RowsRead &read = m_readAt[table];
    // Each number once: a second text or definition would replace what the
    // author wrote first, so the file is refused where it comes again.
    if (read.contains(n))
        throw ReadFailure{at.text() + u": "_s
                          + verify::QuotingLine(what + u" "_s + QString::number(n) + u" comes again (first at "_s
                                                    + read.at(n).text() + u"): the file gives each once"_s,
                                                at.written)};
    read.insert(n, at);
}

void SourceReader::reportGaps(const QString &table)
{
    // The player numbers messages and objects from 0 without gaps: a number
    // left out is refused where the numbers jump. Locations may have gaps,
    // and a system message left out gets a new adventure's text: those are
    // named.
    const bool refused = table == u"Messages"_s || table == u"Objects"_s;
    const RowsRead &read = rowsRead(table);
    int previous = -1;
    read.forEach([&](int n, const ReadPlace &at) {
        if (n > previous + 1) {
            const QString gap = previous + 2 == n ? QString::number(n - 1)
                                                  : QString::number(previous + 1) + u" to "_s + QString::number(n - 1);
            const QString follows = m_textType + u" "_s + QString::number(n) + u" follows "_s
                                    + (previous < 0 ? u"no "_s + m_textType
                                                    : m_textType + u" "_s + QString::number(previous));
            if (refused)
                throw ReadFailure{at.text() + u": "_s
                                  + verify::QuotingLine(follows + u": "_s + m_textType + u" "_s + gap
                                                            + (previous + 2 == n ? u" has"_s : u" have"_s)
                                                            + u" no text in the file, and the "_s + m_textType.toLower()
                                                            + u"s are numbered from 0 without gaps"_s,
                                                        at.written)};
            // Nothing the file holds is left out: a note, not an error.
            const QString given = table == u"SystemMessages"_s ? u": a new adventure's text is taken"_s
                                                                : u": the player finds none there"_s;
            report(at.text() + u": "_s + follows + u": "_s + m_textType + u" "_s + gap
                   + (previous + 2 == n ? u" has"_s : u" have"_s) + u" no text in the file"_s + given);
        }
        previous = n;
    });
}

std::optional<qint64> SourceReader::rowOf(const QString &table, const QString &key, int n)
{
    auto found = m_keys.find(table);
    if (found == m_keys.end()) {
        QHash<int, qint64> keys;
        for (const auto &r : AdventureConnection().query(u"SELECT rowid, "_s + key + u" FROM "_s + table).rows)
            if (!r[1].isNull() && !keys.contains(r[1].toInt()))
                keys.insert(r[1].toInt(), r[0].toLongLong());
        found = m_keys.insert(table, keys);
    }
    const auto row = found->constFind(n);
    return row == found->constEnd() ? std::nullopt : std::optional<qint64>(*row);
}

void SourceReader::addRow(const QString &table, int n, const QString &sql, const QVariantList &values)
{
    run(sql, values);
    const auto found = m_keys.find(table);
    if (found != m_keys.end())
        found->insert(n, AdventureConnection().lastInsertRowId());
}

qint64 SourceReader::rowFor(const QString &table, const QString &key, int n, const QString &insertSql)
{
    if (const auto row = rowOf(table, key, n))
        return *row;
    addRow(table, n, insertSql, {n});
    return AdventureConnection().lastInsertRowId();
}

void SourceReader::run(const QString &sql, const QVariantList &values)
{
    auto &statement = m_statements[sql];
    if (!statement)
        statement = std::make_shared<core::Connection::Statement>(AdventureConnection(), sql);
    statement->run(values);
}

void SourceReader::text(QString &line)
{
    if (TextKeywords().contains(line.left(4))) {
        if (m_inEntry)
            storeText();
        static const QString tables[] = {u"SystemMessages"_s, u"Messages"_s, u"Objects"_s, u"Locations"_s};
        reportGaps(tables[m_state - 3]);
        if (m_state == 6)
            m_skipBlank = true;
        m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source "_s + m_textType + u" Text\r\n"_s);
        ++m_state;
        if (m_state == 4) {
            m_textType = u"Message"_s;
        } else if (m_state == 5) {
            m_textType = u"Object"_s;
        } else if (m_state == 6) {
            m_textType = u"Location"_s;
        }
        m_progress.start(255);
        m_inEntry = false;
        return;
    }
    if (line.startsWith(u'/')) {
        if (m_inEntry) {
            m_progress.step();
            storeText();
        }
        const QString header = core::CompressText(line).mid(1);
        qsizetype end = header.size();
        for (const QChar stop : {u' ', u'/'}) {
            const qsizetype at = header.indexOf(stop);
            if (at >= 0 && at < end)
                end = at;
        }
        // A text line that begins with "/" is read as a header: the refusal
        // names the text whose line it must be.
        const auto n = Number16(header.left(end));
        if (!n)
            fail(m_textType + u" number \""_s + core::QuotedStart(header.left(end)) + u"\" is not a whole number"_s
                 + (m_inEntry ? u" (a line of the text of "_s + m_textType + u" "_s + QString::number(m_entryNumber)
                                    + u" starts with \"/\", which starts an entry)"_s
                              : QString()));
        m_entryNumber = *n;
        if (m_entryNumber < 0)
            fail(m_textType + u" number "_s + QString::number(m_entryNumber) + u" is below 0"_s);
        checkRange(m_entryNumber, m_textType + u" number"_s);
        m_entryPlace = readPlace();
        m_entryFile = m_fileName;
        m_entryFileId = m_lines.currentFile();
        m_entryLine = m_stream->lineNumber();
        m_entryLines.clear();
        m_inEntry = true;
        return;
    }
    if (!m_inEntry) {
        textBeforeFirstEntry(line);
        return;
    }
    if (const auto control = adventure::ControlCharacterIn(line))
        fail(adventure::ControlCharacterRefusal(*control));
    // A line of one TAB parts paragraphs; any other TAB is the tab tag.
    if (line.contains(u'\t') && line != u"\t"_s)
        report(where() + adventure::TabNote());
    m_entryLines << line;
}

// A text line before a section's first number belongs to no entry: the
// adventure could not hold it.
void SourceReader::textBeforeFirstEntry(const QString &line)
{
    if (line.trimmed().isEmpty())
        return;
    fail(u"the line comes before the first "_s + m_textType
         + u" number of its section: a text begins with a line \"/\" and its number"_s);
}

std::optional<int> SourceReader::wordNumber(const QString &word, WordPlace place)
{
    // The vocabulary is complete before the first look-up; the closing
    // steps, which add words, have it read again.
    if (!m_wordsIndexed) {
        m_wordIndex.clear();
        AdventureConnection().forEachRow(
            u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY "_s + core::VocabularyViewOrder(), {},
            [this](const std::vector<QVariant> &r) {
                m_wordIndex[adventure::WordKey(r[0].toString(), m_wordLength)].push_back(WordRow{r[1].toInt(), r[2].toInt()});
            });
        m_wordsIndexed = true;
    }
    // Words that are the same in the letters the source keeps are one word.
    const auto found = m_wordIndex.constFind(adventure::WordKey(word, m_wordLength));
    if (found != m_wordIndex.constEnd())
        for (const WordRow &row : *found)
            if (Takes(place, row.number, row.type))
                return row.number;
    return std::nullopt;
}

void SourceReader::connections(QString &line)
{
    if (line.startsWith(u'/')) {
        if (m_inLocation) {
            // A location with no text yet is written whole, its exits in it.
            if (const auto row = rowOf(u"Locations"_s, u"locnum"_s, m_location))
                run(u"UPDATE Locations SET numexits = ?, exits = ?, numericexits = ? WHERE rowid = ?"_s,
                    {m_numExits, m_exits, m_numericExits, *row});
            else
                addRow(u"Locations"_s, m_location,
                       u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits, picloc, "
                       u"pickey, locshortdesc, picgraphic, oldpicloc) "
                       u"VALUES (?, '', ?, ?, ?, '', '', '', 1, ' ')"_s,
                       {m_location, m_numExits, m_exits, m_numericExits});
            m_progress.step();
        }
        if (line.startsWith(u"/OBJ"_s)) {
            // This program's writer gives every location its header here.
            requireEveryRow(u"Locations"_s, u"Connections"_s, u"/CON"_s, u"location"_s, m_writtenHere);
            m_state = 8;
            m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source Location Connections\r\n"_s);
            m_progress.start(255);
            m_inLocation = false;
            return;
        }
        const QString header = core::CompressText(line).mid(1);
        m_location = number(header.section(u' ', 0, 0).section(u'/', 0, 0), u"the location number"_s);
        checkRange(m_location, u"The location number"_s);
        noteRow(u"Connections"_s, u"The exits of location"_s, m_location, readPlace());
        m_numExits = 0;
        m_exits.clear();
        m_numericExits.clear();
        m_inLocation = true;
        return;
    }
    line = CompressTrim(line);
    if (line.isEmpty())
        return;
    // An exit before the first "/n" belongs to no location: its header was dropped.
    if (!m_inLocation)
        fail(u"the exit comes before the first location number of /CON "_s
             u"(a line \"/n\"): the header it belongs to is missing"_s);
    const QStringList fields = line.split(u' ');
    const QString word = fields.at(0);
    const int destination = number(FieldOf(fields, 1), u"the destination of exit "_s + core::QuotedStart(word));
    checkRange(destination, u"The destination of exit "_s + core::QuotedStart(word));
    const auto n = wordNumber(word, WordPlace::Exit);
    if (!n)
        fail(u"Exit word "_s + word + u" of location "_s + QString::number(m_location)
             + u" is not a verb or a noun below 20"_s);
    m_lines.note(u"Locations"_s, m_location, u"exits"_s, m_numExits / 2, here());
    m_numExits += 2;
    const QString sep = m_exits.isEmpty() ? QString() : u" "_s;
    m_exits += sep + word + u' ' + QString::number(destination);
    m_numericExits += sep + QString::number(*n) + u' ' + QString::number(destination);
}

void SourceReader::checkObjectFields(const QStringList &f, int obj)
{
    // A field left out would shift the rest: the noun would be read as an
    // adjective, a word as the wearable switch.
    if (f.size() < 7)
        fail(u"object "_s + QString::number(obj) + u" has "_s + QString::number(f.size())
             + u" fields where 7 are needed (number, location, weight, container, wearable, noun, adjective)"_s);
    for (const int k : {3, 4}) {
        const QString yes = f.at(k);
        if (yes != u"Y"_s && yes != u"N"_s && yes != u"_"_s && yes != m_nullWord)
            fail(u"the "_s + (k == 3 ? u"container"_s : u"wearable"_s) + u" field of object "_s + QString::number(obj)
                 + u" is \""_s + core::QuotedStart(yes) + u"\" where Y or "_s + m_nullWord + u" is needed"_s);
    }
    noteRow(u"ObjectLines"_s, u"The definition of object"_s, obj, readPlace());
    // The player needs every object's text.
    if (!rowsRead(u"Objects"_s).contains(obj))
        fail(u"object "_s + QString::number(obj) + u" has no text in section /OTX"_s);
}

void SourceReader::objects(QString &line)
{
    if (line.startsWith(u"/PRO"_s)) {
        writePendingObjects();
        requireEveryRow(u"Objects"_s, u"ObjectLines"_s, u"/OBJ"_s, u"object"_s, m_endMarkPromised);
        m_procNum = processNumber(FieldOf(CompressTrim(line).split(u' '), 1));
        noteRow(u"process sections"_s, u"process"_s, m_procNum, readPlace());
        m_state = 9;
        m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source Object Definitions\r\n"_s);
        m_progress.start(255);
        return;
    }
    if (!line.startsWith(u'/')) {
        // A line here the adventure cannot hold.
        if (!line.trimmed().isEmpty())
            fail(u"the line is not an object line (it must start with \"/\")"_s);
        return;
    }
    line = CompressTrim(line.mid(1));
    if (line.isEmpty())
        return;
    const QStringList f = line.split(u' ');
    const int obj = number(f.at(0), u"the object number"_s);
    checkRange(obj, u"The object number"_s);
    checkObjectFields(f, obj);
    const QString locField = FieldOf(f, 1);
    int loc = 0;
    QString locDesc;
    if (locField == u"252"_s || locField == m_nullWord) {
        loc = 252;
        locDesc = u"Not created."_s;
    } else if (locField == u"253"_s || locField == u"WORN"_s) {
        loc = 253;
        locDesc = u"Worn."_s;
    } else if (locField == u"254"_s || locField == u"CARRIED"_s) {
        loc = 254;
        locDesc = u"Carried."_s;
    } else {
        loc = number(locField, u"the location of object "_s + QString::number(obj));
        checkRange(loc, u"The location of object "_s + QString::number(obj));
        locDesc = u"At "_s + QString::number(loc) + u"."_s;
    }
    const QString weightField = FieldOf(f, 2);
    const int weight = weightField == m_nullWord ? 0 : number(weightField, u"the weight of object "_s + QString::number(obj));
    if (const QString problem = adventure::WeightProblem(weight); !problem.isEmpty())
        fail(u"object "_s + QString::number(obj) + u": "_s + problem);
    int attrN = 0;
    QString attr;
    if (FieldOf(f, 3) == u"Y"_s) {
        attrN += 1;
        attr += u"C"_s;
    }
    if (FieldOf(f, 4) == u"Y"_s) {
        attrN += 2;
        attr += u"WR"_s;
    }
    // A word cut to the word length; the source's null word is stored as "_".
    const auto wordAt = [&](int n) {
        const QString word = adventure::CutWord(FieldOf(f, n), m_wordLength);
        return m_nullWord != u"_"_s && word == m_nullWord ? u"_"_s : word;
    };
    QString noun = wordAt(5);
    QString adjective = u"_"_s;
    int nounNumber = 255, adjectiveNumber = 255;
    // A word the vocabulary lacks would leave the player no word for the object.
    const auto n = wordNumber(noun, WordPlace::Noun);
    if (!n)
        fail(u"Noun "_s + noun + u" shown for object "_s + QString::number(obj) + u" is not a Noun"_s);
    nounNumber = *n;
    adjective = wordAt(6);
    const auto a = wordNumber(adjective, WordPlace::Adjective);
    if (!a)
        fail(u"Adjective "_s + adjective + u" shown for object "_s + QString::number(obj)
             + u" is not an Adjective"_s);
    adjectiveNumber = *a;
    m_progress.step();
    // One note for the columns the line gives (shareLines names them).
    m_lines.note(u"Objects"_s, obj, ObjectDefinition(), -1, here());
    if (size_t(obj) < m_pendingObjectAt.size() && m_pendingObjectAt[size_t(obj)] >= 0) {
        PendingObject &o = m_pendingObjects[size_t(m_pendingObjectAt[size_t(obj)])];
        o.defined = true;
        o.noun = noun;
        o.nounNumber = nounNumber;
        o.adjective = adjective;
        o.adjectiveNumber = adjectiveNumber;
        o.locDesc = locDesc;
        o.loc = loc;
        o.weight = weight;
        o.attr = attr;
        o.attrN = attrN;
        return;
    }
    QVariantList definition{noun, nounNumber, adjective, adjectiveNumber, locDesc, loc, weight, attr, attrN};
    const qint64 row = rowFor(u"Objects"_s, u"objnum"_s, obj, u"INSERT INTO Objects (objnum, objdesc) VALUES (?, '')"_s);
    definition << row;
    run(u"UPDATE Objects SET objnoun = ?, objnumnoun = ?, objadject = ?, objnumadject = ?, objlocdesc = ?, "
        u"objloc = ?, objweight = ?, objattr = ?, objattrn = ? WHERE rowid = ?"_s,
        definition);
}

void SourceReader::writePendingObjects()
{
    // Room for every row's key at once, not grown row by row.
    if (const auto keys = m_keys.find(u"Objects"_s); keys != m_keys.end())
        keys->reserve(keys->size() + qsizetype(m_pendingObjects.size()));
    // One list of values for every row, filled afresh for each.
    QVariantList values(11);
    for (PendingObject &o : m_pendingObjects) {
        if (!o.defined) {
            // What a text alone gives: an object /OBJ leaves out.
            addRow(u"Objects"_s, o.number, InsertWithDefaults(TextTables()[2]), {o.number, o.text});
            continue;
        }
        int k = 0;
        for (QVariant value : {QVariant(o.number), QVariant(o.text), QVariant(o.noun), QVariant(o.nounNumber),
                               QVariant(o.adjective), QVariant(o.adjectiveNumber), QVariant(o.locDesc),
                               QVariant(o.loc), QVariant(o.weight), QVariant(o.attr), QVariant(o.attrN)})
            values[k++] = std::move(value);
        addRow(u"Objects"_s, o.number,
               u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, "
               u"objloc, objweight, objattr, objattrn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
               values);
    }
    m_pendingObjects.clear();
    m_pendingObjectAt.clear();
}

} // namespace orvix::formats::pcsource
