#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Database.h"
#include "adventure/Templates.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

TEST(Templates, StoredFormKeepsTheWordsOfTheCommandLines)
{
    const std::pair<QStringList, QString> cases[] = {
        {{u"! a comment"_s, u"-1 2"_s, u"   10   32  "_s, u"0 0"_s}, u"-1 2 10 32 0 0"_s},
        {{u"   ! indented comment"_s, u"1 A"_s}, u"1 A"_s},
        {{u"\t! a tab keeps the line"_s}, u"! a tab keeps the line"_s},
        {{u"-1 1"_s, QString(), u"0"_s}, u"-1 1 0"_s},
        {{}, QString()},
    };
    for (const auto &[lines, expected] : cases)
        EXPECT_EQ(adventure::TemplateCommandsOfLines(lines), expected) << lines.join(u'/').toStdString();
}

TEST(Templates, ImportAddsARowNamedAfterTheFile)
{
    UseDatabase(CreateTestDatabase(tempPath(u"T.tqx"_s),
                                   {{u"Templates"_s, {Text(u"TempName"_s, 50), Memo(u"Commands"_s)}, {}}}));
    const QString file = writeFile(tempPath(u"tpl/Char1125.tpl"_s), "! keypad\r\n-1 2\r\n10 \xA9\r\n0 0");
    adventure::ImportTemplateFile(file);
    adventure::ImportTemplateFile(file); // no look for an existing row: the caller's affair
    OpenTable(35, u"def"_s);
    Recordset &rs = SlotRecordset(35);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text(u"TempName"_s), u"Char1125"_s);
    // Characters outside the printable range read as blanks.
    EXPECT_EQ(rs.text(u"Commands"_s), u"-1 2 10 0 0"_s);

    EXPECT_THROW(adventure::ImportTemplateFile(tempPath(u"tpl/missing.tpl"_s)), OrvixError);
    CloseDatabase();
}

// The template folder may hold anything: a pipe must not block, a device or
// a huge file must not fill the memory, and a link leading elsewhere must not
// bring another file's text into the adventure. A link within the folder is read.
TEST(Templates, ImportReadsOnlyBoundedRegularFilesInTheFolder)
{
    UseDatabase(CreateTestDatabase(tempPath(u"T.tqx"_s),
                                   {{u"Templates"_s, {Text(u"TempName"_s, 50), Memo(u"Commands"_s)}, {}}}));
    const QString folder = tempPath(u"tpl"_s);
    writeFile(folder + u"/Real.tpl"_s, "-1 2\r\n0 0");
    writeFile(tempPath(u"secret.txt"_s), "a private note");
    ASSERT_TRUE(QFile::link(folder + u"/Real.tpl"_s, folder + u"/Near.tpl"_s));
    ASSERT_TRUE(QFile::link(tempPath(u"secret.txt"_s), folder + u"/Far.tpl"_s));
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, folder + u"/Zero.tpl"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/Pipe.tpl"_s).constData(), 0600), 0);
    QFile huge(writeFile(folder + u"/Huge.tpl"_s, "0 0"));
    ASSERT_TRUE(huge.resize(1024 * 1024 + 1));

    adventure::ImportTemplateFile(folder + u"/Near.tpl"_s);
    for (const char *name : {"Far.tpl", "Zero.tpl", "Pipe.tpl", "Huge.tpl"})
        EXPECT_THROW(adventure::ImportTemplateFile(folder + u'/' + QString::fromLatin1(name)), OrvixError) << name;
    OpenTable(35, u"def"_s);
    Recordset &rs = SlotRecordset(35);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(u"TempName"_s), u"Near"_s);
    EXPECT_EQ(rs.text(u"Commands"_s), u"-1 2 0 0"_s);
    CloseDatabase();
}

} // namespace
