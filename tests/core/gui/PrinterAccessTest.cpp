#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/RunAndWait.h"
#include "core/WorkFiles.h"
#include "core/gui/StatusReport.h"
#include "core/gui/PrinterAccess.h"
#include "core/gui/WidgetPromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(PrinterAccess, AChoiceReachesTheQtPrinterAndComesBack)
{
    PrinterChoice choice;
    choice.outputFile = orvix::test::tempPath(u"out.pdf"_s);
    choice.landscape = true;
    choice.copies = 2;
    choice.fromPage = 2;
    choice.toPage = 3;
    QPrinter printer;
    ApplyPrinterChoice(printer, choice);
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), choice.outputFile);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(printer.fromPage(), 2);

    const PrinterChoice back = PrinterChoiceOf(printer, PrinterChoice{});
    EXPECT_EQ(back.outputFile, choice.outputFile);
    EXPECT_TRUE(back.landscape);
    EXPECT_EQ(back.copies, 2);
    EXPECT_EQ(back.fromPage, 2);
    EXPECT_EQ(back.toPage, 3);
}

// The system's print dialog, opened as every print opens it, offers a PDF
// file named for the listing beside the adventure; with no printer
// installed that file is what it prints to.
TEST(PrinterAccess, ThePrintDialogOffersAPdfFileBesideTheAdventure)
{
    databaseState().DatabasePath = orvix::test::tempPath(u"Castle.tqx"_s);
    const QString proposed = orvix::test::tempPath(u"Castle - Object Table Listing.pdf"_s);
    WidgetPromptService widgets;
    setPromptService(&widgets);
    QString offeredFile;
    bool pdfOffered = false;
    bool pdfChosen = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *printers = dialog->findChild<QComboBox *>(u"printers"_s);
        auto *file = dialog->findChild<QLineEdit *>(u"filename"_s);
        ASSERT_NE(printers, nullptr);
        ASSERT_NE(file, nullptr);
        pdfOffered = printers->findText(u"PDF"_s, Qt::MatchContains) >= 0;
        pdfChosen = printers->currentText().contains(u"PDF"_s);
        offeredFile = file->text();
        dialog->accept();
    });
    const bool confirmed = PrinterSetup(PrinterDialogFlags, u"Object Table Listing"_s);
    setPromptService(&orvix::test::prompts());
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(pdfOffered) << "the dialog's flags do not hide the PDF file";
    EXPECT_EQ(offeredFile, proposed);
    if (!PrinterInstalled()) {
        EXPECT_TRUE(pdfChosen);
        EXPECT_EQ(coreState().Printer.outputFile, proposed);
    }
    coreState().Printer = {};
    resetDatabaseState();
}

// While an import works on its copy in a hidden work folder, a print
// proposes its file beside the adventure imported into, and no print lands
// in that folder, which goes when the import ends: it is refused, saying so,
// and nothing is written there.
TEST(PrinterAccess, NoPrintLandsInAWorkFolderThatIsDeleted)
{
    const QString games = QFileInfo(orvix::test::tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(games);
    PendingWorkFolder work(games + u"/.Castle.tqx-import-XXXXXX"_s);
    ASSERT_TRUE(work.isValid());
    databaseState().DatabasePath = work.filePath(u"Castle.tqx"_s);
    EXPECT_EQ(ProposedPrintFile(u"Description Errors"_s), games + u"/Castle - Description Errors.pdf"_s);

    PrinterChoice inside;
    inside.outputFile = work.filePath(u"Castle - Description Errors.pdf"_s);
    QString error;
    EXPECT_FALSE(PrintTextLines({u"a line"_s}, inside, &error));
    EXPECT_TRUE(error.contains(u"it lies in the work folder "_s + work.path() + u", which the program deletes"_s))
        << error.toStdString();
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    PrinterChoice beside;
    beside.outputFile = ProposedPrintFile(u"Description Errors"_s);
    EXPECT_TRUE(PrintTextLines({u"a line"_s}, beside, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(beside.outputFile));
    resetDatabaseState();
}

// A print that cannot start is told with the file or the printer and why.
TEST(PrinterAccess, FailuresNameTheFileOrThePrinter)
{
    PrinterChoice file;
    file.outputFile = orvix::test::tempPath(u"gone/out.pdf"_s);
    EXPECT_TRUE(PrintFailure(file).contains(u"gone"_s));
    EXPECT_TRUE(PrintFailure(file).contains(u"does not exist"_s));
    file.outputFile = orvix::test::tempPath(QString());
    EXPECT_TRUE(PrintFailure(file).contains(u"is a folder"_s));
    PrinterChoice printer;
    printer.printerName = u"NoSuchPrinter"_s;
    EXPECT_EQ(PrintFailure(printer), u"The print could not start: the printer NoSuchPrinter is not installed."_s);
}

// Asking why a file cannot be printed to writes nothing: a link stays a
// link, and the file a dangling link names is not made.
TEST(PrinterAccess, AskingWhyWritesNothing)
{
    const QString folder = QFileInfo(orvix::test::tempPath(u"why"_s)).absoluteFilePath();
    const QString real = orvix::test::writeFile(folder + u"/real.pdf"_s, "old");
    ASSERT_TRUE(QFile::link(real, folder + u"/link.pdf"_s));
    ASSERT_TRUE(QFile::link(folder + u"/fresh.pdf"_s, folder + u"/dangling.pdf"_s));
    for (const QString &name : {u"link.pdf"_s, u"dangling.pdf"_s}) {
        PrinterChoice file;
        file.outputFile = folder + u'/' + name;
        PrintFailure(file);
        EXPECT_TRUE(QFileInfo(file.outputFile).isSymLink()) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(folder + u"/fresh.pdf"_s));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{u"dangling.pdf"_s, u"link.pdf"_s, u"real.pdf"_s}));
}

} // namespace
