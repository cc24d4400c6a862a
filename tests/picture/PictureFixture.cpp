/*
 * Runs each picture test against a real database file and a drawer whose display and mask surfaces
 * can be read back pixel by pixel. SetUp creates the database, stores picture 5 and puts the
 * drawer over it; a test then adds rows, draws, and checks single pixels or compares text dumps
 * with stored files. The builder hooks and the database state are global, so TearDown has to reset
 * them before the next test starts.
 */
#include "PictureFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

// A failing ASSERT ends SetUp at once; googletest then skips the test body but still runs
// TearDown.
void PictureTest::SetUp()
{
    QDir().mkpath(tempPath(u"defs"_s));
    const QString definitions = tempPath(u"defs/Orvix.ini"_s);
    // QFile::copy neither creates folders nor overwrites a file, so the folder is made first and
    // the target must not exist yet.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = definitions;
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    state.UseGraphics = true;
    state.UseCharSets = true;
    // Set before CreateNewDatabase runs, so that the do-nothing hook is in force during the build.
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    QDir().mkpath(tempPath(u"games"_s));
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(false, tempPath(u"games/Pictures.tqx"_s));
    ASSERT_TRUE(created.created()) << created.message.toStdString();
    addPicture(5, u"END"_s, u"Location"_s);

    data = std::make_unique<picture::DatabasePictureData>();
    drawer = std::make_unique<picture::PictureDrawer>(*data);
    drawer->state.picture = picture::EditedPicture{5, u"Location"_s, 7, 0};
    drawer->setPacer(&pacer);
}

void PictureTest::TearDown()
{
    // The drawer was built on *data, so it is destroyed first. Both resets do nothing on a null
    // pointer, which is the case when SetUp ended early.
    drawer.reset();
    data.reset();
    dbcreate::builderHooks() = {};
    core::CloseDatabase();
    core::resetDatabaseState();
}

void PictureTest::addPicture(int locnum, const QString &drawstring, const QString &type, int paper, int ink)
{
    core::AdventureConnection().execute(
        u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, RoomPicNum) VALUES (?, ?, ?, ?, ?, -1)"_s,
        {locnum, type, paper, ink, drawstring});
}

void PictureTest::addGlyph(int set, int charnum, const QString &vals)
{
    // The key combines set and character: set 1, character 66 gives 1066. Keys stay distinct while
    // character numbers are below 1000.
    core::AdventureConnection().execute(
        u"INSERT INTO Characters (CharKey, CharSet, CharSetNum, CharNum, CharSetName, CharVals) "
        u"VALUES (?, ?, ?, ?, ?, ?)"_s,
        {set * 1000 + charnum, set, u"SET "_s + QString::number(set), charnum, u"Test"_s, vals});
}

picture::DrawResult PictureTest::draw(const QString &drawstring)
{
    // EXPECT is used because googletest's ASSERT macros cannot stand in a function that returns a
    // value.
    const picture::DrawResult result = drawer->CommDraw(drawstring, 0, 0, 9999, u"Test"_s);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    return result;
}

int PictureTest::displayIndex(int column, int row) const
{
    const unsigned int colour = display(column, row);
    // The match must be exact; if two entries had the same colour, the lower index would be
    // returned.
    for (int i = 0; i < 16; ++i)
        if (core::SpectrumColor(i) == colour)
            return i;
    return -1;
}

bool PictureTest::maskInk(int column, int row) const
{
    return mask(column, row) == drawer->state.lngMaskInk;
}

QString PictureTest::displayDump(int left, int top, int width, int height) const
{
    QString dump;
    for (int r = top; r < top + height; ++r) {
        for (int c = left; c < left + width; ++c) {
            const int index = displayIndex(c, r);
            // Base 16 keeps every pixel one character wide, so columns line up: index 10 becomes
            // 'a'.
            dump += index < 0 ? u'?' : QString::number(index, 16).at(0);
        }
        dump += u'\n';
    }
    return dump;
}

QString PictureTest::maskDump(int left, int top, int width, int height) const
{
    QString dump;
    for (int r = top; r < top + height; ++r) {
        for (int c = left; c < left + width; ++c) {
            const unsigned int colour = mask(c, r);
            // Ink and paper are tested before the palette, so a point drawn in a palette colour
            // equal to the mask paper shows as '.'.
            if (colour == drawer->state.lngMaskInk)
                dump += u'#';
            else if (colour == drawer->state.lngMaskPaper)
                dump += u'.';
            else
                dump += QString::number(core::ColorIndex(colour, 0), 16);
        }
        dump += u'\n';
    }
    return dump;
}

void PictureTest::expectGolden(const QString &dump, const QString &name) const
{
    const QString path = QString::fromUtf8(ORVIX_PICTURE_TEST_DATA) + u'/' + name;
    // Setting the variable is enough, even to an empty value. Nothing is compared in this mode.
    if (qEnvironmentVariableIsSet("ORVIX_WRITE_GOLDEN")) {
        writeFile(path, dump.toLatin1());
        return;
    }
    // Opened without text translation, so a carriage return in the stored file counts as a
    // difference.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(dump.toStdString(), QString::fromLatin1(file.readAll()).toStdString()) << name.toStdString();
}

} // namespace orvix::test
