#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::ide {

// One node of the tree of tables, as the catalogue places it.
struct TreeNode
{
    QString key;
    QString parentKey; // empty for the root
    QString text;
    QString iconKey;
    int tag = 0; // dbtreesort: the View command of the node
};

struct TableTreeResult
{
    std::vector<TreeNode> nodes; // in tree order; parents before their children
    QString statusText;
    bool showProcDesc = false; // the catalogue has the process descriptions
    QStringList skippedKeys;   // rows the tree cannot hold: parent not placed, or key used twice
};

// The tree of the open adventure's tables: reads the adventure's type and
// switches into the shared state, the next free process-entry and vocabulary
// numbers into `nextCaNum` / `nextVocIndex` (left alone for an empty table),
// and chooses the catalogue rows by type, switches and developer mode.
TableTreeResult LoadTreeView(int &nextCaNum, int &nextVocIndex);

// The status-bar text for the adventure's type and switches.
QString AdventureStatusText(const QString &type, bool graphics, bool charSets);

// True when a catalogue row of type `tableType` is placed for the adventure
// type (J for Brenn, Z for Orvix, K for ORV and any other type; C, G and D by
// switch).
bool TableTypePlaced(const QString &tableType, const QString &adventureType, bool useCharSets,
                     bool useGraphics, bool developerMode);

} // namespace orvix::ide
