// The main window's menus and toolbar: building them from their tables, the
// route from a command's name to its handler, and which entries and buttons
// are on for the open adventure and the shown table.
#include "frmOrvIDEMain.h"

#include "AdventureFiles.h"
#include "CharacterCommands.h"
#include "EntryCommands.h"
#include "FindCommands.h"
#include "IdeMenus.h"
#include "RunAndTest.h"
#include "TableViews.h"
#include "ToolCommands.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/TableCatalogue.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/RecordsetTableModel.h"
#include "repair/KeyChange.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

// Menus are made first, then their entries, then the entries that show a table are rewired. Both
// lookups go through m_menus by name, so IdeMenuBar() has to list a parent before its submenus,
// and an entry's menu has to exist before the entry is added.
void frmOrvIDEMain::buildMenus()
{
    for (const MenuDef &def : IdeMenuBar()) {
        QMenu *menu = def.parent.isEmpty() ? menuBar()->addMenu(def.caption)
                                           : m_menus.value(def.parent)->addMenu(def.caption);
        menu->setObjectName(def.name);
        // A menu marked for developers shows only in developer mode unless it is visible anyway.
        // With visible false and developer true, for example, it appears when DeveloperMode is
        // true and stays hidden otherwise.
        menu->menuAction()->setVisible(def.visible || (def.developer && core::coreState().DeveloperMode));
        m_menus.insert(def.name, menu);
    }
    for (const MenuEntryDef &def : IdeMenuEntries()) {
        QMenu *menu = m_menus.value(def.menu);
        if (def.name == u"-"_s) {
            menu->addSeparator();
            continue;
        }
        QAction *a = menu->addAction(def.caption);
        a->setObjectName(def.name);
        if (!def.shortcut.isEmpty())
            a->setShortcut(QKeySequence(def.shortcut));
        a->setVisible(def.visible);
        a->setEnabled(def.enabled);
        // The name is copied into the handler, because def refers to an element of the loop and
        // the handler runs long after the loop has ended.
        const QString name = def.name;
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_actions.insert(def.name, a);
    }
    // The recent files follow the last separator of the File menu.
    m_mruSeparator = m_menus.value(u"mnuFile"_s)->actions().last();
    // Entries that name a table view were connected to runCommand above. That connection is taken
    // off first: runCommand finds the same view by its menu name, so keeping both would show the
    // table twice for one click.
    for (const TableView &view : TableViews()) {
        const int set = view.currentSet;
        const int es = view.esNum;
        if (QAction *a = m_actions.value(view.menuName)) {
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this, set, es] { ShowView(set, es); });
        }
    }
}

// Buttons are kept in m_buttons under their key, while the command they run is a separate name
// passed to runCommand. A button thus takes the same route as a menu entry with that name.
void frmOrvIDEMain::buildToolbar()
{
    Toolbar1 = addToolBar(u"Toolbar1"_s);
    Toolbar1->setObjectName(u"Toolbar1"_s);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const ToolButtonDef &def : IdeToolButtons()) {
        if (def.key == u"FindBox"_s) {
            txtToolBar = new QLineEdit(Toolbar1);
            txtToolBar->setObjectName(u"txtToolBar"_s);
            txtToolBar->setMaximumWidth(160);
            // A toolbar shows or hides an embedded widget through the action addWidget() returns,
            // so that action is stored, not the line edit. The find box and the field list can
            // then be switched by key like ordinary buttons.
            m_buttons.insert(def.key, Toolbar1->addWidget(txtToolBar));
            continue;
        }
        if (def.key == u"ComboBox"_s) {
            cboToolBar = new QComboBox(Toolbar1);
            cboToolBar->setObjectName(u"cboToolBar"_s);
            cboToolBar->setMinimumWidth(120);
            m_buttons.insert(def.key, Toolbar1->addWidget(cboToolBar));
            continue;
        }
        // The In action gets no icon, and a tool button without an icon shows its text even in the
        // icon-only style.
        QAction *a = def.key == u"In"_s ? Toolbar1->addAction(u"In"_s) : Toolbar1->addAction(iconFor(def.key), def.key);
        a->setObjectName(u"Toolbar1_"_s + def.key);
        a->setToolTip(def.tip);
        const QString command = def.command;
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
        m_buttons.insert(def.key, a);
    }
}

// Offers a name to one group of handlers after another, and the first that takes it ends the
// search. The order matters when two groups know the same name: help and the table views come
// before the command groups, and the table of member functions comes last.
void frmOrvIDEMain::runCommand(const QString &name)
{
    static const QHash<QString, void (frmOrvIDEMain::*)()> commands = {
        {u"mnuFileNewAdv"_s, &frmOrvIDEMain::mnuFileNewAdv_Click},
        {u"mnuFileLoadAdv"_s, &frmOrvIDEMain::mnuFileLoadAdv_Click},
        {u"mnuFileSave"_s, &frmOrvIDEMain::mnuFileSave_Click},
        {u"mnuFileCloseAdv"_s, &frmOrvIDEMain::mnuFileCloseAdv_Click},
        {u"mnuFileExit"_s, &frmOrvIDEMain::mnuFileExit_Click},
        {u"mnuFilePackage"_s, &frmOrvIDEMain::mnuFilePackage_Click},
        {u"mnuFilePrint"_s, &frmOrvIDEMain::mnuFilePrint_Click},
        {u"mnuFilePrintPre"_s, &frmOrvIDEMain::mnuFilePrintPre_Click},
        {u"mnuToolElse"_s, &frmOrvIDEMain::mnuToolElse_Click},
        {u"mnuFileImport"_s, &frmOrvIDEMain::mnuFileImport_Click},
        {u"mnuFileExport"_s, &frmOrvIDEMain::mnuFileExport_Click},
        {u"mnuFileUnBrenn"_s, &frmOrvIDEMain::mnuFileUnBrenn_Click},
        {u"mnuUToolDecomp"_s, &frmOrvIDEMain::mnuFileUnBrenn_Click},
        {u"mnuHelpAbout"_s, &frmOrvIDEMain::mnuHelpAbout_Click},
        {u"mnuUToolKeyChg"_s, &frmOrvIDEMain::mnuUToolKeyChg_Click},
        {u"mnuFileEditEntry"_s, &frmOrvIDEMain::mnuFileEditEntry_Click},
    };
    if (name == u"mnuHelpDoc"_s) {
        core::ShowHelp(core::HelpDefaultTopic);
        return;
    }
    // Menu entries for views call ShowView themselves, so this search serves names that arrive
    // another way, such as a toolbar button's command.
    for (const TableView &view : TableViews()) {
        if (view.menuName == name) {
            ShowView(view.currentSet, view.esNum);
            return;
        }
    }
    if (RunCharacterCommand(*this, name))
        return;
    if (RunToolCommand(*this, name))
        return;
    // This entry loads pictures only while table 34 is shown. On another table the name goes on to
    // the handlers below.
    if (name == u"mnuFileLoadEntry"_s && core::coreState().CurrentSet == 34) {
        loadPictureRecords();
        return;
    }
    // An unknown name gives a null member pointer. It is tested only after the test, find and
    // entry commands have declined, so their names need no row in the table above.
    const auto command = commands.value(name);
    try {
        if (RunTestCommand(*this, name) || RunFindCommand(*this, name) || RunEntryCommand(*this, name))
            return;
        if (!command) {
            reportNotReady(name);
            return;
        }
        (this->*command)();
    } catch (const core::OrvixError &e) {
        // An error whose message the user has already seen is dropped here, so that it does not
        // appear twice.
        if (!e.wasShown())
            core::ShowError(e.message());
    }
}

// The message uses the entry's present caption, which SetUpEdits may have changed for the shown
// table. A name without a menu entry is shown as it stands.
void frmOrvIDEMain::reportNotReady(const QString &name)
{
    const QAction *a = m_actions.value(name);
    const QString caption = a ? MenuTextPlain(a->text()) : name;
    core::ShowMessage(caption.trimmed() + u" is not available in this version of Orvix."_s);
}

void frmOrvIDEMain::restoreDesignState()
{
    // What the shown table changed (captions, tips, switches, the find box)
    // goes back to the window's design, as at start-up.
    for (const MenuEntryDef &def : IdeMenuEntries()) {
        QAction *a = m_actions.value(def.name);
        // Separators are in the table under "-" but were never put in m_actions, so their lookup
        // gives null.
        if (!a)
            continue;
        a->setText(def.caption);
        a->setVisible(def.visible);
        a->setEnabled(def.enabled);
    }
    for (const ToolButtonDef &def : IdeToolButtons()) {
        QAction *b = m_buttons.value(def.key);
        if (!b)
            continue;
        b->setToolTip(def.tip);
        // Buttons go back shown and enabled whatever the state of the adventure. Run after
        // InActivateMenus, this would undo the switching off done there.
        b->setVisible(true);
        b->setEnabled(true);
    }
    cboToolBar->clear();
    txtToolBar->clear();
}

// Enabled and visible change together, so a command that is not allowed disappears instead of
// being greyed. Either name may be missing from its map; the other half is still switched.
void frmOrvIDEMain::setPair(const QString &menuEntry, const QString &buttonKey, bool on)
{
    if (QAction *a = m_actions.value(menuEntry)) {
        a->setEnabled(on);
        a->setVisible(on);
    }
    if (QAction *b = m_buttons.value(buttonKey)) {
        b->setEnabled(on);
        b->setVisible(on);
    }
}

void frmOrvIDEMain::InActivateMenus()
{
    m_menus.value(u"mnuEdit"_s)->menuAction()->setVisible(false);
    m_menus.value(u"mnuView"_s)->menuAction()->setVisible(false);
    // These entries are greyed but stay in the menu. ActivateMenus turns them on again, except Key
    // Change, which comes back only when its own condition holds.
    for (const char16_t *name : {u"mnuFileCloseAdv", u"mnuFileSave", u"mnuFilePrint", u"mnuFilePrintPre",
                                 u"mnuFileExport", u"mnuFileVerify", u"mnuFileRunTest", u"mnuFilePackage",
                                 u"mnuUToolKeyChg"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(false);
    // The batch and sort buttons need a table too: without one they are refused here.
    for (const char16_t *key : {u"Run", u"Print", u"Preview", u"Export", u"Package", u"Verify", u"NewTab",
                                u"AddNewBefore", u"Delete", u"Edit", u"LoadSet", u"SaveSet", u"BatImp", u"BatExp",
                                u"TabSort"})
        m_buttons.value(QString::fromUtf16(key))->setEnabled(false);
    m_model->release();
}

void frmOrvIDEMain::ActivateMenus()
{
    const core::CoreState &cs = core::coreState();
    // The settings are read before the switches are worked out. Since cs is a reference, the type,
    // character set and graphics values passed below are those that stand after this call.
    ReadAdventureSettings();
    m_menus.value(u"mnuEdit"_s)->menuAction()->setVisible(true);
    for (const char16_t *name : {u"mnuFileCloseAdv", u"mnuFileSave", u"mnuFilePrint", u"mnuFilePrintPre",
                                 u"mnuFileExport", u"mnuFileVerify", u"mnuFileRunTest", u"mnuFilePackage"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(true);
    for (const MenuSwitch &entry : AdventureViewSwitches(cs.AdventureType, cs.UseCharSets, cs.UseGraphics, cs.DeveloperMode)) {
        QAction *a = m_actions.value(entry.name);
        // Enabled is set both ways, but visibility is only ever turned on here. An entry shown for
        // one adventure goes back to its designed visibility through restoreDesignState.
        a->setEnabled(entry.enabled);
        if (entry.show)
            a->setVisible(true);
    }
    // Key Change mends repeated keys, and a location Verify says to renumber.
    if (cs.DuplicateKeysFound || repair::LocationNeedsKeyChange()) {
        m_actions.value(u"mnuUToolKeyChg"_s)->setEnabled(true);
        m_actions.value(u"mnuUToolKeyChg"_s)->setVisible(true);
    }
    // The other buttons that InActivateMenus turns off are left alone here, because whether they
    // apply depends on the shown table, which SetUpEdits deals with.
    for (const char16_t *key : {u"Run", u"Print", u"Preview", u"Export", u"Package", u"Verify"})
        m_buttons.value(QString::fromUtf16(key))->setEnabled(true);
}

void frmOrvIDEMain::SetUpEdits()
{
    const core::CoreState &cs = core::coreState();
    // The switches start out false, so without an open adventure the command states are worked out
    // with nothing allowed.
    std::array<bool, 11> allowed{};
    if (adventureOpen()) {
        allowed = ReadEditSwitches(cs.CurrentSet);
        // The adventure row stays available where the Adventure view left it.
        const core::RecordsetPtr adventure = core::databaseState().SlotRecordsets[core::Slot::Adventure];
        // The null test has to come first, as the others use the recordset. A closed or empty
        // recordset, or one standing past its last row, has no current adventure row to read, so
        // the slot is opened again.
        if (!adventure || !adventure->isOpen() || adventure->RecordCount() == 0 || adventure->eof())
            core::OpenTable(core::Slot::Adventure, u"def"_s);
    }
    // The find box is emptied here, which is why ShowView fills it with SetUpFindComboBox after
    // this call and not before.
    cboToolBar->clear();
    txtToolBar->clear();
    for (const EditCommandState &state : EditCommandStates(cs.CurrentSet, cs.CurrentESNum, allowed)) {
        QAction *entry = m_actions.value(state.menuEntry);
        QAction *button = m_buttons.value(state.button);
        // An empty caption or tip means no change: the entry keeps the text it has now, which may
        // come from the table shown before.
        if (!state.caption.isEmpty())
            entry->setText(state.caption);
        if (!state.tip.isEmpty())
            button->setToolTip(state.tip);
        setPair(state.menuEntry, state.button, state.allowed);
    }
}

} // namespace orvix::ide
