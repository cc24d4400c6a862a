// The character-set file window in both modes, driven through its list and
// buttons with the file names and answers coming from the prompt service;
// and a set saved and loaded into another set, shown by the engine's
// character-set screen.

#include "CharSetFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/graphics/GlyphStore.h"
#include "editors/ui/frmLoadSaveSets.h"
#include "text/TextOutput.h"
#include "engine/ui/CharSetScreen.h"
#include "orvix/Version.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;

namespace {

// Opened without text mode, so line ends and single bytes compare exactly. A file that cannot be
// opened reads as empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The key joins set and character as set * 1000 + code: 3033 is character 33 of set 3, and 144 is
// character 144 of set 0.
QString charvals(int key)
{
    return core::AdventureConnection().scalar(u"SELECT charvals FROM characters WHERE charkey=?"_s, {key}).toString();
}

class LoadSaveSetsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::CreateCharSetAdventure();
        // Given a value so that the empty box title checked in the load test means "no title
        // passed", not a program title left unset.
        core::coreState().ProgramTitle = QString::fromLatin1(IdeProgramTitle);
    }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
        // Drops the glyphs held for this adventure, so the next test does not draw from them.
        core::ResetCharacterHost();
    }

    // Adds to the current selection; a test that wants another row calls clearSelection first.
    static void select(frmLoadSaveSets &w, std::initializer_list<int> rows)
    {
        for (int row : rows)
            w.lstSet->item(row)->setSelected(true);
    }
    // Opens the window in Load mode on the file at `path` for the row `charKey`.
    static void openForLoad(frmLoadSaveSets &w, int charKey, const QString &path)
    {
        core::coreState().CurrentRecord = charKey;
        // Form_Load itself asks for the file, so the answer must be waiting before the call.
        test::prompts().expectOpenFile(u"Load Character Set"_s, path);
        EXPECT_TRUE(w.Form_Load(frmLoadSaveSets::CharSetFileMode::Load));
    }
};

} // namespace

TEST_F(LoadSaveSetsWindow, SavesTheSelectedSetsInListOrder)
{
    frmLoadSaveSets w;
    w.Form_Load(frmLoadSaveSets::CharSetFileMode::Save);
    EXPECT_EQ(w.windowTitle(), u"Save Character Set(s)"_s);
    EXPECT_EQ(w.cmdSaveLoad->text(), u"Save"_s);
    ASSERT_EQ(w.lstSet->count(), 4);
    EXPECT_EQ(w.lstSet->item(1)->text(), u"1 - Caf\u00e9 Set"_s);

    test::prompts().expectMessage(u"No Set is selected"_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);

    select(w, {0, 1});
    // A cancelled dialog does nothing; the window stays.
    test::prompts().expectSaveFile(u"Save as a Character Set File"_s, QString());
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    // Rejected is also the result a dialog starts with, so this shows that it has not been
    // accepted yet.
    EXPECT_EQ(w.result(), QDialog::Rejected);

    // The default extension is added; an existing file is replaced only on Yes.
    const QString path = test::writeFile(test::tempPath(u"both.chr"_s), "keep me");
    test::prompts()
        .expectSaveFile(u"Save as a Character Set File"_s, test::tempPath(u"both"_s))
        .expectMessage(u"both.chr already exists. Do you want to replace it?"_s, core::PromptAnswer::No);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    EXPECT_EQ(fileBytes(path), "keep me");
    test::prompts()
        .expectSaveFile(u"Save as a Character Set File"_s, path)
        .expectMessage(u"both.chr already exists"_s, core::PromptAnswer::Yes);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const QByteArray bytes = fileBytes(path);
    EXPECT_TRUE(bytes.startsWith("CHARSETS\r\nDelim=|\r\nSET0000\r\nDefault\r\n0|0|0|0|0|0|0|0|0\r\n15|"));
    // The é is the single byte E9, not the two bytes of UTF-8. The space after it also ends the
    // hex escape in the literal.
    EXPECT_TRUE(bytes.contains("\r\nENDSET\r\nSET0001\r\nCaf\xe9 Set\r\n32|0|0|0|0|0|0|0|0\r\n"));
    EXPECT_FALSE(bytes.contains("\r\n65|24|36")) << "set 0 gives only its shades and its own graphics";
    EXPECT_TRUE(bytes.endsWith("65|24|60|102|126|102|102|102|0\r\nENDSET\r\n"));
}

TEST_F(LoadSaveSetsWindow, LoadsOneSetOfAFileIntoTheRowsSet)
{
    // The sets are numbered 2 and 5 while the target is set 3: the opened row decides where the
    // values go, not the number in the file.
    const QString path = test::writeFile(test::tempPath(u"two.chr"_s),
                                         "CHARSETS\r\nDelim=|\r\nSET0002\r\nMy Set 2\r\n33|9|9|9|9|9|9|9|9\r\n"
                                         "ENDSET\r\nSET0005\r\nDefault\r\n144|7|7|7|7|7|7|7|7\r\nENDSET\r\n");
    frmLoadSaveSets w;
    openForLoad(w, 3032, path);
    EXPECT_EQ(w.windowTitle(), u"Load Character Set 3"_s);
    EXPECT_EQ(w.Label1->text(), u"Select Set"_s);
    ASSERT_EQ(w.lstSet->count(), 2);
    EXPECT_EQ(w.lstSet->item(0)->text(), u"SET0002 - My Set 2"_s);

    select(w, {0, 1});
    test::prompts().expectMessage(u"Only one Set can be selected"_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    w.lstSet->clearSelection();
    select(w, {0});
    test::prompts().expectMessage(u"SET0002 - My Set 2 Loaded into Character Set 3"_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    // No title of its own: the box carries the program's name, not its internal title.
    EXPECT_EQ(test::prompts().shown().back().title, QString());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // Row 33 of the file lands on key 3033, and its bars become the spaces of the stored form.
    EXPECT_EQ(charvals(3033), u"9 9 9 9 9 9 9 9"_s);
}

TEST_F(LoadSaveSetsWindow, RefusalsLeaveTheWindowOpenAndTheRowsAsTheyWere)
{
    // Neither set is numbered 0 and both hold just row 144. "My Set 2" is refused as a set for Set
    // 0, while "Default" gets as far as its values and fails on 300, which is more than a byte
    // holds. That row is the ninth line of the file.
    const QString path = test::writeFile(test::tempPath(u"sets.chr"_s),
                                         "CHARSETS\r\nDelim=|\r\nSET0002\r\nMy Set 2\r\n144|9|9|9|9|9|9|9|9\r\n"
                                         "ENDSET\r\nSET0007\r\nDefault\r\n144|300|7|7|7|7|7|7|7\r\nENDSET\r\n");
    frmLoadSaveSets w;
    openForLoad(w, 144, path);
    test::prompts().expectMessage(u"No Set is selected"_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    select(w, {0});
    test::prompts().expectMessage(u"This is not a valid saveset for Set 0"_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    w.lstSet->clearSelection();
    select(w, {1});
    test::prompts().expectMessage(u"sets.chr, line 9: the row value \"300\""_s);
    QTest::mouseClick(w.cmdSaveLoad, Qt::LeftButton);
    // Checked after both refusals, so neither attempt may have written part of its set.
    EXPECT_EQ(charvals(144), u"1 2 3 4 5 6 7 8"_s);
    EXPECT_EQ(w.result(), QDialog::Rejected);

    // A file that is no character-set file, and a cancelled dialog: nothing to show.
    const QString other = test::writeFile(test::tempPath(u"notes.chr"_s), "Hello\r\n");
    for (const QString &choice : {other, QString()}) {
        frmLoadSaveSets again;
        core::coreState().CurrentRecord = 1065;
        test::prompts().expectOpenFile(u"Load Character Set"_s, choice);
        // A cancelled dialog is silent; the wrong file alone gives a message.
        if (!choice.isEmpty())
            test::prompts().expectMessage(u"notes.chr is not a Character Set File"_s);
        EXPECT_FALSE(again.Form_Load(frmLoadSaveSets::CharSetFileMode::Load));
        EXPECT_EQ(again.lstSet->count(), 0);
    }
}

TEST_F(LoadSaveSetsWindow, ASetSavedAndLoadedIntoAnotherSetShowsTheSameGlyphs)
{
    // The character-set screen, painting from the glyph cache.
    core::CoreState &s = core::coreState();
    s.UseCharSets = true;
    // 120 twips at 15 twips per pixel make a glyph 8 pixels high, the height copied below.
    s.GlyphSize = 120;
    // Ink and paper must differ, or every glyph would paint as the same plain block.
    text::INK(0);
    text::PAPER(7);
    core::ResetCharacterHost();
    core::CharacterHost().load();
    QWidget frame;
    frame.resize(400, 200);
    // The frame owns the screen and deletes it, so there is no delete here.
    auto *screen = new engine::CharSetScreen(&frame);
    screen->setTwipsPerPixel(15, 15);
    screen->setLaidOut({120, 120, 4365, 1350}, 1350, 1470, 135);
    // Clearing first removes what the previous set painted. The copy, 4 * 9 = 36 pixels wide for
    // the four characters, is an image of its own that later painting does not change.
    auto shown = [screen](int set) {
        text::CHARSET(set);
        screen->clearScreen();
        screen->printPiece(u"A! A"_s, false);
        return screen->boxImage().copy(0, 0, 4 * 9, 8);
    };
    const QImage set1 = shown(1);
    // Stops the test here if the sets already look alike, since the final comparison would then
    // prove nothing.
    ASSERT_NE(shown(2), set1) << "the sets differ before the load";

    const QString path = test::tempPath(u"set1.chr"_s);
    {
        frmLoadSaveSets save;
        save.Form_Load(frmLoadSaveSets::CharSetFileMode::Save);
        select(save, {1});
        test::prompts().expectSaveFile(u"Save as a Character Set File"_s, path);
        QTest::mouseClick(save.cmdSaveLoad, Qt::LeftButton);
    }
    {
        frmLoadSaveSets load;
        // Key 2065 lies in set 2, so set 1's file goes into another set. The file holds one set,
        // hence row 0 in the list.
        openForLoad(load, 2065, path);
        select(load, {0});
        test::prompts().expectMessage(u"Loaded into Character Set 2"_s);
        QTest::mouseClick(load.cmdSaveLoad, Qt::LeftButton);
    }
    // The glyphs are not loaded again here, so the window's own load must have refreshed what the
    // screen paints from.
    EXPECT_EQ(shown(2), set1);
}
