/*
 * Checks how the command line of the authoring program is read: a bare call keeps the defaults,
 * known switches set their flag, and other arguments give an error text.
 */
#include "ide/IdeOptions.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using orvix::ide::ParseIdeOptions;

TEST(IdeOptions, CommandLine)
{
    const auto plain = ParseIdeOptions({u"orvix"_s});
    EXPECT_TRUE(plain.error.isEmpty());
    EXPECT_FALSE(plain.developer);
    EXPECT_FALSE(plain.helpOnly);

    EXPECT_TRUE(ParseIdeOptions({u"orvix"_s, u"--developer"_s}).developer);
    EXPECT_TRUE(ParseIdeOptions({u"orvix"_s, u"--help"_s}).helpOnly);
    EXPECT_TRUE(ParseIdeOptions({u"orvix"_s, u"--help-all"_s}).helpOnly);
    EXPECT_TRUE(orvix::ide::IdeUsage().contains(u"--developer"_s));

    // Anything else is refused rather than ignored.
    EXPECT_FALSE(ParseIdeOptions({u"orvix"_s, u"--develop3r"_s}).error.isEmpty());
    // An adventure's file name is refused like a misspelt switch.
    EXPECT_FALSE(ParseIdeOptions({u"orvix"_s, u"game.tqx"_s}).error.isEmpty());
}
