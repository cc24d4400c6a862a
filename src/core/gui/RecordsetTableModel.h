#pragma once

#include "core/Recordset.h"

#include <QAbstractTableModel>

namespace orvix::core {

// A grid's view of a recordset's rows: one column per field in the
// recordset's order, captioned by its name. Pictures show as "(picture)" and
// stored line breaks as blanks. When editable, cells are changed in place
// (rows are neither added nor removed) and a value the column cannot hold is
// refused with the data layer's message. A long or multi-line text shows
// whole in its cell's tool tip.
class RecordsetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetTableModel(QObject *parent = nullptr);
    RecordsetTableModel(RecordsetPtr rows, bool editable, QObject *parent = nullptr);

    void setRecordset(RecordsetPtr rows, bool editable = false);
    RecordsetPtr recordset() const { return m_rs; }
    // Captions for the column headers in column order; an empty or missing
    // one leaves the field's name. Reset by setRecordset.
    void setHeaderCaptions(const QStringList &captions);
    // The table row id of grid row `row` (0 outside the rows or for rows not from a table).
    qint64 rowIdAt(int row) const;
    // The grid row of row id `rowId`, or -1.
    int rowOfId(qint64 rowId) const;
    // The header role that answers the field's name whatever the caption.
    static constexpr int FieldNameRole = Qt::UserRole + 1;
    // Texts longer than this many characters get the whole text as tool tip.
    static constexpr int ToolTipLength = 30;
    // Forgets the rows (the database is about to close).
    void release() { setRecordset(nullptr); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isPicture(int column) const;

    RecordsetPtr m_rs;
    bool m_editable = false;
    QStringList m_captions;
};

} // namespace orvix::core
