// The authoring program's main window: its controls, start-up and close,
// the steps after an open or a close, and the tree of the adventure's tables.
#include "frmOrvIDEMain.h"

#include "AdventureFiles.h"
#include "AdventureTextSettings.h"
#include "EntryCommands.h"
#include "TableTree.h"
#include "TableViews.h"
#include "core/AdventureAccess.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "core/graphics/GlyphStore.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmBothMessages.h"
#include "editors/ui/frmFlags.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "editors/ui/frmOrvCondAct.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "editors/ui/frmOrvVocabulary.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The columns the dictionary does not size take the width of their first rows: this many.
constexpr int kRowsMeasured = 100;

// The entry editors the entry commands open, each by its window's name. A
// test may have put a stand-in in a name's place already: that one stays.
void registerEditors()
{
    auto add = [](const QString &name, EntryEditor editor) {
        if (!entryEditors().contains(name))
            entryEditors().insert(name, std::move(editor));
    };
    add(u"frmOrvAdvSettings"_s, [](QWidget *parent) { editors::EditAdventureSettings(parent); });
    add(u"frmBothMessages"_s, [](QWidget *parent) { editors::EditMessage(parent); });
    add(u"frmOrvObjects"_s, [](QWidget *parent) { editors::EditObject(parent); });
    add(u"frmOrvLocation"_s, [](QWidget *parent) { editors::EditLocation(parent); });
    add(u"frmFlags"_s, [](QWidget *parent) { editors::EditFlag(parent); });
    // A word added takes the next free index.
    add(u"frmOrvVocabulary"_s, [](QWidget *parent) {
        auto *ide = qobject_cast<frmOrvIDEMain *>(parent);
        if (editors::AddWord(parent) && ide)
            ++ide->NextVocIndex;
    });
    add(u"frmOrvCondAct"_s, [](QWidget *parent) {
        // The window that opens the editor keeps the next entry number;
        // the registration outlives any one window, so it is found by the parent.
        auto *main = qobject_cast<frmOrvIDEMain *>(parent);
        const EntryState &entry = entryState();
        editors::ProcessEntryContext context{main ? main->NextCaNum : core::coreState().CurrentRecord,
                                             entry.blnAddBefore, entry.intSaveCaNum};
        editors::EditProcessEntry(parent, context);
        if (main)
            main->NextCaNum = context.NextCaNum;
    });
}

} // namespace

QIcon frmOrvIDEMain::iconFor(const QString &key)
{
    // The tree's and toolbar's pictures, from the desktop style.
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {u"NewAdv"_s, QStyle::SP_FileIcon},           {u"Open"_s, QStyle::SP_DialogOpenButton},
        {u"Decomp"_s, QStyle::SP_ComputerIcon},       {u"Import"_s, QStyle::SP_ArrowDown},
        {u"Export"_s, QStyle::SP_ArrowUp},            {u"Verify"_s, QStyle::SP_DialogApplyButton},
        {u"Run"_s, QStyle::SP_MediaPlay},             {u"Package"_s, QStyle::SP_DriveFDIcon},
        {u"Map"_s, QStyle::SP_DirLinkIcon},
        {u"NewTab"_s, QStyle::SP_FileDialogNewFolder}, {u"AddNewBefore"_s, QStyle::SP_ArrowBack},
        {u"Edit"_s, QStyle::SP_FileDialogDetailedView}, {u"Delete"_s, QStyle::SP_TrashIcon},
        {u"LoadSet"_s, QStyle::SP_DirOpenIcon},       {u"SaveSet"_s, QStyle::SP_DialogSaveButton},
        {u"BatImp"_s, QStyle::SP_FileDialogStart},    {u"BatExp"_s, QStyle::SP_FileDialogEnd},
        {u"TabSort"_s, QStyle::SP_FileDialogListView}, {u"Print"_s, QStyle::SP_DriveNetIcon},
        {u"Preview"_s, QStyle::SP_FileDialogInfoView}, {u"Find"_s, QStyle::SP_FileDialogContentsView},
        {u"Exit"_s, QStyle::SP_DialogCloseButton},
        {u"Book17"_s, QStyle::SP_DirHomeIcon},        {u"Proc"_s, QStyle::SP_FileDialogDetailedView},
        {u"Flag"_s, QStyle::SP_MessageBoxInformation}, {u"Paint"_s, QStyle::SP_DesktopIcon},
        {u"House0"_s, QStyle::SP_DirIcon},            {u"Lamp"_s, QStyle::SP_DialogHelpButton},
        {u"ABC"_s, QStyle::SP_FileDialogListView},    {u"Notepd06"_s, QStyle::SP_FileDialogInfoView},
        {u"Notepd13"_s, QStyle::SP_MessageBoxWarning}, {u"Magic06"_s, QStyle::SP_DialogApplyButton},
        {u"Sword1"_s, QStyle::SP_DriveFDIcon},        {u"Sword2"_s, QStyle::SP_DriveCDIcon},
        {u"Spread05"_s, QStyle::SP_FileDialogContentsView}, {u"Spread06"_s, QStyle::SP_FileDialogDetailedView},
        {u"Spread07"_s, QStyle::SP_DirLinkIcon},      {u"Spread08"_s, QStyle::SP_FileLinkIcon},
    };
    return QApplication::style()->standardIcon(icons.value(key, QStyle::SP_FileIcon));
}

bool frmOrvIDEMain::adventureOpen()
{
    return !core::databaseState().DatabasePath.isEmpty();
}

frmOrvIDEMain::frmOrvIDEMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmOrvIDEMain"_s);
    setWindowTitle(u"Orvix IDE"_s);
    resize(1024, 720);
    registerEditors();
    buildMenus();
    buildToolbar();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setHeaderHidden(true);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { onNodeClicked(item); });

    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(u"DataGrid1"_s);
    m_model = new core::RecordsetTableModel(this);
    DataGrid1->setModel(m_model);
    // Read-only, in the query's order: every change goes through an editor.
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSortingEnabled(false);
    DataGrid1->setWordWrap(false);
    DataGrid1->verticalHeader()->setDefaultSectionSize(DataGrid1->fontMetrics().height() + 6);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    DataGrid1->horizontalHeader()->setSectionsClickable(false);
    DataGrid1->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    // Only widths the user drags are remembered: the header's mouse tells them apart.
    DataGrid1->horizontalHeader()->viewport()->installEventFilter(this);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_layingOut && m_headerPressed && !m_draggedColumns.contains(column))
            m_draggedColumns.append(column);
    });
    // A double-click on a row edits it, as Edit > Edit does.
    connect(DataGrid1, &QTableView::doubleClicked, this, [this] { runCommand(u"mnuFileEditEntry"_s); });

    // The tree takes a quarter of the width, the grid the rest.
    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DataGrid1);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    setCentralWidget(splitter);
    statusBar()->setObjectName(u"StatusBar1"_s);
    m_statusLabel = new QLabel(this);
    m_captionLabel = new QLabel(this);
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->addWidget(m_captionLabel, 1);

    // The grid shows its own copy of the rows, so a database closed around an
    // editor or a tool leaves them in view until the table is shown again;
    // closing the adventure clears them (InActivateMenus).
}

frmOrvIDEMain::~frmOrvIDEMain() = default;

bool frmOrvIDEMain::Form_Load()
{
    core::CoreState &cs = core::coreState();
    core::DatabaseState &db = core::databaseState();
    cs.RunMode = u"IDE"_s;
    cs.SectionPrefix = u"ORV"_s;
    cs.strOldChr = QString(QChar(core::OldNewlineMark));
    cs.strCurChr = QString(QChar(core::StoredNewlineMark));
    db.CondActsOrder = u"canum"_s;
    db.CommandsOrder = u"conum"_s;
    db.ObjectsOrder = u"objnum"_s;
    db.TablesOrder = u"tablenum, fieldname"_s;
    db.VocabularyOrder = u"voctypen, vocnum, word"_s;

    if (!core::RunStartupSettings(u"IDE"_s)) {
        m_startupAborted = true;
        return false;
    }
    m_mru.LoadMRUList();
    refreshMruMenu();

    const QString remembered = db.DatabasePath;
    if (!remembered.isEmpty() && QFileInfo::exists(remembered)) {
        AddMRUItem(remembered);
        openAndShow(remembered, true);
    } else {
        db.DatabasePath.clear();
        enterClosedState();
    }
    return true;
}

void frmOrvIDEMain::closeEvent(QCloseEvent *event)
{
    if (!m_unloaded && !m_startupAborted) {
        m_unloaded = true;
        const QString folder = core::databaseState().AdventureFolder.isEmpty()
                                   ? QDir::currentPath()
                                   : core::databaseState().AdventureFolder;
        // What ended runs of the programs left in the adventure folder; nothing of the user's.
        core::RemoveStalePendingFiles(folder);
        m_mru.SaveMRUList();
        core::SaveSetting(u"Startup"_s, u"File"_s, core::databaseState().DatabasePath);
    }
    event->accept();
    // Ending the main window ends the program, whatever other windows (help,
    // tools) are still open.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows) {
        if (other != this && other->isVisible())
            other->close();
    }
    // The adventure is closed before its lock is let go: no other program
    // opens it while this one still has it open.
    if (!m_startupAborted) {
        core::CloseDatabase();
        core::heldAdventureLock().release();
    }
    QCoreApplication::quit();
}

void frmOrvIDEMain::setCaptionFor(const QString &path)
{
    setWindowTitle(path.isEmpty() ? u"Orvix IDE"_s : u"Orvix IDE - "_s + path);
}

void frmOrvIDEMain::adventureOpened()
{
    // The one sequence after every open (start-up, Open, New, a recent file).
    // The grid is filled last, after every step that reopens table slots.
    HoldAdventureLock();
    setCaptionFor(core::databaseState().DatabasePath);
    ActivateMenus();
    InitializeDB();
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::enterClosedState()
{
    HoldAdventureLock(); // none when no adventure is open
    setCaptionFor(QString());
    TreeView1->clear();
    m_gridCaption.clear();
    DataGrid1->setToolTip(QString());
    m_captionLabel->clear();
    m_statusLabel->clear();
    restoreDesignState();
    InActivateMenus();
}

void frmOrvIDEMain::InitializeDB()
{
    LoadTreeView();
    ActivateMenus();
    // The adventure's glyphs, drawn in its colours, for every window that shows them.
    core::CharacterHost().load();
    ApplyAdventureTextSettings();
}

void frmOrvIDEMain::LoadTreeView()
{
    const TableTreeResult tree = ide::LoadTreeView(NextCaNum, NextVocIndex);
    m_statusLabel->setText(tree.statusText);
    if (!tree.skippedKeys.isEmpty())
        core::ShowMessage(u"The table catalogue has rows the tree cannot show (a parent missing or a key used twice): "_s
                          + tree.skippedKeys.join(u", "_s));
    if (tree.showProcDesc) {
        m_actions.value(u"mnuViewProcDesc"_s)->setEnabled(true);
        m_actions.value(u"mnuViewProcDesc"_s)->setVisible(true);
    }
    TreeView1->clear();
    QHash<QString, QTreeWidgetItem *> items;
    for (const TreeNode &node : tree.nodes) {
        QTreeWidgetItem *parent = items.value(node.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, node.text);
        item->setIcon(0, iconFor(node.iconKey));
        item->setData(0, Qt::UserRole, node.tag);
        items.insert(node.key, item);
    }
    TreeView1->expandAll();
    m_menus.value(u"mnuView"_s)->menuAction()->setVisible(true);
    m_menus.value(u"mnuEdit"_s)->menuAction()->setVisible(true);
    for (const char16_t *name : {u"mnufileAddEntry", u"mnuFileEditEntry", u"mnuFileDeleteEntry"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(false);
    for (const char16_t *key : {u"NewTab", u"Edit", u"Delete"}) {
        m_buttons.value(QString::fromUtf16(key))->setVisible(true);
        m_buttons.value(QString::fromUtf16(key))->setEnabled(false);
    }
}

void frmOrvIDEMain::onNodeClicked(QTreeWidgetItem *item)
{
    const auto view = ViewOfTag(item->data(0, Qt::UserRole).toInt());
    if (!view)
        return;
    try {
        ShowView(view->currentSet, view->esNum);
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::ShowError(e.message());
    }
}

} // namespace orvix::ide
