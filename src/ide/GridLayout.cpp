/*
 * Works out how the grid shows a table: its caption, and each column's heading, visibility and
 * width. SetupGridLayout first finds the table's number and tree name, then reads the field rules
 * of that number, builds one column per field from them, and last settles the widths of expandable
 * columns. The queries go through shared recordset slots that are opened anew for each question,
 * so values are copied out before a slot is used again. StoreGridWidth writes a width to the same
 * dictionary row from which the layout later reads it.
 */
#include "GridLayout.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

constexpr int kTwipsPerChar = 120;
constexpr int kMinChars = 8;
constexpr int kMaxWidthTwips = 4320;
constexpr int kMaxStoredWidth = 32767; // GridWidth is a 16-bit column

// The width row of a field: fields "tablekey,expand,gridwidth" of the dictionary
// through its second slot. Field names compare without regard to case.
void openWidthRow(int currentSet, const QString &fieldName)
{
    core::OpenTable(core::Slot::SecondTables, u"tablekey,expand,gridwidth"_s,
                    u"tablenum = ? and fieldname = ? collate nocase"_s, QString(), {currentSet, fieldName});
}

} // namespace

int TwipsToPixels(int twips, int twipsPerPixel)
{
    const int per = std::max(twipsPerPixel, 1);
    // Adding half a pixel before the integer division rounds to the nearest: at 15 twips per
    // pixel, 100 twips give 107 / 15 = 7 pixels, where plain division would give 6.
    return (twips + per / 2) / per;
}

int PixelsToTwips(int pixels, int twipsPerPixel)
{
    return pixels * std::max(twipsPerPixel, 1);
}

int ExpandedWidthTwips(int chars)
{
    // The minimum applies to the characters and the maximum to the product: 3 characters give 960
    // twips, 20 give 2400, and 50 would give 6000 but stop at 4320.
    return std::min(std::max(chars, kMinChars) * kTwipsPerChar, kMaxWidthTwips);
}

GridLayout SetupGridLayout(const core::Recordset &rows, int currentSet, int esNum)
{
    using namespace core;
    GridLayout layout;

    // The catalogue row of the shown view; the four process views have their own.
    const bool catalogued = currentSet >= 1 && currentSet <= SlotCount && !TableSlots(currentSet).TableName.isEmpty();
    // The range test must come first, as it keeps TableSlots from being asked for a number outside
    // 1 to SlotCount.
    int treeOrder = catalogued ? TableSlots(currentSet).TreeOrder : -1;
    // The process views take consecutive tree orders from the catalogued one, so view 2 is looked
    // up at that order plus 2; views outside 0 to 3 are pulled to the nearest end.
    if (currentSet == Slot::ProcessTables)
        treeOrder += std::clamp(esNum, 0, 3);
    OpenTable(Slot::Databases, u"*"_s, u"dbtreesort=?"_s, QString(), {treeOrder});
    QString treeName;
    layout.tableNum = currentSet;
    if (!SlotRecordset(Slot::Databases).eof()) {
        layout.tableNum = SlotRecordset(Slot::Databases).intValue(u"dbnum"_s);
        treeName = SlotRecordset(Slot::Databases).text(u"dbtreename"_s);
    } else {
        // This second lookup supplies only a name; the table number stays currentSet. If it finds
        // nothing either, the caption begins with an empty name.
        OpenTable(Slot::Databases, u"*"_s, u"dbtreesort=?"_s, QString(), {currentSet});
        if (!SlotRecordset(Slot::Databases).eof())
            treeName = SlotRecordset(Slot::Databases).text(u"dbtreename"_s);
    }
    layout.caption = treeName + u" - "_s + QString::number(rows.RecordCount()) + u" records"_s;

    // The dictionary's rows of the table, by field name in lower case.
    struct FieldRule
    {
        int see = 1;
        bool expand = false;
        QString caption;
    };
    QHash<QString, FieldRule> rules;
    OpenTable(Slot::Tables, u"*"_s, u"tablenum=?"_s, QString(), {layout.tableNum});
    for (Recordset &rs = SlotRecordset(Slot::Tables); !rs.eof(); rs.moveNext()) {
        FieldRule rule;
        // A null See counts as 1, which shows the field.
        rule.see = rs.value(u"See"_s).isNull() ? 1 : rs.intValue(u"See"_s);
        rule.expand = rs.text(u"Expand"_s) == u"Y"_s;
        if (rs.fieldIndex(u"AltName"_s) >= 0)
            rule.caption = rs.text(u"AltName"_s).trimmed();
        // Keys are lower case to match the lookup below; if two rows name the same field, the
        // later one replaces the earlier.
        rules.insert(rs.text(u"FieldName"_s).toLower(), rule);
    }

    const CoreState &cs = coreState();
    const bool brennObjects = cs.AdventureType == u"Brenn"_s && layout.tableNum == Slot::Objects;
    for (int i = 0; i < rows.fieldCount(); ++i) {
        GridColumnLayout column;
        column.fieldName = rows.field(i).name;
        const QString lower = column.fieldName.toLower();
        const auto rule = rules.constFind(lower);
        column.caption = column.fieldName;
        // A field without a rule stays visible under its own name and is not expandable.
        if (rule != rules.cend()) {
            column.hidden = rule->see == 0 || (rule->see == 2 && !cs.DeveloperMode);
            column.expandable = rule->expand;
            if (!rule->caption.isEmpty())
                column.caption = rule->caption;
        }
        // Runs after the dictionary's rule, so it hides these fields even where See would show
        // them.
        if (brennObjects && (lower == u"objweight"_s || lower == u"objadject"_s || lower == u"objattr"_s))
            column.hidden = true;
        // Hidden columns are kept too, so that a column's index equals its field's index in the
        // rows; the width scan below relies on this.
        layout.columns.push_back(column);
    }

    // Expandable fields: the stored width, or while none is stored the longest value's.
    for (int i = 0; i < int(layout.columns.size()); ++i) {
        GridColumnLayout &column = layout.columns[size_t(i)];
        if (!column.expandable)
            continue;
        openWidthRow(currentSet, column.fieldName);
        Recordset &widthRow = SlotRecordset(Slot::SecondTables);
        if (widthRow.eof())
            continue;
        // Null, zero and negative widths all count as not stored.
        const int stored = widthRow.value(u"gridwidth"_s).isNull() ? 0 : widthRow.intValue(u"gridwidth"_s);
        if (stored > 0) {
            column.widthTwips = stored;
            continue;
        }
        // With no rows the length stays 0 and the column gets the minimum of 960 twips.
        int longest = 0;
        for (int row = 0; row < rows.RecordCount(); ++row)
            longest = std::max(longest, int(valueToText(rows.valueAt(row, i)).size()));
        column.widthTwips = ExpandedWidthTwips(longest);
        column.computed = true;
    }
    return layout;
}

bool StoreGridWidth(int currentSet, const QString &fieldName, int twips)
{
    using namespace core;
    if (fieldName.isEmpty())
        return false;
    openWidthRow(currentSet, fieldName);
    Recordset &rs = SlotRecordset(Slot::SecondTables);
    if (rs.eof() || rs.text(u"expand"_s) != u"Y"_s)
        return false;
    // The lower bound of 1 matters because a stored 0 would be read back as no width at all; 40000
    // is stored as 32767.
    rs.setValue(u"gridwidth"_s, std::clamp(twips, 1, kMaxStoredWidth));
    rs.update();
    return true;
}

} // namespace orvix::ide
