// The package window as a user drives it from File > Package: the list,
// Add Files, Delete Selected File, the engine box, Exit and the Package button.

#include "FileLimit.h"
#include "IdeWindowFixture.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmPackage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <zip.h>

#include <cerrno>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::prompts;
using orvix::test::tempPath;
using orvix::test::whenModalShown;

namespace {

QStringList gridTexts(const ide::frmPackage &w, int column)
{
    QStringList out;
    const QAbstractItemModel *m = w.DataGrid1->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->data(m->index(r, column)).toString();
    return out;
}

int columnOf(const ide::frmPackage &w, const QString &name)
{
    const QAbstractItemModel *m = w.DataGrid1->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

QStringList zipNames(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    zip_close(za);
    return names;
}

class PackageWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::rememberProgramFiles();
        ASSERT_TRUE(main.Form_Load());
        path = tempPath(u"Adv/Castle.tqx"_s);
        test::createAdventure(main, path, {u"ORV"_s});
        core::AdventureConnection().execute(u"UPDATE Adventure SET SaveName = 'Castle', AdvName = 'The Castle'"_s);
    }

    // File > Package, with `step` run on the open window.
    void package(std::function<void(ide::frmPackage &)> step)
    {
        bool ran = false;
        whenModalShown([&](QWidget *modal) {
            auto *w = qobject_cast<ide::frmPackage *>(modal);
            ASSERT_NE(w, nullptr);
            ran = true;
            step(*w);
            if (w->isVisible())
                w->close();
        });
        main.action(u"mnuFilePackage"_s)->trigger();
        EXPECT_TRUE(ran);
    }

    ide::frmOrvIDEMain main;
    QString path;
};

} // namespace

// Opening the package window when the adventure's disk is full says so in
// plain words, naming the adventure and the system's reason: no statement.
TEST_F(PackageWindow, AFullDiskAtOpeningIsSaidWithoutAStatement)
{
    const QStringList findings = test::InChildWithFileLimit(4096, [&] {
        prompts().allowAnyMessage();
        const qsizetype before = prompts().messages().size();
        ide::frmPackage w(&main);
        w.Form_Load();
        const QStringList said = prompts().messages().mid(before);
        if (said.size() != 1 || !said.front().contains(path + u" cannot be written: "_s + qt_error_string(EFBIG))
            || said.front().contains(u"statement"_s) || said.front().contains(u"INSERT"_s))
            return QStringList{u"said: "_s + said.join(u" | "_s)};
        return QStringList();
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

TEST_F(PackageWindow, FilePackageListsTheFilesAndBuildsTheArchive)
{
    const QString notes = test::writeFile(tempPath(u"Adv/notes.txt"_s), "notes");
    const QString archive = tempPath(u"Castle.zip"_s);
    package([&](ide::frmPackage &w) {
        EXPECT_EQ(w.windowTitle(), u"Package Your Adventure"_s);
        EXPECT_EQ(w.lblTitle->text(), u"Files for The Castle"_s);
        EXPECT_EQ(w.FrameReadMe->title(), u"Castle.ReadMe"_s);
        const int type = columnOf(w, u"PkgType"_s);
        EXPECT_EQ(gridTexts(w, type), QStringList({u"DB"_s, u"ReadMe"_s}));

        prompts().expectOpenFile(u"Add a File to Package"_s, notes);
        QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
        EXPECT_EQ(gridTexts(w, type), QStringList({u"DB"_s, u"File"_s, u"ReadMe"_s}));

        w.DataGrid1->selectRow(0);
        prompts().expectMessage(u"You cannot delete a DB record"_s);
        QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
        w.DataGrid1->selectRow(1);
        prompts().expectMessage(u"Are You Sure"_s, core::PromptAnswer::No);
        QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
        EXPECT_EQ(gridTexts(w, type).size(), 3);

        QTest::keyClicks(w.txtReadMe, u"Thanks to my testers."_s);
        QString shown;
        w.showReadMe = [&shown](const QString &readMe) { shown = readMe; };
        QTest::mouseClick(w.CkLook, Qt::LeftButton);
        prompts()
            .expectSaveFile(u"Save Name for Package Zip File"_s, archive)
            .expectMessage(u"Castle has been ZIPped into "_s + archive);
        QTest::mouseClick(w.cmdPackage, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(shown, tempPath(u"Adv/Castle.ReadMe"_s));
    });
    EXPECT_EQ(zipNames(archive), QStringList({u"Castle.tqx"_s, u"notes.txt"_s, u"Castle.ReadMe"_s}));
    QFile readMe(tempPath(u"Adv/Castle.ReadMe"_s));
    ASSERT_TRUE(readMe.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readMe.readAll().contains("\r\nThanks to my testers.\r\n"));
    EXPECT_EQ(core::GetSetting(u"Package"_s, u"IncludeEngine"_s), u"0"_s);
}

TEST_F(PackageWindow, EscStoresTheEngineChoiceAndTheTitleBarDoesNot)
{
    package([&](ide::frmPackage &w) {
        // No engine beside the adventure: said, and the box stays ticked.
        prompts().expectMessage(u"Engine not found on folder for this database"_s);
        QTest::mouseClick(w.chkIncludeEngine, Qt::LeftButton);
        EXPECT_TRUE(w.chkIncludeEngine->isChecked());
        w.close(); // the title bar
    });
    EXPECT_TRUE(core::GetSetting(u"Package"_s, u"IncludeEngine"_s).isEmpty());

    // The stored choice ticks the box at the next opening; the failed search
    // clears it and leaves the window open.
    core::SaveSetting(u"Package"_s, u"IncludeEngine"_s, u"1"_s);
    prompts().expectMessage(u"Engine not found on folder for this database"_s);
    package([&](ide::frmPackage &w) {
        EXPECT_FALSE(w.chkIncludeEngine->isChecked());
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(core::GetSetting(u"Package"_s, u"IncludeEngine"_s), u"0"_s);
}

TEST_F(PackageWindow, BrowsePutsTheFileIntoTheReadMeBoxAndAFaultKeepsThePackageButtonFromWriting)
{
    const QString text = test::writeFile(tempPath(u"extra.txt"_s), "one\r\ntwo\r\nthree");
    package([&](ide::frmPackage &w) {
        w.txtReadMe->setPlainText(u"old"_s);
        prompts().expectOpenFile(u"Browse for a file to add to ReadMe"_s, text);
        QTest::mouseClick(w.Browse, Qt::LeftButton);
        EXPECT_EQ(w.txtReadMe->toPlainText(), u"one\ntwo\nthree\n"_s);

        // Leaving the box with a fault keeps the focus in it.
        w.txtReadMe->setPlainText(u"averyveryveryveryverylongwordofmorethanthirty"_s);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtReadMe->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w.txtReadMe->hasFocus());
        prompts().expectMessage(u"Word: 1"_s);
        w.Browse->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(w.txtReadMe->hasFocus());

        // A click on Package first leaves the box: one message, and the click does nothing.
        prompts().expectMessage(u"Word: 1"_s);
        QTest::mouseClick(w.cmdPackage, Qt::LeftButton);
        EXPECT_TRUE(w.txtReadMe->hasFocus());
        QTest::qWait(10);
        // The Package command checks the text itself (its access key leaves the focus in the box).
        prompts().expectMessage(u"Word: 1"_s);
        w.cmdPackage_Click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"Adv/Castle.ReadMe"_s)));
    });
}

// A letter the ReadMe's code page lacks, typed into the box: leaving the box
// names it and keeps the focus there, and Package names it and writes no
// ReadMe and no archive.
TEST_F(PackageWindow, ALetterTheReadMesCodePageLacksIsRefusedAtTheBoxNamingIt)
{
    const QString refusal = u"The ReadMe is written in the Windows-1252 code page, which has no \u0141, \u017A, "
                            u"\u0151. Replace them or leave them out."_s;
    package([&](ide::frmPackage &w) {
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtReadMe->setFocus(Qt::OtherFocusReason);
        for (const QChar letter : u"Visit \u0141\u00F3d\u017A, pay 5 \u20AC \u2013 G\u00F6del's \u0151."_s)
            QTest::sendKeyEvent(QTest::Click, w.txtReadMe, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        EXPECT_EQ(w.txtReadMe->toPlainText(), u"Visit \u0141\u00F3d\u017A, pay 5 \u20AC \u2013 G\u00F6del's \u0151."_s);
        prompts().expectMessage(refusal);
        w.Browse->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(w.txtReadMe->hasFocus());
        prompts().expectMessage(refusal);
        w.cmdPackage_Click();
        prompts().verifyAllMet();
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(QDir(tempPath(u"Adv"_s)).entryList({u"*.ReadMe"_s, u"*.zip"_s}, QDir::Files), QStringList());
}

// The ReadMe text typed stays with the adventure however the window closes,
// and shows again at the next opening; a cleared box keeps none.
TEST_F(PackageWindow, TheReadMeTextTypedIsThereAtTheNextOpening)
{
    const QString typed = u"Thanks to the testers.\nMaps drawn by Ann."_s;
    package([&](ide::frmPackage &w) {
        EXPECT_TRUE(w.txtReadMe->toPlainText().isEmpty());
        EXPECT_EQ(w.CkLook->text(), u"Look at ReadMe in the text editor"_s);
        w.txtReadMe->setPlainText(typed);
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    package([&](ide::frmPackage &w) {
        EXPECT_EQ(w.txtReadMe->toPlainText(), typed);
        w.txtReadMe->setPlainText(typed + u" Again."_s);
        w.close(); // the title bar
    });
    package([&](ide::frmPackage &w) {
        EXPECT_EQ(w.txtReadMe->toPlainText(), typed + u" Again."_s);
        // The package's own list shows no row of the kept text.
        for (const QString &type : gridTexts(w, columnOf(w, u"PkgType"_s)))
            EXPECT_NE(type, u"Text"_s);
        w.txtReadMe->clear();
        QTest::mouseClick(w.cmdExit, Qt::LeftButton);
    });
    package([&](ide::frmPackage &w) { EXPECT_TRUE(w.txtReadMe->toPlainText().isEmpty()); });
}
