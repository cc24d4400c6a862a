/*
 * Prints whole adventures in the verbose, non-verbose and brief forms and checks the result as one
 * document. Two tests print to PDF and read the file back with pdfinfo and pdftotext, so page
 * count, page numbering and titles are judged from what reached the paper. The third records the
 * lines directly and compares them with golden files, which covers the texts that reports look up
 * by number. The adventure has to be created, and any extra rows inserted, before
 * PrintCompleteList runs.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/BriefListings.h"
#include "printing/CompleteListing.h"
#include "printing/PainterTarget.h"
#include "printing/ReportState.h"

#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class CompleteListingTest : public ShippedListingTest
{
protected:
    // A skip raised here keeps the test body from running, so on a machine without both tools the
    // whole fixture is skipped rather than failed.
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        m_pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        m_pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (m_pdfinfo.isEmpty() || m_pdftotext.isEmpty())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    }

    // Returns standard output alone. The exit code is checked with EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns a QString.
    static QString run(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.start(program, arguments);
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Prints the whole adventure of `printType` to a PDF file and checks it:
    // as many sheets as pages, the page numbers running on from 1 and every
    // report's title present.
    void printAndCheck(int printType, const QString &name, const QStringList &titles)
    {
        const QString path = tempPath(name + u".pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        // Format, file name and page size are set before the target starts painting, since Qt does
        // not let an active printer change its output format or file.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PainterTarget target(printer);
        target.setFontSize(10);
        const int pages = PrintCompleteList(target, printType);
        // A failed ASSERT leaves this helper only; the calling test goes on with its next print.
        ASSERT_GT(pages, 1);

        // The multiline option lets ^ match at the start of any line, as the page count is not on
        // the first line of the pdfinfo output.
        static const QRegularExpression pagesLine(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
        const auto match = pagesLine.match(run(m_pdfinfo, {path}));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1).toInt(), pages) << name.toStdString();

        // The final dash sends the text to standard output, where run() picks it up, and -layout
        // keeps text that shares a printed line together.
        const QString text = run(m_pdftotext, {u"-layout"_s, path, u"-"_s});
        // The line break must follow the digits directly, so a page number counts only at the end
        // of a line.
        static const QRegularExpression pageNumber(u"Page\\s+(\\d+)\\n"_s);
        int expected = 0;
        for (auto it = pageNumber.globalMatch(text); it.hasNext();)
            EXPECT_EQ(it.next().captured(1).toInt(), ++expected) << name.toStdString();
        // The loop compares just the numbers it finds, so this catches any missing at the end. A
        // number missing in the middle shows up earlier: without page 3, the 4 would be compared
        // with 3.
        EXPECT_EQ(expected, pages) << name.toStdString();
        for (const QString &title : titles)
            EXPECT_TRUE(text.contains(title)) << name.toStdString() << ": " << title.toStdString();
    }

    QString m_pdfinfo;
    QString m_pdftotext;
};

// Titles are searched for in the whole text, so a report that is left out is noticed but a changed
// order is not.
const QStringList kCompleteTitles = {
    u"Adventure Settings Listing"_s, u"Vocabulary Listing by Type and Word Num"_s, u"Location Listing"_s,
    u"Object Listing"_s, u"Messages Table Listing"_s, u"System Messages Table Listing"_s,
    u"Listing of Flag Descriptions"_s, u"Process Descriptions Table Listing"_s, u"Process Table 0 Listing"_s,
    u"Process Table 1 Listing"_s, u"Process Table 2 Listing"_s, u"Listing of Graphics Table"_s};
// One title for each of the five tables in the brief list.
const QStringList kBriefTitles = {u"Brief Location Listing"_s, u"Brief Object Listing"_s,
                                  u"Brief Messages Listing"_s, u"Brief System Messages Listing"_s,
                                  u"Brief Active Flags Listing"_s};

TEST_F(CompleteListingTest, EveryStartingAdventurePrintsWhole)
{
    // Three adventures in three forms give nine PDF files, each named after its type and form so
    // that none overwrites another.
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        createAdventure(type, false, true);
        // A Brenn adventure has no process table 2.
        QStringList titles = kCompleteTitles;
        if (type == u"Brenn"_s)
            titles.removeOne(u"Process Table 2 Listing"_s);
        printAndCheck(CompleteNonVerbose, type + u"-nonverbose"_s, titles);
        printAndCheck(CompleteVerbose, type + u"-verbose"_s, titles);
        printAndCheck(CompleteBrief, type + u"-brief"_s, kBriefTitles);
        // The adventure is closed before the next one is created in the same test.
        core::CloseDatabase();
    }
}

TEST_F(CompleteListingTest, AThousandLocationsPrintWhole)
{
    createAdventure(u"Orvix"_s, false);
    // 999 rooms in a ring, each with a description of a few lines, two exits and a
    // conditional exit; an object in every tenth room.
    exec(u"DELETE FROM Locations"_s);
    // The modulo closes the ring: room 0 leads north to 1 and south to 998, and room 998 leads
    // north to 0 and south to 997.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 998) "
         u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits, picloc, pickey) "
         u"SELECT i, 'Room ' || i || '.', 'You are in room ' || i || ' of a long winding ring of rooms, each much "
         u"like the last, with passages that lead on in both directions and a floor of worn grey stone.', 4, "
         u"'NORTH ' || ((i + 1) % 999) || ' SOUTH ' || ((i + 998) % 999), '', '' FROM n"_s);
    // These entries are added to process table 0 without emptying it, with numbers from 1000 up.
    // The jump wraps as well: from room 995 it goes to 1002 % 999, which is room 3.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 998) "
         u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
         u"SELECT 1000 + i, 0, 'JUMP', '*', 50, 1, 'AT ' || i || ' GOTO ' || ((i + 7) % 999) || ' DESC' FROM n"_s);
    // A hundred objects, from number 10 in room 90 to number 109 in room 981, so each lies in a
    // room that exists.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 109) "
         u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, objloc) "
         u"SELECT i, 'A small thing numbered ' || i || '.', 'THING', 'SMALL', 1, '00', 'At ' || (i * 9) || '.', "
         u"i * 9 FROM n"_s);
    printAndCheck(CompleteNonVerbose, u"ring-nonverbose"_s, kCompleteTitles);
    printAndCheck(CompleteVerbose, u"ring-verbose"_s, kCompleteTitles);
    printAndCheck(CompleteBrief, u"ring-brief"_s, kBriefTitles);
}

// The reports that look numbers up (process parameters, the objects' rooms,
// the locations' pictures, the process tables' counts) print what they
// printed when every number was its own query: rows that are there, rows
// that are not, special locations, names in any case, an unknown condact.
TEST_F(CompleteListingTest, LookedUpTextsStayAsTheyWere)
{
    createAdventure(u"Orvix"_s, true);
    // Descriptions grow by three phrases a room, from a few characters in room 0 to over a
    // thousand in room 11, so both short and wrapped texts are looked up. Room 6 has a null one.
    for (int n = 0; n < 12; ++n) {
        QString text = u"Room "_s + QString::number(n);
        for (int w = 0; w < n * 3; ++w)
            text += u" with a long winding description"_s;
        exec(u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits) VALUES (?, ?, ?, 0, '')"_s,
             {n, u"Short "_s + QString::number(n), n == 6 ? QString() : text});
    }
    // The position is the object number. Rooms 40, 252, 254 and 255 have no row in Locations,
    // object 8 has no room at all, and rooms 6 and 11 have the null and the longest description.
    const QVariantList rooms = {1, 3, 252, 254, 255, 40, 6, 11, QVariant(), 0};
    for (int n = 0; n < int(rooms.size()); ++n)
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, objloc) "
             u"VALUES (?, ?, ?, 'OLD', 1, '00', 'Somewhere', ?)"_s,
             {n, u"Object "_s + QString::number(n) + u" is a plain thing of no great note."_s,
              u"THING"_s + QString::number(n), rooms.at(n)});
    // Each message is nine characters longer than the one before, which varies the length of the
    // text shown beside a parameter.
    for (int n = 0; n < 8; ++n)
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {n, u"Message "_s + QString::number(n) + QString(n * 9, u'x')});
    for (int n = 0; n < 4; ++n)
        exec(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (?, ?)"_s, {n, u"System "_s + QString::number(n)});
    exec(u"DELETE FROM ProcDesc"_s);
    // Process 2 has an empty description and process 3 has none, although entries for process 3
    // follow and one entry calls it.
    exec(u"INSERT INTO ProcDesc (pmsgnum, pmsgmsg) VALUES (0, 'Responses'), (1, 'Every turn'), (2, '')"_s);
    // Each pair is a process number and its condacts. Message 40, system message 9, object 41 and
    // location 99 do not exist, one entry is partly in lower case, and process 2 gets no entry.
    const char16_t *entries[][2] = {
        {u"0", u"AT 3 PRESENT 2 MESSAGE 4 DONE"},  {u"0", u"ISAT 5 CARRIED SYSMESS 2 PROCESS 3 PROCESS 1"},
        {u"0", u"at 7 zero 30 plus 30 2 GOTO 99 DESC"}, {u"1", u"PLACE 1 HERE LET 12 5 MES 40 CHANCE 50"},
        {u"1", u"BOGUS 3 PROMPT 1 NOTCARR 41 ISAT 2 253"}, {u"3", u"AT 11 AT 6 MES 7 SYSMESS 9 DONE"}};
    int key = 0;
    for (const auto &entry : entries)
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
             u"VALUES (?, ?, 'TAKE', 'LAMP', 20, 14, ?)"_s,
             {key++, QString::fromUtf16(entry[0]).toInt(), QString::fromUtf16(entry[1])});
    exec(u"DELETE FROM Pictures"_s);
    // The types differ in case and kind, so the golden pages also fix which of these rows count as
    // a picture for their location.
    exec(u"INSERT INTO Pictures (locnum, loctype) VALUES (2, 'Picture'), (5, 'Picture'), (7, 'picture'), "
         u"(3, 'Subroutine')"_s);

    for (const int type : {CompleteVerbose, CompleteNonVerbose, CompleteBrief}) {
        RecordingTarget printed;
        PrintCompleteList(printed, type);
        // The file name holds the numeric value of the print type, so renumbering those constants
        // would pair the output with the wrong golden file.
        ExpectGolden(PagesText(printed), u"complete-lookups-"_s + QString::number(type) + u".txt"_s);
    }
}

} // namespace
