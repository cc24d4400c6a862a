/*
 * Holds the authoring window's menus, menu entries and toolbar buttons as fixed tables, and works
 * out how some of them change with the table on show and with the opened adventure. The tables are
 * tied together by name strings alone: an entry names its menu, a button names the entry it runs,
 * and a computed state names both an entry and a button. A name changed in one place must
 * therefore change in the others too. The functions return descriptions and touch no window
 * themselves. Apart from the tables, each built once on its first call, nothing is kept between
 * calls.
 */
#include "IdeMenus.h"

#include "TableViews.h"
#include "core/TableCatalogue.h"

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

const std::vector<MenuDef> &IdeMenuBar()
{
    // Fields are positional: name, caption, visible, parent, developer. The {} in the mnuTools row
    // is an empty parent; it is spelled out so that the last `true` reaches the developer flag.
    // mnuToolsSpecPrints is marked visible, yet it opens from mnuTools, which starts hidden.
    static const std::vector<MenuDef> menus = {
        {u"mnuFile"_s, u"&File"_s, true},
        {u"mnuEdit"_s, u"&Edit"_s, false},
        {u"mnuView"_s, u"&View"_s, false},
        // The developer's own tools.
        {u"mnuTools"_s, u"&My Tools"_s, false, {}, true},
        {u"mnuToolsSpecPrints"_s, u"&Special Prints"_s, true, u"mnuTools"_s},
        {u"mnuUTools"_s, u"&Tools"_s, true},
        {u"mnuHelp"_s, u"&Help"_s, true},
    };
    return menus;
}

const std::vector<MenuEntryDef> &IdeMenuEntries()
{
    // The two trailing booleans are visible, then enabled: `{}, false` hides an entry, `{}, false,
    // false` hides and disables it, and `true, false` shows it disabled. Separators share the name
    // "-", so a search by name cannot tell them apart. The "<>" captions of the Edit menu are
    // replaced by those EditCommandStates builds. The letter case of mnufileAddEntry and
    // MnuEditFind differs from their neighbours', and the buttons repeat it exactly; QString's ==
    // is case-sensitive, so keep them alike.
    static const std::vector<MenuEntryDef> entries = {
        {u"mnuFile"_s, u"mnuFileNewAdv"_s, u"New &Adventure"_s, {}},
        {u"mnuFile"_s, u"mnuFileLoadAdv"_s, u"&Open Adventure"_s, {}},
        {u"mnuFile"_s, u"mnuFileCloseAdv"_s, u"&Close Adventure"_s, {}},
        {u"mnuFile"_s, u"mnuFileSave"_s, u"&Save as..."_s, {}},
        {u"mnuFile"_s, u"-"_s, {}, {}},
        {u"mnuFile"_s, u"mnuFilePrint"_s, u"&Print"_s, u"Ctrl+P"_s},
        {u"mnuFile"_s, u"mnuFilePrintPre"_s, u"P&rint Preview"_s, {}},
        {u"mnuFile"_s, u"-"_s, {}, {}},
        {u"mnuFile"_s, u"mnuFileUnBrenn"_s, u"Decompile Spectrum &Game "_s, {}},
        {u"mnuFile"_s, u"mnuFileExport"_s, u"&Export Adventure"_s, {}},
        {u"mnuFile"_s, u"mnuFileImport"_s, u"&Imports"_s, {}},
        {u"mnuFile"_s, u"mnuFileVerify"_s, u"&Verify Adventure"_s, {}},
        {u"mnuFile"_s, u"mnuFileRunTest"_s, u"&Run && Test Adventure"_s, u"Ctrl+R"_s},
        {u"mnuFile"_s, u"mnuFilePackage"_s, u"Package your game for &Distribution"_s, {}},
        {u"mnuFile"_s, u"-"_s, {}, {}},
        {u"mnuFile"_s, u"mnuFileExit"_s, u"E&xit"_s, u"Ctrl+X"_s},
        {u"mnuFile"_s, u"-"_s, {}, {}},

        {u"mnuEdit"_s, u"mnufileAddEntry"_s, u"Add &New <>"_s, u"Ctrl+N"_s, true, false},
        {u"mnuEdit"_s, u"mnuFileAddEntryBefore"_s, u"Add New Entry &Before Selected Entry"_s, u"Ctrl+B"_s, false,
         false},
        {u"mnuEdit"_s, u"mnuFileEditEntry"_s, u"&Edit <>"_s, u"Ctrl+E"_s, true, false},
        {u"mnuEdit"_s, u"mnuFileDeleteEntry"_s, u"&Delete <>"_s, {}, true, false},
        {u"mnuEdit"_s, u"mnuFileLoadEntry"_s, u"&Load <>"_s, u"Ctrl+L"_s},
        {u"mnuEdit"_s, u"mnuFileSaveEntry"_s, u"&Save <>"_s, {}},
        {u"mnuEdit"_s, u"MnuEditFind"_s, u"&Find"_s, u"Ctrl+F"_s},
        {u"mnuEdit"_s, u"mnuEditImport"_s, u"&Import"_s, {}},
        {u"mnuEdit"_s, u"mnuEditExport"_s, u"E&xport"_s, {}},
        {u"mnuEdit"_s, u"mnuEditSort"_s, u"&Change Sort Sequence"_s, {}, false, false},

        {u"mnuView"_s, u"mnuViewLocs"_s, u"&Locations table"_s, {}},
        {u"mnuView"_s, u"mnuViewObjects"_s, u"&Objects Table"_s, {}},
        {u"mnuView"_s, u"mnuViewMess"_s, u"&Messages Table"_s, {}},
        {u"mnuView"_s, u"mnuViewVoc"_s, u"&Vocabulary Table"_s, {}},
        {u"mnuView"_s, u"mnuViewEvents"_s, u"Process &0 (Response)"_s, {}},
        {u"mnuView"_s, u"mnuViewStatus"_s, u"Process &1"_s, {}},
        {u"mnuView"_s, u"mnuViewProcess2"_s, u"Process &2"_s, {}},
        {u"mnuView"_s, u"mnuViewProcess3"_s, u"Process &3 and above"_s, {}},
        {u"mnuView"_s, u"mnuViewSysMsg"_s, u"&System Messages Table"_s, {}},
        {u"mnuView"_s, u"mnuViewAdventure"_s, u"&Adventure Settings"_s, {}},
        {u"mnuView"_s, u"mnuViewFlag"_s, u"&Flag Documentation"_s, {}},
        {u"mnuView"_s, u"mnuViewProcDesc"_s, u"&Process Table Descriptions"_s, {}, false, false},
        {u"mnuView"_s, u"mnuViewCharacter"_s, u"&Character Editor"_s, {}},
        {u"mnuView"_s, u"mnuViewGraphic"_s, u"&Graphics Editor"_s, {}},
        {u"mnuView"_s, u"mnuViewCondAct"_s, u"Con&dition/Action Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewDatabase"_s, u"Database Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewTables"_s, u"&Tables Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewPackage"_s, u"Pac&kage Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewSystem"_s, u"S&ystem Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewCodes"_s, u"Sp&ecial Codes Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewCommands"_s, u"Grap&hics Commands Table"_s, {}, false},
        {u"mnuView"_s, u"mnuViewTemplate"_s, u"Key&board Template Table"_s, {}, false},

        {u"mnuToolsSpecPrints"_s, u"mnuToolElse"_s, u"&ELSE Template Print"_s, {}},
        {u"mnuUTools"_s, u"mnuUToolKeyChg"_s, u"&Key Change"_s, {}, false, false},
        {u"mnuUTools"_s, u"mnuUToolLstRecs"_s, u"&Last Records"_s, {}},
        {u"mnuUTools"_s, u"mnuUToolDecomp"_s, u"&Decompile"_s, {}},
        {u"mnuUTools"_s, u"mnuUToolWalks"_s, u"&Walkthroughs"_s, {}},
        {u"mnuUTools"_s, u"mnuUToolMap"_s, u"&Map"_s, {}},
        {u"mnuHelp"_s, u"mnuHelpDoc"_s, u"&Help on Orvix"_s, {}},
        {u"mnuHelp"_s, u"mnuHelpAbout"_s, u"&About Orvix IDE"_s, {}},
    };
    return entries;
}

const std::vector<ToolButtonDef> &IdeToolButtons()
{
    // Only the key is unique here: "Find" and "In" both run MnuEditFind. FindBox and ComboBox have
    // no command, so code that looks up a button's entry must expect an empty name. LoadSet and
    // SaveSet start without a tip and get one from EditCommandStates.
    static const std::vector<ToolButtonDef> buttons = {
        {u"NewAdv"_s, u"Create New Adventure"_s, u"mnuFileNewAdv"_s},
        {u"Open"_s, u"Load an Adventure"_s, u"mnuFileLoadAdv"_s},
        {u"Decomp"_s, u"Decompile Spectrum Game"_s, u"mnuFileUnBrenn"_s},
        {u"Import"_s, u"Import Source Files"_s, u"mnuFileImport"_s},
        {u"Export"_s, u"Export Database"_s, u"mnuFileExport"_s},
        {u"Verify"_s, u"Verify Adventure"_s, u"mnuFileVerify"_s},
        {u"Run"_s, u"Run & Test Adventure"_s, u"mnuFileRunTest"_s},
        {u"Package"_s, u"Package your Game for Distribution"_s, u"mnuFilePackage"_s},
        {u"Map"_s, u"Map of the Locations"_s, u"mnuUToolMap"_s},
        {u"NewTab"_s, u"Add New <>"_s, u"mnufileAddEntry"_s},
        {u"AddNewBefore"_s, u"Add New Entry Before Selected Entry"_s, u"mnuFileAddEntryBefore"_s},
        {u"Edit"_s, u"Edit <>"_s, u"mnuFileEditEntry"_s},
        {u"Delete"_s, u"Delete <>"_s, u"mnuFileDeleteEntry"_s},
        {u"LoadSet"_s, {}, u"mnuFileLoadEntry"_s},
        {u"SaveSet"_s, {}, u"mnuFileSaveEntry"_s},
        {u"BatImp"_s, u"Batch Import"_s, u"mnuEditImport"_s},
        {u"BatExp"_s, u"Batch Export"_s, u"mnuEditExport"_s},
        {u"TabSort"_s, u"Change Sort Sequence"_s, u"mnuEditSort"_s},
        {u"Print"_s, u"Print"_s, u"mnuFilePrint"_s},
        {u"Preview"_s, u"Print Preview"_s, u"mnuFilePrintPre"_s},
        {u"Find"_s, u"Find <what> IN <Field> (CTRL/F)"_s, u"MnuEditFind"_s},
        {u"FindBox"_s, {}, {}},
        {u"In"_s, u"Find <what> IN <Field> (CTRL/F)"_s, u"MnuEditFind"_s},
        {u"ComboBox"_s, {}, {}},
        {u"Exit"_s, u"Exit"_s, u"mnuFileExit"_s},
    };
    return buttons;
}

// Scans left to right and takes ampersands in pairs, so "&&&Map" gives "&Map": the first two make
// one literal "&", the third only marks the M. An empty caption gives an empty text.
QString MenuTextPlain(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) != u'&') {
            text += caption.at(i);
            continue;
        }
        // The bounds check comes first because a caption may end in a single "&", which is then
        // dropped. The extra step over the second "&" keeps it from being read as the start of
        // another mark.
        if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
            text += u'&';
            ++i;
        }
    }
    return text;
}

// Builds all eleven rows whatever is allowed, then fills in the permissions by position. The
// caller therefore gets texts for forbidden commands too and must look at `allowed` before
// offering one.
std::array<EditCommandState, 11> EditCommandStates(int currentSet, int esNum, const std::array<bool, 11> &allowed)
{
    // The entry name keeps its blanks: "Vocabulary " gives "Edit Vocabulary ".
    const QString l = EntryName(currentSet, esNum);
    // " Set" follows the entry name, once: "Character Set" already ends in it.
    const QString set = l.trimmed().endsWith(u" Set"_s) ? QString() : u" Set"_s;
    // Save, Print and Print Preview take the suffix for every table, Add only for the character
    // sets. An entry name of "Character" would give "&Add Character Set" there.
    const bool characters = currentSet == core::Slot::Characters;
    // Row order must stay that of `allowed`, not that of the Edit menu: Delete stands before Edit
    // here and after it in the menu. Swapping the two rows would give each the other's switch.
    std::array<EditCommandState, 11> states = {{
        {u"mnufileAddEntry"_s, u"NewTab"_s, u"&Add "_s + l + (characters ? set : QString()),
         u"Add "_s + l + u" (CTRL/N)"_s + (characters ? set : QString())},
        {u"mnuFileAddEntryBefore"_s, u"AddNewBefore"_s, u"Add "_s + l + u" &Before Current Entry"_s,
         u"Add "_s + l + u" Before Current Entry"_s},
        {u"mnuFileDeleteEntry"_s, u"Delete"_s, u"&Delete "_s + l, u"Delete "_s + l},
        {u"mnuFileEditEntry"_s, u"Edit"_s, u"&Edit "_s + l, u"Edit "_s + l + u" (CTRL/E)"_s},
        {u"mnuFileLoadEntry"_s, u"LoadSet"_s, u"&Load "_s + l, u"Load "_s + l + u" (CTRL/L)"_s},
        {u"mnuFileSaveEntry"_s, u"SaveSet"_s, u"&Save "_s + l + set, u"Save "_s + l + set},
        // Each keeps an access key of its own; the File menu's "R" is Run & Test's.
        {u"mnuFilePrint"_s, u"Print"_s, u"&Print "_s + l + set, u"Print "_s + l + set},
        {u"mnuFilePrintPre"_s, u"Preview"_s, u"Print Previe&w "_s + l + set, u"Print Preview "_s + l + set},
        {u"mnuEditImport"_s, u"BatImp"_s, {}, {}},
        {u"mnuEditExport"_s, u"BatExp"_s, {}, {}},
        {u"mnuEditSort"_s, u"TabSort"_s, {}, {}},
    }};
    for (size_t i = 0; i < states.size(); ++i)
        states[i].allowed = allowed[i];
    // A command that would do nothing is not offered, menu nor shortcut.
    states[0].allowed = states[0].allowed && TableHasAdd(currentSet);
    // Both restrictions follow the loop, which would otherwise overwrite them with the plain
    // switches. They can only take a permission away, since a switch that is false stays false.
    states[1].allowed = states[1].allowed && currentSet == core::Slot::ProcessTables;
    return states;
}

// Any number outside the list, negative ones included, gives false. For table 5, Add is thus off
// in EditCommandStates even when allowed[0] is true. A table that gains an Add command must be
// listed here as well.
bool TableHasAdd(int currentSet)
{
    static constexpr int withAdd[] = {1, 2, 4, 6, 7, 8, 9, 33, 34};
    return std::find(std::begin(withAdd), std::end(withAdd), currentSet) != std::end(withAdd);
}

// The type is compared exactly, so only "Brenn" turns off the entries for process 2 and for
// process 3 and above; an empty type leaves both enabled.
std::vector<MenuSwitch> AdventureViewSwitches(const QString &adventureType, bool useCharSets, bool useGraphics,
                                              bool developerMode)
{
    // Each editor is offered when the adventure uses what it edits.
    const bool notBrenn = adventureType != u"Brenn"_s;
    // These four entries are visible by design, so `show` stays false and only `enabled` matters.
    std::vector<MenuSwitch> switches = {
        {u"mnuViewCharacter"_s, useCharSets, false},
        {u"mnuViewGraphic"_s, useGraphics, false},
        {u"mnuViewProcess2"_s, notBrenn, false},
        {u"mnuViewProcess3"_s, notBrenn, false},
    };
    if (developerMode) {
        // These are the View entries IdeMenuEntries hides, hence `show` is true. Outside developer
        // mode they get no row at all, and the result has four rows instead of twelve.
        for (const char16_t *name : {u"mnuViewCodes", u"mnuViewCommands", u"mnuViewCondAct", u"mnuViewDatabase",
                                     u"mnuViewPackage", u"mnuViewSystem", u"mnuViewTables", u"mnuViewTemplate"})
            switches.push_back({QString::fromUtf16(name), true, true});
    }
    return switches;
}

} // namespace orvix::ide
