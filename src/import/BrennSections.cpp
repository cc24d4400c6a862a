// The readers of the listing's middle sections: the process tables, the four
// text sections, connections, vocabulary, initial locations and object words.
#include "BrennListingReader.h"

#include "BrennText.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "adventure/EntryNumbers.h"
#include "adventure/LaidOutBreaks.h"
#include "adventure/StoredText.h"
#include "adventure/TextLengths.h"
#include "adventure/Words.h"
#include "core/Error.h"
#include "core/CoreState.h"
#include "core/LineReader.h"
#include "core/Markup.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int LargestEntry = 255;

QString Compressed(const QString &text)
{
    return core::CompressText(text);
}

// The line that counts the pictures, which begin there ("0000  There are 2
// graphics records."); a line of a text stands after its margin.
bool IsPicturesHeader(const QString &line)
{
    return !line.startsWith(u' ') && line.contains(u"There are "_s) && line.contains(u" graphics records."_s);
}

int ItemCount(const QString &text)
{
    const QString items = core::StringFunctions(text, u"compress,trim"_s);
    return items.isEmpty() ? 0 : int(items.count(u' ')) + 1;
}

} // namespace

// The number that stands between `before` and `after` on a count line
// ("There are 12 Objects.").
int BrennListingReader::countOnLine(const QString &line, const QString &before, const QString &after)
{
    const qsizetype start = line.indexOf(before);
    const qsizetype end = line.indexOf(after, start + before.size());
    return RequireWhole(line.mid(start + before.size(), end - start - before.size()), 0, 32767, m_lineNo,
                        u"The count"_s);
}

void BrennListingReader::LoadProcessTables(const QString &line, int estype)
{
    const bool end = estype == 0 ? line.contains(u"Process [Status] table"_s)
                                 : line.contains(u"There are "_s) && line.contains(u" Objects."_s);
    if (end) {
        // A table without any entry header holds no entry.
        if (m_entryOpen)
            writeProcessEntry(estype);
        m_entryOpen = false;
        if (estype == 1) {
            m_objects.announced = countOnLine(line, u"There are "_s, u" Objects."_s);
            m_objects.announcedLine = m_lineNo;
            bar(1, std::max(1, m_objects.announced), 1);
        }
        m_state += 1;
        m_reporter.AddToStatus(estype == 0 ? u"Loaded Brenn Response Table.\r\n"_s : u"Loaded Brenn Status Table.\r\n"_s);
        return;
    }
    if (line.trimmed().isEmpty())
        return;
    if (const qsizetype colon = NumberedLineColon(line); colon >= 0)
        takeEntryHeader(line, colon, estype);
    else if (line.startsWith(u"    : "_s))
        takeCondact(line);
    else
        refuseStray(line);
}

// The header's number counts the entries of both tables: one more than the
// header before it, so a header lost or written twice cannot pass unseen.
// Past entry 9999 the number has five digits, and the words move with it.
void BrennListingReader::takeEntryHeader(const QString &line, qsizetype colon, int estype)
{
    const int number = RequireWhole(line.left(colon), 0, adventure::HighestEntryNumber, m_lineNo,
                                    u"The entry number"_s);
    if (m_entryNumber >= 0 && number != m_entryNumber + 1)
        throw ListingFault(m_lineNo, u"the entry header "_s + line.left(colon) + u" comes where "_s
                                         + QString::number(m_entryNumber + 1).rightJustified(4, u'0')
                                         + u" is expected: an entry header is missing or written twice."_s);
    if (m_entryOpen) {
        writeProcessEntry(estype);
        step(true);
    }
    m_entryOpen = true;
    m_entryNumber = number;
    m_entryHeaderLine = m_lineNo;
    m_entryCondacts.clear();
    m_lastCondactLine.clear();
    const int wordsAt = int(colon) + 3; // the first word's column
    m_w1 = Columns(line, wordsAt, wordsAt + 3).trimmed();
    m_w2 = Columns(line, wordsAt + 5, wordsAt + 8).trimmed();
    if (m_w1.isEmpty() || m_w2.isEmpty())
        throw ListingFault(m_lineNo, u"the entry header names no two words in its columns."_s);
}

void BrennListingReader::takeCondact(const QString &line)
{
    if (!m_entryOpen)
        throw ListingFault(m_lineNo, u"a condact line before the table's first entry header: "_s
                                         u"the header it belongs to is missing."_s);
    // Two equal condacts may be meant (two NEWLINEs) or one written twice by
    // mistake: both are read and the second is named.
    if (line == m_lastCondactLine)
        noteRepeatedLine();
    m_lastCondactLine = line;
    const QString condact = Columns(line, 21, 36);
    if (condact.trimmed().isEmpty() || !Columns(line, 6, 20).trimmed().isEmpty())
        throw ListingFault(m_lineNo, u"the condact line holds no condact in its columns 21 to 36."_s);
    m_flags.CheckForFlags(core::StringFunctions(condact, u"compress,trim"_s));
    m_condActs += Compressed(condact) + u" "_s;
    m_condactLines.emplace_back(m_lineNo, line.mid(20));
    m_entryCondacts.push_back(m_lineNo);
}

// The numeric form waits for the word numbers: the listing's words are not
// known yet when its entries are read.
void BrennListingReader::writeProcessEntry(int estype)
{
    if (m_condActs.isEmpty())
        throw ListingFault(m_entryHeaderLine, u"the entry "_s + m_w1 + u' ' + m_w2
                                                  + u" has no condact line: a line is missing."_s);
    if (const QString refusal = adventure::EntryNumberRefusal(m_nextCaNum, m_w1, m_w2, estype); !refusal.isEmpty())
        throw ListingFault(m_lineNo, refusal);
    core::AdventureConnection().execute(
        u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts, numcas) "_s
        u"VALUES (?, ?, ?, ?, 255, 255, ?, '', ?)"_s,
        {m_nextCaNum, estype, m_w1, m_w2, m_condActs, ItemCount(m_condActs)});
    m_entryHeaders[m_nextCaNum] = m_entryHeaderLine;
    m_lines.noteRow(u"ProcessTables"_s, m_nextCaNum, m_entryHeaderLine);
    for (size_t k = 0; k < m_entryCondacts.size(); ++k)
        m_lines.note(u"ProcessTables"_s, m_nextCaNum, u"condacts"_s, int(k), m_entryCondacts[k]);
    m_entryCondacts.clear();
    m_nextCaNum += 1;
    m_condActs.clear();
}

namespace {

struct TextRule
{
    QString endsWith1;
    QString endsWith2;
    int numberField;
    QString label;   // what a header names: "Object 3"
    QString plural;  // the section: "objects"
    QString status;
};

const TextRule &RuleOf(int kind)
{
    static const TextRule rules[] = {
        {u"There are "_s, u" Locations."_s, 2, u"Object"_s, u"objects"_s, u"Loaded Brenn Objects.\r\n"_s},
        {u"There are "_s, u" Messages."_s, 2, u"Location"_s, u"locations"_s, u"Loaded Brenn  Locations.\r\n"_s},
        {u"Connections from "_s, QString(), 2, u"Message"_s, u"messages"_s, u"Loaded Brenn Messages.\r\n"_s},
        {u"User-defined graphics"_s, QString(), 3, u"System message"_s, u"system messages"_s,
         u"Loaded Brenn System Messages.\r\n"_s},
    };
    return rules[kind];
}

} // namespace

void BrennListingReader::LoadText(TextKind kind, const QString &line)
{
    TextSection &section = kind == TextKind::Objects     ? m_objects
                           : kind == TextKind::Locations ? m_locations
                           : kind == TextKind::Messages  ? m_messages
                                                         : m_systemMessages;
    // The end is tested first, so an empty section ("There are 0 Messages."
    // followed at once by the next section) still ends where it should.
    if (endText(kind, section, line)) {
        if (m_state == 12 && IsPicturesHeader(line))
            picturesWithoutCharacterSet();
        return;
    }
    // The line after the count line is blank: anything else there, a header
    // too, is a line lost or moved, which would change the first entry.
    if (!section.hadFirstLine) {
        section.hadFirstLine = true;
        if (!line.trimmed().isEmpty())
            throw ListingFault(m_lineNo, u"the line after the line that counts the "_s + RuleOf(int(kind)).plural
                                             + u" is blank in a listing; a line is missing or out of place."_s);
        return;
    }
    if (NumberedLineColon(line) >= 0) {
        takeTextHeader(kind, section, line);
        return;
    }
    // The character set follows the system messages after its own line: a
    // line of its blocks here, where the listing may end, shows that line is
    // missing (a text line stands after its margin).
    if (kind == TextKind::SystemMessages && line.startsWith(u"static char "_s))
        throw ListingFault(m_lineNo, u"a line of the character set among the system messages: the "_s
                                     u"line \"User-defined graphics\" before it is missing."_s);
    if (section.headerLine == 0)
        throw ListingFault(m_lineNo, u"a line of text before the section's first entry header: "_s
                                         u"the header it belongs to is missing."_s);
    // A control byte is no letter of a text (nor are 0x81 and 0x8D, which
    // Windows-1252 leaves undefined): a damaged file, which the stored text
    // would carry on unseen. A TAB is the tab tag, named.
    if (const auto ch = adventure::ControlCharacterIn(line))
        throw ListingFault(m_lineNo, u"the line of text holds the control byte 0x"_s
                                         + QString::number(ch->unicode(), 16).toUpper().rightJustified(2, u'0')
                                         + u", which no text of a listing holds."_s);
    if (section.hasText && line == section.lastLine && !line.trimmed().isEmpty())
        noteRepeatedLine();
    section.hasText = true;
    section.lastLine = line;
    if (line.contains(u'\t'))
        warn(adventure::TabNote() + u"."_s); // the entry's text makes it the tag
    // A blank at the end of a line is the text's, as the game printed it
    // ("You have scored " before the score). The letter Œ is stored apart
    // from the line break whose mark it is.
    section.text += adventure::WithLetterOeAsTag(line) + core::coreState().strCurChr;
    section.textLines.push_back(m_lineNo);
}

// On the line that ends the section: the last entry is written and the
// entries counted against the number the section's count line announced.
bool BrennListingReader::endText(TextKind kind, TextSection &section, const QString &line)
{
    const TextRule &rule = RuleOf(int(kind));
    // The pictures may follow the system messages without the character set.
    const bool pictures = kind == TextKind::SystemMessages && IsPicturesHeader(line);
    if (!pictures
        && (!line.contains(rule.endsWith1) || (!rule.endsWith2.isEmpty() && !line.contains(rule.endsWith2))))
        return false;
    if (section.headerLine > 0)
        writeTextEntry(kind, section);
    const int held = int(section.headers.size());
    if (section.announced >= 0 && held != section.announced)
        throw ListingFault(m_lineNo, u"The "_s + rule.plural + u" hold "_s + QString::number(held)
                                         + u" entries, not the "_s + QString::number(section.announced)
                                         + u" that line "_s + QString::number(section.announcedLine)
                                         + u" announces."_s);
    m_state += 1;
    m_reporter.AddToStatus(rule.status);
    if (kind == TextKind::Objects) {
        m_locations.announced = countOnLine(line, u"There are "_s, u" Locations."_s);
        m_locations.announcedLine = m_lineNo;
        bar(1, std::max(1, m_locations.announced), 1);
    } else if (kind == TextKind::Locations) {
        m_messages.announced = countOnLine(line, u"There are "_s, u" Messages."_s);
        m_messages.announcedLine = m_lineNo;
        bar(1, m_messages.announced + 5, 1);
    } else if (kind == TextKind::Messages) {
        m_refeed = true;
        bar(1, std::max(1, core::AdventureConnection().scalar(u"SELECT count(*) FROM Locations"_s).toInt()), 1);
    }
    return true;
}

// A header names the entry whose text follows it; the entry before must
// have had a line of text, and no number comes twice.
void BrennListingReader::takeTextHeader(TextKind kind, TextSection &section, const QString &line)
{
    const TextRule &rule = RuleOf(int(kind));
    const QString afterColon = core::GetField(1, u":"_s, line);
    if (!afterColon.startsWith(u" "_s + rule.label + u" "_s))
        throw ListingFault(m_lineNo, u"this entry header names no "_s + rule.label.toLower()
                                         + u", and the section holds the "_s + rule.plural + u"."_s);
    const QString field = core::GetField(rule.numberField, u" "_s, afterColon);
    const int number = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The entry number"_s);
    if (section.headerLine > 0) {
        writeTextEntry(kind, section);
        step();
    }
    if (const auto found = section.headers.find(number); found != section.headers.end())
        throw ListingFault(m_lineNo, rule.label + u' ' + QString::number(number) + u" comes again (first at line "_s
                                         + QString::number(found->second) + u")."_s);
    section.headers[number] = m_lineNo;
    section.headerLine = m_lineNo;
    section.textLines.clear();
    section.number = number;
    section.hasText = false;
    section.lastLine.clear();
    section.text.clear();
}

namespace {

// The table and column a kind of text is stored in.
const std::pair<QString, QString> &TextColumnOf(int kind)
{
    static const std::pair<QString, QString> columns[] = {{u"Objects"_s, u"objdesc"_s},
                                                          {u"Locations"_s, u"locdesc"_s},
                                                          {u"Messages"_s, u"msgmsg"_s},
                                                          {u"SystemMessages"_s, u"smsgmsg"_s}};
    return columns[kind];
}

} // namespace

void BrennListingReader::writeTextEntry(TextKind kind, TextSection &section)
{
    if (!section.hasText)
        throw ListingFault(section.headerLine, RuleOf(int(kind)).label + u' ' + QString::number(section.number)
                                                   + u" has no line of text: a line is missing."_s);
    core::Connection &db = core::AdventureConnection();
    const QString gathered = section.text.left(section.text.size() - 1);
    noteTextLines(kind, section);
    // A TAB becomes the tab tag after the listing's own layout, which would
    // take it for the Brenn screen's half-line mark.
    const auto stored = [](QString text) { return text.replace(u'\t', adventure::TabTag()); };
    // System message 22 keeps its percent signs and its lines as written.
    const bool kept = kind == TextKind::SystemMessages && section.number == 22;
    if (!m_programTags) {
        m_programTags.emplace();
        for (const auto &r : db.query(u"SELECT lower(OrvixTag) FROM Codes WHERE OrvixTag <> ''"_s).rows)
            m_programTags->insert(r[0].toString());
    }
    ReadListingText read = ReadBrennText(gathered, m_version, !kept, *m_programTags);
    noteTextTags(kind, section, read.tags);
    const QString text = stored(read.stored);
    // A text its column cannot keep is refused at its own first line, not
    // at the header of the entry after it.
    const auto &[table, column] = TextColumnOf(int(kind));
    if (const QString problem = adventure::TooLongForColumn(db, table, column, text); !problem.isEmpty())
        throw ListingFault(section.textLines.empty() ? section.headerLine : section.textLines.front(),
                           RuleOf(int(kind)).label + u' ' + QString::number(section.number) + u": "_s + problem);
    // The breaks the layout made are known here alone: recorded with the
    // text, so that its words can be joined again where it is written.
    static const int slots[] = {core::Slot::Objects, core::Slot::Locations, core::Slot::Messages,
                                core::Slot::SystemMessages};
    adventure::RecordLaidOutBreaks(db, slots[int(kind)], section.number, {text, read.layoutBreaks});
    if (kind == TextKind::SystemMessages) {
        if (db.scalar(u"SELECT count(*) FROM SystemMessages WHERE smsgnum = ?"_s, {section.number}).toInt() > 0)
            db.execute(u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = ?"_s, {text, section.number});
        else
            db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {section.number, text});
        section.text.clear();
        return;
    }
    if (kind == TextKind::Objects)
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objloc, "_s
                   u"objlocdesc, objweight, objattr, objattrn) VALUES (?, ?, '_', 255, '_', 255, 252, ?, 0, '', 0)"_s,
                   {section.number, text, u"Not created."_s});
    else if (kind == TextKind::Locations)
        db.execute(u"INSERT INTO Locations (locnum, locdesc, exits, picloc, pickey, numericexits, locshortdesc, "_s
                   u"numexits, oldpicloc) VALUES (?, ?, '', '', '', '', '', 0, ' ')"_s,
                   {section.number, text});
    else
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {section.number, text});
    section.text.clear();
}

// The tags a text hands on to the program, each with the line it stands on:
// they are checked against the adventure's tags once the listing is read.
void BrennListingReader::noteTextTags(TextKind kind, const TextSection &section, std::vector<HandedOnTag> &tags)
{
    for (HandedOnTag &tag : tags) {
        const size_t index = size_t(std::max(0, tag.line));
        const int line = index < section.textLines.size() ? section.textLines[index] : section.headerLine;
        m_textTags.push_back({RuleOf(int(kind)).label.toLower() + u' ' + QString::number(section.number), line,
                              std::move(tag)});
    }
}

// A tag the program cannot show is refused at its line, quoted as written.
void BrennListingReader::checkTextTags()
{
    const core::TagCheckMemo memo;
    for (const TextTag &t : m_textTags) {
        QString reason;
        if (core::ValidateTag(t.tag.tag.mid(1, t.tag.tag.size() - 2), reason))
            continue;
        // The brackets themselves are written as the notation's entities.
        if (t.tag.written.startsWith(u'<') && t.tag.written.endsWith(u'>'))
            reason += u" (to show the brackets themselves, write &lt;"_s + t.tag.written.mid(1, t.tag.written.size() - 2)
                      + u"&gt;)"_s;
        throw ListingFault(t.line, t.text + u", its text at \""_s + t.tag.written + u"\": "_s + reason + u": \""_s
                                       + core::QuotedStart(m_stream->lineAt(t.line).trimmed()) + u"\""_s);
    }
}

void BrennListingReader::noteTextLines(TextKind kind, const TextSection &section)
{
    const auto &[table, column] = TextColumnOf(int(kind));
    m_lines.noteRow(table, section.number, section.headerLine);
    for (const int number : section.textLines)
        m_lines.note(table, section.number, column, -1, number);
}

namespace {

bool LocationHeld(int location)
{
    return core::AdventureConnection().scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {location}).toInt()
           > 0;
}

QString Possessive(const QString &name)
{
    return name.endsWith(u's') ? name + u"'"_s : name + u"'s"_s;
}

} // namespace

void BrennListingReader::refuseStray(const QString &line)
{
    throw ListingFault(m_lineNo, u"this line is none of the "_s + Possessive(SectionName(m_state)) + u" lines: \""_s
                                     + core::QuotedStart(line.trimmed()) + u"\"."_s);
}

void BrennListingReader::LoadConns(const QString &line)
{
    if (Columns(line, 5, 11) == u": Word "_s) {
        writeExits(false);
        // Every location has its line, exits or none: a lost header would
        // give its exits to the location before.
        const core::QueryResult locations =
            core::AdventureConnection().query(u"SELECT locnum FROM Locations ORDER BY locnum"_s);
        for (const auto &row : locations.rows)
            if (!m_connectionHeaders.count(row.at(0).toInt()))
                throw ListingFault(m_lineNo, u"the connections end here, and location "_s + row.at(0).toString()
                                                 + u" has no line \"Connections from "_s + row.at(0).toString()
                                                 + u"\": a line is missing."_s);
        m_state += 1;
        m_reporter.AddToStatus(u"Loaded Brenn Location Connections.\r\n"_s);
        m_refeed = true;
        bar(1, 255, 1);
        return;
    }
    if (line.trimmed().isEmpty())
        return;
    if (NumberedLineColon(line) < 0) {
        takeExit(line);
        return;
    }
    if (!line.contains(u"Connections from "_s))
        refuseStray(line);
    writeExits(true);
    const QString field = core::GetField(3, u" "_s, Compressed(core::GetField(1, u":"_s, line)));
    m_exitsLocation = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The location number"_s);
    if (!LocationHeld(m_exitsLocation))
        throw ListingFault(m_lineNo, u"the line names location "_s + QString::number(m_exitsLocation)
                                         + u", which the listing does not hold."_s);
    if (const auto found = m_connectionHeaders.find(m_exitsLocation); found != m_connectionHeaders.end())
        throw ListingFault(m_lineNo, u"the connections of location "_s + QString::number(m_exitsLocation)
                                         + u" come again (first at line "_s + QString::number(found->second) + u")."_s);
    m_connectionHeaders[m_exitsLocation] = m_lineNo;
    m_directions.clear();
}

// An exit line: a margin of six blanks, then from column 7 a direction,
// " to " and a location the listing holds; each direction once a location.
void BrennListingReader::takeExit(const QString &line)
{
    // From column 7 to the line's end, so a destination too long for its
    // columns is read (and refused) as the file writes it.
    const QString exit = Compressed(line.mid(6)).trimmed();
    const QStringList parts = exit.split(u' ');
    if (!Columns(line, 1, 6).trimmed().isEmpty() || parts.size() != 3 || parts.at(1) != u"to"_s)
        refuseStray(line);
    const int destination = RequireWhole(parts.at(2), 0, LargestEntry, m_lineNo, u"The destination of an exit"_s);
    const QString where = u"the exit "_s + parts.at(0) + u" of location "_s + QString::number(m_exitsLocation);
    if (!LocationHeld(destination))
        throw ListingFault(m_lineNo, where + u" leads to location "_s + QString::number(destination)
                                         + u", which the listing does not hold."_s);
    if (m_directions.contains(parts.at(0)))
        throw ListingFault(m_lineNo, where + u" comes again: a line written twice?"_s);
    m_lines.note(u"Locations"_s, m_exitsLocation, u"exits"_s, int(m_directions.size()), m_lineNo);
    m_directions << parts.at(0);
    m_exits += parts.at(0) + u' ' + parts.at(2) + u' ';
}

void BrennListingReader::writeExits(bool atHeader)
{
    const QString exits = core::StringFunctions(m_exits, u"compress,trim"_s);
    m_exits.clear();
    if (exits.isEmpty())
        return;
    core::AdventureConnection().execute(u"UPDATE Locations SET exits = ? WHERE locnum = ?"_s, {exits, m_exitsLocation});
    if (atHeader)
        step();
}

void BrennListingReader::LoadVoc(const QString &line)
{
    if (line.contains(u"Object "_s) && line.contains(u" is initially "_s)) {
        m_state += 1;
        m_reporter.AddToStatus(u"Loaded Brenn Vocabulary. \r\nAll words set to Nouns. \r\n"_s);
        m_refeed = true;
        return;
    }
    if (line.trimmed().isEmpty())
        return;
    if (NumberedLineColon(line) < 0 || !line.contains(u": Word "_s) || core::CountOccurrences(line, u":"_s) < 2)
        refuseStray(line);
    const QString field = core::GetField(2, u" "_s, Compressed(core::GetField(1, u":"_s, line)));
    const int number = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The word number"_s);
    const QString word = core::GetField(2, u":"_s, line).trimmed();
    if (word.isEmpty())
        throw ListingFault(m_lineNo, u"the vocabulary line names no word."_s);
    if (const QString problem = adventure::WordTextProblem(word); !problem.isEmpty())
        throw ListingFault(m_lineNo, problem + u"."_s);
    const auto [found, added] = m_words.try_emplace({word, number}, m_lineNo);
    if (!added)
        throw ListingFault(m_lineNo, u"the word "_s + word + u" ("_s + QString::number(number)
                                         + u") comes again (first at line "_s + QString::number(found->second)
                                         + u")."_s);
    m_lines.noteRow(u"Vocabulary"_s, m_nextVocIndex, m_lineNo);
    core::AdventureConnection().execute(
        u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, 2)"_s,
        {m_nextVocIndex, number, word, u"Noun"_s});
    m_nextVocIndex += 1;
    step(true);
}

namespace {

bool ObjectExists(int object)
{
    return core::AdventureConnection().scalar(u"SELECT count(*) FROM Objects WHERE objnum = ?"_s, {object}).toInt() > 0;
}

} // namespace

// The object a line names: one the listing holds, named once in its section.
int BrennListingReader::listedObject(const QString &line, std::map<int, int> &seen, const QString &what)
{
    const QString field = core::GetField(2, u" "_s, core::CompressText(core::GetField(1, u":"_s, line)));
    const int object = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The object number"_s);
    if (!ObjectExists(object))
        throw ListingFault(m_lineNo, u"the line names object "_s + QString::number(object)
                                         + u", which the listing does not hold."_s);
    const auto [found, added] = seen.try_emplace(object, m_lineNo);
    if (!added)
        throw ListingFault(m_lineNo, what + u" of object "_s + QString::number(object) + u" comes again (first at line "_s
                                         + QString::number(found->second) + u")."_s);
    return object;
}

// Each object has its line, so a lost line cannot leave an object where the
// new database puts it.
void BrennListingReader::requireEveryObject(const std::map<int, int> &lines, const QString &what)
{
    const core::QueryResult objects = core::AdventureConnection().query(u"SELECT objnum FROM Objects ORDER BY objnum"_s);
    for (const auto &row : objects.rows) {
        const int object = row.at(0).toInt();
        if (!lines.count(object))
            throw ListingFault(m_lineNo, u"the section ends here, and object "_s + QString::number(object)
                                             + u" has no line of "_s + what + u": a line is missing."_s);
    }
}

// The system messages may be left out: the character set or the pictures
// follow then.
bool BrennListingReader::endsWithoutSystemMessages(const QString &line)
{
    const bool pictures = IsPicturesHeader(line);
    if (!pictures && !line.contains(u"User-defined graphics"_s))
        return false;
    m_state = 12;
    m_refeed = false;
    if (pictures)
        picturesWithoutCharacterSet();
    return true;
}

// The pictures may follow without the character set before them: a new
// Brenn adventure's set is kept, and the pictures are read from this line.
void BrennListingReader::picturesWithoutCharacterSet()
{
    m_reporter.AddToStatusCR(u"The listing holds no character set: the character set of a new Brenn adventure is "_s
                             u"taken."_s);
    m_state = 13;
    m_refeed = false;
    LoadUnBrennGraphics();
}

// A listing may end after its object words, every object named: the system
// messages, the character set and the pictures are all left out.
void BrennListingReader::endAfterObjectWords()
{
    requireEveryObject(m_objectWords, u"its word"_s);
    m_reporter.AddToStatus(u"Loaded Brenn Object Words. \r\nObjects given a weight of 0 and no Object Adjective. \r\n"_s);
    m_reporter.AddToStatusCR(u"The listing ends after its object words: the character set of a new Brenn adventure "_s
                             u"is taken."_s);
    m_state = 13;
}

void BrennListingReader::endAfterSystemMessages()
{
    TextSection &section = m_systemMessages;
    if (section.headerLine > 0)
        writeTextEntry(TextKind::SystemMessages, section);
    const int held = int(section.headers.size());
    if (section.announced >= 0 && held != section.announced)
        cutShort(u"the rest of it (line "_s + QString::number(section.announcedLine) + u" announces "_s
                 + QString::number(section.announced) + u" system messages, and it holds "_s + QString::number(held)
                 + u")"_s);
    m_reporter.AddToStatus(RuleOf(int(TextKind::SystemMessages)).status);
    m_reporter.AddToStatusCR(u"The listing ends after its system messages: the character set of a new Brenn "_s
                             u"adventure is taken."_s);
}

void BrennListingReader::LoadObjLoc(const QString &line)
{
    const bool toSystemMessages = line.contains(u"There are "_s) && line.contains(u" System messages."_s);
    const bool toGraphics = line.contains(u"User-defined graphics"_s) || IsPicturesHeader(line);
    if (toSystemMessages || toGraphics || (line.contains(u"Object "_s) && line.contains(u" named "_s))) {
        requireEveryObject(m_objectStarts, u"its initial location"_s);
        m_state += toSystemMessages ? 2 : 1;
        m_reporter.AddToStatus(u"Loaded Brenn Object Initial Locations.\r\n"_s);
        m_refeed = true;
        if (toGraphics && endsWithoutSystemMessages(line))
            return;
        if (toSystemMessages) {
            m_systemMessages.announced = countOnLine(line, u"There are "_s, u" System messages."_s);
            m_systemMessages.announcedLine = m_lineNo;
            bar(1, std::max(1, m_systemMessages.announced), 1);
        }
        return;
    }
    if (line.trimmed().isEmpty())
        return;
    if (NumberedLineColon(line) < 0 || !line.contains(u" is initially "_s))
        refuseStray(line);
    const int object = listedObject(line, m_objectStarts, u"the initial location"_s);
    step();
    const QString where = Columns(line, 31, 38).trimmed();
    int location = 252;
    QString description = u"Not created."_s;
    if (where == u"worn."_s) {
        location = 253;
        description = u"Worn."_s;
    } else if (where == u"carried."_s) {
        location = 254;
        description = u"Carried."_s;
    } else if (where == u"in room"_s) {
        const QString field = core::GetField(7, u" "_s, Compressed(core::GetField(0, u"."_s, line)));
        location = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The room number"_s);
        if (!LocationHeld(location))
            throw ListingFault(m_lineNo, u"object "_s + QString::number(object) + u" starts in location "_s
                                             + QString::number(location) + u", which the listing does not hold."_s);
        description = u"In Room "_s + QString::number(location) + u"."_s;
    } else if (where != u"not crea"_s) {
        throw ListingFault(m_lineNo, u"where object "_s + QString::number(object) + u" starts, \""_s + where
                                         + u"\", is none of \"not created\", \"worn.\", \"carried.\" and \"in room\"."_s);
    }
    m_lines.note(u"Objects"_s, object, u"objloc"_s, -1, m_lineNo);
    core::AdventureConnection().execute(u"UPDATE Objects SET objloc = ?, objlocdesc = ? WHERE objnum = ?"_s,
                                        {location, description, object});
}

void BrennListingReader::LoadObjWord(const QString &line)
{
    const bool toGraphics = line.contains(u"User-defined graphics"_s) || IsPicturesHeader(line);
    if (toGraphics || (line.contains(u"There are "_s) && line.contains(u" System messages."_s))) {
        requireEveryObject(m_objectWords, u"its word"_s);
        m_state += 1;
        m_reporter.AddToStatus(u"Loaded Brenn Object Words. \r\nObjects given a weight of 0 and no Object Adjective. \r\n"_s);
        if (toGraphics && endsWithoutSystemMessages(line))
            return;
        m_systemMessages.announced = countOnLine(line, u"There are "_s, u" System messages."_s);
        m_systemMessages.announcedLine = m_lineNo;
        bar(1, std::max(1, m_systemMessages.announced), 1);
        return;
    }
    if (line.trimmed().isEmpty())
        return;
    if (NumberedLineColon(line) < 0 || !line.contains(u" named "_s))
        refuseStray(line);
    const int object = listedObject(line, m_objectWords, u"the word"_s);
    step();
    QString noun = core::GetField(4, u" "_s, Compressed(core::GetField(1, u":"_s, line))).trimmed();
    if (noun.isEmpty())
        noun = u"_"_s;
    for (const QString &column : {u"objnoun"_s, u"objnumnoun"_s})
        m_lines.note(u"Objects"_s, object, column, -1, m_lineNo);
    core::AdventureConnection().execute(u"UPDATE Objects SET objnoun = ? WHERE objnum = ?"_s, {noun, object});
}

} // namespace orvix::import
