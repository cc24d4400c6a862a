/*
 * Checks the printed listings of process tables, in a narrow 80-column and a wide 132-column form,
 * against golden pages and hand-written expectations. The fixture builds one small adventure whose
 * rows cover the shapes the listings must handle, and the tests print from it into a recording
 * target. One set of tests looks at content: layout, selection by verb and noun, entries without
 * actions and empty tables. The last one adds rows until the listing spans several pages and
 * compares counting, previewing and full printing.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "printing/ProcessListings.h"
#include "printing/ReportState.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using Listing = int (*)(const ReportArgs &, int, int, int);

// The golden files contain the rows added here, so a change to the data means writing those files
// again.
class ProcessListingsTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        // The base step must come first: it sets the definitions path and makes the folder that
        // createAdventure needs.
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, true);
        const QString mark = core::coreState().strCurChr;
        // Import mode still leaves process descriptions in the new database, so they are cleared
        // before 0 and 1 are inserted.
        exec(u"DELETE FROM ProcDesc"_s);
        exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (0, 'Answers to sentences'), (1, 'Every turn')"_s);
        // The stored line mark inside the text makes message 3 a two-piece text, so a listing that
        // quotes it has to deal with a break.
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (3, ?)"_s,
             {u"You see nothing special about it, though you look for a long time."_s + mark + u"Nothing."_s});
        exec(u"INSERT INTO SystemMessages (smsgnum, smsgmsg) VALUES (2, 'It is dark.')"_s);
        exec(u"INSERT INTO Locations (locnum, locdesc) VALUES (5, 'The crossroads.')"_s);
        exec(u"INSERT INTO Objects (objnum, objdesc) VALUES (1, 'A lamp.')"_s);
        // Flags are updated, not inserted: the rows for 61 and 62 must already come from the
        // definitions. The empty description of 62 is met through the LET 62 7 entry below.
        exec(u"UPDATE Flags SET flgdesc='Door open' WHERE flgnum=61"_s);
        exec(u"UPDATE Flags SET flgdesc='' WHERE flgnum=62"_s);
        // The values follow the column order of the INSERT below. Word number 255 goes with "_"
        // and 1 with "*". Rows are stored out of listing order (GET LAMP, GET _, DROP, then GET
        // *), so the expected order has to come from the listing, not from insertion.
        const QVariantList entries[] = {
            {0, 0, u"GET"_s, u"LAMP"_s, 20, 51, u"PRESENT 1 PLACE 1 254 DONE"_s},
            {1, 0, u"GET"_s, u"_"_s, 20, 255, u"DONE"_s},
            {6, 0, u"DROP"_s, u"_"_s, 21, 255, QString()},
            {2, 0, u"GET"_s, u"*"_s, 20, 1, u"MESSAGE 3 DONE"_s},
            {3, 0, u"LOOK"_s, u"_"_s, 25, 255,
             u"AT 5 SYSMESS 2 SET 61 LET 62 7 PUTO 252 GOTO 253 PROCESS 1 DESC"_s},
            {4, 0, u"EXAMINE"_s, u"*"_s, 34, 1, u"BOGUS AT X'1 SWAP 1 9 ADJECT1 LONGWORD"_s},
            {5, 1, u"_"_s, u"_"_s, 255, 255, u"DESC"_s},
        };
        for (const QVariantList &e : entries)
            exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
                 u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 e);
    }

    // Reduces the first page to its verb and noun pairs. The first 13 lines are margin and header;
    // of the rest, the leftmost 61 characters are kept and lines blank there, such as continuation
    // lines of condacts, are skipped. simplified() shrinks the padding, so "GET", blanks, "LAMP"
    // becomes "GET LAMP".
    static QStringList verbsAndNouns(const RecordingTarget &printer)
    {
        QStringList shown;
        for (const QString &line : printer.pages().front().mid(13))
            if (!line.left(61).trimmed().isEmpty())
                shown << line.left(61).simplified();
        return shown;
    }
};

TEST_F(ProcessListingsTest, GoldenPages)
{
    const struct
    {
        Listing listing;
        QString golden;
    } cases[] = {{PrintNonVerboseProcessTable, u"process-nonverbose.txt"_s},
                 {PrintVerboseProcessTable, u"process-verbose.txt"_s}};
    for (const auto &c : cases) {
        RecordingTarget printer;
        // Process table 0 with -1 for verb and noun, which prints the entries without selecting by
        // word.
        c.listing(ReportArgs::PrintAll(printer), 0, -1, -1);
        ExpectGolden(PagesText(printer), c.golden);
    }
    RecordingTarget plain;
    PrintNonVerboseProcessTable(ReportArgs::PrintAll(plain), 0, -1, -1);
    // A 20-character description: 30 blanks (80 columns), 56 in the verbose listing (132).
    EXPECT_EQ(plain.pages().front().at(9), QString(30, u' ') + u"Answers to sentences"_s);
    RecordingTarget wide;
    PrintVerboseProcessTable(ReportArgs::PrintAll(wide), 0, -1, -1);
    EXPECT_EQ(wide.pages().front().at(9), QString(56, u' ') + u"Answers to sentences"_s);
}

TEST_F(ProcessListingsTest, SpecialListingsOfAVerbAndNoun)
{
    // Noun 255 selects the three GET entries, in noun order 1, 51, 255. Noun 1 takes "*" and also
    // the "_" entry, while 51 takes LAMP alone. LOOK exists only with "_", so 25 with 51 shows
    // nothing.
    const struct
    {
        int verb, noun;
        QStringList shown;
    } cases[] = {
        {20, 255, {u"GET *"_s, u"GET LAMP"_s, u"GET _"_s}},
        {20, 1, {u"GET *"_s, u"GET _"_s}},
        {20, 51, {u"GET LAMP"_s}},
        {25, 51, {}},
    };
    for (const auto &c : cases) {
        RecordingTarget printer;
        PrintNonVerboseProcessTable(ReportArgs::PrintAll(printer), 0, c.verb, c.noun);
        EXPECT_EQ(verbsAndNouns(printer), c.shown) << c.verb << " " << c.noun;
    }
    // An entry without condacts is only its closing line.
    RecordingTarget drop;
    PrintNonVerboseProcessTable(ReportArgs::PrintAll(drop), 0, 21, 255);
    EXPECT_EQ(drop.pages().front().mid(13), QStringList{QString()});
    // A process table without entries or description prints nothing.
    RecordingTarget none;
    // With nothing to print, the page number passed in (9) comes back unchanged, so a following
    // listing in the same document continues from it.
    EXPECT_EQ(PrintVerboseProcessTable(ReportArgs::PrintListEntry(none, 9), 7, -1, -1), 9);
    EXPECT_EQ(none.printedLines(), 0);
}

TEST_F(ProcessListingsTest, PageRunsMatchTheFullPrint)
{
    // Numbers from 100 up stay clear of the fixture's entries 0 to 6, and 60 entries in table 1
    // are enough for three pages in both forms.
    for (int i = 0; i < 60; ++i)
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
             u"VALUES (?, 1, 'WAIT', '_', 40, 255, 'MESSAGE 3 SET 61 PLACE 1 5 DONE')"_s,
             {100 + i});
    for (const Listing listing : {PrintNonVerboseProcessTable, PrintVerboseProcessTable}) {
        RecordingTarget printer;
        const int pages = listing(ReportArgs::PrintAll(printer), 1, -1, -1);
        ASSERT_GE(pages, 3);
        // The column heading repeats on every page.
        for (const QStringList &page : printer.pages())
            EXPECT_TRUE(page.at(10).startsWith(u"Verb "_s));
        NullTarget null;
        EXPECT_EQ(listing(ReportArgs::CountPages(null), 1, -1, -1), pages);
        for (int k = 1; k <= pages; ++k) {
            RecordingTarget preview;
            listing(ReportArgs::DrawPreviewPage(preview, k), 1, -1, -1);
            // Pages are numbered from 1 but recorded from 0, hence k - 1. mid(5) drops the
            // printer's five-line top margin, which a preview page does not have.
            EXPECT_EQ(preview.pages().back(), printer.pages().at(size_t(k - 1)).mid(5)) << k;
        }
    }
}

} // namespace
