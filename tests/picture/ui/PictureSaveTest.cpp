// Update: the Pictures row, the BMP file, the room link; Browse and the room box.
#include "EditorFixture.h"

#include "core/Database.h"
#include "core/Palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

// Every pixel of the BMP file equals the display's.
void expectFileShows(const QString &path, const picture::PictureBox &box)
{
    // The size follows from 24-bit rows: 256 pixels take 768 bytes, a multiple of 4, so the rows
    // carry no padding. With 176 rows after a 54-byte header the file is 135222 bytes. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_EQ(QFileInfo(path).size(), 54 + 176 * 768);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(54);
    EXPECT_EQ(header.left(2), "BM");
    EXPECT_EQ(int(header.at(28)), 24); // bits per pixel
    const QImage image(path);
    ASSERT_EQ(image.size(), QSize(256, 176));
    // Differences are counted and reported once, so a wrong file gives one failure and not one for
    // each of its 45056 pixels.
    int differing = 0;
    for (int r = 0; r < 176; ++r)
        for (int c = 0; c < 256; ++c) {
            // QImage and the display both count rows from the top, so the same c and r name the
            // same pixel in each. The masks below drop the alpha byte, which the display's colour
            // has no part in.
            const unsigned int v = box.at(c, r);
            const QRgb want = qRgb(core::RedOf(v), core::GreenOf(v), core::BlueOf(v));
            differing += (image.pixel(c, r) & 0xFFFFFF) != (want & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
}

} // namespace

TEST_F(EditorTest, TypedPictureSavesAndDrawsTheSameWhenReopened)
{
    picture::PictureEditor &e = open(7);
    const QStringList lines = {u"INK 2"_s, u"ABSMOVE"_s, u"LINE"_s, u"LINE"_s, u"LINE"_s, u"LINE"_s, u"FILL"_s};
    // Entry i is where the cursor stands when line i is typed, so the two lists must stay the same
    // length. INK ignores its place.
    const int points[][2] = {{0, 0}, {40, 40}, {120, 40}, {120, 110}, {40, 110}, {40, 40}, {70, 70}};
    for (int i = 0; i < lines.size(); ++i) {
        cursorTo(points[i][0], points[i][1]);
        ASSERT_TRUE(type(lines.at(i))) << lines.at(i).toStdString();
    }
    const QString typed = drawstring();
    // ABSMOVE stores the cursor itself, while LINE and FILL store the offset from the pen. The
    // first LINE goes from 40,40 to 120,40 and becomes 80 0; FILL at 70,70, with the pen back at
    // 40,40, becomes 30 30.
    EXPECT_EQ(typed, u"INK 2 ABSMOVE 40 40 LINE 0 80 0 LINE 0 0 70 LINE 0 -80 0 LINE 0 0 -70 FILL 30 30 END"_s);

    e.setSaveAsRoomPic(true);
    EXPECT_EQ(e.proposedSaveName().value_or(QString()), u"Room007"_s);
    // The second argument is the path the dialog answers with. It has no extension, and browse()
    // must add .bmp and cut the folder off to reach the name expected below.
    prompts().expectSaveFile(u"Save Graphics Picture As"_s, folder() + u"/Room007"_s);
    e.browse();
    EXPECT_EQ(e.saveName, u"Room007.bmp"_s);
    prompts().expectMessage(u"Does picture draw OK"_s, core::PromptAnswer::Yes);
    ASSERT_TRUE(e.update());
    prompts().verifyAllMet();

    const QString bmp = folder() + u"/Room007.bmp"_s;
    expectFileShows(bmp, e.drawer().Picture1);
    // The pixels are copied before the picture is opened again, and the redraw at the end of the
    // reopening is compared with this copy.
    const std::vector<unsigned int> saved = e.drawer().Picture1.pixels();
    // The filled box is red inside and the outside is white.
    EXPECT_EQ(e.drawer().Picture1.at(80, 100), core::SpectrumColor(2));
    EXPECT_EQ(e.drawer().Picture1.at(10, 10), core::SpectrumColor(7));
    EXPECT_EQ(field(u"SELECT drawstring FROM Pictures WHERE locnum=7"_s).toString(), typed);
    EXPECT_EQ(field(u"SELECT picname FROM Pictures WHERE locnum=7"_s).toString(), u"Room007.bmp"_s);
    EXPECT_EQ(field(u"SELECT roompicnum FROM Pictures WHERE locnum=7"_s).toInt(), 7);
    EXPECT_EQ(field(u"SELECT loctype FROM Pictures WHERE locnum=7"_s).toString(), u"Subroutine"_s);
    EXPECT_EQ(field(u"SELECT picloc FROM Locations WHERE locnum=7"_s).toString(), u"Room007.bmp"_s);
    // The key is built from the plain room number, Room7, unlike the file name, which pads it to
    // three digits.
    EXPECT_EQ(field(u"SELECT pickey FROM Locations WHERE locnum=7"_s).toString(), u"Room7"_s);

    picture::PictureEditor &again = open(7);
    EXPECT_EQ(again.drawstringText, typed);
    EXPECT_TRUE(again.saveAsRoomPic);
    EXPECT_EQ(again.saveName, u"Room007.bmp"_s);
    ASSERT_TRUE(type(u"REDRAW"_s));
    EXPECT_TRUE(again.drawer().Picture1.pixels() == saved);

    // Saving again asks before the file is replaced; No keeps it.
    const QDateTime written = QFileInfo(bmp).lastModified();
    // Both questions are queued in the order update() asks them: the drawing is confirmed first,
    // and only then is the existing file mentioned.
    prompts().expectMessage(u"Does picture draw OK"_s, core::PromptAnswer::Yes);
    prompts().expectMessage(u"File Room007.bmp Exists. OverWrite"_s, core::PromptAnswer::No);
    // Declining the overwrite is not a failure: update() still returns true and only the file is
    // left alone, as the unchanged time stamp shows.
    ASSERT_TRUE(again.update());
    EXPECT_EQ(prompts().shown().back().title, u"File Exists"_s);
    EXPECT_EQ(QFileInfo(bmp).lastModified(), written);
}

TEST_F(EditorTest, AnsweringNoToTheDrawingSavesNoFile)
{
    // The picture starts out linked to room 5 through room5.bmp, and the room's own row names the
    // same file. Both ends of the link have to match for the room's side to be cleared.
    addPicture(5, u"INK 2 END"_s, u"Picture"_s, 7, 0, u"room5.bmp"_s, 5);
    addLocation(5, u"Hall"_s, u"The hall"_s, u"room5.bmp"_s);
    picture::PictureEditor &e = open(5);
    prompts().expectMessage(u"Does picture draw OK"_s, core::PromptAnswer::No);
    ASSERT_TRUE(e.update());
    EXPECT_FALSE(QFileInfo::exists(folder() + u"/room5.bmp"_s));
    // QString() compares equal to an empty string, so a cleared name passes whether the column
    // holds NULL or empty text.
    EXPECT_EQ(field(u"SELECT picname FROM Pictures WHERE locnum=5"_s).toString(), QString());
    // -1 is the stored value for a picture that belongs to no room.
    EXPECT_EQ(field(u"SELECT roompicnum FROM Pictures WHERE locnum=5"_s).toInt(), -1);
    // The room showed this picture's file, so its link goes.
    EXPECT_EQ(field(u"SELECT picloc FROM Locations WHERE locnum=5"_s).toString(), QString());
}

TEST_F(EditorTest, AnUnlinkedPictureLeavesOtherRoomLinksAlone)
{
    addLocation(5, u"Hall"_s, u"The hall"_s, u"other.bmp"_s);
    addPicture(5, u"END"_s);
    picture::PictureEditor &e = open(5);
    ASSERT_TRUE(e.update());
    EXPECT_EQ(field(u"SELECT picloc FROM Locations WHERE locnum=5"_s).toString(), u"other.bmp"_s);
    EXPECT_EQ(field(u"SELECT pickey FROM Locations WHERE locnum=5"_s).toString(), u"Room5"_s);

    // Moving a link from room 7 to room 5 unlinks 7 when it still shows this picture.
    addLocation(7, u"Cellar"_s, u"The cellar"_s, u"mine.bmp"_s);
    // Picture 12 and room 7 both name mine.bmp, so the room's link counts as this picture's own
    // and may be removed when the picture moves.
    addPicture(12, u"END"_s, u"Picture"_s, 7, 0, u"mine.bmp"_s, 7);
    core::AdventureConnection().execute(
        u"UPDATE Locations SET picgraphic=?, oldpicloc='mine.bmp' WHERE locnum=7"_s, {QByteArray("kept copy")});
    picture::PictureEditor &moved = open(12);
    moved.roomNumText = u"5"_s;
    ASSERT_TRUE(moved.update());
    EXPECT_EQ(field(u"SELECT picloc FROM Locations WHERE locnum=7"_s).toString(), QString());
    // The copy room 7 kept of the file goes with its link.
    EXPECT_TRUE(field(u"SELECT picgraphic FROM Locations WHERE locnum=7"_s).isNull());
    EXPECT_EQ(field(u"SELECT oldpicloc FROM Locations WHERE locnum=7"_s).toString(), QString());
    // Room 5 still held other.bmp from the first half of the test. Here the picture is linked to
    // that room, so its link is replaced, where the unlinked picture above had to leave it.
    EXPECT_EQ(field(u"SELECT picloc FROM Locations WHERE locnum=5"_s).toString(), u"mine.bmp"_s);
    EXPECT_EQ(field(u"SELECT pickey FROM Locations WHERE locnum=5"_s).toString(), u"Room5"_s);
}

TEST_F(EditorTest, RoomNumberAndFileNameAreCheckedBeforeAnythingIsWritten)
{
    addPicture(5, u"INK 2 END"_s);
    picture::PictureEditor &e = open(5);
    // The room number and the file name are demanded only of a room picture, so this has to be on
    // for the cases below.
    e.setSaveAsRoomPic(true);
    struct Case
    {
        QString text;
        QString message;
    };
    // No file name is set in any of these cases, yet the first three report the room number, which
    // shows that it is checked first. Only 7, which passes that check, gets as far as the missing
    // name.
    const Case cases[] = {
        {QString(), u"To save it, you must have a Room Number"_s},
        {u"99"_s, u"99 is not a valid room number"_s},
        {u"12x"_s, u"12x is not a Room Number: type the room's number in digits"_s},
        {u"7"_s, u"To save it as a Room Picture, choose its File Name with Browse"_s},
    };
    prompts().allowAnyMessage();
    for (const Case &c : cases) {
        e.roomNumText = c.text;
        EXPECT_FALSE(e.update());
        EXPECT_EQ(prompts().messages().last(), u"Error: "_s + c.message);
    }
    EXPECT_EQ(field(u"SELECT drawstring FROM Pictures WHERE locnum=5"_s).toString(), u"INK 2 END"_s);
    // Leading zeros are accepted, so 007 is read as room 7.
    e.roomNumText = u"007"_s;
    EXPECT_TRUE(e.validateRoomNum());
}

TEST_F(EditorTest, BrowseKeepsTheFileInsideTheAdventureFolder)
{
    addPicture(5, u"END"_s);
    picture::PictureEditor &e = open(5);
    // Adv2 lies beside the adventure's folder, so a file in it is neither in that folder nor below
    // it.
    QDir().mkpath(tempPath(u"games/Adv2"_s));
    QDir().mkpath(folder() + u"/pics"_s);
    prompts().expectSaveFile(u"Save Graphics"_s, folder() + u"/pics/hall.bmp"_s);
    e.browse();
    EXPECT_EQ(e.saveName, u"pics/hall.bmp"_s);
    prompts().expectSaveFile(u"Save Graphics"_s, tempPath(u"games/Adv2/x.bmp"_s));
    prompts().expectMessage(u"The Picture must be at or below the directory of the game"_s);
    e.browse();
    EXPECT_EQ(e.saveName, u"pics/hall.bmp"_s);
    e.setSaveAsRoomPic(true);
    // An empty path stands for a cancelled dialog. It clears the name chosen before and also takes
    // the room picture setting off, while the refused path above changed nothing.
    prompts().expectSaveFile(u"Save Graphics"_s, QString());
    e.browse();
    EXPECT_TRUE(e.saveName.isEmpty());
    EXPECT_FALSE(e.saveAsRoomPic);
    prompts().verifyAllMet();
}

TEST_F(EditorTest, AFileThatCannotBeWrittenKeepsEverythingAsItWas)
{
    // A stored name leading out of the folder, and one whose folder is missing.
    for (const QString &name : {u"../outside.bmp"_s, u"missing/x.bmp"_s}) {
        SCOPED_TRACE(name.toStdString());
        addPicture(5, u"END"_s, u"Picture"_s, 7, 0, name);
        picture::PictureEditor &e = open(5);
        // The unsaved INK 3 tells the two copies apart: after the failure the row must still hold
        // END and the editor must still hold INK 3 END, so the author can try again.
        ASSERT_TRUE(type(u"INK 3"_s));
        prompts().allowAnyMessage();
        EXPECT_FALSE(e.update());
        EXPECT_EQ(field(u"SELECT drawstring FROM Pictures WHERE locnum=5"_s).toString(), u"END"_s);
        EXPECT_EQ(e.drawstringText, u"INK 3 END"_s);
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/outside.bmp"_s)));
    }
    // The messages of both rounds are joined, since each name fails in its own way: the first for
    // leading out of the folder, the second because the file cannot be written.
    const QString shown = prompts().messages().join(u'\n');
    EXPECT_TRUE(shown.contains(u"Error: The Picture must be at or below the directory of the game"_s));
    EXPECT_TRUE(shown.contains(u"could not be saved"_s));
}

} // namespace orvix::test
