// The *.chr format on its own: the text written, the structure read back,
// and the checks of character lines.

#include "TestSupport.h"
#include "core/Error.h"
#include "editors/CharSetFile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Reads the whole file as raw bytes. A failed open is recorded with EXPECT, because gtest's ASSERT
// macros return without a value and cannot stand in a function that returns one; the caller then
// compares against empty bytes.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The sets must agree with the stored golden file in order, names, characters and row values. Set
// 1 comes before set 0 on purpose, so a writer that sorted sets by number would fail the
// comparison. Set 0 holds only shades (0, 15) and user-defined graphics (144, 150), none of its
// font.
std::vector<SavedSet> twoSets()
{
    return {{1, u"Caf\u00e9 Set"_s,
             {{32, u"0 0 0 0 0 0 0 0"_s}, {33, u"16 16 16 16 0 16 0 0"_s}, {65, u"24 60 102 126 102 102 102 0"_s}}},
            {0, u"Default"_s,
             {{0, u"0 0 0 0 0 0 0 0"_s}, {15, u"255 255 255 255 255 255 255 255"_s}, {144, u"1 2 3 4 5 6 7 8"_s},
              {150, u"128 64 32 16 8 4 2 1"_s}}}};
}

} // namespace

TEST(CharSetFile, WritesTheGoldenBytesAndReadsThemBack)
{
    const QByteArray golden = fileBytes(test::dataPath(u"sets-1-and-0.chr"_s));
    EXPECT_EQ(CharSetFileBytes(twoSets()), golden);

    const QString path = test::writeFile(test::tempPath(u"copy.chr"_s), golden);
    QString error;
    const auto contents = ReadCharSetFile(path, &error);
    // ASSERT, not EXPECT: the lines below dereference the optional and index its blocks, so a
    // failed read has to stop here.
    ASSERT_TRUE(contents) << error.toStdString();
    EXPECT_EQ(contents->delimiter, u"|"_s);
    ASSERT_EQ(contents->blocks.size(), 2u);
    EXPECT_EQ(CharSetItem(contents->blocks[0]), u"SET0001 - Caf\u00e9 Set"_s);
    EXPECT_EQ(CharSetItem(contents->blocks[1]), u"SET0000 - Default"_s);
    EXPECT_EQ(contents->blocks[1].characterLines.size(), 4);
    EXPECT_EQ(contents->blocks[1].firstCharacterLine, 11);

    // Reading the file only splits it into blocks; the fields of a character line are judged in
    // this second step, which is given the delimiter and the file name for its messages.
    const auto lines = CheckCharacterLines(contents->blocks[0], u"|"_s, u"copy.chr"_s, &error);
    ASSERT_TRUE(lines) << error.toStdString();
    ASSERT_EQ(lines->size(), 3u);
    EXPECT_EQ((*lines)[2].charnum, 65);
    // The row values come back joined by blanks, the form the Characters table stores, although
    // the file separates them with "|".
    EXPECT_EQ((*lines)[2].charvals(), u"24 60 102 126 102 102 102 0"_s);
}

TEST(CharSetFile, RefusesFilesWhoseStructureIsBroken)
{
    // The cases follow the order of the format: marker, delimiter, set line, name, ENDSET.
    // Messages about a missing part name what the file ends before, while a bad line is named by
    // its number.
    const struct
    {
        const char *name;
        QStringList lines;
        const char16_t *error;
    } cases[] = {
        {"empty", {}, u"f.chr is not a Character Set File"},
        {"wrong marker", {u"CHARSET"_s, u"Delim=|"_s}, u"f.chr is not a Character Set File"},
        {"no delimiter line", {u"CHARSETS"_s}, u"f.chr ends before its Delim line"},
        {"empty delimiter", {u"CHARSETS"_s, u"Delim="_s}, u"f.chr, line 2: the Delim line names no delimiter"},
        {"no name", {u"CHARSETS"_s, u"Delim=|"_s, u"SET0001"_s}, u"f.chr ends before the name of SET0001"},
        {"no ENDSET", {u"CHARSETS"_s, u"Delim=|"_s, u"SET0001"_s, u"A"_s, u"65|0|0|0|0|0|0|0|0"_s},
         u"f.chr ends before the ENDSET of SET0001"},
        // A set line of megabytes is quoted by its start.
        {"long set line", {u"CHARSETS"_s, u"Delim=|"_s, u"SET"_s + QString(100000, u'9'), u"A"_s},
         u"f.chr ends before the ENDSET of SET999999999999999999999999999999999999999999999999999999999..."},
        // A name no set may hold, refused at its line.
        {"a TAB in a name", {u"CHARSETS"_s, u"Delim=|"_s, u"SET0001"_s, u"Ru\tnes"_s, u"ENDSET"_s},
         u"f.chr, line 4: the name of SET0001: the text holds a TAB, and this field takes no tags"},
        {"a BEL in a name", {u"CHARSETS"_s, u"Delim=|"_s, u"SET0001"_s, u"Ru\u0007nes"_s, u"ENDSET"_s},
         u"f.chr, line 4: the name of SET0001: the text holds the control character 0x07, which no text may hold"},
        {"\u0152 in a name", {u"CHARSETS"_s, u"Delim=|"_s, u"SET0001"_s, u"Ru\u0152nes"_s, u"ENDSET"_s},
         u"f.chr, line 4: the name of SET0001: the letter \u0152 cannot be kept in this field: its character is the "
         u"program's line-break mark. Messages and the descriptions of locations and objects hold it"},
    };
    for (const auto &c : cases) {
        // A fresh string for each case, so that a message left from the case before cannot pass
        // for this one.
        QString error;
        EXPECT_FALSE(ParseCharSetFile(c.lines, u"f.chr"_s, &error)) << c.name;
        EXPECT_EQ(error, QString::fromUtf16(c.error)) << c.name;
    }
    // Lines between blocks are passed over, as are blank lines at the end.
    const auto ok = ParseCharSetFile({u"CHARSETS"_s, u"Delim=;"_s, u"note"_s, u"SET0004"_s, u"Four"_s,
                                      u"65;1;2;3;4;5;6;7;8"_s, u"ENDSET"_s, u""_s},
                                     u"f.chr"_s, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->delimiter, u";"_s);
    ASSERT_EQ(ok->blocks.size(), 1u);
    EXPECT_EQ(ok->blocks[0].firstCharacterLine, 6);
}

TEST(CharSetFile, ChecksEveryCharacterLine)
{
    // The number of fields is judged before their values: eight or ten fields get the message
    // about the whole line, nine fields with one bad value get a message quoting that value.
    // Blanks around a number are accepted, and 255 is the last value allowed, as the refused 256
    // shows.
    const struct
    {
        const char16_t *line;
        const char16_t *error; // nullptr: accepted
    } cases[] = {
        {u"65;24;36;66;126;66;66;66;0", nullptr},
        {u" 65 ;0;0;0;0;0;0;0;255", nullptr},
        {u"65;24;36;66;126;66;66;66", u"f.chr, line 5: a character needs its number and eight row values separated "
                                      u"by \";\", not \"65;24;36;66;126;66;66;66\""},
        {u"65;24;36;66;126;66;66;66;0;0", u"f.chr, line 5: a character needs its number and eight row values "
                                          u"separated by \";\", not \"65;24;36;66;126;66;66;66;0;0\""},
        {u"65;300;0;0;0;0;0;0;0", u"f.chr, line 5: the row value \"300\" is not a whole number from 0 to 255"},
        {u"65;-1;0;0;0;0;0;0;0", u"f.chr, line 5: the row value \"-1\" is not a whole number from 0 to 255"},
        {u"65;2.5;0;0;0;0;0;0;0", u"f.chr, line 5: the row value \"2.5\" is not a whole number from 0 to 255"},
        {u"65;;0;0;0;0;0;0;0", u"f.chr, line 5: the row value \"\" is not a whole number from 0 to 255"},
        {u"256;0;0;0;0;0;0;0;0", u"f.chr, line 5: the character number \"256\" is not a whole number from 0 to 255"},
        {u"6' OR '1;0;0;0;0;0;0;0;0",
         u"f.chr, line 5: the character number \"6' OR '1\" is not a whole number from 0 to 255"},
    };
    for (const auto &c : cases) {
        CharSetBlock block;
        block.setLine = u"SET0001"_s;
        block.characterLines = {QString::fromUtf16(c.line)};
        block.firstCharacterLine = 5;
        QString error;
        const auto lines = CheckCharacterLines(block, u";"_s, u"f.chr"_s, &error);
        if (!c.error) {
            EXPECT_TRUE(lines) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(lines);
        EXPECT_EQ(error, QString::fromUtf16(c.error));
    }
    // A delimiter of megabytes is quoted by its start.
    CharSetBlock block;
    block.characterLines = {u"65;0;0;0;0;0;0;0;0"_s};
    block.firstCharacterLine = 5;
    QString error;
    // The line does not contain this delimiter, so it stays one field and fails the field count.
    // The message shortens the delimiter to 60 characters and "...", while the short line is
    // quoted whole.
    EXPECT_FALSE(CheckCharacterLines(block, QString(100000, u'#'), u"f.chr"_s, &error));
    EXPECT_EQ(error, u"f.chr, line 5: a character needs its number and eight row values separated by \""_s
                         + QString(60, u'#') + u"...\", not \"65;0;0;0;0;0;0;0;0\""_s);
}

TEST(CharSetFile, ReadsOnlyFiles)
{
    QString error;
    // A directory exists but is no regular file, so it gets a different message from a missing
    // path.
    EXPECT_FALSE(ReadCharSetFile(test::tempDir(), &error));
    EXPECT_EQ(error, test::tempDir() + u" is not a regular file"_s);
    EXPECT_FALSE(ReadCharSetFile(test::tempPath(u"missing.chr"_s), &error));
    EXPECT_TRUE(error.endsWith(u"missing.chr does not exist"_s));
    // The item is cut at its first " - ". The name here contains another one, and a cut at the
    // last would give "SET0002 - My Set".
    EXPECT_EQ(ItemSetLine(u"SET0002 - My Set - 2"_s), u"SET0002"_s);
}

// A stored name the reader would refuse is not written: the save fails
// naming the set, where a line break was once written as a blank.
TEST(CharSetFile, ANameItsReaderRefusesIsNotWritten)
{
    for (const QString &bad : {u"Ru\nnes"_s, u"Ru\tnes"_s, u"Ru\u0007nes"_s, u"Ru\u0152nes"_s, u"\u0141\u00F3d\u017A"_s}) {
        std::vector<SavedSet> sets = twoSets();
        sets[0].name = bad;
        try {
            // The text is not needed, only the exception. Reaching the next line means the name
            // was accepted.
            CharSetFileText(sets);
            ADD_FAILURE() << "written: " << bad.toStdString();
        } catch (const core::OrvixError &e) {
            // Only the start is compared, since the reason that follows depends on the name.
            EXPECT_TRUE(e.message().startsWith(u"The name of Character Set 1 cannot be written: the "_s))
                << e.message().toStdString();
        }
    }
}
