// Checks the shipped definitions file against what the program reads from it:
// the sections every reader searches for, in the order the forward readers
// need, the layout lines, the language tables and the starting adventures.

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/DefinitionsReader.h"
#include "core/LineReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

// The path comes in as a compile-time macro, so the tests read the definitions file the build
// points at and need no working directory of their own.
const QString kFile = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
const QStringList kTypes{u"BRENN"_s, u"ORV"_s, u"ORVIX"_s};

// The file opened through the program's definitions reader (line 1 read).
void openFile(DefinitionsReader &reader)
{
    // open() takes no path, so the path must be put into the shared core state before the call.
    // The ASSERT_ macro in the next line returns from the function it stands in, which is why this
    // helper returns void and hands the reader back through a reference.
    coreState().DefinitionsPath = kFile;
    ASSERT_NO_THROW(reader.open());
}

// Every line after line 1, as the reader gives it.
QStringList readAllLines(QString *firstLine)
{
    DefinitionsReader reader;
    openFile(reader);
    QStringList lines;
    *firstLine = coreState().CurrentLine;
    while (!reader.atEnd())
        lines << reader.readLine();
    return lines;
}

// The sections of the file by name ("ORVLOCATIONSDB"), each its lines up to "::END".
std::map<QString, QStringList> sectionsOf(const QStringList &lines)
{
    std::map<QString, QStringList> sections;
    // The outer loop looks for a header and the inner loop moves the same index on to the matching
    // "::END", so the next outer step starts behind the section. Lines between sections are
    // skipped. A header met inside a body is not recognised as one; it is collected as a line of
    // that body.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(u"::"_s) || lines[i] == u"::END"_s)
            continue;
        const QString name = lines[i].mid(2);
        // The check has to come before the assignment below, because assigning to an existing key
        // replaces the earlier section silently and a duplicate would leave no trace.
        EXPECT_EQ(sections.count(name), 0u) << "section twice: " << name.toStdString();
        QStringList body;
        for (++i; i < lines.size() && lines[i] != u"::END"_s; ++i)
            body << lines[i];
        // If "::END" is missing, the inner loop runs to the end of the list and i equals
        // lines.size(). The section is still stored with what was collected, so the caller gets a
        // body as well as the reported failure.
        EXPECT_LT(i, lines.size()) << "section without ::END: " << name.toStdString();
        sections[name] = body;
    }
    return sections;
}

// Searches the headers in turn, reading forward only, as the builder and the
// alignment do; fails on the first header that is not found after the last.
void expectForward(const QStringList &headers, const std::string &reader)
{
    DefinitionsReader file;
    openFile(file);
    // One reader serves the whole list, so each search goes on from where the last one stopped.
    // With the headers A and B, a file that holds B before A fails at B. The caller's label in
    // reader only serves the failure text.
    for (const QString &header : headers) {
        bool found = true;
        try {
            // The exception is turned into a flag instead of ending the test, so the message can
            // name the header and the loop can stop. Once a forward search has failed, later
            // headers would only repeat the same failure.
            file.findSection(u"::"_s + header);
        } catch (const DefinitionsError &) {
            found = false;
        }
        EXPECT_TRUE(found) << reader << " does not find ::" << header.toStdString();
        if (!found)
            break;
    }
}

// Empty fields are kept, so "a||b" gives three fields and positions stay fixed. The field counts
// checked throughout the tests rely on this. An empty line gives a list of one empty field, not an
// empty list.
QStringList fieldsOf(const QString &line) { return line.split(u'|'); }

bool isIdentifier(const QString &name)
{
    static const QRegularExpression pattern(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    return pattern.match(name).hasMatch();
}

// Both limits are inclusive. Empty or non-numeric text leaves ok false and fails, even though
// toInt then returns 0 and 0 may lie inside the range.
bool isWhole(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= low && value <= high;
}

// The comparison is exact, so "true" or "TRUE" does not count as a boolean.
bool isBoolean(const QString &text) { return text == u"True"_s || text == u"False"_s; }

// Table words of the layout sections and their table numbers.
const std::map<QString, int> kLayoutWords{
    {u"TABLES"_s, 12},     {u"LOCATIONS"_s, 1}, {u"MESSAGES"_s, 2},   {u"SOUNDS"_s, 3},
    {u"OBJECT"_s, 4},      {u"ADVENTURE"_s, 5}, {u"PROCESSTABLES"_s, 6}, {u"SYSMESS"_s, 7},
    {u"VOCABULARY"_s, 8},  {u"FLAGS"_s, 9},     {u"CONDACT"_s, 10},   {u"DATABASE"_s, 11},
    {u"PACKAGE"_s, 14},    {u"PROCDESC"_s, 15}, {u"HEADER"_s, 17},    {u"SYSTEM"_s, 30},
    {u"CODES"_s, 31},      {u"COMMANDS"_s, 32}, {u"CHARACTERS"_s, 33}, {u"PICTURES"_s, 34},
    {u"TEMPLATES"_s, 35},
};

// The builder's table steps: layout word and, for the content tables, the word
// of the type sections; "" for a table whose rows are not read from a type section.
const QList<std::pair<QString, QString>> kBuildSteps{
    {u"LOCATIONS"_s, u"LOCATIONS"_s},   {u"MESSAGES"_s, u"MESSAGES"_s},   {u"SOUNDS"_s, QString()},
    {u"OBJECT"_s, u"OBJECT"_s},         {u"ADVENTURE"_s, u"ADVENTURE"_s}, {u"PROCESSTABLES"_s, u"PROCESSTABLES"_s},
    {u"SYSMESS"_s, u"SYSMESS"_s},       {u"VOCABULARY"_s, u"VOCABULARY"_s}, {u"FLAGS"_s, QString()},
    {u"CONDACT"_s, QString()},          {u"DATABASE"_s, QString()},       {u"PACKAGE"_s, QString()},
    {u"PROCDESC"_s, QString()},         {u"HEADER"_s, QString()},         {u"SYSTEM"_s, QString()},
    {u"CODES"_s, QString()},            {u"COMMANDS"_s, QString()},       {u"CHARACTERS"_s, QString()},
    {u"PICTURES"_s, u"PICTURES"_s},     {u"TEMPLATES"_s, QString()},
};
// These tables have no section for each adventure type, but one shared section with rows. For
// FLAGS the builder's list gets ORVFLAGSDB and then ORVFLAGS. A step such as SOUNDS, which has no
// type word and is not listed here, contributes its layout header alone.
const QSet<QString> kPrefixRowSections{u"FLAGS"_s, u"CONDACT"_s, u"DATABASE"_s, u"PACKAGE"_s, u"PROCDESC"_s,
                                       u"HEADER"_s, u"SYSTEM"_s, u"CODES"_s, u"COMMANDS"_s, u"CHARACTERS"_s};

TEST(DefinitionsFile, EveryReaderFindsWhatItLooksFor)
{
    QString first;
    const QStringList lines = readAllLines(&first);
    EXPECT_TRUE(first.trimmed().isEmpty()) << "line 1 names no encoding, the lines are plain";

    // The delimiter as the three kinds of reader find it: the key of ::INFO,
    // any "Delimiter" key before the first ::END, and the first line that
    // starts with "Delimiter=".
    const auto sections = sectionsOf(lines);
    // This has to be an ASSERT, because sections.at() below throws when the key is absent.
    ASSERT_EQ(sections.count(u"INFO"_s), 1u);
    QHash<QString, QString> info;
    // Section 0 is the text before the first "=" and section 1 the text up to the next one, so
    // "Delimiter=|" is stored as key "Delimiter" with value "|". If a key is repeated, the later
    // line wins.
    for (const QString &line : sections.at(u"INFO"_s))
        info.insert(line.section(u'=', 0, 0), line.section(u'=', 1, 1));
    // The value 20 equals the number of entries in kBuildSteps. kLayoutWords has 21 entries
    // because it also holds TABLES, which the builder searches for before those steps.
    EXPECT_EQ(info.value(u"Tables"_s), u"20"_s);
    EXPECT_EQ(info.value(u"Delimiter"_s), u"|"_s);
    EXPECT_EQ(info.value(u"ExportVersion"_s), u"4.0.0"_s);
    const qsizetype firstEnd = lines.indexOf(u"::END"_s);
    // This scan covers keys in front of the first "::END" wherever they stand, so a second
    // "Delimiter" key with another value would be caught here even though the hash above keeps one
    // value per key.
    for (qsizetype i = 0; i < firstEnd; ++i) {
        if (lines[i].section(u'=', 0, 0) == u"Delimiter"_s) {
            EXPECT_EQ(lines[i].section(u'=', 1, 1), u"|"_s);
        }
    }
    const auto startsDelimiter = [](const QString &line) { return line.startsWith(u"Delimiter="_s); };
    const auto firstDelimiter = std::find_if(lines.begin(), lines.end(), startsDelimiter);
    ASSERT_NE(firstDelimiter, lines.end());
    EXPECT_EQ(*firstDelimiter, u"Delimiter=|"_s);
    EXPECT_LT(firstDelimiter - lines.begin(), firstEnd) << "the delimiter line stands inside ::INFO";

    // Every layout section the alignment recognises names a known table.
    for (const QString &line : lines) {
        if (line.startsWith(u"::"_s) && line.endsWith(u"DB"_s)) {
            ASSERT_TRUE(line.startsWith(u"::ORV"_s)) << line.toStdString();
            // Five characters are cut from the front ("::ORV") and two from the end ("DB"), seven
            // in total. "::ORVLOCATIONSDB" has 16 characters, so nine are taken and the lookup
            // word is "LOCATIONS".
            EXPECT_EQ(kLayoutWords.count(line.mid(5, line.size() - 7)), 1u) << line.toStdString();
        }
    }

    // The builder reads forward, once for each type; import mode searches the same headers.
    for (const QString &type : kTypes) {
        // For each type a new reader starts at the top, so the three passes are independent, yet
        // together they fix the file's order. ORVLOCATIONSDB must come before BRENNLOCATIONS,
        // ORVLOCATIONS and ORVIXLOCATIONS, and these three must come before ORVMESSAGESDB. The
        // order among the three types themselves does not matter.
        QStringList headers{u"INFO"_s, u"ORVTABLESDB"_s};
        // Each step adds its layout header first and its rows second, since the rows must be found
        // after the layout. A step with a type word gives, for BRENN and OBJECT, the pair
        // ORVOBJECTDB and BRENNOBJECT.
        for (const auto &[layout, typeWord] : kBuildSteps) {
            headers << u"ORV"_s + layout + u"DB"_s;
            if (!typeWord.isEmpty())
                headers << type + typeWord;
            else if (kPrefixRowSections.contains(layout))
                headers << u"ORV"_s + layout;
        }
        expectForward(headers, "the builder of a " + type.toStdString() + " adventure");
    }
    expectForward({u"ORVFLAGS"_s, u"ORVCONDACT"_s, u"ORVDATABASE"_s, u"ORVCODES"_s, u"ORVCOMMANDS"_s},
                  "the alignment");
    for (const QString &name : {u"ORVVOCABULARY"_s, u"ORVADVENTURE"_s, u"ORVSYSMESSDB"_s, u"ORVTEMPLATESDB"_s,
                                u"ORVHEADERDB"_s, u"ORVPICTURESDB"_s, u"ORVCOMMANDSDB"_s, u"ORVCHARACTERSDB"_s})
        EXPECT_EQ(sections.count(name), 1u) << "an upgrade or an importer looks for ::" << name.toStdString();

    // The upgrade of the sort orders reads fields 25-29 of the line after the one
    // that follows ::ORVADVENTURE.
    const QStringList orvAdventure = sections.at(u"ORVADVENTURE"_s);
    // Element 0 is the line that follows the header and element 1 the row with the fields, so two
    // lines must exist before the row can be indexed.
    ASSERT_GE(orvAdventure.size(), 2);
    const QStringList fields = fieldsOf(orvAdventure[1]);
    ASSERT_EQ(fields.size(), 30);
    // With 30 fields, mid(25) returns exactly the last five. The commas in "voctypen, vocnum,
    // word" do not split it, because the delimiter is "|"; each sort order may therefore name
    // several columns within one field.
    EXPECT_EQ(fields.mid(25), (QStringList{u"objnum"_s, u"voctypen, vocnum, word"_s, u"tablenum, fieldname"_s,
                                           u"canum"_s, u"conum"_s}));
}

// One column of a table as a layout line describes it. checkLayouts fills it from fields 0, 1, 2,
// 4 and 5 of that line, in the order of the members, so reordering the members would break the
// brace initialisation there.
struct Column
{
    QString name;
    QString type;
    // Between 1 and 255 for advarwchar and 0 for the other types, as checkLayouts demands.
    int size = 0;
    int see = 0;
    // The value 1 marks the key column, of which each table has exactly one.
    int exportKind = 0;
};

// Names the program reaches columns by, per layout word (compared without case).
const std::map<QString, QStringList> kColumnsUsed{
    {u"LOCATIONS"_s, {u"locnum"_s, u"numexits"_s, u"exits"_s, u"numericexits"_s, u"picloc"_s, u"pickey"_s,
                      u"LocShortDesc"_s, u"LocDesc"_s, u"PicGraphic"_s, u"OldPicLoc"_s}},
    {u"MESSAGES"_s, {u"msgnum"_s, u"msgmsg"_s}},
    {u"SOUNDS"_s, {u"sndnum"_s, u"sndfreq"_s}},
    {u"OBJECT"_s, {u"objnum"_s, u"objdesc"_s, u"objnoun"_s, u"objnumnoun"_s, u"objadject"_s, u"objnumadject"_s,
                   u"objlocdesc"_s, u"objloc"_s, u"objweight"_s, u"objattrn"_s, u"objattr"_s}},
    {u"ADVENTURE"_s, {u"advnum"_s, u"advname"_s, u"savename"_s, u"author"_s, u"DateCreated"_s, u"Version"_s,
                      u"startloc"_s, u"maxobj"_s, u"maxweight"_s, u"Font"_s, u"FontSize"_s, u"BackColor"_s,
                      u"textcolor"_s, u"defpickey"_s, u"defpicloc"_s, u"defsndchan"_s, u"defsnddev"_s,
                      u"defsndvoice"_s, u"defsndvol"_s, u"defsndbal"_s, u"defsndbass"_s, u"defsnddevname"_s,
                      u"defprintwidth"_s, u"unbrenned"_s, u"AdvDesc"_s, u"AdvPicLoc"_s, u"AdvContactInfo"_s,
                      u"AdvenType"_s, u"Graphics"_s, u"Sound"_s, u"CharSets"_s, u"advpicgraphic"_s,
                      u"defpicgraphic"_s, u"graphicsindb"_s, u"GraphicsAdded"_s, u"oldadvpicloc"_s,
                      u"OldDefPicLoc"_s, u"sortobjects"_s, u"sortvocabulary"_s, u"sorttables"_s,
                      u"sortcondacts"_s, u"sortcommands"_s, u"Source"_s}},
    {u"PROCESSTABLES"_s, {u"canum"_s, u"estype"_s, u"w1"_s, u"w2"_s, u"w1num"_s, u"w2num"_s, u"numcas"_s,
                          u"CondActs"_s, u"NumericCondActs"_s}},
    {u"SYSMESS"_s, {u"smsgnum"_s, u"SMsgMsg"_s}},
    {u"VOCABULARY"_s, {u"vocindex"_s, u"vocnum"_s, u"Word"_s, u"voctype"_s, u"voctypen"_s}},
    {u"FLAGS"_s, {u"flgnum"_s, u"flgtype"_s, u"flguse"_s, u"flgmod"_s, u"flgdesc"_s, u"FlgChg"_s}},
    {u"CONDACT"_s, {u"CaNum"_s, u"CaType"_s, u"CaName"_s, u"CaSubName"_s, u"CaNumParam"_s, u"CaParam1"_s,
                    u"CaParam2"_s, u"CaMaxVal1"_s, u"CaMaxVal2"_s, u"PageNum"_s, u"HTMLPage"_s, u"Orvix"_s,
                    u"Orv"_s, u"Brenn"_s, u"PCOrv"_s}},
    {u"DATABASE"_s, {u"DbNum"_s, u"DBName"_s, u"DbTreeName"_s, u"DbTreeParent"_s, u"DbTreeKey"_s,
                     u"DbTreeIconKey"_s, u"DbTreeIconName"_s, u"DbTreeSort"_s, u"TableType"_s}},
    {u"TABLES"_s, {u"TableKey"_s, u"TableNum"_s, u"TableName"_s, u"FieldName"_s, u"FieldType"_s,
                   u"FieldSize"_s, u"Search"_s, u"See"_s, u"Export"_s, u"Expand"_s, u"AllowAdd"_s,
                   u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s, u"AllowSave"_s,
                   u"AllowPrint"_s, u"AllowPrPre"_s, u"AllowKeyChg"_s, u"AllowImpExp"_s, u"AllowExp"_s,
                   u"GridWidth"_s, u"TqbExp"_s, u"AltName"_s, u"AllowChgSort"_s}},
    {u"PACKAGE"_s, {u"PkgInclude"_s, u"PkgType"_s, u"PkgName"_s, u"PkgPackage"_s}},
    {u"PROCDESC"_s, {u"PMsgNum"_s, u"PMsgMsg"_s}},
    {u"HEADER"_s, {u"HdrKey"_s, u"HdrMess"_s}},
    {u"SYSTEM"_s, {u"SystemNum"_s, u"SysIniDate"_s, u"SysExportVersion"_s, u"IDEVersion"_s, u"EngVersion"_s,
                   u"FlagChange"_s}},
    {u"CODES"_s, {u"CodeNum"_s, u"VoiceName"_s, u"FontName"_s, u"FontSize"_s, u"OrvixTag"_s, u"ACETag"_s,
                  u"OrvixTagParam"_s, u"OrvixTagVal"_s}},
    {u"COMMANDS"_s, {u"CONum"_s, u"COName"_s, u"CCSubName"_s, u"CDSubName"_s, u"COCmdParam"_s,
                     u"CODrwParam"_s, u"CVal1"_s, u"CVal2"_s, u"CVal3"_s, u"DVal1"_s, u"DVal2"_s, u"DVal3"_s,
                     u"DVal4"_s, u"DVal5"_s, u"PageNum"_s, u"HTMLPage"_s, u"Orvix"_s, u"Orv"_s, u"Brenn"_s}},
    {u"CHARACTERS"_s, {u"CharKey"_s, u"CharSet"_s, u"CharSetNum"_s, u"CharNum"_s, u"CharSetName"_s,
                       u"CharVals"_s}},
    {u"PICTURES"_s, {u"LocNum"_s, u"LocType"_s, u"LocPaper"_s, u"LocInk"_s, u"DrawString"_s, u"PicName"_s,
                     u"RoomPicNum"_s}},
    {u"TEMPLATES"_s, {u"TempName"_s, u"Commands"_s}},
};

// The type word of a layout line is compared with these exactly, so it must be written in lower
// case.
const QSet<QString> kTypeNames{u"adsmallint"_s, u"adinteger"_s, u"advarwchar"_s, u"addouble"_s, u"addate"_s,
                               u"adboolean"_s, u"adunsignedtinyint"_s, u"adlongvarwchar"_s,
                               u"adlongvarbinary"_s};

// Checks every layout line and returns the columns of each layout word.
std::map<QString, QList<Column>> checkLayouts(const std::map<QString, QStringList> &sections)
{
    std::map<QString, QList<Column>> layouts;
    // The loop runs over the known words and not over the sections found, so a missing layout is
    // reported too. Such a word is skipped and gets no entry in the result, and a later
    // layouts.at() for it throws.
    for (const auto &[word, number] : kLayoutWords) {
        const QString name = u"ORV"_s + word + u"DB"_s;
        EXPECT_EQ(sections.count(name), 1u) << name.toStdString();
        if (!sections.count(name))
            continue;
        // The permissions, the key count and the names seen belong to one table and are reset for
        // each layout word.
        QString permissions;
        int keys = 0;
        QSet<QString> seen;
        for (const QString &line : sections.at(name)) {
            const QStringList f = fieldsOf(line);
            const std::string where = name.toStdString() + ": " + line.toStdString();
            EXPECT_EQ(f.size(), 22) << where;
            // The checks below index up to field 21, so a line of another length is reported and
            // then left out. It then also counts as a missing column in the comparison of names
            // further down.
            if (f.size() != 22)
                continue;
            EXPECT_TRUE(isIdentifier(f[0])) << where;
            EXPECT_TRUE(kTypeNames.contains(f[1])) << where;
            EXPECT_TRUE(isWhole(f[2], 0, 32767)) << where;
            // Text columns need a length from 1 to 255, while the other types must carry a literal
            // "0". A line with adinteger and 4 fails here, although it passes the general range
            // check above.
            EXPECT_TRUE(f[1] == u"advarwchar"_s ? isWhole(f[2], 1, 255) : f[2] == u"0"_s) << where;
            EXPECT_TRUE(f[3] == u"Y"_s || f[3] == u"N"_s) << where;
            EXPECT_TRUE(isWhole(f[4], 0, 2)) << where;
            EXPECT_TRUE(isWhole(f[5], 0, 4)) << where;
            EXPECT_TRUE(f[6] == u"Y"_s || f[6] == u"N"_s) << where;
            EXPECT_TRUE(isWhole(f[18], 0, 0)) << where;
            EXPECT_TRUE(isWhole(f[19], 0, 6)) << where;
            EXPECT_TRUE(f[20].isEmpty() || isIdentifier(f[20])) << where;
            // The two conditions must agree in both directions: a value other than "0" in field 19
            // needs a label in field 20, and a "0" must come without one. A line with "3" and an
            // empty label compares true with false and fails.
            EXPECT_EQ(f[19] != u"0"_s, !f[20].isEmpty()) << "a batch-exported field needs its label: " << where;
            // The permission letters are not in one run. Fields 7 to 17 give eleven and field 21
            // gives the twelfth; fields 18 to 20 in between hold other values and have checks of
            // their own.
            const QString linePermissions = f.mid(7, 11).join(QString()) + f[21];
            EXPECT_TRUE(QRegularExpression(u"^[YN]{12}$"_s).match(linePermissions).hasMatch()) << where;
            // The first usable line of a table sets the pattern that the remaining lines are
            // compared with. The empty string serves as the mark for "not set yet".
            if (permissions.isEmpty())
                permissions = linePermissions;
            EXPECT_EQ(linePermissions, permissions) << "a table's permissions stand on every line: " << where;
            // Column names must differ by more than case, because the program reaches them without
            // regard to case and two such names could not be told apart.
            EXPECT_FALSE(seen.contains(f[0].toLower())) << where;
            seen.insert(f[0].toLower());
            keys += f[5] == u"1"_s;
            layouts[word].append({f[0], f[1], f[2].toInt(), f[4].toInt(), f[5].toInt()});
        }
        EXPECT_EQ(keys, 1) << name.toStdString() << " needs one key column (Export 1)";
        QStringList names;
        for (const Column &c : layouts[word])
            names << c.name.toLower();
        for (const QString &used : kColumnsUsed.at(word))
            EXPECT_TRUE(names.contains(used.toLower())) << name.toStdString() << " lacks " << used.toStdString();
        // Together with the check that no name occurs twice and the lookups above, equal counts
        // mean that the layout holds exactly the expected columns. A column added to the
        // definitions file must therefore be added to kColumnsUsed as well.
        EXPECT_EQ(names.size(), kColumnsUsed.at(word).size()) << name.toStdString();
    }
    return layouts;
}

// Finds a column without regard to case. The pointer leads into the layouts passed in, so it stays
// valid only as long as that map is alive and unchanged. An unknown column gives nullptr, while an
// unknown table word throws from at().
const Column *columnOf(const std::map<QString, QList<Column>> &layouts, const QString &word, const QString &name)
{
    for (const Column &c : layouts.at(word))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Condacts of the engine: code, name, parameters the handler takes.
struct Condact
{
    // The code also decides the kind: below 200 the file must say "Condition", from 200 on
    // "Action".
    int code;
    const char16_t *name;
    int params;
};
// The test compares the size of this table with the number of rows in the file, so a condact added
// on one side alone fails. Names must match field 2 of the row exactly, including case.
const Condact kCondacts[] = {
    {101, u"AT", 1},      {102, u"NOTAT", 1},   {103, u"ATGT", 1},    {104, u"ATLT", 1},     {105, u"PRESENT", 1},
    {106, u"ABSENT", 1},  {107, u"WORN", 1},    {108, u"NOTWORN", 1}, {109, u"CARRIED", 1},  {110, u"NOTCARR", 1},
    {111, u"ISAT", 2},    {112, u"ISNOTAT", 2}, {113, u"ZERO", 1},    {114, u"NOTZERO", 1},  {115, u"EQ", 2},
    {116, u"NOTEQ", 2},   {117, u"GT", 2},      {118, u"LT", 2},      {119, u"SAME", 2},     {120, u"NOTSAME", 2},
    {121, u"ADJECT1", 1}, {122, u"ADVERB", 1},  {123, u"PREP", 1},    {124, u"NOUN2", 1},    {125, u"ADJECT2", 1},
    {126, u"CHANCE", 1},  {127, u"TIMEOUT", 0}, {128, u"YESNO", 1},   {150, u"QUIT", 0},     {201, u"GET", 1},
    {202, u"DROP", 1},    {203, u"WEAR", 1},    {204, u"REMOVE", 1},  {205, u"CREATE", 1},   {206, u"DESTROY", 1},
    {207, u"SWAP", 2},    {208, u"PLACE", 2},   {209, u"PUTO", 1},    {210, u"PUTIN", 2},    {211, u"TAKEOUT", 2},
    {212, u"DROPALL", 0}, {213, u"AUTOG", 0},   {214, u"AUTOD", 0},   {215, u"AUTOW", 0},    {216, u"AUTOR", 0},
    {217, u"AUTOP", 1},   {218, u"AUTOT", 1},   {219, u"COPYOO", 2},  {220, u"COPYOF", 2},   {221, u"COPYFO", 2},
    {222, u"WHATO", 0},   {223, u"WEIGH", 2},   {224, u"SET", 1},     {225, u"CLEAR", 1},    {226, u"PLUS", 2},
    {227, u"MINUS", 2},   {228, u"LET", 2},     {229, u"ADD", 2},     {230, u"SUB", 2},      {231, u"COPYFF", 2},
    {232, u"RANDOM", 1},  {233, u"MOVE", 1},    {234, u"GOTO", 1},    {235, u"WEIGHT", 1},   {236, u"ABILITY", 2},
    {237, u"MODE", 2},    {238, u"LINE", 1},    {239, u"GRAPHIC", 1}, {240, u"PROMPT", 1},   {241, u"INPUT", 1},
    {242, u"TIME", 2},    {243, u"PROTECT", 0}, {244, u"PRINT", 1},   {245, u"TURNS", 0},    {246, u"SCORE", 0},
    {247, u"CLS", 0},     {248, u"NEWLINE", 0}, {249, u"MES", 1},     {250, u"MESSAGE", 1},  {251, u"SYSMESS", 1},
    {252, u"PICTURE", 1}, {253, u"PAPER", 1},   {254, u"INK", 1},     {255, u"BORDER", 1},   {256, u"CHARSET", 1},
    {257, u"SAVEAT", 0},  {258, u"BACKAT", 0},  {259, u"PRINTAT", 2}, {260, u"LISTOBJ", 0},  {261, u"LISTAT", 1},
    {262, u"INVEN", 0},   {263, u"DESC", 0},    {264, u"END", 0},     {265, u"DONE", 0},     {266, u"NOTDONE", 0},
    {267, u"OK", 0},      {268, u"SAVE", 0},    {269, u"LOAD", 0},    {270, u"RAMSAVE", 0},  {271, u"RAMLOAD", 1},
    {272, u"ANYKEY", 0},  {273, u"PAUSE", 1},   {274, u"PARSE", 0},   {275, u"NEWTEXT", 0},  {276, u"BEEP", 2},
    {277, u"PROCESS", 1}, {278, u"DOALL", 1},   {279, u"RESET", 1},   {280, u"EXTERN", 1},   {281, u"SCRIPT", 1},
    {282, u"SOUND", 1},   {283, u"FNTSIZE", 1}, {284, u"BRIGHT", 1},  {285, u"FLASH", 1},    {286, u"INVERSE", 1},
    {287, u"OVER", 1},    {288, u"AGAIN", 0},   {289, u"OOPS", 1},    {290, u"AUTODEC", 2},  {291, u"AUTOINC", 2},
    {292, u"MESF", 1},    {293, u"MESSGF", 1},  {294, u"SYSMSGF", 1},
};

// The rows the corrections add to an older catalogue: the file must agree with
// them (kind and maximum of each parameter).
const std::map<int, QString> kCorrectionRows{
    {283, u"1|10|24|0|0"_s}, {284, u"1|10|1|0|0"_s}, {285, u"1|10|1|0|0"_s}, {286, u"1|10|1|0|0"_s},
    {287, u"1|10|1|0|0"_s},  {288, u"0|0|0|0|0"_s},  {289, u"1|10|10|0|0"_s}, {290, u"2|9|-1|10|10"_s},
    {291, u"2|9|-1|10|10"_s}, {292, u"1|9|-1|0|0"_s}, {293, u"1|9|-1|0|0"_s}, {294, u"1|9|-1|0|0"_s},
};

// The IDE's tree: node tag (dbtreesort) -> the table its view shows.
const std::map<int, int> kTreeNodes{{0, 5},   {1, 1},   {2, 4},   {3, 2},   {4, 8},   {5, 6},
                                    {6, 6},   {7, 6},   {8, 6},   {9, 7},   {10, 5},  {11, 9},
                                    {12, 15}, {13, 33}, {14, 34}, {15, 12}, {16, 11}, {17, 10},
                                    {18, 31}, {19, 32}, {20, 14}, {21, 30}, {22, 35}};

// The layouts are checked first, and then the rows of the shared sections are compared with the
// tables above. Sections are fetched with at(), which throws and so fails the test if one is
// missing.
TEST(DefinitionsFile, TablesAgreeWithTheProgram)
{
    QString first;
    const auto sections = sectionsOf(readAllLines(&first));
    const auto layouts = checkLayouts(sections);

    // What the upgrade chain reads from the dictionary of a current database.
    EXPECT_EQ(columnOf(layouts, u"PROCESSTABLES"_s, u"CondActs"_s)->type, u"adlongvarwchar"_s);
    EXPECT_EQ(columnOf(layouts, u"SYSMESS"_s, u"smsgmsg"_s)->type, u"adlongvarwchar"_s);
    EXPECT_NE(columnOf(layouts, u"ADVENTURE"_s, u"Font"_s)->type, u"advarwchar"_s);
    // The pairs are a layout word and a column name. These columns all hold vocabulary words or
    // refer to them, so they share one width of 30.
    for (const auto &[word, name] : {std::pair{u"VOCABULARY"_s, u"word"_s}, {u"OBJECT"_s, u"objnoun"_s},
                                     {u"OBJECT"_s, u"objadject"_s}, {u"PROCESSTABLES"_s, u"w1"_s},
                                     {u"PROCESSTABLES"_s, u"w2"_s}})
        EXPECT_EQ(columnOf(layouts, word, name)->size, 30) << name.toStdString();

    // Condacts: every one the engine runs, with its parameter count.
    std::map<int, QStringList> condacts;
    for (const QString &line : sections.at(u"ORVCONDACT"_s)) {
        const QStringList f = fieldsOf(line);
        ASSERT_EQ(f.size(), 15) << line.toStdString();
        // The count is checked before the row is stored, since storing would overwrite an earlier
        // row of the same code. After the loop the map has one row for each code.
        EXPECT_EQ(condacts.count(f[0].toInt()), 0u) << line.toStdString();
        condacts[f[0].toInt()] = f;
    }
    // Equal sizes here, plus the lookup of each code in the loop below, leave no room for an
    // additional code in the file.
    EXPECT_EQ(condacts.size(), std::size(kCondacts));
    // The parameter kinds a row may use. A kind of 0 is not in the set and stands for "no
    // parameter". LINE takes one parameter, so its field 5 must be in the set and its field 7 must
    // not; for PLACE both must be, and for CLS neither.
    const QSet<int> kinds{1, 2, 4, 6, 7, 8, 9, 10};
    for (const Condact &c : kCondacts) {
        ASSERT_EQ(condacts.count(c.code), 1u) << c.code;
        const QStringList &f = condacts.at(c.code);
        const std::string where = f.join(u'|').toStdString();
        EXPECT_EQ(f[2], QString::fromUtf16(c.name)) << where;
        EXPECT_EQ(f[2].toUpper(), f[3].toUpper()) << where;
        EXPECT_EQ(f[1], c.code < 200 ? u"Condition"_s : u"Action"_s) << where;
        EXPECT_EQ(f[4].toInt(), c.params) << where;
        EXPECT_EQ(kinds.contains(f[5].toInt()), c.params >= 1) << where;
        EXPECT_EQ(kinds.contains(f[7].toInt()), c.params >= 2) << where;
        // Fields 11 to 14 say which adventures may use the condact. The test of the starting
        // adventures reads 11 for ORVIX, 12 for ORV and 13 for BRENN.
        for (int i = 11; i <= 14; ++i)
            EXPECT_TRUE(isBoolean(f[i])) << where;
        EXPECT_EQ(f[11], u"True"_s) << "every condact exists for Orvix adventures: " << where;
        if (kCorrectionRows.count(c.code)) {
            // Fields 4 to 8 are the parameter count, then kind and maximum of the first parameter,
            // then the same for the second. For 290 the row must read "2|9|-1|10|10": two
            // parameters, the first of kind 9 with maximum -1, the second of kind 10 with maximum
            // 10.
            EXPECT_EQ(f.mid(4, 5).join(u'|'), kCorrectionRows.at(c.code)) << where;
        }
    }
    for (const auto &[name, limits] : {std::pair{u"PUTO"_s, u"1|255"_s}, {u"CHARSET"_s, u"10|4"_s},
                                       {u"PAPER"_s, u"10|15"_s}}) {
        // The map is keyed by code, so finding a row by name takes a linear search. The result
        // must be checked against end() before its fields are read.
        const auto row = std::find_if(condacts.begin(), condacts.end(),
                                      [&](const auto &entry) { return entry.second[2] == name; });
        ASSERT_NE(row, condacts.end());
        EXPECT_EQ(row->second.mid(5, 2).join(u'|'), limits) << "the corrections expect " << name.toStdString();
    }

    // Codes: a row for every tag kind, every MIDI voice, the fonts and the font sizes.
    std::map<int, QStringList> codes;
    for (const QString &line : sections.at(u"ORVCODES"_s)) {
        const QStringList f = fieldsOf(line);
        ASSERT_EQ(f.size(), 8) << line.toStdString();
        // One row serves several unrelated lookups by the same number. Row 4 gives the tag of kind
        // 4, the voice 4, the font of character set 4 and the font size 4, each from its own
        // field. Changing or removing a row for one purpose therefore affects the others.
        codes[f[0].toInt()] = f;
    }
    QSet<QString> tags;
    for (int kind = 0; kind <= 15; ++kind) {
        ASSERT_EQ(codes.count(kind), 1u) << kind;
        const QStringList &f = codes.at(kind);
        EXPECT_FALSE(f[4].isEmpty()) << "tag kind " << kind << " has no tag";
        // The tag must be a bare name, without brackets, blanks or an equals sign, and unique
        // without regard to case.
        EXPECT_FALSE(f[4].contains(u'=') || f[4].contains(u'<') || f[4].contains(u'>') || f[4].contains(u' '));
        EXPECT_FALSE(tags.contains(f[4].toLower())) << f[4].toStdString();
        tags.insert(f[4].toLower());
        EXPECT_TRUE(QSet<QString>({u"0"_s, u"1"_s, u"2"_s}).contains(f[6])) << kind;
        EXPECT_TRUE(QSet<QString>({QString(), u"SE"_s, u"CO"_s, u"FO"_s, u"CH"_s}).contains(f[7])) << kind;
    }
    // Rows 16 to 127 have not been looked up before this loop. If one is missing, at() throws,
    // which fails the test as well.
    for (int code = 0; code <= 127; ++code)
        EXPECT_FALSE(codes.at(code)[1].isEmpty()) << "voice " << code;
    for (int code = 0; code <= 4; ++code)
        EXPECT_FALSE(codes.at(code)[2].isEmpty()) << "font of character set " << code;
    // Rows 4 to 24 must hold their own number as the size: row 12 holds 12, so looking up the size
    // 12 gives 12 again.
    for (int size = 4; size <= 24; ++size)
        EXPECT_EQ(codes.at(size)[3].toInt(), size) << "a size handed back to FNTSIZE finds itself";
    // The sizes of rows 128 to 144, 17 in number, indexed by code minus 128. Row 130 uses index 2
    // and must hold 5; row 144 uses index 16 and must hold 13.
    const int special[] = {4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 10, 11, 11, 12, 12, 13};
    for (int code = 128; code <= 144; ++code)
        EXPECT_EQ(codes.at(code)[3].toInt(), special[code - 128]) << code;

    // Commands of the picture editor and the glyph editor.
    std::map<int, QStringList> commands;
    for (const QString &line : sections.at(u"ORVCOMMANDS"_s)) {
        const QStringList f = fieldsOf(line);
        ASSERT_EQ(f.size(), 19) << line.toStdString();
        commands[f[0].toInt()] = f;
        const int typed = f[4].toInt();
        const int stored = f[5].toInt();
        // Fields 6 to 8 belong to the typed parameters and fields 9 to 13 to the stored ones.
        // Filled fields must come first and match the count exactly: with a typed count of 2,
        // fields 6 and 7 are filled and 8 is empty.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f[6 + i].isEmpty(), i >= typed) << line.toStdString();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(f[9 + i].isEmpty(), i >= stored) << line.toStdString();
        for (int i = 16; i <= 18; ++i)
            EXPECT_TRUE(isBoolean(f[i])) << line.toStdString();
    }
    // For each number the name and how many values the stored form holds. END is listed with 0
    // because its name is checked too; the numbers not listed here must store nothing.
    const std::map<int, std::pair<QString, int>> drawn{
        {301, {u"ABSMOVE"_s, 2}}, {302, {u"PLOT"_s, 3}},  {303, {u"RELMOVE"_s, 2}}, {304, {u"LINE"_s, 3}},
        {305, {u"FILL"_s, 2}},    {306, {u"SHADE"_s, 4}}, {307, {u"TEXT"_s, 5}},    {308, {u"BLOCK"_s, 4}},
        {309, {u"INK"_s, 1}},     {310, {u"PAPER"_s, 1}}, {311, {u"BRIGHT"_s, 1}},  {313, {u"FLASH"_s, 1}},
        {315, {u"GOSUB"_s, 2}},   {325, {u"END"_s, 0}},   {327, {u"KSHADE"_s, 4}},  {328, {u"RPLOT"_s, 3}},
        {329, {u"KFILL"_s, 2}},   {330, {u"BSHADE"_s, 4}}};
    // The numbers are written out because they are not one run: 401 and 402 follow 330. Numbers
    // absent from drawn, such as 312 or 326, take the second branch and must have "0" as their
    // stored count.
    for (int number : QList<int>{301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316,
                                 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327, 328, 329, 330, 401, 402}) {
        ASSERT_EQ(commands.count(number), 1u) << number;
        if (drawn.count(number)) {
            EXPECT_EQ(commands.at(number)[1], drawn.at(number).first);
            EXPECT_EQ(commands.at(number)[5].toInt(), drawn.at(number).second) << number;
        } else {
            EXPECT_EQ(commands.at(number)[5], u"0"_s) << "typed only: " << number;
        }
    }

    // Catalogue: every entry is a node of the tree, and shows the table the node's view shows.
    const QStringList catalogue = sections.at(u"ORVDATABASE"_s);
    // An entry is two lines, "/" with the table number and then the fields. The loop below steps
    // by two and reads i + 1, so the number of lines must be even.
    ASSERT_EQ(catalogue.size() % 2, 0);
    QSet<int> orders;
    // The root key "0_" is known from the start, so entries at the top level pass the parent
    // check. Each entry adds its own key only after its parent has been looked up, which forces
    // parents to come before their children and rules out an entry that names itself.
    QSet<QString> keys{u"0_"_s};
    for (qsizetype i = 0; i < catalogue.size(); i += 2) {
        ASSERT_TRUE(catalogue[i].startsWith(u'/')) << catalogue[i].toStdString();
        const int table = catalogue[i].mid(1).toInt();
        const QStringList f = fieldsOf(catalogue[i + 1]);
        ASSERT_EQ(f.size(), 8) << catalogue[i + 1].toStdString();
        const int order = f[3].toInt();
        ASSERT_EQ(kTreeNodes.count(order), 1u) << "no tree node for tree order " << order;
        EXPECT_EQ(kTreeNodes.at(order), table) << "tree order " << order;
        EXPECT_FALSE(orders.contains(order));
        orders.insert(order);
        EXPECT_TRUE(keys.contains(f[4])) << "the parent stands before its children: " << f[4].toStdString();
        keys.insert(f[5]);
        EXPECT_TRUE(QSet<QString>({u"KJZ"_s, u"KZ"_s, u"C"_s, u"G"_s, u"D"_s}).contains(f[7]));
        EXPECT_TRUE(isIdentifier(f[0]) && isIdentifier(f[2])) << catalogue[i + 1].toStdString();
    }
    // Each order was found in kTreeNodes and none was repeated, so equal sizes mean that each node
    // of the tree has exactly one catalogue entry.
    EXPECT_EQ(orders.size(), int(kTreeNodes.size()));

    // Character set 0: shades, font, block graphics and user-defined graphics, as hexadecimal bytes.
    std::map<int, QStringList> glyphs;
    for (const QString &line : sections.at(u"ORVCHARACTERS"_s)) {
        const QStringList f = fieldsOf(line);
        ASSERT_EQ(f.size(), 11) << line.toStdString();
        EXPECT_EQ(f[0], u"0"_s);
        EXPECT_EQ(glyphs.count(f[1].toInt()), 0u) << line.toStdString();
        for (int i = 3; i <= 10; ++i) {
            bool ok = false;
            // The conversion on the left sets ok before the right side reads it, so the order of
            // the two operands matters. Text that is not hexadecimal converts to 0, which would
            // pass the limit without the test of ok.
            EXPECT_TRUE(f[i].toInt(&ok, 16) <= 255 && ok) << line.toStdString();
        }
        glyphs[f[1].toInt()] = f.mid(3);
    }
    // The condition covers both comparisons before the choice is made: codes 0 to 15 and 32 to 164
    // must each be present once, and codes 16 to 31 must be absent.
    for (int code = 0; code <= 164; ++code)
        EXPECT_EQ(glyphs.count(code), code < 16 || code >= 32 ? 1u : 0u) << "glyph " << code;
    // The print dialog offers the keypad templates when these two glyphs are the key edges.
    EXPECT_EQ(glyphs.at(155).join(u' '), u"02 02 02 02 02 02 02 02"_s);
    EXPECT_EQ(glyphs.at(159).join(u' '), u"40 40 40 40 40 40 40 40"_s);
    EXPECT_EQ(glyphs.at(143).join(u' '), u"FF FF FF FF FF FF FF FF"_s) << "the fills use glyph 143";
}

// ----- the starting adventures -----

struct Word
{
    // One meaning of a vocabulary word. The text is the key of the hash that holds these, and a
    // text may have several entries with different numbers or types.
    int number;
    int type;
};

// A text must pass the mark-up check without tags: no bare "&", "<" or ">",
// entities of the four names only, words of at most 30 characters.
bool isPlainMarkup(const QString &text)
{
    static const QRegularExpression entity(u"&(lt|gt|amp|sp);"_s);
    QString rest = text;
    // Known entities are taken out first, so an "&" that is left over is bare or starts an unknown
    // name. "a &lt; b" passes, while "&copy;" still holds its "&" and fails. The word lengths
    // below are measured after this removal, so entities do not count towards the 30.
    rest.remove(entity);
    if (rest.contains(u'&') || rest.contains(u'<') || rest.contains(u'>'))
        return false;
    for (const QString &word : rest.split(u' '))
        if (word.size() > 30)
            return false;
    return true;
}

// Runs the same checks for the three types, with their differences kept in small tables and
// choices indexed by t. Words are collected first, because the process entries, exits and object
// nouns are then checked against them.
TEST(DefinitionsFile, StartingAdventuresFollowTheirTypeRules)
{
    QString first;
    const auto sections = sectionsOf(readAllLines(&first));

    std::map<int, QStringList> condacts;
    for (const QString &line : sections.at(u"ORVCONDACT"_s))
        condacts[fieldsOf(line)[0].toInt()] = fieldsOf(line);
    QSet<int> codes;
    for (const QString &line : sections.at(u"ORVCODES"_s))
        codes.insert(fieldsOf(line)[0].toInt());

    // Flags 0-1024, each an entry of three lines; the renumbered range is
    // ordinary user flags, so no correction finds anything to do.
    const QStringList flagLines = sections.at(u"ORVFLAGS"_s);
    // The loop below indexes three lines for each flag without further checks. Flag 28 occupies
    // elements 84, 85 and 86: its "/28" line, its fields and its text.
    ASSERT_EQ(flagLines.size(), 3 * 1025);
    for (int n = 0; n <= 1024; ++n) {
        EXPECT_EQ(flagLines[3 * n], u"/"_s + QString::number(n));
        const QStringList f = fieldsOf(flagLines[3 * n + 1]);
        ASSERT_EQ(f.size(), 4) << n;
        EXPECT_TRUE(f[0] == u"System"_s || f[0] == u"User"_s) << n;
        EXPECT_TRUE(isBoolean(f[3])) << n;
        // System flags must have "0" in field 2 and user flags something else, so the two fields
        // cannot contradict each other.
        EXPECT_TRUE(f[0] == u"System"_s ? f[2] == u"0"_s : f[2] != u"0"_s) << n;
        if ((n >= 256 && n <= 275) || n == 28 || n == 255) {
            EXPECT_EQ(f[0], u"User"_s) << n;
        }
        EXPECT_TRUE(isPlainMarkup(flagLines[3 * n + 2]) && !flagLines[3 * n + 2].startsWith(u'/')) << n;
    }

    // Entries 0, 1 and 2 of this array and the next follow the order of kTypes: BRENN, ORV, ORVIX.
    // Changing the order there means changing it here and in the choices made on t.
    const QString kindNames[] = {u"Brenn"_s, u"ORV"_s, u"Orvix"_s};
    const int lengths[] = {4, 5, 30};
    for (int t = 0; t < 3; ++t) {
        const QString type = kTypes[t];
        const std::string name = type.toStdString();
        // The field of a condact row that tells whether this type may use the condact: 13 for
        // BRENN, 12 for ORV and 11 for ORVIX.
        const int availability = t == 0 ? 13 : t == 1 ? 12 : 11;

        // Vocabulary: words of the type's length, directions below 13 (Brenn) or 14.
        QHash<QString, QList<Word>> words;
        for (const QString &line : sections.at(type + u"VOCABULARY"_s)) {
            const QStringList f = fieldsOf(line);
            ASSERT_EQ(f.size(), 4) << line.toStdString();
            const int number = f[0].toInt();
            const int kind = f[2].toInt();
            EXPECT_LE(f[1].size(), lengths[t]) << name << " " << line.toStdString();
            EXPECT_EQ(f[1], f[1].toUpper());
            // The condition says "if the type is BRENN, then": for the other types the first part
            // is true and the kind is not restricted.
            EXPECT_TRUE(t != 0 || kind == 2 || kind == 7) << "every Brenn word is a noun: " << line.toStdString();
            EXPECT_TRUE(isWhole(f[0], 1, 255)) << line.toStdString();
            words[f[1]].append({number, kind});
        }
        for (const QString &direction : {u"N"_s, u"S"_s, u"E"_s, u"W"_s, u"U"_s, u"D"_s})
            EXPECT_LT(words.value(direction).value(0).number, t == 0 ? 13 : 14) << name;

        // Process entries: words of the vocabulary, condacts of the type with their parameters.
        QSet<int> processes;
        for (const QString &line : sections.at(type + u"PROCESSTABLES"_s)) {
            const QStringList f = fieldsOf(line);
            const std::string where = name + ": " + line.toStdString();
            ASSERT_EQ(f.size(), 7) << where;
            processes.insert(f[0].toInt());
            // Fields 1 and 2 are the two words and fields 3 and 4 their numbers, hence w + 2.
            // Because a text may have several entries, a match on one of them is enough.
            for (int w = 1; w <= 2; ++w) {
                const QList<Word> entries = words.value(f[w]);
                const auto match = std::find_if(entries.begin(), entries.end(),
                                                [&](const Word &x) { return x.number == f[w + 2].toInt(); });
                EXPECT_NE(match, entries.end()) << "word not in the vocabulary: " << where;
            }
            const QStringList tokens = f[6].split(u' ');
            EXPECT_EQ(f[5].toInt(), tokens.size()) << where;
            // Condacts and parameters stand in one flat list, so the index moves by the condact
            // plus its parameters. For "SET 60 DONE" it goes from 0 to 2 and then to 3, and field
            // 5 must say 3. A wrong parameter count would make the loop take a number for a
            // condact name.
            for (qsizetype i = 0; i < tokens.size();) {
                const auto row = std::find_if(condacts.begin(), condacts.end(),
                                              [&](const auto &c) { return c.second[2] == tokens[i]; });
                ASSERT_NE(row, condacts.end()) << where;
                EXPECT_EQ(row->second[availability], u"True"_s) << tokens[i].toStdString() << " in " << where;
                const int params = row->second[4].toInt();
                for (int p = 1; p <= params; ++p) {
                    ASSERT_LT(i + p, tokens.size()) << where;
                    bool ok = false;
                    const int value = tokens[i + p].toInt(&ok);
                    EXPECT_TRUE(ok) << where;
                    // The kind of the first parameter is in field 5 and that of the second in
                    // field 7. Parameters of kind 9 are flag numbers and must stay outside 256 to
                    // 275.
                    if (row->second[p == 1 ? 5 : 7] == u"9"_s) {
                        EXPECT_TRUE(value < 256 || value > 275) << "renumbered flag in " << where;
                    }
                }
                i += 1 + params;
            }
        }
        // The sets must be equal, so a process without entries fails just as an additional one
        // does.
        EXPECT_EQ(processes, t == 0 ? QSet<int>({0, 1}) : QSet<int>({0, 1, 2})) << name;

        // System messages 0-53 without gaps, each with a text; an empty line after
        // the text ends the message with a line break.
        const QStringList lines = sections.at(type + u"SYSMESS"_s);
        QStringList messages;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(u'/')) {
                ASSERT_LT(i + 1, lines.size()) << name;
                // The expected number is the count of messages read so far, which catches gaps,
                // repeats and wrong order in one comparison. The text line is then consumed by the
                // increment, so what remains between messages may only be empty lines.
                EXPECT_EQ(lines[i], u"/"_s + QString::number(messages.size())) << name;
                messages << lines[++i];
            } else {
                EXPECT_TRUE(lines[i].isEmpty()) << name << " line " << i;
            }
        }
        ASSERT_EQ(messages.size(), 54) << name;
        for (int n = 0; n < 54; ++n) {
            EXPECT_FALSE(messages[n].isEmpty()) << name << " message " << n;
            EXPECT_TRUE(isPlainMarkup(messages[n])) << name << " message " << n;
        }
        EXPECT_FALSE(messages[16].contains(u"any key"_s, Qt::CaseInsensitive));

        // Rows numbered from 0: locations (a "/n" line, the fields, text lines
        // of which the last is empty), messages and objects ("/n" and one line).
        auto rowsOf = [&name](const QStringList &lines) {
            // A "/n" line opens a row and the following lines are added to it, so no text line may
            // start with "/". Lines before the first "/n" are dropped. The lambda returns a value,
            // so it can use EXPECT_ but not ASSERT_ macros.
            std::vector<QStringList> rows;
            for (const QString &line : lines) {
                if (line.startsWith(u'/')) {
                    EXPECT_EQ(line, u'/' + QString::number(rows.size())) << name;
                    rows.emplace_back();
                } else if (!rows.empty()) {
                    rows.back() << line;
                }
            }
            return rows;
        };
        const auto locations = rowsOf(sections.at(type + u"LOCATIONS"_s));
        ASSERT_GE(locations.size(), 2u) << name;
        for (const QStringList &location : locations) {
            // The minimum is the field line, one line of description and the closing empty line.
            ASSERT_GE(location.size(), 3);
            const QStringList fields = fieldsOf(location[0]);
            ASSERT_EQ(fields.size(), 6);
            // The exits: as many numbers as the count, each word a direction of the vocabulary.
            const QStringList numeric = fields[2].split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(numeric.size(), fields[0].toInt()) << name;
            const QStringList text = fields[1].split(u' ', Qt::SkipEmptyParts);
            ASSERT_EQ(text.size(), numeric.size()) << name;
            for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
                // Even positions hold the direction, odd ones the destination. contains() is
                // tested first because front() on an empty list is not allowed. A word with
                // several entries is compared by its first one.
                EXPECT_TRUE(words.contains(text[i]) && words.value(text[i]).front().number == numeric[i].toInt())
                    << name << " exit " << text[i].toStdString();
                EXPECT_LT(numeric[i + 1].toInt(), int(locations.size())) << name;
            }
            // Text lines, the last one empty: the description ends with a line break.
            EXPECT_TRUE(location.last().isEmpty()) << name;
            for (const QString &line : location.mid(1, location.size() - 2))
                EXPECT_TRUE(!line.isEmpty() && isPlainMarkup(line)) << name;
        }
        const auto messageRows = rowsOf(sections.at(type + u"MESSAGES"_s));
        ASSERT_GE(messageRows.size(), 1u);
        for (const QStringList &message : messageRows) {
            ASSERT_EQ(message.size(), 1);
            EXPECT_TRUE(isPlainMarkup(message[0]));
        }
        const auto objects = rowsOf(sections.at(type + u"OBJECT"_s));
        ASSERT_GE(objects.size(), 1u);
        for (const QStringList &object : objects) {
            ASSERT_EQ(object.size(), 1);
            const QStringList o = fieldsOf(object[0]);
            ASSERT_EQ(o.size(), 10);
            EXPECT_TRUE(words.contains(o[1]) && words.value(o[1]).front().number == o[2].toInt()) << name;
            // A container's contents lie in the location of its number, which has no exits.
            if (o[8].toInt() & 1) {
                // The object's number is its position in the vector, taken from the distance
                // between addresses. This works because the loop variable is a reference to the
                // element itself; a copy would have an unrelated address.
                const qsizetype number = &object - &objects.front();
                ASSERT_LT(number, qsizetype(locations.size())) << name;
                EXPECT_EQ(fieldsOf(locations[size_t(number)][0])[0], u"0"_s) << name;
            }
        }
        EXPECT_EQ(fieldsOf(objects[0][0])[8], u"2"_s) << "the lamp can be worn";

        // The adventure row: its type, a font and font size that the codes hold, palette colours.
        const QStringList adventure = sections.at(type + u"ADVENTURE"_s);
        ASSERT_EQ(adventure.size(), 2);
        const QStringList a = fieldsOf(adventure[1]);
        ASSERT_EQ(a.size(), 30);
        EXPECT_EQ(a[24], kindNames[t]);
        EXPECT_TRUE(codes.contains(a[8].toInt()) && codes.contains(a[9].toInt())) << name;
        // The colour packs three parts of 8 bits, the first in the lowest byte. With 230 in each
        // part the stored number is 15132390, compared as decimal text.
        EXPECT_EQ(a[10], QString::number(230 + 230 * 256 + 230 * 65536)) << "white paper";
        EXPECT_EQ(a[11], u"0"_s) << "black ink";
        EXPECT_FALSE(a[12].isEmpty()) << "the verifier wants a default picture key";
        EXPECT_TRUE(isWhole(a[21], 30, 80)) << "print width";
    }
}

// Reads the three template files line by line, leaving out those that start with "!", and checks
// the two words of each remaining line. At least one line in each file must have "0" as its first
// word.
TEST(DefinitionsFile, KeypadTemplatesAreWellFormed)
{
    // Every command line holds two words, so the stored form pairs them as the file does.
    for (const QString &name : {u"Char1125"_s, u"Char1500"_s, u"Else"_s}) {
        QString error;
        auto stream = TextLineStream::open(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER) + u'/' + name + u".tpl"_s,
                                           &error);
        ASSERT_TRUE(stream) << error.toStdString();
        int prints = 0;
        while (!stream->atEnd()) {
            // Runs of blanks and tabs shrink to one space, so splitting gives no empty words
            // between the two. A blank line becomes a single empty word and fails the count of
            // two.
            const QString line = stream->readLine().simplified();
            if (line.startsWith(u'!'))
                continue;
            const QStringList words = line.split(u' ');
            ASSERT_EQ(words.size(), 2) << name.toStdString() << ": " << line.toStdString();
            if (words[0] == u"0"_s) {
                ++prints;
            } else if (words[0] > u"0"_s) {
                EXPECT_TRUE(isWhole(words[0], 0, 255)) << line.toStdString();
            } else {
                EXPECT_TRUE(isWhole(words[1], 0, 255)) << line.toStdString();
            }
            bool numeric = false;
            const int code = words[1].toInt(&numeric);
            // The limit applies only when the second word is a number. In "27 65" the 65 is a
            // glyph code and must not exceed 164, the last glyph that the definitions file
            // provides.
            if (words[0] > u"0"_s && numeric) {
                EXPECT_TRUE(code <= 164) << "a code the glyph host holds: " << line.toStdString();
            }
        }
        EXPECT_GT(prints, 0) << name.toStdString();
    }
}

} // namespace
