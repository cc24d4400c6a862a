// The extract's pictures and character sets.

#include "ExtractSupport.h"

#include "adventure/SystemNumbers.h"
#include "adventure/TypeRanges.h"
#include "core/CoreState.h"
#include "core/StoredLetters.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::CompressText;
using orvix::core::GetField;
using orvix::core::SubStr;

namespace orvix::formats::extract {

namespace {

QString Field(const QString &compressed, int n)
{
    const QString f = GetField(n, u" "_s, compressed);
    return f == u" "_s ? QString() : f;
}

struct Picture
{
    bool open = false;
    int number = 0, ink = 0, paper = 0;
    QString type, drawstring;
};

void WritePicture(ReadState &s, Picture &pic)
{
    if (!pic.open)
        return;
    QString draw = core::StringFunctions(pic.drawstring, u"compress,trim"_s);
    if (draw.isEmpty())
        draw = u"END"_s;
    auto &db = AdventureConnection();
    const QVariantList values{u""_s, pic.ink, pic.paper, pic.type, draw, -1, pic.number};
    if (db.execute(u"UPDATE Pictures SET PicName = ?, LocInk = ?, LocPaper = ?, LocType = ?, DrawString = ?, "
                   u"RoomPicNum = ? WHERE LocNum = ?"_s,
                   values)
        == 0)
        db.execute(u"INSERT INTO Pictures (PicName, LocInk, LocPaper, LocType, DrawString, RoomPicNum, LocNum) "
                   u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                   values);
    s.progress.step();
    pic = Picture{};
}

// The command of table Commands named `name` (any case): its stored name,
// or "" when there is none.
QString StoredCommand(const QString &name)
{
    return AdventureConnection()
        .scalar(u"SELECT COName FROM Commands WHERE COName = ? COLLATE NOCASE ORDER BY CONum LIMIT 1"_s, {name})
        .toString();
}

} // namespace

QString CommandName(const QString &line)
{
    return core::CollapseText(SubStr(line, 0, 13));
}

QString DrawstringItems(const QString &name, const QString &line)
{
    const auto io = [&line] {
        const auto flag = [&line](int column) {
            return column < line.size() && line.at(column) != u' ' ? u'1' : u'0';
        };
        return u" "_s + flag(13) + flag(14) + u" "_s;
    };
    const QString n = name.toUpper();
    if (n == u"ABSMOVE"_s || n == u"FILL"_s || n == u"KFILL"_s || n == u"RELMOVE"_s)
        return SubStr(line, 15, 10);
    if (n == u"LINE"_s || n == u"PLOT"_s || n == u"RPLOT"_s)
        return io() + SubStr(line, 15, 10);
    if (n == u"SHADE"_s || n == u"KSHADE"_s || n == u"BSHADE"_s)
        return io() + SubStr(line, 16, 14);
    if (n == u"TEXT"_s)
        return io() + SubStr(line, 16, 19);
    if (n == u"BLOCK"_s)
        return SubStr(line, 16, 19);
    if (n == u"INK"_s || n == u"PAPER"_s || n == u"BRIGHT"_s || n == u"FLASH"_s)
        return SubStr(line, 16, 4);
    if (n == u"GOSUB"_s)
        return SubStr(line, 14, 11);
    return QString();
}

namespace {

// A record line: "Location n graphics flags: Type. Ink=i Paper=p", each
// value checked; opens the picture.
void OpenPicture(ReadState &s, Picture &pic)
{
    const QString compressed = core::StringFunctions(s.line, u"compress,trim"_s);
    pic.open = true;
    pic.number = s.numberIn(Field(compressed, 1), u"the picture number"_s, 0, 32767);
    s.noteKey(u"Picture"_s, pic.number);
    s.pictureLines.insert(pic.number, s.stream->lineNumber());
    s.lines.noteRow(u"Pictures"_s, pic.number, s.here());
    if (Field(compressed, 2) != u"graphics"_s || Field(compressed, 3) != u"flags:"_s)
        s.fail(u"a record line reads \"Location n graphics flags: Type. Ink=i Paper=p\""_s);
    pic.type = Field(compressed, 4).remove(u'.');
    if (!adventure::IsPictureType(pic.type))
        s.fail(u"the picture type \""_s + pic.type + u"\" is neither Picture nor Subroutine"_s);
    if (!Field(compressed, 5).startsWith(u"Ink="_s) || !Field(compressed, 6).startsWith(u"Paper="_s))
        s.fail(u"a record line gives Ink= and Paper= after the picture type"_s);
    pic.ink = s.numberIn(Field(compressed, 5).mid(4), u"the ink"_s, adventure::LowestPictureColour,
                          adventure::HighestPictureColour);
    pic.paper = s.numberIn(Field(compressed, 6).mid(6), u"the paper"_s, adventure::LowestPictureColour,
                            adventure::HighestPictureColour);
}

// The header of the pictures, or "Charset 0" when the extract has none.
// False when the file ends first.
bool FindGraphicsHeader(ReadState &s)
{
    do {
        if (s.atEnd())
            return false;
        s.line = s.stream->readLine();
    } while (s.line.isEmpty());
    RefuseBlanksAfterFraming(s, s.here(), s.line, u"Charset 0"_s, u"the line \"Charset 0\""_s);
    if (s.line == u"Charset 0"_s)
        return true;
    s.stream->rewindTo(s.stream->lineNumber() - 1);
    ReadSectionHeader(s, {u"GRAPHICS DATA"_s});
    return true;
}

} // namespace

bool LoadUnOrvGraphics(ReadState &s)
{
    s.useGraphics = false;
    s.progress.start(s.graphicsCount + 5);
    s.line.clear();
    if (!FindGraphicsHeader(s)) {
        s.reporter.addToStatus(u"Character sets and graphics not found. -C -G option not on UnOrv"_s);
        s.reporter.addToStatusCR(u"\r\nLoad aborted"_s);
        return false;
    }
    if (s.line == u"Charset 0"_s) {
        ++s.state;
        return true;
    }
    Picture pic;
    while (s.next(u"the end of GRAPHICS DATA"_s) != DashLine()) {
        if (s.line.isEmpty())
            continue;
        if (s.line.startsWith(u"Location"_s)) {
            WritePicture(s, pic);
            OpenPicture(s, pic);
            continue;
        }
        if (!pic.open)
            s.fail(u"a drawing command before the first picture record"_s);
        const QString name = CommandName(s.line);
        QString stored = StoredCommand(name);
        // A command the table lacks would leave the picture drawn short.
        if (stored.isEmpty())
            s.fail(u"the command "_s + core::QuotedStart(name) + u" is not in the Command Table"_s);
        if (s.brenn && stored.compare(u"SHADE"_s, Qt::CaseInsensitive) == 0)
            stored = u"KSHADE"_s;
        else if (s.brenn && stored.compare(u"FILL"_s, Qt::CaseInsensitive) == 0)
            stored = u"KFILL"_s;
        pic.drawstring += (pic.drawstring.isEmpty() ? stored : u" "_s + stored) + u" "_s
                          + DrawstringItems(name, s.line);
    }
    WritePicture(s, pic);
    s.useGraphics = AdventureConnection()
                        .scalar(u"SELECT count(*) FROM Pictures WHERE instr(trim(DrawString), ' ') > 0"_s)
                        .toInt()
                    > 0;
    s.reporter.addToStatusCR(u"Loaded UnOrv Graphics"_s);
    ++s.state;
    return true;
}

namespace {

// The lines after the character sets: the descriptions' headers and the end mark.
bool IsDocumentationLine(const QString &line)
{
    return line == u"; FLAG DESCRIPTIONS"_s || line == u"; PROCESS TABLE DESCRIPTIONS"_s || line == ExtractEndMark();
}

// The eight bytes of a glyph line (" 0x3C, 0x42, ..., 0x3C,") in decimal;
// the block's last line ends in "};" instead of the last comma. A line
// dropped or added in a block shows there.
QStringList GlyphBytes(ReadState &s, bool last)
{
    static const QRegularExpression form(
        u"^0[xX][0-9A-Fa-f]{2}(, *0[xX][0-9A-Fa-f]{2}){7}(,|\\};)$"_s);
    const QString line = s.line.trimmed();
    if (!form.match(line).hasMatch())
        s.fail(u"a glyph line holds eight bytes written 0x and two hexadecimal digits, with a comma after each"_s);
    if (last != line.endsWith(u"};"_s))
        s.fail(last ? u"the block ends here with \"};\", yet this line goes on with \",\": a line of the block was "_s
                          u"added, or one of the next block dropped"_s
                    : u"the block ends here with \"};\" before its last glyph: a line of the block was dropped"_s);
    QStringList bytes;
    for (const QString &value : line.chopped(last ? 2 : 1).split(u','))
        bytes << QString::number(value.trimmed().mid(2).toInt(nullptr, 16));
    return bytes;
}

void LoadCharSet(ReadState &s, int set, int first, int last)
{
    auto &db = AdventureConnection();
    const QString setNumber = core::FormatTemplateOf(u"SET !%z4"_s, set);
    QString setName = u"Default"_s;
    if (set != 0) {
        QStringList words = s.saveName.toLower().split(u' ');
        for (QString &w : words)
            if (!w.isEmpty())
                w[0] = w.at(0).toUpper();
        setName = core::FormatTemplateOf(u"%a! Set !%n"_s, words.join(u' '), set);
    }
    for (int c = first; c <= last; ++c) {
        s.next(u"glyph "_s + QString::number(c) + u" of set "_s + QString::number(set));
        const QStringList bytes = GlyphBytes(s, c == last);
        const QString charvals = bytes.join(u' ');
        const QVariantList values2{set * 1000 + c, setNumber, setName, charvals, set, c};
        if (db.execute(u"UPDATE Characters SET CharKey = ?, CharSetNum = ?, CharSetName = ?, CharVals = ? "
                       u"WHERE CharSet = ? AND CharNum = ?"_s,
                       values2)
            == 0)
            db.execute(u"INSERT INTO Characters (CharKey, CharSetNum, CharSetName, CharVals, CharSet, CharNum) "
                       u"VALUES (?, ?, ?, ?, ?, ?)"_s,
                       values2);
    }
}

// One block of glyphs, by the name its opening line gives it; each block
// once. A block of another name is passed over with a status line.
void LoadGlyphBlock(ReadState &s, const QString &block)
{
    int set = -1, first = 0, last = 0;
    if (block == u"udg_bits[]"_s) {
        set = 0, first = 144, last = s.brenn ? 164 : 162;
    } else if (block == u"shade_bits[]"_s) {
        set = 0, first = 0, last = 15;
    } else if (block.size() == 13 && block.startsWith(u"font_bits_"_s) && block.endsWith(u"[]"_s)
               && block.at(10) >= u'0' && block.at(10) <= u'5') {
        s.progress.step();
        set = block.at(10).digitValue(), first = 32, last = 127;
    }
    // Glyphs are taken whole or the file is refused: a block of no set would be lost.
    if (set < 0)
        s.fail(u"the block "_s + core::QuotedStart(block) + u" is none this program reads (udg_bits[], "_s
               u"shade_bits[], font_bits_0[] to font_bits_5[])"_s);
    const QString kind = u"Glyph block"_s;
    if (const int before = s.keyLine(kind, set * 1000 + first))
        s.fail(u"the block "_s + block + u" comes again (first at line "_s + QString::number(before)
               + u"): each block once"_s);
    s.noteKey(kind, set * 1000 + first);
    LoadCharSet(s, set, first, last);
}

} // namespace

bool LoadUnOrvCharacters(ReadState &s)
{
    s.progress.start(s.charSetCount + 3);
    s.useCharSets = false;
    while (s.line != u"Charset 0"_s) {
        if (s.atEnd()) {
            s.reporter.addToStatus(u"Character sets not found. -C option not on UnOrv"_s);
            s.reporter.addToStatusCR(u"\r\nLoad aborted"_s);
            return false;
        }
        s.line = s.stream->readLine();
        RefuseBlanksAfterFraming(s, s.here(), s.line, u"Charset 0"_s, u"the line \"Charset 0\""_s);
    }
    s.section = u"Charset 0"_s;
    int blocks = 0;
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (IsDocumentationLine(s.line))
            break;
        RefuseBlanksAfterCharSetFraming(s, s.section);
        if (s.line == u"UDG data"_s || s.line == u"Shade data"_s || s.line.startsWith(u"CharSet "_s))
            s.section = s.line.trimmed();
        if (s.line.trimmed().startsWith(u"0x"_s, Qt::CaseInsensitive))
            s.fail(u"a glyph line outside a block of glyphs: a line of the block before was added"_s);
        const QStringList fields = s.line.split(u' ');
        if (fields.value(0) != u"static"_s)
            continue;
        LoadGlyphBlock(s, fields.value(2));
        ++blocks;
    }
    // The sets are the game's when the file gives glyphs: the program's own
    // font, which every new adventure holds, turns nothing on.
    s.useCharSets = blocks > 0;
    s.reporter.addToStatusCR(u"Loaded UnOrv Characters"_s);
    ++s.state;
    return true;
}

namespace {

// "; Flag   200" gives 200: the number after the label, or none.
std::optional<int> DescribedNumber(ReadState &s, const QString &label, const QString &what)
{
    if (!s.line.startsWith(label))
        return std::nullopt;
    return s.number(s.line.mid(label.size()).trimmed(), what);
}

// The text line of a description of `column` of `table`: "; " and the text,
// the stored line break written as ^{7}. The letter Œ enters as a typed text
// does: refused at its line, as the descriptions take no tags.
QString DescriptionText(ReadState &s, QStringView table, QStringView column)
{
    s.next(u"the text of the description on line "_s + QString::number(s.stream->lineNumber()));
    if (!s.line.startsWith(u";"_s))
        s.fail(u"a description's text must follow it as a comment"_s);
    const QString text = s.line.mid(s.line.startsWith(u"; "_s) ? 2 : 1);
    try {
        return core::TypedTextAsStored(table, column, text).replace(u"^{7}"_s, core::coreState().strCurChr);
    } catch (const core::OrvixError &e) {
        s.fail(e.message());
    }
}

void StoreFlagDescription(ReadState &s, int flag, const QString &text, const QString &entryLine)
{
    // A description is taken whole, or the file refused: none is dropped.
    if (AdventureConnection().execute(u"UPDATE Flags SET flgdesc = ? WHERE flgnum = ?"_s, {text, flag}) == 0)
        s.failAt(s.keyLine(u"The description of flag"_s, flag), entryLine,
                 u"there is no flag "_s + QString::number(flag) + u" to describe"_s);
    s.lines.note(u"Flags"_s, flag, u"flgdesc"_s, -1, s.here());
}

void StoreProcessDescription(ReadState &s, int process, const QString &text, const QString &entryLine)
{
    // Processes 0 to 2 are the program's own to describe; any other the engine can run is taken.
    if (process < 3 || process > adventure::HighestProcessTable)
        s.failAt(s.keyLine(u"The description of process"_s, process), entryLine,
                 u"there is no process "_s + QString::number(process) + u" to describe (processes 3 to "_s
                     + QString::number(adventure::HighestProcessTable) + u" have descriptions)"_s);
    auto &db = AdventureConnection();
    s.lines.note(u"ProcDesc"_s, process, u"pmsgmsg"_s, -1, s.here());
    if (db.execute(u"UPDATE ProcDesc SET PMsgMsg = ? WHERE PMsgNum = ?"_s, {text, process}) == 0)
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {process, text});
}

// A file that ends here is whole when it ends with the mark it promised.
// One written before the mark is whole once its character sets began: the
// parts after them are optional, and each block is read to its last glyph.
void CheckWhole(ReadState &s)
{
    if (s.endMarkPromised && !s.sawEndMark)
        s.fail(u"the file ends in the section "_s + s.section + u" before its end mark \""_s + ExtractEndMark()
               + u"\": it may have been cut off."_s);
}

} // namespace

namespace {

// The fixed lines of the description sections this program writes.
bool IsDescriptionFrame(const QString &line)
{
    static const QRegularExpression frame(u"^(:|; -+|-+|; This section was added to give documentation on the "
                                          u"(Flags|Processes))$"_s);
    return line.isEmpty() || frame.match(line).hasMatch();
}

// A description's text line, then the empty (or dash) line after it.
QString DescriptionEntry(ReadState &s, const QString &what, QStringView table, QStringView column)
{
    const int entryLine = s.stream->lineNumber();
    const QString text = DescriptionText(s, table, column);
    const int textLine = s.stream->lineNumber();
    if (s.atEnd() || s.next(u"the end of the descriptions"_s).isEmpty() || s.line == DashLine())
        return text;
    if (IsDocumentationLine(s.line)) {
        // The next part's header: the loop reads it again.
        s.stream->rewindTo(s.stream->lineNumber() - 1);
        return text;
    }
    s.fail(u"the description of "_s + what + u" of line "_s + QString::number(entryLine)
               + u" has one text line (line "_s + QString::number(textLine)
               + u"), then an empty line: a line of the entry was dropped or added"_s);
}

// The end mark is the file's last line: one after it (a stray line, the
// file appended again) would be left out unseen.
void RefuseLinesAfterEndMark(ReadState &s)
{
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (!s.line.trimmed().isEmpty())
            s.fail(u"a line follows the end mark \""_s + ExtractEndMark() + u"\""_s);
    }
}

} // namespace

void LoadUnOrvDocumentation(ReadState &s)
{
    // The line that stopped the character sets is the first one here.
    bool first = true;
    bool described = false; // within this program's own description sections
    while (first || !s.atEnd()) {
        if (!first)
            s.line = s.stream->readLine();
        first = false;
        RefuseBlanksAfterDescriptionFraming(s, s.section);
        if (s.line == ExtractEndMark()) {
            s.sawEndMark = true;
            RefuseLinesAfterEndMark(s);
            break;
        }
        if (s.line == u"; FLAG DESCRIPTIONS"_s || s.line == u"; PROCESS TABLE DESCRIPTIONS"_s) {
            s.section = s.line.mid(2);
            described = true;
            continue;
        }
        if (const auto flag = DescribedNumber(s, u"; Flag "_s, u"the flag number"_s)) {
            s.noteKey(u"The description of flag"_s, *flag);
            const QString entryLine = s.line;
            StoreFlagDescription(
                s, *flag, DescriptionEntry(s, u"flag "_s + QString::number(*flag), u"Flags", u"flgdesc"), entryLine);
        } else if (const auto process = DescribedNumber(s, u"; Process"_s, u"the process number"_s)) {
            s.noteKey(u"The description of process"_s, *process);
            const QString entryLine = s.line;
            StoreProcessDescription(
                s, *process,
                DescriptionEntry(s, u"process "_s + QString::number(*process), u"ProcDesc", u"pmsgmsg"), entryLine);
        } else if (described && !IsDescriptionFrame(s.line)) {
            RefuseStrayLine(s, s.section, u"a line \"; Flag n\" or \"; Process n\" with its text"_s);
        }
    }
    CheckWhole(s);
    ++s.state;
}

} // namespace orvix::formats::extract
