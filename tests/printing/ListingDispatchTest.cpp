/*
 * Takes listings through the preview and through printing and demands the same page count from
 * both. The shared helper pages a PreviewSession to its end, then prints the same PrintChoice into
 * a RecordingTarget, one report or a list of tables in turn. Other tests look at the complete
 * listing itself: the order of its tables, the page numbers and font that carry from entry to
 * entry, and paging across entries that list nothing. An adventure has to be created before a
 * listing runs.
 */
#include "ShippedListingFixture.h"

#include "core/Database.h"
#include "printing/CompleteListing.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/PrintOptions.h"
#include "printing/ReportTarget.h"
#include "printing/ui/PrintRun.h"

#include <QPrinter>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

class ListingDispatchTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        // Not import mode, where the content tables would be empty and some entries would have no
        // page.
        createAdventure(u"Orvix"_s, false);
    }

    // The pages the preview counts for the choice, and the pages the print
    // run's way (one report, or a list with page numbers running on) prints.
    static std::pair<int, int> previewAndPrint(const PrintChoice &choice)
    {
        // Only lends its page layout to the session; nothing is printed on it.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        PreviewSession session(choice, printer.pageLayout());
        session.start();
        session.last();
        const int previewed = session.intLastPage;

        RecordingTarget out;
        int printed = 0;
        if (IsMultiEntry(choice)) {
            PrintChoice list = choice;
            if (list.Complete)
                list.Tables = CompleteListingTables(list.PrintType);
            // RunListing is given the pages printed so far and returns the new total, so entries
            // of 2 and 3 pages give 2 and then 5. Passing 0 each time would break the running
            // numbers.
            for (size_t i = 0; i < list.Tables.size(); ++i)
                printed = RunListing(list, int(i), ReportArgs::PrintListEntry(out, printed));
            out.endDoc();
        } else {
            printed = RunListing(choice, -1, ReportArgs::PrintAll(out));
        }
        // Ties the returned total to the pages recorded, so the preview is not compared with a
        // miscount.
        EXPECT_EQ(int(out.pages().size()), printed);
        return {previewed, printed};
    }
};

// What the range box holds when the dialog's defaults are kept.
PrintChoice offered(int set, int type, bool special)
{
    PrintChoice c;
    c.CurrentSet = set;
    c.PrintType = type;
    c.Special = special;
    c.Verb = -1;
    c.Noun = -1;
    c.WordType = -1;
    if (set == 9)
        c.TxtNum = QString::number(DefaultFlagNotesCount());
    else if (set == 15)
        c.TxtNum = u"3"_s;
    else if (set == 34)
        c.TxtNum = u"1"_s;
    return c;
}

TEST_F(ListingDispatchTest, EveryOfferedListingPrintsAndPreviewsTheSamePages)
{
    struct Case
    {
        int set;
        int type;
        bool special;
    };
    std::vector<Case> cases;
    for (const int set : {1, 2, 4, 5, 6, 7, 8, 9, 15, 34}) {
        const PrintOptionsSetup setup = PrintOptionsFor(set, 0, false);
        // k is both the slot in the setup's arrays and the offset from RegularFirst, so k = 2 is
        // print type 4. A slot counts only when it is enabled and has a text.
        for (int k = 0; k < 3; ++k) {
            if (setup.regularEnabled.at(size_t(k)) && !setup.regular.at(size_t(k)).isEmpty()) {
                cases.push_back({set, RegularFirst + k, false});
                // Special listings of print type 4: table 1 is refused, 6 and 8 have none.
                if (setup.specialEnabled && (k < 2 || set == 34))
                    cases.push_back({set, RegularFirst + k, true});
            }
        }
    }
    // Regular listings the dialog offers without a report: none, by design.
    const std::vector<std::pair<int, int>> without = {{2, RegularThird}, {7, RegularThird}, {6, RegularThird},
                                                      {15, RegularSecond}};
    int reached = 0;
    for (const Case &c : cases) {
        // Only regular listings are excused; a special one of the same table and type must have a
        // report.
        const bool none = !c.special && std::find(without.begin(), without.end(), std::pair{c.set, c.type})
                                            != without.end();
        const ReportEntry *entry
            = FindReport(c.special ? ListingKind::Special : ListingKind::Regular, c.set, c.type);
        SCOPED_TRACE(::testing::Message() << "table " << c.set << " type " << c.type << (c.special ? " special" : ""));
        if (none) {
            // Adding a report for one of these pairs fails here until the pair is taken off the
            // list above.
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        const auto [previewed, printed] = previewAndPrint(offered(c.set, c.type, c.special));
        EXPECT_GE(printed, 1);
        EXPECT_EQ(previewed, printed);
        ++reached;
    }
    // Keeps the loop from passing with hardly anything run, should the options offer fewer
    // listings.
    EXPECT_GE(reached, 25);

    for (const int type : {CompleteNonVerbose, CompleteVerbose, CompleteBrief}) {
        SCOPED_TRACE(::testing::Message() << "complete type " << type);
        PrintChoice c = offered(1, type, false);
        c.Complete = true;
        const auto [previewed, printed] = previewAndPrint(c);
        EXPECT_GT(printed, 1);
        EXPECT_EQ(previewed, printed);
        // The listing's own printing runs the same list and the same reports.
        RecordingTarget out;
        out.setFontSize(10);
        EXPECT_EQ(PrintCompleteList(out, type), printed);
    }
}

TEST_F(ListingDispatchTest, ACompleteListingRunsItsPageNumbersOnAndKeepsTheFontOfEarlierEntries)
{
    // The second value is the font size the target is left with after the last entry: 7 points for
    // the verbose list, 12 for the non-verbose.
    for (const auto &[type, lastFont] : {std::pair{CompleteVerbose, 7}, std::pair{CompleteNonVerbose, 12}}) {
        RecordingTarget out;
        // The hook sends the run's output to the recording target, so its lines and calls can be
        // checked afterwards.
        PrintRunHooks hooks{{}, &out};
        PrintDialogValues v;
        v.choice.CurrentSet = 4;
        v.choice.PrintType = type;
        v.choice.Complete = true;
        core::PrinterChoice pdf;
        pdf.outputFile = tempPath(u"out.pdf"_s);
        prompts().expectPrinter(pdf);
        EXPECT_EQ(RunPrint(v, hooks), PrintOutcome::Printed);
        EXPECT_EQ(out.fontSize(), lastFont);
        // Settings first, the objects later, the character sets after them,
        // the page numbers running on through the one document.
        const QStringList lines = out.allLines();
        // indexOf gives -1 for no match, so settings >= 0 followed by a strict rise also proves
        // that the other two titles were found.
        const int settings = int(lines.indexOf(QRegularExpression(u".*Page +1$"_s)));
        const int objects = int(lines.indexOf(QRegularExpression(u".*Object Listing.*Page +\\d+$"_s)));
        const int sets = int(lines.indexOf(QRegularExpression(
            type == CompleteVerbose ? u".*Full Listing of Character Sets.*Page +\\d+$"_s
                                    : u".*Listing of Character Sets.*Page +\\d+$"_s)));
        EXPECT_GE(settings, 0);
        EXPECT_GT(objects, settings);
        EXPECT_GT(sets, objects);
        const int lastPage = int(out.pages().size());
        // The highest page number must equal the page count: with 12 pages some line has to end in
        // Page 12, which fails if an entry restarts at 1.
        EXPECT_GE(lines.indexOf(QRegularExpression(u".*Page +"_s + QString::number(lastPage) + u"$"_s)), sets);
        // Breaks fall between pages only, so n pages take n - 1 calls.
        EXPECT_EQ(out.newPageCalls(), lastPage - 1);
        EXPECT_EQ(out.endDocCalls(), 1);
    }
}

TEST_F(ListingDispatchTest, TheCompleteListIsTheOneTheListingsBuild)
{
    const std::vector<PrintTableEntry> list = CompleteListingTables(CompleteNonVerbose);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().TableNum, 5);
    EXPECT_EQ(list.back().TableNum, 34);
    EXPECT_EQ(CompleteListingTables(CompleteBrief).size(), 5u);
    // Every table of the complete list has a report for both full print types.
    for (const PrintTableEntry &e : list) {
        EXPECT_NE(FindReport(ListingKind::Complete, e.TableNum, CompleteNonVerbose), nullptr) << e.TableNum;
        EXPECT_NE(FindReport(ListingKind::Complete, e.TableNum, CompleteVerbose), nullptr) << e.TableNum;
    }
}

} // namespace

namespace {

// Kept apart from ListingDispatchTest because that fixture's SetUp already creates an adventure
// with content, while the test below needs an empty one.
class ListingPagingTest : public ShippedListingTest
{
};

TEST_F(ListingPagingTest, PagingACompleteListStepsOverEntriesWithoutPages)
{
    // Import mode: the content tables are empty, so some entries list nothing.
    createAdventure(u"Orvix"_s, true);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    PrintChoice choice;
    choice.CurrentSet = 4;
    choice.PrintType = CompleteVerbose;
    choice.Complete = true;
    PreviewSession session(choice, printer.pageLayout());
    session.start();
    const std::vector<PrintTableEntry> &list = session.entries();
    // Reads intCurrTable afresh at each call, so it follows the session as it moves.
    auto table = [&] { return list.at(size_t(session.intCurrTable)).TableNum; };
    EXPECT_EQ(session.PreviewPage, 1);
    EXPECT_EQ(table(), 5);
    EXPECT_FALSE(session.backEnabled());
    session.next();
    const int settingsLast = session.PreviewPage;
    EXPECT_EQ(table(), 5);
    // The vocabulary, locations, objects and messages are empty: the next
    // page is the flags'.
    session.next();
    // The number rises by just one although several entries were passed over: an entry without
    // pages uses up no page number.
    EXPECT_EQ(session.PreviewPage, settingsLast + 1);
    EXPECT_EQ(table(), 9);
    session.previous();
    // Going back must skip the same empty entries and land on the last page of the settings, not
    // their first.
    EXPECT_EQ(session.PreviewPage, settingsLast);
    EXPECT_EQ(table(), 5);
    session.last();
    EXPECT_EQ(session.PreviewPage, session.intLastPage);
    EXPECT_EQ(table(), 34);
    EXPECT_FALSE(session.forwardEnabled());
    session.first();
    EXPECT_EQ(session.PreviewPage, 1);
    EXPECT_EQ(table(), 5);
}

} // namespace
