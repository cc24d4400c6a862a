// Saving sets of an adventure into *.chr files and loading a set back: the
// set-0 rules, the checks made before anything is written, and a load that
// fails part-way leaving the database as it was.

#include "CharSetFixture.h"

#include "core/Database.h"
#include "editors/CharSetTransfer.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every Characters row as "set/num name: vals", to see what a load changed.
QStringList allRows()
{
    QStringList rows;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT charset, charnum, charsetname, charvals FROM characters "
                                    u"ORDER BY charkey"_s)
                             .rows)
        rows.append(r[0].toString() + u'/' + r[1].toString() + u' ' + r[2].toString() + u": "_s + r[3].toString());
    return rows;
}

class CharSetTransfer : public ::testing::Test
{
protected:
    void SetUp() override { test::CreateCharSetAdventure(); }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    static QString chrFile(const QString &name, const QByteArray &body)
    {
        return test::writeFile(test::tempPath(name), body);
    }
};

} // namespace

TEST_F(CharSetTransfer, SavesTheChosenSetsWithTheSetZeroRules)
{
    EXPECT_EQ(SaveSetItems(), (QStringList{u"0 - Default"_s, u"1 - Caf\u00e9 Set"_s, u"2 - Other"_s,
                                           u"3 - Small"_s}));
    const QString path = test::tempPath(u"out.chr"_s);
    QString error;
    ASSERT_TRUE(SaveCharacterSets(path, {u"1 - Caf\u00e9 Set"_s, u"0 - Default"_s}, &error))
        << error.toStdString();
    EXPECT_EQ(fileBytes(path), fileBytes(test::dataPath(u"sets-1-and-0.chr"_s)));

    // A file that cannot be written is reported and nothing is left behind.
    EXPECT_FALSE(SaveCharacterSets(test::tempPath(u"no/such/folder/x.chr"_s), {u"1 - x"_s}, &error));
    EXPECT_TRUE(error.startsWith(u"Cannot write "_s)) << error.toStdString();
}

TEST_F(CharSetTransfer, LoadsASetIntoAnotherSetAndOnlyItsCharacters)
{
    const QString path = test::tempPath(u"one.chr"_s);
    ASSERT_TRUE(SaveCharacterSets(path, {u"3 - Small"_s}, nullptr));
    EXPECT_EQ(LoadSetItems(path, nullptr), QStringList{u"SET0003 - Small"_s});

    const LoadOutcome outcome = LoadCharacterSetInto(path, u"SET0003 - Small"_s, 2);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.rowsChanged, 2);
    // Set 2's characters 32 and 33 carry set 3's glyphs and name; 65, not in
    // the file, keeps its own.
    const QStringList rows = allRows();
    EXPECT_TRUE(rows.contains(u"2/33 Small: 1 1 1 1 1 1 1 1"_s)) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(u"2/65 Other: 255 129 129 129 129 129 129 255"_s));
    EXPECT_EQ(LoadedMessage(u"SET0003 - Small"_s, 2), u"SET0003 - Small Loaded into Character Set 2"_s);
}

TEST_F(CharSetTransfer, AnotherDelimiterLoadsAlike)
{
    const QString path = chrFile(u"semi.chr"_s, "CHARSETS\r\nDelim=;\r\nSET0009\r\nMy Set 9\r\n"
                                                "65;1;2;3;4;5;6;7;8\r\n33;0;0;0;0;0;0;0;009\r\nENDSET\r\n");
    const LoadOutcome outcome = LoadCharacterSetInto(path, u"SET0009 - My Set 9"_s, 1);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QStringList rows = allRows();
    EXPECT_TRUE(rows.contains(u"1/65 My Set 9: 1 2 3 4 5 6 7 8"_s));
    EXPECT_TRUE(rows.contains(u"1/33 My Set 9: 0 0 0 0 0 0 0 9"_s));
    // Character 32 was not in the file: it keeps its glyph and its old name.
    EXPECT_TRUE(rows.contains(u"1/32 Caf\u00e9 Set: 0 0 0 0 0 0 0 0"_s));
}

TEST_F(CharSetTransfer, SetZeroTakesOnlyADefaultSet)
{
    const QString path = test::tempPath(u"sets.chr"_s);
    ASSERT_TRUE(SaveCharacterSets(path, {u"1 - Caf\u00e9 Set"_s, u"0 - Default"_s}, nullptr));
    const QStringList before = allRows();
    LoadOutcome outcome = LoadCharacterSetInto(path, u"SET0001 - Caf\u00e9 Set"_s, 0);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, u"This is not a valid saveset for Set 0"_s);
    EXPECT_EQ(allRows(), before);

    core::AdventureConnection().execute(u"UPDATE characters SET charvals='0 0 0 0 0 0 0 0' WHERE charset=0"_s);
    outcome = LoadCharacterSetInto(path, u"SET0000 - Default"_s, 0);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    const QStringList rows = allRows();
    EXPECT_TRUE(rows.contains(u"0/144 Default: 1 2 3 4 5 6 7 8"_s));
    EXPECT_TRUE(rows.contains(u"0/15 Default: 255 255 255 255 255 255 255 255"_s));
    EXPECT_TRUE(rows.contains(u"0/65 Default: 0 0 0 0 0 0 0 0"_s)) << "the font is not in a set-0 file";
}

// Set 0's font and block graphics belong to the program: a Default set that
// holds one of them is refused at its line, and nothing is loaded.
TEST_F(CharSetTransfer, SetZeroRefusesTheProgramsCharactersAtTheirLine)
{
    const QStringList before = allRows();
    for (const int charnum : {32, 65, 143}) {
        SCOPED_TRACE(charnum);
        const QString path = chrFile(u"font.chr"_s, "CHARSETS\r\nDelim=|\r\nSET0000\r\nDefault\r\n"
                                                    "144|1|2|3|4|5|6|7|8\r\n"
                                                    + QByteArray::number(charnum) + "|1|1|1|1|1|1|1|1\r\nENDSET\r\n");
        const LoadOutcome outcome = LoadCharacterSetInto(path, u"SET0000 - Default"_s, 0);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, u"font.chr, line 6: character "_s + QString::number(charnum)
                                     + u" is of the font and block graphics of Character Set 0 (32 to 143), which "_s
                                       u"belong to the program: only the shades (0 to 15) and the user-defined "_s
                                       u"graphics (144 up) can be loaded into it. Nothing was loaded."_s);
        EXPECT_EQ(allRows(), before);
    }
}

TEST_F(CharSetTransfer, AMalformedSetChangesNothing)
{
    // Each file's first line is good, so a row-by-row load would have
    // changed character 65 before reaching the fault.
    const QByteArray head = "CHARSETS\r\nDelim=|\r\nSET0002\r\nBad\r\n65|1|1|1|1|1|1|1|1\r\n";
    const struct
    {
        const char *name;
        QByteArray tail;
        const char16_t *error;
        QByteArray setName = "Bad";
    } cases[] = {
        {"value 300", "33|300|0|0|0|0|0|0|0\r\nENDSET\r\n",
         u"bad.chr, line 6: the row value \"300\" is not a whole number from 0 to 255. Nothing was loaded."},
        {"seven fields", "33|0|0|0|0|0|0\r\nENDSET\r\n",
         u"bad.chr, line 6: a character needs its number and eight row values separated by \"|\", "
         u"not \"33|0|0|0|0|0|0\". Nothing was loaded."},
        {"no ENDSET", "33|0|0|0|0|0|0|0|0\r\n", u"bad.chr ends before the ENDSET of SET0002. Nothing was loaded."},
        {"not in the target set", "40|0|0|0|0|0|0|0|0\r\nENDSET\r\n",
         u"Character 40 of SET0002 is not in Character Set 1. Nothing was loaded."},
        // Named at its line, not by the column it would go to.
        {"name too long", "ENDSET\r\n",
         u"bad.chr, line 4: the name of SET0002 holds 60 characters; a set's name holds at most 40. Nothing was "
         u"loaded.",
         QByteArray(60, 'N')},
        // The letter \u0152 as the file's code page writes it.
        {"\u0152 in the name", "ENDSET\r\n",
         u"bad.chr, line 4: the name of SET0002: the letter \u0152 cannot be kept in this field: its character is "
         u"the program's line-break mark. Messages and the descriptions of locations and objects hold it. Nothing "
         u"was loaded.",
         "B\x8C" "ad"},
    };
    const QStringList before = allRows();
    for (const auto &c : cases) {
        QByteArray body = head + c.tail;
        body.replace("Bad", c.setName);
        const QString path = chrFile(u"bad.chr"_s, body);
        const LoadOutcome outcome = LoadCharacterSetInto(path, u"SET0002 - Bad"_s, 1);
        EXPECT_FALSE(outcome.ok) << c.name;
        EXPECT_EQ(outcome.error, QString::fromUtf16(c.error)) << c.name;
        EXPECT_EQ(allRows(), before) << c.name;
    }
    const LoadOutcome gone = LoadCharacterSetInto(test::tempPath(u"gone.chr"_s), u"SET0002 - Bad"_s, 1);
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.error.endsWith(u"gone.chr does not exist. Nothing was loaded."_s));
    EXPECT_EQ(allRows(), before);
}
