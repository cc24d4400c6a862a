#include "frmOrvIDEMain.h"

#include "AdventureFiles.h"
#include "AdventureTextSettings.h"
#include "CharacterCommands.h"
#include "IdeMenus.h"
#include "EntryCommands.h"
#include "FindCommands.h"
#include "GridLayout.h"
#include "RunAndTest.h"
#include "TableTree.h"
#include "TableViews.h"
#include "ToolCommands.h"
#include "frmPackage.h"
#include "frmSrcImport.h"
#include "frmUnBrennOrv.h"
#include "core/gui/frmAboutOrvix.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/TableCatalogue.h"
#include "core/WorkFiles.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/graphics/GlyphStore.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/ProgramStartup.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/ui/frmBothMessages.h"
#include "editors/ui/frmFlags.h"
#include "editors/ui/frmOrvAdvSettings.h"
#include "editors/ui/frmOrvCondAct.h"
#include "editors/ui/frmOrvLocation.h"
#include "editors/ui/frmOrvObjects.h"
#include "editors/ui/frmOrvVocabulary.h"
#include "picture/ui/frmGraphics.h"
#include "printing/ui/frmPrint.h"
#include "repair/ui/KeyChangeTool.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kFilter = u"Orvix Database|*.tqx"_s;
// The columns the dictionary does not size take the width of their first rows, at most this many pixels.
constexpr int kRowsMeasured = 100;
constexpr int kWidestFreeColumn = 320;

QIcon iconFor(const QString &key)
{
    // The tree's and toolbar's pictures, from the desktop style.
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {u"NewAdv"_s, QStyle::SP_FileIcon},           {u"Open"_s, QStyle::SP_DialogOpenButton},
        {u"Decomp"_s, QStyle::SP_ComputerIcon},       {u"Import"_s, QStyle::SP_ArrowDown},
        {u"Export"_s, QStyle::SP_ArrowUp},            {u"Verify"_s, QStyle::SP_DialogApplyButton},
        {u"Run"_s, QStyle::SP_MediaPlay},             {u"Package"_s, QStyle::SP_DriveFDIcon},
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

bool adventureOpen()
{
    return !core::databaseState().DatabasePath.isEmpty();
}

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

void frmOrvIDEMain::buildMenus()
{
    for (const MenuDef &def : IdeMenuBar()) {
        QMenu *menu = def.parent.isEmpty() ? menuBar()->addMenu(def.caption)
                                           : m_menus.value(def.parent)->addMenu(def.caption);
        menu->setObjectName(def.name);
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
        const QString name = def.name;
        connect(a, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_actions.insert(def.name, a);
    }
    // The recent files follow the last separator of the File menu.
    m_mruSeparator = m_menus.value(u"mnuFile"_s)->actions().last();
    for (const TableView &view : TableViews()) {
        const int set = view.currentSet;
        const int es = view.esNum;
        if (QAction *a = m_actions.value(view.menuName)) {
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this, set, es] { ShowView(set, es); });
        }
    }
}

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
        QAction *a = def.key == u"In"_s ? Toolbar1->addAction(u"In"_s) : Toolbar1->addAction(iconFor(def.key), def.key);
        a->setObjectName(u"Toolbar1_"_s + def.key);
        a->setToolTip(def.tip);
        const QString command = def.command;
        connect(a, &QAction::triggered, this, [this, command] { runCommand(command); });
        m_buttons.insert(def.key, a);
    }
}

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
    if (name == u"mnuFileLoadEntry"_s && core::coreState().CurrentSet == 34) {
        loadPictureRecords();
        return;
    }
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
        if (!e.wasShown())
            core::ShowError(e.message());
    }
}

void frmOrvIDEMain::reportNotReady(const QString &name)
{
    const QAction *a = m_actions.value(name);
    const QString caption = a ? MenuTextPlain(a->text()) : name;
    core::ShowMessage(caption.trimmed() + u" is not available in this version of Orvix."_s);
}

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
        openAndShow(remembered);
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
        core::DeleteOldWorkFiles(folder);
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
    QCoreApplication::quit();
}

void frmOrvIDEMain::mnuFileExit_Click()
{
    close();
}

void frmOrvIDEMain::setCaptionFor(const QString &path)
{
    setWindowTitle(path.isEmpty() ? u"Orvix IDE"_s : u"Orvix IDE - "_s + path);
}

void frmOrvIDEMain::adventureOpened()
{
    // The one sequence after every open (start-up, Open, New, a recent file).
    // The grid is filled last, after every step that reopens table slots.
    setCaptionFor(core::databaseState().DatabasePath);
    ActivateMenus();
    InitializeDB();
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::AddMRUItem(const QString &path)
{
    m_mru.AddMRUItem(path);
    refreshMruMenu();
}

void frmOrvIDEMain::refreshMruMenu()
{
    QMenu *file = m_menus.value(u"mnuFile"_s);
    for (QAction *a : std::as_const(m_mruActions))
        file->removeAction(a);
    qDeleteAll(m_mruActions);
    m_mruActions.clear();
    const QStringList entries = m_mru.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *a = new QAction(MruCaption(int(i), entries.at(i)), file);
        a->setObjectName(u"mnuMRU_"_s + QString::number(i));
        const int index = int(i);
        connect(a, &QAction::triggered, this, [this, index] {
            try {
                mnuMRU_Click(index);
            } catch (const core::OrvixError &e) {
                if (!e.wasShown())
                    core::ShowError(e.message());
            }
        });
        file->addAction(a);
        m_mruActions.append(a);
    }
}

void frmOrvIDEMain::mnuFileLoadAdv_Click()
{
    const QString path = core::prompts().openFile(u"Open Existing Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        core::ShowError(path + u" does not exist."_s);
        return;
    }
    AddMRUItem(QFileInfo(path).absoluteFilePath());
    openAndShow(path);
}

void frmOrvIDEMain::openAndShow(const QString &path)
{
    const FileResult result = OpenAdventure(path);
    if (result.ok) {
        adventureOpened();
        return;
    }
    if (!result.error.isEmpty())
        core::ShowError(result.error);
    enterClosedState();
}

void frmOrvIDEMain::enterClosedState()
{
    setCaptionFor(QString());
    TreeView1->clear();
    m_gridCaption.clear();
    DataGrid1->setToolTip(QString());
    m_captionLabel->clear();
    m_statusLabel->clear();
    restoreDesignState();
    InActivateMenus();
}

void frmOrvIDEMain::restoreDesignState()
{
    // What the shown table changed (captions, tips, switches, the find box)
    // goes back to the window's design, as at start-up.
    for (const MenuEntryDef &def : IdeMenuEntries()) {
        QAction *a = m_actions.value(def.name);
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
        b->setVisible(true);
        b->setEnabled(true);
    }
    cboToolBar->clear();
    txtToolBar->clear();
}

void frmOrvIDEMain::mnuMRU_Click(int index)
{
    if (index < 0 || index >= m_mru.entries().size())
        return;
    const QString path = m_mru.entries().at(index);
    // A file that is gone is found out before anything is closed: the open
    // adventure stays, and the entry goes when the user agrees.
    if (!QFileInfo::exists(path)) {
        if (core::AskYesNo(u"The adventure "_s + path + u" cannot be found.\n\nRemove it from the list?"_s,
                           QString())) {
            m_mru.RemoveMRUItem(index);
            refreshMruMenu();
        }
        return;
    }
    m_mru.MoveMRUItemToTop(path, index);
    refreshMruMenu();
    openAndShow(path);
}

void frmOrvIDEMain::mnuFileNewAdv_Click()
{
    // Any name may be typed: the file is usually not there yet.
    const QString path = core::prompts().newFile(u"Create a Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    QString target = path;
    if (QFileInfo(target).suffix().isEmpty())
        target += u".tqx"_s;
    // The type is chosen before anything is closed, so a declined overwrite
    // or a closed type dialog leaves all as it was.
    core::CoreState &cs = core::coreState();
    const QString type = cs.AdventureType;
    const bool graphics = cs.UseGraphics;
    const bool charSets = cs.UseCharSets;
    if (!core::sharedWindows().chooseAdventureType()) {
        cs.AdventureType = type;
        cs.AdventureTypeLower = type.toLower();
        cs.UseGraphics = graphics;
        cs.UseCharSets = charSets;
        return;
    }
    const FileResult result = NewAdventure(target);
    if (result.declined)
        return;
    if (!result.ok) {
        core::ShowError(result.error);
        if (!adventureOpen())
            enterClosedState();
        return;
    }
    core::ShowMessage(CreatedMessage(target));
    AddMRUItem(core::databaseState().DatabasePath);
    adventureOpened();
}

void frmOrvIDEMain::mnuFileSave_Click()
{
    const QString path = core::prompts().saveFile(u"Save as a Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    QString target = path;
    if (QFileInfo(target).suffix().isEmpty())
        target += u".tqx"_s;
    const FileResult result = SaveAdventureAs(target);
    if (!result.ok) {
        if (!result.error.isEmpty())
            core::ShowError(result.error);
        if (adventureOpen())
            LastTable(0, 0, 0);
        return;
    }
    setCaptionFor(core::databaseState().DatabasePath);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFileCloseAdv_Click()
{
    CloseAdventure();
    enterClosedState();
}

void frmOrvIDEMain::mnuFilePackage_Click()
{
    {
        frmPackage package(this);
        if (package.Form_Load())
            package.exec();
    }
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFilePrint_Click()
{
    const core::CoreState &cs = core::coreState();
    printing::ShowPrintDialog(cs.CurrentSet, cs.CurrentESNum, false, this);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFilePrintPre_Click()
{
    const core::CoreState &cs = core::coreState();
    printing::ShowPrintDialog(cs.CurrentSet, cs.CurrentESNum, true, this);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuToolElse_Click()
{
    printing::PrintElseTemplate();
}

void frmOrvIDEMain::mnuFileImport_Click()
{
    // The import makes a new current adventure, so the open one is closed
    // first; a failed import puts it back.
    core::CloseDatabase();
    bool imported = false;
    {
        frmSrcImport dialog(SourceMode::Import, this);
        dialog.exec();
        imported = dialog.imported();
    }
    if (imported)
        AddMRUItem(core::databaseState().DatabasePath);
    // The adventure is shown on its Adventure view, imported or not.
    core::coreState().CurrentSet = 5;
    core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"5"_s);
    if (adventureOpen())
        adventureOpened();
    else
        enterClosedState();
}

void frmOrvIDEMain::mnuFileExport_Click()
{
    {
        frmSrcImport dialog(SourceMode::Export, this);
        dialog.exec();
    }
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFileUnBrenn_Click()
{
    {
        frmUnBrennOrv dialog(this);
        dialog.exec();
    }
    if (adventureOpen())
        LastTable(0, 0, 0);
}

void frmOrvIDEMain::loadPictureRecords()
{
    // Records of a decompiler's output go into pictures of the open adventure.
    core::CoreState &cs = core::coreState();
    const core::RecordsetPtr rs = m_model->recordset();
    const int key = rs ? rs->fieldIndex(u"locnum"_s) : -1;
    int row = DataGrid1->currentIndex().row();
    if (rs && row < 0)
        row = rs->absolutePosition();
    if (key < 0 || row < 0 || row >= rs->RecordCount())
        return;
    cs.CurrentRecord = rs->valueAt(row, key).toInt();
    if (!core::AskYesNo(u"Confirm Load into Picture(s)"_s, QString()))
        return;
    {
        frmSrcImport dialog(SourceMode::LoadGraphic, this, cs.CurrentRecord);
        dialog.exec();
    }
    LastTable(1, cs.CurrentRecord, 0);
}

void frmOrvIDEMain::mnuHelpAbout_Click()
{
    core::frmAboutOrvix box(this);
    box.exec();
}

void frmOrvIDEMain::mnuUToolKeyChg_Click()
{
    core::CloseDatabase();
    if (KeyChangeTool)
        KeyChangeTool();
    else
        repair::RunKeyChangeTool(this);
    LastTable(0, 0, 0);
}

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
    ReadAdventureSettings();
    m_menus.value(u"mnuEdit"_s)->menuAction()->setVisible(true);
    for (const char16_t *name : {u"mnuFileCloseAdv", u"mnuFileSave", u"mnuFilePrint", u"mnuFilePrintPre",
                                 u"mnuFileExport", u"mnuFileVerify", u"mnuFileRunTest", u"mnuFilePackage"})
        m_actions.value(QString::fromUtf16(name))->setEnabled(true);
    for (const MenuSwitch &entry : AdventureViewSwitches(cs.AdventureType, cs.UseCharSets, cs.DeveloperMode)) {
        QAction *a = m_actions.value(entry.name);
        a->setEnabled(entry.enabled);
        if (entry.show)
            a->setVisible(true);
    }
    if (cs.DuplicateKeysFound) {
        m_actions.value(u"mnuUToolKeyChg"_s)->setEnabled(true);
        m_actions.value(u"mnuUToolKeyChg"_s)->setVisible(true);
    }
    for (const char16_t *key : {u"Run", u"Print", u"Preview", u"Export", u"Package", u"Verify"})
        m_buttons.value(QString::fromUtf16(key))->setEnabled(true);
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

void frmOrvIDEMain::ShowView(int currentSet, int esNum)
{
    const auto view = ViewOf(currentSet, esNum);
    if (!view || !adventureOpen())
        return;
    core::CoreState &cs = core::coreState();
    cs.CurrentSet = currentSet;
    core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, QString::number(currentSet));
    if (currentSet == core::Slot::ProcessTables) {
        cs.CurrentESNum = view->esNum;
        core::SaveSetting(u"Startup"_s, u"CurrentESNum"_s, QString::number(view->esNum));
    }
    SetupGrid(OpenView(*view));
    SetUpEdits();
    SetUpFindComboBox();
}

void frmOrvIDEMain::SetupGrid(const OpenedView &opened)
{
    // The grid keeps a copy of the rows: the slot is reopened by other steps
    // (the tree, the menus), and closing it must not empty the grid.
    m_layingOut = true;
    const auto layingOutEnds = qScopeGuard([this] { m_layingOut = false; });
    m_draggedColumns.clear();
    m_model->setRecordset(core::SlotRecordset(opened.slot).detachedCopy());
    QStringList captions;
    for (const GridColumnLayout &column : opened.layout.columns)
        captions.append(column.caption);
    m_model->setHeaderCaptions(captions);
    const int twipsPerPixel = core::TwipsPerPixel();
    QHeaderView *header = DataGrid1->horizontalHeader();
    int firstShown = -1;
    for (int i = 0; i < int(opened.layout.columns.size()) && i < m_model->columnCount(); ++i) {
        const GridColumnLayout &column = opened.layout.columns[size_t(i)];
        DataGrid1->setColumnHidden(i, column.hidden);
        if (column.hidden)
            continue;
        if (firstShown < 0)
            firstShown = i;
        if (column.widthTwips > 0)
            DataGrid1->setColumnWidth(i, TwipsToPixels(column.widthTwips, twipsPerPixel));
        else { // wide enough for its caption and the first rows' values, within reason
            DataGrid1->resizeColumnToContents(i);
            DataGrid1->setColumnWidth(
                i, std::clamp(DataGrid1->columnWidth(i), header->defaultSectionSize(), kWidestFreeColumn));
        }
        // A width computed now is remembered as the grid has it.
        if (column.computed)
            StoreGridWidth(core::coreState().CurrentSet, column.fieldName,
                           PixelsToTwips(DataGrid1->columnWidth(i), twipsPerPixel));
    }
    if (m_model->rowCount() > 0 && firstShown >= 0)
        DataGrid1->setCurrentIndex(m_model->index(0, firstShown));
    m_gridCaption = opened.caption;
    DataGrid1->setToolTip(QString());
    m_captionLabel->setText(m_gridCaption);
}

bool frmOrvIDEMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DataGrid1->horizontalHeader()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_headerPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_headerPressed = false;
            const QList<int> dragged = std::exchange(m_draggedColumns, {});
            for (const int column : dragged)
                DataGrid1_ColResize(column);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmOrvIDEMain::DataGrid1_ColResize(int column)
{
    if (!adventureOpen())
        return;
    const QString field = m_model->headerData(column, Qt::Horizontal, core::RecordsetTableModel::FieldNameRole).toString();
    try {
        StoreGridWidth(core::coreState().CurrentSet, field,
                       PixelsToTwips(DataGrid1->columnWidth(column), core::TwipsPerPixel()));
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::ShowError(e.message());
    }
}

void frmOrvIDEMain::SetUpFindComboBox()
{
    // The find command searches only a field of this list.
    txtToolBar->clear();
    cboToolBar->clear();
    const core::CoreState &cs = core::coreState();
    if (adventureOpen()) {
        // Each field shows under the caption its grid column has; the item
        // keeps the field's name, which is what Find searches.
        const core::RecordsetPtr rows = m_model->recordset();
        for (const QString &field : SearchableFields(cs.CurrentSet, cs.CurrentESNum)) {
            const int column = rows ? rows->fieldIndex(field) : -1;
            const QString caption = column >= 0 ? m_model->headerData(column, Qt::Horizontal).toString() : field;
            cboToolBar->addItem(caption.isEmpty() ? field : caption, field);
        }
    }
    txtToolBar->clear();
}

void frmOrvIDEMain::mnuFileEditEntry_Click()
{
    core::CoreState &cs = core::coreState();
    // Each table has its own editor; those not built yet say so.
    if (cs.CurrentSet != 34) {
        reportNotReady(u"mnuFileEditEntry"_s);
        return;
    }
    const core::RecordsetPtr rs = m_model->recordset();
    const QModelIndex current = DataGrid1->currentIndex();
    const int key = rs ? rs->fieldIndex(u"locnum"_s) : -1;
    if (!current.isValid() || key < 0)
        return;
    cs.CurrentRecord = rs->valueAt(current.row(), key).toInt();
    {
        picture::frmGraphics editor(cs.CurrentRecord, this);
        editor.exec();
    }
    LastTable(1, cs.CurrentRecord, cs.CurrentRecord);
}

void frmOrvIDEMain::LastTable(int reSet, int bookmark, int altBookmark)
{
    // The table last shown comes back, in ordinary use as in developer mode.
    core::CoreState &cs = core::coreState();
    cs.CurrentSet = core::GetSetting(u"Startup"_s, u"CurrentSet"_s, u"8"_s).toInt();
    cs.CurrentESNum = core::GetSetting(u"Startup"_s, u"CurrentESNum"_s, u"0"_s).toInt();
    if (cs.CurrentSet == 0) {
        cs.CurrentSet = core::Slot::Vocabulary;
        core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"8"_s);
    }
    if (!adventureOpen())
        return;
    const auto view = ViewOf(cs.CurrentSet, cs.CurrentESNum);
    if (!view) {
        SetUpEdits();
        return;
    }
    // The View command sets up the edits and the find box; setting up the
    // edits again would empty the find box it has just filled.
    ShowView(cs.CurrentSet, cs.CurrentESNum);
    const core::RecordsetPtr rs = m_model->recordset();
    if (reSet == 0 || !rs || view->keyField.isEmpty())
        return;
    const int row = FindKeyRow(*rs, view->keyField, bookmark, altBookmark);
    if (row < 0) {
        // Past the last row: no current row.
        DataGrid1->selectionModel()->clear();
        return;
    }
    standOnRow(row);
}

void frmOrvIDEMain::standOnRow(int row, int column)
{
    if (column < 0) {
        const QModelIndex current = DataGrid1->currentIndex();
        column = current.isValid() ? current.column() : 0;
    }
    // Not selectRow(): in a grid that selects several rows it reads the keys
    // held, and the Ctrl of Ctrl+F would toggle the found row off again.
    DataGrid1->selectionModel()->setCurrentIndex(m_model->index(row, column),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmOrvIDEMain::SetUpEdits()
{
    const core::CoreState &cs = core::coreState();
    std::array<bool, 11> allowed{};
    if (adventureOpen()) {
        allowed = ReadEditSwitches(cs.CurrentSet);
        // The adventure row stays available where the Adventure view left it.
        const core::RecordsetPtr adventure = core::databaseState().SlotRecordsets[core::Slot::Adventure];
        if (!adventure || !adventure->isOpen() || adventure->RecordCount() == 0 || adventure->eof())
            core::OpenTable(core::Slot::Adventure, u"def"_s);
    }
    cboToolBar->clear();
    txtToolBar->clear();
    for (const EditCommandState &state : EditCommandStates(cs.CurrentSet, cs.CurrentESNum, allowed)) {
        QAction *entry = m_actions.value(state.menuEntry);
        QAction *button = m_buttons.value(state.button);
        if (!state.caption.isEmpty())
            entry->setText(state.caption);
        if (!state.tip.isEmpty())
            button->setToolTip(state.tip);
        setPair(state.menuEntry, state.button, state.allowed);
    }
}

void frmOrvIDEMain::InitializeDB()
{
    LoadTreeView();
    ActivateMenus();
    // The adventure's glyphs, drawn in its colours, for every window that shows them.
    core::CharacterHost().load();
    ApplyAdventureTextSettings();
}

} // namespace orvix::ide
