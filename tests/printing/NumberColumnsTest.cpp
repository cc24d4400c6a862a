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

} // namespace
