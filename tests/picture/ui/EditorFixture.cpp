/*
 * Gives each editor test its own database with three known locations, and compares whole picture
 * surfaces. A test adds rows first, then calls open, which loads them into a new editor, and from
 * there types lines or presses keys on that editor. The row helpers replace what is stored under
 * the same number, so a test can set up one picture several times. Core state, database state and
 * builder hooks are global, and TearDown resets the last two.
 */
#include "EditorFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

::testing::AssertionResult sameSurface(const picture::PictureBox &shown, const picture::PictureBox &redrawn)
{
    int differ = 0;
    QString first;
    // The counter is raised only when two pixels differ, and the text is built for the first of
    // them alone. The position is given in drawstring coordinates, so row 155 is reported as y 20.
    for (int r = 0; r < picture::PictureBox::Height; ++r)
        for (int c = 0; c < picture::PictureBox::Width; ++c)
            if (shown.at(c, r) != redrawn.at(c, r) && differ++ == 0)
                first = u"(%1, %2): shown %3, redrawn %4"_s.arg(c).arg(picture::PictureBox::Height - 1 - r)
                            .arg(shown.at(c, r), 6, 16, QChar(u'0')).arg(redrawn.at(c, r), 6, 16, QChar(u'0'));
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, first at " << first.toStdString();
}

void EditorTest::SetUp()
{
    QDir().mkpath(tempPath(u"defs"_s));
    const QString definitions = tempPath(u"defs/Orvix.ini"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = definitions;
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    state.UseGraphics = true;
    state.UseCharSets = true;
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    QDir().mkpath(folder());
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(false, folder() + u"/Pictures.tqx"_s);
    ASSERT_TRUE(created.created()) << created.message.toStdString();
    core::databaseState().AdventureFolder = folder();
    addLocation(5, u"Hall"_s, u"The hall"_s);
    addLocation(7, u"Cellar"_s, u"The cellar"_s);
    // The short description is blank, so the editor falls back to the long one and shows the
    // strCurChr in it as a space: "A cave Dark".
    addLocation(12, u"  "_s, u"A cave"_s + state.strCurChr + u"Dark"_s);
}

void EditorTest::TearDown()
{
    // The editor is destroyed while the database is still open.
    editor.reset();
    dbcreate::builderHooks() = {};
    core::CloseDatabase();
    core::resetDatabaseState();
}

QString EditorTest::folder()
{
    return tempPath(u"games/Adv"_s);
}

void EditorTest::addLocation(int locnum, const QString &shortDesc, const QString &desc, const QString &picloc)
{
    core::Connection &db = core::AdventureConnection();
    // Clears any row with this number, so the insert leaves exactly one.
    db.execute(u"DELETE FROM Locations WHERE locnum=?"_s, {locnum});
    // The key follows from the picture file: location 5 with a file gets "Room5", and without one
    // it stays empty.
    db.execute(u"INSERT INTO Locations (locnum, exits, locshortdesc, locdesc, picloc, pickey) "
               u"VALUES (?, '', ?, ?, ?, ?)"_s,
               {locnum, shortDesc, desc, picloc, picloc.isEmpty() ? QString() : u"Room"_s + QString::number(locnum)});
}

void EditorTest::addPicture(int locnum, const QString &drawstring, const QString &type, int paper, int ink,
                            const QString &picname, int room)
{
    core::Connection &db = core::AdventureConnection();
    db.execute(u"DELETE FROM Pictures WHERE locnum=?"_s, {locnum});
    db.execute(u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) "
               u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
               {locnum, type, paper, ink, drawstring, picname, room});
}

QVariant EditorTest::field(const QString &sql, const QVariantList &params)
{
    return core::AdventureConnection().scalar(sql, params);
}

picture::PictureEditor &EditorTest::open(int n)
{
    // The new editor is built before the old one is destroyed, and a reference returned by an
    // earlier call is dangling afterwards. Tests that open twice must use the new reference or the
    // editor member.
    editor = std::make_unique<picture::PictureEditor>();
    editor->load(n);
    return *editor;
}

void EditorTest::cursorTo(int x, int y)
{
    // Writes the position directly, with no wrapping and no cursor line drawn; y counts up from
    // the bottom.
    editor->state().intCursorX = x;
    editor->state().intCursorY = y;
}

} // namespace orvix::test
