#include "RecordsetTableModel.h"

#include "core/CoreState.h"
#include "core/PromptService.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

RecordsetTableModel::RecordsetTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

RecordsetTableModel::RecordsetTableModel(RecordsetPtr rows, bool editable, QObject *parent)
    : QAbstractTableModel(parent), m_rs(std::move(rows)), m_editable(editable)
{
}

void RecordsetTableModel::setRecordset(RecordsetPtr rows, bool editable)
{
    beginResetModel();
    m_rs = std::move(rows);
    m_editable = editable;
    endResetModel();
}

int RecordsetTableModel::rowCount(const QModelIndex &parent) const
{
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

bool RecordsetTableModel::isPicture(int column) const
{
    return m_rs->field(column).type == AdoType::LongVarBinary;
}

QVariant RecordsetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rs || !m_rs->isOpen() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const QVariant value = m_rs->valueAt(index.row(), index.column());
    if (isPicture(index.column()))
        return value.typeId() == QMetaType::QByteArray ? QVariant(u"(picture)"_s) : QVariant();
    if (role == Qt::EditRole)
        return value;
    QString text = valueToText(value);
    // Stored line breaks read as blanks in a one-line cell.
    text.replace(coreState().strCurChr, u" "_s);
    return text;
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_rs)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_rs->fieldCount() ? QVariant(m_rs->field(section).name) : QVariant();
    return section + 1;
}

Qt::ItemFlags RecordsetTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_editable && index.isValid() && m_rs && !isPicture(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_editable || !m_rs || !index.isValid() || role != Qt::EditRole || isPicture(index.column()))
        return false;
    try {
        m_rs->moveTo(index.row());
        m_rs->setValue(index.column(), value);
        m_rs->update();
    } catch (const OrvixError &e) {
        m_rs->cancelUpdate();
        ShowError(e.message());
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace orvix::core
