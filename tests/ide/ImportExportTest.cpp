// The import and export dialog as a user drives it: an adventure exported
// as an extract and imported again, and the refusals, failures and cancels
// that must leave every file as it was.

#include "ExtractFixture.h"
#include "TestScope.h"
#include "core/Settings.h"
#include "core/gui/WidgetPromptService.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"
#include "ide/RunAndTest.h"
#include "ide/StatusLogView.h"
#include "ide/frmVerify.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"
#include "ide/frmUnBrennOrv.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "adventure/SystemNumbers.h"
#include "engine/ui/frmOrvEngMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class ImportExportDialog : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        ide::SourceType().clear();
        QDir().mkpath(tempPath(u"out"_s));
        // The verifier an export shows checks at once rather than after its second.
        ide::runTestHooks().onVerifierShown = [](QWidget &window) {
            auto &verifier = static_cast<ide::frmVerify &>(window);
            verifier.Timer1_Timer();
            if (!verifier.isVisible())
                return;
            if (onFindings) {
                onFindings(verifier);
                return;
            }
            ADD_FAILURE() << verifier.statusText().toStdString();
            verifier.close();
        };
    }
    void TearDown() override
    {
        ide::runTestHooks() = ide::RunTestHooks();
        onFindings = nullptr;
        test::ExtractTest::TearDown();
    }
    // The user's part when the verifier stays open with findings.
    static inline std::function<void(ide::frmVerify &)> onFindings;

    // A new ORV adventure, open, and its extract written through the dialog.
    QString exportNewAdventure(const QString &extract)
    {
        game = create(u"ORV"_s, u"Game.tqx"_s);
        // The extract takes one picture record for each location, as its check before the export demands.
        core::AdventureConnection().execute(
            u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) "
            "SELECT locnum, 'Location', 7, 0, 'END', '', -1 FROM Locations "
            "WHERE locnum NOT IN (SELECT LocNum FROM Pictures)"_s);
        ide::frmSrcImport d(ide::SourceMode::Export);
        d.optOption[0]->click();
        test::prompts()
            .expectSaveFile(u"Save as an UnORV Extract"_s, extract.chopped(4))
            .expectMessage(u"UnOrv Export completed"_s);
        d.cmdBrowse->click();
        EXPECT_EQ(d.lblSource->text(), extract);
        d.cmdImport->click();
        test::prompts().verifyAllMet();
        EXPECT_FALSE(d.cmdImport->isEnabled());
        EXPECT_TRUE(d.cmdPrint->isEnabled());
        EXPECT_TRUE(ide::verifyState().VerifyPassed);
        EXPECT_EQ(ide::verifyState().SourceType, u"UnOrv"_s);
        EXPECT_TRUE(QFile::exists(extract));
        core::CloseDatabase();
        return extract;
    }

    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString game;
};

TEST_F(ImportExportDialog, CaptionsAndOptionsByMode)
{
    struct Case
    {
        ide::SourceMode mode;
        QString caption, button, status;
        QStringList options; // in the order they stand: 2, 0, 1, 3, 4 (hidden ones empty)
        bool database, records;
    };
    const std::vector<Case> cases = {
        {ide::SourceMode::Import, u"Import of source file"_s, u"&Import"_s, u"Import Status"_s,
         {u"&PC ORV .sce source file"_s, u"Un&Brenn output"_s, u"&UnORV output"_s, u"&Orvix Export"_s,
          u"&ACE .txt source file"_s},
         true, false},
        {ide::SourceMode::Export, u"Export of Database"_s, u"&Export"_s, u"Export Status"_s,
         {u"&Orvix Export file"_s, u"&UnORV file"_s, u"&PC ORV file"_s, QString(), u"&ACE file"_s}, false, false},
        {ide::SourceMode::LoadGraphic, u"Import of Graphic Record into record 12"_s, u"&Load"_s, u"Import Status"_s,
         {QString(), u"Un&Brenn output"_s, u"&UnORV output"_s, QString(), QString()}, false, true},
    };
    for (const Case &c : cases) {
        ide::SourceType().clear();
        ide::frmSrcImport d(c.mode, nullptr, 12);
        d.show();
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.cmdImport->text(), c.button);
        EXPECT_EQ(d.Label1->text(), c.status);
        QStringList shown;
        for (int member : {2, 0, 1, 3, 4})
            shown << (d.optOption[member]->isVisible() ? d.optOption[member]->text() : QString());
        EXPECT_EQ(shown, c.options);
        EXPECT_EQ(d.Frame4->isVisible(), c.database);
        EXPECT_EQ(d.Frame3->isVisible(), c.records);
        EXPECT_FALSE(d.cmdPrint->isEnabled());
        EXPECT_FALSE(d.ProgressBar1->isVisible());

        // No file chosen: refused in every mode, also in Export.
        test::prompts().expectMessage(u"Source File not specified"_s);
        d.cmdImport->click();
        test::prompts().verifyAllMet();
    }
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Import, 0), u"UnBrenn"_s);
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Export, 0), u"UnOrv"_s);
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Export, 3), QString());
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Import, 4), u"ACE"_s);
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Export, 4), u"ACE"_s);
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::LoadGraphic, 4), QString());
    EXPECT_EQ(ide::FormatOfOption(ide::SourceMode::Import, 5), QString());
    EXPECT_EQ(ide::OptionOfFormat(ide::SourceMode::Export, u"ACE"_s), 4);
}

TEST_F(ImportExportDialog, StatusLogAndProgressBar)
{
    ide::frmSrcImport d(ide::SourceMode::Import);
    d.AddToStatus(u"one"_s);
    d.AddToStatusCR(QString());
    EXPECT_EQ(d.statusText(), u"one\r\n"_s);
    d.AddToStatus(u" CLS"_s);
    EXPECT_EQ(d.statusText(), u"one\r\n CLS"_s);
    d.AddToStatus(u"cLs"_s);
    EXPECT_EQ(d.statusText(), QString());
    d.AddToStatus(u"x"_s);
    d.AddToStatusCR(u"Cls"_s);
    EXPECT_EQ(d.statusText(), QString());

    // Outside a run the bar shows each value at once.
    for (int i = 0; i < 25; ++i)
        d.IncBar(1);
    EXPECT_EQ(d.ProgressBar1->value(), 25);

    // An empty log prints no line and still makes the document.
    core::PrinterChoice pdf;
    pdf.outputFile = tempPath(u"status.pdf"_s);
    test::prompts().expectPrinter(pdf);
    d.cmdPrint_Click();
    EXPECT_GT(QFileInfo(pdf.outputFile).size(), 0);
    // The log's file is named for the run and its file.
    EXPECT_TRUE(test::prompts().lastPrinterOffer().proposedFile.endsWith(u"Import of source file.pdf"_s));
    d.lblSource->setText(tempPath(u"castle.sce"_s));
    test::prompts().expectPrinter(std::nullopt);
    d.cmdPrint_Click();
    EXPECT_TRUE(test::prompts().lastPrinterOffer().proposedFile.endsWith(u"Import of source file - castle.sce.pdf"_s))
        << test::prompts().lastPrinterOffer().proposedFile.toStdString();
}

// A run that moves the bar at every item and writes many lines lets the
// window draw them at its own pace, not at each report: drawing costs more
// than an item. The box and the bar end showing the run's last report.
TEST_F(ImportExportDialog, ARunReportsToTheWindowAtItsOwnPace)
{
    create(u"ORV"_s, u"Game.tqx"_s);
    ide::frmSrcImport d(ide::SourceMode::Export);
    d.show();
    d.optOption[1]->click();
    d.lblSource->setText(tempPath(u"out/Game.sce"_s));
    constexpr int kItems = 20000, kLines = 2000;
    int yields = -1;
    qint64 ms = 0;
    // The verifier's step of the run reports as a reader does.
    d.verify = [&](const QString &) {
        QElapsedTimer clock;
        clock.start();
        const int before = d.yields();
        for (int i = 0; i <= kItems; ++i) {
            d.setProgress(0, kItems, i);
            if (i % (kItems / kLines) == 0)
                d.addToStatusCR(u"item "_s + QString::number(i));
        }
        yields = d.yields() - before;
        ms = clock.elapsed();
        return false; // nothing is written
    };
    d.cmdImport->click();
    // The window paints about ten times a second; each report alone did not.
    EXPECT_LE(yields, ms / 100 + 2) << ms << " ms";
    EXPECT_EQ(d.ProgressBar1->value(), kItems);
    const QStringList shown = d.txtStatus->toPlainText().split(u'\n');
    EXPECT_EQ(shown.count(u"item 0"_s) + shown.count(u"item 20000"_s), 2);
    EXPECT_TRUE(shown.contains(u"The adventure did not pass verification: nothing was written."_s));
}

// A new adventure exported through the dialog and imported again into a new
// database, which then is the current adventure.
TEST_F(ImportExportDialog, ExportThenImport)
{
    const QString extract = exportNewAdventure(tempPath(u"out/Game.orx"_s));

    ide::frmSrcImport d(ide::SourceMode::Import);
    EXPECT_TRUE(d.optOption[1]->isChecked()); // the format chosen last
    test::prompts()
        .expectOpenFile(u"Load an UnOrv output file"_s, extract)
        .expectNewFile(u"Create an Orvix Database"_s, tempPath(u"games/Imported"_s));
    test::prompts().allowAnyMessage();
    d.cmdBrowse->click();
    d.cmdBrowse1->click();
    EXPECT_EQ(d.lblDataBase->text(), tempPath(u"games/Imported.tqx"_s));
    d.cmdImport->click();
    EXPECT_TRUE(test::prompts().messages().join(u'\n').contains(u"Game.orx Loaded"_s));
    ASSERT_TRUE(d.imported()) << d.statusText().toStdString();
    EXPECT_FALSE(d.cmdImport->isEnabled());
    EXPECT_TRUE(d.cmdPrint->isEnabled());

    const QString imported = tempPath(u"games/Imported.tqx"_s);
    EXPECT_EQ(core::databaseState().DatabasePath, imported);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), imported);
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"UnOrv"_s);
    EXPECT_TRUE(scalar(u"SELECT flagchange FROM System"_s).toBool());
    EXPECT_EQ(gamesFolder(), (QStringList{u"Game.tqx"_s, u"Imported.tqx"_s}));
    EXPECT_TRUE(d.statusText().contains(u"Correcting the new database"_s));
    EXPECT_TRUE(d.statusText().contains(u"User Flag Analysis\r\n"_s)) << d.statusText().toStdString();

    // Exporting over an existing file asks first; No writes nothing.
    const QByteArray before = contents(extract);
    test::writeFile(extract, "KEEP ME");
    ide::frmSrcImport e(ide::SourceMode::Export);
    e.lblSource->setText(extract);
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(u"already exists. Do you want to replace it?"_s, core::PromptAnswer::No);
    e.cmdImport->click();
    test::prompts().verifyAllMet();
    EXPECT_EQ(contents(extract), "KEEP ME");
    EXPECT_TRUE(e.cmdImport->isEnabled());
    EXPECT_FALSE(before.isEmpty());
}

// A Brenn decompiler listing through the dialog: the new adventure carries
// the listing's settings and is the current one.
TEST_F(ImportExportDialog, BrennListingImport)
{
    const QString listing = tempPath(u"src/Cave.unb"_s);
    QDir().mkpath(tempPath(u"src"_s));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_SOURCE_DIR "/tests/import/data/fixture.unb"), listing));
    ide::frmSrcImport d(ide::SourceMode::Import);
    d.optOption[0]->click();
    EXPECT_EQ(ide::SourceType(), u"UnBrenn"_s);
    d.lblSource->setText(listing);
    d.lblDataBase->setText(tempPath(u"games/Cave.tqx"_s));
    test::prompts().allowAnyMessage();
    d.cmdImport->click();
    ASSERT_TRUE(d.imported()) << d.statusText().toStdString();
    EXPECT_TRUE(test::prompts().messages().join(u'\n').contains(u"Cave.unb Loaded"_s));
    const QString imported = tempPath(u"games/Cave.tqx"_s);
    EXPECT_EQ(core::databaseState().DatabasePath, imported);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), imported);
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"UnBrenn"_s);
    EXPECT_EQ(scalar(u"SELECT defprintwidth FROM Adventure"_s).toInt(), 35);
    EXPECT_FALSE(scalar(u"SELECT unbrenned FROM Adventure"_s).toBool());
    EXPECT_TRUE(scalar(u"SELECT flagchange FROM System"_s).toBool());
    EXPECT_EQ(gamesFolder(), QStringList{u"Cave.tqx"_s});
    EXPECT_FALSE(d.cmdImport->isEnabled());
    EXPECT_TRUE(d.cmdPrint->isEnabled());

    // Picture records of the same listing loaded into the new adventure.
    ide::frmSrcImport load(ide::SourceMode::LoadGraphic, nullptr, 1);
    EXPECT_TRUE(load.optOption[0]->isChecked());
    load.lblSource->setText(listing);
    load.txtNumber->setText(u"2, 1"_s);
    QStringList asked;
    load.ChooseTargets = [&asked](const QString &numbers) -> std::optional<QString> {
        asked << numbers;
        if (asked.size() == 1)
            return std::nullopt; // closed without Update: nothing loads
        return u"1,2"_s;
    };
    load.cmdImport->click();
    EXPECT_TRUE(load.cmdImport->isEnabled());
    EXPECT_TRUE(load.statusText().isEmpty());
    load.cmdImport->click();
    EXPECT_EQ(asked, (QStringList{u"1,2"_s, u"1,2"_s}));
    EXPECT_EQ(load.txtNumber->text(), u"1,2"_s);
    EXPECT_TRUE(load.statusText().contains(u"UnBrenn Source record(s) 1,2 loaded into corresponding"_s))
        << load.statusText().toStdString();
    EXPECT_FALSE(load.cmdImport->isEnabled());
    EXPECT_TRUE(load.cmdPrint->isEnabled());

    // A record list that is refused stops before the targets are asked.
    ide::frmSrcImport refused(ide::SourceMode::LoadGraphic);
    refused.lblSource->setText(listing);
    refused.txtNumber->setText(u"10-9"_s);
    refused.ChooseTargets = [&asked](const QString &numbers) -> std::optional<QString> {
        asked << numbers;
        return numbers;
    };
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(u"Beginning range > ending range in 10-9"_s);
    refused.cmdImport->click();
    test::prompts().verifyAllMet();
    EXPECT_EQ(asked.size(), 2);
}

// A failed, declined or cancelled import leaves the files as they were and
// the adventure of before as the current one.
TEST_F(ImportExportDialog, FailedDeclinedAndCancelledImportsChangeNothing)
{
    const QString extract = exportNewAdventure(tempPath(u"out/Game.orx"_s));
    const QString target = test::writeFile(tempPath(u"games/Target.tqx"_s), "OLD");
    const QString bad = test::writeFile(tempPath(u"src/bad.uno"_s), "this is no extract\r\n");
    const QByteArray extractBytes = contents(extract);

    const auto importWith = [&](const QString &source, const QString &database) {
        auto d = std::make_unique<ide::frmSrcImport>(ide::SourceMode::Import);
        d->optOption[1]->click();
        d->lblSource->setText(source);
        d->lblDataBase->setText(database);
        return d;
    };

    test::prompts().allowAnyMessage();
    auto failed = importWith(bad, target);
    failed->cmdImport->click();
    EXPECT_FALSE(failed->imported());
    EXPECT_TRUE(failed->cmdImport->isEnabled());
    EXPECT_FALSE(failed->cmdPrint->isEnabled());

    // Declining "All information in ... will be deleted." writes nothing anywhere.
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(u"All information in "_s, core::PromptAnswer::No);
    auto declined = importWith(extract, target);
    declined->cmdImport->click();
    test::prompts().verifyAllMet();
    EXPECT_FALSE(declined->imported());

    // Cancel pressed while the extract is read.
    test::prompts().allowAnyMessage();
    auto cancelled = importWith(extract, tempPath(u"games/New.tqx"_s));
    cancelled->setPaintInterval(0);
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancelled->statusText().contains(u"Look for a User Flag Analysis"_s)) {
            cancelled->cmdCancel->click();
            poll.stop();
        }
    });
    poll.start();
    cancelled->cmdImport->click();
    EXPECT_FALSE(cancelled->imported());
    EXPECT_TRUE(cancelled->statusText().contains(u"Deleting bad database"_s)) << cancelled->statusText().toStdString();
    EXPECT_FALSE(cancelled->running());

    // Format not chosen, or no database named: refused before anything is read.
    ide::SourceType().clear();
    auto noFormat = std::make_unique<ide::frmSrcImport>(ide::SourceMode::Import);
    noFormat->lblSource->setText(extract);
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(u"No format chosen"_s).expectMessage(u"Database file not specified"_s);
    noFormat->cmdImport->click();
    noFormat->optOption[1]->click();
    noFormat->cmdImport->click();
    test::prompts().verifyAllMet();

    EXPECT_EQ(core::databaseState().DatabasePath, game);
    EXPECT_EQ(contents(target), "OLD");
    EXPECT_EQ(contents(extract), extractBytes);
    EXPECT_EQ(contents(bad), "this is no extract\r\n");
    EXPECT_EQ(gamesFolder(), (QStringList{u"Game.tqx"_s, u"Target.tqx"_s}));
}

// The export file, the PC ORV source and the ACE target written from a new
// adventure through the dialog (mouse clicks on its buttons), then read back
// through the dialog into new adventures that are corrected and current.
TEST_F(ImportExportDialog, ExportFileAndPcSourceRoundTripThroughTheDialog)
{
    struct Route
    {
        QString format;
        int exportMember;
        QString saveTitle, file, completed;
        int importMember; // -1: not read back (the ACE target is a PC ORV source)
        QString openTitle, source;
    };
    const std::vector<Route> routes = {
        {u"Orvix"_s, 2, u"Save as an Orvix Extract"_s, u"out/Game.ext"_s, u"Orvix Export completed"_s, 3,
         u"Load an Orvix Exportfile"_s, u"OrvixExp"_s},
        {u"PCORV"_s, 1, u"Save as a PC ORV source"_s, u"out/Game.sce"_s, u"PC ORV Export completed"_s, 2,
         u"Load a PC ORV source file"_s, u"PCOrv"_s},
        {u"ACE"_s, 4, u"Save as an ACE source"_s, u"out/Game.txt"_s, u"ACE Export completed"_s, -1, {}, {}},
    };
    int n = 0;
    for (const Route &r : routes) {
        SCOPED_TRACE(r.format.toStdString());
        game = create(u"ORV"_s, u"Game"_s + QString::number(++n) + u".tqx"_s);
        const QString file = tempPath(r.file);
        {
            ide::frmSrcImport d(ide::SourceMode::Export);
            d.show();
            QTest::mouseClick(d.optOption[r.exportMember], Qt::LeftButton);
            EXPECT_EQ(ide::SourceType(), r.format);
            test::prompts().expectSaveFile(r.saveTitle, file.chopped(4)).expectMessage(r.completed);
            QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
            EXPECT_EQ(d.lblSource->text(), file);
            QTest::mouseClick(d.cmdImport, Qt::LeftButton);
            test::prompts().verifyAllMet();
            // The last line says how many differences the read-back named.
            static const QRegularExpression counted(u"Export finished with [1-9][0-9]* differences?, listed above$"_s);
            const QString status = d.statusText().trimmed();
            if (status.contains(u"Read back, the file gives the same adventure."_s))
                EXPECT_TRUE(status.endsWith(u"\nExport finished"_s)) << status.toStdString();
            else
                EXPECT_TRUE(counted.match(status).hasMatch()) << status.toStdString();
            EXPECT_FALSE(d.cmdImport->isEnabled());
        }
        ASSERT_TRUE(QFile::exists(file));
        if (r.format == u"ACE"_s) {
            // The PC ORV source of this adventure; ExportIt compares the bytes.
            EXPECT_TRUE(contents(file).startsWith("; Exported in PC ORV format"));
            core::CloseDatabase();
            // An ACE source chosen through the fifth option.
            const QString ace = test::writeFile(tempPath(u"src/Tale.txt"_s),
                                                "# an ACE source\r\n/VOC\r\nLANTERNS 51 noun\r\n/STX\r\n/MTX\r\n"
                                                "/OTX\r\n/LTX\r\n/0\r\nA <color=yellow>hall\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
            ide::frmSrcImport d(ide::SourceMode::Import);
            d.show();
            QTest::mouseClick(d.optOption[4], Qt::LeftButton);
            EXPECT_EQ(ide::SourceType(), u"ACE"_s);
            test::prompts()
                .expectOpenFile(u"Load an ACE source file"_s, ace)
                .expectNewFile(u"Create an Orvix Database"_s, tempPath(u"games/Tale"_s));
            QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
            QTest::mouseClick(d.cmdBrowse1, Qt::LeftButton);
            test::prompts().verifyAllMet();
            test::prompts().allowAnyMessage();
            QTest::mouseClick(d.cmdImport, Qt::LeftButton);
            test::prompts().allowAnyMessage(false);
            ASSERT_TRUE(d.imported()) << d.statusText().toStdString();
            EXPECT_EQ(core::databaseState().DatabasePath, tempPath(u"games/Tale.tqx"_s));
            EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"ACE"_s);
            EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(), u"A <ink=6>hall"_s);
            EXPECT_TRUE(d.statusText().contains(u"Correcting the new database"_s));
            core::CloseDatabase();
            continue;
        }
        core::CloseDatabase();

        const QString imported = tempPath(u"games/Back"_s + r.format + u".tqx"_s);
        ide::frmSrcImport d(ide::SourceMode::Import);
        d.show();
        QTest::mouseClick(d.optOption[r.importMember], Qt::LeftButton);
        EXPECT_EQ(ide::SourceType(), r.format);
        test::prompts().expectOpenFile(r.openTitle, file).expectNewFile(u"Create an Orvix Database"_s, imported);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdBrowse1, Qt::LeftButton);
        test::prompts().verifyAllMet();
        test::prompts().allowAnyMessage();
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        test::prompts().allowAnyMessage(false);
        ASSERT_TRUE(d.imported()) << d.statusText().toStdString();
        EXPECT_TRUE(test::prompts().messages().join(u'\n').contains(QFileInfo(file).fileName() + u" Loaded"_s));
        EXPECT_EQ(core::databaseState().DatabasePath, imported);
        EXPECT_EQ(core::GetSetting(u"Startup"_s, u"File"_s), imported);
        EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), r.source);
        EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), u"ORV"_s);
        EXPECT_TRUE(d.statusText().contains(u"Correcting the new database"_s)) << d.statusText().toStdString();
        EXPECT_FALSE(d.cmdImport->isEnabled());
        EXPECT_TRUE(d.cmdPrint->isEnabled());
        core::CloseDatabase();
    }
    EXPECT_EQ(gamesFolder(), (QStringList{u"BackOrvix.tqx"_s, u"BackPCORV.tqx"_s, u"Game1.tqx"_s, u"Game2.tqx"_s,
                                          u"Game3.tqx"_s, u"Tale.tqx"_s}));
}

// After an export the Export button stays off, so a second Enter runs
// nothing and another format is not written over the file just written;
// choosing a file again turns it on for the next export, in the same dialog.
TEST_F(ImportExportDialog, AFileChosenAgainExportsAgainInTheSameDialog)
{
    game = create(u"ORV"_s, u"Game.tqx"_s);
    ide::frmSrcImport d(ide::SourceMode::Export);
    d.show();
    struct Step
    {
        int member;
        QString title, file, completed;
    };
    const Step steps[] = {
        {2, u"Save as an Orvix Extract"_s, u"out/Game.ext"_s, u"Orvix Export completed"_s},
        {1, u"Save as a PC ORV source"_s, u"out/Game.sce"_s, u"PC ORV Export completed"_s},
        {1, u"Save as a PC ORV source"_s, u"out/Other.sce"_s, u"PC ORV Export completed"_s},
        {4, u"Save as an ACE source"_s, u"out/Game.txt"_s, u"ACE Export completed"_s},
    };
    QString before;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.file.toStdString());
        if (!d.optOption[step.member]->isChecked()) {
            const bool before = d.cmdImport->isEnabled();
            QTest::mouseClick(d.optOption[step.member], Qt::LeftButton);
            EXPECT_EQ(d.cmdImport->isEnabled(), before) << "a format alone changes nothing";
        }
        const QString file = tempPath(step.file);
        test::prompts().expectSaveFile(step.title, file.chopped(4)).expectMessage(step.completed);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        EXPECT_TRUE(d.cmdImport->isEnabled()) << "a file chosen again";
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(d.cmdImport->isEnabled());
        EXPECT_TRUE(d.cmdPrint->isEnabled());
        // The log shown (and printed) is this run's alone.
        const QString log = d.statusText();
        EXPECT_EQ(log.count(u"Export finished"_s), 1) << log.toStdString();
        if (!before.isEmpty())
            EXPECT_FALSE(log.contains(before)) << log.toStdString();
        before = QFileInfo(file).fileName();
        // Enter on the default button runs nothing a second time.
        QTest::keyClick(&d, Qt::Key_Return);
        test::prompts().verifyAllMet();
        EXPECT_FALSE(d.cmdImport->isEnabled());
    }
    // An import done leaves its button off too, and a format chosen after it
    // does not turn it on; a file chosen again does, for a second import.
    core::CloseDatabase();
    ide::frmSrcImport in(ide::SourceMode::Import);
    in.show();
    QTest::mouseClick(in.optOption[2], Qt::LeftButton);
    test::prompts()
        .expectOpenFile(u"Load a PC ORV source file"_s, tempPath(u"out/Game.sce"_s))
        .expectNewFile(u"Create an Orvix Database"_s, tempPath(u"games/Back.tqx"_s));
    QTest::mouseClick(in.cmdBrowse, Qt::LeftButton);
    QTest::mouseClick(in.cmdBrowse1, Qt::LeftButton);
    test::prompts().allowAnyMessage();
    QTest::mouseClick(in.cmdImport, Qt::LeftButton);
    test::prompts().allowAnyMessage(false);
    ASSERT_TRUE(in.imported()) << in.statusText().toStdString();
    QTest::mouseClick(in.optOption[3], Qt::LeftButton);
    EXPECT_FALSE(in.cmdImport->isEnabled());
    QTest::mouseClick(in.optOption[2], Qt::LeftButton);
    test::prompts()
        .expectOpenFile(u"Load a PC ORV source file"_s, tempPath(u"out/Other.sce"_s))
        .expectNewFile(u"Create an Orvix Database"_s, tempPath(u"games/Again.tqx"_s));
    QTest::mouseClick(in.cmdBrowse, Qt::LeftButton);
    EXPECT_TRUE(in.cmdImport->isEnabled()) << "a source chosen again";
    QTest::mouseClick(in.cmdBrowse1, Qt::LeftButton);
    test::prompts().allowAnyMessage();
    QTest::mouseClick(in.cmdImport, Qt::LeftButton);
    test::prompts().allowAnyMessage(false);
    test::prompts().verifyAllMet();
    EXPECT_EQ(core::databaseState().DatabasePath, tempPath(u"games/Again.tqx"_s)) << in.statusText().toStdString();
    EXPECT_FALSE(in.cmdImport->isEnabled());
    core::CloseDatabase();
}

// The help names the program's own export file one way, as the export's
// option shows it, and quotes the windows' own texts where it names them:
// the import's option and the titles of the file dialogs.
TEST_F(ImportExportDialog, TheHelpNamesTheExportFileOneWayAndQuotesTheWindows)
{
    const QString name = u"Orvix Export file"_s;
    game = create(u"ORV"_s, u"Game.tqx"_s);
    struct Case
    {
        ide::SourceMode mode;
        int member;
        const char *page;
    };
    const Case cases[] = {
        {ide::SourceMode::Export, 2, "export.html"},
        {ide::SourceMode::Import, 3, "import.html"},
    };
    auto pageText = [](const QString &page) {
        QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/") + page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        return QString::fromUtf8(file.readAll()).simplified();
    };
    QStringList quoted; // what a page may quote of the windows
    for (const Case &c : cases) {
        const QString page = QString::fromLatin1(c.page);
        SCOPED_TRACE(c.page);
        ide::frmSrcImport d(c.mode);
        d.show();
        const QString option = QString(d.optOption[c.member]->text()).remove(u'&');
        QTest::mouseClick(d.optOption[c.member], Qt::LeftButton);
        const QString title = ide::SourceDialogOf(c.mode, u"Orvix"_s).title;
        if (c.mode == ide::SourceMode::Export)
            test::prompts().expectSaveFile(title, QString());
        else
            test::prompts().expectOpenFile(title, QString());
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        test::prompts().verifyAllMet();
        const QString text = pageText(page);
        EXPECT_TRUE(text.contains(u"an "_s + name)) << c.page;
        EXPECT_TRUE(text.contains(u'"' + title + u'"')) << c.page << ": " << title.toStdString();
        if (option != name) {
            EXPECT_TRUE(text.contains(u'"' + option + u'"')) << c.page << ": " << option.toStdString();
        }
        quoted << u'"' + title + u'"' << u'"' + option + u'"';
    }
    // No page names it otherwise, but where it quotes a window (an example
    // file quotes what a file holds, such as an extract's banner line).
    static const QRegularExpression example(u"<pre.*?</pre>"_s, QRegularExpression::DotMatchesEverythingOption);
    const QDir help(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help"));
    for (const QString &page : help.entryList({u"*.html"_s}, QDir::Files)) {
        QString text = pageText(page).remove(example);
        for (const QString &q : quoted)
            text.remove(q);
        for (const QString &other : {u"Orvix export file"_s, u"Orvix Extract"_s, u"Exportfile"_s, u"Orvix Export "_s + u"("_s})
            EXPECT_FALSE(text.contains(other)) << page.toStdString() << ": " << other.toStdString();
    }
}

// The export runs the verifier for its target first: with a finding the
// verifier's report stays open until OK and no file is written; once the
// adventure is mended the same export writes the file.
TEST_F(ImportExportDialog, ExportWritesOnlyWhatTheVerifierPassed)
{
    game = create(u"ORV"_s, u"Game.tqx"_s);
    core::AdventureConnection().execute(u"UPDATE Objects SET objloc = 50 WHERE objnum = 1"_s);
    const QString file = tempPath(u"out/Game.ext"_s);
    QString report;
    onFindings = [&report](ide::frmVerify &verifier) {
        report = verifier.statusText();
        EXPECT_TRUE(verifier.cmdOK->isEnabled());
        QTest::mouseClick(verifier.cmdOK, Qt::LeftButton);
    };
    for (const bool planted : {true, false}) {
        SCOPED_TRACE(planted ? "with a finding" : "mended");
        ide::frmSrcImport d(ide::SourceMode::Export);
        d.show();
        QTest::mouseClick(d.optOption[2], Qt::LeftButton);
        test::prompts().expectSaveFile(u"Save as an Orvix Extract"_s, file.chopped(4));
        if (!planted)
            test::prompts().expectMessage(u"Orvix Export completed"_s);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_EQ(QFile::exists(file), !planted);
        EXPECT_EQ(d.statusText().contains(u"did not pass verification: nothing was written"_s), planted);
        EXPECT_EQ(d.statusText().contains(u"Export finished"_s), !planted);
        EXPECT_FALSE(d.statusText().contains(u"not available"_s));
        EXPECT_FALSE(d.cmdImport->isEnabled());
        EXPECT_TRUE(d.cmdPrint->isEnabled());
        if (planted) {
            EXPECT_TRUE(report.contains(u"Table Objects, object 1: its start location 50 does not exist."_s))
                << report.toStdString();
            core::AdventureConnection().execute(u"UPDATE Objects SET objloc = 252 WHERE objnum = 1"_s);
        }
    }
}

// Word parameters spelled like condacts and a picture drawn with the
// editor's flags pass the check of each target and are written.
TEST_F(ImportExportDialog, WordsSpelledLikeNamesPassTheExportCheck)
{
    struct Route
    {
        int member;
        QString saveTitle, file, completed;
    };
    const Route routes[] = {
        {0, u"Save as an UnORV Extract"_s, u"out/Words.orx"_s, u"UnOrv Export completed"_s},
        {1, u"Save as a PC ORV source"_s, u"out/Words.sce"_s, u"PC ORV Export completed"_s},
    };
    int n = 0;
    for (const Route &r : routes) {
        SCOPED_TRACE(r.file.toStdString());
        game = create(u"ORV"_s, u"Words"_s + QString::number(++n) + u".tqx"_s);
        auto &db = core::AdventureConnection();
        const int index = db.scalar(u"SELECT max(vocindex) + 1 FROM Vocabulary"_s).toInt();
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES "
                   u"(?, 40, 'OVER', 'Preposition', 4), (?, 140, 'LINE', 'Noun', 2)"_s,
                   {index, index + 1});
        addEntry(900, 0, u"GET"_s, u"_"_s, 20, 255, u"PREP OVER MESSAGE 0 DONE"_s);
        addEntry(901, 0, u"GET"_s, u"_"_s, 20, 255, u"NOUN2 LINE DONE"_s);
        db.execute(u"INSERT INTO Pictures (LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum) "
                   "SELECT locnum, 'Location', 7, 0, 'PLOT 0 10 100 LINE 0 10 20 LINE 1 5 5 END', '', -1 "
                   "FROM Locations WHERE locnum NOT IN (SELECT LocNum FROM Pictures)"_s);
        const QString file = tempPath(r.file);
        ide::frmSrcImport d(ide::SourceMode::Export);
        d.show();
        QTest::mouseClick(d.optOption[r.member], Qt::LeftButton);
        test::prompts().expectSaveFile(r.saveTitle, file.chopped(4)).expectMessage(r.completed);
        QTest::mouseClick(d.cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d.cmdImport, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(ide::verifyState().VerifyPassed);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_FALSE(d.statusText().contains(u"drawstring"_s)) << d.statusText().toStdString();
        core::CloseDatabase();
    }
}

// ImportIt and ExportIt without the window: an ACE source and a PC ORV
// source read, the overwrite question on every new target, a file of the
// wrong kind refused with nothing left behind.
TEST_F(ImportExportDialog, NewFormatsThroughTheRuns)
{
    const QString ace = test::writeFile(tempPath(u"src/Tale.txt"_s),
                                        "# an ACE source\r\n/VOC\r\nLANTERNS 51 noun\r\n/STX\r\n/0\r\n"
                                        "<color=bright red>Red\r\n/MTX\r\n/OTX\r\n/LTX\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    const QString pc = test::writeFile(tempPath(u"src/Cave.sce"_s),
                                       "; a PC ORV source\r\n/CTL\r\n_\r\n/VOC\r\nLAMP 50 noun\r\n/STX\r\n/MTX\r\n/OTX\r\n"
                                       "/LTX\r\n/0\r\nA hall.\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    test::RecordingReporter r;
    test::prompts().allowAnyMessage();
    ide::RunOutcome out = ide::ImportIt(u"ACE"_s, ace, tempPath(u"games/Tale"_s), r);
    ASSERT_TRUE(out.done) << out.message.toStdString() << r.status.toStdString();
    EXPECT_EQ(core::databaseState().DatabasePath, tempPath(u"games/Tale.tqx"_s));
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"ACE"_s);
    EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), u"Orvix"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = 'LANTERNS'"_s).toInt(), 1);
    EXPECT_TRUE(r.status.contains(u"Correcting the new database"_s));
    core::CloseDatabase();

    out = ide::ImportIt(u"PCORV"_s, pc, tempPath(u"games/Cave.tqx"_s), r);
    ASSERT_TRUE(out.done) << out.message.toStdString() << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"PCOrv"_s);
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(), u"A hall."_s);

    // Exports: each asks before replacing a file; No keeps it, Yes writes it.
    // Every target is checked by the verifier first, named by its format.
    QStringList verified;
    const ide::Verifier verify = [&verified](const QString &format) {
        verified << format;
        return true;
    };
    for (const QString &format : {u"Orvix"_s, u"PCORV"_s, u"ACE"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QString target = test::writeFile(tempPath(u"out/keep."_s + format), "KEEP ME");
        test::prompts().allowAnyMessage(false);
        test::prompts().expectMessage(u"already exists. Do you want to replace it?"_s, core::PromptAnswer::No);
        out = ide::ExportIt(format, target, r, verify);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(out.declined);
        EXPECT_EQ(contents(target), "KEEP ME");
        test::prompts().expectMessage(u"already exists. Do you want to replace it?"_s, core::PromptAnswer::Yes);
        test::prompts().allowAnyMessage();
        out = ide::ExportIt(format, target, r, verify);
        EXPECT_TRUE(out.done) << out.message.toStdString();
        EXPECT_NE(contents(target), "KEEP ME");
    }
    EXPECT_EQ(verified, (QStringList{u"Orvix"_s, u"Orvix"_s, u"PCORV"_s, u"PCORV"_s, u"ACE"_s, u"ACE"_s}));
    EXPECT_EQ(contents(tempPath(u"out/keep.ACE"_s)), contents(tempPath(u"out/keep.PCORV"_s)));
    EXPECT_TRUE(contents(tempPath(u"out/keep.Orvix"_s)) != contents(tempPath(u"out/keep.PCORV"_s)));

    // A PC source read as an export file: refused, the current adventure
    // stays, no file is left at the target.
    out = ide::ImportIt(u"Orvix"_s, pc, tempPath(u"games/Wrong.tqx"_s), r);
    EXPECT_FALSE(out.done);
    EXPECT_FALSE(out.declined);
    EXPECT_TRUE(out.message.contains(u"File is not an Orvix Export file"_s)) << out.message.toStdString();
    EXPECT_EQ(core::databaseState().DatabasePath, tempPath(u"games/Cave.tqx"_s));
    EXPECT_EQ(gamesFolder(), (QStringList{u"Cave.tqx"_s, u"Tale.tqx"_s}));
}

// Each import writes the settings of its source type into the new
// adventure: the PC ORV and ACE rows give print width 80, background colour
// 15 and text colour 0 of the palette (stored as the colours they name).
TEST_F(ImportExportDialog, ImportsWriteTheSettingsOfTheirSourceType)
{
    game = create(u"ORV"_s, u"Game.tqx"_s);
    const QString ext = tempPath(u"out/Game.ext"_s);
    test::RecordingReporter r;
    test::prompts().allowAnyMessage();
    ASSERT_TRUE(formats::ExportProgramFile(ext, r));
    // The export file keeps what the adventure had.
    const auto kept = rows(u"SELECT defprintwidth, backcolor, textcolor, graphics, charsets FROM Adventure"_s)[0];
    core::CloseDatabase();
    const QString pc = test::writeFile(tempPath(u"src/Cave.sce"_s), "/CTL\r\n_\r\n/VOC\r\nLAMP 50 noun\r\n/STX\r\n"
                                                                     "/MTX\r\n/OTX\r\n/LTX\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    const QString ace = test::writeFile(tempPath(u"src/Tale.txt"_s), "/VOC\r\nLANTERNS 51 noun\r\n/STX\r\n/MTX\r\n"
                                                                      "/OTX\r\n/LTX\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    struct Case
    {
        QString format, source, file, type, sourceValue;
        int printWidth;
        qint64 back, text;
        bool graphics, charsets, flagChange;
    };
    const Case cases[] = {
        {u"PCORV"_s, pc, u"Pc"_s, u"ORV"_s, u"PCOrv"_s, 80, core::SpectrumColor(15), core::SpectrumColor(0), false,
         false, true},
        {u"ACE"_s, ace, u"Ace"_s, u"Orvix"_s, u"ACE"_s, 80, core::SpectrumColor(15), core::SpectrumColor(0), false,
         false, true},
        {u"Orvix"_s, ext, u"Ext"_s, u"ORV"_s, u"OrvixExp"_s, kept[0].toInt(), kept[1].toLongLong(), kept[2].toLongLong(),
         kept[3].toBool(), kept[4].toBool(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        const ide::RunOutcome out = ide::ImportIt(c.format, c.source, tempPath(u"games/"_s + c.file), r);
        ASSERT_TRUE(out.done) << out.message.toStdString() << r.status.toStdString();
        EXPECT_EQ(rows(u"SELECT adventype, source, defprintwidth, backcolor, textcolor, graphics, charsets FROM Adventure"_s)[0],
                  (std::vector<QVariant>{c.type, c.sourceValue, c.printWidth, c.back, c.text, c.graphics, c.charsets}));
        EXPECT_EQ(scalar(u"SELECT flagchange FROM System"_s).toBool(), c.flagChange);
        core::CloseDatabase();
    }
}

// A failed import ends with one box titled "Error" saying so; when a file
// stood at the target, the log says that it is unchanged. An ACE read of a
// PC ORV source says to read it as one.
TEST_F(ImportExportDialog, FailedImportSaysSoOnceAndKeepsTheExistingAdventure)
{
    const QString target = test::writeFile(tempPath(u"games/Target.tqx"_s), "OLD");
    const QString bad = test::writeFile(tempPath(u"src/bad.sce"_s), "/CTL\r\n_\r\n/VOC\r\nLAMP many noun\r\n");
    ide::frmSrcImport d(ide::SourceMode::Import);
    d.optOption[2]->click();
    d.lblSource->setText(bad);
    d.lblDataBase->setText(target);
    test::prompts().expectMessage(u"All information in "_s, core::PromptAnswer::Yes)
        .expectMessage(u"The import failed: bad.sce line 4: the word number \"many\" is not a whole number"_s);
    d.cmdImport->click();
    test::prompts().verifyAllMet();
    EXPECT_FALSE(d.imported());
    EXPECT_TRUE(d.statusText().contains(u"Deleting bad database: the new database was removed; the existing "_s
                                        u"adventure "_s + target + u" is unchanged."_s))
        << d.statusText().toStdString();
    EXPECT_EQ(contents(target), "OLD");

    // The ACE target is a PC ORV source: read as ACE it is refused with the way out.
    game = create(u"ORV"_s, u"Game.tqx"_s);
    const QString sce = tempPath(u"out/Game.txt"_s);
    test::RecordingReporter r;
    test::prompts().allowAnyMessage();
    ASSERT_TRUE(formats::ExportPcSource(sce, r));
    core::CloseDatabase();
    ide::frmSrcImport a(ide::SourceMode::Import);
    a.optOption[4]->click();
    a.lblSource->setText(sce);
    a.lblDataBase->setText(tempPath(u"games/Ace.tqx"_s));
    test::prompts().allowAnyMessage(false);
    test::prompts().expectMessage(u"import it as a PC ORV .sce source file."_s);
    a.cmdImport->click();
    test::prompts().verifyAllMet();
    EXPECT_FALSE(a.imported());
}

// Runs `step` on the next modal window once it is up.
void whenModalShown(std::function<void(QWidget *)> step)
{
    auto *timer = new QTimer(test::testScope());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start();
}

// File > Imports from the authoring window: a good import becomes the shown
// adventure and heads the recent files; a failed one with no adventure open
// before leaves the window empty.
TEST_F(ImportExportDialog, AuthoringWindowShowsTheImport)
{
    const QString extract = exportNewAdventure(tempPath(u"out/Game.orx"_s));
    const QString imported = tempPath(u"games/Imported.tqx"_s);
    ide::frmOrvIDEMain w;
    const auto runImport = [&w](const QString &source, const QString &database) {
        whenModalShown([source, database](QWidget *modal) {
            auto *d = qobject_cast<ide::frmSrcImport *>(modal);
            ASSERT_NE(d, nullptr);
            d->optOption[1]->click();
            d->lblSource->setText(source);
            d->lblDataBase->setText(database);
            d->cmdImport->click();
            d->close();
        });
        w.action(u"mnuFileImport"_s)->trigger();
    };
    test::prompts().allowAnyMessage();
    w.ShowView(8, -1);
    ASSERT_EQ(core::coreState().CurrentSet, 8);
    runImport(extract, imported);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + imported);
    // The imported adventure opens on its Adventure view, remembered for the next start.
    EXPECT_EQ(core::coreState().CurrentSet, 5);
    EXPECT_EQ(core::GetSetting(u"Startup"_s, u"CurrentSet"_s), u"5"_s);
    EXPECT_EQ(w.mruList().entries().value(0), imported);
    EXPECT_GT(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(w.action(u"mnuFilePrint"_s)->isEnabled());

    core::CloseDatabase();
    core::databaseState().DatabasePath.clear();
    const QString bad = test::writeFile(tempPath(u"src/bad.uno"_s), "this is no extract\r\n");
    runImport(bad, tempPath(u"games/Other.tqx"_s));
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);
    EXPECT_EQ(w.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(gamesFolder(), (QStringList{u"Game.tqx"_s, u"Imported.tqx"_s}));
}

// A Brenn listing holding system messages 0 to 22, imported through File >
// Imports, passes the verifier as Run & Test runs it; its game starts in the
// engine window and plays.
TEST_F(ImportExportDialog, ImportedBrennListingPassesRunAndTestAndPlays)
{
    // The import's own fixture, with the entry PUT INTO made one a sentence reaches.
    QByteArray bytes = contents(QString::fromUtf8(ORVIX_SOURCE_DIR "/tests/import/data/fixture.unb"));
    ASSERT_TRUE(bytes.contains("0002: PUT  INTO\r\n"));
    bytes.replace("0002: PUT  INTO\r\n", "0002: PUT  _\r\n");
    const QString listing = test::writeFile(tempPath(u"src/Cave.unb"_s), bytes);
    const QString imported = tempPath(u"games/Cave.tqx"_s);
    ide::frmOrvIDEMain w;
    test::prompts().allowAnyMessage();
    QString status;
    whenModalShown([&](QWidget *modal) {
        auto *d = qobject_cast<ide::frmSrcImport *>(modal);
        ASSERT_NE(d, nullptr);
        d->optOption[0]->click();
        d->lblSource->setText(listing);
        d->lblDataBase->setText(imported);
        d->cmdImport->click();
        status = d->statusText();
        d->close();
    });
    w.action(u"mnuFileImport"_s)->trigger();
    ASSERT_EQ(w.windowTitle(), u"Orvix IDE - "_s + imported) << status.toStdString();
    EXPECT_TRUE(status.contains(u"System messages 23, 24, 25, 26, 27, 28, 29, 30 and 31, which the engine uses under "
                                u"the Brenn rules, were not in the listing: added with the texts of a new Brenn "
                                u"adventure."_s))
        << status.toStdString();
    EXPECT_TRUE(status.contains(u"The script texts were added as system messages 32 and 33, which the engine does not "
                                u"print under the Brenn rules."_s))
        << status.toStdString();

    // The fixture's verifier hook fails the test on any finding. The game
    // draws on its character-set screen, so its play is read from the engine.
    struct Played
    {
        bool loaded = false;
        int lampBefore = -1, lampAfter = -1, location = -1;
    } played;
    ide::runTestHooks().onEngineShown = [&played](engine::frmOrvEngMain &eng) {
        played.loaded = QTest::qWaitFor([&eng] { return eng.engine().loaded(); }, 5000);
        const auto ready = [&eng] {
            return QTest::qWaitFor([&eng] {
                return !eng.engine().busy() && eng.engine().awaitedInput() == engine::InputKind::Command;
            }, 5000);
        };
        EXPECT_TRUE(ready());
        played.lampBefore = engine::engineState().object(0, engine::ObjLocation);
        eng.engine().submitLine(u"GET LAMP"_s);
        EXPECT_TRUE(ready());
        played.lampAfter = engine::engineState().object(0, engine::ObjLocation);
        eng.engine().submitLine(u"N"_s);
        EXPECT_TRUE(ready());
        played.location = engine::engineState().flag(adventure::Flag::Location);
        eng.close();
    };
    w.action(u"mnuFileRunTest"_s)->trigger();
    EXPECT_TRUE(ide::verifyState().VerifyPassed);
    EXPECT_TRUE(played.loaded);
    EXPECT_EQ(played.lampBefore, 0);
    EXPECT_EQ(played.lampAfter, adventure::LocCarried);
    EXPECT_EQ(played.location, 1);
    EXPECT_FALSE(test::prompts().messages().join(u'\n').contains(u"does not exist"_s))
        << test::prompts().messages().join(u'\n').toStdString();
}

// File > Export Adventure writes the export file of a new adventure, and
// File > Imports reads it back into the adventure the window then shows.
TEST_F(ImportExportDialog, AuthoringWindowExportsAndImportsTheExportFile)
{
    game = create(u"ORV"_s, u"Game.tqx"_s);
    const QString file = tempPath(u"out/Game.ext"_s);
    const QString imported = tempPath(u"games/Back.tqx"_s);
    ide::frmOrvIDEMain w;
    test::prompts().allowAnyMessage();
    QString exportLog;
    whenModalShown([&](QWidget *modal) {
        auto *d = qobject_cast<ide::frmSrcImport *>(modal);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->optOption[2], Qt::LeftButton);
        test::prompts().expectSaveFile(u"Save as an Orvix Extract"_s, file);
        QTest::mouseClick(d->cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d->cmdImport, Qt::LeftButton);
        exportLog = d->statusText();
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
    });
    w.action(u"mnuFileExport"_s)->trigger();
    test::prompts().verifyAllMet();
    EXPECT_TRUE(exportLog.contains(u"Export finished"_s)) << exportLog.toStdString();
    ASSERT_TRUE(QFile::exists(file));

    whenModalShown([&](QWidget *modal) {
        auto *d = qobject_cast<ide::frmSrcImport *>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->optOption[3]->isChecked()); // the format chosen last
        test::prompts().expectOpenFile(u"Load an Orvix Exportfile"_s, file)
            .expectNewFile(u"Create an Orvix Database"_s, imported);
        QTest::mouseClick(d->cmdBrowse, Qt::LeftButton);
        QTest::mouseClick(d->cmdBrowse1, Qt::LeftButton);
        QTest::mouseClick(d->cmdImport, Qt::LeftButton);
        QTest::mouseClick(d->cmdExit, Qt::LeftButton);
    });
    w.action(u"mnuFileImport"_s)->trigger();
    test::prompts().verifyAllMet();
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + imported);
    EXPECT_EQ(w.mruList().entries().value(0), imported);
    EXPECT_EQ(scalar(u"SELECT source FROM Adventure"_s).toString(), u"OrvixExp"_s);
    EXPECT_GT(w.TreeView1->topLevelItemCount(), 0);
}

// The authoring window opens the two windows from its menus.
TEST_F(ImportExportDialog, ReachableFromTheMenus)
{
    ide::frmOrvIDEMain w;
    for (const QString &entry : {u"mnuFileImport"_s, u"mnuFileUnBrenn"_s, u"mnuUToolDecomp"_s}) {
        QString opened;
        QTimer::singleShot(0, [&opened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                opened = modal->objectName() + u":"_s + modal->windowTitle();
                modal->close();
            }
        });
        ASSERT_NE(w.action(entry), nullptr) << entry.toStdString();
        w.action(entry)->setEnabled(true);
        w.action(entry)->trigger();
        EXPECT_EQ(opened, entry == u"mnuFileImport"_s ? u"frmSrcImport:Import of source file"_s
                                                      : u"frmUnBrennOrv:UnBrenn and UnOrv"_s);
    }

    // Load on the pictures table asks first, then opens the load mode on the
    // picture under the cursor.
    game = create(u"ORV"_s, u"Game.tqx"_s);
    w.ShowView(34, -1);
    QString opened;
    QTimer::singleShot(0, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    test::prompts().expectMessage(u"Confirm Load into Picture(s)"_s, core::PromptAnswer::Yes);
    w.action(u"mnuFileLoadEntry"_s)->setEnabled(true);
    w.action(u"mnuFileLoadEntry"_s)->trigger();
    test::prompts().verifyAllMet();
    EXPECT_EQ(opened, u"Import of Graphic Record into record 0"_s);
}

} // namespace

namespace {

// What a screen reader reads of a label: the text the user sees, HTML read
// as the label reads it.
QString ShownText(QLabel *label)
{
    QAccessibleInterface *shown = label ? QAccessible::queryAccessibleInterface(label) : nullptr;
    return shown ? shown->text(QAccessible::Name) : QString();
}

} // namespace

// A refusal quotes the author's line: its box shows the quote as written,
// "<b" and all, never read as HTML (which made "a<b c x > y" a tag and the
// rest bold).
TEST_F(ImportExportDialog, ARefusalBoxShowsTheAuthorsTextAsWritten)
{
    const QString source = test::writeFile(
        tempPath(u"src/bold.txt"_s),
        "/VOC\r\nLAMP 50 noun\r\n/STX\r\n/MTX\r\n/0\r\na<b c and x > y\r\n/OTX\r\n/LTX\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    core::PromptService &before = core::prompts();
    core::WidgetPromptService boxes;
    core::setPromptService(&boxes);
    QStringList said, shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        said << box->text();
        shown << ShownText(box->findChild<QLabel *>(u"qt_msgbox_label"_s));
        box->done(QMessageBox::Ok);
    });
    poll.start();
    ide::frmSrcImport d(ide::SourceMode::Import);
    d.show();
    d.optOption[4]->click();
    d.lblSource->setText(source);
    d.lblDataBase->setText(tempPath(u"games/Bold.tqx"_s));
    d.cmdImport->click();
    poll.stop();
    core::setPromptService(&before);
    ASSERT_FALSE(d.imported());
    ASSERT_FALSE(said.isEmpty()) << d.statusText().toStdString();
    EXPECT_TRUE(said.last().contains(u"a<b c and x > y"_s)) << said.last().toStdString();
    EXPECT_EQ(shown, said);
}
