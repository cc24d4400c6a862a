// The adventure settings editor and the colour picker driven as the author
// drives them: clicks on tabs, swatches and buttons, typing into the boxes,
// Update and Exit; the engine then reads what Update wrote.

#include "AdvSettingsWindowFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;
using core::SpectrumColor;
using test::AdvSettingsWindow;
using test::RecordingMidi;

namespace {

// Drives the adventure settings editor and its colour picker through real widgets, then reads the
// result back from the database or from a freshly loaded engine state. A window is built for a run
// mode, "IDE" or "Engine", opened through the fixture, changed by clicks and typing, and left by
// Update, Exit, Esc or the close box. An expected prompt must be queued before the action that
// raises it, and verifyAllMet() after the action shows that it came. The core, sound and text
// output states are shared by the whole program, so tests set the values they rely on before
// building the window.
TEST_F(AdvSettingsWindow, PagesByRunModeAndDeveloperMode)
{
    {
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        ASSERT_EQ(w.TabStrip1->count(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(w.TabStrip1->isTabVisible(i));
        clickTab(w, 2);
        EXPECT_EQ(w.intCurPage(), 2);
        EXPECT_EQ(w.TabStrip1->tabText(5), u"Sound"_s);
        EXPECT_EQ(w.TabStrip1->tabToolTip(0), u"Adventure type/use pics/char sets/Save Pics/Print Width"_s);
    }
    {
        // The mode is set before the window is built, and the seventh tab, Source, is there as
        // soon as it opens.
        core::coreState().DeveloperMode = true;
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        ASSERT_EQ(w.TabStrip1->count(), 7);
        EXPECT_EQ(w.TabStrip1->tabText(6), u"Source"_s);
        EXPECT_EQ(w.cboSource->currentText(), stored(u"source"_s).toString());
        // The state outlives this window, so the mode goes off again before the Engine window
        // below is built.
        core::coreState().DeveloperMode = false;
    }
    frmOrvAdvSettings w(u"Engine"_s);
    open(w);
    EXPECT_EQ(w.TabStrip1->currentIndex(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(w.TabStrip1->isTabVisible(i));
    // Asking in code for a hidden page must not lead away from the sound page: the index has to
    // end at 5 again.
    w.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(w.TabStrip1->currentIndex(), 5);
}

// Several bad values are put in at once and mended one at a time, so each click on Update shows
// which check speaks next: object limit, save name, description length, then the untested voice.
// The stored name is compared after the last refusal, before the Update that succeeds.
TEST_F(AdvSettingsWindow, UpdateRunsTheChecksInOrderAndWritesNothingOnRefusal)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    const QString name = stored(u"advname"_s).toString();
    // Values put in without moving the focus: Update alone checks them.
    w.txtMaxObjects->setText(u"26"_s);
    w.txtSaveName->clear();
    // The object limit is on page 1, yet the Update button of page 4 must refuse it: the checks
    // cover the whole window and not just the page in view.
    clickTab(w, 4);
    test::prompts().expectMessage(u"Maximum value allowed is 25"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    test::prompts().verifyAllMet();
    w.txtMaxObjects->setText(u"25"_s);
    test::prompts().expectMessage(u"Must have a Save Name"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    test::prompts().verifyAllMet();
    w.txtSaveName->setText(u"GAME"_s);
    // At 256 characters the description is refused, and the message gives the length found.
    w.txtAdvDesc->setPlainText(QString(256, u'x'));
    test::prompts().expectMessage(u"You have 256"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    test::prompts().verifyAllMet();
    w.txtAdvDesc->setPlainText(u"A cave"_s);
    // A new voice must be heard before Update.
    clickTab(w, 5);
    w.cboVoice->setCurrentIndex(3);
    test::prompts().expectMessage(u"You must Test Voice before I can update!"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_5"_s), Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(stored(u"advname"_s).toString(), name);

    // The base is fixed so that the notes can be foretold: with 60 here, the first note expected
    // below is 54.
    engine::soundState().ChannelBase[0] = 60;
    // Drops whatever was sent earlier, so that the count of 31 covers the voice test alone.
    midi.sent.clear();
    QTest::mouseClick(w.cmdTest, Qt::LeftButton);
    EXPECT_TRUE(w.blnTested());
    // The 31 messages are a program change to voice 3 at the start, the same at the end, and 29
    // between them. In MIDI, 0xC0 is a program change and 0x90 a note-on, both on the first
    // channel. The size is asserted because the lines below index into the list.
    ASSERT_EQ(midi.sent.size(), 31u);
    EXPECT_EQ(midi.sent.front(), (std::pair<int, int>{0xC0, 3}));
    EXPECT_EQ(midi.sent[1], (std::pair<int, int>{0x90, 54}));
    EXPECT_EQ(midi.sent.back(), (std::pair<int, int>{0xC0, 3}));
    QTest::mouseClick(button(w, u"cmdUpdate_5"_s), Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(stored(u"defsndvoice"_s).toInt(), 3);
    EXPECT_EQ(stored(u"maxobj"_s).toInt(), 25);
    // The box held "A cave" without a space at the end; the stored text has one more character, a
    // trailing space.
    EXPECT_EQ(stored(u"advdesc"_s).toString(), u"A cave "_s);
}

TEST_F(AdvSettingsWindow, LeavingABoxChecksItAndARefusalKeepsTheFocus)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 1);
    retype(w.txtMaxObjects, u"26"_s);
    test::prompts().expectMessage(u"Maximum value allowed is 25"_s);
    QTest::keyClick(w.txtMaxObjects, Qt::Key_Tab);
    // Lets pending events run first, so that the focus is looked at where it finally settles.
    QApplication::processEvents();
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.txtMaxObjects->hasFocus());
    // Exit takes no focus, so leaving for it checks nothing.
    QTest::mouseClick(button(w, u"cmdExit_1"_s), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.updated());
}


// Esc and the close box ask before what was typed is dropped; No keeps the
// window and the typing, Yes closes and writes nothing. Exit asks nothing.
TEST_F(AdvSettingsWindow, EscapeAndTheCloseBoxAskBeforeDroppingChanges)
{
    // Both values are read before any window opens, to show at the end that the discarded author
    // and colour never reached the database.
    const QString author = stored(u"author"_s).toString();
    const unsigned int textColour = stored(u"textcolor"_s).toUInt();
    {
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        // Nothing changed: Esc closes at once.
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(test::prompts().shown().empty());
    }
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 4);
    w.txtAuthor->setFocus();
    QTest::keyClicks(w.txtAuthor, u" and friends"_s);
    // The answer No is given along with the expected text; the editor receives it as if the author
    // had pressed that button.
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    QTest::keyClick(w.txtAuthor, Qt::Key_Escape);
    test::prompts().verifyAllMet();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(test::prompts().shown().back().title, w.windowTitle());
    EXPECT_TRUE(w.txtAuthor->toPlainText().endsWith(u" and friends"_s));

    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::No);
    w.close();
    test::prompts().verifyAllMet();
    EXPECT_TRUE(w.isVisible());

    // A colour chosen on its swatch counts as a change too.
    w.txtAuthor->setPlainText(author);
    clickTab(w, 2);
    // Replaces the picker window with a fixed answer, colour 2. The author box was just put back
    // to its stored text, so the prompt that follows is owed to the colour alone.
    w.pickColour = [](int, unsigned int) -> std::optional<unsigned int> { return SpectrumColor(2); };
    w.lblTextColor_Click();
    test::prompts().expectMessage(u"Discard your changes?"_s, core::PromptAnswer::Yes);
    w.close();
    test::prompts().verifyAllMet();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(stored(u"author"_s).toString(), author);
    EXPECT_EQ(stored(u"textcolor"_s).toUInt(), textColour);
}

// The same kind of unsaved typing that makes Esc ask is dropped by Exit without a prompt, so the
// list of shown prompts must be empty.
TEST_F(AdvSettingsWindow, ExitLeavesWithoutAskingWhatWasTyped)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 4);
    w.txtAuthor->setPlainText(u"Someone else"_s);
    QTest::mouseClick(button(w, u"cmdExit_4"_s), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(test::prompts().shown().empty());
    EXPECT_NE(stored(u"author"_s).toString(), u"Someone else"_s);
}

TEST_F(AdvSettingsWindow, ChangesShowInTheEngineAfterUpdate)
{
    frmOrvAdvSettings w(u"IDE"_s);
    // The picker answers Blue for the paper and Yellow for the ink.
    w.pickColour = [](int type, unsigned int) -> std::optional<unsigned int> {
        return SpectrumColor(type == 2 ? 1 : 6);
    };
    open(w);
    clickTab(w, 0);
    w.cboPrintWidth->setFocus();
    w.cboPrintWidth->selectAll();
    // Too high a number ends at the upper limit, 80, and the 5 typed next ends at the lower one,
    // 30, once Tab leaves the box.
    QTest::keyClicks(w.cboPrintWidth, u"100"_s);
    QTest::keyClick(w.cboPrintWidth, Qt::Key_Tab);
    EXPECT_EQ(w.cboPrintWidth->value(), 80);
    w.cboPrintWidth->setFocus();
    w.cboPrintWidth->selectAll();
    QTest::keyClicks(w.cboPrintWidth, u"5"_s);
    QTest::keyClick(w.cboPrintWidth, Qt::Key_Tab);
    EXPECT_EQ(w.cboPrintWidth->value(), 30);
    w.cboPrintWidth->setFocus();
    w.cboPrintWidth->selectAll();
    QTest::keyClicks(w.cboPrintWidth, u"80"_s);
    QTest::keyClick(w.cboPrintWidth, Qt::Key_Tab);
    // One step is 5, so 80 becomes 75. That is neither limit, so finding 75 in the engine later
    // cannot be the result of clamping.
    w.cboPrintWidth->stepDown();
    EXPECT_EQ(w.cboPrintWidth->value(), 75);
    clickTab(w, 2);
    QTest::mouseClick(w.lblBackColor, Qt::LeftButton);
    QTest::mouseClick(w.lblTextColor, Qt::LeftButton);
    const int size = w.cboFontSize->findText(u"12"_s);
    // findText() gives -1 when the list has no such size; stopping here keeps that from being set
    // as the index.
    ASSERT_GE(size, 0);
    w.cboFontSize->setCurrentIndex(size);
    // Setting the index in code does not leave the box, so the check that goes with leaving it is
    // called directly.
    ASSERT_TRUE(w.cboFontSize_Validate());
    EXPECT_TRUE(w.RichTextBox1->isVisible());
    EXPECT_TRUE(w.RichTextBox1->toPlainText().endsWith(u"<Color>"_s));
    QTest::mouseClick(button(w, u"cmdUpdate_2"_s), Qt::LeftButton);
    ASSERT_TRUE(w.updated());

    // A new state filled from the database proves that Update stored the values, since nothing in
    // it can come from the editor's own fields.
    engine::EngineState state;
    const engine::LoadOutcome outcome = engine::LoadAdventureData(core::AdventureConnection(), state);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(state.Adventure.BackColor, SpectrumColor(1));
    EXPECT_EQ(state.Adventure.TextColor, SpectrumColor(6));
    EXPECT_EQ(state.Adventure.DefPrintWidth, 75);
    EXPECT_EQ(state.Adventure.FontSize, 12);
    // The text output keeps its own copy of the width, which has to agree with the loaded
    // adventure.
    EXPECT_EQ(text::outputState().AdventurePrintWidth, 75);
}

// A print width typed beyond the range is never stored unseen: above it
// the box shows the highest as the digit is typed; below it Update says so
// and shows the lowest, and stores it when pressed again.
TEST_F(AdvSettingsWindow, APrintWidthOutOfRangeIsBroughtIntoItVisibly)
{
    // One row holds the text typed, the text the box must end up showing, whether the first Update
    // is refused, and the number stored. For "500", the box shows 80 before Update is pressed and
    // 80 is stored without a prompt. For "20", the first Update prompts and changes the box to 30,
    // and the second stores 30.
    struct Case
    {
        const char16_t *typed, *shown;
        bool refused;
        int stored;
    };
    const Case cases[] = {
        {u"500", u"80", false, 80},
        {u"9999", u"80", false, 80},
        {u"20", u"30", true, 30},
        {u"55", u"55", false, 55},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        clickTab(w, 0);
        w.cboPrintWidth->setFocus();
        w.cboPrintWidth->selectAll();
        QTest::keyClicks(w.cboPrintWidth, QString::fromUtf16(c.typed));
        // A number that is too high is already corrected at this point, so the box can be compared
        // before Update. One that is too low is still as typed, and only the prompt is prepared.
        if (!c.refused) {
            EXPECT_EQ(w.cboPrintWidth->text(), QString::fromUtf16(c.shown));
        } else {
            test::prompts().expectMessage(u"Print Width must be from 30 to 80"_s);
        }
        QTest::mouseClick(button(w, u"cmdUpdate_0"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_EQ(w.cboPrintWidth->text(), QString::fromUtf16(c.shown));
        if (c.refused) {
            EXPECT_FALSE(w.updated());
            EXPECT_TRUE(w.cboPrintWidth->hasFocus());
            // The refusal left 30 in the box, so the same button now succeeds without another
            // prompt.
            QTest::mouseClick(button(w, u"cmdUpdate_0"_s), Qt::LeftButton);
        }
        ASSERT_TRUE(w.updated());
        EXPECT_EQ(stored(u"defprintwidth"_s).toInt(), c.stored);
    }
}

TEST_F(AdvSettingsWindow, SwitchesAndCharacterSets)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    // Both boxes start ticked, so that turning pictures off can be seen to clear the dependent box
    // as well. Turning them on again must not bring the dependent tick back.
    w.chkGraphics->setChecked(true);
    w.chkGraphicInDB->setChecked(true);
    tick(w.chkGraphics);
    EXPECT_FALSE(w.chkGraphics->isChecked());
    EXPECT_FALSE(w.chkGraphicInDB->isChecked());
    tick(w.chkGraphics);
    EXPECT_FALSE(w.chkGraphicInDB->isChecked());

    tick(w.chkCharSets);
    ASSERT_TRUE(w.chkCharSets->isChecked());
    // Turning character sets on selects the first entry, the one numbered 0. Turning them off
    // moves to entry 1 if the list has more than one entry, and otherwise stays at 0.
    EXPECT_EQ(w.cboFont->currentIndex(), 0);
    EXPECT_TRUE(w.cboFont->currentText().startsWith(u"0 - "_s));
    clickTab(w, 2);
    // The two samples take turns: lblColor is visible while character sets are on, RichTextBox1
    // once they are off.
    EXPECT_TRUE(w.lblColor->isVisible());
    tick(w.chkCharSets);
    EXPECT_EQ(w.cboFont->currentIndex(), w.cboFont->count() > 1 ? 1 : 0);
    EXPECT_TRUE(w.RichTextBox1->isVisible());
    // Exit writes nothing.
    QTest::mouseClick(button(w, u"cmdExit_2"_s), Qt::LeftButton);
    EXPECT_FALSE(w.updated());
    EXPECT_FALSE(stored(u"charsets"_s).toBool());
}

// A picture that cannot be shown is named with the reason, in the words
// every reader of a file uses; the stored path stays.
TEST_F(AdvSettingsWindow, APictureThatCannotBeShownSaysWhy)
{
    const QString folder = QFileInfo(test::tempPath(u"OrvixWindow.tqx"_s)).absolutePath();
    // A named pipe has no contents of its own, and opening one to read normally blocks until a
    // writer comes. The window must therefore turn it away by its kind and not by trying to read
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/pipe.bmp"_s).constData(), 0600), 0);
    QFile huge(folder + u"/huge.bmp"_s);
    // The file begins with the bitmap signature "BM" and is 40 MB long, over the 32 MB limit, so
    // the reason shown must be its size.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write("BM") == 2);
    ASSERT_TRUE(huge.resize(40 * 1024 * 1024)); // sparse: no disk is filled
    huge.close();
    // The pictures are set to come from files rather than the database, which makes the window use
    // the two paths.
    core::AdventureConnection().execute(
        u"UPDATE Adventure SET graphicsindb = 0, defpicloc = 'pipe.bmp', advpicloc = 'huge.bmp'"_s);
    core::CloseDatabase();
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    EXPECT_TRUE(w.Image1->text().endsWith(u"pipe.bmp is not a regular file.)"_s)) << w.Image1->text().toStdString();
    EXPECT_TRUE(w.Image2->text().endsWith(u"huge.bmp is larger than 32 MB.)"_s)) << w.Image2->text().toStdString();
    QTest::mouseClick(button(w, u"cmdExit_2"_s), Qt::LeftButton);
    EXPECT_EQ(stored(u"defpicloc"_s).toString(), u"pipe.bmp"_s);
}

TEST_F(AdvSettingsWindow, ExitPutsBackTheProgramsCharacterSetAndFontSize)
{
    core::CoreState &cs = core::coreState();
    // Known values are put in the shared state before the window is built, as these are what Exit
    // must restore.
    cs.CurrentCharSet = 0;
    cs.CurrentFontSize = 10;
    cs.GlyphSize = 120;
    {
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        tick(w.chkCharSets);
        w.cboFont->setCurrentIndex(w.cboFont->count() - 1);
        ASSERT_TRUE(w.cboFont_Validate());
        w.cboFontSize->setCurrentIndex(w.cboFontSize->count() - 1);
        ASSERT_TRUE(w.cboFontSize_Validate());
        // Shows that the editor really changed the shared glyph size; without this, the comparison
        // with 120 after Exit would pass even if nothing had been touched.
        EXPECT_NE(cs.GlyphSize, 120);
        QTest::mouseClick(button(w, u"cmdExit_2"_s), Qt::LeftButton);
    }
    EXPECT_EQ(cs.CurrentCharSet, 0);
    EXPECT_EQ(cs.CurrentFontSize, 10);
    EXPECT_EQ(cs.GlyphSize, 120);
    EXPECT_FALSE(cs.UseCharSets);
}

// In Engine mode Update goes through with the save name as set here, where the IDE mode test above
// is stopped by the save name check. The name must come back unchanged, as must the sound
// defaults.
TEST_F(AdvSettingsWindow, EngineSoundSetUpWritesTheSoundAloneAndKeepsStoredDefaults)
{
    // Channel, voice, volume and balance get four different values, so a control filled from the
    // wrong column would be noticed.
    core::AdventureConnection().execute(
        u"UPDATE adventure SET savename='', defsndchan=3, defsndvoice=5, defsndvol=90, defsndbal=30"_s);
    core::CloseDatabase();
    engine::soundState().SoundOn = true;
    frmOrvAdvSettings w(u"Engine"_s);
    open(w);
    EXPECT_EQ(w.cboChannel->currentIndex(), 3);
    EXPECT_EQ(w.cboVoice->currentIndex(), 5);
    EXPECT_EQ(w.hsVolume->value(), 90);
    EXPECT_EQ(w.hsBalance->value(), 30);
    EXPECT_TRUE(w.chkOnOff->isChecked());
    EXPECT_EQ(w.chkOnOff->text(), u"Sound ON"_s);
    tick(w.chkOnOff);
    EXPECT_EQ(w.chkOnOff->text(), u"Sound OFF"_s);
    test::prompts().expectMessage(u"Current Device Information"_s);
    QTest::mouseClick(w.cmdInfo, Qt::LeftButton);
    test::prompts().verifyAllMet();
    ASSERT_FALSE(test::prompts().shown().empty());
    EXPECT_TRUE(test::prompts().shown().back().text.contains(u"Product Name: Synth A"_s));
    // The voice is still the stored one, so Update does not ask for Test Voice first.
    QTest::mouseClick(button(w, u"cmdUpdate_5"_s), Qt::LeftButton);
    ASSERT_TRUE(w.updated());
    // The switch must change in two places: the running engine's sound state and the stored
    // adventure.
    EXPECT_FALSE(engine::soundState().SoundOn);
    EXPECT_FALSE(stored(u"sound"_s).toBool());
    EXPECT_EQ(stored(u"defsndchan"_s).toInt(), 3);
    EXPECT_EQ(stored(u"defsndvoice"_s).toInt(), 5);
    EXPECT_EQ(stored(u"savename"_s).toString(), QString());
}

TEST_F(AdvSettingsWindow, TheEnginesSoundSetUpOpensTheSoundPage)
{
    engine::frmOrvEngMain engineWindow;
    // The engine window reaches the editor only through this hook, so it must be set before the
    // menu item is used.
    engineWindow.soundSetUp = &SoundSetUp;
    engineWindow.show();
    ASSERT_TRUE(engineWindow.loadAdventure(test::tempPath(u"OrvixWindow.tqx"_s)));
    ASSERT_TRUE(engineWindow.mnuToolsSound->isEnabled());
    bool onlySound = false;
    // Triggering the menu item does not return until the modal editor closes, so the editor has to
    // be worked from inside its own event loop. The timer looks for it every 20 ms and must be
    // started before the trigger.
    auto *timer = new QTimer(&engineWindow);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, &onlySound] {
        // The cast gives null while no modal window is up, or when it is of another type; the
        // timer then simply tries again.
        auto *editor = qobject_cast<frmOrvAdvSettings *>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // Stopped before the clicks, so that a later tick cannot work the editor a second time.
        timer->stop();
        onlySound = editor->TabStrip1->currentIndex() == 5 && !editor->TabStrip1->isTabVisible(0);
        editor->chkOnOff->setChecked(false);
        QTest::mouseClick(editor->findChild<QPushButton *>(u"cmdUpdate_5"_s), Qt::LeftButton);
    });
    timer->start();
    engineWindow.mnuToolsSound->trigger();
    EXPECT_TRUE(onlySound);
    EXPECT_EQ(engineWindow.Status2->text(), u"Sound OFF"_s);
    EXPECT_FALSE(stored(u"sound"_s).toBool());
}

// The size 7 is not among the list's entries and the box is disabled for this adventure, yet the
// box must show 7 and Update must write 7 back, not the nearest or first entry.
TEST_F(AdvSettingsWindow, AStoredSizeTheListLacksStaysAndUpdateKeepsIt)
{
    core::CloseDatabase();
    create(u"ORV"_s);
    core::AdventureConnection().execute(u"UPDATE adventure SET fontsize=7"_s);
    core::CloseDatabase();
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    EXPECT_FALSE(w.cboFontSize->isEnabled());
    EXPECT_EQ(w.cboFontSize->currentText(), u"7"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_0"_s), Qt::LeftButton);
    ASSERT_TRUE(w.updated());
    EXPECT_EQ(stored(u"fontsize"_s).toInt(), 7);
}

TEST_F(AdvSettingsWindow, ClosingDuringTheTestStopsItAndKeepsTheWindow)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    // With the waits at this scale the voice test is still running when the 100 ms timer below
    // fires.
    w.waitScale = 1;
    clickTab(w, 5);
    bool stillOpen = false;
    // The click on Test returns only when the test has ended, so the close is made by a timer that
    // fires while it runs. Visibility is recorded at that moment: closing stops the notes but
    // leaves the window open, and the Exit button, disabled meanwhile, is enabled again
    // afterwards.
    QTimer::singleShot(100, &w, [&] {
        EXPECT_FALSE(button(w, u"cmdExit_5"_s)->isEnabled());
        w.close();
        stillOpen = w.isVisible();
    });
    QTest::mouseClick(w.cmdTest, Qt::LeftButton);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(w.soundTest().testing());
    EXPECT_TRUE(button(w, u"cmdExit_5"_s)->isEnabled());
}

// Without a MIDI output Test Voice says so once, at once, and Update does
// not wait for a test that cannot be made.
TEST_F(AdvSettingsWindow, TestVoiceWithoutAnOutputSaysSoAtOnce)
{
    midi.device = false;
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    // The waits are on, so that playing the notes would take measurable time and the elapsed check
    // below means something.
    w.waitScale = 1;
    clickTab(w, 5);
    // Voice 3 has not been heard, which with an output present makes Update refuse, as an earlier
    // test shows. Here Update must pass, and the prompt count must stay at 1.
    w.cboVoice->setCurrentIndex(3);
    test::prompts().expectMessage(u"No MIDI output was found"_s);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.cmdTest, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 2000) << "no notes are waited out";
    EXPECT_EQ(test::prompts().shown().size(), 1u);
    EXPECT_TRUE(midi.sent.empty());
    EXPECT_TRUE(button(w, u"cmdExit_5"_s)->isEnabled());
    QTest::mouseClick(button(w, u"cmdUpdate_5"_s), Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(test::prompts().shown().size(), 1u) << "no \"You must Test Voice\"";
}

TEST_F(AdvSettingsWindow, ClosingLeavesNoFocusHandlerBehind)
{
    // Counted before the window exists, so the final comparison shows whether the window left any
    // watcher of its own.
    const int before = test::FocusWatchers();
    // Made on the heap and not deleted here: the pointer is handed to
    // FocusWatchersWhenControlsDie() at the end.
    auto *w = new frmOrvAdvSettings(u"IDE"_s);
    open(*w);
    clickTab(*w, 0);
    QList<QWidget *> boxes;
    for (QWidget *box : w->findChildren<QWidget *>())
        if (box->isVisible() && box->isEnabled() && (box->focusPolicy() & Qt::TabFocus)
            && !qobject_cast<QPushButton *>(box) && !qobject_cast<QTabBar *>(box))
            boxes.append(box);
    // Two boxes are needed because the focus must pass from one to the other, so that the handling
    // of a left box takes part. Buttons and the tab bar were passed over in the search.
    ASSERT_GE(boxes.size(), 2);
    boxes[0]->setFocus();
    boxes[1]->setFocus();
    QTest::qWait(20);
    QTest::mouseClick(button(*w, u"cmdExit_0"_s), Qt::LeftButton);
    EXPECT_EQ(test::FocusWatchersWhenControlsDie(w), before);
}

// The help page each tab's Help opens speaks of the settings on that tab,
// and no other settings page claims them.
TEST_F(AdvSettingsWindow, EachSettingIsOnTheHelpPageOfItsOwnTab)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    QStringList pages;
    for (int i = 0; i < w.TabStrip1->count(); ++i) {
        clickTab(w, i);
        QTest::mouseClick(button(w, u"cmdHelp_"_s + QString::number(i)), Qt::LeftButton);
        core::HelpWindow *help = core::OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        // The text is copied at once, because the next tab's Help changes what is shown. Position
        // i in the list belongs to tab i.
        pages << help->shownText().simplified();
    }
    const struct
    {
        QWidget *control;
        QString words; // as the help names the setting
    } settings[] = {
        {w.chkGraphics, u"uses pictures"_s},
        {w.chkCharSets, u"character sets"_s},
        {w.chkGraphicInDB, u"inside the database"_s},
        {w.cboPrintWidth, u"print width"_s},
    };
    for (const auto &s : settings) {
        SCOPED_TRACE(s.words.toStdString());
        for (int i = 0; i < w.TabStrip1->count(); ++i) {
            // The tab that holds the control is found from the widget tree, so moving a setting to
            // another tab moves the page its words are expected on.
            const bool own = w.TabStrip1->widget(i)->isAncestorOf(s.control);
            // Comparing with own checks both directions: the words must be on the setting's own
            // page and must be missing from the others. The print width, for example, may be named
            // by one page only.
            EXPECT_EQ(pages.at(i).contains(s.words, Qt::CaseInsensitive), own)
                << w.TabStrip1->tabText(i).toStdString() << ": " << pages.at(i).toStdString();
        }
    }
    core::OpenHelpWindow()->close();
}

TEST(ColoursWindow, SwatchClicksUpdateAndExit)
{
    {
        // The first argument selects what is coloured, 2 for paper and 1 for ink, and the second
        // is the colour to start from.
        frmColors w(2, SpectrumColor(7));
        w.show();
        EXPECT_EQ(w.windowTitle(), u"Set Color for Paper"_s);
        EXPECT_EQ(w.Label1[1]->text(), u"Blue"_s);
        EXPECT_TRUE(w.Label2->text().startsWith(u"Current Color is White\n"_s));
        QTest::mouseClick(w.Label1[1], Qt::LeftButton);
        EXPECT_TRUE(w.Label2->text().startsWith(u"Current Color is Blue\n"_s));
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
        // Blue had been clicked and was named as current, but Exit drops it and the window still
        // gives the White it was opened with.
        EXPECT_EQ(w.intFormColor(), SpectrumColor(7));
    }
    // The starting colour may be a plain RGB value; the swatch clicked next replaces it when
    // Update is pressed.
    frmColors w(1, core::RgbValue(1, 2, 3));
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Set Color for Ink"_s);
    QTest::mouseClick(w.Label1[4], Qt::LeftButton);
    QTest::mouseClick(w.CmdUpdate, Qt::LeftButton);
    EXPECT_EQ(w.intFormColor(), SpectrumColor(4));
}

// The picker's help offers the colours of its swatches, by their numbers,
// and no other.
TEST(ColoursWindow, TheHelpOffersTheSwatchesAndNoOtherColour)
{
    core::coreState().HelpFilePath = QString::fromUtf8(ORVIX_BUILT_HELP_FILE);
    frmColors w(1, SpectrumColor(0));
    w.show();
    QTest::mouseClick(w.cmdHelp, Qt::LeftButton);
    core::HelpWindow *help = core::OpenHelpWindow();
    ASSERT_NE(help, nullptr);
    const QString text = help->shownText().simplified();
    help->close();
    const qsizetype pick = text.indexOf(u"Pick"_s);
    ASSERT_GE(pick, 0) << text.toStdString();
    // Cuts out the sentence from "Pick" up to the next full stop followed by a space, so that
    // numbers elsewhere on the page are not taken for colours.
    const QString offer = text.mid(pick, text.indexOf(u". "_s, pick) - pick);
    QStringList offered, swatches;
    static const QRegularExpression number(u"\\b[0-9]+\\b"_s);
    for (auto it = number.globalMatch(offer); it.hasNext();)
        offered << it.next().captured(0);
    for (size_t i = 0; i < w.Label1.size(); ++i) {
        swatches << QString::number(i);
        // The number and name must stand together, as in "1 Blue", so a right number beside a
        // wrong name fails.
        EXPECT_TRUE(offer.contains(QString::number(i) + u' ' + w.Label1[i]->text(), Qt::CaseInsensitive))
            << offer.toStdString();
    }
    // The lists are compared whole: a number too many, one missing, or a different order makes
    // them unequal.
    EXPECT_EQ(offered, swatches) << offer.toStdString();
}

} // namespace
