// Pictures in the engine: which location picture is due, the switches of
// GRAPHIC, missing files, and PICTURE.

#include "EngineTestSupport.h"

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
        f.setting(u"graphics"_s, true).setting(u"defpickey"_s, u"d"_s).setting(u"defpicloc"_s, u"pics/default.pic"_s);
        f.pictures = {{1, u"pics/small.pic"_s}, {2, u"pics/wide.pic"_s}, {3, QString()}};
        f.entry(0, 255, 255, u"PICTURE 1 PICTURE 9 PICTURE 3 PICTURE 2"_s);
        f.entry(1, 255, 255, u"GRAPHIC 3"_s);
        writeFile(tempPath(u"pics/hall.pic"_s), "PIC hall");
        writeFile(tempPath(u"pics/default.pic"_s), "PIC default");
        writeFile(tempPath(u"pics/small.pic"_s), "PIC small");
        writeFile(tempPath(u"pics/wide.pic"_s), "PIC a very wide picture");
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
    EXPECT_EQ(host.pictures.size(), 3);
    EXPECT_EQ(s().strShownPicture, u"pics/hall.pic"_s);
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

} // namespace
} // namespace orvix::test
