// Location, object and picture numbers in the listings are printed whole,
// each with a blank before what follows it: location 1234 is never read as
// 234, nor object 1234 run into its description.
#include "ShippedListingFixture.h"

#include "core/Database.h"
#include "printing/BriefListings.h"
#include "printing/GraphicsListings.h"
#include "printing/LocationListings.h"
#include "printing/ObjectListings.h"
#include "printing/ReportState.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

using Listing = std::function<int(const ReportArgs &)>;

class NumberColumnsTest : public ShippedListingTest
{
protected:
    // Locations 234 and 1234, each with an object of its own number lying there.
    void addEntries()
    {
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits) VALUES "
             u"(234, 'A near hut.', 'Hut.', 0, ''), (1234, 'The far tower.', 'Tower.', 0, '')"_s);
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objloc) VALUES "
             u"(234, 'A short stool.', 'STOOL', '_', 5, '00', 234), "
             u"(1234, 'A tall ladder.', 'LADDE', '_', 1500, '00', 1234)"_s);
        exec(u"DELETE FROM Pictures"_s);
        exec(u"INSERT INTO Pictures (LocNum, LocType, DrawString) VALUES (234, 'Picture', 'END'), "
             u"(1234, 'Picture', 'END')"_s);
    }

    static QStringList linesOf(const Listing &listing)
    {
        RecordingTarget printer;
        listing(ReportArgs::PrintAll(printer));
        return printer.allLines();
    }
};

// The line that shows `text`, which must be there.
QString lineWith(const QStringList &lines, const QString &text)
{
    for (const QString &line : lines)
        if (line.contains(text))
            return line;
    ADD_FAILURE() << "no line shows " << text.toStdString() << " in:\n" << lines.join(u'\n').toStdString();
    return QString();
}

TEST_F(NumberColumnsTest, EveryListingPrintsTheNumbersWholeWithABlankAfter)
{
    const struct
    {
        const char *name;
        Listing listing;
        QString text234;  // what the line of number 234 shows
        QString text1234; // and of number 1234
    } cases[] = {
        {"non-verbose locations", PrintNonVerboseLocations, u"A near hut."_s, u"The far tower."_s},
        {"verbose locations", PrintVerboseLocations, u"A near hut."_s, u"The far tower."_s},
        {"conditional exits", PrintNonVerboseConditionalExits, u"A near hut."_s, u"The far tower."_s},
        {"verbose conditional exits", PrintVerboseConditionalExits, u"A near hut."_s, u"The far tower."_s},
        {"objects at the location", PrintNonVerboseConditionalExits, u"A short stool."_s, u"A tall ladder."_s},
        {"brief locations", [](const ReportArgs &a) { return PrintBriefListing(a, 1); }, u"Hut."_s,
         u"Tower."_s},
        {"brief objects", [](const ReportArgs &a) { return PrintBriefListing(a, 4); }, u"A short stool."_s,
         u"A tall ladder."_s},
        {"objects", PrintNonVerboseObjects, u"A short stool."_s, u"A tall ladder."_s},
        {"verbose objects", PrintVerboseObjects, u"A short stool."_s, u"A tall ladder."_s},
    };
    // ORV numbers stop at 255 (a row may still hold more); an Orvix
    // adventure's column is wide enough for them.
    for (const QString &type : {u"Orvix"_s, u"ORV"_s}) {
        createAdventure(type, true);
        addEntries();
        for (const auto &c : cases) {
            SCOPED_TRACE(type.toStdString() + ", " + c.name);
            const QStringList lines = linesOf(c.listing);
            static const QRegularExpression whole1234(u"(^|\\s)1234 "_s);
            static const QRegularExpression whole234(u"(^|\\s)234 "_s);
            const QString line1234 = lineWith(lines, c.text1234);
            EXPECT_TRUE(whole1234.match(line1234).hasMatch()) << line1234.toStdString();
            const QString line234 = lineWith(lines, c.text234);
            EXPECT_TRUE(whole234.match(line234).hasMatch()) << line234.toStdString();
            // Lined up where the type allows it: the text starts in one column.
            if (type == u"Orvix"_s) {
                EXPECT_EQ(line1234.indexOf(c.text1234), line234.indexOf(c.text234)) << line1234.toStdString();
            }
        }
        // The weight of 1500 is printed whole too.
        const QString object = lineWith(linesOf(PrintNonVerboseObjects), u"LADDE"_s);
        EXPECT_TRUE(object.contains(u" 1500 "_s)) << object.toStdString();
        // The pictures of the two, each on the line its number starts.
        const QStringList pictures = linesOf(PrintGraphicsTable);
        const QStringList picture1234 = pictures.filter(QRegularExpression(u"^ *1234  Picture"_s));
        const QStringList picture234 = pictures.filter(QRegularExpression(u"^ *234  Picture"_s));
        ASSERT_EQ(picture1234.size(), 1) << pictures.join(u'\n').toStdString();
        ASSERT_EQ(picture234.size(), 1) << pictures.join(u'\n').toStdString();
        if (type == u"Orvix"_s) {
            EXPECT_EQ(picture1234.front().indexOf(u"Picture"_s), picture234.front().indexOf(u"Picture"_s));
        }
        core::CloseDatabase();
        core::resetDatabaseState();
    }
}

// A column of a listing as its rule marks it, and what a row shows in it:
// `text` from the column's first character, or ending at its last.
struct Column
{
    int start = 0;
    int end = 0; // one past the last dash
};

std::vector<Column> columnsOf(const QString &rule)
{
    std::vector<Column> columns;
    for (int i = 0; i < rule.size(); ++i) {
        if (rule.at(i) != u'-' || (i > 0 && rule.at(i - 1) == u'-'))
            continue;
        int end = i;
        while (end < rule.size() && rule.at(end) == u'-')
            ++end;
        columns.push_back({i, end});
    }
    return columns;
}

enum class Align { Left, Right };

struct Field
{
    Align align;
    QString text;
};

// Whether `line` shows each field in its column, with a blank before it.
QString misplaced(const QString &line, const std::vector<Column> &columns, const std::vector<Field> &fields)
{
    if (columns.size() < fields.size())
        return u"the rule has "_s + QString::number(columns.size()) + u" columns"_s;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Column &c = columns[i];
        const Field &f = fields[i];
        const int at = f.align == Align::Left ? c.start : c.end - int(f.text.size());
        if (line.mid(at, f.text.size()) != f.text || (at > 0 && line.at(at - 1) != u' '))
            return u"column "_s + QString::number(i + 1) + u" does not show \""_s + f.text + u"\" at "_s
                   + QString::number(at);
    }
    return QString();
}

// With 1,300 locations and objects every column of the listings that show
// their numbers starts where its rule does (a right-aligned number ends
// where it ends), in every adventure type, and no description loses a letter.
TEST_F(NumberColumnsTest, ColumnsStayUnderTheirHeadingsPastNumber999)
{
    constexpr int Count = 1300;
    auto description = [](int n) { return u"A token numbered "_s + QString::number(n) + u", polished."_s; };
    for (const QString &type : {u"ORV"_s, u"Brenn"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        createAdventure(type, true);
        exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits) "
             u"SELECT i, 'Room ' || i || ' of the maze.', 'Room ' || i || '.', 0, '' FROM n"_s,
             {Count});
        exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objloc, objlocdesc) "
             u"SELECT i, 'A token numbered ' || i || ', polished.', 'KEY', 'GOLD', i, '00', i, 'At ' || i FROM n"_s,
             {Count});
        // An object in the table of those present: number, description,
        // noun, adjective, weight (its number too) and attributes.
        const auto objectPresent = [&](int n) {
            return std::vector<Field>{{Align::Right, QString::number(n)}, {Align::Left, description(n)},
                                      {Align::Left, u"KEY"_s}, {Align::Left, u"GOLD"_s},
                                      {Align::Right, QString::number(n)}, {Align::Left, u"00"_s}};
        };
        const struct
        {
            const char *name;
            Listing listing;
            // The rule's text, what the row of number n shows under it and
            // the field that tells the row.
            QString rule;
            std::function<std::vector<Field>(int)> row;
            size_t key;
        } cases[] = {
            {"brief locations", [](const ReportArgs &a) { return PrintBriefListing(a, 1); }, u"------ ---"_s,
             [](int n) {
                 return std::vector<Field>{{Align::Right, QString::number(n)}, {Align::Left, QString(10, u'_')},
                                           {Align::Left, u"Room "_s + QString::number(n) + u"."_s}};
             },
             2},
            {"brief objects", [](const ReportArgs &a) { return PrintBriefListing(a, 4); }, u"------------ ---"_s,
             [&](int n) {
                 return std::vector<Field>{{Align::Right, QString::number(n)}, {Align::Left, u"KEY"_s},
                                           {Align::Left, u"GOLD"_s}, {Align::Left, u"At "_s + QString::number(n)},
                                           {Align::Left, description(n)}};
             },
             4},
            {"objects present", PrintNonVerboseConditionalExits, u"---- ----"_s,
             objectPresent, 1},
            {"verbose objects present", PrintVerboseConditionalExits, u"---- ----"_s,
             objectPresent, 1},
            {"object records", PrintNonVerboseObjects, u"- ---- -"_s,
             [](int n) {
                 return std::vector<Field>{{Align::Left, u"KEY"_s}, {Align::Left, u"GOLD"_s},
                                           {Align::Right, QString::number(n)}, {Align::Left, u"00"_s},
                                           {Align::Left, u"At "_s + QString::number(n)}};
             },
             4},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            const QStringList lines = linesOf(c.listing);
            // Each row follows its rule (the rule is repeated on every page).
            QString rule;
            int rows = 0;
            for (const QString &line : lines) {
                if (line.startsWith(u'-') && line.contains(c.rule)) {
                    rule = line;
                    continue;
                }
                const int n = rows + 1;
                if (rule.isEmpty() || !line.contains(c.row(n).at(c.key).text))
                    continue;
                const QString wrong = misplaced(line, columnsOf(rule), c.row(n));
                ASSERT_TRUE(wrong.isEmpty()) << wrong.toStdString() << "\n" << rule.toStdString() << "\n"
                                             << line.toStdString();
                ++rows;
            }
            EXPECT_EQ(rows, Count);
        }
        // The non-verbose object listing's description starts under its heading.
        const QStringList objects = linesOf(PrintNonVerboseObjects);
        const qsizetype heading = objects.indexOf(QRegularExpression(u"^Num +Description$"_s));
        ASSERT_GE(heading, 0);
        const qsizetype column = objects.at(heading).indexOf(u"Description"_s);
        int shown = 0;
        for (const QString &line : objects) {
            const qsizetype at = line.indexOf(u"A token numbered "_s);
            if (at < 0)
                continue;
            EXPECT_EQ(at, column) << line.toStdString();
            EXPECT_TRUE(line.mid(at) == description(++shown)) << line.toStdString();
        }
        EXPECT_EQ(shown, Count);
        core::CloseDatabase();
        core::resetDatabaseState();
    }
}

} // namespace
