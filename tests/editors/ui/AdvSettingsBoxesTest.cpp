// The adventure settings window's boxes as the author types and pastes into
// them: what a box cannot hold is refused naming it, never cut, and a box
// left untouched is stored as it was read.

#include "AdvSettingsWindowFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::editors;
using core::SpectrumColor;
using test::AdvSettingsWindow;

namespace {

// A line feed or the letter \u0152 pasted into the adventure's name or save
// name is refused as the box is left, naming the box, which keeps the
// focus; Update refuses it too and stores nothing.
TEST_F(AdvSettingsWindow, APastedLineFeedOrOeIsRefusedAtTheBoxOfOneLine)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 4);
    const struct
    {
        QLineEdit *box;
        const char16_t *name, *column;
        QString pasted;
        const char16_t *refusal;
    } boxes[] = {{w.txtAdventureName, u"Adventure Name", u"advname", u"Part\n2"_s, u"The text holds a line break"},
                 {w.txtSaveName, u"Save Name", u"savename", u"Part\n2"_s, u"The text holds a line break"},
                 {w.txtAdventureName, u"Adventure Name", u"advname", u"Part\u01522"_s,
                  u"The letter \u0152 cannot be kept in this field"},
                 {w.txtSaveName, u"Save Name", u"savename", u"Part\u01522"_s,
                  u"The letter \u0152 cannot be kept in this field"}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(QString::fromUtf16(b.name).toStdString() + " / " + b.pasted.toStdString());
        const QString before = b.box->text();
        const QVariant kept = stored(QString::fromUtf16(b.column));
        b.box->setFocus();
        b.box->setText(b.pasted);
        const QString refusal = QString::fromUtf16(b.name) + u": "_s + QString::fromUtf16(b.refusal);
        test::prompts().expectMessage(refusal);
        QTest::keyClick(b.box, Qt::Key_Tab);
        QApplication::processEvents();
        test::prompts().verifyAllMet();
        EXPECT_TRUE(b.box->hasFocus());
        test::prompts().expectMessage(refusal);
        QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_FALSE(w.updated());
        EXPECT_EQ(stored(QString::fromUtf16(b.column)), kept);
        b.box->setText(before);
    }
}

// A description stored past the page's 255 characters (by an older
// program), which the author leaves alone, never blocks an Update on another
// page and keeps every byte. Typed, it is counted as stored: 255 characters
// are stored as 255, and one \u0152 among them (its tag) is refused naming the box.
TEST_F(AdvSettingsWindow, TheDescriptionIsCountedAsStoredAndAnUntouchedOneNeverBlocksAnotherPage)
{
    const auto letters = [](int n) { return QString(u"word "_s).repeated(n / 5 + 1).left(n); };
    const QString old = letters(256);
    core::AdventureConnection().execute(u"UPDATE Adventure SET advdesc = ?"_s, {old});
    {
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        clickTab(w, 1);
        retype(w.txtMaxObjects, u"7"_s);
        QTest::mouseClick(button(w, u"cmdUpdate_1"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(w.updated());
        EXPECT_EQ(stored(u"advdesc"_s).toString(), old);
        EXPECT_EQ(stored(u"maxobj"_s).toInt(), 7);
    }
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 4);
    w.txtAdvDesc->setPlainText(letters(253) + QChar(0x0152) + u'x');
    test::prompts().expectMessage(u"Adventure Desc: A maximum of 255 characters is allowed.\r\nYou have 261"_s);
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    test::prompts().verifyAllMet();
    EXPECT_FALSE(w.updated());
    EXPECT_EQ(stored(u"advdesc"_s).toString(), old);
    w.txtAdvDesc->setPlainText(letters(254) + u'x');
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    EXPECT_TRUE(w.updated());
    EXPECT_EQ(stored(u"advdesc"_s).toString(), letters(254) + u'x');
}

// The save name and the version show what their columns hold (50 and 20
// characters), and an Update that leaves them alone keeps them byte for
// byte: the save name a new adventure takes from its file, a version of 14
// characters through an Update of the print width, and one of 25 that an
// older program stored past its column.
TEST_F(AdvSettingsWindow, ALongSaveNameAndVersionAreShownWholeAndKeptByAnUntouchedUpdate)
{
    const QString longVersion = u"1.0.0.0.0.0.0.0.0.0.0.0.1"_s;
    const struct
    {
        const char *name;
        QString type, file, version; // "" keeps the new adventure's version
        int printWidth;              // 0 leaves the print width
    } cases[] = {
        {"Brenn, nothing touched", u"Brenn"_s, u"brenn_long_adventure_name.tqx"_s, QString(), 0},
        {"Orvix, the print width", u"Orvix"_s, u"orvix_version.tqx"_s, u"v1.2.3-beta.45"_s, 45},
        {"ORV, a version past its column", u"ORV"_s, u"orv_version.tqx"_s, longVersion, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::closeAdventure();
        ASSERT_NO_FATAL_FAILURE(test::makeAdventure(c.type, test::tempPath(c.file)));
        // Spelled into the statement, so that no write path sees the value.
        if (!c.version.isEmpty())
            core::AdventureConnection().execute(u"UPDATE Adventure SET version = '"_s + c.version + u"'"_s);
        core::CloseDatabase();
        const QString saveName = stored(u"savename"_s).toString();
        const QString version = stored(u"version"_s).toString();
        if (c.type == u"Brenn"_s) {
            EXPECT_EQ(saveName, u"brenn_long_adventure_name"_s);
        }
        if (!c.version.isEmpty()) {
            EXPECT_EQ(version, c.version);
        }
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        EXPECT_EQ(w.txtSaveName->text(), saveName);
        EXPECT_EQ(w.txtVersion->text(), version);
        if (c.printWidth > 0) {
            clickTab(w, 0);
            w.cboPrintWidth->setValue(c.printWidth);
        }
        QTest::mouseClick(button(w, u"cmdUpdate_0"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        ASSERT_TRUE(w.updated());
        EXPECT_EQ(stored(u"savename"_s).toString(), saveName);
        EXPECT_EQ(stored(u"version"_s).toString(), version);
        if (c.printWidth > 0) {
            EXPECT_EQ(stored(u"defprintwidth"_s).toInt(), c.printWidth);
        }
    }
}

// A picture path the page shows trimmed and never touched is stored as it
// was read through an Update of the print width: one of 300 characters an
// older file holds (its column takes 255) never stops the Update, and one
// ending in blanks keeps them; the About page's and the default picture's alike.
TEST_F(AdvSettingsWindow, AnUntouchedPicturePathIsKeptThroughAnUpdateOfThePrintWidth)
{
    const QString longPath = u"pics/"_s + u"a"_s.repeated(291) + u".gif"_s;
    ASSERT_EQ(longPath.size(), 300);
    const struct
    {
        const char *column;
        QString path;
    } cases[] = {{"advpicloc", longPath}, {"advpicloc", u"pics/about.gif  "_s}, {"defpicloc", u"pics/def.gif  "_s}};
    int width = 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString column = QString::fromLatin1(c.column);
        // Spelled into the statement, so that no write path sees the value.
        core::AdventureConnection().execute(u"UPDATE Adventure SET "_s + column + u" = '"_s + c.path + u"'"_s);
        core::CloseDatabase();
        frmOrvAdvSettings w(u"IDE"_s);
        open(w);
        clickTab(w, 0);
        w.cboPrintWidth->setValue(width);
        QTest::mouseClick(button(w, u"cmdUpdate_0"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        ASSERT_TRUE(w.updated());
        EXPECT_EQ(stored(column).toString(), c.path);
        EXPECT_EQ(stored(u"defprintwidth"_s).toInt(), width);
        width -= 5;
    }
}

// A text pasted past what a box's column holds is shown whole, never cut,
// and refused as the box is left and at Update, naming the box and the
// lengths; the box keeps the focus and nothing is stored. A text as long as
// the column is taken.
TEST_F(AdvSettingsWindow, APastePastABoxsColumnIsRefusedNamingTheBoxAndNeverCut)
{
    frmOrvAdvSettings w(u"IDE"_s);
    open(w);
    clickTab(w, 4);
    const struct
    {
        QLineEdit *box;
        const char16_t *name, *column;
        int longest;
    } boxes[] = {{w.txtSaveName, u"Save Name", u"savename", 50},
                 {w.txtVersion, u"Adventure Version", u"version", 20},
                 {w.txtAdventureName, u"Adventure Name", u"advname", 100}};
    for (const auto &b : boxes) {
        SCOPED_TRACE(QString::fromUtf16(b.name).toStdString());
        const QVariant kept = stored(QString::fromUtf16(b.column));
        const QString pasted = u"my first adventure save "_s.repeated(5).left(b.longest + 10);
        QGuiApplication::clipboard()->setText(pasted);
        b.box->setFocus();
        b.box->selectAll();
        QTest::keyClick(b.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.box->text(), pasted);
        const QString refusal = QString::fromUtf16(b.name) + u": A maximum of "_s + QString::number(b.longest)
                                + u" characters is allowed.\r\nYou have "_s + QString::number(b.longest + 10);
        test::prompts().expectMessage(refusal);
        QTest::keyClick(b.box, Qt::Key_Tab);
        QApplication::processEvents();
        test::prompts().verifyAllMet();
        EXPECT_TRUE(b.box->hasFocus());
        EXPECT_EQ(b.box->text(), pasted);
        // The box the focus came back from is checked in its turn (it passes).
        QApplication::processEvents();
        test::prompts().expectMessage(refusal);
        QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_FALSE(w.updated());
        EXPECT_EQ(stored(QString::fromUtf16(b.column)), kept);
        QGuiApplication::clipboard()->setText(pasted.left(b.longest));
        b.box->selectAll();
        QTest::keyClick(b.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(b.box->text(), pasted.left(b.longest));
    }
    QTest::mouseClick(button(w, u"cmdUpdate_4"_s), Qt::LeftButton);
    ASSERT_TRUE(w.updated());
    for (const auto &b : boxes)
        EXPECT_EQ(stored(QString::fromUtf16(b.column)).toString().size(), b.longest);
}

} // namespace
