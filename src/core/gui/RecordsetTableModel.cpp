/*
 * Feeds a recordset to Qt's table views, reading each cell on demand and keeping no copy of the
 * values. Views ask for counts, flags, texts and headers; an edit comes back through setData,
 * which writes to the recordset and saves the row at once. The recordset may be null, so the
 * overrides test it before use, and picture columns are kept out of editing on every path.
 */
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
    // Captions go by column number, so those of the old recordset could label the wrong fields of
    // the new one.
    m_captions.clear();
    endResetModel();
}

void RecordsetTableModel::setHeaderCaptions(const QStringList &captions)
{
    m_captions = captions;
    // With no columns the last section would be -1, which is no range to tell a view about.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

qint64 RecordsetTableModel::rowIdAt(int row) const
{
    return m_rs ? m_rs->rowIdAt(row) : 0;
}

int RecordsetTableModel::rowOfId(qint64 rowId) const
{
    // 0 stands for "no table row id", so a search for it could match an unrelated row.
    if (!m_rs || rowId == 0)
        return -1;
    for (int row = 0; row < m_rs->RecordCount(); ++row) {
        if (m_rs->rowIdAt(row) == rowId)
            return row;
    }
    return -1;
}

int RecordsetTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, hence none under a valid parent. A closed recordset gives no
    // rows, though columnCount still asks it for its fields.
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
    // Takes the recordset for granted: callers test m_rs before asking.
    return m_rs->field(column).type == AdoType::LongVarBinary;
}

QVariant RecordsetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_rs || !m_rs->isOpen()
        || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return QVariant();
    const QVariant value = m_rs->valueAt(index.row(), index.column());
    // Pictures are answered before the edit role is looked at, so their raw bytes never reach an
    // editor.
    if (isPicture(index.column())) {
        if (role == Qt::ToolTipRole)
            return QVariant();
        return value.typeId() == QMetaType::QByteArray ? QVariant(u"(picture)"_s) : QVariant();
    }
    if (role == Qt::EditRole)
        return value;
    QString text = valueToText(value);
    if (role == Qt::ToolTipRole) {
        // The whole text, its stored line breaks as real ones, where the cell cuts it short.
        const QString mark = coreState().strCurChr;
        const bool multiLine = (!mark.isEmpty() && text.contains(mark)) || text.contains(u'\n');
        // Exactly 30 characters on one line get no tip, 31 do; a text with a line break gets one
        // however short.
        if (text.size() <= ToolTipLength && !multiLine)
            return QVariant();
        if (!mark.isEmpty())
            text.replace(mark, u"\n"_s);
        return text;
    }
    // Stored line breaks read as blanks in a one-line cell.
    text.replace(coreState().strCurChr, u" "_s);
    return text;
}

QVariant RecordsetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_rs)
        return QVariant();
    if (role == FieldNameRole && orientation == Qt::Horizontal)
        return section >= 0 && section < m_rs->fieldCount() ? QVariant(m_rs->field(section).name) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        if (section >= m_rs->fieldCount())
            return QVariant();
        // The list may be shorter than the columns: with two captions for five fields, columns 2
        // to 4 show their field names.
        if (section < m_captions.size() && !m_captions.at(section).isEmpty())
            return m_captions.at(section);
        return m_rs->field(section).name;
    }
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
        // The value goes into the recordset's current row, so that must be the edited one first;
        // it is not moved back afterwards.
        m_rs->moveTo(index.row());
        m_rs->setValue(index.column(), value);
        m_rs->update();
    } catch (const OrvixError &e) {
        // Drops the pending change, so the refused value does not linger in the row.
        m_rs->cancelUpdate();
        ShowError(e.message());
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace orvix::core
