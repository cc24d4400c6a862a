#pragma once

#include "core/Recordset.h"

#include <QString>

#include <vector>

namespace orvix::ide {

// Twips (1/1440 inch) and screen pixels, through the screen's twips per pixel
// (a value below 1 counts as 1). Pixels round to the nearest whole pixel.
int TwipsToPixels(int twips, int twipsPerPixel);
int PixelsToTwips(int pixels, int twipsPerPixel);

// The width of an expandable column whose longest value has `chars`
// characters: 120 twips a character, at least 8 characters, at most 4320
// twips (36 characters).
int ExpandedWidthTwips(int chars);

// One column of the grid, in the order of the shown rows' fields.
struct GridColumnLayout
{
    QString fieldName;
    QString caption;       // the dictionary's caption, or the field name
    bool hidden = false;
    bool expandable = false;
    int widthTwips = 0;    // 0: the grid's own width
    bool computed = false; // computed now: the width the grid gives it is stored back
};

struct GridLayout
{
    int tableNum = 0;  // the dictionary's table of the rows
    QString caption;   // "<tree name> - <n> records"
    std::vector<GridColumnLayout> columns;
};

// The grid's layout for `rows` shown as table `currentSet` (for table 6 the
// process view `esNum`), from the catalogue and the data dictionary: fields
// with See 0 are hidden, with See 2 too outside developer mode, and a Brenn
// adventure's objects hide their weight, adjective and attributes. An
// expandable field takes its stored width, or, while none is stored, the
// width of its longest value. Damaged rows leave what they describe at the
// grid's defaults: a table the catalogue lacks is looked up under its own
// number, a field without a width row keeps the grid's width.
GridLayout SetupGridLayout(const core::Recordset &rows, int currentSet, int esNum);

// Stores `twips` as the grid width of `fieldName` in table `currentSet`
// when the dictionary marks the field expandable; true when stored.
bool StoreGridWidth(int currentSet, const QString &fieldName, int twips);

} // namespace orvix::ide
