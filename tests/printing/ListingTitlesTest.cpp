// Every listing the print options offer, run as the print run and the
// preview run it (the choice as one value), carries the title of the
// listing chosen: the table, the print type and the special box.

#include "ListingFixture.h"
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "printing/PrintDispatch.h"
#include "printing/PrintOptions.h"
#include "printing/ReportTarget.h"
#include "printing/ui/PrintRun.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <map>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using K = ListingKind;
using Key = std::tuple<K, int, int>;

struct Titled
{
    K kind;
    int table;
    std::vector<int> types;
    QString title;
};

const std::vector<Titled> &titles()
{
    constexpr int R2 = RegularFirst, R3 = RegularSecond, R4 = RegularThird;
    constexpr int C0 = CompleteNonVerbose, C1 = CompleteVerbose, C5 = CompleteBrief;
    static const std::vector<Titled> cases = {
        {K::Regular, 1, {R2, R3}, u"Location Listing"_s},
        {K::Regular, 1, {R4}, u"Brief Location Listing"_s},
        {K::Regular, 2, {R2}, u"Messages Table Listing"_s},
        {K::Regular, 2, {R3}, u"Brief Messages Listing"_s},
        {K::Regular, 4, {R2, R3}, u"Object Listing"_s},
        {K::Regular, 4, {R4}, u"Brief Object Listing"_s},
        {K::Regular, 5, {R2, R3, R4}, u"Adventure Settings Listing"_s},
        {K::Regular, 6, {R2, R3}, u"Process Table 0 Listing"_s},
        {K::Regular, 7, {R2}, u"System Messages Table Listing"_s},
        {K::Regular, 7, {R3}, u"Brief System Messages Listing"_s},
        {K::Regular, 8, {R2}, u"Vocabulary Listing by Type and Word Num"_s},
        {K::Regular, 8, {R3}, u"Vocabulary Listing by Type and Word"_s},
        {K::Regular, 8, {R4}, u"Vocabulary Listing by Word and Type"_s},
        {K::Regular, 9, {R2}, u"Listing of Flag Descriptions"_s},
        {K::Regular, 9, {R3}, u"Brief Active Flags Listing"_s},
        {K::Regular, 9, {R4}, u"Listing of User Flags"_s},
        {K::Regular, 15, {R2}, u"Process Descriptions Table Listing"_s},
        {K::Regular, 15, {R4}, u"Process Descriptions Table User Listing"_s},
        {K::Regular, 33, {R2}, u"Listing of Character Sets"_s},
        {K::Regular, 33, {R3}, u"Full Listing of Character Sets"_s},
        {K::Regular, 34, {R2, R3, R4}, u"Listing of Graphics Table"_s},
        {K::Special, 1, {R2, R3}, u"Location Listing"_s},
        {K::Special, 6, {R2, R3}, u"Process Table 0 Listing"_s},
        {K::Special, 8, {R2}, u"Vocabulary Listing by Type and Word Num"_s},
        {K::Special, 8, {R3}, u"Vocabulary Listing by Type and Word"_s},
        {K::Special, 34, {R2, R3, R4}, u"GOSUB Report for Extraction of Graphics Record(s)"_s},
        {K::Complete, 1, {C0, C1}, u"Location Listing"_s},
        {K::Complete, 1, {C5}, u"Brief Location Listing"_s},
        {K::Complete, 2, {C0, C1}, u"Messages Table Listing"_s},
        {K::Complete, 2, {C5}, u"Brief Messages Listing"_s},
        {K::Complete, 4, {C0, C1}, u"Object Listing"_s},
        {K::Complete, 4, {C5}, u"Brief Object Listing"_s},
        {K::Complete, 5, {C0, C1, C5}, u"Adventure Settings Listing"_s},
        {K::Complete, 6, {C0, C1}, u"Process Table 0 Listing"_s},
        {K::Complete, 7, {C0, C1}, u"System Messages Table Listing"_s},
        {K::Complete, 7, {C5}, u"Brief System Messages Listing"_s},
        {K::Complete, 8, {C0, C1, C5}, u"Vocabulary Listing by Type and Word Num"_s},
        {K::Complete, 9, {C0, C1}, u"Listing of Flag Descriptions"_s},
        {K::Complete, 9, {C5}, u"Brief Active Flags Listing"_s},
        {K::Complete, 15, {C0, C1, C5}, u"Process Descriptions Table Listing"_s},
        {K::Complete, 33, {C0}, u"Listing of Character Sets"_s},
        {K::Complete, 33, {C1}, u"Full Listing of Character Sets"_s},
        {K::Complete, 34, {C0, C1, C5}, u"Listing of Graphics Table"_s},
    };
    return cases;
}

class ListingTitlesTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, false);
        // A row in every table a listing reads, so that each has a page.
        exec(u"INSERT INTO ProcDesc (pmsgnum, pmsgmsg) VALUES (0, 'The responses.')"_s);
        exec(u"INSERT INTO Pictures (locnum, loctype, drawstring) VALUES (0, 'Picture', '')"_s);
        exec(u"UPDATE Flags SET flgmod=1 WHERE flgnum=70"_s);
    }
    void TearDown() override
    {
        core::coreState().UseCharSets = false;
        ShippedListingTest::TearDown();
    }

    // The choice that runs the report: the listing of the table, or the
    // entry of the complete listing that lists it.
    static PrintChoice choiceFor(K kind, int table, int type)
    {
        PrintChoice c;
        c.CurrentSet = table;
        c.PrintType = type;
        c.Special = kind == K::Special;
        c.Complete = kind == K::Complete;
        c.TxtNum = table == 9 ? u"20"_s : table == 15 ? u"2"_s : u"0"_s;
        if (c.Complete)
            c.Tables = {{table, 0, 0, 0}};
        return c;
    }
};

TEST_F(ListingTitlesTest, EveryListingIsTitledForTheListingChosen)
{
    core::coreState().UseCharSets = true;
    std::map<Key, QString> expected;
    for (const Titled &t : titles())
        for (const int type : t.types)
            expected[{t.kind, t.table, type}] = t.title;
    for (const ReportEntry &report : ListingReports()) {
        const Key key{report.kind, report.table, report.printType};
        SCOPED_TRACE(::testing::Message() << "kind " << int(report.kind) << " table " << report.table << " type "
                                          << report.printType);
        ASSERT_TRUE(expected.count(key)) << "a listing without a title case";
        const PrintChoice choice = choiceFor(report.kind, report.table, report.printType);
        RecordingTarget printer;
        const int pages = RunListing(choice, choice.Complete ? 0 : -1, ReportArgs::PrintAll(printer));
        ASSERT_GE(pages, 1);
        // Five lines of top margin, an empty line, then the title line.
        const QString titleLine = printer.pages().front().value(6);
        EXPECT_EQ(titleLine.left(titleLine.indexOf(u"Page"_s)).trimmed(), expected.at(key)) << titleLine.toStdString();
        expected.erase(key);
    }
    EXPECT_TRUE(expected.empty()) << expected.size() << " title cases without a listing";
}

QString oneBlank(QString line)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return line.replace(blanks, u" "_s).trimmed();
}

// Every kind of listing printed to a PDF file by the print run, as the
// dialog's Print button runs it: the file has the pages the listing counts,
// its first page every line of the listing's first page (the title among
// them, nothing past the page's edge) and its last page the last line.
TEST_F(ListingTitlesTest, EveryListingPrintsToAPdfFile)
{
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (pdfinfo.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) is not installed";
    core::coreState().UseCharSets = true;
    const core::QueryResult words = core::AdventureConnection().query(
        u"SELECT p.w1, p.w2 FROM processtables p WHERE p.estype=0 AND p.w1 IN (SELECT word FROM vocabulary "
        u"WHERE voctypen IN (0,2,7)) AND p.w2 IN (SELECT word FROM vocabulary WHERE voctypen IN (2,7)) "
        u"ORDER BY p.canum LIMIT 1"_s);
    ASSERT_FALSE(words.rows.empty());
    const QString wordType =
        core::AdventureConnection().scalar(u"SELECT voctype FROM vocabulary WHERE voctypen=0 LIMIT 1"_s).toString();

    int printed = 0;
    for (const ReportEntry &report : ListingReports()) {
        // A complete listing is printed once for each of its print types.
        if (report.kind == K::Complete && report.table != 5)
            continue;
        SCOPED_TRACE(::testing::Message() << "kind " << int(report.kind) << " table " << report.table << " type "
                                          << report.printType);
        PrintDialogValues v;
        v.choice = choiceFor(report.kind, report.table, report.printType);
        v.choice.Tables.clear();
        v.listingName = u"Listing"_s;
        // The count and record boxes are shown where the dialog shows them.
        v.txtNumActive = (report.table == 9 || report.table == 15) ? report.printType == RegularThird
                                                                   : report.table == 34 && v.choice.Special;
        if (v.choice.Special && report.table == 6) {
            v.verb = words.rows.front().at(0).toString();
            v.noun = words.rows.front().at(1).toString();
        } else if (v.choice.Special && report.table == 8) {
            v.verb = wordType;
        }
        const QString pdf = tempPath(u"listing"_s + QString::number(++printed) + u".pdf"_s);
        core::PrinterChoice file;
        file.outputFile = pdf;
        prompts().expectPrinter(file);
        ASSERT_EQ(RunPrint(v, {}), PrintOutcome::Printed);

        // The same listing recorded: its pages and lines.
        RecordingTarget recording;
        PrintListing(v.choice, recording);
        const int pages = int(recording.pages().size());
        ASSERT_GE(pages, 1);
        static const QRegularExpression pagesLine(u"^Pages:\\s+(\\d+)"_s, QRegularExpression::MultilineOption);
        EXPECT_EQ(pagesLine.match(ToolOutput(pdfinfo, {pdf})).captured(1).toInt(), pages);
        // Every line of the first page is on the page: none runs past its edge.
        const QString first = oneBlank(ToolOutput(pdftotext, {u"-layout"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, u"-"_s}));
        for (const QString &line : recording.pages().front())
            EXPECT_TRUE(first.contains(oneBlank(line))) << line.toStdString();
        QString lastLine;
        for (const QString &line : recording.pages().back())
            if (!oneBlank(line).isEmpty())
                lastLine = oneBlank(line);
        const QString last = ToolOutput(pdftotext, {u"-layout"_s, u"-f"_s, QString::number(pages), u"-l"_s,
                                             QString::number(pages), pdf, u"-"_s});
        EXPECT_TRUE(oneBlank(last).contains(lastLine)) << lastLine.toStdString();
    }
    EXPECT_GE(printed, 30);
}

} // namespace
