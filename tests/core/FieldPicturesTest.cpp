#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FieldPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

const QByteArray kPicture("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14);

TEST(FieldPictures, StoreLoadAndClear)
{
    const QString folder = tempPath(u"game"_s);
    UseDatabase(CreateTestDatabase(folder + u"/Castle.tqx"_s,
        {{u"locations"_s,
          {SmallInt(u"locnum"_s), Binary(u"picgraphic"_s), Text(u"picloc"_s, 255), Text(u"oldpicloc"_s, 255)},
          {{1}}}}));
    writeFile(folder + u"/pics/room1.bmp"_s, kPicture);
    writeFile(tempPath(u"secret.bmp"_s), kPicture);
    writeFile(folder + u"/notes.bmp"_s, "not a picture at all");
    OpenTable(1, u"*"_s);
    Recordset &rs = SlotRecordset(1);

    StoreFieldPicture(rs, u"picgraphic"_s, u"pics\\room1.bmp"_s, u"picloc"_s);
    EXPECT_EQ(rs.text(u"picloc"_s), u"pics/room1.bmp"_s);
    EXPECT_EQ(rs.text(u"oldpicloc"_s), u"pics/room1.bmp"_s);
    StoreFieldPicture(rs, u"picgraphic"_s, folder + u"/pics/room1.bmp"_s, u"picloc"_s);
    EXPECT_EQ(rs.text(u"picloc"_s), u"pics/room1.bmp"_s);

    OpenTable(1, u"*"_s);
    EXPECT_EQ(LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, true, u"pics/room1.bmp"_s), kPicture);
    EXPECT_EQ(LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, false, u"pics/room1.bmp"_s), kPicture);
    EXPECT_EQ(LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, true, u" "_s), std::nullopt);

    ClearFieldPicture(SlotRecordset(1), u"picgraphic"_s, u"oldpicloc"_s);
    OpenTable(1, u"*"_s);
    EXPECT_TRUE(SlotRecordset(1).text(u"oldpicloc"_s).trimmed().isEmpty());
    EXPECT_EQ(SlotRecordset(1).value(u"picgraphic"_s).toInt(), 1);
    EXPECT_THROW(LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, true, u"pics/room1.bmp"_s), OrvixError);

    // Files outside the adventure's folder, and files that are no pictures, are refused.
    for (const QString &bad : {u"../secret.bmp"_s, tempPath(u"secret.bmp"_s), u"notes.bmp"_s, u"missing.bmp"_s}) {
        EXPECT_THROW(StoreFieldPicture(SlotRecordset(1), u"picgraphic"_s, bad, u"picloc"_s), OrvixError)
            << bad.toStdString();
        EXPECT_THROW(LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, false, bad), OrvixError);
    }
    EXPECT_EQ(SlotRecordset(1).value(u"picgraphic"_s).toInt(), 1);
}

// A stored path naming a pipe must not block the settings editor or the
// About box, nor one naming a huge file fill the memory: only regular files
// up to the picture size limit are read, and the message says why.
TEST(FieldPictures, OnlyRegularFilesOfAPicturesSize)
{
    const QString folder = tempPath(u"game"_s);
    UseDatabase(CreateTestDatabase(folder + u"/Castle.tqx"_s,
        {{u"locations"_s, {SmallInt(u"locnum"_s), Binary(u"picgraphic"_s), Text(u"picloc"_s, 255)}, {{1}}}}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/pipe.bmp"_s).constData(), 0600), 0);
    QFile huge(writeFile(folder + u"/huge.bmp"_s, kPicture));
    ASSERT_TRUE(huge.resize(LargestPictureFile + 1)); // sparse: no disk is filled
    QDir().mkpath(folder + u"/folder.bmp"_s);
    OpenTable(1, u"*"_s);
    const QString real = QFileInfo(folder).canonicalFilePath();
    const struct
    {
        QString stored;
        QString message;
    } cases[] = {
        {u"pipe.bmp"_s, real + u"/pipe.bmp is not a regular file."_s},
        {u"folder.bmp"_s, real + u"/folder.bmp is not a regular file."_s},
        {u"huge.bmp"_s, real + u"/huge.bmp is larger than 32 MB."_s},
    };
    for (const auto &c : cases) {
        try {
            LoadFieldPictureBytes(SlotRecordset(1), u"picgraphic"_s, false, c.stored);
            ADD_FAILURE() << c.stored.toStdString() << " was read";
        } catch (const OrvixError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_THROW(StoreFieldPicture(SlotRecordset(1), u"picgraphic"_s, c.stored, u"picloc"_s), OrvixError);
    }
    EXPECT_TRUE(SlotRecordset(1).value(u"picgraphic"_s).isNull());
}

} // namespace
