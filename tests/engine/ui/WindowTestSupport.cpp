/*
 * Builds a small playable adventure, gives its database glyphs when it uses character sets, and
 * drives the engine window over it by menu and keys. Loading goes from fixture to file on disk,
 * then through the window's own load action, so tests take the path a player takes. The window
 * reads engine, output and core state that the whole process shares, so each test resets that
 * state first and tears the window down before the database. Typing needs an open window, and goes
 * to the screen the core state selects.
 */
#include "WindowTestSupport.h"

#include "TestDatabase.h"
#include "TestSupport.h"

#include "engine/EngineState.h"
#include "text/TextOutput.h"
#include "engine/ui/CharSetScreen.h"
#include "engine/ui/RichTextScreen.h"
#include "engine/ui/frmOrvEngMain.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/graphics/GlyphStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextStream>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

AdventureFixture WindowAdventure(const QString &type, bool charSets)
{
    AdventureFixture f(type);
    struct W
    {
        int num;
        const char16_t *word;
        int wordType;
    };
    // Synonyms share a number: N and NORTH are both 2, so the exit "2 1" below takes either word
    // to location 1.
    static const W kWords[] = {
        {2, u"N", 2},      {2, u"NORTH", 2},  {3, u"S", 2},     {3, u"SOUTH", 2}, {20, u"LOOK", 0},
        {21, u"SLEEP", 0}, {22, u"CLEAR", 0}, {23, u"COUNT", 0}, {24, u"GET", 0},  {25, u"INVEN", 0},
        {26, u"QUIT", 0},  {50, u"LAMP", 2},
    };
    for (const W &w : kWords)
        f.word(w.num, QString::fromUtf16(w.word), w.wordType);
    f.location(0,
               u"<ink=6>THE GREAT HALL<ink> You stand in a vaulted hall of grey stone. A door leads north "
               u"into the garden."_s,
               u"2 1"_s);
    f.location(1, u"<inverse>THE WALLED GARDEN</inverse> Roses climb the old walls. The hall is south."_s,
               u"3 0"_s);
    f.object(0, u"A brass lamp."_s, 0, 1, 0, 50);
    f.message(0, u"Time passes."_s);
    f.message(1, u"<ink=5>One<ink> <ink=2>two<ink> <ink=4>three<ink> four five six seven eight nine ten."_s);
    f.sysMessage(1, u"You can also see:"_s).sysMessage(2, u"What now?"_s).sysMessage(3, u"What now?"_s);
    f.sysMessage(4, u"What now?"_s).sysMessage(5, u"What now?"_s).sysMessage(33, u"&gt;"_s);
    f.sysMessage(34, u"&sp;"_s).sysMessage(9, u"You are carrying:"_s).sysMessage(11, u"Nothing at all."_s);
    f.sysMessage(13, u"Would you like to play again?"_s).sysMessage(12, u"Do you really want to stop?"_s);
    f.sysMessage(30, u"Y"_s).sysMessage(31, u"N"_s).sysMessage(36, u"You take _."_s);
    f.sysMessage(48, u"."_s).sysMessage(46, u", "_s).sysMessage(47, u" and "_s);

    f.entry(1, u"_"_s, u"_"_s, u"NEWLINE"_s);
    f.entry(1, u"_"_s, u"_"_s, u"LISTOBJ"_s);
    f.entry(0, u"LOOK"_s, u"_"_s, u"DESC"_s);
    f.entry(0, u"SLEEP"_s, u"_"_s, u"PAUSE 50 MESSAGE 0 DONE"_s);
    f.entry(0, u"CLEAR"_s, u"_"_s, u"CLS DONE"_s);
    // Message 1 shows 49 characters without its tags, so ten of them fill more than 15 rows of 32
    // columns.
    f.entry(0, u"COUNT"_s, u"_"_s,
            u"MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 MESSAGE 1 "
            u"MESSAGE 1 DONE"_s);
    f.entry(0, u"GET"_s, u"_"_s, u"AUTOG DONE"_s);
    f.entry(0, u"INVEN"_s, u"_"_s, u"INVEN DONE"_s);
    f.entry(0, u"QUIT"_s, u"_"_s, u"QUIT END"_s);

    // The classic look: light text on black.
    f.setting(u"backcolor"_s, int(core::SpectrumColor(0)));
    f.setting(u"textcolor"_s, int(core::SpectrumColor(7)));
    f.setting(u"charsets"_s, charSets);
    f.setting(u"defprintwidth"_s, charSets ? 32 : 40);
    return f;
}

void AddShippedCharacterSet(const QString &path)
{
    QFile ini(QString::fromUtf8(ORVIX_DEFINITIONS_FILE));
    // A failed ASSERT leaves only this function; the caller carries on with the failure recorded.
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&ini);
    core::Connection c;
    QString error;
    ASSERT_EQ(c.open(path, core::DerivedPassword(path), &error), core::Connection::OpenStatus::Ok)
        << error.toStdString();
    if (!c.column(u"Characters"_s, u"charvals"_s))
        c.execute(u"ALTER TABLE Characters ADD COLUMN charvals TEXT"_s);
    // Rows already in the table go first, so their keys cannot clash with the ones inserted below.
    c.execute(u"DELETE FROM Characters"_s);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line == u"::ORVCHARACTERS"_s) {
            inSection = true;
            continue;
        }
        if (!inSection)
            continue;
        // The next section mark ends the reading; a blank line before it would fail the field
        // count.
        if (line.startsWith(u"::"_s))
            break;
        const QStringList fields = line.split(u'|');
        ASSERT_EQ(fields.size(), 11) << line.toStdString();
        QStringList rows;
        // Fields 3 to 10 are hexadecimal glyph rows, stored as decimal text: FF becomes 255.
        for (int i = 3; i < 11; ++i)
            rows << QString::number(fields[i].toInt(nullptr, 16));
        const int set = fields[0].toInt();
        const int code = fields[1].toInt();
        // The key stays unique while codes are below 1000: set 0, code 65 gives 65, and set 1
        // gives 1065.
        c.execute(u"INSERT INTO Characters (charkey, charset, charnum, charvals) VALUES (?, ?, ?, ?)"_s,
                  {set * 1000 + code, set, code, rows.join(u' ')});
    }
    c.close();
}

QString SaveShot(QWidget *widget, const QString &name)
{
    // What the player sees: the output of the turn laid out and painted.
    QCoreApplication::processEvents();
    const QImage shot = widget->grab().toImage();
    const QString path = tempPath(name);
    shot.save(path);
    // Saving an image does not create folders, so this one must exist first.
    QDir().mkpath(u"/tmp/orvix-shots"_s);
    shot.save(u"/tmp/orvix-shots/"_s + name);
    return path;
}

void EngineWindowTest::SetUp()
{
    engine::resetEngineState();
    engine::resetOutputState();
    core::ResetCharacterHost();
}

void EngineWindowTest::TearDown()
{
    // The fixture's members die only after TearDown, so without this the window would outlive its
    // database.
    window.reset();
    core::CloseDatabase();
    core::resetDatabaseState();
}

QString EngineWindowTest::writeFixture(const AdventureFixture &fixture)
{
    QString error;
    const QString path = fixture.write(tempPath(u"games/adventure.tqx"_s), &error);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    if (fixture.settings.value(u"charsets"_s).toBool())
        AddShippedCharacterSet(path);
    return path;
}

engine::frmOrvEngMain &EngineWindowTest::openWindow(bool startedFromIde)
{
    // No Qt parent, so the unique_ptr is the sole owner. On a second call the new window is built
    // before the old one is deleted.
    window = std::make_unique<engine::frmOrvEngMain>(startedFromIde, nullptr);
    window->resize(800, 600);
    window->show();
    return *window;
}

void EngineWindowTest::loadThroughFileMenu(const AdventureFixture &fixture)
{
    const QString path = writeFixture(fixture);
    // A window the test opened earlier is kept, so a test can choose how it starts or load another
    // game into it.
    if (!window)
        openWindow();
    // The answer must be queued before the trigger, which runs the load action at once.
    prompts().expectOpenFile(u"Open an Adventure"_s, path);
    window->MnuFileLoad->trigger();
}

void EngineWindowTest::type(const QString &text)
{
    // Looked up on every call, since loading an adventure can change the screen in use. The casts
    // give both branches one type.
    QWidget *screen = core::coreState().UseCharSets ? static_cast<QWidget *>(window->txtStatus)
                                                    : static_cast<QWidget *>(window->RichTextBox1);
    QTest::keyClicks(screen, text);
}

void EngineWindowTest::pressEnter()
{
    QWidget *screen = core::coreState().UseCharSets ? static_cast<QWidget *>(window->txtStatus)
                                                    : static_cast<QWidget *>(window->RichTextBox1);
    QTest::keyClick(screen, Qt::Key_Return);
}

QString EngineWindowTest::screenText() const
{
    // Keys typed in a character-set game go to txtStatus, which is not read here.
    return window->RichTextBox1->toPlainText();
}

} // namespace orvix::test
