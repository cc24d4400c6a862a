/*
 * Checks the listings of flags, messages, process descriptions and vocabulary, both the plain ones
 * and the note sheets with blanks to write on. The fixture fills an import-mode adventure with a
 * few rows chosen for their edge cases: missing texts, line marks, gaps in the numbering and
 * entries a listing must leave out. Tests compare golden files and spell out the lines whose
 * position matters. A last test adds many rows and checks that counting and previewing agree with
 * printing.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Error.h"
#include "printing/ReportState.h"
#include "printing/TableListings.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

// The rows are shared by the tests below and appear in several golden files, so a changed row can
// affect more than one of them.
class TableListingsTest : public ShippedListingTest
{
protected:
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, true);
        const QString mark = core::coreState().strCurChr;
        // A new adventure already has flags even in import mode; removing them leaves just the
        // five below.
        exec(u"DELETE FROM Flags"_s);
        // Each flag has its purpose: 1 is not a user flag, 60 has no description, 61 has one that
        // must wrap, 62 has a line mark inside, and 90 lies above the limit of 80 used for the
        // notes.
        const QVariantList flags[] = {
            {1, u"System"_s, u"Counter"_s, 0, u"Objects carried"_s},
            {60, u"User"_s, u"Unknown"_s, 1, QVariant()},
            {61, u"User"_s, u"Flag"_s, 2, u"Set when the door is open; cleared when the player closes it again "
                                          u"or the wind blows it shut."_s},
            {62, u"User"_s, u"Counter"_s, 1, u"Turns in the dark"_s + mark + u"reset at dawn"_s},
            {90, u"User"_s, u"Flag"_s, 1, u"Beyond the notes"_s},
        };
        for (const QVariantList &f : flags)
            exec(u"INSERT INTO Flags (flgnum, flgtype, flguse, flgmod, flgdesc) VALUES (?, ?, ?, ?, ?)"_s, f);
        exec(u"DELETE FROM ProcDesc"_s);
        // The gap between 1 and 12 shows whether new numbers follow the highest description or the
        // number of rows; the NULL covers a table without a text.
        exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (0, 'Responses'), (1, NULL), (12, 'Doors')"_s);
        // Two marks in a row must give an empty line in the middle of message 0, and message 1 has
        // no text at all.
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (0, ?), (1, ''), (2, 'Short.')"_s,
             {u"First line"_s + mark + mark + u"after an empty line"_s});
        // NORTH has the index -1 and is expected in none of the word lists below, although it is a
        // noun like LAMP. GET and TAKE share number 20, so the word itself has to decide their
        // order.
        const QVariantList words[] = {{1, u"*"_s, u"RESERVED"_s, 7, 0}, {20, u"GET"_s, u"Verb"_s, 0, 1},
                                      {20, u"TAKE"_s, u"Verb"_s, 0, 2}, {51, u"LAMP"_s, u"Noun"_s, 2, 3},
                                      {2, u"NORTH"_s, u"Noun"_s, 2, -1}};
        for (const QVariantList &w : words)
            exec(u"INSERT INTO Vocabulary (vocnum, word, voctype, voctypen, vocindex) VALUES (?, ?, ?, ?, ?)"_s, w);
    }
};

TEST_F(TableListingsTest, UserFlagNotes)
{
    RecordingTarget printer;
    EXPECT_EQ(PrintUserFlagNotes(ReportArgs::PrintAll(printer), 80), 1);
    // Index 12 is the first body line: five lines of margin and seven of header come before it.
    // Without a description, flag 60 gets underscores to write on.
    const QStringList page = printer.pages().front();
    // Flag 1 is no user flag and 90 lies beyond the notes.
    // Number, use from column 10, description from column 20; the wrapped lines under column 20.
    EXPECT_EQ(page.at(12), u"60       _________ "_s + QString(60, u'_'));
    // An empty line separates the entries, so flag 61 starts at index 14 and its wrapped second
    // line is the one at 15.
    EXPECT_EQ(page.at(13), QString());
    EXPECT_EQ(page.at(15), QString(19, u' ') + u"again or the wind blows it shut."_s);
    ExpectGolden(PagesText(printer), u"user-flag-notes.txt"_s);
}

TEST_F(TableListingsTest, FlagDescriptions)
{
    RecordingTarget printer;
    PrintFlagDescriptions(ReportArgs::PrintAll(printer));
    ExpectGolden(PagesText(printer), u"flag-descriptions.txt"_s);
}

TEST_F(TableListingsTest, MessageTablesAndNotes)
{
    RecordingTarget messages;
    // The argument 2 prints the Messages rows added in SetUp, while a number such as 9, tried at
    // the end of this test, throws.
    PrintMessageTable(ReportArgs::PrintAll(messages), 2);
    ExpectGolden(PagesText(messages), u"messages.txt"_s);
    RecordingTarget notes;
    PrintProcDescNotes(ReportArgs::PrintAll(notes), 3);
    // The extra entries follow the last description, 12.
    const QStringList page = notes.pages().front();
    // The number column takes nine characters, so the 65 underscores end at column 74.
    const QString blank(65, u'_');
    EXPECT_EQ(page.mid(page.size() - 6), (QStringList{u"13       "_s + blank, QString(), u"14       "_s + blank,
                                                      QString(), u"15       "_s + blank, QString()}));
    ExpectGolden(PagesText(notes), u"procdesc-notes.txt"_s);
    EXPECT_THROW(PrintMessageTable(ReportArgs::PrintAll(messages), 9), core::OrvixError);
}

TEST_F(TableListingsTest, NotesWithoutDescriptionsStartAfterTheStandardTables)
{
    // With no highest number to continue from, the blank entries start at 3. Each takes a numbered
    // line and an empty one, so 3 stands at index 12 and 4 at index 14.
    exec(u"DELETE FROM ProcDesc"_s);
    RecordingTarget notes;
    PrintProcDescNotes(ReportArgs::PrintAll(notes), 2);
    EXPECT_TRUE(notes.pages().front().at(12).startsWith(u"3 "_s));
    EXPECT_TRUE(notes.pages().front().at(14).startsWith(u"4 "_s));
    RecordingTarget none;
    // No descriptions and no extra entries leave nothing to print: no lines, and 0 pages as the
    // result.
    EXPECT_EQ(PrintProcDescNotes(ReportArgs::PrintAll(none), 0), 0);
    EXPECT_EQ(none.printedLines(), 0);
}

TEST_F(TableListingsTest, VocabularyOrdersTypesAndTitles)
{
    RecordingTarget all;
    // A type of -1 prints the words of all types; the cases below also pass 0 for verbs and 2 for
    // nouns.
    PrintVocabulary(ReportArgs::PrintAll(all), u"voctypen,vocnum,word"_s, -1, RegularFirst);
    ExpectGolden(PagesText(all), u"vocabulary.txt"_s);

    // Each case pairs a print type with an order and a word type, and expects a title and the
    // words in sequence. The title follows the print type, while the order string decides the
    // sorting.
    const struct
    {
        int printType;
        QString order;
        int type;
        QString title;
        QStringList words;
    } cases[] = {
        {RegularSecond, u"word"_s, 0, u"Vocabulary Listing by Type and Word"_s, {u"GET"_s, u"TAKE"_s}},
        {RegularThird, u"word,voctypen"_s, -1, u"Vocabulary Listing by Word and Type"_s,
         {u"*"_s, u"GET"_s, u"LAMP"_s, u"TAKE"_s}},
        // An order that is not one of the table's falls back to type, number and word.
        {RegularFirst, u"word; drop table flags"_s, 2, u"Vocabulary Listing by Type and Word Num"_s, {u"LAMP"_s}},
    };
    for (const auto &c : cases) {
        RecordingTarget printer;
        PrintVocabulary(ReportArgs::PrintAll(printer), c.order, c.type, c.printType);
        const QStringList page = printer.pages().front();
        // The title shares its line with the page number, so only its own length is compared after
        // the leading blanks are trimmed.
        EXPECT_EQ(page.at(6).trimmed().left(c.title.size()), c.title);
        QStringList words;
        // This header is one line longer than that of the notes, so the body starts at index 13.
        // The word stands in the 30 characters from column 20.
        for (const QString &line : page.mid(13))
            words << line.mid(19, 30).trimmed();
        EXPECT_EQ(words, c.words) << c.title.toStdString();
    }
}

TEST_F(TableListingsTest, PageRunsMatchTheFullPrint)
{
    // Lengths run from 1 to 40 words, 5 to 200 characters, so messages differ in height and page
    // breaks fall at uneven places. Numbers from 10 up avoid the three stored in SetUp.
    for (int i = 0; i < 150; ++i)
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
             {10 + i, QString(u"word "_s).repeated(1 + i % 40)});
    // Every third flag has no description and the others have 1 to 29 words, which mixes blank
    // entries with wrapped ones across the page breaks.
    for (int i = 0; i < 100; ++i)
        exec(u"INSERT INTO Flags (flgnum, flgtype, flguse, flgmod, flgdesc) VALUES (?, 'User', 'Flag', 1, ?)"_s,
             {100 + i, i % 3 ? QString(u"note "_s).repeated(i % 30) : QString()});
    using Run = std::function<int(const ReportArgs &)>;
    // Lambdas give the listings one signature, with their extra arguments fixed. The notes use 255
    // as their limit so that the added flags 100 to 199 are included, and the 80 extra process
    // entries are what fills more than one page there.
    const Run runs[] = {
        [](const ReportArgs &a) { return PrintMessageTable(a, 2); },
        [](const ReportArgs &a) { return PrintUserFlagNotes(a, 255); },
        [](const ReportArgs &a) { return PrintFlagDescriptions(a); },
        [](const ReportArgs &a) { return PrintProcDescNotes(a, 80); },
    };
    for (const Run &listing : runs) {
        RecordingTarget printer;
        const int pages = listing(ReportArgs::PrintAll(printer));
        // At least two pages are needed to see both results of a preview run below: one for a page
        // with more to follow and one for the last page.
        ASSERT_GE(pages, 2);
        NullTarget null;
        EXPECT_EQ(listing(ReportArgs::CountPages(null)), pages);
        for (int k = 1; k <= pages; ++k) {
            RecordingTarget preview;
            // A preview run stops after its page and returns the next page number, k + 1, when
            // more follows. On the last page there is no next one and the page count comes back:
            // with 3 pages, the runs give 2, 3 and 3.
            EXPECT_EQ(listing(ReportArgs::DrawPreviewPage(preview, k)), k == pages ? pages : k + 1);
            EXPECT_EQ(preview.pages().back(), printer.pages().at(size_t(k - 1)).mid(5)) << k;
        }
    }
}

} // namespace
