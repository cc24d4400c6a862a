/*
 * Checks a formatter that builds one text from a template and a list of values. An exclamation
 * mark separates the parts of a template, and a part starting with a percent sign is a directive
 * that may use up the next value. Tables of cases cover the results and the errors, and dates are
 * tested apart because without a value they take the current time.
 */
#include "core/Error.h"
#include "core/TemplateFormatter.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

struct Case
{
    QString templateText;
    QVariantList values;
    QString expected;
};

TEST(FormatTemplate, Directives)
{
    // A star takes the width from the values before the text itself: %a* with 4 and "abcdef" gives
    // "abcd". Numbers too wide for their field become stars, while text is cut. Halves go to the
    // even number: 2.5 gives 2 and 3.5 gives 4. Centring shows the same: "ab" in 7 leaves 5 spare,
    // 2 of them on the left, and in 9 leaves 7 spare, 4 on the left. A tab to a column already
    // passed starts a new line first.
    const Case cases[] = {
        {u"Room!%z3"_s, {7}, u"Room007"_s},
        {u"SET !%z4"_s, {1}, u"SET 0001"_s},
        {u"%s4"_s, {12}, u"  12"_s},
        {u"%s2"_s, {123}, u"**"_s},
        {u"%z4"_s, {-5}, u"00-5"_s},
        {u"%s"_s, {-42}, u"-42"_s},
        {u"%s3"_s, {u"7"_s}, u"  7"_s},
        {u"%a5!|"_s, {u"abcdefg"_s}, u"abcde|"_s},
        {u"%r5"_s, {u"abcdefg"_s}, u"cdefg"_s},
        {u"%r5"_s, {u"ab"_s}, u"   ab"_s},
        {u"%a"_s, {QVariant()}, u""_s},
        {u"%a7 !|"_s, {u"ab"_s}, u"ab     |"_s},
        {u"%m6"_s, {u"ab"_s}, u"  ab  "_s},
        {u"%m7"_s, {u"ab"_s}, u"  ab   "_s},
        {u"%m9"_s, {u"ab"_s}, u"    ab   "_s},
        {u"%m3"_s, {u"abcdef"_s}, u"abc"_s},
        {u"%c5-"_s, {}, u"-----"_s},
        {u"%c*-"_s, {3}, u"---"_s},
        {u"%c27 !|"_s, {}, QString(27, u' ') + u"|"_s},
        {u"ab!%t5!c"_s, {}, u"ab  c"_s},
        {u"abcdef!%t3!x"_s, {}, u"abcdef\r\n  x"_s},
        {u"%t1"_s, {}, u""_s},
        {u"a!%t*!b"_s, {4}, u"a  b"_s},
        {u"%e"_s, {}, u"!"_s},
        {u"%p"_s, {}, u"%"_s},
        {u"%q"_s, {}, u"\""_s},
        {u"%f"_s, {}, QString(QChar(12))},
        {u"a!%l!b"_s, {}, u"a\r\nb"_s},
        {u"%x"_s, {}, u""_s},
        {u"%"_s, {}, u""_s},
        {u"a!!b"_s, {}, u"ab"_s},
        {u""_s, {}, u""_s},
        {u"%n"_s, {3.5}, u"4"_s},
        {u"%n"_s, {2.5}, u"2"_s},
        {u"%n"_s, {100000}, u"100000"_s},
        {u"%a*"_s, {4, u"abcdef"_s}, u"abcd"_s},
        {u"%A3"_s, {u"xyz1"_s}, u"xyz"_s},
        {u"%s3! !%a4! !%a"_s, {2, u"GET"_s, u"AT 5"_s}, u"  2 GET  AT 5"_s},
        {u"%n!|!%a!|!%n"_s, {1, u"x|"_s, 3}, u"1|x||3"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatTemplate(c.templateText, c.values), c.expected) << c.templateText.toStdString();
    }
}

TEST(FormatTemplate, Dates)
{
    const QDateTime when(QDate(2009, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(FormatTemplate(u"%d%"_s, {when}), u"05-Mar-2009 14:07:09"_s);
    EXPECT_EQ(FormatTemplate(u"%d11%"_s, {when}), u"05-Mar-2009"_s);
    EXPECT_EQ(FormatTemplate(u"%i%"_s, {when}), u"14:07:09"_s);
    // Without a value the current time is used, so only the lengths can be compared.
    EXPECT_EQ(FormatTemplate(u"%d"_s).size(), 20);
    EXPECT_EQ(FormatTemplate(u"%i"_s).size(), 8);
    EXPECT_EQ(FormatTemplate(u"%d11"_s).size(), 11);
    // Cut after 23 characters, before the date, which changes from day to day.
    EXPECT_EQ(FormatTemplateOf(u"XRef Index for !%a! as of !%d11"_s, u"Castle"_s).left(23),
              u"XRef Index for Castle a"_s);
}

TEST(FormatTemplate, ErrorsInsteadOfALine)
{
    // `expected` is left empty since no text may result. Some of these fail only for their
    // directive: a null is an empty text for %a but an error for %s4, and %n takes 100000 while
    // %s4 refuses 40000.
    const Case cases[] = {
        {u"%a!%a"_s, {u"one"_s}, {}},
        {u"%s"_s, {}, {}},
        {u"%s4"_s, {40000}, {}},
        {u"%s4"_s, {QVariant()}, {}},
        {u"%n"_s, {u"abc"_s}, {}},
        {u"%ax"_s, {u"v"_s}, {}},
        {u"%a*"_s, {0, u"v"_s}, {}},
        {u"%c*-"_s, {-1}, {}},
        {u"%d%"_s, {u"not a date"_s}, {}},
    };
    for (const auto &c : cases)
        EXPECT_THROW(FormatTemplate(c.templateText, c.values), OrvixError) << c.templateText.toStdString();
}

} // namespace
