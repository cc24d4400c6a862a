// Default rows of the system tables: CondActs, Package, ProcDesc, Header,
// System, Codes, Commands, Characters, Pictures and Templates.

#include "BuildSteps.h"

#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Palette.h"
#include "core/TemplateFormatter.h"
#include "adventure/Templates.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

namespace {

// Adds one row per line of the section, up to its "::END".
template <typename RowOfLine>
void LoadLines(BuildContext &context, const QString &word, const QString &table, RowOfLine rowOfLine)
{
    // The reader is shared by the whole build and moves forward line by line, so `rowOfLine` must
    // work from the line it is given and not read on by itself.
    DefinitionsReader &reader = context.reader;
    context.findPrefixSection(word);
    // One writer serves the whole section: as long as `rowOfLine` names the same columns in the
    // same order for each line, the INSERT is prepared once and run again.
    RowWriter writer(context.connection, table);
    // The end test comes before the row is built, so the "::END" line is consumed but never
    // stored, and an empty section adds nothing.
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine())
        AddRow(reader, writer, rowOfLine(line));
}

// The template files of a folder, sorted by base name without regard to case.
QFileInfoList TemplateFiles(const QString &folder)
{
    QDir dir(folder);
    // QDir matches name filters without regard to case unless told otherwise, so "A.TPL" is found
    // as well. A folder that does not exist gives an empty list, not an error.
    dir.setNameFilters({u"*.tpl"_s});
    dir.setFilter(QDir::Files | QDir::Readable);
    QFileInfoList files = dir.entryInfoList();
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.completeBaseName().compare(b.completeBaseName(), Qt::CaseInsensitive) < 0;
    });
    return files;
}

} // namespace

void LoadCondActs(BuildContext &context)
{
    // The names follow the order of the fields in the line, so a name added, dropped or moved here
    // shifts the columns after it onto other fields.
    LoadLines(context, u"CONDACT"_s, u"CondActs"_s, [](const QString &line) {
        return FieldsOfLine(line, {u"CaNum", u"CaType", u"CaName", u"CaSubName", u"CaNumParam", u"CaParam1",
                                   u"CaMaxVal1", u"CaParam2", u"CaMaxVal2", u"PageNum", u"HTMLPage", u"Orvix",
                                   u"Orv", u"Brenn", u"PCOrv"});
    });
}

void SkipPackage(BuildContext &context)
{
    // No row is added: the section is found and read past, which leaves the reader behind it.
    context.findPrefixSection(u"PACKAGE"_s);
    context.reader.skipSection();
}

void LoadProcDesc(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    LoadLines(context, u"PROCDESC"_s, u"ProcDesc"_s, [&](const QString &line) {
        return RowValues{{u"PMsgNum"_s, reader.smallInt(DefinitionsReader::field(0, line), u"PMsgNum"_s)},
                         {u"PMsgMsg"_s, DefinitionsReader::field(1, line)}};
    });
}

void LoadHeader(BuildContext &context)
{
    LoadLines(context, u"HEADER"_s, u"Header"_s,
              [](const QString &line) { return FieldsOfLine(line, {u"HdrKey", u"HdrMess"}); });
}

void AddSystemRow(BuildContext &context)
{
    // The section's lines are read over: the one row is the builder's.
    context.findPrefixSection(u"SYSTEM"_s);
    context.reader.skipSection();
    // The date stored is the definitions file's last change, not the time of the build.
    const QDateTime fileDate = QFileInfo(core::coreState().DefinitionsPath).lastModified();
    RowWriter writer(context.connection, u"System"_s);
    AddRow(context.reader, writer,
           {{u"SystemNum"_s, 0}, {u"SysIniDate"_s, fileDate}, {u"SysExportVersion"_s, context.info.ExportVersion},
            {u"IDEVersion"_s, QString()}, {u"EngVersion"_s, QString()}, {u"FlagChange"_s, false}});
}

void LoadCodes(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    LoadLines(context, u"CODES"_s, u"Codes"_s, [&](const QString &line) {
        RowValues values{{u"CodeNum"_s, reader.smallInt(DefinitionsReader::field(0, line), u"CodeNum"_s)}};
        // CodeNum is listed again only to keep the names after it level with their fields. The
        // `mid(1)` below drops that pair, because the number is already in `values` and an INSERT
        // cannot name a column twice.
        const RowValues rest = FieldsOfLine(line, {u"CodeNum", u"VoiceName", u"FontName", u"FontSize", u"OrvixTag",
                                                   u"ACETag", u"OrvixTagParam", u"OrvixTagVal"});
        values.append(rest.mid(1));
        return values;
    });
}

void LoadCommands(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    LoadLines(context, u"COMMANDS"_s, u"Commands"_s, [&](const QString &line) {
        // The number is read first and the repeated CONum pair dropped, as in LoadCodes. Counting
        // from 0 with CONum included, "Orvix" is field 16 and "Brenn" field 18.
        RowValues values{{u"CONum"_s, reader.smallInt(DefinitionsReader::field(0, line), u"CONum"_s)}};
        // Fields 16-18 (availability) too, as the alignment with the file writes them.
        const RowValues rest = FieldsOfLine(line, {u"CONum", u"COName", u"CCSubName", u"CDSubName", u"COCmdParam",
                                                   u"CODrwParam", u"CVal1", u"CVal2", u"CVal3", u"DVal1", u"DVal2",
                                                   u"DVal3", u"DVal4", u"DVal5", u"PageNum", u"HTMLPage", u"Orvix",
                                                   u"Orv", u"Brenn"});
        values.append(rest.mid(1));
        return values;
    });
}

// Turns fields 3 to 10 of a character's line into eight signed decimal numbers with one space
// between them. The order of the fields is kept, and one bad row fails the whole line.
QString GlyphRowsToDecimal(DefinitionsReader &reader, const QString &line)
{
    // One to four hexadecimal digits, nothing else.
    auto isHex = [](const QString &digits) {
        // The check is stricter than `toInt`, which would also take a sign or a "0x" prefix. The
        // empty test is needed because `all_of` holds for an empty text. Four digits give at most
        // 65535, so the conversion below cannot fail.
        return !digits.isEmpty() && digits.size() <= 4 && std::all_of(digits.cbegin(), digits.cend(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
        });
    };
    const LineFields fields(line);
    QStringList rows;
    for (int i = 3; i <= 10; ++i) {
        const QString digits = fields.at(i);
        // Messages count the rows from 1, so field 3 is reported as row 1 and field 10 as row 8.
        if (!isHex(digits))
            reader.fail(u"Type mismatch: glyph row "_s + QString::number(i - 2) + u" (\""_s + core::QuotedStart(digits)
                        + u"\") is not a hexadecimal number."_s);
        int value = digits.toInt(nullptr, 16);
        // For example "7FFF" stays 32767, while "8000" is 32768 and becomes -32768, and "FFFF"
        // becomes -1.
        if (value > 0x7FFF)
            value -= 0x10000; // read as a 16-bit number, as the stored rows always were
        rows.append(QString::number(value));
    }
    return rows.join(u' ');
}

void LoadCharacters(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    LoadLines(context, u"CHARACTERS"_s, u"Characters"_s, [&](const QString &line) {
        const int set = reader.smallInt(DefinitionsReader::field(0, line), u"the character set"_s);
        const int character = reader.smallInt(DefinitionsReader::field(1, line), u"the character"_s);
        // Set 2 and character 65 give key 2065. Keys stay distinct while character numbers run
        // from 0 to 999. The highest key that fits is 32767 (set 32, character 767); set 33 with
        // character 0 gives 33000 and is refused.
        const qint64 key = qint64(set) * 1000 + character;
        if (key < -32768 || key > 32767)
            reader.fail(u"Overflow: the key of character "_s + QString::number(character) + u" of set "_s
                        + QString::number(set) + u" is above 32767."_s);
        // The set and character numbers are stored from the line's own text and converted by the
        // writer; the parsed integers serve only the key, the set's label and the message above.
        return RowValues{
            {u"CharKey"_s, int(key)},
            {u"CharSet"_s, DefinitionsReader::field(0, line)},
            {u"CharSetNum"_s, core::FormatTemplate(u"SET !%z4"_s, {set})},
            {u"CharNum"_s, DefinitionsReader::field(1, line)},
            {u"CharSetName"_s, DefinitionsReader::field(2, line)},
            {u"CharVals"_s, GlyphRowsToDecimal(reader, line)},
        };
    });
}

// The subroutine 0, then the pictures of the type's section (one line each:
// number, type and drawstring), such as the "END" picture of each starting
// location; a definitions file without the section gives only the subroutine.
// All are drawn in the adventure's colours.
void AddPictures(BuildContext &context)
{
    // The Adventure row has to be in place before this runs, since the colours are taken from its
    // first row; with no row, both fall back.
    const core::QueryResult adventure = context.connection.query(u"SELECT BackColor, TextColor FROM Adventure"_s);
    // A colour that is missing counts as one outside the palette.
    auto colour = [&](int column, int fallbackMode) {
        const QVariant value = adventure.rows.empty() ? QVariant() : adventure.rows.front().at(column);
        const qint64 rgb = value.isNull() ? -1 : value.toLongLong();
        // A missing background gives paper 7 and a missing text colour gives ink 0, so the two
        // fallbacks differ. The range test also keeps a negative number from being cast to
        // unsigned below.
        if (rgb < 0 || rgb > 0xFFFFFF)
            return fallbackMode == 1 ? 0 : 7;
        return core::ColorIndex(unsigned(rgb), fallbackMode);
    };
    RowWriter writer(context.connection, u"Pictures"_s);
    const auto add = [&](int number, const QString &type, const QString &drawString) {
        AddRow(context.reader, writer,
               {{u"LocNum"_s, number}, {u"LocType"_s, type}, {u"LocPaper"_s, colour(0, 0)},
                {u"LocInk"_s, colour(1, 1)}, {u"DrawString"_s, drawString}, {u"PicName"_s, QString()},
                {u"RoomPicNum"_s, -1}});
    };
    // Added ahead of the import test, so an import gets the subroutine too.
    add(0, u"Subroutine"_s, u"END"_s);
    // An import brings its own locations and pictures.
    DefinitionsReader &reader = context.reader;
    // The search is bounded by the TEMPLATESDB header, and not finding the section simply ends the
    // function with the subroutine alone.
    if (context.importMode
        || !reader.findSectionBefore(DefinitionsReader::header(context.typePrefix, u"PICTURES"_s),
                                     DefinitionsReader::header(context.prefix, u"TEMPLATESDB"_s)))
        return;
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const int number = reader.smallInt(DefinitionsReader::field(0, line), u"the picture's number"_s);
        add(number, DefinitionsReader::field(1, line), DefinitionsReader::field(2, line));
    }
}

void AddTemplates(BuildContext &context)
{
    // The templates shipped with the definitions file (beside it or in its
    // "templates" folder), then those of the new database's own folder that
    // the first lack.
    const QString shipped = QFileInfo(core::coreState().DefinitionsPath).absolutePath();
    QStringList folders;
    // The order of the folders decides which file wins when two share a name: the shipped ones
    // come first, the new database's folder last.
    for (const QString &folder : {shipped, shipped + u"/templates"_s, QFileInfo(context.targetPath).absolutePath()}) {
        // The canonical path is empty for a folder that does not exist, which leaves it out. It
        // also resolves links, so a database built beside the definitions file does not have that
        // folder read twice.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && !folders.contains(canonical))
            folders.append(canonical);
    }
    QSet<QString> stored;
    for (const QString &folder : folders) {
        for (const QFileInfo &file : TemplateFiles(folder)) {
            // Names are compared in lower case: once "Intro.tpl" is stored, an "intro.tpl" from a
            // later folder is passed over.
            const QString name = file.completeBaseName().toLower();
            // A template named "else" is stored only in developer mode.
            if ((name == u"else"_s && !core::coreState().DeveloperMode) || stored.contains(name))
                continue;
            try {
                adventure::ImportTemplateFile(file.absoluteFilePath());
            } catch (const core::OrvixError &e) {
                // The error is raised again as a DefinitionsError with the file's path in front,
                // and one template that fails ends the loading of all that follow.
                throw DefinitionsError(u"The template "_s + file.absoluteFilePath() + u" cannot be stored: "_s
                                       + e.message());
            }
            stored.insert(name);
        }
    }
}

} // namespace orvix::dbcreate
