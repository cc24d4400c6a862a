// The verdict as the export's status shows it: a long line is quoted by its
// head and every item that names a word the turn typed, a word of one letter
// too.

#include "walkthrough/AnswerQuotes.h"
#include "walkthrough/ReadBackVerdicts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::walkthrough;

namespace {

TEST(VerdictText, ALongLineKeepsEveryItemNamingTheTurnsWords)
{
    QStringList items{u"* (reserved 1)"_s};
    for (const QString &w : {u"BLOW"_s, u"CLIMB"_s, u"DRINK"_s, u"EAT"_s, u"FILL"_s, u"GET"_s, u"HIT"_s, u"JUMP"_s,
                             u"KICK"_s, u"LOOK"_s, u"MOVE"_s, u"OPEN"_s, u"PULL"_s, u"PUSH"_s, u"READ"_s})
        items << w + u" (verb "_s + QString::number(20 + items.size()) + u")"_s;
    items << u"N (verb 1)"_s << u"NE (verb 5)"_s << u"S (verb 2)"_s << u"Straße (noun 40)"_s << u"lant (noun 41)"_s;
    const std::vector<Cause> causes{{u"19 words the reading adds: "_s + items.join(u", "_s), {}, 0, {}}};
    struct Case
    {
        QString input, quoted;
    };
    const Case cases[] = {
        {u"N,S"_s, u"explained by \"19 words the reading adds: ... N (verb 1), S (verb 2) ...\""_s},
        {u"get lamp. n"_s, u"explained by \"19 words the reading adds: ... GET (verb 26), N (verb 1) ...\""_s},
        // Words compare in upper case, a word of four letters as the start
        // of a longer one; the first item keeps the head's own blank.
        {u"take lantern"_s, u"explained by \"19 words the reading adds: ... lant (noun 41)\""_s},
        {u"GO STRASSE"_s, u"explained by \"19 words the reading adds: ... Straße (noun 40) ...\""_s},
        {u"reserved"_s, u"explained by \"19 words the reading adds: * (reserved 1) ...\""_s},
    };
    for (const Case &c : cases) {
        TurnOtherwise turn;
        turn.input = c.input;
        const Verdict verdict{Verdict::Kind::Explained, {0}, {}, {}, 0};
        EXPECT_EQ(VerdictText(verdict, turn, causes).toStdString(), c.quoted.toStdString()) << c.input.toStdString();
    }
}

// A line that says two answers differ quotes each where they differ: two
// long answers alike for their first 300 characters, cut from their starts,
// would read the same. A letter the code page lacks that became '?' is
// named; any other difference names none.
TEST(VerdictText, TwoAnswersThatDifferAreQuotedWhereTheyDiffer)
{
    const QString hall = u"[CLS] Der Kristallsaal: "_s + QString(u"Bergkristall funkelt an den Waenden. "_s).repeated(8);
    const QString was = hall + u"Hier wohnt Łukasz, der Hüter. "_s + hall;
    const QString now = hall + u"Hier wohnt ?ukasz, der Hüter. "_s + hall;
    const auto [one, two] = QuotedDifference(was, now);
    EXPECT_NE(one, two);
    EXPECT_TRUE(one.startsWith(u"\"..."_s) && one.contains(u"Łukasz"_s)) << one.toStdString();
    EXPECT_TRUE(two.startsWith(u"\"..."_s) && two.contains(u"?ukasz"_s)) << two.toStdString();
    EXPECT_LE(one.size(), 210);
    // Short answers are quoted whole.
    EXPECT_EQ(QuotedDifference(u"You  wait."_s, u"You sleep."_s),
              std::pair(u"\"You wait.\""_s, u"\"You sleep.\""_s));
    EXPECT_EQ(LettersBecomeQuestionMarks(was, now), u"Ł"_s);
    EXPECT_EQ(LettersBecomeQuestionMarks(u"Łódź and Łukasz"_s, u"?ód? and ?ukasz"_s), u"Łź"_s);
    EXPECT_EQ(LettersBecomeQuestionMarks(u"é"_s, u"?"_s), QString()); // the code page has é
    EXPECT_EQ(LettersBecomeQuestionMarks(u"Łukasz"_s, u"?ukasy"_s), QString());

    TurnOtherwise turn;
    turn.written = was;
    turn.readBack = now;
    const QString verdict = VerdictText({Verdict::Kind::Unexplained, {}, {}, {}, 0}, turn, {});
    EXPECT_TRUE(verdict.contains(u"Łukasz"_s) && verdict.contains(u"?ukasz"_s)) << verdict.toStdString();
}

} // namespace
