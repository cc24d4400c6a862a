// Pictures in the engine: which location picture is due, the switches of
// GRAPHIC, missing files, and PICTURE.

#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class EnginePicturesTest : public GameTest
{
protected:
    bool loadAdventure(const QString &type = u"ORV"_s)
    {
        AdventureFixture f(type);
        f.location(0, u"Hall"_s, QString(), QString(), u"pics/hall.pic"_s);
        f.location(1, u"Garden"_s);
        f.location(2, u"Cellar"_s, QString(), QString(), u"pics/missing.pic"_s);
        f.location(3, u"Attic"_s, QString(), QString(), u"pics/cut.pic"_s);
        f.location(4, u"Loft"_s, QString(), QString(), u" "_s); // the editor's "no picture"
        f.setting(u"graphics"_s, true).setting(u"defpickey"_s, u"d"_s).setting(u"defpicloc"_s, u"pics/default.pic"_s);
        f.pictures = {{1, u"pics/small.pic"_s}, {2, u"pics/wide.pic"_s}, {3, QString()}, {4, u"pics/cut.pic"_s}};
        f.entry(0, 255, 255, u"PICTURE 1 PICTURE 9 PICTURE 3 PICTURE 4 PICTURE 2"_s);
        f.entry(1, 255, 255, u"GRAPHIC 3"_s);
        writeFile(tempPath(u"pics/hall.pic"_s), RecordingHost::picture("PIC hall"));
        writeFile(tempPath(u"pics/default.pic"_s), RecordingHost::picture("PIC default"));
        writeFile(tempPath(u"pics/small.pic"_s), RecordingHost::picture("PIC small"));
        writeFile(tempPath(u"pics/wide.pic"_s), RecordingHost::picture("PIC a very wide picture"));
        // A picture cut short is none: it would show what it does not hold.
        writeFile(tempPath(u"pics/cut.pic"_s), RecordingHost::picture("PIC cut").chopped(1));
        return load(f);
    }

    void describe(int loc)
    {
        setFlag(38, loc);
        engine.ShowLocationPicture(loc);
    }
};

TEST_F(EnginePicturesTest, TheFirstVisitShowsTheLocationsPictureLaterTheDefault)
{
    ASSERT_TRUE(loadAdventure());
    describe(0);
    EXPECT_EQ(host.pictures, QStringList{u"PIC hall"_s});
    EXPECT_EQ(s().exitItem(0, 0), 1);
    describe(0);
    describe(1); // no picture of its own
    EXPECT_EQ(host.pictures, (QStringList{u"PIC hall"_s, u"PIC default"_s}));
    EXPECT_EQ(s().exitItem(1, 0), 1);

    setFlag(29, 128); // once more, then the bit is cleared
    describe(0);
    EXPECT_EQ(host.pictures.last(), u"PIC hall"_s);
    EXPECT_EQ(flag(29), 0);

    describe(2); // a missing file: the old picture stays
    describe(3); // and a cut one
    EXPECT_EQ(host.pictures.size(), 3);
    EXPECT_EQ(s().strShownPicture, u"pics/hall.pic"_s);
}

TEST_F(EnginePicturesTest, ABlankPictureNameIsNoneAndTheDefaultShows)
{
    ASSERT_TRUE(loadAdventure());
    describe(4);
    EXPECT_EQ(host.pictures, QStringList{u"PIC default"_s});
}

TEST_F(EnginePicturesTest, GraphicThreeStopsLocationPictures)
{
    ASSERT_TRUE(loadAdventure());
    run(1);
    EXPECT_EQ(flag(29), 96);
    describe(0);
    EXPECT_EQ(host.pictures, QStringList{u"PIC default"_s});
    EXPECT_EQ(s().exitItem(0, 0), 0);
}

TEST_F(EnginePicturesTest, BrennShowsThePictureOnceWhenFlag29IsSet)
{
    ASSERT_TRUE(loadAdventure(u"Brenn"_s));
    describe(0);
    describe(0);
    setFlag(29, 1);
    describe(0);
    EXPECT_EQ(host.pictures, (QStringList{u"PIC hall"_s, u"PIC default"_s, u"PIC hall"_s}));
    EXPECT_EQ(flag(29), 0);
    run(1);
    EXPECT_EQ(flag(1013), 96);
}

TEST_F(EnginePicturesTest, PictureSkipsWhatIsMissingAndBreaksBeforeAWidePicture)
{
    ASSERT_TRUE(loadAdventure());
    host.lineWidthForPictures = 12;
    run(0);
    EXPECT_EQ(host.inlinePictures, (QStringList{u"PIC small"_s, u"PIC a very wide picture"_s}));
    EXPECT_EQ(host.take(), u"\n"_s); // the NEWLINE before the wide one
}

// An adventure that keeps its pictures in the database shows the copy stored
// from the very path the location or the default picture names, whether the
// file is there or not (a packaged game carries none), and PICTURE shows a
// location's copy of its file; a copy stored from
// another path, a field that holds no picture or a cut one, or an adventure
// that keeps its pictures as files shows the file.
TEST_F(EnginePicturesTest, PicturesKeptInTheDatabaseShowTheCopyStoredFromTheirPath)
{
    const struct
    {
        const char *what;
        bool inDatabase;
        QString hallFrom, defaultFrom;
        QVariant defaultCopy;
        bool filesThere;
        QStringList shown;
    } cases[] = {
        {"copies of the paths, no files", true, u"pics/hall.pic"_s, u"pics\\default.pic"_s, RecordingHost::picture("PIC default copy"),
         false, {u"PIC hall copy"_s, u"PIC default copy"_s}},
        {"copies of the paths beside the files", true, u" pics/hall.pic"_s, u"pics/default.pic"_s,
         RecordingHost::picture("PIC default copy"), true, {u"PIC hall copy"_s, u"PIC default copy"_s}},
        {"a copy of another path, a field emptied", true, u"pics/old.pic"_s, u" "_s, 1, true,
         {u"PIC hall"_s, u"PIC default"_s}},
        {"a copy cut short", true, u"pics/hall.pic"_s, u"pics/default.pic"_s,
         RecordingHost::picture("PIC default copy").chopped(1), true, {u"PIC hall copy"_s, u"PIC default"_s}},
        {"pictures kept as files", false, u"pics/hall.pic"_s, u"pics/default.pic"_s, RecordingHost::picture("PIC default copy"),
         true, {u"PIC hall"_s, u"PIC default"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.pictures.clear();
        host.inlinePictures.clear();
        AdventureFixture f;
        f.location(0, u"Hall"_s, QString(), QString(), u"pics/hall.pic"_s);
        f.location(1, u"Garden"_s);
        // PICTURE's picture has no copy of its own: it shows the copy a location keeps of its file.
        f.pictures = {{1, u"pics\\hall.pic"_s}};
        f.entry(0, 255, 255, u"PICTURE 1"_s);
        f.setting(u"graphics"_s, true).setting(u"graphicsindb"_s, c.inDatabase);
        f.setting(u"defpickey"_s, u"Default"_s).setting(u"defpicloc"_s, u"pics/default.pic"_s);
        ASSERT_TRUE(load(f));
        core::Connection &db = core::AdventureConnection();
        db.execute(u"ALTER TABLE Locations ADD COLUMN oldpicloc TEXT"_s);
        db.execute(u"ALTER TABLE Adventure ADD COLUMN defpicgraphic BLOB"_s);
        db.execute(u"ALTER TABLE Adventure ADD COLUMN olddefpicloc TEXT"_s);
        db.execute(u"UPDATE Locations SET picgraphic = ?, oldpicloc = ? WHERE locnum = 0"_s,
                   {RecordingHost::picture("PIC hall copy"), c.hallFrom});
        db.execute(u"UPDATE Adventure SET defpicgraphic = ?, olddefpicloc = ?"_s, {c.defaultCopy, c.defaultFrom});
        QFile::remove(tempPath(u"pics/hall.pic"_s));
        QFile::remove(tempPath(u"pics/default.pic"_s));
        if (c.filesThere) {
            writeFile(tempPath(u"pics/hall.pic"_s), RecordingHost::picture("PIC hall"));
            writeFile(tempPath(u"pics/default.pic"_s), RecordingHost::picture("PIC default"));
        }
        describe(0);
        describe(1);
        EXPECT_EQ(host.pictures, c.shown);
        run(0);
        EXPECT_EQ(host.inlinePictures, QStringList{c.shown.front()});
    }
}

TEST_F(EnginePicturesTest, OnlyRegularFilesInsideTheFolderOfPictureSizeAreRead)
{
    // The adventure lies in a folder of its own; beside it lies a file it must not read.
    const QString folder = tempPath(u"inside"_s);
    ASSERT_TRUE(QDir().mkpath(folder + u"/pics"_s));
    writeFile(tempPath(u"outside.pic"_s), RecordingHost::picture("PIC outside"));
    writeFile(folder + u"/pics/hall.pic"_s, RecordingHost::picture("PIC hall"));
    QFile::remove(folder + u"/pics/link.pic"_s);
    ASSERT_TRUE(QFile::link(tempPath(u"outside.pic"_s), folder + u"/pics/link.pic"_s));
    QFile::remove(folder + u"/pics/pipe.pic"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/pics/pipe.pic"_s).constData(), 0600), 0);
    QFile huge(folder + u"/pics/huge.pic"_s);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(RecordingHost::picture("PIC huge"));
    ASSERT_TRUE(huge.resize(64 * 1024 * 1024)); // sparse: no room taken
    huge.close();

    const QString paths[] = {u"../outside.pic"_s, tempPath(u"outside.pic"_s), u"pics/link.pic"_s,
                             u"pics/pipe.pic"_s, u"pics/huge.pic"_s, u"/dev/zero"_s, u"pics"_s,
                             u"pics\\hall.pic"_s};
    AdventureFixture f;
    for (int n = 0; n < int(std::size(paths)); ++n)
        f.location(n, u"Room"_s, QString(), QString(), paths[n]);
    f.setting(u"graphics"_s, true);
    f.pictures = {{1, u"../outside.pic"_s}, {2, u"pics/pipe.pic"_s}, {3, u"pics/hall.pic"_s}};
    f.entry(0, 255, 255, u"PICTURE 1 PICTURE 2 PICTURE 3"_s);
    core::CloseDatabase();
    QString error;
    const QString path = f.write(folder + u"/adventure.tqx"_s, &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    UseDatabase(path);
    ASSERT_TRUE(engine.loadOnly());

    for (int n = 0; n < int(std::size(paths)) - 1; ++n) {
        describe(n);
        EXPECT_TRUE(host.pictures.isEmpty()) << paths[n].toStdString();
    }
    describe(int(std::size(paths)) - 1); // the picture inside, named with "\\"
    EXPECT_EQ(host.pictures, QStringList{u"PIC hall"_s});
    run(0);
    EXPECT_EQ(host.inlinePictures, QStringList{u"PIC hall"_s});
    QFile::remove(folder + u"/pics/pipe.pic"_s);
}

} // namespace
} // namespace orvix::test
