/*
 * Drives the recent-files list through its public calls and compares the resulting order. The
 * first two tests work on the list in memory, once with made-up paths and once with files written
 * to disk; the last goes through the settings store, where each entry sits under its index as key.
 */
#include "core/Settings.h"
#include "TestSupport.h"
#include "ide/MruList.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using orvix::ide::MruList;

namespace {

TEST(MruList, NewestFirstAtMostSevenWithoutCaseDuplicates)
{
    MruList list;
    for (int i = 1; i <= 8; ++i)
        list.AddMRUItem(u"/g/F"_s + QString::number(i) + u".tqx"_s);
    // Eight additions overflow the list by one, so F1, the oldest, drops out and F2 becomes the
    // last.
    ASSERT_EQ(list.entries().size(), 7);
    EXPECT_EQ(list.entries().first(), u"/g/F8.tqx"_s);
    EXPECT_EQ(list.entries().last(), u"/g/F2.tqx"_s);

    // Replaces /g/F5.tqx and takes the new spelling, so the size stays 7.
    list.AddMRUItem(u"/G/f5.TQX"_s);
    EXPECT_EQ(list.entries().size(), 7);
    EXPECT_EQ(list.entries().first(), u"/G/f5.TQX"_s);
    EXPECT_EQ(list.FindMRUItem(u"/g/f5.tqx"_s), 0);

    // Choosing entry 3 of five: it goes to the top, 0-2 move down, 4 stays.
    MruList five;
    for (const QString &f : {u"E"_s, u"D"_s, u"C"_s, u"B"_s, u"A"_s})
        five.AddMRUItem(f);
    five.MoveMRUItemToTop(u"D"_s, 3);
    EXPECT_EQ(five.entries(), (QStringList{u"D"_s, u"A"_s, u"B"_s, u"C"_s, u"E"_s}));
}

TEST(MruList, TwoExistingFilesDifferingInCaseStayTwoEntries)
{
    const QString lower = orvix::test::writeFile(orvix::test::tempPath(u"adv.tqx"_s), "x");
    const QString upper = orvix::test::writeFile(orvix::test::tempPath(u"ADV.tqx"_s), "x");
    MruList list;
    list.AddMRUItem(lower);
    list.AddMRUItem(upper);
    // The file system decides the expectation: two canonical paths mean two entries, one path
    // means the later spelling takes over.
    const bool distinct = QFileInfo(lower).canonicalFilePath() != QFileInfo(upper).canonicalFilePath();
    if (distinct)
        EXPECT_EQ(list.entries(), (QStringList{upper, lower}));
    else
        EXPECT_EQ(list.entries(), QStringList{upper}); // a file system without case
    // The same file written another way is one entry.
    list.AddMRUItem(orvix::test::tempPath(u"./adv.tqx"_s));
    EXPECT_EQ(list.entries().size(), distinct ? 2 : 1);
    EXPECT_EQ(list.FindMRUItem(lower), 0);
}

TEST(MruList, SettingsRoundTripStopsAtTheFirstEmptyValue)
{
    using orvix::core::SaveSetting;
    SaveSetting(u"MRUFiles"_s, u"0"_s, u"A"_s);
    SaveSetting(u"MRUFiles"_s, u"1"_s, u"B"_s);
    SaveSetting(u"MRUFiles"_s, u"2"_s, u"C"_s);
    // Key 3 is left unset, so loading stops after C and never reaches E.
    SaveSetting(u"MRUFiles"_s, u"4"_s, u"E"_s);
    MruList list;
    list.LoadMRUList();
    EXPECT_EQ(list.entries(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    list.AddMRUItem(u"B"_s);
    list.SaveMRUList();
    EXPECT_EQ(orvix::core::GetSetting(u"MRUFiles"_s, u"0"_s), u"B"_s);
    EXPECT_EQ(orvix::core::GetSetting(u"MRUFiles"_s, u"1"_s), u"A"_s);
    // Saving B, A, C leaves the value under key 4 as it was.
    EXPECT_EQ(orvix::core::GetSetting(u"MRUFiles"_s, u"4"_s), u"E"_s);
}

} // namespace
