/*
 * Checks the conversion between bytes and Windows-1252 text both ways: all 256 byte values return
 * unchanged, and a character outside the code page becomes a question mark.
 */
#include "core/Cp1252.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1252(all);
    // Starts at the opposite of the expected result, so toCp1252 must set it.
    bool lossless = false;
    EXPECT_EQ(toCp1252(text, &lossless), all);
    EXPECT_TRUE(lossless);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(ansiCode(ansiChar(b)), b);
}

TEST(Cp1252, KnownCharactersAndUnmappable)
{
    EXPECT_EQ(ansiChar(0x8C), QChar(0x0152));
    EXPECT_EQ(ansiChar(0x80), QChar(0x20AC));
    EXPECT_EQ(ansiCode(QChar(0x7F)), 0x7F);
    EXPECT_EQ(ansiCode(QChar(0x4E00)), -1);
    bool lossless = true;
    EXPECT_EQ(toCp1252(u"a\u4e00b"_s, &lossless), QByteArray("a?b"));
    EXPECT_FALSE(lossless);
}

} // namespace
