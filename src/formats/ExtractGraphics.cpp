// The extract's pictures and character sets.

#include "ExtractSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"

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

const QString &ThirteenDashes()
{
    static const QString dashes(13, u'-');
    return dashes;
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

// "Ink=7" gives 7.
int ValueAfterEquals(ReadState &s, const QString &field, const QString &what)
{
    return s.number(field.mid(field.indexOf(u'=') + 1), what);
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
    if (n == u"ABSMOVE"_s || n == u"FILL"_s || n == u"RELMOVE"_s)
        return SubStr(line, 15, 10);
    if (n == u"LINE"_s || n == u"PLOT"_s || n == u"RPLOT"_s)
        return io() + SubStr(line, 15, 10);
    if (n == u"SHADE"_s || n == u"BSHADE"_s)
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

bool LoadUnOrvGraphics(ReadState &s)
{
    s.useGraphics = false;
    s.progress.start(s.graphicsCount + 5);
    s.line.clear();
    while (s.line != ThirteenDashes() && s.line != u"Charset 0"_s) {
        if (s.atEnd()) {
            s.reporter.addToStatus(u"Character sets and graphics not found. -C -G option not on UnOrv"_s);
            s.reporter.addToStatusCR(u"\r\nLoad aborted"_s);
            return false;
        }
        s.line = s.stream->readLine();
    }
    if (s.line == u"Charset 0"_s) {
        ++s.state;
        return true;
    }
    Picture pic;
    bool refused = false;
    while (s.next(u"the end of GRAPHICS DATA"_s) != DashLine()) {
        if (s.line.isEmpty() || s.line == ThirteenDashes())
            continue;
        if (s.line.startsWith(u"Location"_s)) {
            WritePicture(s, pic);
            const QString compressed = core::StringFunctions(s.line, u"compress,trim"_s);
            pic.open = true;
            pic.number = s.number(Field(compressed, 1), u"the picture number"_s);
            if (pic.number < 0)
                s.fail(u"the picture number is below 0"_s);
            pic.type = Field(compressed, 4).remove(u'.');
            pic.ink = ValueAfterEquals(s, Field(compressed, 5), u"the ink"_s);
            pic.paper = ValueAfterEquals(s, Field(compressed, 6), u"the paper"_s);
            continue;
        }
        if (!pic.open)
            s.fail(u"a drawing command before the first picture record"_s);
        const QString name = CommandName(s.line);
        QString stored = StoredCommand(name);
        if (stored.isEmpty()) {
            s.reporter.message(u"Command "_s + core::QuotedStart(name) + u" not found in Command Table"_s, u"Error"_s);
            refused = true;
            break;
        }
        if (s.brenn && stored.compare(u"SHADE"_s, Qt::CaseInsensitive) == 0)
            stored = u"KSHADE"_s;
        else if (s.brenn && stored.compare(u"FILL"_s, Qt::CaseInsensitive) == 0)
            stored = u"KFILL"_s;
        pic.drawstring += (pic.drawstring.isEmpty() ? stored : u" "_s + stored) + u" "_s
                          + DrawstringItems(name, s.line);
    }
    WritePicture(s, pic);
    if (!refused) {
        s.useGraphics = AdventureConnection()
                            .scalar(u"SELECT count(*) FROM Pictures WHERE instr(trim(DrawString), ' ') > 0"_s)
                            .toInt()
                        > 0;
        s.reporter.addToStatusCR(u"Loaded UnOrv Graphics"_s);
    }
    ++s.state;
    return true;
}

namespace {

// The lines after the character sets: the descriptions' headers and the end mark.
bool IsDocumentationLine(const QString &line)
{
    return line == u"; FLAG DESCRIPTIONS"_s || line == u"; PROCESS TABLE DESCRIPTIONS"_s || line == ExtractEndMark();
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
        QString glyph = s.next(u"glyph "_s + QString::number(c) + u" of set "_s + QString::number(set));
        glyph = core::StringFunctions(glyph.replace(u"};"_s, u" "_s), u"compress,trim"_s);
        const QStringList values = glyph.split(u',');
        QStringList bytes;
        for (int i = 0; i < 8; ++i) {
            const QString value = i < values.size() ? values.at(i).trimmed() : QString();
            bool ok = false;
            const int byte = value.right(2).toInt(&ok, 16);
            if (value.size() < 2 || !ok || value.right(2).startsWith(u'-') || value.right(2).startsWith(u'+'))
                s.fail(u"a glyph needs eight hexadecimal bytes"_s);
            bytes << QString::number(byte);
        }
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
    }
    s.section = u"Charset 0"_s;
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (IsDocumentationLine(s.line))
            break;
        if (s.line == u"UDG data"_s || s.line == u"Shade data"_s || s.line.startsWith(u"CharSet "_s))
            s.section = s.line.trimmed();
        const QStringList fields = s.line.split(u' ');
        if (fields.value(0) != u"static"_s)
            continue;
        const QString block = fields.value(2);
        if (block == u"udg_bits[]"_s) {
            LoadCharSet(s, 0, 144, s.brenn ? 164 : 162);
        } else if (block == u"shade_bits[]"_s) {
            LoadCharSet(s, 0, 0, 15);
        } else if (block.size() == 13 && block.startsWith(u"font_bits_"_s) && block.endsWith(u"[]"_s)
                   && block.at(10) >= u'0' && block.at(10) <= u'5') {
            s.progress.step();
            LoadCharSet(s, block.at(10).digitValue(), 32, 127);
        } else {
            s.reporter.message(u"Invalid data "_s + core::QuotedStart(block), QString());
        }
    }
    s.useCharSets = AdventureConnection().scalar(u"SELECT count(*) FROM Characters"_s).toInt() > 0;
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

// The text line of a description: "; " and the text, the stored line break
// written as ^{7}.
QString DescriptionText(ReadState &s)
{
    s.next(u"the text of the description on line "_s + QString::number(s.stream->lineNumber()));
    if (!s.line.startsWith(u";"_s))
        s.fail(u"a description's text must follow it as a comment"_s);
    return s.line.mid(s.line.startsWith(u"; "_s) ? 2 : 1).replace(u"^{7}"_s, core::coreState().strCurChr);
}

void StoreFlagDescription(ReadState &s, int flag, const QString &text)
{
    if (flag < 0 || flag > 255) {
        s.warn(u"there is no flag "_s + QString::number(flag) + u"; its description is left out."_s);
        return;
    }
    AdventureConnection().execute(u"UPDATE Flags SET flgdesc = ? WHERE flgnum = ?"_s, {text, flag});
}

void StoreProcessDescription(ReadState &s, int process, const QString &text)
{
    if (process < 3 || process >= std::max(s.procCount, 3)) {
        s.warn(u"there is no process "_s + QString::number(process) + u" to describe; the description is left out."_s);
        return;
    }
    auto &db = AdventureConnection();
    if (db.execute(u"UPDATE ProcDesc SET PMsgMsg = ? WHERE PMsgNum = ?"_s, {text, process}) == 0)
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {process, text});
}

// A file that ends here is whole when it ends with the mark it promised.
// One written before the mark is whole once its character sets began: the
// parts after them are optional, and each block is read to its last glyph.
void CheckWhole(ReadState &s)
{
    if (s.endMarkPromised && !s.sawEndMark)
        throw ExtractError(u"Line "_s + QString::number(s.stream->lineNumber()) + u": the file ends in the section "_s
                           + s.section + u" before its end mark \""_s + ExtractEndMark()
                           + u"\": it may have been cut off."_s);
}

} // namespace

void LoadUnOrvDocumentation(ReadState &s)
{
    // The line that stopped the character sets is the first one here.
    bool first = true;
    while (first || !s.atEnd()) {
        if (!first)
            s.line = s.stream->readLine();
        first = false;
        if (s.line == ExtractEndMark()) {
            s.sawEndMark = true;
            break;
        }
        if (s.line == u"; FLAG DESCRIPTIONS"_s || s.line == u"; PROCESS TABLE DESCRIPTIONS"_s) {
            s.section = s.line.mid(2);
            continue;
        }
        if (const auto flag = DescribedNumber(s, u"; Flag "_s, u"the flag number"_s))
            StoreFlagDescription(s, *flag, DescriptionText(s));
        else if (const auto process = DescribedNumber(s, u"; Process"_s, u"the process number"_s))
            StoreProcessDescription(s, *process, DescriptionText(s));
    }
    CheckWhole(s);
    ++s.state;
}

} // namespace orvix::formats::extract
