/*
 * Checks the adventure settings listing: its sections, labels, placeholder texts, record counts,
 * colour names, dates and paging. The fixture creates a full adventure and then overwrites the
 * settings row with a mix of missing, empty and ordinary values. Most tests change a few columns
 * or global switches, call print() and look for whole lines in the result. Labels are
 * right-aligned so that their colons share a column, which is why the expected strings begin with
 * exact runs of blanks.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "printing/ReportState.h"
#include "printing/SettingsListing.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

// Holds the print helper and the rule count it leaves behind, so a test can check the text and the
// drawn rules of the same run.
class SettingsListingTest : public ShippedListingTest
{
protected:
    // Unlike the table listing tests this one does not use import mode, so the content tables are
    // filled and the record counts have something to count.
    void SetUp() override
    {
        ShippedListingTest::SetUp();
        createAdventure(u"Orvix"_s, false);
        // The row mixes three kinds of absence: NULL (author, default picture), an empty string
        // (about picture) and blanks alone (contact information). The description is 111
        // characters before the line mark, longer than an 80-column line, so it needs wrapping as
        // well as splitting.
        exec(u"UPDATE Adventure SET author=NULL, savename='LISTING', Version='1.0', DateCreated=NULL, "
             u"advpicloc='', defpicloc=NULL, defpickey='KEYDEF', advdesc=?, advcontactinfo='   ', "
             u"BackColor=?, textcolor=?, defsndvoice=1, maxobj=6, maxweight=40, defprintwidth=60, startloc=0"_s,
             {QString(u"A long description of the adventure. "_s).repeated(3) + core::coreState().strCurChr
                  + u"A new piece."_s,
              core::RgbValue(0, 255, 255), core::SpectrumColor(8)});
        // The core state is shared by the whole process and one test below switches developer mode
        // on, so it is set back here before each test.
        core::coreState().DeveloperMode = false;
    }

    // Prints the whole listing into a fresh recorder and returns its lines with page separators.
    // Each call replaces m_rules, so read the count before printing again.
    QStringList print()
    {
        RecordingTarget printer;
        PrintAdventureSettings(ReportArgs::PrintAll(printer));
        m_rules = printer.ruleCalls();
        return PagesText(printer);
    }

    // Number of rules drawn by the latest print(); 0 until then.
    int m_rules = 0;
};

TEST_F(SettingsListingTest, SectionsFieldsAndCounts)
{
    const QStringList lines = print();
    // The golden file covers the full layout; the checks after it name the lines that matter, so
    // that a rewritten golden file cannot hide a change in them.
    ExpectGolden(lines, u"adventure-settings.txt"_s);
    // Two rules around each of the five headings.
    EXPECT_EQ(m_rules, 10);
    // Columns count from 1 and centre the heading on 80, halves rounding to even. "Adventure
    // Settings" has 18 characters: (80 - 18) / 2 = 31. "Table Record Counts" has 19, giving 30.5
    // and so 30, while the 17 of "Sound Information" give 31.5 and so 32.
    const struct
    {
        QString heading;
        int column;
    } headings[] = {{u"Adventure Settings"_s, 31}, {u"Adventure Starting Information"_s, 25},
                    {u"Fonts and Colors"_s, 32}, {u"Table Record Counts"_s, 30}, {u"Sound Information"_s, 32}};
    for (const auto &h : headings)
        EXPECT_TRUE(lines.contains(QString(h.column - 1, u' ') + h.heading)) << h.heading.toStdString();
    // contains() on a string list compares whole lines, so trailing text would fail too. The
    // blanks put the colon at index 30: 24 + 6 for "Author", 11 + 19 for "Contact Information".
    EXPECT_TRUE(lines.contains(QString(24, u' ') + u"Author: None Supplied"_s));
    EXPECT_TRUE(lines.contains(QString(11, u' ') + u"Contact Information: None Supplied"_s));
    EXPECT_TRUE(lines.contains(QString(4, u' ') + u"Picture on About Adventure: Orv Sword"_s));
    EXPECT_TRUE(lines.contains(QString(6, u' ') + u"Default Location Picture: None Defined"_s));
    // Red is the lowest byte of a colour number: 0 + 255 * 256 + 255 * 65536 = 16776960. The text
    // colour below has 102 in each byte, which gives 6710886.
    EXPECT_TRUE(lines.contains(QString(14, u' ') + u"Background Color: 16776960 - aqua"_s));
    EXPECT_TRUE(lines.contains(QString(20, u' ') + u"Text Color: 6710886 - Bright Black"_s));
    EXPECT_TRUE(lines.contains(QString(25, u' ') + u"Voice: 1 - Bright Piano"_s));
    // Record counts have longer labels than the settings, so their colons line up at index 38
    // instead of 30.
    for (const QString &line : lines) {
        if (line.contains(u"Records in"_s)) {
            EXPECT_EQ(line.indexOf(u':'), 38) << line.toStdString();
        }
    }
    // Without developer mode: no key, no unbrenned, start location or developer counts.
    for (const QString &absent : {u"Key:"_s, u"UnBrenned"_s, u"Start Location"_s, u"Condition/Action"_s})
        EXPECT_FALSE(lines.join(u'\n').contains(absent)) << absent.toStdString();
}

// The stored day in the locale's long form; a time only where one is stored.
TEST_F(SettingsListingTest, DateCreatedInTheLocalesLongForm)
{
    // The expected text is built with the default locale of the machine running the test, so no
    // fixed language or date format is assumed.
    const QLocale locale;
    const QString day = locale.toString(QDate(2026, 12, 13), QLocale::LongFormat);
    const struct
    {
        QVariant stored;
        QString shown;
    } cases[] = {
        {u"2026-12-13 00:00:00"_s, day},
        {u"2026-12-13 14:30:00"_s, day + u' ' + locale.toString(QTime(14, 30), QLocale::ShortFormat)},
        {QVariant(), QString()},
    };
    // The row is updated and printed again for each case. For NULL the label stays with nothing
    // after its colon and blank, and the whole-line comparison would notice a stray midnight time
    // in the first case.
    for (const auto &c : cases) {
        exec(u"UPDATE Adventure SET DateCreated=?"_s, {c.stored});
        const QStringList lines = print();
        const QString expected = QString(18, u' ') + u"Date Created: "_s + c.shown;
        EXPECT_TRUE(lines.contains(expected))
            << c.stored.toString().toStdString() << " not shown as " << expected.toStdString() << "\n"
            << lines.filter(u"Date Created"_s).join(u'|').toStdString();
    }
}

TEST_F(SettingsListingTest, DeveloperModeTypeAndPictures)
{
    // These switches change after the adventure was built, so the database keeps its Orvix content
    // while the listing takes the branches for the other type. The next createAdventure sets the
    // type and character set switch again.
    core::coreState().DeveloperMode = true;
    core::coreState().AdventureType = u"Brenn"_s;
    core::coreState().UseCharSets = true;
    // One picture file exists (5 bytes), the other is missing and adds nothing.
    QFile picture(core::databaseState().AdventureFolder + u"/room.bmp"_s);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("12345");
    picture.close();
    // room.bmp is used twice, here and by location 0 below, and counts each time: 5 + 5 = 10 bytes
    // in the total. The NULL voice must leave an empty value after its label.
    exec(u"UPDATE Adventure SET defpicloc='room.bmp', advpicloc='gone.bmp', defsndvoice=NULL"_s);
    exec(u"UPDATE Locations SET picloc='room.bmp' WHERE locnum=0"_s);
    const QString all = print().join(u'\n');
    EXPECT_TRUE(all.contains(u"      Default Location Picture: room.bmp   Key: KEYDEF"_s));
    EXPECT_TRUE(all.contains(u"Adventure Just UnBrenned: "_s));
    EXPECT_TRUE(all.contains(u"                Start Location: 0"_s));
    EXPECT_FALSE(all.contains(u"Maximum Carried Weight"_s));
    EXPECT_TRUE(all.contains(u"\n           Total size of Pictures used: 10\n"_s));
    // The count comes from the entries in the shipped definitions, so adding or removing one there
    // changes this number.
    EXPECT_TRUE(all.contains(u"     Records in Condition/Action Table: 123"_s));
    EXPECT_TRUE(all.contains(u"\n                         Voice: \n"_s));
}

TEST_F(SettingsListingTest, ColourNames)
{
    const SettingsLookups lookups = LoadSettingsLookups();
    EXPECT_EQ(lookups.NamedColors.front().name, u"aliceblue"_s);
    EXPECT_EQ(lookups.NamedColors.back().name, u"yellowgreen"_s);
    // Case tells the names apart: "Blue" is 0, 0, 230, while "blue" is 0, 0, 255. Where two common
    // names share a value, one is fixed: aqua, not cyan, and fuchsia, not magenta. A colour
    // without a name, such as 1, 2, 3, comes out as "White" with a capital, unlike the exact match
    // "white".
    const struct
    {
        int r, g, b;
        QString name;
    } cases[] = {{0, 0, 0, u"black"_s},     {255, 255, 255, u"white"_s}, {0, 0, 230, u"Blue"_s},
                 {102, 102, 102, u"Bright Black"_s}, {0, 0, 255, u"blue"_s}, {255, 255, 0, u"yellow"_s},
                 {0, 255, 255, u"aqua"_s},  {255, 0, 255, u"fuchsia"_s}, {211, 211, 211, u"lightgrey"_s},
                 {128, 128, 128, u"gray"_s}, {1, 2, 3, u"White"_s}};
    for (const auto &c : cases)
        EXPECT_EQ(SettingsColorName(lookups, core::RgbValue(c.r, c.g, c.b)), c.name) << c.name.toStdString();
}

TEST_F(SettingsListingTest, PagesOfALongListing)
{
    // A description long enough for four pages.
    QStringList pieces;
    // Joined by the line mark, each piece takes a line of its own, so the description alone fills
    // 120 lines.
    for (int i = 0; i < 120; ++i)
        pieces << u"piece "_s + QString::number(i);
    exec(u"UPDATE Adventure SET advdesc=?"_s, {pieces.join(core::coreState().strCurChr)});
    RecordingTarget printer;
    const int pages = PrintAdventureSettings(ReportArgs::PrintAll(printer));
    ASSERT_EQ(pages, 4);
    NullTarget null;
    EXPECT_EQ(PrintAdventureSettings(ReportArgs::CountPages(null)), pages);
    for (int k = 1; k <= pages; ++k) {
        RecordingTarget preview;
        PrintAdventureSettings(ReportArgs::DrawPreviewPage(preview, k));
        // A preview page must equal the printed page without its five-line top margin.
        EXPECT_EQ(preview.pages().back(), printer.pages().at(size_t(k - 1)).mid(5)) << k;
    }
    // As a list entry after page 7, the four pages end at 7 + 4 = 11. This run writes to the same
    // recorder, so it has to follow the page comparisons above.
    EXPECT_EQ(PrintAdventureSettings(ReportArgs::PrintListEntry(printer, 7)), 11);
}

} // namespace
