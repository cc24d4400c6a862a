// The Orv extract and the export file as authors write them (tabs, CRLF,
// lower case): each row a fault or a freedom of the format, refused at its
// own line quoted as written, or stored exactly and played. Nothing is
// dropped or changed with "Loaded".

#include "DamagedFilesFixture.h"

#include "support/PlayHarness.h"

#include "adventure/StoredText.h"
#include "formats/ExportReadBack.h"
#include "verify/WordAndPictureChecks.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

QString Unescaped(QString text)
{
    return text.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s)
        .replace(u"&amp;"_s, u"&"_s);
}

// The lines of the extract page's whole example, as an author copies them.
QStringList PageExample()
{
    QFile file(QFileInfo(QString::fromUtf8(ORVIX_DEFINITIONS_FILE)).absolutePath()
               + u"/help/format-extract.html"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const QString open = u"<pre class=\"file\">\n"_s;
    const qsizetype from = page.indexOf(open) + open.size();
    QString block = Unescaped(page.mid(from, page.indexOf(u"</pre>"_s, from) - from));
    if (block.endsWith(u'\n'))
        block.chop(1);
    return block.split(u'\n');
}

// The line `text` of `lines` (its index), failing the test when there is none.
qsizetype LineOf(const QStringList &lines, const QString &text)
{
    const qsizetype at = lines.indexOf(text);
    EXPECT_GE(at, 0) << text.toStdString();
    return at;
}

// An edit of a file and where its row stands: the line it puts `at` (its
// text), or lines inserted after a line.
struct Row
{
    const char *what;
    Kind kind;
    std::function<void(QStringList &)> edit;
    QString faultLine = {}; // the line the file is refused at, as written (none: it is read)
    QString said = {};      // what the refusal says
    QString sql = {};       // read: a query of the new adventure
    QString stored = {};    // and what it gives
};

Edit Insert(const QString &after, const QStringList &added)
{
    return [after, added](QStringList &lines) {
        const qsizetype at = LineOf(lines, after);
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(at + 1 + i, added.at(i));
    };
}

// Lines after the header of the character sets.
Edit AfterCharsets(const QStringList &added)
{
    return [added](QStringList &lines) {
        const qsizetype at = LineOf(lines, u"Charset 0"_s) + 1;
        for (qsizetype i = 0; i < added.size(); ++i)
            lines.insert(at + 1 + i, added.at(i));
    };
}

// Ninety-six glyph lines of a block, the last ending it.
QStringList GlyphBlock(const QString &name)
{
    QStringList lines{u"static char "_s + name + u" = {"_s};
    for (int i = 0; i < 96; ++i)
        lines << (i == 95 ? u" 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};"_s
                          : u" 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,"_s);
    return lines;
}

class ReaderFaultsExtractTable : public DamagedFilesTest
{
protected:
    // The file read: the new adventure's answer to `sql`, the adventure left open.
    QString readAndQuery(const Row &row, const QStringList &lines, RecordingReporter &r)
    {
        const auto result = import(row.kind, lines, r);
        if (!result.ok()) {
            ADD_FAILURE() << "refused: " << result.message.toStdString();
            return {};
        }
        QStringList values;
        for (const auto &r2 : rows(row.sql))
            for (const QVariant &v : r2)
                values << v.toString();
        takeImported();
        return values.join(u'|');
    }

    void expectRow(const Row &row, const QStringList &good)
    {
        SCOPED_TRACE(row.what);
        QStringList lines = good;
        row.edit(lines);
        // A line written with its own line break is two lines of the file.
        lines = lines.join(u"\r\n"_s).split(u"\r\n"_s);
        RecordingReporter r;
        if (row.faultLine.isNull()) {
            EXPECT_EQ(readAndQuery(row, lines, r), row.stored) << r.status.toStdString();
            return;
        }
        const qsizetype at = lines.indexOf(row.faultLine);
        ASSERT_GE(at, 0) << row.faultLine.toStdString();
        const auto result = import(row.kind, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read, where line " << at + 1 << " is at fault";
            takeImported();
            return;
        }
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1) + u": "_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(row.said)) << result.message.toStdString();
        // Quoted as written, its tabs too.
        EXPECT_TRUE(result.message.contains(core::QuotedStart(row.faultLine))) << result.message.toStdString();
        expectAsItWas();
    }
};

TEST_F(ReaderFaultsExtractTable, EachRowIsRefusedAtItsLineOrStoredExactly)
{
    const QString nl = core::coreState().strCurChr;
    const Row rows[] = {
        // Vocabulary lines parted by tabs, in lower case, with the editor's name of a type.
        {"a word line parted by tabs", Kind::Extract, Replace(u"LOOK    25 Verb"_s, u"LOOK\t25\tverb"_s), {}, {},
         u"SELECT vocnum, voctypen, voctype FROM Vocabulary WHERE Word = 'LOOK'"_s, u"25|0|Verb"_s},
        {"a conjunction written as the editor names it", Kind::Extract,
         Insert(u"AXE     50 Noun"_s, {u"and\t2\tConjugation"_s}), {}, {},
         u"SELECT Word, vocnum, voctypen, voctype FROM Vocabulary WHERE voctypen = 5"_s, u"and|2|5|Conjugation"_s},
        {"a word line of tabs with a type that is none", Kind::Extract,
         Replace(u"GET     20 Verb"_s, u"GET\t20\tVrb"_s), u"GET\t20\tVrb"_s, u"the word type \"Vrb\" is none of"_s},
        {"a word line of tabs with a number written a column off", Kind::Extract,
         Replace(u"GET     20 Verb"_s, u"GET\t020\tVerb"_s), u"GET\t020\tVerb"_s, u"begins with 0"_s},
        // Words the player cannot type apart in the five letters an ORV game reads.
        {"CHEST and CHESTNUT", Kind::Extract,
         Insert(u"AXE     50 Noun"_s, {u"CHEST   51 Noun"_s, u"chestnut\t52\tnoun"_s}), u"chestnut\t52\tnoun"_s,
         u"the player cannot type them apart"_s},
        {"LIGHT the verb and LIGHTS the noun", Kind::Extract,
         Insert(u"AXE     50 Noun"_s, {u"LIGHT   30 Verb"_s, u"LIGHTS  51 Noun"_s}), u"LIGHTS  51 Noun"_s,
         u"the player cannot type them apart"_s},
        // A letter no export writes (each writes Windows-1252); one it holds is kept.
        {"a word with a letter no export writes", Kind::Extract,
         Insert(u"AXE     50 Noun"_s, {u"\u039b\u03a5\u03a1\u0391\t51\tNoun"_s}),
         u"\u039b\u03a5\u03a1\u0391\t51\tNoun"_s,
         u"holds the letter \u039b, which the export's code page (Windows-1252) cannot hold"_s},
        {"a word with a letter Windows-1252 holds", Kind::Extract,
         Insert(u"AXE     50 Noun"_s, {u"caf\u00e9\t51\tNoun"_s}), {}, {},
         u"SELECT Word, vocnum FROM Vocabulary WHERE vocnum = 51"_s, u"caf\u00e9|51"_s},
        // An entry no sentence reaches: a noun of 20 or more is never a sentence's verb.
        {"an entry whose verb is a noun past 19", Kind::Extract,
         Insert(u"                 DONE"_s, {QString(), u"axe\t_\tDESC"_s}), u"axe\t_\tDESC"_s,
         u"No sentence reaches this entry: axe is a noun numbered 20 or more; under the Orv rules a sentence's "_s
         u"verb is never a noun"_s},
        // Texts over several lines, an empty line ending each.
        {"a text over two lines", Kind::Extract,
         Replace(u"The axe is too heavy to lift."_s, u"The axe is too heavy\tto lift.\r\nIt stays."_s), {}, {},
         u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s,
         u"The axe is too heavy"_s + adventure::TabTag() + u"to lift."_s + nl + u"It stays."_s},
        {"a text that runs into the next entry", Kind::Extract,
         Replace(u"You are in a dark forest. The hut is south."_s,
                 u"You are in a dark forest.\r\nLocation   9\r\nThe hut is south."_s),
         u"Location   9"_s, u"an entry line stands in the text of Location 1"_s},
        // A gap in the numbers, refused at the entry after it.
        {"a message left out", Kind::Extract, Insert(u"The axe is too heavy to lift."_s,
                                                      {QString(), u"Message   2"_s, u"Far."_s}),
         u"Message   2"_s, u"Message 2 follows Message 0: Message 1 is missing"_s},
        {"an object numbered past a gap", Kind::Extract, Replace(u"Object   0"_s, u"Object   3"_s),
         u"Object   3"_s, u"Object 3 comes first: Objects 0 to 2 are missing"_s},
        // Locations may leave numbers out: the game plays them.
        {"a location numbered past a gap", Kind::Extract,
         [](QStringList &lines) {
             for (QString &l : lines)
                 l.replace(QRegularExpression(u"^Location   1"_s), u"Location   5"_s).replace(u"S      1"_s, u"S      5"_s)
                     .replace(u"N      1"_s, u"N      5"_s);
         },
         {}, {}, u"SELECT locnum FROM Locations ORDER BY locnum"_s, u"0|5"_s},
        // Exits: a further exit begins with a blank or a tab.
        {"a further exit after a tab", Kind::Extract,
         Insert(u"Location   0:  N      1"_s, {u"\tS\t1"_s}), {}, {},
         u"SELECT exits FROM Locations WHERE locnum = 0"_s, u"N 1 S 1"_s},
        {"attributes in lower case after tabs", Kind::Extract,
         Replace(u"Object   0:  weights  1"_s, u"Object\t0:\tweights\t1\tc w"_s), {}, {},
         u"SELECT objattr, objattrn FROM Objects WHERE objnum = 0"_s, u"CWR|3"_s},
        // Condacts: lower case is the same condact; an item past the parameters is refused.
        {"a condact in lower case", Kind::Extract,
         Replace(u"GET   AXE        MESSAGE        0"_s, u"GET\tAXE\tmessage\t0"_s), {}, {},
         u"SELECT upper(CondActs) FROM ProcessTables WHERE w1 = 'GET' AND w2 = 'AXE'"_s, u"MESSAGE 0 DONE"_s},
        {"a parameter one too many", Kind::Extract,
         Replace(u"LOOK  _          DESC"_s, u"LOOK\t_\tDESC\t4"_s), u"LOOK\t_\tDESC\t4"_s,
         u"the condact DESC takes 0 parameter(s), yet \"4\" follows them"_s},
        {"a condact that is none", Kind::Extract, Replace(u"GET   AXE        MESSAGE        0"_s,
                                                           u"GET   AXE        MESAGE        0"_s),
         u"GET   AXE        MESAGE        0"_s, u"the condact MESAGE is not known"_s},
        // Pictures: the palette's bright colours are kept; a type or colour no picture has is refused.
        {"a bright white paper", Kind::Extract,
         Replace(u"Location   0 graphics flags: Picture.    Ink=0 Paper=7 Bit6=0"_s,
                 u"Location   0 graphics flags: Picture.    Ink=0 Paper=15 Bit6=0"_s),
         {}, {}, u"SELECT LocType, LocInk, LocPaper FROM Pictures WHERE LocNum = 0"_s, u"Picture|0|15"_s},
        {"a paper past the palette", Kind::Extract,
         Replace(u"Location   0 graphics flags: Picture.    Ink=0 Paper=7 Bit6=0"_s,
                 u"Location   0 graphics flags: Picture.    Ink=0 Paper=16 Bit6=0"_s),
         u"Location   0 graphics flags: Picture.    Ink=0 Paper=16 Bit6=0"_s, u"the paper 16 is outside -1 to 15"_s},
        {"a picture of type Location", Kind::Extract,
         Replace(u"Location   1 graphics flags: Picture.    Ink=0 Paper=7 Bit6=0"_s,
                 u"Location   1 graphics flags: Location.   Ink=0 Paper=7 Bit6=0"_s),
         u"Location   1 graphics flags: Location.   Ink=0 Paper=7 Bit6=0"_s,
         u"the picture type \"Location\" is neither Picture nor Subroutine"_s},
        // Codes in braces: each the page lists is taken; one no tag holds is
        // refused at the line that holds it, a later line of a text too.
        {"the codes the page lists", Kind::Extract,
         Replace(u"A door leads north."_s, u"A {16}{2}red{16} door{13}leads {23}{2}north{123}{07}."_s), {}, {},
         u"SELECT locdesc FROM Locations WHERE locnum = 0"_s,
         u"You are in a wooden hut."_s + nl + u"A <INK=2>red<INK> door"_s + nl + u"leads   north{<#=7>."_s},
        {"a character code past the characters", Kind::Extract,
         Replace(u"A door leads north."_s, u"A door{300} leads north."_s), u"A door{300} leads north."_s,
         u"Invalid value of 300 for # tag"_s},
        {"a colour past the palette", Kind::Extract,
         Replace(u"A door leads north."_s, u"A {16}{99}door leads north."_s), u"A {16}{99}door leads north."_s,
         u"Invalid color 99"_s},
        {"a code of no number", Kind::Extract, Replace(u"A door leads north."_s, u"A door {o_o} leads north."_s),
         u"A door {o_o} leads north."_s, u"the code \"{o_o}\" holds no character number"_s},
        {"a count of blanks that is no number", Kind::Extract,
         Replace(u"A door leads north."_s, u"A door{23}{x} leads north."_s), u"A door{23}{x} leads north."_s,
         u"gives no count of blanks"_s},
        // A framing line is read as written: a blank after it is refused there.
        {"a blank after Charset 0", Kind::Extract, Replace(u"Charset 0"_s, u"Charset 0 "_s), u"Charset 0 "_s,
         u"the line \"Charset 0\" has a blank after it"_s},
        // Glyphs and descriptions are taken whole or refused, never left out.
        {"a block of glyphs of no set", Kind::Extract, AfterCharsets(GlyphBlock(u"font_bits[]"_s)),
         u"static char font_bits[] = {"_s, u"the block font_bits[] is none this program reads"_s},
        {"a description of a flag there is none of", Kind::Extract,
         AfterCharsets({u"; FLAG DESCRIPTIONS"_s, u"; Flag  2000"_s, u"; A flag too far"_s, QString()}),
         u"; Flag  2000"_s, u"there is no flag 2000 to describe"_s},
    };
    const QStringList page = PageExample();
    for (const Row &row : rows)
        expectRow(row, page);
}

// A blank after a section's header or its underline, in every section of
// the page's example: refused at that line, quoting it, naming what it is.
TEST_F(ReaderFaultsExtractTable, ABlankAfterAHeaderOrItsUnderlineIsRefusedThere)
{
    const QStringList page = PageExample();
    for (const QString &header : {u"General data"_s, u"Vocabulary"_s, u"MESSAGES"_s, u"SYSTEM MESSAGES"_s, u"LOCATIONS"_s,
                                  u"CONNECTIONS"_s, u"OBJECT NAMES"_s, u"OBJECT WORDS"_s, u"INITIALLY AT"_s,
                                  u"OBJECT WEIGHT AND TYPE"_s, u"RESPONSE TABLE"_s, u"PROCESS   1"_s,
                                  u"PROCESS   2"_s, u"GRAPHICS DATA"_s}) {
        for (const int after : {0, 1}) {
            SCOPED_TRACE(header.toStdString() + (after ? " underline" : ""));
            QStringList lines = page;
            const qsizetype at = LineOf(lines, header) + after;
            ASSERT_EQ(lines.at(at), after ? QString(header.size(), u'-') : header);
            lines[at] += u' ';
            RecordingReporter r;
            const auto result = import(Kind::Extract, lines, r);
            if (result.ok()) {
                ADD_FAILURE() << "read";
                takeImported();
                continue;
            }
            const QString said =
                (after ? u"the underline of the header "_s : u"the header "_s) + header + u" has a blank after it"_s;
            EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1) + u": "_s + said))
                << result.message.toStdString();
            // Quoted as written, the blank too.
            EXPECT_TRUE(result.message.contains(u'"' + lines.at(at) + u'"')) << result.message.toStdString();
            expectAsItWas();
        }
    }
}

// A blank after each line of 74 dashes of the page's example, the one that
// closes the General data first: refused at that line, never read on to
// a later section's header.
TEST_F(ReaderFaultsExtractTable, ABlankAfterEachLineOfDashesIsRefusedThere)
{
    const QStringList page = PageExample();
    const QString dashes(74, u'-');
    int tried = 0;
    for (qsizetype at = 0; at < page.size(); ++at) {
        if (page.at(at) != dashes)
            continue;
        ++tried;
        SCOPED_TRACE(at + 1);
        QStringList lines = page;
        lines[at] += u' ';
        RecordingReporter r;
        const auto result = import(Kind::Extract, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            continue;
        }
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(at + 1)
                                              + u": the line of 74 dashes that ends "_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(u"has a blank after it"_s)) << result.message.toStdString();
        expectAsItWas();
    }
    // The General data's and each section's.
    EXPECT_GE(tried, 12);
}

// The character sets and the descriptions after them framed as the writer
// frames them: a blank after the line of 74 dashes that closes the sets, or
// after any of their headers and underlines, is refused at that line, as
// in every other section (never passed over with the flags' descriptions).
TEST_F(ReaderFaultsExtractTable, ABlankAfterTheCharacterSetsFramingIsRefusedThere)
{
    const QString dashes(74, u'-');
    QStringList page = PageExample();
    const qsizetype sets = LineOf(page, u"Charset 0"_s) + 2;
    const QStringList framed = QStringList{u"UDG data"_s, u"--------"_s, QString(), u"CharSet 0 "_s, u"----------"_s}
                               + GlyphBlock(u"font_bits_0[]"_s)
                               + QStringList{QString(), dashes, QString(), u"; FLAG DESCRIPTIONS"_s,
                                             u"; -----------------"_s, u":"_s,
                                             u"; This section was added to give documentation on the Flags"_s,
                                             u":"_s, u"; Flag  200"_s, u"; The lamp's oil"_s, QString(), dashes, QString()};
    for (qsizetype i = 0; i < framed.size(); ++i)
        page.insert(sets + i, framed.at(i));
    {
        RecordingReporter r;
        const auto result = import(Kind::Extract, page, r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 200"_s).toString(), u"The lamp's oil"_s);
        takeImported();
    }
    const struct
    {
        qsizetype at; // the line given a blank after it
        const char16_t *said;
    } cases[] = {
        {sets - 1, u"the underline of the header Charset 0"},
        {sets, u"the header UDG data"},
        {sets + 1, u"the underline of the header UDG data"},
        {sets + 3, u"the header CharSet 0"},
        {sets + 4, u"the underline of the header CharSet 0"},
        {sets + 5 + 97 + 1, u"the line of 74 dashes that ends the character sets"},
        {sets + 5 + 97 + 3, u"the header ; FLAG DESCRIPTIONS"},
        {sets + 5 + 97 + 4, u"the underline of the header FLAG DESCRIPTIONS"},
        {sets + 5 + 97 + 11, u"the line of 74 dashes that ends FLAG DESCRIPTIONS"},
    };
    for (const auto &c : cases) {
        QStringList lines = page;
        lines[c.at] += u' ';
        SCOPED_TRACE(lines.at(c.at).toStdString());
        RecordingReporter r;
        const auto result = import(Kind::Extract, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            continue;
        }
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(c.at + 1) + u": "_s
                                              + QString::fromUtf16(c.said) + u" has a blank after it"_s))
            << result.message.toStdString();
        expectAsItWas();
    }
}

TEST_F(ReaderFaultsExtractTable, ExportFileRowsAreRefusedAtTheirLineOrStoredExactly)
{
    const QStringList good = this->good(Kind::ExportFile);
    // Picture 0's type and paper, and the last message's number, as the writer gives them.
    const auto first = [&good](const QString &field) {
        return good.filter(QRegularExpression(u"^"_s + field + u"\\|"_s, QRegularExpression::CaseInsensitiveOption));
    };
    const QString paper = first(u"34\\|LocPaper"_s).value(0);
    const QString type = first(u"34\\|LocType"_s).value(0);
    const QString lastMessage = first(u"2\\|MsgNum"_s).value(first(u"2\\|MsgNum"_s).size() - 1);
    const QString text = first(u"2\\|MsgMsg"_s).value(0);
    ASSERT_FALSE(paper.isEmpty() || type.isEmpty() || lastMessage.isEmpty() || text.isEmpty());
    const auto field = [](const QString &line) { return line.section(u'|', 0, 1) + u'|'; };
    const Row rows[] = {
        {"a bright white paper", Kind::ExportFile, Replace(paper, field(paper) + u"15"_s), {}, {},
         u"SELECT LocPaper FROM Pictures WHERE LocNum = 0"_s, u"15"_s},
        {"a paper past the palette", Kind::ExportFile, Replace(paper, field(paper) + u"16"_s), field(paper) + u"16"_s,
         u"\"16\" is not a whole number from -1 to 15"_s},
        {"a picture of type Location", Kind::ExportFile, Replace(type, field(type) + u"Location"_s),
         field(type) + u"Location"_s, u"\"Location\" is no picture type: a picture is a Picture or Subroutine"_s},
        {"a message numbered past a gap", Kind::ExportFile, Replace(lastMessage, field(lastMessage) + u"900"_s),
         field(lastMessage) + u"900"_s, u"Message 900 follows Message "_s},
        {"an entry whose verb is a noun past 19", Kind::ExportFile, Replace(u"6|w1num|25"_s, u"6|w1num|51"_s),
         u"6|w1num|51"_s, u"No sentence reaches this entry: BOOK is a noun numbered 20 or more"_s},
        {"a word with a letter no export writes", Kind::ExportFile,
         Replace(u"8|Word|QUICK"_s, u"8|word|\u039b\u03a5\u03a1\u0391"_s), u"8|word|\u039b\u03a5\u03a1\u0391"_s,
         u"the word \u039b\u03a5\u03a1\u0391 (Adverb 2) holds the letter \u039b, which the export's code page "_s
         u"(Windows-1252) cannot hold"_s},
        {"a field in lower case and a tab in a text", Kind::ExportFile,
         Replace(text, field(text).toLower() + u"A\tgap."_s), {}, {},
         u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s, u"A"_s + adventure::TabTag() + u"gap."_s},
    };
    for (const Row &row : rows)
        expectRow(row, good);
}

// A flag row numbered past a gap after the last flag (1024): refused at its
// key line, as the game plays the flags numbered from 0 without a gap.
TEST_F(ReaderFaultsExtractTable, AFlagPastAGapIsRefusedAtItsLine)
{
    const QStringList good = this->good(Kind::ExportFile);
    const struct
    {
        const char16_t *flag, *said;
    } flags[] = {
        {u"1026", u"flag 1026 follows flag 1024: flag 1025 is missing"},
        {u"5000", u"flag 5000 follows flag 1024: flags 1025 to 4999 are missing"},
        {u"32767", u"flag 32767 follows flag 1024: flags 1025 to 32766 are missing"},
    };
    for (const auto &f : flags) {
        // A whole row after the last flag, every flag the file must hold kept.
        const QString line = u"9|flgnum|"_s + QString::fromUtf16(f.flag);
        const QString row = line + u"\r\n9|flgtype|System\r\n9|flguse|Unknown\r\n9|flgmod|0\r\n9|flgdesc|Kept"
                                   u"\r\n9|flgchg|False\r\n33|CharKey|0"_s;
        expectRow({"a flag past a gap", Kind::ExportFile, Replace(u"33|CharKey|0"_s, row), line,
                   QString::fromUtf16(f.said)},
                  good);
    }
}

// A field with a range or a list given no value: refused at its line, never
// stored as none, an empty text or 0.
TEST_F(ReaderFaultsExtractTable, AnEmptyValueOfABoundedFieldIsRefusedAtItsLine)
{
    const QStringList good = this->good(Kind::ExportFile);
    const struct
    {
        const char16_t *field, *said;
    } fields[] = {
        {u"9|flgmod|", u"the flag's flgmod \"\" is none of 0"},
        {u"9|flgtype|", u"the flag type \"\" is none of System and User"},
        {u"9|flguse|", u"the flag use \"\" is none of"},
        {u"9|flgchg|", u"\"\" is neither True nor False"},
        {u"33|CharSetNum|", u"\"\" is no character set's number text"},
        {u"33|CharSetName|", u"no name, where every character set has one"},
        {u"33|CharVals|", u"a glyph holds eight bytes, not 0"},
        {u"33|CharNum|", u"\"\" is not a whole number from 0 to 255"},
    };
    for (const auto &f : fields) {
        const QString field = QString::fromUtf16(f.field);
        const QString line = good.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(field) + u"."_s)).value(0);
        ASSERT_FALSE(line.isEmpty()) << field.toStdString();
        expectRow({"an empty value", Kind::ExportFile, Replace(line, field), field, QString::fromUtf16(f.said)}, good);
    }
}

// The page's example rewritten as an author might: tabs between fields,
// words and types in lower case, texts over two lines. It imports and plays.
TEST_F(ReaderFaultsExtractTable, ThePageExampleWithTabsAndLongerTextsPlays)
{
    QStringList lines = PageExample();
    Replace(u"GET     20 Verb"_s, u"get\t20\tverb"_s)(lines);
    Replace(u"AXE     50 Noun"_s, u"AXE\t50\tnoun"_s)(lines);
    Replace(u"The axe is too heavy to lift."_s, u"The axe is too heavy\r\nto lift."_s)(lines);
    Replace(u"You are in a dark forest. The hut is south."_s, u"You are in a dark forest.\r\nThe hut is south."_s)(lines);
    Replace(u"Location   0:  N      1"_s, u"Location\t0:\tN\t1"_s)(lines);
    Replace(u"GET   AXE        MESSAGE        0"_s, u"get\tAXE\tmessage\t0"_s)(lines);
    RecordingReporter r;
    const auto result = import(Kind::Extract, lines, r);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
    const QString game = core::databaseState().DatabasePath;
    core::CloseDatabase();
    PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    const QString transcript = harness.play({u"GET AXE"_s, u"N"_s});
    EXPECT_TRUE(transcript.contains(u"The axe is too heavy\nto lift."_s)) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(u"You are in a dark forest.\nThe hut is south."_s)) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(u"You are in a wooden hut.\nA door leads north."_s)) << transcript.toStdString();
}

// An ORV game with a bright white paper goes to every format its type
// allows and back; one with CHEST and CHESTNUT is refused at CHESTNUT's line.
TEST_F(ReaderFaultsExtractTable, APaperOf15TravelsToEveryFormatAndAWordClashIsRefused)
{
    QStringList lines = PageExample();
    Replace(u"Location   0 graphics flags: Picture.    Ink=0 Paper=7 Bit6=0"_s,
            u"Location   0 graphics flags: Picture.    Ink=15 Paper=15 Bit6=0"_s)(lines);
    const QString game = tempPath(u"games/paper.tqx"_s);
    RecordingReporter r;
    ASSERT_TRUE(formats::ImportOrvExtract(writeExtract(u"paper.orx"_s, lines), game, r).ok()) << r.status.toStdString();
    struct Format
    {
        const char *name;
        Kind kind;
        bool pictures;
    } formats[] = {{"extract", Kind::Extract, true}, {"export file", Kind::ExportFile, true},
                   {"PC Orv source", Kind::PcOrv, false}};
    for (const Format &f : formats) {
        SCOPED_TRACE(f.name);
        core::CloseDatabase();
        core::databaseState().DatabasePath = QFileInfo(game).absoluteFilePath();
        core::OpenConnection();
        const QString file = tempPath(u"src/out.txt"_s);
        RecordingReporter written;
        const bool ok = f.kind == Kind::Extract      ? formats::ExportOrvExtract(file, written)
                        : f.kind == Kind::ExportFile ? formats::ExportProgramFile(file, written)
                                                     : formats::ExportPcSource(file, written);
        ASSERT_TRUE(ok) << written.messages.join(u'\n').toStdString();
        core::CloseDatabase();
        RecordingReporter back;
        const auto result = read(f.kind, file, back);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << back.status.toStdString();
        if (f.pictures) {
            EXPECT_EQ(scalar(u"SELECT LocInk || ' ' || LocPaper FROM Pictures WHERE LocNum = 0"_s).toString(),
                      u"15 15"_s);
        }
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
    }
    reopen();
    QFile::remove(game);

    QStringList clash = PageExample();
    Insert(u"AXE     50 Noun"_s, {u"CHEST   51 Noun"_s, u"CHESTNUT 52 Noun"_s})(clash);
    RecordingReporter refused;
    const auto result = import(Kind::Extract, clash, refused);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(clash.indexOf(u"CHESTNUT 52 Noun"_s) + 1)))
        << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(u"CHEST (Noun 51) and CHESTNUT (Noun 52) are the same in their first 5 "_s
                                        u"letters"_s))
        << result.message.toStdString();
    expectAsItWas();
}

// Verify names a picture no export can carry, at its row and column, and
// takes the palette's bright colours.
TEST_F(ReaderFaultsExtractTable, VerifyNamesAPictureNoExportCarries)
{
    class Collected : public verify::FindingSink
    {
    public:
        void found(const verify::Finding &f) override { findings << f.column + u": "_s + f.what; }
        QStringList findings;
    };
    create(u"ORV"_s, u"Pictures.tqx"_s);
    exec(u"UPDATE Pictures SET LocInk = 15, LocPaper = -1, LocType = 'Subroutine' WHERE LocNum = 0"_s);
    Collected none;
    verify::CheckPictures(core::AdventureConnection(), none);
    EXPECT_EQ(none.findings, QStringList());
    exec(u"UPDATE Pictures SET LocInk = 16, LocPaper = -2, LocType = 'Location' WHERE LocNum = 0"_s);
    Collected found;
    verify::CheckPictures(core::AdventureConnection(), found);
    EXPECT_EQ(found.findings.join(u'\n').toStdString(),
              QStringList({u"loctype: picture 0: its type \"Location\" is none a picture has (Picture or "_s
                           u"Subroutine)"_s,
                           u"locink: picture 0: its default ink \"16\" is outside -1 to 15, the colours a picture "_s
                           u"has (-1 the adventure's own, 8 transparent)"_s,
                           u"locpaper: picture 0: its default paper \"-2\" is outside -1 to 15, the colours a "_s
                           u"picture has (-1 the adventure's own, 8 transparent)"_s})
                  .join(u'\n')
                  .toStdString());
}

// The page's hut with HATCHET and HATCHETS, both noun 50, written to a PC
// Orv source: the file holds HATCHET, which reads back as HATCH, and leaves
// HATCHETS out. The writer's lines and the read-back's say so alike, never
// the word the file holds as lost.
TEST_F(ReaderFaultsExtractTable, AWordCutIsNamedAsTheFileHoldsIt)
{
    QStringList lines = PageExample();
    Insert(u"AXE     50 Noun"_s, {u"HATCHET 50 Noun"_s, u"HATCHETS 50 Noun"_s})(lines);
    const QString game = tempPath(u"games/hatchet.tqx"_s);
    RecordingReporter imported;
    ASSERT_TRUE(formats::ImportOrvExtract(writeExtract(u"hut.orx"_s, lines), game, imported).ok())
        << imported.status.toStdString();
    const QString file = tempPath(u"hut.sce"_s);
    RecordingReporter written;
    ASSERT_TRUE(formats::ExportPcSource(file, written)) << written.messages.join(u'\n').toStdString();
    EXPECT_EQ(readLines(file).filter(u"HATCH"_s), QStringList{u"HATCHET  50   Noun"_s});
    EXPECT_TRUE(written.status.contains(u"HATCHET as HATCH"_s)) << written.status.toStdString();
    EXPECT_TRUE(written.status.contains(u"HATCHETS (HATCH is an earlier word)"_s)) << written.status.toStdString();
    const formats::ReadBackResult back = formats::ReadBackExport(u"PCORV"_s, file);
    ASSERT_TRUE(back.readable) << back.refusal.toStdString();
    const formats::DifferenceGroup *cut = back.differences.group(u"words read back cut"_s);
    const formats::DifferenceGroup *lost = back.differences.group(u"words not read back"_s);
    ASSERT_TRUE(cut && lost) << back.differences.lines().join(u'\n').toStdString();
    EXPECT_EQ(cut->items, QStringList{u"HATCHET (noun 50) as HATCH"_s});
    EXPECT_EQ(lost->items, QStringList{u"HATCHETS (noun 50)"_s});
}

} // namespace
