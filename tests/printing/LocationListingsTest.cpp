/*
 * Seeds a small adventure database and checks the pages that the location listings print from it.
 * A test runs a listing against a recording target and then reads the recorded lines back, either
 * whole against golden files or filtered down to exits and headings. Every listing has the same
 * call shape, so tests loop over tables of them. SetUp fills the tables first; tests that need
 * other data delete those rows or add to them before they print.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "printing/LocationListings.h"
#include "printing/ReportState.h"

#include <QFile>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using Listing = std::function<int(const ReportArgs &)>;

class LocationListingsTest : public ShippedListingTest
{
protected:
    // The adventure has to exist before the inserts, because these go into its tables. The rows
    // are deliberately uneven, so that one golden page covers many cases.
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, true);
        // This key differs from every pickey in the rows below, so a printed key tells which of
        // the two places it came from.
        exec(u"UPDATE Adventure SET defpickey='DEFAULT KEY'"_s);
        // The mark breaks a line inside a stored description; location 1 uses it to put its second
        // sentence on a new line.
        const QString mark = core::coreState().strCurChr;
        QStringList manyExits;
        // Destinations cycle through locations 1 to 3: WAY0 1, WAY1 2, WAY2 3, WAY3 1 and so on.
        // The list holds a word and a number for each exit, 48 items for 24 exits.
        for (int i = 0; i < 24; ++i)
            manyExits << u"WAY"_s + QString::number(i) << QString::number(1 + i % 3);
        // The fourth value counts the words of the exits text, not the pairs: "NORTH 2 NORTHEAST
        // 3" has 4. Location 3 breaks that rule with 6 for five words; it also names location 99,
        // which has no row, gives a destination that is no number and ends on a word without one.
        // Location 2 has no short text and location 3 no description. The jump from 5 to 50 leaves
        // a gap in the numbers.
        const QVariantList rows[] = {
            {1, u"A whitewashed workshop with a long bench under the window and maps of lands still to be "
                 u"written."_s + mark + u"A door leads north."_s,
             u"The workshop."_s, 4, u"NORTH 2 NORTHEAST 3"_s, QString(), u"unused"_s},
            {2, u"A storeroom."_s, QVariant(), 0, QString(), u"pics\\store.bmp"_s, u"STORE KEY"_s},
            {3, QVariant(), u"Nowhere."_s, 6, u"WEST 99 EAST X'OR1=1 UP"_s, QString(), QVariant()},
            {5, u"The crossroads."_s, u"Crossroads."_s, int(manyExits.size()), manyExits.join(u' '), QString(),
             QString()},
            {50, u"A far field."_s, u"Field."_s, 0, QString(), QString(), QString()},
        };
        for (const QVariantList &r : rows)
            exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, picloc, pickey) "
                 u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 r);
        // Five entries leave location 5, with the move in different surroundings: alone, after
        // another GOTO, behind a PRESENT that comes before the AT, and closed by DONE instead of
        // DESC. The others belong to tables 1 and 2.
        const QVariantList entries[] = {
            {0, 0, u"GO"_s, u"*"_s, u"AT 5 GOTO 2 DESC"_s},
            {1, 0, u"*"_s, u"_"_s, u"AT 5 GOTO 1 GOTO 2 DESC"_s},
            {2, 1, u"_"_s, u"*"_s, u"AT 50 SET 3 GOTO 1 DESC"_s},
            {3, 0, u"GO"_s, u"DOOR"_s, u"AT 5 GOTO 3 DESC"_s},
            {4, 0, u"GO"_s, u"*"_s, u"PRESENT 1 AT 5 GOTO 3 DESC"_s},
            {5, 0, u"GO"_s, u"*"_s, u"AT 5 GOTO 3 DONE"_s},
            // The words match in either case; a number with a leading zero
            // names no location.
            {6, 2, u"JUMP"_s, u"*"_s, u"at 50 goto 5 desc"_s},
            {7, 2, u"JUMP"_s, u"*"_s, u"AT 05 GOTO 1 DESC"_s},
        };
        for (const QVariantList &e : entries)
            exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
                 u"VALUES (?, ?, ?, ?, 0, 0, ?)"_s,
                 e);
        // Two objects lie at location 5 and one is carried (254). Object 1234, with its noun of 30
        // letters and weight of 2000, tries the widths of the columns.
        const QVariantList objects[] = {
            {1, u"A brass lamp that glows with a faint and steady light."_s, u"LAMP"_s, u"BRASS"_s, 5, u"01"_s, 5},
            {1234, u"A very long noun."_s, QString(30, u'N'), u"ADJECTIVE"_s, 2000, u"10"_s, 5},
            {2, u"Carried."_s, u"KEY"_s, QString(), 1, u"00"_s, 254},
        };
        for (const QVariantList &o : objects)
            exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objloc) "
                 u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                 o);
    }
};

// Three ways of running a listing must agree: the full print, the count of its pages and the
// preview of each single page. Only the full print is held against the golden file; the other two
// are held against the print.
TEST_F(LocationListingsTest, GoldenPages)
{
    const struct
    {
        Listing listing;
        QString golden;
    } cases[] = {
        {PrintNonVerboseLocations, u"locations-nonverbose.txt"_s},
        {PrintVerboseLocations, u"locations-verbose.txt"_s},
        {PrintNonVerboseConditionalExits, u"locations-conditional-nonverbose.txt"_s},
        {PrintVerboseConditionalExits, u"locations-conditional-verbose.txt"_s},
    };
    for (const auto &c : cases) {
        RecordingTarget printer;
        const int pages = c.listing(ReportArgs::PrintAll(printer));
        ExpectGolden(PagesText(printer), c.golden);
        NullTarget null;
        EXPECT_EQ(c.listing(ReportArgs::CountPages(null)), pages);
        for (int k = 1; k <= pages; ++k) {
            RecordingTarget preview;
            c.listing(ReportArgs::DrawPreviewPage(preview, k));
            // A printed page starts with five margin lines that a preview does not have, so they
            // are cut off before comparing. Pages count from 1, the recorded list from 0.
            EXPECT_EQ(preview.pages().back(), printer.pages().at(size_t(k - 1)).mid(5)) << c.golden.toStdString();
        }
    }
}

// Only a GOTO that stands where a condact's name stands moves the player: a
// word parameter spelled GOTO is a word, and a parameter after a condact
// with two is skipped whole.
TEST_F(LocationListingsTest, AWordParameterSpelledGotoIsNoMove)
{
    exec(u"DELETE FROM ProcessTables"_s);
    // In the first entry NOUN2 takes the first GOTO as its word, and the second GOTO, with 2, is
    // the move. In the second, LET takes 9 and 99 and PLACE takes 1 and 2; skipping one parameter
    // too few would leave a number where a condact's name is due.
    const QVariantList entries[] = {
        {0, 0, u"GO"_s, u"*"_s, u"AT 5 NOUN2 GOTO GOTO 2 DESC"_s},
        {1, 0, u"UP"_s, u"*"_s, u"AT 5 LET 9 99 PLACE 1 2 GOTO 3 DESC"_s},
    };
    for (const QVariantList &e : entries)
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
             u"VALUES (?, ?, ?, ?, 0, 0, ?)"_s,
             e);
    RecordingTarget printer;
    PrintNonVerboseConditionalExits(ReportArgs::PrintAll(printer));
    QStringList moves;
    for (const QStringList &page : printer.pages())
        for (const QString &line : page)
            if (line.startsWith(u"C "_s))
                moves << line.simplified();
    // Comparing the whole list also catches a move too many, not just a missing one.
    EXPECT_EQ(moves, QStringList({u"C GO To 2"_s, u"C UP To 3"_s}));
}

// Locations whose texts run to different lengths, so that the page breaks
// fall at every point of a location, the exits' heading among them: the
// heading (and the legend above it) stands once where a page begins with
// it, never a second time under the page's own header.
TEST_F(LocationListingsTest, APageBreakBeforeTheExitsPrintsTheirHeadingOnce)
{
    exec(u"DELETE FROM Locations"_s);
    exec(u"DELETE FROM ProcessTables"_s);
    // Texts run from one sentence (room 0) to seven (room 6) and start again at room 7. The exits
    // form a ring, so each leads to an existing room: room 0 goes north to 1 and south to 89, room
    // 89 north to 0 and south to 88.
    for (int i = 0; i < 90; ++i) {
        const QString text = QStringList(1 + i % 7, u"A room of grey stone, much like the last, and quiet."_s).join(u' ');
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, picloc, pickey) "
             u"VALUES (?, ?, 'Room.', 4, ?, '', '')"_s,
             {i, text, u"NORTH "_s + QString::number((i + 1) % 90) + u" SOUTH "_s + QString::number((i + 89) % 90)});
    }
    const Listing listings[] = {PrintNonVerboseLocations, PrintVerboseLocations, PrintNonVerboseConditionalExits,
                                PrintVerboseConditionalExits};
    for (const Listing &listing : listings) {
        RecordingTarget printer;
        listing(ReportArgs::PrintAll(printer));
        // Counts the pages that begin within a location's exits. Without it the test could pass on
        // data where no break ever falls there.
        int pagesOpeningOnExits = 0;
        for (const QStringList &page : printer.pages()) {
            // The body of the page: what follows its last heading line of the listing's own.
            const auto isExitsHeading = [](const QString &line) { return line.startsWith(u"  Exits"_s); };
            const auto firstExits = std::find_if(page.begin(), page.end(), isExitsHeading);
            const auto firstNumber = std::find_if(page.begin(), page.end(), [](const QString &line) {
                return line.startsWith(u"Number"_s);
            });
            // An exits heading above the first "Number" line belongs to a location begun on an
            // earlier page. On a page without a "Number" line the search yields end(), and the
            // comparison still holds.
            if (firstExits != page.end() && firstExits < firstNumber)
                ++pagesOpeningOnExits;
            for (qsizetype i = 0; i < page.size(); ++i) {
                if (!isExitsHeading(page[i]) && !page[i].startsWith(u"U-Unconditional"_s))
                    continue;
                // Only the next three lines are compared, fewer at the end of the page, since the
                // same heading may rightly return further down for another location.
                for (qsizetype k = i + 1; k < std::min(page.size(), i + 4); ++k)
                    EXPECT_NE(page[k], page[i]) << "doubled on a page:\n"
                                                << page.join(u'\n').toStdString();
            }
        }
        EXPECT_GT(pagesOpeningOnExits, 0) << "no page break fell before the exits";
    }
}

TEST_F(LocationListingsTest, NoLocationsNoPages)
{
    exec(u"DELETE FROM Locations"_s);
    // The process entries and objects are still there, so this also shows that they print nothing
    // without a location. The page number passed in, 4, comes back unchanged.
    for (const Listing &listing : {Listing(PrintNonVerboseLocations), Listing(PrintVerboseConditionalExits)}) {
        RecordingTarget printer;
        EXPECT_EQ(listing(ReportArgs::PrintListEntry(printer, 4)), 4);
        EXPECT_EQ(printer.printedLines(), 0);
    }
}

} // namespace

namespace {

// The exit lines of a listing, each with its blanks run together.
QStringList ExitLines(const Listing &listing)
{
    RecordingTarget printer;
    listing(ReportArgs::PrintAll(printer));
    QStringList lines;
    // The blank after the letter keeps out the legend, which starts with "U-". The size is tested
    // first so that at(0) and at(1) stay inside the line.
    for (const QStringList &page : printer.pages())
        for (const QString &line : page)
            if (line.size() > 2 && QStringLiteral("UCG").contains(line.at(0)) && line.at(1) == u' ')
                lines << line.simplified();
    return lines;
}

} // namespace

// The printing page says what the letter before every exit line means, as
// the legend of the listing names it, with lines the listings print.
TEST_F(LocationListingsTest, TheHelpTellsWhatTheLetterBeforeAnExitMeans)
{
    QFile file(QStringLiteral(ORVIX_HELP_PAGES "/print.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Folding all white space lets a phrase match even where the HTML source wraps it.
    const QString page = QString::fromUtf8(file.readAll()).simplified();
    // These rows must be in before the listings run below. They give the help's examples: exits 'N
    // 1' print as "U N To 1", and the entry GO * with GOTO 4 prints as "C GO To 4", without the
    // asterisk.
    exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, picloc, pickey) "
         u"VALUES (4, 'A porch.', 'Porch.', 2, 'N 1', '', '')"_s);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs) "
         u"VALUES (8, 0, 'GO', '*', 0, 0, 'AT 3 CARRIED 1 GOTO 4 DESC')"_s);
    const QStringList plain = ExitLines(PrintNonVerboseLocations);
    const QStringList special = ExitLines(PrintNonVerboseConditionalExits);
    for (const QString &line : {u"U N To 1"_s, u"C GO To 4"_s}) {
        EXPECT_TRUE(page.contains(u"<code>"_s + line + u"</code>"_s)) << line.toStdString();
        EXPECT_TRUE(special.contains(line)) << line.toStdString();
    }
    EXPECT_TRUE(page.contains(u"<code>GO * AT 3 CARRIED 1 GOTO 4 DESC</code>"_s));
    // The plain listings print only U lines; the special one all three.
    EXPECT_TRUE(plain.contains(u"U N To 1"_s));
    // The check above has shown that the list is not empty, so this loop cannot pass for want of
    // lines.
    for (const QString &line : plain)
        EXPECT_TRUE(line.startsWith(u"U "_s)) << line.toStdString();
    for (const QChar letter : {u'U', u'C', u'G'})
        EXPECT_TRUE(std::any_of(special.begin(), special.end(), [&](const QString &l) { return l.at(0) == letter; }))
            << QString(letter).toStdString();
    // Each letter as the legend names it.
    const QString legend = u"U-Unconditional Exit, C-Conditional Exit, G-Go Directly To"_s;
    // Printed afresh, because ExitLines leaves the legend out.
    RecordingTarget printer;
    PrintNonVerboseConditionalExits(ReportArgs::PrintAll(printer));
    EXPECT_TRUE(PagesText(printer).join(u'\n').contains(legend));
    EXPECT_TRUE(page.contains(u"\""_s + legend + u"\""_s));
    // Cuts the legend into its parts: "U-Unconditional Exit" gives the letter U and, from the
    // third character on, the name, which the help must show as a bold U followed by the name in
    // parentheses.
    for (const QString &named : legend.split(u", "_s)) {
        const QString said = u"<b>"_s + named.left(1) + u"</b> ("_s + named.mid(2) + u")"_s;
        EXPECT_TRUE(page.contains(said)) << said.toStdString();
    }
}
