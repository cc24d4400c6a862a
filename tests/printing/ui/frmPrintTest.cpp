/*
 * Drives the print dialog and the preview window through clicks, keys and toolbar actions, and
 * checks what they show, print and propose as a file name. SetUp builds a default adventure and
 * TearDown closes it; a test that needs more objects or other process tables calls
 * UsePrintAdventure again before it creates a window. Answers to the printer dialog and expected
 * messages are queued with prompts() before the click that asks for them, and the offer made is
 * read back afterwards. PDF output goes to temporary paths, where its size or page count is
 * checked.
 */
#include "../PdfPages.h"
#include "../PrintAdventure.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/ui/frmPrint.h"
#include "printing/ui/frmPrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class FrmPrintTest : public ::testing::Test
{
protected:
    void SetUp() override { UsePrintAdventure({}); }
    void TearDown() override { core::CloseDatabase(); }
};

TEST_F(FrmPrintTest, SpecialBoxOfTheOtherProcessTablesKeepsTheRange)
{
    PrintAdventure a;
    // Table 0 stays out of the range and the gap at 5 and 6 does not split it: 3, 4 and 7 are
    // shown as 3-7.
    a.processTables = {0, 3, 4, 7};
    UsePrintAdventure(a);
    FrmPrint dialog(6, 4, false);
    dialog.show();
    EXPECT_EQ(dialog.txtNum->text(), u"3-7"_s);
    QTest::mouseClick(dialog.chkSpecial, Qt::LeftButton);
    // The special listing takes a single table, so the box falls back to the first of the range
    // and the label turns singular; unticking must bring back both.
    EXPECT_EQ(dialog.txtNum->text(), u"3"_s);
    EXPECT_EQ(dialog.Label1->text(), u"What Table:"_s);
    EXPECT_TRUE(dialog.cboNoun->isVisible());
    QTest::mouseClick(dialog.chkSpecial, Qt::LeftButton);
    EXPECT_EQ(dialog.txtNum->text(), u"3-7"_s);
    EXPECT_EQ(dialog.Label1->text(), u"What Tables:"_s);
    EXPECT_FALSE(dialog.cboNoun->isVisible());

    dialog.txtNum->clear();
    // Typed key by key, so that the box's handling of input, here the change to capitals, takes
    // part.
    QTest::keyClicks(dialog.txtNum, u"all"_s);
    EXPECT_EQ(dialog.txtNum->text(), u"ALL"_s);
}

// The table's options and the complete listing's options keep separate selections. With option 2
// of the table the type is 4; the complete listing's option 1 makes it 1; unticking the box
// returns to 4, not to the 1 chosen in between. The number box comes and goes with the type in
// force.
TEST_F(FrmPrintTest, CompleteBoxSwitchesThePrintType)
{
    FrmPrint dialog(9, 0, false);
    dialog.show();
    dialog.optTOpt[2]->click();
    EXPECT_EQ(dialog.PrintType(), 4);
    EXPECT_TRUE(dialog.txtNum->isVisible());
    dialog.chkComplete->click();
    dialog.optCOpt[1]->click();
    EXPECT_EQ(dialog.PrintType(), 1);
    EXPECT_FALSE(dialog.optTOpt[0]->isEnabled());
    EXPECT_FALSE(dialog.txtNum->isVisible());
    dialog.chkComplete->click();
    EXPECT_EQ(dialog.PrintType(), 4);
    EXPECT_TRUE(dialog.txtNum->isVisible());
    EXPECT_TRUE(dialog.optTOpt[0]->isEnabled());
    EXPECT_FALSE(dialog.optCOpt[0]->isEnabled());
}

TEST_F(FrmPrintTest, CancelledPrinterDialogKeepsTheDialogOpen)
{
    FrmPrint dialog(4, 0, false);
    dialog.show();
    // nullopt stands for a printer dialog that was cancelled.
    prompts().expectPrinter(std::nullopt);
    QTest::mouseClick(dialog.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // A QDialog's result is 0 before it ends as well as after a rejection, so the visibility check
    // above is the one that shows the dialog is still open.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.cmdPrint->text(), u"&Print"_s);
}

TEST_F(FrmPrintTest, PrintToPdfEndsTheDialog)
{
    FrmPrint dialog(33, 0, false);
    dialog.show();
    core::PrinterChoice pdf;
    pdf.outputFile = tempPath(u"sets.pdf"_s);
    prompts().expectPrinter(pdf);
    QTest::mouseClick(dialog.cmdPrint, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    // QFileInfo gives size 0 for a missing file, so this one check covers both a file that was not
    // written and one with next to no content.
    EXPECT_GT(QFileInfo(pdf.outputFile).size(), 1000);
}

TEST_F(FrmPrintTest, PreviewOpensOnPageOnePagesAndZooms)
{
    PrintAdventure a;
    // Enough objects for a second page; the default adventure's object listing has only one.
    a.objects = 40;
    UsePrintAdventure(a);
    FrmPrint dialog(4, 0, true);
    dialog.show();
    bool checked = false;
    // The click on Print does not return until the modal preview closes, so the checks are queued
    // beforehand and run inside the preview's own event loop.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(preview->Label1->isVisible());
        // Called directly instead of waiting for the timer; it takes away the label and brings up
        // page 1.
        preview->Timer1_Timer();
        EXPECT_FALSE(preview->Label1->isVisible());
        EXPECT_EQ(preview->windowTitle(), u"Print Preview for Object Table: Page 1"_s);
        EXPECT_FALSE(preview->button(u"Prev"_s)->isEnabled());
        preview->button(u"Next"_s)->trigger();
        EXPECT_EQ(preview->windowTitle(), u"Print Preview for Object Table: Page 2"_s);
        preview->button(u"Plus"_s)->trigger();
        EXPECT_TRUE(preview->zoomed());
        preview->button(u"Minus"_s)->trigger();
        EXPECT_FALSE(preview->zoomed());
        // Printing the page on view, cancelled: nothing happens.
        prompts().expectPrinter(std::nullopt);
        preview->button(u"Print"_s)->trigger();
        // A failed ASSERT leaves only the lambda, not the test, so this flag tells the outer code
        // that the checks ran to their end. It is set before Exit, which ends the preview and lets
        // the click return.
        checked = true;
        preview->button(u"Exit"_s)->trigger();
    });
    QTest::mouseClick(dialog.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// Lets the layouts follow a change of size, as the event loop would.
void settle()
{
    // Handling one resize can post further layout events, so a single pass might stop halfway.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST_F(FrmPrintTest, PreviewPageFitsTheWindowAndKeepsTheViewOnResize)
{
    PrintAdventure a;
    a.objects = 40;
    UsePrintAdventure(a);
    PrintChoice choice;
    choice.CurrentSet = 4;
    // Created without the dialog and opened with show(), which returns at once, so the checks can
    // follow in order instead of running from a timer.
    frmPrintPreview preview(choice);
    preview.resize(700, 900);
    preview.show();
    preview.Timer1_Timer();
    settle();
    // maximumViewportSize leaves scroll bars out of account, so the measure stays the same whether
    // or not they show. It is a function because the window is resized during the test.
    auto room = [&] { return preview.PageView->maximumViewportSize(); };
    const double aspect = double(preview.pageImage().width()) / preview.pageImage().height();

    // The whole page: as large as the view allows, in the page's proportions.
    auto expectWholePage = [&] {
        const QSize shown = preview.shownPageSize();
        // Only one side has to fill the view, whichever limits the page; 16 pixels are kept free
        // and 2 allowed for rounding. In a view 800 high, a page limited by its height may be 782
        // to 786 high.
        EXPECT_TRUE(std::abs(shown.height() - (room().height() - 16)) <= 2
                    || std::abs(shown.width() - (room().width() - 16)) <= 2)
            << shown.width() << "x" << shown.height() << " in " << room().width() << "x" << room().height();
        EXPECT_LE(shown.height(), room().height());
        // Whole pixels cannot keep the proportions exactly, hence the tolerance.
        EXPECT_NEAR(double(shown.width()) / shown.height(), aspect, 0.01);
    };
    EXPECT_EQ(preview.fit(), frmPrintPreview::Fit::WholePage);
    expectWholePage();
    const int small = preview.shownPageSize().height();
    preview.resize(1000, 1300);
    settle();
    expectWholePage();
    // The window grew by 300 by 400 pixels, so a gain of more than 300 in height shows that the
    // page followed it and was not merely redrawn.
    EXPECT_GT(preview.shownPageSize().height(), small + 300);

    // The page's width: the page fills the view across and scrolls down.
    preview.button(u"Width"_s)->trigger();
    settle();
    EXPECT_EQ(preview.fit(), frmPrintPreview::Fit::PageWidth);
    // The page is now taller than the view, and 30 pixels are allowed for the vertical scroll bar
    // that room() does not count. With 1000 across, the width may be 954 to 984.
    EXPECT_GE(preview.shownPageSize().width(), room().width() - 16 - 30);
    EXPECT_LE(preview.shownPageSize().width(), room().width() - 16);

    // Zoom in from the whole page, look at the middle, change the window:
    // the middle stays in view.
    preview.button(u"Page"_s)->trigger();
    const int whole = preview.shownPageSize().width();
    // The whole page is the lower end of the zoom, so there is nothing to step down to.
    EXPECT_FALSE(preview.button(u"Minus"_s)->isEnabled());
    preview.button(u"Plus"_s)->trigger();
    preview.button(u"Plus"_s)->trigger();
    settle();
    EXPECT_TRUE(preview.zoomed());
    // The steps multiply: two clicks give the whole page's width times ZoomStep squared, within 3
    // pixels of rounding.
    EXPECT_NEAR(preview.shownPageSize().width(), whole * frmPrintPreview::ZoomStep * frmPrintPreview::ZoomStep, 3);
    QScrollBar *down = preview.PageView->verticalScrollBar();
    down->setValue(down->maximum() / 2);
    // Taken before the resize. The scroll bar's value would not do for the comparison, since its
    // range changes with the size of the view.
    const QPointF middle = preview.visiblePart().center();
    preview.resize(800, 1000);
    settle();
    EXPECT_TRUE(preview.zoomed());
    EXPECT_NEAR(preview.visiblePart().center().y(), middle.y(), 0.02);
    EXPECT_NEAR(preview.visiblePart().center().x(), middle.x(), 0.02);
    preview.button(u"Minus"_s)->trigger();
    preview.button(u"Minus"_s)->trigger();
    // Two steps back undo the two steps in and must restore the fit itself, not just a zoom of
    // about the same size, or the page would no longer follow the window.
    EXPECT_EQ(preview.fit(), frmPrintPreview::Fit::WholePage);
    EXPECT_FALSE(preview.button(u"Minus"_s)->isEnabled());
    preview.button(u"Exit"_s)->trigger();
}

TEST_F(FrmPrintTest, PreviewOfOnePageCannotPage)
{
    PrintChoice choice;
    choice.CurrentSet = 4;
    frmPrintPreview preview(choice);
    preview.show();
    preview.Timer1_Timer();
    // The loop below means something only for a listing of one page, so the test stops here if the
    // default adventure outgrows it.
    ASSERT_EQ(preview.session().intLastPage, 1);
    for (const char16_t *key : {u"First", u"Prev", u"Next", u"Last"})
        EXPECT_FALSE(preview.button(QString::fromUtf16(key))->isEnabled()) << QString::fromUtf16(key).toStdString();
    preview.button(u"Exit"_s)->trigger();
}

// The preview's page tells of every button of its toolbar by the name the
// button shows.
TEST_F(FrmPrintTest, TheHelpNamesEveryButtonOfThePreview)
{
    // The macro has to be a string literal, as it is joined with the file name at compile time.
    QFile file(QStringLiteral(ORVIX_HELP_PAGES "/print-preview.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    PrintChoice choice;
    choice.CurrentSet = 4;
    frmPrintPreview preview(choice);
    preview.show();
    int buttons = 0;
    for (QAction *a : preview.Toolbar1->actions()) {
        // Separators and actions without text show no name that the help could give.
        if (a->isSeparator() || a->text().isEmpty())
            continue;
        ++buttons;
        // The text must match exactly and stand in bold, so renaming a button means changing the
        // help page too.
        EXPECT_TRUE(page.contains(u"<b>"_s + a->text() + u"</b>"_s)) << a->text().toStdString();
    }
    // Without a lower bound the loop would also pass on an empty toolbar.
    EXPECT_GE(buttons, 11);
    // The word may not occur anywhere in the page, running text included.
    EXPECT_FALSE(page.contains(u"Previous"_s));
    preview.button(u"Exit"_s)->trigger();
}

// A listing the table does not offer shows no bare option circle; the
// ones offered stay in their places.
TEST_F(FrmPrintTest, OptionsWithoutACaptionAreHidden)
{
    const struct
    {
        int set;
        // Indexed like optTOpt. Set 15 lacks the middle option, and its third must stay third
        // instead of moving up.
        std::array<bool, 3> shown;
    } cases[] = {{6, {true, true, false}}, {15, {true, false, true}}, {4, {true, true, true}}, {5, {true, false, false}}};
    for (const auto &c : cases) {
        FrmPrint dialog(c.set, 0, false);
        // isVisible is false for the children of a window that is not shown, so the checks need
        // this first.
        dialog.show();
        // The special listing's box too: none without a caption (the settings' has none).
        EXPECT_EQ(dialog.chkSpecial->isVisible(), c.set == 6) << c.set;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog.optTOpt[i]->isVisible(), c.shown[i]) << c.set << " option " << i;
        // Ticking the complete listing and back leaves them so.
        dialog.chkComplete->click();
        dialog.chkComplete->click();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(dialog.optTOpt[i]->isVisible(), c.shown[i]) << c.set << " option " << i;
    }
}

// The PDF file is named for the listing and its type, as chosen.
TEST_F(FrmPrintTest, TheFileIsNamedForTheListingAndItsType)
{
    FrmPrint dialog(1, 0, false);
    dialog.show();
    // Asks for the values anew at each call, since the name follows the boxes as they stand at
    // that moment.
    auto name = [&] { return dialog.values().listingName; };
    EXPECT_EQ(name(), u"Location Table Listing - Non-Verbose"_s);
    dialog.optTOpt[1]->click();
    EXPECT_EQ(name(), u"Location Table Listing - Verbose"_s);
    dialog.optTOpt[2]->click();
    EXPECT_EQ(name(), u"Location Table Listing - Brief"_s);
    dialog.optTOpt[0]->click();
    // The special listing adds its own part between the table's name and the type.
    dialog.chkSpecial->click();
    EXPECT_EQ(name(), u"Location Table Listing - Conditional Exits - Non-Verbose"_s);
    dialog.optTOpt[1]->click();
    EXPECT_EQ(name(), u"Location Table Listing - Conditional Exits - Verbose"_s);
    dialog.chkSpecial->click();
    dialog.chkComplete->click();
    // The table's option is still on Verbose here; the name says Non-Verbose because the complete
    // listing goes by its own options, which start on the first.
    EXPECT_EQ(name(), u"Complete Adventure Listing - Non-Verbose"_s);
    dialog.optCOpt[1]->click();
    EXPECT_EQ(name(), u"Complete Adventure Listing - Verbose"_s);
    dialog.optCOpt[2]->click();
    EXPECT_EQ(name(), u"Complete Adventure Listing - Brief"_s);

    // The second argument picks the process table that the name gives. This dialog is not shown:
    // its boxes can be clicked and its values read all the same.
    FrmPrint process(6, 1, false);
    process.optTOpt[1]->click();
    process.chkSpecial->click();
    EXPECT_EQ(process.values().listingName, u"Process 1 Table Listing - Verb and Noun - Verbose"_s);
}

// "Print this Page" of the preview proposes a file named for the listing,
// its type and the page.
TEST_F(FrmPrintTest, PrintThisPageIsNamedForTheListing)
{
    PrintAdventure a;
    a.objects = 60;
    UsePrintAdventure(a);
    PrintChoice choice;
    choice.CurrentSet = 4;
    choice.PrintType = RegularSecond;
    // The third argument is the listing's name, from which the preview builds its proposal.
    frmPrintPreview preview(choice, nullptr, u"Object Table Listing - Verbose"_s);
    preview.show();
    preview.Timer1_Timer();
    preview.button(u"Next"_s)->trigger();
    // Cancelling is enough, as the offer is recorded whatever the answer and nothing has to be
    // printed.
    prompts().expectPrinter(std::nullopt);
    preview.button(u"Print"_s)->trigger();
    prompts().verifyAllMet();
    // Only the end is compared, so what stands before the listing's name is left open.
    EXPECT_TRUE(prompts().lastPrinterOffer().proposedFile.endsWith(u" - Object Table Listing - Verbose Page 2.pdf"_s))
        << prompts().lastPrinterOffer().proposedFile.toStdString();
    preview.button(u"Exit"_s)->trigger();
}

// The preview's printer dialog starts on "Current Page", the page on view,
// and offers every page and a range of pages; what it chose is what is
// printed. The next print is not held to any of it.
TEST_F(FrmPrintTest, PrintFromThePreviewPrintsWhatTheDialogShows)
{
    PrintAdventure a;
    a.objects = 60;
    UsePrintAdventure(a);
    PrintChoice choice;
    choice.CurrentSet = 4;
    choice.PrintType = RegularSecond;
    frmPrintPreview preview(choice, nullptr, u"Objects"_s);
    preview.show();
    preview.Timer1_Timer();
    preview.button(u"Next"_s)->trigger();
    preview.button(u"Last"_s)->trigger();
    const int last = preview.session().PreviewPage;
    // Keeps the cases apart: the range 2 to 3 lies inside the listing, and printing every page
    // gives a count other than 1 or 2.
    ASSERT_GT(last, 3);
    // Leaves the view on the last page but one, so a print that moved the view to either end would
    // show in the final check.
    preview.button(u"Prev"_s)->trigger();
    const struct
    {
        const char16_t *file;
        bool currentPage;
        int from;
        int to;
        int pages;
    } cases[] = {{u"page.pdf", true, 0, 0, 1}, {u"all.pdf", false, 0, 0, last}, {u"range.pdf", false, 2, 3, 2}};
    // The answer plays the user's choice in the printer dialog. From and to at 0 mean no range, so
    // the three rows print the page on view, the whole listing, and pages 2 to 3.
    for (const auto &c : cases) {
        core::PrinterChoice answer;
        answer.outputFile = tempPath(QString::fromUtf16(c.file));
        answer.currentPage = c.currentPage;
        answer.fromPage = c.from;
        answer.toPage = c.to;
        prompts().expectPrinter(answer);
        preview.button(u"Print"_s)->trigger();
        prompts().verifyAllMet();
        const core::PrinterChoice &offer = prompts().lastPrinterOffer();
        // These look at what the preview proposed, not at the answer: the current page is
        // preselected each time, even after a print of everything.
        EXPECT_TRUE(offer.allowCurrentPage && offer.currentPage);
        EXPECT_TRUE(offer.allowPageRange);
        EXPECT_EQ(offer.fromPage, 0);
        EXPECT_EQ(PdfPageCount(answer.outputFile), c.pages) << answer.outputFile.toStdString();
        // The printer settings in the core state outlive the print, so a current page or range
        // left in them would limit the next one.
        EXPECT_FALSE(core::coreState().Printer.currentPage);
        EXPECT_FALSE(core::coreState().Printer.allowCurrentPage);
        EXPECT_EQ(core::coreState().Printer.fromPage, 0);
    }
    // A range past the last page prints nothing, and says so.
    core::PrinterChoice range;
    range.outputFile = tempPath(u"past.pdf"_s);
    // The whole range lies past the end: with 5 pages it would ask for 6 to 9.
    range.fromPage = last + 1;
    range.toPage = last + 4;
    // Only the later part of the message is given; the page numbers asked for come before it.
    prompts().expectPrinter(range).expectMessage(u"past the end of the listing, which has "_s
                                                 + QString::number(last) + u" pages"_s);
    preview.button(u"Print"_s)->trigger();
    prompts().verifyAllMet();
    EXPECT_FALSE(QFile::exists(range.outputFile));
    EXPECT_EQ(preview.session().PreviewPage, last - 1) << "the print leaves the page on view";
    preview.button(u"Exit"_s)->trigger();
}

// A listing asked for with a verb and noun, a word type, a range of tables
// or records, or a count of lines is named with them: no two prints
// propose the same file.
TEST_F(FrmPrintTest, EachPrintProposesAFileOfItsOwn)
{
    PrintAdventure a;
    a.processTables = {0, 1, 3, 4, 7};
    UsePrintAdventure(a);
    QStringList names;
    // Sets the boxes and notes the name that results. A null string, written {}, leaves its box as
    // it is, which keeps calls short for dialogs that do not use it.
    auto note = [&](FrmPrint &dialog, const QString &range, const QString &verb, const QString &noun) {
        if (!range.isNull())
            dialog.txtNum->setText(range);
        if (!verb.isNull())
            dialog.cboVerbType->setCurrentText(verb);
        if (!noun.isNull())
            dialog.cboNoun->setCurrentText(noun);
        names << dialog.values().listingName;
    };
    FrmPrint process(6, 1, false);
    process.show();
    process.chkSpecial->click();
    note(process, {}, u"TAKE"_s, u"LAMP"_s);
    EXPECT_EQ(names.back(), u"Process 1 Table Listing - Verb and Noun - Non-Verbose - TAKE LAMP"_s);
    // Noted without a check of its own: the word with an apostrophe, and the next call's other
    // noun, count only in the final comparison.
    note(process, {}, u"O'BRIEN"_s, u"LAMP"_s);
    note(process, {}, u"TAKE"_s, u"UP"_s);

    FrmPrint other(6, 4, false);
    other.show();
    note(other, u"3-4"_s, {}, {});
    EXPECT_EQ(names.back(), u"Other Process Tables Listing - Non-Verbose - Tables 3-4"_s);
    note(other, u"7"_s, {}, {});
    other.chkSpecial->click();
    note(other, u"3"_s, u"TAKE"_s, u"LAMP"_s);
    // One table is named in the singular, ahead of the verb and noun, where the range above gave
    // "Tables 3-4".
    EXPECT_EQ(names.back(), u"Other Process Tables Listing - Verb and Noun - Non-Verbose - Table 3 TAKE LAMP"_s);
    note(other, u"4"_s, u"TAKE"_s, u"LAMP"_s);

    FrmPrint words(8, 0, false);
    words.show();
    words.chkSpecial->click();
    note(words, {}, u"Adjective"_s, {});
    EXPECT_EQ(names.back(), u"Vocabulary Table Listing - One Type - Listing by Type and Word Num - Adjective"_s);
    note(words, {}, u"Verb"_s, {});

    FrmPrint pictures(34, 0, false);
    pictures.show();
    pictures.chkSpecial->click();
    note(pictures, u"0-5"_s, {}, {});
    EXPECT_EQ(names.back(), u"Location Graphics Listing by Set - GOSUB List - Records 0-5"_s);
    note(pictures, u"9"_s, {}, {});

    // In these two sets the third option is the listing for notes, and the number box holds a
    // count of lines instead of a range.
    for (const int set : {9, 15}) {
        FrmPrint notes(set, 0, false);
        notes.show();
        notes.optTOpt[2]->click();
        note(notes, u"20"_s, {}, {});
        note(notes, u"30"_s, {}, {});
    }
    // The loop adds four names, two for each set, so the fourth from the end is set 9 with 20
    // lines and the last is set 15 with 30.
    EXPECT_EQ(names.at(names.size() - 4), u"Flag Descriptions Table Listing - Listing for making notes - 20 Lines after Flag 60"_s);
    EXPECT_EQ(names.back(), u"Process Descriptions Table Listing - Listing for making notes - 30 Extra Lines"_s);
    // A set drops duplicates, so equal sizes mean that the 15 names noted all differ; on failure
    // the full list is printed to show which coincide.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << names.join(u'\n').toStdString();
}

} // namespace
