// The main window's grid: showing a table's view, its columns and the widths
// the user drags, the find box's fields, the row the grid stands on, and Edit
// on the pictures table.
#include "frmOrvIDEMain.h"

#include "GridLayout.h"
#include "TableViews.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/TableCatalogue.h"
#include "core/graphics/CharacterDrawing.h"
#include "core/gui/RecordsetTableModel.h"
#include "picture/ui/frmGraphics.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The columns the dictionary does not size take the width of their first rows, at most this many pixels.
constexpr int kWidestFreeColumn = 320;

} // namespace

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
    QList<int> treeTags;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        treeTags.append((*it)->data(0, Qt::UserRole).toInt());
    const auto view = ShownViewOf(cs.CurrentSet, cs.CurrentESNum, treeTags);
    if (!view) {
        SetUpEdits();
        return;
    }
    // The View command sets up the edits and the find box; setting up the
    // edits again would empty the find box it has just filled.
    ShowView(view->currentSet, view->esNum);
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

} // namespace orvix::ide
