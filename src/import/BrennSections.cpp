// The readers of the listing's middle sections: the process tables, the four
// text sections, connections, vocabulary, initial locations and object words.
#include "BrennListingReader.h"

#include "BrennText.h"
#include "ImportReporter.h"
#include "ListingText.h"

#include "adventure/EntryNumbers.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int LargestEntry = 255;

QString Compressed(const QString &text)
{
    return core::CompressText(text);
}

QString WithoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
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
        // An entry without condacts (a table with no header at all, say) does nothing.
        if (!m_condActs.isEmpty())
            writeProcessEntry(estype);
        if (estype == 1)
            bar(1, std::max(1, countOnLine(line, u"There are "_s, u" Objects."_s)), 1);
        m_state += 1;
        m_reporter.AddToStatus(estype == 0 ? u"Loaded Brenn Response Table.\r\n"_s : u"Loaded Brenn Status Table.\r\n"_s);
        return;
    }
    if (!ColumnIs(line, 5, u':'))
        return;
    if (Columns(line, 7, 7) != u" "_s) {
        if (!m_condActs.isEmpty()) {
            writeProcessEntry(estype);
            step(true);
        }
        m_w1 = Columns(line, 7, 10).trimmed();
        m_w2 = Columns(line, 12, 15).trimmed();
    } else {
        const QString condact = Columns(line, 21, 36);
        m_flags.CheckForFlags(core::StringFunctions(condact, u"compress,trim"_s));
        m_condActs += Compressed(condact) + u" "_s;
    }
}

// The numeric form waits for the word numbers: the listing's words are not
// known yet when its entries are read.
void BrennListingReader::writeProcessEntry(int estype)
{
    if (const QString refusal = adventure::EntryNumberRefusal(m_nextCaNum, m_w1, m_w2, estype); !refusal.isEmpty())
        throw ListingFault(m_lineNo, refusal);
    core::AdventureConnection().execute(
        u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts, numcas) "_s
        u"VALUES (?, ?, ?, ?, 255, 255, ?, '', ?)"_s,
        {m_nextCaNum, estype, m_w1, m_w2, m_condActs, ItemCount(m_condActs)});
    m_nextCaNum += 1;
    m_condActs.clear();
}

void BrennListingReader::LoadText(TextKind kind, const QString &line)
{
    struct Rule
    {
        TextSection *section;
        QString endsWith1;
        QString endsWith2;
        int numberField;
        QString status;
    };
    const Rule rules[] = {
        {&m_objects, u"There are "_s, u" Locations."_s, 2, u"Loaded Brenn Objects.\r\n"_s},
        {&m_locations, u"There are "_s, u" Messages."_s, 2, u"Loaded Brenn  Locations.\r\n"_s},
        {&m_messages, u"Connections from "_s, QString(), 2, u"Loaded Brenn Messages.\r\n"_s},
        {&m_systemMessages, u"User-defined graphics"_s, QString(), 3, u"Loaded Brenn System Messages.\r\n"_s},
    };
    const Rule &rule = rules[int(kind)];
    TextSection &section = *rule.section;

    // The end is tested first, so an empty section ("There are 0 Messages."
    // followed at once by the next section) still ends where it should.
    if (line.contains(rule.endsWith1) && (rule.endsWith2.isEmpty() || line.contains(rule.endsWith2))) {
        if (!section.text.isEmpty())
            writeTextEntry(kind, section);
        section.text.clear();
        m_state += 1;
        m_reporter.AddToStatus(rule.status);
        if (kind == TextKind::Objects)
            bar(1, std::max(1, countOnLine(line, u"There are "_s, u" Locations."_s)), 1);
        else if (kind == TextKind::Locations)
            bar(1, countOnLine(line, u"There are "_s, u" Messages."_s) + 5, 1);
        else if (kind == TextKind::Messages) {
            m_refeed = true;
            bar(1, std::max(1, core::AdventureConnection().scalar(u"SELECT count(*) FROM Locations"_s).toInt()), 1);
        }
        return;
    }
    if (!section.hadFirstLine) {
        section.hadFirstLine = true;
        return;
    }
    if (!ColumnIs(line, 5, u':')) {
        section.text += WithoutTrailingBlanks(line) + core::coreState().strCurChr;
        return;
    }
    // A header always names the entry that follows it; the text gathered so
    // far belongs to the one before.
    const QString field = core::GetField(rule.numberField, u" "_s, core::GetField(1, u":"_s, line));
    const int number = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The entry number"_s);
    if (!section.text.isEmpty()) {
        writeTextEntry(kind, section);
        step();
    }
    section.text.clear();
    section.number = number;
}

void BrennListingReader::writeTextEntry(TextKind kind, TextSection &section)
{
    core::Connection &db = core::AdventureConnection();
    const QString gathered = section.text.left(section.text.size() - 1);
    if (kind == TextKind::SystemMessages) {
        // System message 22 is kept as the listing writes it, without the margin.
        const QString text =
            section.number == 22 ? WithoutListingMargin(gathered) : ConvertUnBrennDesc(gathered, m_version);
        if (db.scalar(u"SELECT count(*) FROM SystemMessages WHERE smsgnum = ?"_s, {section.number}).toInt() > 0)
            db.execute(u"UPDATE SystemMessages SET smsgmsg = ? WHERE smsgnum = ?"_s, {text, section.number});
        else
            db.execute(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {section.number, text});
        section.text.clear();
        return;
    }
    const QString text = ConvertUnBrennDesc(gathered, m_version);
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

void BrennListingReader::LoadConns(const QString &line)
{
    if (Columns(line, 5, 11) == u": Word "_s) {
        writeExits(false);
        m_state += 1;
        m_reporter.AddToStatus(u"Loaded Brenn Location Connections.\r\n"_s);
        m_refeed = true;
        bar(1, 255, 1);
        return;
    }
    if (!ColumnIs(line, 5, u':')) {
        const QString exit = Columns(line, 7, 18);
        if (!exit.trimmed().isEmpty())
            m_exits += Compressed(exit).replace(u" to "_s, u" "_s) + u" "_s;
        return;
    }
    writeExits(true);
    const QString field = core::GetField(3, u" "_s, Compressed(core::GetField(1, u":"_s, line)));
    m_exitsLocation = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The location number"_s);
}

// Every exit must be a word and a destination number: the engine moves the
// player by them.
void BrennListingReader::writeExits(bool atHeader)
{
    const QString exits = core::StringFunctions(m_exits, u"compress,trim"_s);
    m_exits.clear();
    if (exits.isEmpty())
        return;
    const QStringList items = exits.split(u' ');
    if (items.size() % 2 != 0)
        throw ListingFault(m_lineNo, u"The exits of location "_s + QString::number(m_exitsLocation)
                                         + u" are not pairs of a direction and a location: "_s
                                         + core::QuotedStart(exits));
    for (qsizetype i = 1; i < items.size(); i += 2)
        RequireWhole(items.at(i), 0, LargestEntry, m_lineNo, u"The destination of an exit"_s);
    core::Connection &db = core::AdventureConnection();
    if (db.scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {m_exitsLocation}).toInt() == 0) {
        warn(u"Location "_s + QString::number(m_exitsLocation) + u" has no text; its exits were left out."_s);
        return;
    }
    db.execute(u"UPDATE Locations SET exits = ? WHERE locnum = ?"_s, {exits, m_exitsLocation});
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
    if (!ColumnIs(line, 5, u':'))
        return;
    const QString field = core::GetField(2, u" "_s, Compressed(core::GetField(1, u":"_s, line)));
    const int number = RequireWhole(field, 0, LargestEntry, m_lineNo, u"The word number"_s);
    const QString word = core::GetField(2, u":"_s, line).trimmed();
    core::AdventureConnection().execute(
        u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, 2)"_s,
        {m_nextVocIndex, number, word, u"Noun"_s});
    m_nextVocIndex += 1;
    step(true);
}

namespace {

// The object a line names, which must have been read with the objects.
int ObjectOfLine(const QString &line, int lineNo)
{
    const QString field = core::GetField(2, u" "_s, core::CompressText(core::GetField(1, u":"_s, line)));
    return RequireWhole(field, 0, LargestEntry, lineNo, u"The object number"_s);
}

bool ObjectExists(int object)
{
    return core::AdventureConnection().scalar(u"SELECT count(*) FROM Objects WHERE objnum = ?"_s, {object}).toInt() > 0;
}

} // namespace

void BrennListingReader::LoadObjLoc(const QString &line)
{
    const bool toSystemMessages = line.contains(u"There are "_s) && line.contains(u" System messages."_s);
    if (toSystemMessages || (line.contains(u"Object "_s) && line.contains(u" named "_s))) {
        m_state += toSystemMessages ? 2 : 1;
        m_reporter.AddToStatus(u"Loaded Brenn Object Initial Locations.\r\n"_s);
        m_refeed = true;
        if (toSystemMessages)
            bar(1, std::max(1, countOnLine(line, u"There are "_s, u" System messages."_s)), 1);
        return;
    }
    if (!ColumnIs(line, 5, u':'))
        return;
    const int object = ObjectOfLine(line, m_lineNo);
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
        description = u"In Room "_s + QString::number(location) + u"."_s;
    }
    if (!ObjectExists(object)) {
        warn(u"Object "_s + QString::number(object) + u" has no text; its location was left out."_s);
        return;
    }
    core::AdventureConnection().execute(u"UPDATE Objects SET objloc = ?, objlocdesc = ? WHERE objnum = ?"_s,
                                        {location, description, object});
}

void BrennListingReader::LoadObjWord(const QString &line)
{
    if (line.contains(u"There are "_s) && line.contains(u" System messages."_s)) {
        m_state += 1;
        m_reporter.AddToStatus(u"Loaded Brenn Object Words. \r\nObjects given a weight of 0 and no Object Adjective. \r\n"_s);
        bar(1, std::max(1, countOnLine(line, u"There are "_s, u" System messages."_s)), 1);
        return;
    }
    if (!ColumnIs(line, 5, u':'))
        return;
    const int object = ObjectOfLine(line, m_lineNo);
    step();
    QString noun = core::GetField(4, u" "_s, Compressed(core::GetField(1, u":"_s, line))).trimmed();
    if (noun.isEmpty())
        noun = u"_"_s;
    if (!ObjectExists(object)) {
        warn(u"Object "_s + QString::number(object) + u" has no text; its word was left out."_s);
        return;
    }
    core::AdventureConnection().execute(u"UPDATE Objects SET objnoun = ? WHERE objnum = ?"_s, {noun, object});
}

} // namespace orvix::import
