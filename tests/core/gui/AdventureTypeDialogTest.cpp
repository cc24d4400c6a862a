/*
 * Opens the adventure type dialog with and without an adventure database, then checks which
 * options it proposes and what it leaves in the core state. The proposal is ready as soon as the
 * dialog is constructed, so the adventure row has to be in place before that. Clicks on the
 * options change the dialog, and Execute puts the choice into the core state; closing the window
 * leaves that state alone. One test also holds the help page to the same behaviour.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "WindowChecks.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/AdventureTypeChoice.h"
#include "core/gui/frmSetup.h"
#include "core/HelpContexts.h"
#include "core/gui/HelpWindow.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;

namespace {

// Makes a database whose adventure table has one row and makes it the current one. The counter
// gives each call a file name of its own, so a test can call this several times.
void adventureRow(const QString &type, bool graphics, bool charsets, bool unbrenned = false)
{
    static int count = 0;
    const QString name = u"Type"_s + QString::number(++count) + u".tqx"_s;
    test::UseDatabase(test::CreateTestDatabase(test::tempPath(name),
        {{u"adventure"_s,
          {test::Text(u"AdvenType"_s, 10), test::Boolean(u"Graphics"_s), test::Boolean(u"CharSets"_s),
           test::Boolean(u"unbrenned"_s)},
          {{type, graphics, charsets, unbrenned}}}}));
}

// The selected option of each group: type, pictures, character sets.
struct Shown
{
    // 0 is Orvix, 1 is ORV and 2 is Brenn.
    int type;
    // 0 is Yes and 1 is No, here and for the character sets.
    int graphics;
    int charsets;
    bool operator==(const Shown &) const = default;
};

// Gives -1 when no button of the group is checked. No expected value holds -1, so a group left
// without a choice fails the comparison.
template <size_t N>
int checkedIndex(const std::array<QRadioButton *, N> &buttons)
{
    for (size_t i = 0; i < N; ++i) {
        if (buttons[i]->isChecked())
            return int(i);
    }
    return -1;
}

Shown shown(const frmSetup &dialog)
{
    return {checkedIndex(dialog.optAdven), checkedIndex(dialog.optGraphic), checkedIndex(dialog.optCharsets)};
}

// Looks at the core state and not at the dialog, so it is meaningful only after Execute. The
// lower-case copy of the type has to follow the type itself.
void expectStored(const QString &type, bool graphics, bool charsets)
{
    const core::CoreState &s = core::coreState();
    EXPECT_EQ(s.AdventureType, type);
    EXPECT_EQ(s.AdventureTypeLower, type.toLower());
    EXPECT_EQ(s.UseGraphics, graphics);
    EXPECT_EQ(s.UseCharSets, charsets);
}

TEST(AdventureTypeDialog, WithNoDatabaseItProposesOrvixWithEverything)
{
    frmSetup dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Choose Type of Adventure"_s);
    EXPECT_EQ(shown(dialog), (Shown{0, 0, 0}));
    dialog.cmdExecute->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    expectStored(u"Orvix"_s, true, true);
}

TEST(AdventureTypeDialog, PresetsFromTheAdventureRow)
{
    struct Case { QString type; bool graphics; bool charsets; Shown shown; QString stored; bool g; bool c; };
    // The last three values are what Execute stores. "Unknwn" and "Orvix" turn both switches on
    // although the row says no. "Weird" has no button: the dialog shows Orvix, but without a click
    // on a type the row's own name is stored, along with its own switches.
    const Case cases[] = {
        {u"Unknwn"_s, false, false, {0, 0, 0}, u"Orvix"_s, true, true},
        {u"ORV"_s, false, true, {1, 1, 0}, u"ORV"_s, false, true},
        {u"Brenn"_s, true, false, {2, 0, 1}, u"Brenn"_s, true, false},
        {u"Orvix"_s, false, false, {0, 0, 0}, u"Orvix"_s, true, true},
        {u"Weird"_s, false, true, {0, 1, 0}, u"Weird"_s, false, true},
    };
    for (const Case &c : cases) {
        core::CloseDatabase();
        adventureRow(c.type, c.graphics, c.charsets);
        frmSetup dialog;
        EXPECT_EQ(shown(dialog), c.shown) << c.type.toStdString();
        dialog.cmdExecute->click();
        expectStored(c.stored, c.g, c.c);
    }
}

TEST(AdventureTypeDialog, AnUnbrennedRowProposesBrennAndLosesItsMarkAtOnce)
{
    adventureRow(u"ORV"_s, true, true, true);
    frmSetup dialog;
    // The mark outweighs the row's type: ORV would be option 1, but Brenn, option 2, is proposed.
    EXPECT_EQ(shown(dialog), (Shown{2, 0, 0}));
    core::OpenTable(5, u"def"_s);
    // Read back before any click, so it is opening the dialog that clears the mark, not Execute.
    EXPECT_FALSE(core::SlotRecordset(5).boolValue(u"unbrenned"_s));
    dialog.optAdven[1]->click();
    dialog.cmdExecute->click();
    expectStored(u"ORV"_s, true, true);
}

TEST(AdventureTypeDialog, ClicksChangeOnlyTheirOwnChoice)
{
    frmSetup dialog;
    dialog.optAdven[2]->click(); // Brenn after the forced Yes options: they stay Yes
    EXPECT_EQ(shown(dialog), (Shown{2, 0, 0}));
    dialog.optGraphic[1]->click();
    dialog.cmdExecute->click();
    expectStored(u"Brenn"_s, false, true);

    // A click on a type replaces even a name that has no button; left unclicked, "Weird" would be
    // stored again.
    adventureRow(u"Weird"_s, true, true);
    frmSetup unknown;
    unknown.optAdven[1]->click();
    unknown.cmdExecute->click();
    expectStored(u"ORV"_s, true, true);
}

// The help page, as the build puts it into the help, says what the dialog
// proposes: Orvix with both switched on while no adventure is open, else
// the open adventure's choices (an Orvix one always with both on).
TEST(AdventureTypeDialog, TheHelpPageSaysWhatItProposes)
{
    const HelpTopic topic = FindHelpTopic(QString::fromUtf8(ORVIX_BUILT_HELP_FILE), HelpAdventureType);
    ASSERT_TRUE(topic.found);
    QString page = topic.html;
    // Tags are taken out and runs of white space become single spaces, so markup and line breaks
    // within a sentence do not hide it from the search.
    page.remove(QRegularExpression(u"<[^>]*>"_s)).replace(u"&gt;"_s, u">"_s);
    page = page.simplified();
    for (const QString &said :
         {u"At first, with no adventure open, the dialog proposes an Orvix adventure with both switched on."_s,
          u"While an adventure is open it proposes that adventure's type and switches, so after File > New "
          u"Adventure it opens with the last choices (an Orvix adventure always with both switched on)."_s})
        EXPECT_TRUE(page.contains(said)) << said.toStdString();
    // Said without a condition this would be untrue: an open ORV adventure keeps its own switches,
    // as the second dialog below shows.
    EXPECT_FALSE(page.contains(u"The dialog opens an Orvix adventure with both switched on."_s));

    core::CloseDatabase();
    {
        // The block ends the dialog's life before the next adventure row is set up.
        frmSetup first;
        EXPECT_EQ(shown(first), (Shown{0, 0, 0}));
    }
    // The last choices, as the adventure made with them holds them.
    adventureRow(u"ORV"_s, false, true);
    {
        frmSetup later;
        EXPECT_EQ(shown(later), (Shown{1, 1, 0}));
    }
    core::CloseDatabase();
    adventureRow(u"Orvix"_s, false, false);
    frmSetup orvix;
    // The row has both switches off, yet both are proposed as on because its type is Orvix.
    EXPECT_EQ(shown(orvix), (Shown{0, 0, 0}));
    core::CloseDatabase();
}

TEST(AdventureTypeDialog, EveryUnderlinedLetterChoosesItsOption)
{
    adventureRow(u"Brenn"_s, true, true);
    frmSetup dialog;
    dialog.show();
    // Shortcuts reach the active window only, so the key presses have to wait until the dialog is
    // active.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(test::MnemonicReport(&dialog), "");
    struct Case { Qt::Key key; Shown shown; };
    // The cases build on each other, starting from Brenn with both switches on, so their order
    // matters. N turns the pictures off, O the character sets; Y and S turn them on again in the
    // same order. The closing R leaves ORV chosen, which is what Execute stores below.
    const Case cases[] = {
        {Qt::Key_R, {1, 0, 0}}, {Qt::Key_V, {0, 0, 0}}, {Qt::Key_B, {2, 0, 0}}, {Qt::Key_N, {2, 1, 0}},
        {Qt::Key_O, {2, 1, 1}}, {Qt::Key_Y, {2, 0, 1}}, {Qt::Key_S, {2, 0, 0}}, {Qt::Key_R, {1, 0, 0}},
    };
    for (const Case &c : cases) {
        // A shortcut clicks its button once the press has shown.
        QTest::keyClick(&dialog, c.key, Qt::AltModifier);
        // Qt's codes for letter keys are the capital letters' own codes, so a failure prints the
        // letter pressed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(dialog) == c.shown; }, 1000)) << char(c.key);
    }
    QTest::keyClick(&dialog, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    expectStored(u"ORV"_s, true, true);
}

TEST(AdventureTypeDialog, ClosingWithoutExecuteKeepsTheChoiceAsItWas)
{
    core::CoreState &s = core::coreState();
    // Differs from the ORV clicked below, so a choice stored on closing would show.
    s.AdventureType = u"Brenn"_s;
    s.UseGraphics = false;
    s.UseCharSets = false;
    frmSetup dialog;
    dialog.show();
    dialog.optAdven[1]->click();
    dialog.close();
    EXPECT_EQ(s.AdventureType, u"Brenn"_s);
    EXPECT_FALSE(s.UseGraphics);
    EXPECT_FALSE(s.UseCharSets);
}

TEST(AdventureTypeDialog, ExplanationAndScreenshot)
{
    const QStringList lines = AdventureTypeExplanation().split(u"\r\n"_s);
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines.first(), u"Explanations:"_s);
    EXPECT_EQ(lines.at(9), u"Non-Graphic: Graphic Editor is NOT included. "_s);
    EXPECT_EQ(lines.last(), u"No - Windows Fonts used (Saves memory)"_s);

    frmSetup dialog;
    dialog.show();
    EXPECT_TRUE(dialog.Label1->text().contains(u"Orvix: Takes all Orvix constructs"_s));
    const QImage shot = dialog.grab().toImage();
    EXPECT_TRUE(shot.save(test::tempPath(u"frmSetup.png"_s)));
    // When this variable names a folder, a copy of the picture is kept there. The picture is
    // compared with nothing; the test asks only that it can be saved.
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    if (!keep.isEmpty())
        shot.save(keep + u"/frmSetup.png"_s);
}

} // namespace
