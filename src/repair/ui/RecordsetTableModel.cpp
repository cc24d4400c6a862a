/*
 * Presents a recordset as an editable Qt table in which row and column numbers are record
 * positions and field numbers. Reading and editing both move the recordset's current record, so
 * other users of the same recordset must position it themselves. The model keeps only a reference,
 * and the recordset must outlive it. An edit goes into the recordset at once or is dropped with a
 * message.
 */
#include "RecordsetTableModel.h"

#include "core/PromptService.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::repair {

RecordsetTableModel::RecordsetTableModel(core::Recordset &rows, QObject *parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
}

int RecordsetTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no child rows.
    return parent.isValid() ? 0 : m_rows.RecordCount();
}

int RecordsetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.fieldCount();
}

bool RecordsetTableModel::isPicture(int column) const
{
    return m_rows.field(column).type == core::AdoType::LongVarBinary;
}

QVariant RecordsetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    m_rows.moveTo(index.row());
    const QVariant value = m_rows.value(index.column());
    // A picture field without data shows as blank.
    if (isPicture(index.column()))
        return value.typeId() == QMetaType::QByteArray ? QVariant(u"(picture)"_s) : QVariant();
    if (role == Qt::DisplayRole)
        return core::valueToText(value);
    return value;
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_rows.field(section).name;
    return section + 1;
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !isPicture(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || isPicture(index.column()))
        return false;
    try {
        m_rows.moveTo(index.row());
        m_rows.setValue(index.column(), value);
        m_rows.update();
    } catch (const core::OrvixError &e) {
        // Drops the refused value so that it does not stay pending on the record.
        m_rows.cancelUpdate();
        core::ShowError(e.message());
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace orvix::repair
