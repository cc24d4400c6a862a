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
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        m_pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
        m_pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (m_pdfinfo.isEmpty() || m_pdftotext.isEmpty())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    }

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
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        PainterTarget target(printer);
        target.setFontSize(10);
        const int pages = PrintCompleteList(target, printType);
        ASSERT_GT(pages, 1);

        static const QRegularExpression pagesLine(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
        const auto match = pagesLine.match(run(m_pdfinfo, {path}));
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(1).toInt(), pages) << name.toStdString();

        const QString text = run(m_pdftotext, {u"-layout"_s, path, u"-"_s});
        static const QRegularExpression pageNumber(u"Page\\s+(\\d+)\\n"_s);
        int expected = 0;
        for (auto it = pageNumber.globalMatch(text); it.hasNext();)
            EXPECT_EQ(it.next().captured(1).toInt(), ++expected) << name.toStdString();
        EXPECT_EQ(expected, pages) << name.toStdString();
        for (const QString &title : titles)
            EXPECT_TRUE(text.contains(title)) << name.toStdString() << ": " << title.toStdString();
    }

    QString m_pdfinfo;
    QString m_pdftotext;
};

const QStringList kCompleteTitles = {
    u"Adventure Settings Listing"_s, u"Vocabulary Listing by Type and Word Num"_s, u"Location Listing"_s,
    u"Object Listing"_s, u"Messages Table Listing"_s, u"System Messages Table Listing"_s,
    u"Listing of Flag Descriptions"_s, u"Process Descriptions Table Listing"_s, u"Process Table 0 Listing"_s,
    u"Process Table 1 Listing"_s, u"Process Table 2 Listing"_s, u"Listing of Graphics Table"_s};
const QStringList kBriefTitles = {u"Brief Location Listing"_s, u"Brief Object Listing"_s,
                                  u"Brief Messages Listing"_s, u"Brief System Messages Listing"_s,
                                  u"Brief Active Flags Listing"_s};

TEST_F(CompleteListingTest, EveryStartingAdventurePrintsWhole)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        createAdventure(type, false, true);
        // A Brenn adventure has no process table 2.
        QStringList titles = kCompleteTitles;
        if (type == u"Brenn"_s)
            titles.removeOne(u"Process Table 2 Listing"_s);
        printAndCheck(CompleteNonVerbose, type + u"-nonverbose"_s, titles);
        printAndCheck(CompleteVerbose, type + u"-verbose"_s, titles);
        printAndCheck(CompleteBrief, type + u"-brief"_s, kBriefTitles);
        core::CloseDatabase();
    }
}

TEST_F(CompleteListingTest, AThousandLocationsPrintWhole)
{
    createAdventure(u"Orvix"_s, false);
    // 999 rooms in a ring, each with a description of a few lines, two exits and a
    // conditional exit; an object in every tenth room.
    exec(u"DELETE FROM Locations"_s);
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 998) "
         u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits, picloc, pickey) "
         u"SELECT i, 'Room ' || i || '.', 'You are in room ' || i || ' of a long winding ring of rooms, each much "
         u"like the last, with passages that lead on in both directions and a floor of worn grey stone.', 4, "
         u"'NORTH ' || ((i + 1) % 999) || ' SOUTH ' || ((i + 998) % 999), '', '' FROM n"_s);
    exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 998) "
         u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
         u"SELECT 1000 + i, 0, 'JUMP', '*', 50, 1, 'AT ' || i || ' GOTO ' || ((i + 7) % 999) || ' DESC' FROM n"_s);
    exec(u"WITH RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 109) "
         u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, objloc) "
         u"SELECT i, 'A small thing numbered ' || i || '.', 'THING', 'SMALL', 1, '00', 'At ' || (i * 9) || '.', "
         u"i * 9 FROM n"_s);
    printAndCheck(CompleteNonVerbose, u"ring-nonverbose"_s, kCompleteTitles);
    printAndCheck(CompleteVerbose, u"ring-verbose"_s, kCompleteTitles);
    printAndCheck(CompleteBrief, u"ring-brief"_s, kBriefTitles);
}

} // namespace
