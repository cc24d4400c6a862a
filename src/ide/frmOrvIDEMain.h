#pragma once

#include "MruList.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QComboBox;
class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvix::core {
class RecordsetTableModel;
}

namespace orvix::ide {

struct OpenedView;

// The authoring program's main window: the tree of the open adventure's
// tables on the left, the rows of the shown table on the right, the menus
// and toolbar above. Its commands hand their work to plain functions
// (AdventureFiles, TableTree, TableViews); the window keeps the controls.
class frmOrvIDEMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmOrvIDEMain(QWidget *parent = nullptr);
    ~frmOrvIDEMain() override;

    // Start-up: shared state, start-up settings, recent files, and the
    // remembered adventure. False when the program must end at once (its
    // definitions file was found nowhere); nothing is written then.
    bool Form_Load();

    // Menu and toolbar state.
    void InActivateMenus();
    void ActivateMenus();
    void SetUpEdits();
    void InitializeDB();
    void LoadTreeView();
    // Shows the table last shown again (CurrentSet / CurrentESNum of the
    // settings); with `reSet`, puts the grid on the row whose key is
    // `bookmark`, else `altBookmark`.
    void LastTable(int reSet, int bookmark, int altBookmark);
    // Makes `row` the grid's current row, selected alone, in `column` (-1:
    // the current one), whatever keys are held while the command runs.
    void standOnRow(int row, int column = -1);
    // Shows a table through its View command.
    void ShowView(int currentSet, int esNum);
    // Fills the find box's field list with the shown table's searchable fields.
    void SetUpFindComboBox();
    void AddMRUItem(const QString &path);

    // The File commands.
    void mnuFileNewAdv_Click();
    void mnuFileLoadAdv_Click();
    void mnuFileSave_Click();
    void mnuFileCloseAdv_Click();
    void mnuFileExit_Click();
    void mnuFilePackage_Click();
    void mnuFilePrint_Click();
    void mnuFilePrintPre_Click();
    void mnuToolElse_Click();
    void mnuFileImport_Click();
    void mnuFileExport_Click();
    void mnuFileUnBrenn_Click();
    void mnuMRU_Click(int index);
    void mnuHelpAbout_Click();
    void mnuUToolKeyChg_Click();
    // Edit on the shown table's selected row: the picture editor for table 34.
    void mnuFileEditEntry_Click();

    QAction *action(const QString &name) const { return m_actions.value(name); }
    QAction *button(const QString &key) const { return m_buttons.value(key); }
    QMenu *menu(const QString &name) const { return m_menus.value(name); }
    const MruList &mruList() const { return m_mru; }
    QList<QAction *> mruActions() const { return m_mruActions; }

    QTreeWidget *TreeView1 = nullptr;
    QTableView *DataGrid1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QComboBox *cboToolBar = nullptr;
    QLineEdit *txtToolBar = nullptr;
    core::RecordsetTableModel *gridModel() const { return m_model; }
    QString gridCaption() const { return m_gridCaption; }
    int NextCaNum = 0;
    int NextVocIndex = 0;

    // A hook that replaces Key Change's window (tests); the default runs the tool.
    std::function<void()> KeyChangeTool;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The tree's and toolbar's pictures, by their key.
    static QIcon iconFor(const QString &key);
    static bool adventureOpen();
    void buildMenus();
    void buildToolbar();
    void runCommand(const QString &name);
    void refreshMruMenu();
    void setCaptionFor(const QString &path);
    void adventureOpened();
    void restoreDesignState();
    void enterClosedState();
    void openAndShow(const QString &path, bool atStartUp = false);
    void reportNotReady(const QString &name);
    void loadPictureRecords();
    void onNodeClicked(QTreeWidgetItem *item);
    void SetupGrid(const OpenedView &opened);
    void DataGrid1_ColResize(int column);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setPair(const QString &menuEntry, const QString &buttonKey, bool on);

    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_buttons;
    QHash<QString, QMenu *> m_menus;
    QList<QAction *> m_mruActions;
    QAction *m_mruSeparator = nullptr;
    MruList m_mru;
    core::RecordsetTableModel *m_model = nullptr;
    QLabel *m_statusLabel = nullptr;  // the adventure's type and switches
    QLabel *m_captionLabel = nullptr; // the shown table and its row count
    QString m_gridCaption;
    bool m_layingOut = false;   // the grid's columns are being set up, not dragged
    bool m_headerPressed = false; // a mouse button is down on the grid's header
    QList<int> m_draggedColumns;
    bool m_unloaded = false;
    bool m_startupAborted = false;
};

} // namespace orvix::ide
