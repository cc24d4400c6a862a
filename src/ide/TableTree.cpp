/*
 * Builds the table tree of an adventure as a flat list of nodes in which a parent comes before its
 * children. LoadTreeView() first copies the adventure's type and switches into the core state,
 * because the filters on the catalogue rows read them there. Rows are then chosen either by table
 * type, through TableTypePlaced(), or by fixed tree keys, depending on whether table 35 is
 * present. A chosen row that cannot be hung in the tree ends up in `skippedKeys`.
 */
#include "TableTree.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The match is exact, case included: "brenn" gets K, not J.
QChar typeLetter(const QString &adventureType)
{
    if (adventureType == u"Brenn"_s)
        return u'J';
    if (adventureType == u"Orvix"_s)
        return u'Z';
    // ORV, and any type the program does not know, which it runs by ORV's rules
    // (without a letter the root and so the whole tree would be missing).
    return u'K';
}

} // namespace

QString AdventureStatusText(const QString &type, bool graphics, bool charSets)
{
    return u"Adventure Type: "_s + type + u"     Graphics: "_s + (graphics ? u"ON"_s : u"OFF"_s)
           + u"    CharSets: "_s + (charSets ? u"ON"_s : u"OFF"_s);
}

bool TableTypePlaced(const QString &tableType, const QString &adventureType, bool useCharSets, bool useGraphics,
                     bool developerMode)
{
    if (tableType == u"KJZ"_s || tableType == u"KZ"_s) {
        // The type's letters say which adventures have the table: KZ is placed for "Orvix" (Z) and
        // for the fallback K, but not for "Brenn" (J).
        return tableType.contains(typeLetter(adventureType));
    }
    if (tableType == u"D"_s)
        return developerMode;
    if (tableType == u"C"_s)
        return useCharSets;
    if (tableType == u"G"_s)
        return useGraphics;
    return false;
}

// `nextCaNum` and `nextVocIndex` keep the caller's values when their tables have no rows, so they
// must be set beforehand.
TableTreeResult LoadTreeView(int &nextCaNum, int &nextVocIndex)
{
    using namespace core;
    CoreState &cs = coreState();
    TableTreeResult result;

    Recordset &adventure = OpenAdventureRow();
    cs.UseGraphics = adventure.boolValue(u"Graphics"_s);
    cs.UseCharSets = adventure.boolValue(u"CharSets"_s);
    cs.AdventureType = adventure.text(u"AdvenType"_s);
    cs.AdventureTypeLower = cs.AdventureType.toLower();
    const QString adventureName = adventure.text(u"AdvName"_s);
    result.statusText = AdventureStatusText(cs.AdventureType, cs.UseGraphics, cs.UseCharSets);

    // Sorted downwards, so the first row has the highest number: 12 there makes the next one 13.
    OpenTable(Slot::ProcessTables, u"*"_s, QString(), u"canum desc"_s);
    if (!SlotRecordset(Slot::ProcessTables).eof())
        nextCaNum = SlotRecordset(Slot::ProcessTables).intValue(u"CaNum"_s) + 1;
    OpenTable(Slot::Vocabulary, u"*"_s, QString(), u"vocindex desc"_s);
    if (!SlotRecordset(Slot::Vocabulary).eof())
        nextVocIndex = SlotRecordset(Slot::Vocabulary).intValue(u"VocIndex"_s) + 1;

    // This first opening only tests for the row; the answer is read before the slot is opened
    // again with the rows to show.
    OpenTable(Slot::Databases, u"*"_s, u"dbnum=35"_s);
    result.showProcDesc = !SlotRecordset(Slot::Databases).eof();
    if (result.showProcDesc)
        OpenTable(Slot::Databases, u"*"_s);
    else
        OpenTable(Slot::Databases, u"*"_s, u"dbtreesort<16"_s);

    OpenTable(Slot::Tables, u"*"_s, u"tablenum=35"_s);
    const bool currentRules = !SlotRecordset(Slot::Tables).eof();

    QSet<QString> placedKeys;
    // Takes a row only if its parent was placed earlier, so the result depends on the order of the
    // rows: a child read before its parent is skipped.
    auto place = [&](Recordset &row, bool trimmed) {
        TreeNode node;
        node.key = row.text(u"dbtreekey"_s);
        QString parent = row.text(u"dbtreeparent"_s);
        if (trimmed) {
            node.key = node.key.trimmed();
            parent = parent.trimmed();
        }
        node.iconKey = row.text(u"dbtreeiconkey"_s);
        node.tag = row.intValue(u"dbtreesort"_s);
        // Such a row is a root: it needs no parent and bears the adventure's name, not its own.
        if (parent == u"0_"_s) {
            if (placedKeys.contains(node.key)) {
                result.skippedKeys.append(node.key);
                return;
            }
            node.text = adventureName;
        } else {
            // A row whose parent is not placed (or a key used twice) cannot be shown.
            if (!placedKeys.contains(parent) || placedKeys.contains(node.key)) {
                result.skippedKeys.append(node.key);
                return;
            }
            node.parentKey = parent;
            node.text = row.text(u"dbtreename"_s);
        }
        placedKeys.insert(node.key);
        result.nodes.push_back(node);
    };

    Recordset &catalogue = SlotRecordset(Slot::Databases);
    for (catalogue.moveFirst(); !catalogue.eof(); catalogue.moveNext()) {
        if (currentRules) {
            // A row filtered out here is not listed in `skippedKeys`, but a chosen row beneath it
            // is, since its parent is missing.
            if (TableTypePlaced(catalogue.text(u"tabletype"_s), cs.AdventureType, cs.UseCharSets, cs.UseGraphics,
                                cs.DeveloperMode))
                place(catalogue, false);
            continue;
        }
        const QString key = catalogue.text(u"dbtreekey"_s);
        const QString parent = catalogue.text(u"dbtreeparent"_s).trimmed();
        // Root rows pass without a filter.
        if (parent != u"0_"_s) {
            if ((key == u"8_"_s || key == u"9_"_s) && cs.AdventureTypeLower == u"brenn"_s)
                continue;
            if (key.trimmed() == u"14_"_s && !cs.UseCharSets)
                continue;
            if (key.trimmed() == u"15_"_s && !cs.UseGraphics)
                continue;
        }
        // Trimmed, so that a padded key and its children's parent key still match.
        place(catalogue, true);
    }
    return result;
}

} // namespace orvix::ide
