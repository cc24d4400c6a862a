#include "../PrintAdventure.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "printing/ui/frmPrint.h"
#include "printing/ui/frmPrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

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
    a.processTables = {0, 3, 4, 7};
    UsePrintAdventure(a);
    FrmPrint dialog(6, 4, false);
    dialog.show();
    EXPECT_EQ(dialog.txtNum->text(), u"3-7"_s);
    QTest::mouseClick(dialog.chkSpecial, Qt::LeftButton);
    EXPECT_EQ(dialog.txtNum->text(), u"3"_s);
    EXPECT_EQ(dialog.Label1->text(), u"What Table:"_s);
    EXPECT_TRUE(dialog.cboNoun->isVisible());
    QTest::mouseClick(dialog.chkSpecial, Qt::LeftButton);
    EXPECT_EQ(dialog.txtNum->text(), u"3-7"_s);
    EXPECT_EQ(dialog.Label1->text(), u"What Tables:"_s);
    EXPECT_FALSE(dialog.cboNoun->isVisible());

    dialog.txtNum->clear();
    QTest::keyClicks(dialog.txtNum, u"all"_s);
    EXPECT_EQ(dialog.txtNum->text(), u"ALL"_s);
}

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
    prompts().expectPrinter(std::nullopt);
    QTest::mouseClick(dialog.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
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
    EXPECT_GT(QFileInfo(pdf.outputFile).size(), 1000);
}

TEST_F(FrmPrintTest, PreviewOpensOnPageOnePagesAndZooms)
{
    PrintAdventure a;
    a.objects = 40;
    UsePrintAdventure(a);
    FrmPrint dialog(4, 0, true);
    dialog.show();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(preview->Label1->isVisible());
        preview->Timer1_Timer();
        EXPECT_FALSE(preview->Label1->isVisible());
        EXPECT_EQ(preview->windowTitle(), u"Print Preview for Object Table: Page 1"_s);
        EXPECT_FALSE(preview->button(u"Prev"_s)->isEnabled());
        preview->button(u"Next"_s)->trigger();
        EXPECT_EQ(preview->windowTitle(), u"Print Preview for Object Table: Page 2"_s);
        preview->button(u"Plus"_s)->trigger();
        EXPECT_TRUE(preview->zoomed());
        EXPECT_TRUE(preview->HScroll2->isVisible());
        EXPECT_FALSE(preview->button(u"Plus"_s)->isEnabled());
        preview->HScroll2->setValue(2);
        preview->VScroll1->setValue(3);
        preview->button(u"Minus"_s)->trigger();
        EXPECT_FALSE(preview->HScroll2->isVisible());
        // Printing the page on view, cancelled: nothing happens.
        prompts().expectPrinter(std::nullopt);
        preview->button(u"Print"_s)->trigger();
        checked = true;
        preview->button(u"Exit"_s)->trigger();
    });
    QTest::mouseClick(dialog.cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

} // namespace
