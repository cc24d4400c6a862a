/*
 * Checks a substitution by position, in which the character at one place of the printable range is
 * replaced by the one at the same place of an alphabet. Modes 0 and 2 encode with the first and
 * second alphabet, and 1 and 3 undo them. Mode 4 adds a varying shift, announced by a marker
 * character in front, which mode 5 reads to restore the text. The alphabets come from the settings
 * if they are valid there, otherwise from the built-in defaults.
 */
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Scramble.h"
#include "core/Settings.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

// The 95 characters from space to tilde in code order, so index i holds code 32 + i. This makes
// the string directly comparable with an alphabet.
QString printable()
{
    QString s;
    for (int c = 32; c <= 126; ++c)
        s.append(QChar(char16_t(c)));
    return s;
}

TEST(Scramble, AlphabetsArePermutations)
{
    EXPECT_TRUE(IsValidScrambleAlphabet(DefaultScrambleAlphabet(1)));
    EXPECT_TRUE(IsValidScrambleAlphabet(DefaultScrambleAlphabet(2)));
    EXPECT_NE(DefaultScrambleAlphabet(1), DefaultScrambleAlphabet(2));
    EXPECT_FALSE(IsValidScrambleAlphabet(u"abc"_s));
}

TEST(Scramble, EveryModeRoundTripsPrintableText)
{
    const QString texts[] = {
        printable(),
        u"The Castle of O'Brien\tis\r\nhere"_s + QChar(StoredNewlineMark) + u"!"_s,
        u"x"_s,
    };
    for (const QString &text : texts) {
        EXPECT_EQ(ScrambleText(ScrambleText(text, 0), 1), text);
        EXPECT_EQ(ScrambleText(ScrambleText(text, 2), 3), text);
        EXPECT_NE(ScrambleText(text, 0), ScrambleText(text, 2));
    }
    // The random shift is for printable text.
    for (const QString &text : {printable(), u"Castle"_s + QChar(StoredNewlineMark) + u"Gate"_s}) {
        for (int i = 0; i < 20; ++i) {
            const QString crypted = ScrambleText(text, 4);
            // The extra character is the marker for the shift, without which mode 5 could not undo
            // it.
            EXPECT_EQ(crypted.size(), text.size() + 1);
            EXPECT_EQ(ScrambleText(crypted, 5), text);
        }
    }
}

TEST(Scramble, SubstitutionKeepsOtherCharacters)
{
    // All of these lie outside codes 32 to 126; 0x7f is the first one past the end. They have no
    // place in an alphabet and must pass unchanged.
    const QString others = u"\t\r\n"_s + QChar(StoredNewlineMark) + QChar(0x7f) + u"\u00e9"_s;
    for (int mode = 0; mode <= 3; ++mode)
        EXPECT_EQ(ScrambleText(others, mode), others) << mode;
    // Substitution is by position: the whole printable range maps onto the alphabet.
    EXPECT_EQ(ScrambleText(printable(), 0), DefaultScrambleAlphabet(1));
    EXPECT_EQ(ScrambleText(printable(), 2), DefaultScrambleAlphabet(2));
}

TEST(Scramble, EmptyTextAndUnknownModes)
{
    // Includes mode 4, which adds no marker when there is nothing to encode.
    for (int mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(ScrambleText(QString(), mode), QString());
    EXPECT_EQ(ScrambleText(u"abc"_s, 6), QString());
    EXPECT_EQ(ScrambleText(u"abc"_s, -1), QString());
}

TEST(Scramble, CryptMarksItsShiftAndVaries)
{
    setRandomStart(3);
    QSet<QString> results;
    for (int i = 0; i < 10; ++i) {
        const QString crypted = ScrambleText(u"Lantern"_s, 4);
        // The marker is itself encoded with the first alphabet, so mode 1 reveals it. Only the
        // first character of this result has a meaning here, as the rest is still shifted.
        const QChar marker = ScrambleText(crypted, 1).at(0);
        EXPECT_TRUE((marker >= u'B' && marker <= u'P') || (marker >= u'b' && marker <= u'p'));
        results.insert(crypted);
    }
    EXPECT_GT(results.size(), 1);
    // Control characters below the shift cannot be shifted down.
    EXPECT_THROW(
        {
            for (int i = 0; i < 50; ++i)
                ScrambleText(QString(QChar(1)), 4);
        },
        OrvixError);
}

TEST(Scramble, AlphabetsComeFromTheSettingsWhenValid)
{
    // Reversing keeps each character exactly once, so the alphabet stays valid, and space at index
    // 0 now maps to tilde. The second setting is no permutation and gives way to the default
    // without affecting the first.
    QString reversed = printable();
    std::reverse(reversed.begin(), reversed.end());
    SaveSetting(u"Scramble"_s, u"Alphabet1"_s, reversed);
    SaveSetting(u"Scramble"_s, u"Alphabet2"_s, u"not an alphabet"_s);
    resetCoreState();
    EXPECT_EQ(ScrambleText(u" "_s, 0), u"~"_s);
    EXPECT_EQ(ScrambleAlphabet(2), DefaultScrambleAlphabet(2));
}

} // namespace
