// Every line of a complete listing of an adventure whose texts are long
// (several lines, tabs, letters past ASCII, words longer than a line) stays
// on the page in the listing's own layout: the settings within the rule of
// their headings, every other listing within the printable width of an A4
// page, counted in the character cells the page targets draw in; and the
// page target draws no line wider than its cells, whatever the font.

#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "printing/CompleteListing.h"
#include "printing/PainterTarget.h"
#include "printing/ReportTarget.h"
#include "printing/ReportState.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;
using namespace orvix::test;

namespace {

// A text of many words, with tabs, letters past ASCII, a word longer than
// any column and pieces parted by the stored newline mark; at most `limit`
// characters, the size of the field it goes in (its long word kept).
QString longText(const QString &start, int limit = 0)
{
    if (limit > 0)
        return (start + u"\t\u00e9\u2013\u00df "_s + QString(limit, u'L')).left(limit);
    const QString mark = core::coreState().strCurChr;
    QString text = start;
    for (int i = 0; i < 6; ++i)
        text += u" with\ttabs\t\tand \u00e9t\u00e9 \u2013 Stra\u00dfe words that run on and on,"_s;
    text += u" "_s + QString(150, u'W') + u" "_s + mark + u"Then a new piece\tafter a mark "_s
            + QString(70, u'x') + u"\ttab"_s;
    return text;
}

class ListingWidthTest : public ShippedListingTest
{
protected:
    void fill()
    {
        createAdventure(u"Orvix"_s, false);
        exec(u"UPDATE Adventure SET author=?, advdesc=?, advcontactinfo=?, advname=?, savename=?, advpicloc=?"_s,
             {longText(u"An author"_s, 100), longText(u"The adventure"_s), longText(u"Write to"_s),
              longText(u"The name"_s, 100), longText(u"Saved"_s, 50), longText(u"pictures/about"_s, 255)});
        exec(u"DELETE FROM Locations"_s);
        exec(u"DELETE FROM Objects"_s);
        exec(u"DELETE FROM Messages"_s);
        for (int n = 0; n < 3; ++n) {
            exec(u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits) "
                 u"VALUES (?, ?, ?, 2, ?)"_s,
                 {n, longText(u"Short"_s, 255), longText(u"A room"_s), u"NORTH "_s + QString::number((n + 1) % 3)});
            exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, "
                 u"objloc) VALUES (?, ?, 'LAMP', 'OLD', 1, '00', ?, ?)"_s,
                 {n, longText(u"A thing"_s, 255), longText(u"Where"_s, 50), n});
            exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {n, longText(u"Message"_s)});
        }
        exec(u"UPDATE SystemMessages SET smsgmsg=? WHERE smsgnum < 3"_s, {longText(u"System"_s)});
        exec(u"UPDATE Flags SET flgdesc=?, flgmod=1 WHERE flgnum < 3"_s, {longText(u"Flag"_s, 255)});
        exec(u"UPDATE ProcDesc SET pmsgmsg=?"_s, {longText(u"Process"_s, 255)});
    }
};

TEST_F(ListingWidthTest, EveryLineStaysOnThePage)
{
    fill();
    QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6),
                   QPageLayout::Millimeter);
    const double printable = a4.paintRect(QPageLayout::Inch).width();
    for (const int type : {CompleteNonVerbose, CompleteVerbose, CompleteBrief}) {
        RecordingTarget printed;
        PrintCompleteList(printed, type);
        int widest = 0;
        for (size_t k = 0; k < printed.pages().size(); ++k) {
            const QStringList &page = printed.pages().at(k);
            const int font = printed.pageFontSizes().at(k);
            const bool inSettings = page.join(u'\n').contains(u"Adventure Settings Listing"_s);
            const int room = ColumnsWithin(inSettings ? RuleInches : printable, font);
            for (const QString &line : page) {
                widest = std::max(widest, int(line.size()));
                EXPECT_LE(line.size(), room) << "type " << type << " page " << k + 1 << " (" << font
                                             << " points): \"" << line.toStdString() << '"';
            }
        }
        // The fixture's texts do fill the lines.
        EXPECT_GT(widest, 70) << type;
    }
}

// Whatever fixed-pitch font the machine has, a line of n characters ends
// within n cells: the font is narrowed to the cells, a tab is one blank, and
// a letter drawn from another font is fitted to its cell.
TEST(PainterCellsTest, ALineEndsWithinItsCells)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6, 6, 6, 6),
                         QPageLayout::Millimeter);
    const QString letters = u"\t\u00e9\u2013\u00df\u4e2d\u0416\U0001F600"_s;
    for (const int points : {7, 10, 12}) {
        for (const QString &text : {QString(60, u'W'), u"ab"_s + letters.repeated(6) + u"\tend"_s}) {
            QImage page = PreviewPageImage(a4, 150);
            PainterTarget target(page, a4);
            target.setFontSize(points);
            target.printPart(text);
            const double dotsPerTwip = 150 / 1440.0;
            const double cells = CellTwips(points) * double(text.size());
            EXPECT_LE(target.currentX(), qRound(cells)) << points;
            // No ink right of the last cell (a quarter cell's overhang apart).
            const int left = a4.paintRectPixels(150).left();
            const int end = left + int((cells + CellTwips(points) / 4.0) * dotsPerTwip) + 1;
            int inked = 0;
            for (int y = 0; y < page.height(); ++y)
                for (int x = end; x < page.width(); ++x)
                    inked += qGray(page.pixel(x, y)) < 160;
            EXPECT_EQ(inked, 0) << points << " points: " << text.toStdString();
        }
    }
}

} // namespace
