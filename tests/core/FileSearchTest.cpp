/*
 * Checks wildcard matching, directory listing, recursive file search, short names and file age on
 * real files made in a temporary folder. A listing works as a conversation: the first call passes
 * a pattern and a sort key and returns one name, and each later call with "NoDir" returns the next
 * until an empty string ends it. That position is kept between calls, separately for
 * GetDirectoryList and GetDirectoryTree, so the order of calls matters.
 */
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/FileSearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// An invalid time, the default, leaves the file's own. A failed ASSERT in here returns from this
// helper only, and the calling test runs on.
void touch(const QString &path, const QByteArray &bytes = "x", const QDateTime &when = QDateTime())
{
    writeFile(path, bytes);
    if (when.isValid()) {
        QFile file(path);
        // setFileTime needs an open file, and WriteOnly alone would empty it, spoiling the sizes
        // the sort test relies on.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
}

// The caller has already started the listing to get first; this drains the rest. The key 0 sent
// with "NoDir" must not change the order the first call chose.
QStringList readAll(const QString &first, QString (*next)(const QString &, int))
{
    QStringList names;
    for (QString name = first; !name.isEmpty(); name = next(u"NoDir"_s, 0))
        names << name;
    return names;
}

// GetDirectoryList is also called with a third argument, so this gives readAll a function of
// exactly the two-argument type it takes.
QString nextList(const QString &pattern, int key) { return GetDirectoryList(pattern, key); }
QString nextTree(const QString &pattern, int key) { return GetDirectoryTree(pattern, key); }

TEST(Wildcard, FormsOfThePatterns)
{
    struct Case { const char16_t *name; const char16_t *pattern; bool matches; };
    // Case is ignored, also in a negated set: B.sna fails [!a-c]. A ? stands for one character, #
    // for one digit, * also for nothing, and an unclosed [ for itself.
    const Case cases[] = {
        {u"A.tpl", u"*.tpl", true},     {u"c.TPL", u"*.tpl", true},    {u"a.tplx", u"*.tpl", false},
        {u"room1.bmp", u"room?.bmp", true}, {u"room12.bmp", u"room?.bmp", false},
        {u"trc7.trc", u"trc#.trc", true}, {u"trcx.trc", u"trc#.trc", false},
        {u"b.sna", u"[a-c].sna", true}, {u"d.sna", u"[a-c].sna", false},
        {u"d.sna", u"[!a-c].sna", true}, {u"B.sna", u"[!a-c].sna", false},
        {u"x", u"*", true},             {u"", u"*", true},            {u"[a", u"[a", true},
        {u"abc", u"a*c*", true},        {u"ab", u"a*c", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MatchesWildcard(QString::fromUtf16(c.name), QString::fromUtf16(c.pattern)), c.matches)
            << QString::fromUtf16(c.name).toStdString() << " ~ " << QString::fromUtf16(c.pattern).toStdString();
    }
}

TEST(DirectoryList, SortsByNameWithoutCaseAndContinuesWithNoDir)
{
    // A pattern without a folder is looked up in the current directory.
    QDir::setCurrent(tempDir());
    for (const QString &name : {u"b.tpl"_s, u"A.tpl"_s, u"c.TPL"_s, u"other.txt"_s})
        touch(tempPath(name));
    EXPECT_EQ(readAll(GetDirectoryList(u"*.tpl"_s, 2), nextList), (QStringList{u"A.tpl"_s, u"b.tpl"_s, u"c.TPL"_s}));
    EXPECT_EQ(GetDirectoryList(u"NoDir"_s, 0), QString());
    // Descending by name, with a folder in the pattern.
    EXPECT_EQ(readAll(GetDirectoryList(tempDir() + u"/*.tpl"_s, 6), nextList),
              (QStringList{u"c.TPL"_s, u"b.tpl"_s, u"A.tpl"_s}));
    // Nothing matches: "" now and after.
    EXPECT_EQ(GetDirectoryList(u"*.zzz"_s, 2), QString());
    EXPECT_EQ(GetDirectoryList(u"NoDir"_s, 2), QString());
}

TEST(DirectoryList, SortsBySizeDateAndExtension)
{
    const QDateTime now = QDateTime::currentDateTime();
    touch(tempPath(u"ten.b"_s), "0123456789", now.addDays(-1));
    touch(tempPath(u"nine.a"_s), "012345678", now);
    touch(tempPath(u"one.c"_s), "0", now.addDays(-3));
    const QString pattern = tempDir() + u"/*"_s;
    // Adding 4 to a key reverses its order: 0 and 4 sort by date, 1 and 5 by extension, 3 and 7 by
    // size. With key 3 the sizes 1, 9 and 10 bytes give one.c, nine.a, ten.b.
    struct Case { int key; QStringList order; };
    const Case cases[] = {
        {3, {u"one.c"_s, u"nine.a"_s, u"ten.b"_s}},
        {7, {u"ten.b"_s, u"nine.a"_s, u"one.c"_s}},
        {0, {u"one.c"_s, u"ten.b"_s, u"nine.a"_s}},
        {4, {u"nine.a"_s, u"ten.b"_s, u"one.c"_s}},
        {1, {u"nine.a"_s, u"ten.b"_s, u"one.c"_s}},
        {5, {u"one.c"_s, u"ten.b"_s, u"nine.a"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readAll(GetDirectoryList(pattern, c.key), nextList), c.order) << "key " << c.key;
}

TEST(DirectoryList, OrdinaryFilesOnlyUnlessAsked)
{
    touch(tempPath(u"seen.tpl"_s));
    touch(tempPath(u".hidden.tpl"_s));
    QDir(tempDir()).mkdir(u"folder.tpl"_s);
    const QString pattern = tempDir() + u"/*.tpl"_s;
    EXPECT_EQ(readAll(GetDirectoryList(pattern, 2, 0), nextList), QStringList{u"seen.tpl"_s});
    // With these flags the dot file and the folder join the ordinary file, which makes three.
    EXPECT_EQ(readAll(GetDirectoryList(pattern, 2, 2 | 16), nextList).size(), 3);
}

TEST(DirectoryTree, FindsDeepMatchesAsFullPathsAndKeepsItsOwnList)
{
    touch(tempPath(u"root/one/two/orvixengine.bin"_s));
    touch(tempPath(u"root/a.tpl"_s));
    touch(tempPath(u"root/one/b.tpl"_s));
    const QString deep = QDir::cleanPath(tempPath(u"root/one/two/orvixengine.bin"_s));
    EXPECT_EQ(readAll(GetDirectoryTree(tempPath(u"root/OrvixEngine.*"_s), 2), nextTree), QStringList{deep});

    // A directory list read in between does not disturb the tree list.
    EXPECT_EQ(GetDirectoryTree(tempPath(u"root/*.tpl"_s), 2), QDir::cleanPath(tempPath(u"root/a.tpl"_s)));
    // The same pattern gives a bare name here, where the tree gives a full path.
    EXPECT_EQ(GetDirectoryList(tempPath(u"root/*.tpl"_s), 2), u"a.tpl"_s);
    EXPECT_EQ(GetDirectoryTree(u"NoDir"_s, 2), QDir::cleanPath(tempPath(u"root/one/b.tpl"_s)));
    EXPECT_EQ(GetDirectoryTree(u"NoDir"_s, 2), QString());
    EXPECT_EQ(GetDirectoryTree(tempPath(u"nowhere/*.tpl"_s), 2), QString());
}

TEST(FindFile, FindsAnyCaseDepthFirstAndKeepsTheStoredCase)
{
    touch(tempPath(u"search/deep/er/ReadMe.txt"_s));
    touch(tempPath(u"search/z/readme.TXT"_s));
    // z/readme.TXT lies nearer the top, so a breadth-first search would return it; depth first,
    // deep is searched to its end before z.
    const QString found = FindFileEverywhere(u"readme.txt"_s, tempPath(u"search"_s));
    EXPECT_TRUE(found.endsWith(u"/search/deep/er/ReadMe.txt"_s)) << found.toStdString();
    EXPECT_EQ(coreState().SearchFileName, u"readme.txt"_s);
    EXPECT_EQ(FindFileInFolder(u"missing.txt"_s, tempPath(u"search"_s)), QString());
    EXPECT_EQ(FindFileInFolder(u"readme.txt"_s, tempPath(u"no such folder"_s)), QString());
}

TEST(FindFile, NeverEntersSystemVolumeInformationNorFollowsLinks)
{
    touch(tempPath(u"disk/System Volume Information/Orvix.ini"_s));
    EXPECT_EQ(FindFileInFolder(u"Orvix.ini"_s, tempPath(u"disk"_s)), QString());
    // The folder is refused even as the starting point, not just when met on the way down.
    EXPECT_EQ(FindFileInFolder(u"Orvix.ini"_s, tempPath(u"disk/System Volume Information"_s)), QString());

    // A link loop, and a link to a folder that holds the file: neither is followed.
    QDir().mkpath(tempPath(u"loop/a"_s));
    ASSERT_TRUE(QFile::link(tempPath(u"loop"_s), tempPath(u"loop/a/back"_s)));
    touch(tempPath(u"elsewhere/Orvix.ini"_s));
    ASSERT_TRUE(QFile::link(tempPath(u"elsewhere"_s), tempPath(u"loop/a/outside"_s)));
    EXPECT_EQ(FindFileInFolder(u"Orvix.ini"_s, tempPath(u"loop"_s)), QString());
    QStringList all;
    // The tree holds only the folder a and two links, so an empty result shows that the links
    // themselves are not collected either.
    CollectMatchingFiles(tempPath(u"loop"_s), u"*"_s, all);
    EXPECT_TRUE(all.isEmpty()) << all.join(u' ').toStdString();
}

TEST(ShortNames, DosFileNameAndFileAge)
{
    touch(tempPath(u"My Game.data"_s));
    touch(tempPath(u"verylongname.txt"_s));
    // The space is dropped and the four-letter extension kept; below, the base name is cut to
    // eight characters.
    EXPECT_EQ(DosFileName(tempPath(u"My Game.data"_s)), u"MyGame.data"_s);
    EXPECT_EQ(DosFileName(tempPath(u"verylongname.txt"_s)), u"verylong.txt"_s);
    // A file that does not exist gets a made-up name with its own extension; the dot in the
    // folder's name must not be taken for the extension's.
    const QString fresh = DosFileName(tempPath(u"dotted.dir/absent.sna"_s));
    EXPECT_TRUE(QRegularExpression(u"^rad[0-9A-F]{5}\\.sna$"_s).match(fresh).hasMatch()) << fresh.toStdString();

    EXPECT_EQ(FileAgeDays(tempPath(u"My Game.data"_s)), 0);
    // Age counts calendar days, not spans of 24 hours: at 00:05 this file is six minutes old and
    // still one day of age.
    touch(tempPath(u"old.trc"_s), "x", QDateTime(QDate::currentDate().addDays(-1), QTime(23, 59)));
    EXPECT_EQ(FileAgeDays(tempPath(u"old.trc"_s)), 1);
    EXPECT_THROW(FileAgeDays(tempPath(u"gone.trc"_s)), OrvixError);
}

} // namespace
