#pragma once

#include <QString>

#include <vector>

namespace orvix::ide {

// One entry of the authoring window's menus, as the window's design has it.
struct MenuEntryDef
{
    QString menu;     // "mnuFile", "mnuEdit", "mnuView", "mnuTools", "mnuUTools", "mnuHelp"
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
};

// The menus of the authoring window in menu-bar order, and their entries in menu order.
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

} // namespace orvix::ide
