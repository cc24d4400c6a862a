// A game whose pictures are kept in the database, packaged, unpacked into a
// fresh folder under a fresh home and loaded by the player's own window.

#include "PackagingFixture.h"

#include "core/Database.h"
#include "engine/Engine.h"
#include "engine/ui/frmOrvEngMain.h"
#include "packaging/PackageBuild.h"
#include "picture/ui/PictureEditor.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::packaging;
using orvix::test::PackagingTest;
using orvix::test::prompts;
using orvix::test::tempPath;
using orvix::test::writeFile;
using orvix::test::zipEntries;
using orvix::test::zipEntry;

namespace {

QByteArray png(Qt::GlobalColor colour)
{
    QImage picture(64, 44, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Packages the open adventure, unpacks the archive into a fresh folder under
// a fresh home and loads it in the player's own window: `shown` gets the
// picture that window shows. The archive must hold only the game and its ReadMe.
void packageAndShow(QImage &shown)
{
    PackageSession session;
    session.minimumEngineVersion = u"6.0"_s;
    ASSERT_NE(OpenPackage(session, false), OpenOutcome::Refused);
    const QString archive = tempPath(u"out/Castle.zip"_s);
    QDir().mkpath(tempPath(u"out"_s));
    prompts()
        .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
        .expectMessage(u"Castle has been ZIPped into "_s + archive);
    ASSERT_EQ(BuildPackage(session, PackageChoices{}), BuildOutcome::Finished);
    ASSERT_EQ(zipEntries(archive), QStringList({u"Castle.tqx:8"_s, u"Castle.ReadMe:8"_s}));
    core::CloseDatabase();
    core::resetDatabaseState();

    const QString unpacked = tempPath(u"player/Games"_s);
    for (const QString &entry : zipEntries(archive)) {
        const QString name = entry.section(u':', 0, 0);
        writeFile(unpacked + u'/' + name, zipEntry(archive, name));
    }
    QDir().mkpath(tempPath(u"player/home"_s));
    const test::ScopedEnvironmentVariable home("HOME", QFile::encodeName(tempPath(u"player/home"_s)));
    const test::ScopedEnvironmentVariable config("XDG_CONFIG_HOME", QFile::encodeName(tempPath(u"player/home/.config"_s)));
    {
        auto window = std::make_unique<engine::frmOrvEngMain>(false);
        window->resize(800, 600);
        window->show();
        prompts().expectOpenFile(u"Open an Adventure"_s, unpacked + u"/Castle.tqx"_s);
        window->MnuFileLoad->trigger();
        ASSERT_TRUE(window->engine().loaded());
        shown = window->Image1->pixmap().toImage();
    }
    core::CloseDatabase();
}

} // namespace

// The archive rightly holds no picture file; the player shows the picture
// from the copy the database keeps.
TEST_F(PackagingTest, APictureKeptInTheDatabaseShowsInTheUnpackedPlayer)
{
    const QByteArray picture = png(Qt::blue);
    writeFile(inFolder(u"title.png"_s), picture); // the author's file, which Run & Test may show too
    setAdventure(u"Graphics"_s, true);
    setAdventure(u"GraphicsInDB"_s, true);
    setAdventure(u"GraphicsAdded"_s, true);
    setAdventure(u"DefPicKey"_s, u"Default"_s);
    setAdventure(u"DefPicLoc"_s, u"title.png"_s);
    setAdventure(u"OldDefPicLoc"_s, u"title.png"_s);
    setAdventure(u"DefPicGraphic"_s, picture);
    QImage shown;
    ASSERT_NO_FATAL_FAILURE(packageAndShow(shown));
    ASSERT_FALSE(shown.isNull()) << "no picture is shown";
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 0, 255));
}

// A room picture drawn in the picture editor of a game that keeps its
// pictures in the database is stored there: the package carries no file of
// it, and the player unpacked under a fresh home shows it in the room.
TEST_F(PackagingTest, ARoomPictureDrawnForADatabaseGameShowsInTheUnpackedPlayer)
{
    setAdventure(u"Graphics"_s, true);
    setAdventure(u"GraphicsInDB"_s, true);
    setAdventure(u"GraphicsAdded"_s, true);
    const int room = core::AdventureConnection().scalar(u"SELECT startloc FROM Adventure"_s).toInt();
    {
        picture::PictureEditor editor;
        editor.load(1);
        ASSERT_TRUE(editor.validateCommand(u"INK 3"_s));
        editor.state().intCursorX = 128;
        editor.state().intCursorY = 88;
        ASSERT_TRUE(editor.validateCommand(u"FILL"_s));
        editor.setSaveAsRoomPic(true);
        editor.roomNumText = QString::number(room);
        editor.saveName = u"drawn1.bmp"_s;
        prompts().expectMessage(u"Does picture draw OK"_s, core::PromptAnswer::Yes);
        ASSERT_TRUE(editor.update());
    }
    const QImage drawn(inFolder(u"drawn1.bmp"_s));
    ASSERT_FALSE(drawn.isNull());
    const QRgb ink = drawn.pixel(128, 88);
    EXPECT_EQ(core::AdventureConnection()
                  .scalar(u"SELECT picgraphic FROM Locations WHERE locnum = ?"_s, {room})
                  .toByteArray(),
              [this] {
                  QFile file(inFolder(u"drawn1.bmp"_s));
                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
              }());

    QImage shown;
    ASSERT_NO_FATAL_FAILURE(packageAndShow(shown));
    ASSERT_FALSE(shown.isNull()) << "no picture is shown";
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, ink & 0xFFFFFF);
}
