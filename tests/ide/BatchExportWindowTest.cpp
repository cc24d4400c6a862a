/*
 * Drives the main window's Edit > Export through its menu action and compares the batch file it
 * writes, byte by byte or piece by piece, with what the grid showed. The fixture creates a new
 * database, gives processes 3 to 7 one entry apiece and opens their view; the tests then pick rows
 * and export. Answers to prompts are queued before an action is triggered, because they are used
 * up while it runs. The last test runs the Last Records report on the same data.
 */
#include "TestSupport.h"
#include "TestScope.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/RecordsetTableModel.h"
#include "ide/frmOrvIDEMain.h"
#include "printing/ui/frmTempSize.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

// Gives an empty array both for an empty file and for one that cannot be opened, so tests that a
// file was not created ask QFileInfo::exists instead.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::SaveSetting(u"Startup"_s, u"DefaultName"_s, QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini"));
        core::SaveSetting(u"Startup"_s, u"HelpName"_s, QString::fromUtf8(ORVIX_BUILT_HELP_FILE));
        // Answers the choice of adventure type that File > New makes; it has to be installed
        // before that action is triggered below.
        core::headlessSharedWindows().onChooseAdventureType = [] {
            core::CoreState &cs = core::coreState();
            cs.AdventureType = u"Orvix"_s;
            cs.AdventureTypeLower = u"orvix"_s;
            cs.UseGraphics = true;
            cs.UseCharSets = true;
        };
        ASSERT_TRUE(w.Form_Load());
        const QString path = tempPath(u"Export.tqx"_s);
        test::prompts()
            .expectNewFile(u"Create an Orvix Database"_s, path)
            .expectMessage(u"DataBase Created"_s);
        w.action(u"mnuFileNewAdv"_s)->trigger();
        // The statements below change whatever database is open, so setup stops here unless it is
        // the new one; a fatal failure in SetUp also keeps the test body from running.
        ASSERT_EQ(core::databaseState().DatabasePath, path);
        // Processes 3, 4, 5, 6 and 7, one entry each, told apart by their text.
        core::Connection &db = core::AdventureConnection();
        db.execute(u"DELETE FROM ProcessTables WHERE estype > 2"_s);
        // Entry numbers are 100 plus the process, so process 6 is entry 106 with the text "MESSAGE
        // 6"; the expected files below rely on this.
        for (int p : {3, 4, 5, 6, 7})
            db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, "
                       u"numericcondacts) VALUES (?, ?, '_', '_', 1, 1, 1, ?, '')"_s,
                       {100 + p, p, u"MESSAGE "_s + QString::number(p)});
        w.show();
        w.ShowView(6, 3);
    }

    // Clicks a row of the grid as the user does (with Ctrl to add to the selection).
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A hidden column has an empty visual rectangle with no point to click, so the first
        // visible one is taken.
        int column = 0;
        while (w.DataGrid1->isColumnHidden(column))
            ++column;
        const QModelIndex index = w.gridModel()->index(row, column);
        // Scrolling comes before visualRect, whose result is relative to the viewport: a row out
        // of view would put the click outside it.
        w.DataGrid1->scrollTo(index);
        QTest::mouseClick(w.DataGrid1->viewport(), Qt::LeftButton, modifiers,
                          w.DataGrid1->visualRect(index).center());
    }

    // Finds a row by its text, so tests do not depend on the order of the grid; -1 means no row
    // has it. The recordset's row number is used as the grid's.
    int rowOf(const QString &condActs)
    {
        const core::RecordsetPtr rs = w.gridModel()->recordset();
        const int field = rs->fieldIndex(u"CondActs"_s);
        for (int r = 0; r < rs->RecordCount(); ++r) {
            if (rs->valueAt(r, field).toString() == condActs)
                return r;
        }
        return -1;
    }

    // Edit > Export into `file`, answering the choice dialog with option `option`.
    // `then` scripts the questions that follow the save dialog.
    void exportAs(const QString &file, int option, const std::function<void()> &then = {})
    {
        test::prompts().expectSaveFile(u"Save as an Orvix Batch File"_s, file);
        if (then)
            then();
        // The trigger below does not return while the choice dialog is open, so the clicks are
        // queued first and run inside the dialog's own event loop. Option 0 is the current row, 1
        // the selected rows and 2 all.
        QTimer::singleShot(0, test::testScope(), [option] {
            auto *d = qobject_cast<printing::frmTempSize *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            QTest::mouseClick(d->optSize[size_t(option)], Qt::LeftButton);
            QTest::mouseClick(d->Command1, Qt::LeftButton);
        });
        w.action(u"mnuEditExport"_s)->trigger();
    }

    ide::frmOrvIDEMain w;
};

TEST_F(ExportWindow, CurrentAndSelectedWriteTheRowsSeenOnTheViewOfProcessesThreeAndUp)
{
    ASSERT_TRUE(w.action(u"mnuEditExport"_s)->isEnabled());
    const QString file = tempPath(u"seen.tqb"_s);
    clickRow(rowOf(u"MESSAGE 6"_s));
    exportAs(file, 0);
    EXPECT_EQ(fileBytes(file), QByteArray("/PRO\r\nEntry=106\r\nProcess=6\r\nVerb=_\r\nNoun=_\r\n"
                                          "CondActs=MESSAGE 6\r\nENDCONDACTS\r\nENDRECORD\r\n/END\r\n\r\n"));

    // Export adds to a file that exists, so the first result is removed before the same path is
    // used again.
    QFile::remove(file);
    w.ShowView(6, 3);
    // Row 7 is clicked before row 4, and the file is expected to hold 107 first: the order of the
    // clicks, not of the entry numbers.
    clickRow(rowOf(u"MESSAGE 7"_s));
    clickRow(rowOf(u"MESSAGE 4"_s), Qt::ControlModifier);
    exportAs(file, 1);
    const QByteArray text = fileBytes(file);
    EXPECT_TRUE(text.startsWith("/PRO\r\nEntry=107\r\n")) << text.toStdString();
    EXPECT_EQ(text.count("ENDRECORD"), 2);
    EXPECT_GT(text.indexOf("MESSAGE 4"), text.indexOf("MESSAGE 7"));
    EXPECT_TRUE(text.endsWith("/END\r\n\r\n"));
}

TEST_F(ExportWindow, AllAsksForTheProcessListOnTheViewOfProcessesThreeAndUp)
{
    const QString file = tempPath(u"all.tqb"_s);
    // The list "3-5,7" stands for processes 3, 4, 5 and 7, leaving 6 out.
    exportAs(file, 2, [] { test::prompts().expectInput(u"(M-N,ALL,comma separated list)"_s, u"3-5,7"_s); });
    const QByteArray text = fileBytes(file);
    EXPECT_EQ(text.count("/PRO"), 1);
    QList<qsizetype> at;
    for (const char *p : {"MESSAGE 3", "MESSAGE 4", "MESSAGE 5", "MESSAGE 7"})
        at << text.indexOf(p);
    // indexOf gives -1 for a missing text, so a sorted list with a positive first position proves
    // that all four are present as well as in order.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.first() > 0) << text.toStdString();
    EXPECT_EQ(text.indexOf("MESSAGE 6"), -1);

    // A refused list (and a cancelled box) touches no file.
    const QString refused = tempPath(u"refused.tqb"_s);
    exportAs(refused, 2, [] {
        test::prompts().expectInput(u"(M-N,ALL,comma separated list)"_s, u"5-3"_s).expectMessage(QString());
    });
    exportAs(refused, 2, [] {
        test::prompts()
            .expectInput(u"(M-N,ALL,comma separated list)"_s, std::nullopt)
            .expectMessage(u"No Process Tables specified to print"_s);
    });
    EXPECT_FALSE(QFileInfo::exists(refused));
}

TEST_F(ExportWindow, ATableWithoutRowsCreatesNoFileAndTheAdventureTableAsksNothing)
{
    core::AdventureConnection().execute(u"DELETE FROM Messages"_s);
    w.ShowView(2, -1);
    const QString none = tempPath(u"none.tqb"_s);
    // The save dialog has already been given a name when this message comes, yet no file may
    // appear under it.
    exportAs(none, 2, [] { test::prompts().expectMessage(u"no record to export"_s); });
    EXPECT_FALSE(QFileInfo::exists(none));

    w.ShowView(5, -1);
    const QString adv = tempPath(u"adv.tqb"_s);
    // Triggered without exportAs, since no choice dialog is expected here and its queued clicks
    // would find none.
    test::prompts().expectSaveFile(u"Save as an Orvix Batch File"_s, adv);
    w.action(u"mnuEditExport"_s)->trigger();
    const QByteArray text = fileBytes(adv);
    EXPECT_TRUE(text.startsWith("/ADV\r\n")) << text.toStdString();
    EXPECT_EQ(text.count("ENDRECORD"), 1);
}

// A batch file made read-only is added to only when the user says so, asked
// as a replace over it is; the answer No leaves it as it was.
TEST_F(ExportWindow, AReadOnlyBatchFileIsAskedAbout)
{
    const QString file = test::writeFile(tempPath(u"kept.tqb"_s), "/END\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const QString asked = file + u" already exists and is read-only. Do you want to add to it?"_s;
    test::prompts().expectSaveFile(u"Save as an Orvix Batch File"_s, file).expectMessage(asked, core::PromptAnswer::No);
    // Answering No ends the export before the choice dialog, so nothing is queued to click in it.
    w.action(u"mnuEditExport"_s)->trigger();
    test::prompts().verifyAllMet();
    EXPECT_EQ(fileBytes(file), QByteArray("/END\r\n"));

    clickRow(rowOf(u"MESSAGE 6"_s));
    exportAs(file, 0, [&] { test::prompts().expectMessage(asked, core::PromptAnswer::Yes); });
    test::prompts().verifyAllMet();
    // The old "/END" stays in front and the new block follows it.
    EXPECT_TRUE(fileBytes(file).startsWith("/END\r\n/PRO\r\nEntry=106\r\n")) << fileBytes(file).toStdString();
    struct stat status{};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0444u) << "it stays read-only";
}

} // namespace

namespace {

TEST_F(ExportWindow, LastRecordsShowsItsReportAndTheTableComesBack)
{
    // The list of shown reports is shared beyond this window, so earlier ones are cleared before
    // counting.
    core::headlessSharedWindows().statusShown.clear();
    w.action(u"mnuUToolLstRecs"_s)->trigger();
    ASSERT_EQ(core::headlessSharedWindows().statusShown.size(), 1u);
    const auto &shown = core::headlessSharedWindows().statusShown.front();
    EXPECT_EQ(shown.title, u"Last Records"_s);
    EXPECT_TRUE(shown.text.startsWith(u"Listing of Last Record Key for Database Tables of Adventure: "_s));
    // Processes 3 to 7 end at entry 107: everything below it not in use is listed.
    EXPECT_TRUE(shown.text.contains(u"ProcessTables: 107\r\n     Missing canum:"_s)) << shown.text.toStdString();
    EXPECT_GT(w.gridModel()->rowCount(), 0);
    EXPECT_FALSE(core::databaseState().DatabasePath.isEmpty());
}

} // namespace
