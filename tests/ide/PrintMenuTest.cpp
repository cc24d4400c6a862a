// File > Print and File > Print Preview as a user drives them from the IDE.

#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "ide/IdeMenus.h"
#include "orvix/Version.h"
#include "ide/frmOrvIDEMain.h"
#include "printing/ui/frmPrint.h"
#include "printing/ui/frmPrintPreview.h"

#include <QAction>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::prompts;
using orvix::test::tempPath;

namespace {

// Runs `step` on each modal window as it comes up, in order. Each step has
// a timer of its own: a step that opens the next window runs inside its
// timer's event, which Qt does not deliver again meanwhile.
void whenModalsShown(std::vector<std::function<void(QWidget *)>> steps, QWidget *previous = nullptr)
{
    if (steps.empty())
        return;
    auto *timer = new QTimer(test::testScope());
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, steps, previous] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == previous)
            return;
        timer->stop();
        timer->deleteLater();
        std::vector<std::function<void(QWidget *)>> rest(steps.begin() + 1, steps.end());
        whenModalsShown(rest, modal);
        steps.front()(modal);
    });
    timer->start();
}

class PrintMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::rememberProgramFiles();
        ASSERT_TRUE(main.Form_Load());
        test::createAdventure(main, tempPath(u"Adv/Castle.tqx"_s), {u"ORV"_s});
        main.action(u"mnuViewObjects"_s)->trigger();
    }

    ide::frmOrvIDEMain main;
};

} // namespace

TEST_F(PrintMenu, PrintPreviewShowsTheObjectListing)
{
    QString caption;
    whenModalsShown({[](QWidget *modal) {
                         auto *dialog = qobject_cast<printing::FrmPrint *>(modal);
                         ASSERT_NE(dialog, nullptr);
                         EXPECT_EQ(dialog->windowTitle(), u"Print Preview Setup for Object Table"_s);
                         dialog->optTOpt[1]->click();
                         QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
                     },
                     [&](QWidget *modal) {
                         auto *preview = qobject_cast<printing::frmPrintPreview *>(modal);
                         ASSERT_NE(preview, nullptr);
                         preview->Timer1_Timer();
                         caption = preview->windowTitle();
                         preview->button(u"Exit"_s)->trigger();
                     }});
    main.action(u"mnuFilePrintPre"_s)->trigger();
    EXPECT_EQ(caption, u"Print Preview for Object Table: Page 1"_s);
}

TEST_F(PrintMenu, PrintWritesTheListingAndACancelPrintsNothing)
{
    const QString pdf = tempPath(u"objects.pdf"_s);
    core::PrinterChoice choice;
    choice.outputFile = pdf;
    whenModalsShown({[&](QWidget *modal) {
        auto *dialog = qobject_cast<printing::FrmPrint *>(modal);
        ASSERT_NE(dialog, nullptr);
        prompts().expectPrinter(std::nullopt);
        QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(QFileInfo::exists(pdf));
        prompts().expectPrinter(choice);
        QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
    }});
    main.action(u"mnuFilePrint"_s)->trigger();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// Tools > ELSE Template Print asks for the printer; a cancel prints nothing.
// A new adventure keeps no Else template (only developer mode loads it), so
// a confirmed print says so and leaves no half-written job behind.
TEST_F(PrintMenu, ElseTemplatePrintAsksForThePrinter)
{
    const QString pdf = tempPath(u"else.pdf"_s);
    prompts().expectPrinter(std::nullopt);
    main.action(u"mnuToolElse"_s)->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    core::PrinterChoice choice;
    choice.outputFile = pdf;
    prompts().expectPrinter(choice);
    prompts().expectMessage(u"Else is not available"_s);
    main.action(u"mnuToolElse"_s)->trigger();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// File > Print from the Locations view: the verbose location listing reaches
// the printer as one document.
TEST_F(PrintMenu, PrintWritesTheVerboseLocationListing)
{
    main.action(u"mnuViewLocs"_s)->trigger();
    const QString pdf = tempPath(u"locations.pdf"_s);
    core::PrinterChoice choice;
    choice.outputFile = pdf;
    QString title;
    whenModalsShown({[&](QWidget *modal) {
        auto *dialog = qobject_cast<printing::FrmPrint *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        dialog->optTOpt[1]->click();
        prompts().expectPrinter(choice);
        QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
    }});
    main.action(u"mnuFilePrint"_s)->trigger();
    EXPECT_TRUE(title.contains(u"Location Table"_s)) << title.toStdString();
    ASSERT_GT(QFileInfo(pdf).size(), 1000);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdftotext.isEmpty())
        return;
    QProcess p;
    p.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(u"Location Listing"_s));
    EXPECT_TRUE(text.contains(QRegularExpression(u"Page\\s+1\\b"_s)));
}

// The File menu names Print Preview alike whether or not an adventure is
// open (the shown table adds its name).
TEST_F(PrintMenu, PrintPreviewIsCaptionedAlikeInEveryState)
{
    auto plain = [&] { return ide::MenuTextPlain(main.action(u"mnuFilePrintPre"_s)->text()); };
    EXPECT_EQ(plain(), u"Print Preview Object Set"_s);
    main.action(u"mnuFileCloseAdv"_s)->trigger();
    EXPECT_EQ(plain(), u"Print Preview"_s);
    EXPECT_EQ(ide::MenuTextPlain(main.action(u"mnuFilePrint"_s)->text()), u"Print"_s);
}

// With a table shown, the entries whose captions name the table (Print and
// Print Preview in the File menu, the entry commands in the Edit menu) keep
// access keys of their own: no other entry of their menu has the same.
TEST_F(PrintMenu, PrintEntriesOfATableHaveAccessKeysOfTheirOwn)
{
    auto accessKey = [](const QString &text) {
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text.at(i) != u'&')
                continue;
            if (text.at(i + 1) != u'&')
                return text.at(i + 1).toUpper();
            ++i;
        }
        return QChar();
    };
    const std::pair<const char16_t *, std::vector<const char16_t *>> menus[] = {
        {u"mnuFile", {u"mnuFilePrint", u"mnuFilePrintPre"}},
        {u"mnuEdit",
         {u"mnufileAddEntry", u"mnuFileAddEntryBefore", u"mnuFileEditEntry", u"mnuFileDeleteEntry",
          u"mnuFileLoadEntry", u"mnuFileSaveEntry"}},
    };
    for (const char16_t *view : {u"mnuViewMess", u"mnuViewObjects", u"mnuViewStatus", u"mnuViewCharacter"}) {
        main.action(QString::fromUtf16(view))->trigger();
        for (const auto &[menu, entries] : menus) {
            QMap<QChar, int> keys;
            for (QAction *entry : main.menu(QString::fromUtf16(menu))->actions())
                if (!entry->isSeparator())
                    ++keys[accessKey(entry->text())];
            for (const char16_t *name : entries) {
                const QString text = main.action(QString::fromUtf16(name))->text();
                const QChar key = accessKey(text);
                EXPECT_FALSE(key.isNull()) << text.toStdString();
                EXPECT_EQ(keys.value(key), 1) << text.toStdString();
            }
        }
    }
    EXPECT_EQ(main.action(u"mnuFilePrintPre"_s)->text(), u"Print Previe&w Process Record 1 Set"_s);
}

// In developer mode My Tools shows, and its Special Prints submenu holds
// the ELSE template print, reached from the menu bar by its access keys.
TEST(PrintMenuDeveloper, MyToolsHoldsTheElseTemplatePrint)
{
    for (const bool developer : {false, true}) {
        core::coreState().DeveloperMode = developer;
        test::rememberProgramFiles();
        // Developer mode keeps the program's files under keys of its own.
        const QString prefix = u"V"_s + QString::number(orvix::VersionMajor);
        core::SaveSetting(u"Startup"_s, prefix + u"DefaultName"_s, QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini"));
        core::SaveSetting(u"Startup"_s, prefix + u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
        ide::frmOrvIDEMain window;
        ASSERT_TRUE(window.Form_Load());
        QMenu *tools = window.menu(u"mnuTools"_s);
        ASSERT_NE(tools, nullptr);
        EXPECT_EQ(tools->menuAction()->isVisible(), developer);
        if (!developer)
            continue;
        EXPECT_EQ(tools->title(), u"&My Tools"_s);
        QMenu *special = window.menu(u"mnuToolsSpecPrints"_s);
        ASSERT_NE(special, nullptr);
        EXPECT_EQ(special->title(), u"&Special Prints"_s);
        EXPECT_TRUE(tools->actions().contains(special->menuAction()));
        EXPECT_TRUE(special->actions().contains(window.action(u"mnuToolElse"_s)));

        // Alt+M, S, E as a user types them: the printer dialog opens.
        test::showActive(window);
        prompts().expectPrinter(std::nullopt);
        QTest::keyClick(&window, Qt::Key_M, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 2000));
        QTest::keyClick(tools, Qt::Key_S);
        ASSERT_TRUE(QTest::qWaitFor([&] { return special->isVisible(); }, 2000));
        QTest::keyClick(special, Qt::Key_E);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts().pending(); }, 2000));
    }
    core::coreState().DeveloperMode = false;
}

// File > Print Preview from the Response table view shows its listing.
TEST_F(PrintMenu, PrintPreviewShowsTheProcessTable)
{
    main.action(u"mnuViewEvents"_s)->trigger();
    QString caption;
    whenModalsShown({[](QWidget *modal) {
                         auto *dialog = qobject_cast<printing::FrmPrint *>(modal);
                         ASSERT_NE(dialog, nullptr);
                         QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
                     },
                     [&](QWidget *modal) {
                         auto *preview = qobject_cast<printing::frmPrintPreview *>(modal);
                         ASSERT_NE(preview, nullptr);
                         preview->Timer1_Timer();
                         caption = preview->windowTitle();
                         preview->button(u"Exit"_s)->trigger();
                     }});
    main.action(u"mnuFilePrintPre"_s)->trigger();
    EXPECT_EQ(caption, u"Print Preview for Response (P0) Table: Page 1"_s);
}
