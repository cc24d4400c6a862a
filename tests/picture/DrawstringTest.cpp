// The drawstring text: the check of a hand-edited drawstring, numbers, and
// inserting commands at the drawstring cursor.
#include "PictureFixture.h"

#include "picture/Drawstring.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::picture;
using orvix::test::PictureTest;

namespace {

// Tests three parts of the drawstring text code. CheckDrawstring needs the database behind this
// fixture, because GOSUB targets and characters are looked up there: the fixture stores picture 12
// and character 66 of set 1, so a row naming either can pass, while location 999 and character 65
// of set 1 are refused. Number parsing and insertion at the cursor work on plain text and token
// lists, so their tests use no fixture.
class DrawstringCheckTest : public PictureTest
{
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        addPicture(12, u"END"_s);
        // Set 1 has character 66 but not 65.
        addGlyph(1, 66, u"0 60 66 124 66 66 124 0"_s);
    }
};

// Every row goes through the same check, which compares both the verdict and the exact wording. A
// changed message text therefore fails here even when the right drawstring is refused.
TEST_F(DrawstringCheckTest, RefusesTheFirstFaultWithItsMessage)
{
    struct Case
    {
        const char16_t *text;
        // Handed to CheckDrawstring as its last argument. When true, a GOSUB scale above 0 is a
        // fault: SC=1 is refused and SC=0 passes.
        bool subroutine;
        const char16_t *message; // empty: passes
    };
    // Many rows sit on either side of a limit, such as SHADE pattern 255 against 256. Parameters
    // are taken by count: in PLOT 0 10 END the closing END is read as the third parameter, so the
    // fault is a non-numeric parameter and not a missing END. The closing END must be in capitals,
    // while SC= may be in either case.
    const Case cases[] = {
        {u"   ", false, u"Invalid DrawString. Must have an END"},
        {u"\t\x01\t", false, u"Invalid DrawString. Must have an END"},
        {u"PLOT 0 10 10", false, u"DrawString not terminated with END"},
        {u"PLOT 0 10 10 end", false, u"DrawString not terminated with END"},
        {u"PLOT 0 10 END", false, u"Non-numeric parameter for PLOT command"},
        {u"GOSUB 4 12 END", false, u"First parameter for GOSUB must start with SC="},
        {u"GOSUB sc=4 12 END", false, u""},
        {u"GOSUB SC=4 12 END", false, u""},
        {u"GOSUB SC=9 12 END", false, u"9 is an invalid scale (0-7)"},
        {u"GOSUB SC=1 12 END", true, u"Cannot specifiy a scale>0 in a subroutine"},
        {u"GOSUB SC=0 12 END", true, u""},
        {u"GOSUB SC=0 999 END", false, u"999 is an invalid location"},
        {u"SHADE 0 5 5 255 END", false, u""},
        {u"SHADE 0 5 5 256 END", false, u"256 is an invalid pattern for command SHADE"},
        {u"PLOT 2 10 10 END", false, u"2 is an invalid Inverse/Over value for command PLOT"},
        {u"PLOT 11 10 10 END", false, u""},
        {u"ABSMOVE 256 0 END", false, u"256 is an invalid relative X number for command ABSMOVE"},
        {u"ABSMOVE -5 0 END", false, u""},
        {u"ABSMOVE 0 176 END", false, u"176 is an invalid relative Y number for command ABSMOVE"},
        {u"LINE 0 -256 0 END", false, u"-256 is an invalid relative X number for command LINE"},
        {u"LINE 0 0 -175 END", false, u""},
        {u"LINE 0 0 176 END", false, u"176 is an invalid relative Y number for command LINE"},
        {u"BRIGHT 2 END", false, u"BRIGHT must have a value of 0 or 1"},
        {u"INK 9 END", false, u"9 is an invalid color for INK"},
        {u"TEXT 0 0 20 3 5 END", false, u"20 is an invalid character number for command TEXT"},
        {u"TEXT 0 1 65 3 5 END", false, u"65 is an invalid character number for set 1"},
        {u"TEXT 0 1 66 3 5 END", false, u""},
        {u"TEXT 0 0 5 3 5 END", false, u"Characters must be between 32 and 164 inclusive for command TEXT"},
        {u"TEXT 0 7 65 3 5 END", false, u"7 is an invalid number for Character Set"},
        {u"BLOCK 22 0 0 0 END", false, u"22 is an invalid height for command BLOCK"},
        {u"BLOCK 0 32 0 0 END", false, u"32 is an invalid width for command BLOCK"},
        {u"BLOCK 0 0 32 0 END", false, u"32 is an invalid Column number for command BLOCK"},
        {u"BLOCK 0 0 0 22 END", false, u"22 is an invalid row number for command BLOCK"},
        {u"RPLOT 0 2 0 END", false, u"2 is an invalid value for RPLOT"},
        {u"KSHADE 0 1 1 0 END", false, u"0 is an invalid Brenn Shade (1-255)"},
        {u"FOO 1 END", false, u"Invalid command: FOO"},
        {u"END PLOT 0 1 1 END", false, u""},
        // Halves go to the even number: 1.5 is an io of 2, 0.5 one of 0.
        {u"PLOT 1.5 1 1 END", false, u"2 is an invalid Inverse/Over value for command PLOT"},
        {u"PLOT 0.5 1 1 END", false, u""},
        {u"PLOT 0 1e2 1 END", false, u"Non-numeric parameter for PLOT command"},
        {u"PLOT 0 99999 1 END", false, u"99999 is too large a number for command PLOT"},
        // Drawstring text never reaches a statement: an apostrophe is just a wrong name or number.
        {u"PLO'T 0 1 1 END", false, u"Invalid command: PLO'T"},
        {u"INK' 1 END", false, u"Invalid command: INK'"},
        {u"TEXT 0 0' 65 3 5 END", false, u"Non-numeric parameter for TEXT command"},
        {u"GOSUB SC=0 1'or'1 END", false, u"Non-numeric parameter for GOSUB command"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const DrawstringCheck check = CheckDrawstring(text, *data, c.subroutine);
        const QString expected = QString::fromUtf16(c.message);
        EXPECT_EQ(check.ok, expected.isEmpty()) << text.toStdString();
        // Compared for passing rows too, so a passed check has to leave its message empty.
        EXPECT_EQ(check.message.toStdString(), expected.toStdString()) << text.toStdString();
    }
    // A name or a number of megabytes is quoted by its start.
    const QString name(100000, u'Q');
    EXPECT_EQ(CheckDrawstring(name + u" END"_s, *data, false).message,
              u"Invalid command: "_s + name.left(60) + u"..."_s);
    // Only the length is bounded here: the number must be cut like the name above, or the message
    // would run past 100000 characters.
    EXPECT_LT(CheckDrawstring(u"PLOT 0 "_s + QString(100000, u'9') + u" 1 END"_s, *data, false).message.size(), 120);
    // The leading zeros leave the value at 1, so the set is accepted and the check gets as far as
    // character 65, which set 1 lacks. The message quotes the set as it was typed, cut to 60
    // characters, and not its value.
    const QString set = QString(100000, u'0') + u'1';
    EXPECT_EQ(CheckDrawstring(u"TEXT 0 "_s + set + u" 65 3 5 END"_s, *data, false).message,
              u"65 is an invalid character number for set "_s + set.left(60) + u"..."_s);
}

TEST_F(DrawstringCheckTest, APassingDrawstringIsWrittenBackWithSingleBlanks)
{
    // Tabs, line ends and the accented letter all count as blanks. The letter splits its token
    // into 5 and 5, which gives LINE its three parameters 0, 5 and 5.
    const DrawstringCheck check = CheckDrawstring(u"  INK\t2   LINE 0 5\u00e95  END \r\n"_s, *data, false);
    ASSERT_TRUE(check.ok) << check.message.toStdString();
    EXPECT_EQ(check.normalised, u"INK 2 LINE 0 5 5 END"_s);
}

// A half goes to the even neighbour on both sides of zero: 2.5 gives 2, 3.5 gives 4 and -3.5 gives
// -4. The range is tested after rounding, so 32767.5 becomes 32768 and is out of range.
TEST(DrawNumbers, RoundHalvesToEvenAndStayWithin16Bits)
{
    struct Case
    {
        const char16_t *text;
        DrawNumber::Status status;
        int value;
    };
    const Case cases[] = {
        {u"12", DrawNumber::Status::Ok, 12},     {u"-5", DrawNumber::Status::Ok, -5},
        {u"+7", DrawNumber::Status::Ok, 7},      {u"2.5", DrawNumber::Status::Ok, 2},
        {u"3.5", DrawNumber::Status::Ok, 4},     {u"-2.5", DrawNumber::Status::Ok, -2},
        {u"-3.5", DrawNumber::Status::Ok, -4},   {u"1.49", DrawNumber::Status::Ok, 1},
        {u".5", DrawNumber::Status::Ok, 0},      {u"32767", DrawNumber::Status::Ok, 32767},
        {u"-32768", DrawNumber::Status::Ok, -32768},
        {u"32767.5", DrawNumber::Status::OutOfRange, 0},
        {u"40000", DrawNumber::Status::OutOfRange, 0},
        {u"", DrawNumber::Status::NotNumeric, 0},  {u"1e2", DrawNumber::Status::NotNumeric, 0},
        {u"0x10", DrawNumber::Status::NotNumeric, 0}, {u"SC=4", DrawNumber::Status::NotNumeric, 0},
        {u"1'", DrawNumber::Status::NotNumeric, 0},
    };
    for (const Case &c : cases) {
        const DrawNumber n = ParseDrawNumber(QString::fromUtf16(c.text));
        EXPECT_EQ(n.status, c.status) << QString::fromUtf16(c.text).toStdString();
        // The value is compared for Ok rows only; the 0 in the other rows is a filler and promises
        // nothing about the value after a failure.
        if (c.status == DrawNumber::Status::Ok) {
            EXPECT_EQ(n.value, c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
    // The inverse and over flags are two digits, so a lone 1 needs its leading zero to stay in the
    // second place.
    EXPECT_EQ(IoText(1), u"01"_s);
    EXPECT_EQ(IoText(10), u"10"_s);
    EXPECT_EQ(ScaleText(u"sc=4"_s), u"4"_s);
    // The scale ends at a second equals sign, so 3 comes back and the 9 is dropped.
    EXPECT_EQ(ScaleText(u"SC=3=9"_s), u"3"_s);
}

// The cursor is an index into the tokens, and new commands go in before the token it points at.
TEST(AddToDrawstring, InsertsAtTheCursorAndMovesItPast)
{
    QStringList tokens{u"INK"_s, u"2"_s, u"END"_s};
    int cursor = 2;
    // The text is split at blanks and tabs into four tokens, which go in before END at index 2.
    // The cursor becomes 2 + 4 = 6, which is again the index of END, so a further insertion would
    // follow this one.
    EXPECT_EQ(AddToDrawstring(tokens, cursor, u" LINE  0 5\t5 "_s), u"INK 2 LINE 0 5 5 END"_s);
    EXPECT_EQ(cursor, 6);

    // Both variables are set afresh, because the call above moved the cursor. At 0 the command
    // goes in front of INK, and the cursor ends on INK at index 4.
    tokens = QStringList{u"INK"_s, u"2"_s, u"END"_s};
    cursor = 0;
    EXPECT_EQ(AddToDrawstring(tokens, cursor, u"LINE 0 5 5"_s), u"LINE 0 5 5 INK 2 END"_s);
    EXPECT_EQ(cursor, 4);
}

} // namespace
