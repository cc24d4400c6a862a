#include "FileLimit.h"
#include "PrintAdventure.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/gui/PrinterAccess.h"
#include "core/gui/StatusReport.h"
#include "printing/ReportTarget.h"
#include "printing/ui/PrintRun.h"
#include "printing/ui/frmPrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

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

// The files of a folder other than `except`.
QStringList otherFiles(const QString &folder, const QString &except)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QFileInfo(except).fileName());
    return names;
}

class PrintRunTest : public ::testing::Test
{
protected:
    void SetUp() override { UsePrintAdventure({}); }
    void TearDown() override { core::CloseDatabase(); }

    static PrintDialogValues choice(int set, int printType, bool preview = false)
    {
        PrintDialogValues v;
        v.choice.CurrentSet = set;
        v.choice.PrintType = printType;
        v.previewFlag = preview;
        return v;
    }

    static core::PrinterChoice pdf()
    {
        core::PrinterChoice c;
        c.outputFile = tempPath(u"out.pdf"_s);
        return c;
    }

    RecordingTarget printer;
    PrintRunHooks hooks{{}, &printer};
};

TEST_F(PrintRunTest, RefusalsLeaveNothingPrinted)
{
    struct Case
    {
        int set;
        bool preview;
        bool special;
        int printType;
        QString verb;
        QString noun;
        QString message;
    };
    const Case cases[] = {
        {1, false, true, RegularThird, {}, {}, u"Cannot do a Brief Complete Listing"_s},
        {1, true, true, RegularThird, {}, {}, u"Cannot do a Brief Complete Listing"_s},
        {6, false, true, RegularFirst, {}, u"LAMP"_s, u"No Verb selected"_s},
        {6, false, true, RegularFirst, u"TAKE"_s, {}, u"No Noun selected"_s},
        {8, false, true, RegularFirst, {}, {}, u"No Type selected"_s},
        {33, true, true, RegularFirst, {}, {}, u"Cannot do a Keypad Template Print Preview"_s},
        {10, true, false, RegularFirst, {}, {}, u"Cannot do a Print Preview of this table"_s},
        {12, true, false, RegularFirst, {}, {}, u"Cannot do a Print Preview of this table"_s},
        {33, true, false, RegularSecond, {}, {}, u"Cannot do a Print Preview of this table"_s},
    };
    for (const Case &c : cases) {
        PrintDialogValues v = choice(c.set, c.printType, c.preview);
        v.choice.Special = c.special;
        v.choice.TxtNum = u"1"_s;
        v.verb = c.verb;
        v.noun = c.noun;
        prompts().expectMessage(c.message);
        EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Refused) << c.message.toStdString();
        prompts().verifyAllMet();
    }
    // Even the complete listing is refused from these tables.
    PrintDialogValues complete = choice(10, CompleteNonVerbose, true);
    complete.choice.Complete = true;
    prompts().expectMessage(u"Cannot do a Print Preview of this table"_s);
    EXPECT_EQ(RunPrint(complete, hooks), PrintOutcome::Refused);
    EXPECT_EQ(printer.printedLines(), 0);
}

TEST_F(PrintRunTest, ABadRangeStopsEvenACompleteListing)
{
    PrintDialogValues v = choice(6, CompleteNonVerbose);
    v.choice.CurrentESNum = 3;
    v.choice.Complete = true;
    v.choice.TxtNum = u"3-99"_s;
    prompts().expectMessage(u"99 is outside range of Process Tables"_s);
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Refused);
    EXPECT_EQ(printer.printedLines(), 0);
}

TEST_F(PrintRunTest, ACancelledPrinterDialogPrintsNothing)
{
    PrintDialogValues v = choice(4, RegularFirst);
    prompts().expectPrinter(std::nullopt);
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Cancelled);
    EXPECT_EQ(printer.printedLines(), 0);
    EXPECT_EQ(printer.endDocCalls() + printer.killDocCalls(), 0);
}

TEST_F(PrintRunTest, OneListingIsOneDocument)
{
    PrintDialogValues v = choice(4, RegularSecond);
    prompts().expectPrinter(pdf());
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Printed);
    EXPECT_TRUE(printer.allLines().join(u'\n').contains(u"Object Listing"_s));
    EXPECT_EQ(printer.fontSize(), 7);
    EXPECT_GE(printer.endDocCalls(), 1);
    EXPECT_EQ(printer.killDocCalls(), 0);
}

TEST_F(PrintRunTest, SpecialListingsLookTheirWordsUpSafely)
{
    PrintDialogValues v = choice(6, RegularFirst, true);
    v.choice.CurrentESNum = 1;
    v.choice.Special = true;
    v.choice.TxtNum = u"1"_s;
    v.verb = u"O'BRIEN"_s;
    v.noun = u"LAMP"_s;
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Preview);
    EXPECT_EQ(v.choice.Verb, 21);
    EXPECT_EQ(v.choice.Noun, 14);

    PrintDialogValues types = choice(8, RegularFirst, true);
    types.choice.Special = true;
    types.verb = u"Adjective"_s;
    EXPECT_EQ(RunPrint(types, hooks), PrintOutcome::Preview);
    EXPECT_EQ(types.choice.WordType, 3);
}

TEST_F(PrintRunTest, KeypadTemplateOfAChosenSizeOrNone)
{
    PrintDialogValues v = choice(33, RegularFirst);
    v.choice.Special = true;
    hooks.askTemplateSize = [] { return u"Char1125"_s; };
    prompts().expectPrinter(pdf());
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Printed);
    EXPECT_EQ(printer.glyphs().size(), 6u); // two rows of three
    EXPECT_EQ(printer.endDocCalls(), 1);

    RecordingTarget other;
    PrintRunHooks none{[] { return QString(); }, &other};
    prompts().expectPrinter(pdf());
    prompts().expectMessage(u"That size is not made up."_s);
    EXPECT_EQ(RunPrint(v, none), PrintOutcome::KeepOpen);
    EXPECT_EQ(other.printedLines(), 0);
}

// The printer dialog always offers a PDF file, named for the listing and
// proposed beside the adventure; with no printer installed it is the choice.
TEST_F(PrintRunTest, TheDialogOffersAPdfFileBesideTheAdventure)
{
    const QFileInfo adventure(core::databaseState().DatabasePath);
    const QString proposed = adventure.absoluteDir().absoluteFilePath(adventure.completeBaseName() +
                                                                      u" - Object Table Listing.pdf"_s);
    PrintDialogValues v = choice(4, RegularFirst);
    v.listingName = u"Object Table Listing"_s;

    core::coreState().Printer = {};
    prompts().expectPrinter(std::nullopt);
    EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Cancelled);
    EXPECT_TRUE(prompts().lastPrinterOffer().allowPrintToFile);
    EXPECT_EQ(prompts().lastPrinterOffer().outputFile, proposed) << "no printer: the file is the default";

    // With a printer the printer stays the choice; the file is still offered.
    prompts().setPrinterInstalled(true);
    core::coreState().Printer.printerName = u"Office"_s;
    prompts().expectPrinter(std::nullopt);
    RunPrint(v, hooks);
    EXPECT_TRUE(prompts().lastPrinterOffer().allowPrintToFile);
    EXPECT_EQ(prompts().lastPrinterOffer().printerName, u"Office"_s);
    EXPECT_TRUE(prompts().lastPrinterOffer().outputFile.isEmpty());
    EXPECT_EQ(prompts().lastPrinterOffer().proposedFile, proposed);

    // After a print to a file, the next listing gets a file of its own.
    core::coreState().Printer.outputFile = tempPath(u"earlier.pdf"_s);
    v.listingName = u"Complete Adventure Listing"_s;
    prompts().expectPrinter(std::nullopt);
    RunPrint(v, hooks);
    EXPECT_TRUE(prompts().lastPrinterOffer().outputFile.endsWith(u" - Complete Adventure Listing.pdf"_s));
    core::coreState().Printer = {};
}

// A print that cannot start says so, naming the file or the printer and
// why, and does not claim success.
TEST_F(PrintRunTest, APrintThatCannotStartSaysWhy)
{
    PrintRunHooks real; // the printer the dialog chose, not a recording
    const QString missing = tempPath(u"no such folder/objects.pdf"_s);
    PrintDialogValues v = choice(4, RegularFirst);
    core::PrinterChoice file;
    file.outputFile = missing;
    prompts().expectPrinter(file);
    prompts().expectMessage(QDir::toNativeSeparators(missing) + u" cannot be written because the folder"_s);
    EXPECT_EQ(RunPrint(v, real), PrintOutcome::Failed);
    prompts().verifyAllMet();
    EXPECT_TRUE(prompts().shown().back().text.contains(u"does not exist"_s));
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A name that is no regular file (a pipe) is refused, not replaced.
    const QString pipe = tempPath(u"pipe.pdf"_s);
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    file.outputFile = pipe;
    prompts().expectPrinter(file);
    prompts().expectMessage(u"it is not a regular file"_s);
    EXPECT_EQ(RunPrint(v, real), PrintOutcome::Failed);
    prompts().verifyAllMet();
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());

    // A printer that is not there; only where no printer at all is
    // installed, so that no test ever prints on a real one.
    if (core::PrinterInstalled())
        return;
    core::PrinterChoice printer;
    printer.printerName = u"NoSuchPrinter"_s;
    prompts().expectPrinter(printer);
    prompts().expectMessage(u"the printer NoSuchPrinter is not installed"_s);
    EXPECT_EQ(RunPrint(v, real), PrintOutcome::Failed);
    core::coreState().Printer = {};
}

// A print whose file fills the disk halfway says so, naming the file and
// the reason, and leaves no cut file: a new name stays absent, a file that
// had the name keeps what it held. A small print fails at its last write, a
// large one long before.
TEST_F(PrintRunTest, APrintThatCannotBeWrittenToTheEndSaysSoAndLeavesNoPart)
{
    const QString folder = tempPath(u"full"_s);
    QDir().mkpath(folder);
    const QString fresh = folder + u"/objects.pdf"_s;
    const QString earlier = folder + u"/earlier.pdf"_s;
    for (const int objects : {3, 400}) {
        PrintAdventure adventure;
        adventure.objects = objects;
        UsePrintAdventure(adventure);
        writeFile(earlier, "%PDF earlier print");
        // The same print whole, for its size, and with the fonts loaded before the child starts.
        core::PrinterChoice whole;
        whole.outputFile = tempPath(u"whole.pdf"_s);
        prompts().expectPrinter(whole);
        PrintDialogValues v = choice(4, RegularSecond);
        ASSERT_EQ(RunPrint(v), PrintOutcome::Printed);
        const qint64 size = QFileInfo(whole.outputFile).size();
        ASSERT_GT(size, objects > 100 ? 100000 : 4096);

        for (const QString &target : {fresh, earlier}) {
            const QStringList findings = InChildWithFileLimit(rlim_t(size / 2), [&] {
                QStringList problems;
                core::PrinterChoice file;
                file.outputFile = target;
                prompts().expectPrinter(file);
                prompts().allowAnyMessage();
                PrintDialogValues values = choice(4, RegularSecond);
                if (RunPrint(values) != PrintOutcome::Failed)
                    problems << u"the print was not reported as failed"_s;
                const QStringList shown = prompts().messages();
                if (shown.size() != 1 || !shown.front().contains(QDir::toNativeSeparators(target))
                    || !shown.front().contains(u"(File too large)"_s) || !shown.front().startsWith(u"Error: "_s))
                    problems << u"messages: "_s + shown.join(u" | "_s);
                return problems;
            });
            EXPECT_TRUE(findings.isEmpty()) << objects << " objects: " << findings.join(u'\n').toStdString();
            if (target == fresh)
                EXPECT_FALSE(QFileInfo::exists(fresh));
            else
                EXPECT_EQ(contents(earlier), QByteArray("%PDF earlier print"));
            EXPECT_EQ(otherFiles(folder, fresh), QStringList{u"earlier.pdf"_s}) << "no work file is left";
        }
    }
}

// A template that is not there is refused before the file is opened: the
// message, and no file at all, neither while it is shown nor after.
TEST_F(PrintRunTest, ARefusedTemplatePrintWritesNoFile)
{
    const QString folder = tempPath(u"templates"_s);
    QDir().mkpath(folder);
    QStringList whileShown;
    prompts().whileShown([&](const auto &) { whileShown << QDir(folder).entryList(QDir::Files | QDir::Hidden); });
    core::PrinterChoice file;
    file.outputFile = folder + u"/Else.pdf"_s;
    prompts().expectPrinter(file);
    prompts().expectMessage(u"Else is not available"_s);
    PrintElseTemplate();
    prompts().verifyAllMet();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(whileShown.isEmpty()) << whileShown.join(u' ').toStdString();

    // The keypad template of a size that has none: refused, the dialog stays.
    PrintDialogValues v = choice(33, RegularFirst);
    v.choice.Special = true;
    PrintRunHooks noTemplate{[] { return u"Char9999"_s; }, nullptr};
    file.outputFile = tempPath(u"templates/Keypad.pdf"_s);
    prompts().expectPrinter(file);
    prompts().expectMessage(u"Char9999 is not available"_s);
    EXPECT_EQ(RunPrint(v, noTemplate), PrintOutcome::Refused);
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(whileShown.isEmpty()) << whileShown.join(u' ').toStdString();
    prompts().whileShown({});
}

// A print aimed at an adventure (the open one, by its name or another, or
// any "*.tqx") is refused before anything is written, naming the file;
// the file stays byte for byte as it was.
TEST_F(PrintRunTest, APrintAimedAtAnAdventureIsRefused)
{
    const QString adventure = core::databaseState().DatabasePath;
    const QString link = tempPath(u"listing.pdf"_s);
    ASSERT_TRUE(QFile::link(adventure, link));
    const QString other = writeFile(tempPath(u"Other.TQX"_s), "another adventure");
    // A link to an adventure that does not exist yet: the print would make it.
    const QString dangling = tempPath(u"dangling.pdf"_s);
    ASSERT_TRUE(QFile::link(tempPath(u"Fresh.tqx"_s), dangling));
    const QByteArray before = contents(adventure);
    ASSERT_FALSE(before.isEmpty());
    struct Case
    {
        QString path;
        QString why;
    };
    const Case cases[] = {{adventure, u"it is the open adventure"_s},
                          {link, u"it leads to the open adventure "_s + core::LandingPath(adventure)},
                          {other, u"it is an Orvix adventure"_s},
                          {tempPath(u"new.tqx"_s), u"it is an Orvix adventure"_s},
                          {dangling, u"it leads to an Orvix adventure "_s + core::LandingPath(dangling)}};
    for (const Case &c : cases) {
        core::PrinterChoice file;
        file.outputFile = c.path;
        const QString named = QDir::toNativeSeparators(c.path) + u" cannot be written because "_s + c.why;
        PrintDialogValues v = choice(4, RegularSecond);
        prompts().expectPrinter(file);
        prompts().expectMessage(named);
        EXPECT_EQ(RunPrint(v), PrintOutcome::Failed) << c.path.toStdString();
        // The other prints: the template, and a report's lines (status windows, the verifier).
        prompts().expectPrinter(file);
        prompts().expectMessage(named);
        PrintElseTemplate();
        QString error;
        EXPECT_FALSE(core::PrintTextLines({u"a line"_s}, file, &error));
        EXPECT_TRUE(error.contains(named)) << error.toStdString();
        prompts().verifyAllMet();
    }
    EXPECT_EQ(contents(adventure), before);
    EXPECT_EQ(contents(other), QByteArray("another adventure"));
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"new.tqx"_s)));
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"Fresh.tqx"_s)));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_TRUE(otherFiles(QFileInfo(adventure).absolutePath(), adventure).filter(u".tqx."_s).isEmpty())
        << "no work file is left";
    core::coreState().Printer = {};
}

} // namespace
