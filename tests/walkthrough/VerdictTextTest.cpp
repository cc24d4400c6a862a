// The verdict as the export's status shows it: a long line is quoted by its
// head and every item that names a word the turn typed, a word of one letter
// too.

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

} // namespace
