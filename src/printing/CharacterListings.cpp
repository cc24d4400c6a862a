/*
 * Draws character sets and KSHADE patterns as glyph images on a report target, either in rows of
 * cells or one to a line beside their values. Images are made from shared state (current set, ink,
 * paper, font size), so the cell size and the set have to be chosen before a block is measured or
 * painted. All positions are in twips, and painting a cell does not itself make the step to the
 * next one; the helpers do that. Both listings count their lines through ReportRun before they
 * draw.
 */
#include "CharacterListings.h"

#include "ReportRun.h"
#include "ReportTarget.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/TemplateFormatter.h"
#include "core/graphics/GlyphStore.h"
#include "text/TextOutput.h"

#include <QImage>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int NominalLineTwips = 240;
constexpr int LargeCell = 100;
constexpr int ShadeCount = 255;

int twipsPerPixelX()
{
    return text::outputState().TwipsPerPixelX;
}

int twipsPerPixelY()
{
    return text::outputState().TwipsPerPixelY;
}

int cellSize()
{
    return core::coreState().GlyphSize;
}

// Ink 0 on paper 15, at the cell size of the target's font size.
void chooseCellSize(const ReportArgs &args)
{
    // The preview's page stands for the printer's page in twips, so it uses
    // the printer's own size code and shows the cells as they will print.
    text::FNTSIZE(args.PrintObj->fontSize());
    text::PAPER(15);
    text::INK(0);
}

// Paints one cell at the target's position: at the cell's own size for
// small cells, one pixel larger each way above 100 twips, so that large
// cells tile without a seam. The images are the cell size rounded to whole
// screen pixels; the cell size is what the steps between cells use.
void paintCell(ReportTarget &target, int code, const QImage &image)
{
    const int c = cellSize();
    if (c <= LargeCell)
        target.paintGlyph(code, image, c, c);
    else
        target.paintGlyph(code, image, c + twipsPerPixelX(), c + twipsPerPixelY());
}

// Steps on by the cell and a gap of five screen pixels, whatever size paintCell used, so cells
// stay evenly spaced.
void reportCell(ReportTarget &target, int code, const QImage &image)
{
    paintCell(target, code, image);
    target.setCurrentX(target.currentX() + cellSize() + 5 * twipsPerPixelX());
}

void reportNewRow(ReportTarget &target, int pixels = 2)
{
    target.setCurrentX(0);
    target.setCurrentY(target.currentY() + cellSize() + pixels * twipsPerPixelY());
}

void cells(ReportTarget &target, int first, int last)
{
    for (int code = first; code <= last; ++code)
        reportCell(target, code, GlyphImage(code));
}

QString setName(int set)
{
    const QVariant name = core::AdventureConnection().scalar(
        u"SELECT charsetname FROM characters WHERE charset=? AND charnum=32"_s, {set});
    // A set without a row for character 32 is listed without a name.
    return name.toString();
}

// Height of a block of rows in twips. The gaps of 2 and 5 pixels are those printSetZero and
// printOtherSet pass to reportNewRow; if one side changes, the page count no longer matches what
// is drawn.
int rowTwips(int ordinaryRows, int shadeRows)
{
    return ordinaryRows * (cellSize() + 2 * twipsPerPixelY()) + shadeRows * (cellSize() + 5 * twipsPerPixelY());
}

void printSetZero(ReportTarget &target, const QString &name)
{
    target.printLine(core::FormatTemplateOf(u"SET !%z4!, Name: !%a"_s, 0, name));
    target.printLine(u"SHADES (0-15)"_s);
    cells(target, 0, 15);
    reportNewRow(target);
    target.printLine(u"DEFAULT CHARACTER SET (32-127) NOT MODIFIABLE"_s);
    // Three rows of 32 codes: 32-63, 64-95 and 96-127.
    for (int first = 32; first <= 96; first += 32) {
        cells(target, first, first + 31);
        reportNewRow(target);
    }
    target.printLine(u"DEFAULT SPECIAL CHARACTERS (128-143) NOT MODIFIABLE"_s);
    cells(target, 128, 143);
    reportNewRow(target);
    target.printLine(u"UDGs (144 to 164)"_s);
    cells(target, 144, 164);
    reportNewRow(target);
    target.printLine(u"KSHADE Characters (1-255)"_s);
    for (int v = 1; v <= ShadeCount; ++v) {
        // A pattern has no code of its own, so LastCode goes with the image that is to be painted.
        reportCell(target, core::GlyphStore::LastCode, ShadeImage(v));
        // Rows end after 16, 32 and so on up to 240, which makes 15 wide gaps; the last 15
        // patterns are closed by the ordinary row step after the loop.
        if (v % 16 == 0)
            reportNewRow(target, 5);
    }
    reportNewRow(target);
}

void printOtherSet(ReportTarget &target, int set, const QString &name)
{
    target.printLine(core::FormatTemplateOf(u"SET !%z4! (32-127), Name: !%a"_s, set, name));
    for (int first = 32; first <= 96; first += 32) {
        cells(target, first, first + 31);
        reportNewRow(target);
    }
}

} // namespace

int GlyphBlockCost(int counted, int textLines, int rowsTwips)
{
    // With cells of 240 twips and 15 twips to a pixel, three rows take 3 * 270 = 810 twips; one
    // text line makes 1050, and 1050 / 240 = 4.375 rounds up to 5 lines, more than the counted 3.
    // The division is done in double because whole-number division would drop the part line before
    // rounding.
    const int physical = int(std::ceil(double(textLines * NominalLineTwips + rowsTwips) / NominalLineTwips));
    return std::max(counted, physical);
}

QImage GlyphImage(int code)
{
    return core::CharacterHost().currentGlyph(code);
}

QImage ShadeImage(int value)
{
    const core::CoreState &s = core::coreState();
    // Inverse swaps the two colours and leaves the pattern's bits as they are.
    const bool inverse = s.AttrInverse != 0;
    return core::RenderGlyph(core::ParseCharVals(core::ShadePattern(value)), inverse ? s.PaperColor : s.InkColor,
                             inverse ? s.InkColor : s.PaperColor, core::GlyphPixels());
}

int PrintCharacterSets(const ReportArgs &args)
{
    // Without matching rows the maximum is null and converts to 0, so set 0 is still listed.
    // Numbers missing between 0 and the maximum are listed too, without a name.
    const int highest = core::AdventureConnection()
                            .scalar(u"SELECT max(charset) FROM characters WHERE charnum=32"_s)
                            .toInt();
    chooseCellSize(args);
    ReportRun run(args, {u"Listing of Character Sets"_s});
    ReportTarget &target = *args.PrintObj;
    for (int set = 0; set <= highest; ++set) {
        // Selected before the block is drawn, because GlyphImage takes its glyphs from the current
        // set.
        text::CHARSET(set);
        // Set 0: 6 text lines, 6 glyph rows and 16 rows of patterns.
        const int cost = set == 0 ? GlyphBlockCost(10, 6, rowTwips(7, 15))
                                  : GlyphBlockCost(3, 1, rowTwips(3, 0));
        if (!run.countFirst(cost))
            break;
        if (!run.lineVisible())
            continue;
        const QString name = setName(set);
        if (set == 0)
            printSetZero(target, name);
        else
            printOtherSet(target, set, name);
    }
    return run.finish();
}

int PrintCharacterSetsFull(const ReportArgs &args)
{
    core::CoreState &cs = core::coreState();
    // Both values are read before chooseCellSize, which already changes the font size.
    const int rememberedSet = cs.CurrentCharSet;
    const int rememberedSize = cs.CurrentFontSize;
    chooseCellSize(args);
    text::FNTSIZE(10);
    const core::QueryResult rows = core::AdventureConnection().query(
        u"SELECT charset, charsetname, charnum, charvals FROM characters ORDER BY charkey"_s);
    ReportRun run(args, {u"Full Listing of Character Sets"_s, QString(), core::FormatTemplateOf(u"Char!%t27!Char"_s, 0),
                         core::FormatTemplateOf(u" Set Char Set Name!%t28!Num Char Character Values"_s, 0),
                         core::FormatTemplateOf(u"---- !%c20-! ---- ---- !%c32-"_s, 0)});
    ReportTarget &target = *args.PrintObj;
    const QString lineStart = u" !%s3! !%a20!  !%s3!   !"_s;
    // Turns false when the run stops among the glyphs, so that the pattern loop below does not
    // start.
    bool going = true;
    for (const auto &row : rows.rows) {
        if (!run.countFirst(1)) {
            going = false;
            break;
        }
        const int set = row[0].toInt();
        // Rows follow charkey, so the set is switched only where it differs from the one before.
        if (set != cs.CurrentCharSet)
            text::CHARSET(set);
        if (!run.lineVisible())
            continue;
        const int code = row[2].toInt();
        target.printPart(core::FormatTemplate(lineStart, {row[0], row[1], row[2]}));
        // Codes outside the store have no image; the line still lists the row.
        if (code >= 0 && code <= core::GlyphStore::LastCode)
            paintCell(target, code, GlyphImage(code));
        // The values start under their heading, clear of the glyph's column.
        target.printLine(core::FormatTemplate(u"   !%a"_s, {row[3]}));
    }
    for (int v = 1; going && v <= ShadeCount; ++v) {
        if (!run.countFirst(1))
            break;
        if (!run.lineVisible())
            continue;
        // Patterns belong to no set; 999 and KSHADEs fill the set and name columns so that the
        // glyph line's template serves here too.
        target.printPart(core::FormatTemplateOf(lineStart, 999, u"KSHADEs"_s, v));
        paintCell(target, core::GlyphStore::LastCode, ShadeImage(v));
        target.printLine(core::FormatTemplateOf(u"   !%a"_s, core::ShadePattern(v)));
    }
    const int last = run.finish();
    if (cs.CurrentCharSet != rememberedSet)
        text::CHARSET(rememberedSet);
    if (cs.CurrentFontSize != rememberedSize)
        text::FNTSIZE(rememberedSize);
    return last;
}

void PrintGlyphCell(ReportTarget &printer, int code)
{
    paintCell(printer, code, GlyphImage(code));
    // One pixel beyond the cell size is just what paintCell adds to large cells, so those meet
    // edge to edge: a 120-twip cell at 15 twips to a pixel is painted 135 wide and moves on 135.
    printer.setCurrentX(printer.currentX() + cellSize() + twipsPerPixelX());
}

void PrintGlyphNewRow(ReportTarget &printer)
{
    printer.setCurrentX(0);
    printer.setCurrentY(printer.currentY() + cellSize() + twipsPerPixelY());
}

} // namespace orvix::printing
