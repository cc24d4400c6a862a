/*
 * Presents a recordset to Qt's table views, reading counts, cells and headings from it on demand
 * and keeping no copy of the rows. Without a recordset the model is an empty table.
 */
#include "RecordsetTableModel.h"

#include "core/CoreState.h"

namespace orvix::ide {

RecordsetTableModel::RecordsetTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void RecordsetTableModel::setRecordset(core::RecordsetPtr recordset)
{
    // The reset brackets the swap, so attached views drop their old indexes and ask for rows and
    // columns anew.
    beginResetModel();
    m_rs = std::move(recordset);
    endResetModel();
}

void RecordsetTableModel::release()
{
    setRecordset(nullptr);
}

int RecordsetTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->RecordCount();
}

int RecordsetTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_rs)
        return 0;
    return m_rs->fieldCount();
}

QVariant RecordsetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rs || !m_rs->isOpen() || role != Qt::DisplayRole)
        return QVariant();
    QString text = core::valueToText(m_rs->valueAt(index.row(), index.column()));
    // Stored line breaks read as blanks in a one-line cell.
    text.replace(core::coreState().strCurChr, QStringLiteral(" "));
    return text;
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rs)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_rs->fieldCount() ? QVariant(m_rs->field(section).name) : QVariant();
    // Row headings count from 1, while sections count from 0.
    return section + 1;
}

} // namespace orvix::ide
