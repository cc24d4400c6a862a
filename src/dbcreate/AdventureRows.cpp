// Default rows of the content tables Adventure, ProcessTables,
// SystemMessages, Vocabulary and Flags.

#include "BuildSteps.h"
#include "CreateNewDatabase.h"

#include "core/CoreState.h"

#include <QDate>
#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

// A column of the Adventure row: a field of the line (index >= 0) or a fixed value.
struct AdventureColumn
{
    // Name of the database column, stored as a UTF-16 literal and converted when the row is built.
    const char16_t *column;
    int field;
    // Used only when `field` is negative, so entries that read a field leave it out.
    QVariant fixed = QVariant();
};

// The table is built on the first call and kept, so the returned reference stays valid. Its field
// numbers run from 0 to 29 without 1 and 3, which LoadAdventure replaces with values of its own.
const std::vector<AdventureColumn> &AdventureColumns()
{
    static const std::vector<AdventureColumn> columns = {
        {u"advnum", -1, 0},          {u"advname", 0},           {u"author", 2},
        {u"Version", 4},             {u"startloc", 5},          {u"maxobj", 6},
        {u"maxweight", 7},           {u"Font", 8},              {u"FontSize", 9},
        {u"BackColor", 10},          {u"textcolor", 11},        {u"defpickey", 12},
        {u"defpicloc", 13},          {u"defsndchan", 14},       {u"defsnddev", 15},
        {u"defsndvoice", 16},        {u"defsndvol", 17},        {u"defsndbal", 18},
        {u"defsndbass", 19},         {u"defsnddevname", 20},    {u"defprintwidth", 21},
        {u"unbrenned", -1, false},   {u"advdesc", 22},          {u"advpicloc", 23},
        {u"advcontactinfo", -1, u" "_s}, {u"adventype", 24},    {u"graphics", -1, true},
        {u"sound", -1, true},        {u"charsets", -1, true},   {u"advpicgraphic", -1, 1},
        {u"defpicgraphic", -1, 1},   {u"graphicsindb", -1, false}, {u"graphicsadded", -1, false},
        {u"oldadvpicloc", -1, u" "_s}, {u"olddefpicloc", -1, u" "_s}, {u"sortobjects", 25},
        {u"sortvocabulary", 26},     {u"sorttables", 27},       {u"sortcondacts", 28},
        {u"sortcommands", 29},       {u"source", -1, u"Unknown"_s},
    };
    return columns;
}

} // namespace

// Writes the one Adventure row. The "/" line is read only to move past it; the line after it holds
// the fields. The row starts with the save name and today's date, then follows the column table.
void LoadAdventure(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"ADVENTURE"_s);
    reader.readRowLine(u"the adventure's \"/\" line"_s);
    const QString line = reader.readRowLine(u"the adventure's field line"_s);
    // Fields 1 and 3 stand where the save name and the date go: both are the builder's.
    RowValues values{
        {u"savename"_s, QFileInfo(context.targetPath).completeBaseName()},
        {u"DateCreated"_s, QDate::currentDate()},
    };
    for (const AdventureColumn &c : AdventureColumns()) {
        const QString column = QString::fromUtf16(c.column);
        // For example, startloc has field 5 and takes that field of the line, while source has -1
        // and takes its fixed "Unknown".
        QVariant value = c.field >= 0 ? QVariant(DefinitionsReader::field(c.field, line)) : c.fixed;
        // An import is not the starting adventure: its name and description
        // are the source's, or its file's name (NameImportedAdventure).
        if (context.importMode && (column == u"advname"_s || column == u"advdesc"_s))
            value = QString();
        values.append({column, value});
    }
    RowWriter writer(context.connection, u"Adventure"_s);
    AddRow(reader, writer, values);
}

// Turns each line read before the section's end into one row. canum is not in the line but counts
// the rows from 0, so the third line gets 2 and reordering the lines renumbers them.
void LoadProcessTables(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"PROCESSTABLES"_s);
    RowWriter writer(context.connection, u"ProcessTables"_s);
    int count = 0;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        RowValues values{{u"canum"_s, count++}};
        values.append(FieldsOfLine(line, {u"estype", u"w1", u"w2", u"w1num", u"w2num", u"numcas", u"CondActs"}));
        values.append({u"numericcondacts"_s, QString()});
        AddRow(reader, writer, values);
    }
}

namespace {

// Reads the rows of the system-message section the reader stands in: each
// "/k" header starts message k; its text lines follow, joined by the stored
// newline mark. A message is handed on when the next header (or the end of
// the section) arrives, under its own header's number.
void ReadSystemMessages(DefinitionsReader &reader, const QString &newlineMark,
                        const std::function<void(int, const QString &)> &take)
{
    // Empty until the first header, which keeps 0 usable as a message number.
    std::optional<int> number;
    QString text;
    // Hands on the message collected so far. It captures by reference and so works with the
    // current number and text; before the first header it does nothing.
    auto store = [&] {
        if (!number)
            return;
        // A blank text line still adds the newline mark, so a message made of one blank line
        // passes and is handed on empty. This catches a header followed directly by another header
        // or by the end.
        if (text.isEmpty())
            reader.fail(u"System message "_s + QString::number(*number) + u" has no text line."_s);
        // Drops the mark after the last line, which relies on the mark being one character long.
        // With | as the mark, lines A and B collect as A|B| and are handed on as A|B.
        text.chop(1);
        take(*number, text);
    };
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        if (!line.startsWith(u'/')) {
            text += line + newlineMark;
            continue;
        }
        const int k = reader.headerNumber(line);
        // Must run before number and text change: at "/2" they still describe message 1. Text
        // found ahead of the first header is not stored and is cleared below.
        store();
        number = k;
        text.clear();
    }
    // The last message has no header after it to trigger this.
    store();
}

} // namespace

// Adds a row as soon as a message is complete, so rows follow the order of the section and not the
// message numbers.
void LoadSystemMessages(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"SYSMESS"_s);
    RowWriter writer(context.connection, u"SystemMessages"_s);
    ReadSystemMessages(reader, context.newlineMark, [&](int number, const QString &text) {
        AddRow(reader, writer, {{u"smsgnum"_s, number}, {u"smsgmsg"_s, text}});
    });
}

// Collects the messages by number instead of writing rows, with a reader of its own and no
// BuildContext. The type and the newline mark come from the shared state, so AdventureTypeLower
// must be set beforehand. If a number occurs twice, the later text replaces the earlier one.
std::map<int, QString> DefaultSystemMessages()
{
    const core::CoreState &state = core::coreState();
    DefinitionsReader reader;
    reader.open();
    reader.findSection(DefinitionsReader::header(state.AdventureTypeLower.toUpper(), u"SYSMESS"_s));
    std::map<int, QString> messages;
    ReadSystemMessages(reader, state.strCurChr, [&](int number, const QString &text) { messages[number] = text; });
    reader.close();
    return messages;
}

// Works like LoadProcessTables: one row for each line, with vocindex counting from 0 in the order
// of the lines.
void LoadVocabulary(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findTypeSection(u"VOCABULARY"_s);
    RowWriter writer(context.connection, u"Vocabulary"_s);
    int count = 0;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        RowValues values{{u"vocindex"_s, count++}};
        values.append(FieldsOfLine(line, {u"vocnum", u"Word", u"voctypen", u"voctype"}));
        AddRow(reader, writer, values);
    }
}

// Reads groups of three lines: a "/" header with the flag's number, the field line and the
// description. The number comes from the header, not from a count, so gaps in the numbering are
// kept.
void LoadFlags(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findPrefixSection(u"FLAGS"_s);
    RowWriter writer(context.connection, u"Flags"_s);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        if (!line.startsWith(u'/'))
            continue; // lines between the groups are passed over
        const int number = reader.headerNumber(line);
        RowValues values{{u"flgnum"_s, number}};
        // The order of the reads matters: this takes the line after the header, and the
        // description is the one after that. Swapping the two statements would put each line into
        // the other's columns.
        values.append(FieldsOfLine(reader.readRowLine(u"the flag's field line"_s),
                                   {u"flgtype", u"flguse", u"flgmod", u"flgchg"}));
        values.append({u"flgdesc"_s, reader.readRowLine(u"the flag's description"_s)});
        AddRow(reader, writer, values);
    }
}

} // namespace orvix::dbcreate
