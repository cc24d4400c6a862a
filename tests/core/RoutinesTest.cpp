/*
 * Covers the small text, number and random helpers and the word wrapper, mostly as tables of
 * inputs and expected results. The functions are called directly, without a database. The random
 * generator is the state they share, and setRandomStart fixes it so that a run can be repeated.
 * Many cases pin down unusual answers that callers have to know, such as a separator returned past
 * the last field or the text length returned for a failed search.
 */
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

// A string of one NUL character, which is not the same as an empty string.
const QString kNul = QString(QChar(0));

struct FieldCase
{
    int index;
    QString separator;
    QString text;
    QString expected;
};

TEST(GetField, FieldsAndEndMarker)
{
    // Fields count from 0. Asking for the one just past the last returns the separator itself as
    // an end marker: "a,,b" has fields 0 to 2, so 3 gives ",". An empty field gives an empty
    // string, so the two can be told apart. An empty separator makes the whole text field 0 and
    // has no visible marker. With NUL as separator, "a" still has an empty field 1.
    const FieldCase cases[] = {
        {0, u","_s, u""_s, u""_s},
        {1, u","_s, u""_s, u","_s},
        {0, u","_s, u"a,,b"_s, u"a"_s},
        {1, u","_s, u"a,,b"_s, u""_s},
        {2, u","_s, u"a,,b"_s, u"b"_s},
        {3, u","_s, u"a,,b"_s, u","_s},
        {1, kNul, u"a"_s, u""_s},
        {1, kNul, u""_s, kNul},
        {1, u"::"_s, u"x::y::z"_s, u"y"_s},
        {0, u""_s, u"a b"_s, u"a b"_s},
        {1, u""_s, u"a b"_s, u""_s},
        {2, u" "_s, u"a b "_s, u""_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetField(c.index, c.separator, c.text), c.expected)
            << c.index << " of \"" << c.text.toStdString() << "\"";
    }
    EXPECT_THROW(GetField(-1, u","_s, u"a"_s), OrvixError);
}

TEST(GetField, WalkStopsAtTheSeparator)
{
    QStringList seen;
    // The loop has no limit of its own and relies on the end marker. An empty result cannot end
    // it, since the double blank before NOW gives an empty field in the middle.
    for (int i = 0;; ++i) {
        const QString f = GetField(i, u" "_s, u"GET LAMP  NOW"_s);
        if (f == u" "_s)
            break;
        seen << f;
    }
    EXPECT_EQ(seen, (QStringList{u"GET"_s, u"LAMP"_s, u""_s, u"NOW"_s}));
}

TEST(Routines, SubstringsAndSearches)
{
    EXPECT_EQ(SubStr(u"abcdef"_s, 2, 3), u"cde"_s);
    // A length of -1 takes everything up to the end.
    EXPECT_EQ(SubStr(u"abc"_s, 1, -1), u"bc"_s);
    EXPECT_EQ(SubStr(u"abc"_s, 5, 2), u""_s);
    EXPECT_THROW(SubStr(u"abc"_s, -1, 2), OrvixError);

    EXPECT_EQ(FindText(u"b"_s, u"abc"_s, 1), 1);
    // A failed search returns the length of the text, here 3, and not -1. A start beyond the end
    // counts as not found, while a start of 0 is refused.
    EXPECT_EQ(FindText(u"x"_s, u"abc"_s, 1), 3);
    EXPECT_FALSE(ContainsText(u"x"_s, u"abc"_s, 1));
    EXPECT_EQ(FindText(u"a"_s, u"abc"_s, 2), 3);
    EXPECT_EQ(FindText(u"c"_s, u"abc"_s, 9), 3);
    EXPECT_TRUE(ContainsText(u"bc"_s, u"abc"_s));
    EXPECT_THROW(FindText(u"a"_s, u"abc"_s, 0), OrvixError);

    // Unlike FindText, this gives -1 when nothing matches. The comparison is case-sensitive, and
    // an empty list holds no items, not even an empty one.
    EXPECT_EQ(ItemIndex(u"TRIM"_s, u","_s, u"LOWERCASE,UPCASE,TRIM"_s), 2);
    EXPECT_EQ(ItemIndex(u"trim"_s, u","_s, u"LOWERCASE,UPCASE,TRIM"_s), -1);
    EXPECT_EQ(ItemIndex(u""_s, u","_s, u""_s), -1);
}

TEST(StringFunctions, NamedFunctionsInOrder)
{
    const QString text = u"  Ab   c "_s;
    EXPECT_EQ(StringFunctions(text, u"compress,trim"_s), u"Ab c"_s);
    // The blank after the comma becomes part of the name. " trim" is unknown and therefore
    // skipped, so the outer blanks stay.
    EXPECT_EQ(StringFunctions(text, u"compress, trim"_s), u" Ab c "_s);
    EXPECT_EQ(StringFunctions(text, u""_s), text);
    EXPECT_EQ(StringFunctions(text, u"Trim"_s), StringFunctions(text, u"TRIM"_s));
    EXPECT_EQ(StringFunctions(text, u"nosuch"_s), text);
    EXPECT_EQ(StringFunctions(u"aB"_s, u"upcase"_s), u"AB"_s);
    EXPECT_EQ(StringFunctions(u"aB"_s, u"lowercase"_s), u"ab"_s);
    EXPECT_EQ(StringFunctions(u"a b~c"_s, u"collapse"_s), u"abc"_s);
    // Trim removes blanks only, not tabs.
    EXPECT_EQ(StringFunctions(u"\t a \t"_s, u"trim"_s), u"\t a \t"_s);
    // Scramble names reach the scramble and undo it.
    EXPECT_EQ(StringFunctions(StringFunctions(u"Castle"_s, u"encode"_s), u"unscramblec"_s), u"Castle"_s);
}

TEST(Routines, CharacterClasses)
{
    EXPECT_EQ(CompressText(u"a\t\tb  c"_s), u"a b c"_s);
    EXPECT_EQ(CompressText(u" lead"_s), u" lead"_s);
    // The stored newline mark and other non-ASCII characters become blanks;
    // letters stay, so that a word keeps its letters.
    EXPECT_EQ(CompressText(u"a"_s + QChar(StoredNewlineMark) + u"b\u00e9\u00a9\u00a0\u00dcber"_s), u"a b\u00e9 \u00dcber"_s);
    // Collapsing drops blanks, the tilde, the delete character and non-ASCII letters, whereas
    // CompressText above keeps such letters.
    EXPECT_EQ(CollapseText(u"a b~c"_s + QChar(0x7f) + u"\u00e9d"_s), u"abcd"_s);
    EXPECT_TRUE(IsBlankChar(u"\t"_s));
    EXPECT_TRUE(IsBlankChar(u" "_s));
    EXPECT_FALSE(IsBlankChar(u"x"_s));
    EXPECT_TRUE(IsVisibleChar(u"}"_s));
    EXPECT_FALSE(IsVisibleChar(u"~"_s));
    EXPECT_THROW(IsBlankChar(QString()), OrvixError);
}

TEST(Routines, CountingRepeatingMaximum)
{
    // Overlapping matches count, so "aa" is found at positions 0 and 1 of "aaa". An empty search
    // text counts once for each character.
    EXPECT_EQ(CountOccurrences(u"aaa"_s, u"aa"_s), 2);
    EXPECT_EQ(CountOccurrences(u"abc"_s, u""_s), 3);
    EXPECT_EQ(CountOccurrences(u"abc"_s, u"x"_s), 0);
    EXPECT_EQ(RepeatText(3, u"ab"_s), u"ababab"_s);
    EXPECT_EQ(RepeatText(0, u"ab"_s), u""_s);
    // With no values the result is the lowest 16-bit number, so a caller cannot tell an empty
    // array from one that holds just -32768.
    EXPECT_EQ(MaxArrayValue({}), -32768);
    EXPECT_EQ(MaxArrayValue({3, 7, -2}), 7);
    EXPECT_EQ(MaxArrayValue({u"12"_s, 4}), 12);
    EXPECT_THROW(MaxArrayValue({u"x"_s}), OrvixError);
}

TEST(Routines, InPlaceArithmeticKeepsItsWidth)
{
    int16_t a = 32760;
    AddInt(a, 7);
    EXPECT_EQ(a, 32767);
    // The sum is checked before it is stored: 32767 + 1 does not fit in 16 bits, so the call
    // throws and `a` keeps its value.
    EXPECT_THROW(AddInt(a, 1), OrvixError);
    EXPECT_EQ(a, 32767);
    int16_t b = -32768;
    EXPECT_THROW(SubtractInt(b, 1), OrvixError);
    int32_t l = 2147483000;
    AddLong(l, 600);
    EXPECT_EQ(l, 2147483600);
    EXPECT_THROW(AddLong(l, 100000), OrvixError);
    QString s = u"a"_s;
    AppendText(s, u"b"_s);
    AppendLine(s, u"c"_s);
    EXPECT_EQ(s, u"abc\r\n"_s);
}

TEST(Routines, RandomIntStaysInRange)
{
    setRandomStart(7);
    // Sixteen entries let the values 1 to 15 serve as indexes directly. The ASSERT checks stop the
    // test before a wrong value could write outside the array.
    bool seen[16] = {};
    for (int i = 0; i < 2000; ++i) {
        const int r = RandomInt(15);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 15);
        seen[r] = true;
    }
    for (int v = 1; v <= 15; ++v)
        EXPECT_TRUE(seen[v]) << v;
    // The same start must give the same first number, whatever was drawn in between.
    setRandomStart(7);
    const int first = RandomInt(1000);
    setRandomStart(7);
    EXPECT_EQ(RandomInt(1000), first);
}

struct WrapCase
{
    QString text;
    int width;
    QString expected;
};

TEST(WrapText, LinesKeepTheirClosingBlank)
{
    // A line may hold one character more than the width, which leaves room for its closing blank:
    // at width 9, "aaaa bbbb " takes ten. For the same reason "aaaa bbbbb", also ten long, stays
    // on one line. Blanks around the whole text are dropped, and line breaks already in it are
    // kept.
    const WrapCase cases[] = {
        {u"aaaa bbbb cccc"_s, 9, u"aaaa bbbb \r\ncccc"_s},
        {u"aaaa bbbbb"_s, 9, u"aaaa bbbbb"_s},
        {u"  aaaa  "_s, 9, u"aaaa"_s},
        {u""_s, 9, u""_s},
        {u"ab\r\ncd ef"_s, 9, u"ab\r\ncd ef"_s},
        {u"aaaa bbbb cccc dddd"_s, 4, u"aaaa \r\nbbbb \r\ncccc \r\ndddd"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WrapText(c.text, c.width), c.expected) << c.text.toStdString();
}

TEST(WrapText, WidthsBelowTwoWrapAsTwo)
{
    const QString text = u"ab c defg h"_s;
    const QString asTwo = WrapText(text, 2);
    // At width 2 a line holds up to three characters, so "defg" is cut after "def" and the
    // remaining "g" shares its line with "h".
    EXPECT_EQ(asTwo, u"ab \r\nc \r\ndef\r\ng h"_s);
    for (int width : {1, 0, -1, -32768})
        EXPECT_EQ(WrapText(text, width), asTwo) << width;
}

// A word longer than a line is cut wherever it stands, the last word of
// the text or its only word too: no line passes the measure and nothing is lost.
TEST(WrapText, LongWordsAreCutWithinTheMeasure)
{
    const QString word(25, u'x');
    const QString address = u"https://adventures.example.org/the-lost-workshop/walkthrough-and-contact.html"_s;
    const QString texts[] = {u"ab "_s + word + u" cd"_s, u"ab "_s + word, word, u"ab cd "_s + address,
                             address + u"\r\nab"_s, u"ab\r\n"_s + word};
    for (const QString &text : texts) {
        for (const int width : {9, 50}) {
            const QString wrapped = WrapText(text, width);
            // A long first word is cut in place; it must not be pushed down behind an empty line.
            EXPECT_FALSE(wrapped.startsWith(u"\r\n"_s)) << text.toStdString();
            const QStringList lines = wrapped.split(u"\r\n"_s);
            for (const QString &line : lines)
                EXPECT_LE(line.size(), width + 1) << text.toStdString() << ": " << line.toStdString();
            // Wrapping may add or drop blanks at line ends, so both sides are compared without
            // blanks or breaks. What remains must match character for character.
            QString joined = lines.join(QString());
            joined.remove(u' ');
            QString expected = text;
            expected.remove(u' ').remove(u"\r\n"_s);
            EXPECT_EQ(joined, expected) << width;
            // WrapTextLineEnds counts the breaks and not the lines, so it has to agree with
            // WrapText at one less than the number of lines.
            EXPECT_EQ(WrapTextLineEnds(text, width), lines.size() - 1) << text.toStdString();
        }
    }
    // A last word that fits a line of its own is not cut.
    EXPECT_EQ(WrapText(u"ab "_s + QString(10, u'y'), 9), u"ab \r\n"_s + QString(10, u'y'));
}

} // namespace
