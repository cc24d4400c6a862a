/*
 * Checks the status and updating windows, first built directly and then through the
 * sharedWindows() interface, and the About texts read from a small database. A status test passes
 * its title and text through report(), which keeps them in two strings shared by the whole file,
 * and then builds the window from those strings. The updating window takes its wording from
 * coreState(), so a test sets the marker and the searched file name before creating it.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/gui/AboutTexts.h"
#include "core/gui/StatusReport.h"
#include "core/gui/WidgetSharedWindows.h"
#include "core/gui/frmStatus.h"
#include "core/gui/frmUpdating.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;

namespace {

// The report the next status window shows.
QString reportTitle, reportText;
// The strings keep their values from one test to the next, so each status test calls this before
// it builds or shows a window.
void report(const QString &title, const QString &text)
{
    reportTitle = title;
    reportText = text;
}

TEST(StatusWindow, ShowsTheReportAndOffersCancelOnlyForTheFlagNotice)
{
    struct Case { QString title; bool cancel; };
    // The title alone decides whether the cancel button appears, and the match is case-sensitive:
    // the same words in lower case get no button.
    const Case cases[] = {
        {u"Version 6 Flag Change"_s, true},
        {u"version 6 flag change"_s, false},
        {u"Duplicate Key Errors"_s, false},
    };
    for (const Case &c : cases) {
        report(c.title, u"first\r\nsecond"_s);
        frmStatus window(reportTitle, reportText);
        // A child widget counts as visible only once its window is shown, so this must come before
        // the button is checked.
        window.show();
        EXPECT_EQ(window.windowTitle(), c.title);
        EXPECT_EQ(window.Command1->isVisible(), c.cancel) << c.title.toStdString();
        // The report gains a closing line break. statusText() gives it with CR LF pairs, while the
        // text box gives the same lines with bare line feeds.
        EXPECT_EQ(window.statusText(), u"first\r\nsecond\r\n"_s);
        EXPECT_EQ(window.txtStatus->toPlainText(), u"first\nsecond\n"_s);
    }
    report(u"Empty"_s, QString());
    frmStatus empty(reportTitle, reportText);
    // Even an empty report ends up as one line break.
    EXPECT_EQ(empty.statusText(), u"\r\n"_s);
}

TEST(StatusWindow, PrintsWrappedAtSeventyColumnsOrNothingWhenCancelled)
{
    // Each half is 20 words of 4 letters with 19 spaces, 99 characters, so the line has 199 with
    // the space between. Two pieces of at most 71 characters hold 142, so it needs at least three.
    const QString longLine = QStringList(20, u"word"_s).join(u' ') + u' ' + QStringList(20, u"more"_s).join(u' ');
    const QStringList lines = StatusPrintLines(longLine + u"\r\n"_s);
    EXPECT_GT(lines.size(), 2);
    for (const QString &line : lines)
        EXPECT_LE(line.size(), 71) << line.toStdString();

    report(u"Duplicate Key Errors"_s, longLine);
    frmStatus window(reportTitle, reportText);
    core::PrinterChoice pdf;
    pdf.outputFile = orvix::test::tempPath(u"status.pdf"_s);
    core::coreState().Printer = pdf;
    // An empty optional plays the user cancelling the printer dialog. It is queued before the
    // click, which asks for the printer at once.
    orvix::test::prompts().expectPrinter(std::nullopt);
    window.cmdPrint->click();
    EXPECT_FALSE(QFile::exists(pdf.outputFile)); // cancelled: nothing printed, no message
    // The file proposed is named for the report.
    EXPECT_TRUE(orvix::test::prompts().lastPrinterOffer().proposedFile.endsWith(u"Duplicate Key Errors.pdf"_s))
        << orvix::test::prompts().lastPrinterOffer().proposedFile.toStdString();

    orvix::test::prompts().expectPrinter(pdf);
    window.cmdPrint->click();
    QFile printed(pdf.outputFile);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // A PDF file starts with these four bytes, so this shows that a real document was written and
    // not just an empty file.
    EXPECT_TRUE(printed.read(4) == "%PDF");
    // The box itself is not wrapped.
    EXPECT_EQ(window.statusText(), longLine + u"\r\n"_s);
}

TEST(StatusWindow, CancelRecordsThatTheFlagNoticeIsNotWanted)
{
    // The single row starts with FlagChange false, so a true value at the end can only come from
    // the cancel click.
    test::UseDatabase(test::CreateTestDatabase(test::tempPath(u"Flags.tqx"_s),
        {{u"system"_s, {test::Text(u"IDEVersion"_s, 20), test::Boolean(u"FlagChange"_s)}, {{u"1.0.0"_s, false}}}}));
    report(QString::fromUtf16(FlagChangeTitle), u"PLUS 260 5"_s);
    frmStatus window(reportTitle, reportText);
    window.show();
    window.Command1->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    core::OpenTable(30, u"def"_s);
    // Reads the value back through a table slot, not from the window. The field was created as
    // FlagChange, so the lookup by name ignores case.
    EXPECT_TRUE(core::SlotRecordset(30).boolValue(u"flagchange"_s));
}

TEST(UpdatingWindow, ChoosesItsTextFromTheMarker)
{
    struct Case { QString marker; QString text; };
    // An empty marker gives the search text with the file name, a marker starting with "V-" gives
    // the correcting text, and another marker is appended to the level text: "V12" ends as "Level
    // V12".
    const Case cases[] = {
        {QString(), u"Searching for Orvix.ini"_s},
        {u"V-50"_s, u"Correcting Database"_s},
        {u"V-7"_s, u"Correcting Database"_s},
        {u"V50"_s, u"Updating Database to Level V50"_s},
        {u"V12"_s, u"Updating Database to Level V12"_s},
    };
    core::coreState().SearchFileName = u"Orvix.ini"_s;
    for (const Case &c : cases) {
        // The text is read without any further call on the window, so the marker has to be in
        // place before the window is constructed.
        core::coreState().UpgradeMarker = c.marker;
        frmUpdating window;
        EXPECT_EQ(window.text(), c.text);
        EXPECT_EQ(window.windowTitle(), c.text);
    }
}

TEST(SharedWindows, TheProgramsShowTheRealWindows)
{
    WidgetSharedWindows windows;
    // The interface is handed a pointer to a local object, so it is reset to null before the test
    // returns and the object is destroyed.
    core::setSharedWindows(&windows);
    core::coreState().UpgradeMarker = u"V3"_s;
    core::sharedWindows().showUpdating();
    ASSERT_NE(windows.updatingWindow(), nullptr);
    EXPECT_TRUE(windows.updatingWindow()->isVisible());
    core::sharedWindows().setUpdatingText(u"Updating Database to Level V4"_s);
    EXPECT_EQ(windows.updatingWindow()->windowTitle(), u"Updating Database to Level V4"_s);
    core::sharedWindows().hideUpdating();
    EXPECT_EQ(windows.updatingWindow(), nullptr);

    // The status window is modal: the show returns once it is closed.
    report(u"Report"_s, u"done"_s);
    QString seen;
    // showStatus blocks until the window closes, so the code that closes it is queued first and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<frmStatus *>(QApplication::activeModalWidget());
        // This leaves the lambda only, not the test around it.
        ASSERT_NE(window, nullptr);
        seen = window->statusText();
        window->cmdOK->click();
    });
    core::sharedWindows().showStatus(reportTitle, reportText);
    EXPECT_EQ(seen, u"done\r\n"_s);
    core::setSharedWindows(nullptr);
}

TEST(SharedWindows, Screenshots)
{
    report(u"Duplicate Key Errors"_s, u"The following tables have duplicate keys:\r\n\r\nLocations: Key 5"_s);
    frmStatus status(reportTitle, reportText);
    status.show();
    const QImage statusShot = status.grab().toImage();
    core::coreState().UpgradeMarker.clear();
    core::coreState().SearchFileName = u"Orvix.chm"_s;
    frmUpdating updating;
    updating.show();
    const QImage updatingShot = updating.grab().toImage();
    EXPECT_FALSE(statusShot.isNull());
    EXPECT_FALSE(updatingShot.isNull());
    EXPECT_TRUE(statusShot.save(test::tempPath(u"frmStatus.png"_s)));
    EXPECT_TRUE(updatingShot.save(test::tempPath(u"frmUpdating.png"_s)));
    // When the variable is unset the pictures stay in the temporary folder; otherwise copies also
    // go to the folder it names.
    const QString keep = qEnvironmentVariable("ORVIX_SCREENSHOTS");
    if (!keep.isEmpty()) {
        statusShot.save(keep + u"/frmStatus.png"_s);
        updatingShot.save(keep + u"/frmUpdating.png"_s);
    }
}

} // namespace

// The About page asks for "&amp;" where "&" is meant: Help > About this
// Adventure, in the authoring program and the player alike, shows "&", the
// letter Œ its tag stands for, and the description's breaks as lines.
TEST(AboutThisAdventure, ShowsTheCharactersTheEntitiesStandFor)
{
    using namespace orvix::test;
    // The stored texts hold entities, a character tag and a newline mark, so one row covers each
    // conversion.
    UseDatabase(CreateTestDatabase(tempPath(u"Amp.tqx"_s),
        {{u"adventure"_s,
          {Text(u"AdvName"_s), Text(u"Version"_s), Text(u"Author"_s), Memo(u"AdvDesc"_s), Memo(u"AdvContactInfo"_s)},
          {{u"Smith &amp; Jones"_s, u"1.2"_s, u"Ann &amp; <#=140>dile"_s,
            u"Salt &amp; pepper"_s + QChar(StoredNewlineMark) + u"&lt;here&gt; &amp;lt;"_s, u"Ann &amp; Bob"_s}}},
         {u"tables"_s, {SmallInt(u"TableNum"_s), Text(u"FieldName"_s)},
          {{5, u"AdvDesc"_s}, {5, u"AdvContactInfo"_s}}}}));
    const AboutAdventureTexts t = AboutAdventure();
    EXPECT_EQ(t.title, u"Smith & Jones"_s);
    EXPECT_EQ(t.author, u"Written by Ann & \u0152dile"_s);
    // Entities are decoded once: the stored "&amp;lt;" becomes "&lt;" and stays so, where a second
    // pass would turn it into "<". A missing description compares as an empty string and fails
    // here without dereferencing an empty optional.
    EXPECT_EQ(t.description.value_or(QString()), u"Salt & pepper\n<here> &lt;"_s);
    EXPECT_EQ(t.contact.value_or(QString()), u"Ann & Bob"_s);
    CloseDatabase();
}
