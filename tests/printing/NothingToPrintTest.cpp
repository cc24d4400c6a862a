// A listing without a page is told as such before a printer is asked for:
// nothing is written, a PDF file that was there stays as it was, and the
// print is not reported as printed.

#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/ReportTarget.h"
#include "printing/ui/PrintRun.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class NothingToPrintTest : public ShippedListingTest
{
protected:
    void TearDown() override
    {
        core::coreState().Printer = {};
        ShippedListingTest::TearDown();
    }
};

TEST_F(NothingToPrintTest, ANothingToPrintSaysSoAndLeavesTheOldFile)
{
    createAdventure(u"Orvix"_s, false);
    // No messages; process table 1 empty; table 2 without an entry of GET NOTEBOOK.
    exec(u"DELETE FROM messages"_s);
    exec(u"DELETE FROM ProcessTables WHERE estype = 1 OR estype = 2"_s);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
         u"VALUES (901, 2, '_', '_', 255, 255, 'AT 1 MESSAGE 1 DONE')"_s);

    struct Case
    {
        QString asked;
        int set;
        int esNum;
        int printType;
        bool special = false;
        QString verb = {};
        QString noun = {};
    };
    const Case cases[] = {
        {u"Message Table Listing - Non-Verbose"_s, 2, 0, RegularFirst},
        {u"Process 1 Table Listing - Non-Verbose"_s, 6, 1, RegularFirst},
        {u"Process 1 Table Listing - Verbose"_s, 6, 1, RegularSecond},
        {u"Process 2 Table Listing - Verb and Noun - GET NOTEBOOK"_s, 6, 2, RegularSecond, true, u"GET"_s,
         u"NOTEBOOK"_s},
        {u"Condition/Actions Table Listing"_s, 10, 0, RegularFirst},
        {u"Tables Table Listing"_s, 12, 0, RegularThird},
        {u"Graphics Commands Table Listing"_s, 32, 0, RegularFirst},
    };
    const QString old = writeFile(tempPath(u"games/old.pdf"_s), "%PDF an earlier print");
    for (const Case &c : cases) {
        PrintDialogValues v;
        v.choice.CurrentSet = c.set;
        v.choice.CurrentESNum = c.esNum;
        v.choice.PrintType = c.printType;
        v.choice.Special = c.special;
        v.choice.TxtNum = QString::number(c.esNum);
        v.verb = c.verb;
        v.noun = c.noun;
        v.listingName = c.asked;
        // The printer of the last print was that file.
        core::coreState().Printer.outputFile = old;
        RecordingTarget printer;
        for (ReportTarget *on : {static_cast<ReportTarget *>(&printer), static_cast<ReportTarget *>(nullptr)}) {
            prompts().expectMessage(u"There is nothing to print.\r\n\r\n"_s + c.asked);
            EXPECT_EQ(RunPrint(v, {{}, on}), PrintOutcome::Nothing) << c.asked.toStdString();
            prompts().verifyAllMet();
        }
        EXPECT_EQ(printer.printedLines() + printer.endDocCalls() + printer.killDocCalls(), 0);
        EXPECT_EQ(contents(old), QByteArray("%PDF an earlier print")) << c.asked.toStdString();
    }
    EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList({u"*.pdf*"_s, u".*"_s}, QDir::Files | QDir::Hidden),
              QStringList{u"old.pdf"_s});

    // A listing with a page is printed as before.
    PrintDialogValues objects;
    objects.choice.CurrentSet = 4;
    objects.choice.PrintType = RegularFirst;
    RecordingTarget printer;
    core::PrinterChoice file;
    file.outputFile = old;
    prompts().expectPrinter(file);
    EXPECT_EQ(RunPrint(objects, {{}, &printer}), PrintOutcome::Printed);
    EXPECT_GT(printer.printedLines(), 0);
}

} // namespace
