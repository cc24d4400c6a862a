#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FieldPictures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

QByteArray encoded(const char *format)
{
    QImage image(64, 44, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) & 0xFF));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// One pixel, a global colour table of two, the image and the trailer.
const QByteArray kGif("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 35);
const QByteArray kPicture = encoded("BMP");

// A picture is taken only whole: a file cut anywhere, even by its last byte,
// is none, and neither is one whose headers promise more than it holds.
TEST(FieldPictures, OnlyWholePicturesArePictures)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {{"BMP", kPicture}, {"PNG", encoded("PNG")}, {"JPEG", encoded("JPG")}, {"GIF", kGif}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 30);
        EXPECT_TRUE(IsWholePicture(c.bytes));
        for (const qsizetype kept : {qsizetype(0), qsizetype(20), c.bytes.size() / 2, c.bytes.size() - 1})
            EXPECT_FALSE(IsWholePicture(c.bytes.left(kept))) << kept << " of " << c.bytes.size() << " bytes";
    }
    // A BMP whose pixel rows lie past its end, and text named like a picture.
    QByteArray tall = kPicture;
    tall[22] = char(45);
    EXPECT_FALSE(IsWholePicture(tall));
    EXPECT_FALSE(IsWholePicture("GIF89a but only words"));
}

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
