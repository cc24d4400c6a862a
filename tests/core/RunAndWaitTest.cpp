/*
 * Starts real child processes and real timers, then judges them by exit code, output file, elapsed
 * time and processor time. The waits have to let the event loop run while using little processor
 * time, so both clocks are read around them. The printer case queues a scripted answer before each
 * call and reads the outcome from the shared core state, where the choice is kept.
 */
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/RunAndWait.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Processor time used by this process, not time passed: a sleeping wait adds almost nothing, a
// busy loop about one second per second.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

TEST(RunAndWait, ReturnsTheExitCodeOrMinusOne)
{
    EXPECT_EQ(RunAndWait(u"sh"_s, {u"-c"_s, u"exit 3"_s}), 3);
    EXPECT_EQ(RunAndWait(u"sh"_s, {u"-c"_s, u"exit 0"_s}), 0);

    QElapsedTimer clock;
    clock.start();
    // The -1 for a program that cannot start has to come promptly, well before the two seconds
    // allowed.
    EXPECT_EQ(RunAndWait(tempPath(u"no-such-program"_s), {}), -1);
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(RunAndWait, GivesUpAfterItsTimeOut)
{
    RunOptions options;
    options.timeoutMs = 200;
    QElapsedTimer clock;
    clock.start();
    // The child would sleep 20 s. The 5 s bound leaves room for ending it after 200 ms, yet fails
    // if the call waits for the child's own end.
    EXPECT_EQ(RunAndWait(u"sleep"_s, {u"20"_s}, options), -1);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(RunAndWait, ArgumentsArriveAsTheyAreAndOutputGoesToTheFile)
{
    RunOptions options;
    options.workingFolder = tempDir();
    options.outputFile = u"out.lis"_s;
    const QString tricky = u"game file; rm -rf \"$HOME\" *.sna"_s;
    // After the script, `sh` takes the next argument as $0, so `tricky` arrives as $1. Its quotes,
    // semicolon, $HOME and star would come out changed if a shell had parsed them on the way.
    EXPECT_EQ(RunAndWait(u"sh"_s, {u"-c"_s, u"printf '%s|' \"$1\"; pwd"_s, u"sh"_s, tricky}, options), 0);
    QFile out(tempPath(u"out.lis"_s));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()).trimmed(), tricky + u'|' + QDir(tempDir()).canonicalPath());
    // Nothing but the listing is left behind.
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files), QStringList{u"out.lis"_s});
}

TEST(Waits, WaitSecondsSleepsWithoutSpinning)
{
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(0);
    EXPECT_LT(clock.elapsed(), 500);

    bool fired = false;
    // Fires only if the wait keeps handling events, which a plain blocking sleep would not do.
    QTimer::singleShot(100, [&] { fired = true; });
    const double cpu = cpuSeconds();
    clock.restart();
    WaitSeconds(1);
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_TRUE(fired);
    EXPECT_LT(cpuSeconds() - cpu, 0.5);
}

TEST(Waits, WaitForTimerEndsWhenTheHandlerClearsTheFlag)
{
    QTimer timer;
    int ticks = 0;
    // Clearing the flag ends the wait, and stopping the timer prevents a second tick. The test
    // neither starts the timer nor sets the flag, so `WaitForTimer` has to do both.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        coreState().WaitFlag = false;
        timer.stop();
    });
    QElapsedTimer clock;
    clock.start();
    const double cpu = cpuSeconds();
    WaitForTimer(&timer, 300);
    // A coarse timer, Qt's default, may fire up to 5% early: 285 ms for 300.
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(coreState().WaitFlag);
    EXPECT_FALSE(timer.isActive());
    EXPECT_LT(cpuSeconds() - cpu, 0.3);
}

TEST(PrinterSetup, CancelChangesNothingAndOkTakesTheChoice)
{
    PrinterChoice current;
    current.printerName = u"Office"_s;
    coreState().Printer = current;

    // An empty optional plays the cancelled dialog, after which the earlier printer must still be
    // in the core state.
    orvix::test::prompts().expectPrinter(std::nullopt);
    EXPECT_FALSE(PrinterSetup(PrinterDialogFlags));
    EXPECT_EQ(coreState().Printer.printerName, u"Office"_s);
    EXPECT_FALSE(orvix::test::prompts().lastPrinterOffer().allowSelection);
    EXPECT_FALSE(orvix::test::prompts().lastPrinterOffer().allowPageRange);
    // A PDF file is always offered, whatever the flags say.
    EXPECT_TRUE(orvix::test::prompts().lastPrinterOffer().allowPrintToFile);

    PrinterChoice chosen;
    chosen.printerName = u"Laser 2"_s;
    chosen.landscape = true;
    chosen.copies = 3;
    orvix::test::prompts().expectPrinter(chosen);
    EXPECT_TRUE(PrinterSetup(0));
    EXPECT_TRUE(orvix::test::prompts().lastPrinterOffer().allowPageRange);
    EXPECT_EQ(coreState().Printer.printerName, u"Laser 2"_s);
    EXPECT_TRUE(coreState().Printer.landscape);
    EXPECT_EQ(coreState().Printer.copies, 3);
}

} // namespace
