#pragma once

#include <QString>

#include <array>
#include <vector>

namespace orvix::ide {

// One entry of the authoring window's menus, as the window's design has it.
struct MenuEntryDef
{
    QString menu;     // "mnuFile", "mnuEdit", "mnuView", "mnuToolsSpecPrints", "mnuUTools", "mnuHelp"
    QString name;     // "mnuFileNewAdv", ... ; "-" for a separator
    QString caption;
    QString shortcut; // "Ctrl+P", or empty
    bool visible = true;
    bool enabled = true;
};

struct MenuDef
{
    QString name;
    QString caption;
    bool visible = true;
    // The menu it opens from: "" for the menu bar.
    QString parent = {};
    // Shown only in developer mode (from start-up on).
    bool developer = false;
};

// The menus of the authoring window in menu-bar order (each submenu after
// the menu that holds it), and their entries in menu order.
const std::vector<MenuDef> &IdeMenuBar();
const std::vector<MenuEntryDef> &IdeMenuEntries();

// One toolbar button: its key, its tip, and the menu entry whose command it runs
// (empty for the places the find controls take).
struct ToolButtonDef
{
    QString key;
    QString tip;
    QString command;
};
const std::vector<ToolButtonDef> &IdeToolButtons();

// A menu caption as a message shows it: "&&" is a literal "&", any other "&"
// only marks the access key ("&Run && Test Adventure" reads "Run & Test Adventure").
QString MenuTextPlain(const QString &caption);

// One of the eleven entry commands of the Edit menu and its toolbar button as
// a shown table sets them: caption and tip ("" keeps the design's), and
// whether the table's dictionary allows it (shown and enabled) or not
// (hidden and disabled).
struct EditCommandState
{
    QString menuEntry;
    QString button;
    QString caption;
    QString tip;
    bool allowed = false;
};
// For table `currentSet` (process view `esNum`) with its eleven switches in
// the dictionary's order (AllowAdd, AllowAddBef, AllowDelete, AllowEdit,
// AllowLoad, AllowSave, AllowPrint, AllowPrPre, AllowImpExp, AllowExp,
// AllowChgSort). Add and Add Before are offered only on the tables they
// have a command for, whatever the switches say.
std::array<EditCommandState, 11> EditCommandStates(int currentSet, int esNum, const std::array<bool, 11> &allowed);

// Whether Edit > Add has a command for table `currentSet`: locations,
// messages, objects, process tables, system messages, the vocabulary, flags,
// character sets and pictures. There is none for process descriptions.
bool TableHasAdd(int currentSet);

// A menu entry an opened adventure switches: enabled or not, and shown when `show`.
struct MenuSwitch
{
    QString name;
    bool enabled = true;
    bool show = false;
};
// The View entries that follow the adventure's type and switches and developer mode: the
// Character Editor follows its character sets, the Graphics Editor its pictures.
std::vector<MenuSwitch> AdventureViewSwitches(const QString &adventureType, bool useCharSets, bool useGraphics,
                                              bool developerMode);

} // namespace orvix::ide
