#pragma once

#include "core/Recordset.h"

#include <QAbstractTableModel>

namespace orvix::core {

// A grid's view of a recordset's rows: one column per field in the
// recordset's order, captioned by its name. Pictures show as "(picture)" and
// stored line breaks as blanks. When editable, cells are changed in place
// (rows are neither added nor removed) and a value the column cannot hold is
// refused with the data layer's message.
class RecordsetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetTableModel(QObject *parent = nullptr);
    RecordsetTableModel(RecordsetPtr rows, bool editable, QObject *parent = nullptr);

    void setRecordset(RecordsetPtr rows, bool editable = false);
    RecordsetPtr recordset() const { return m_rs; }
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
};

} // namespace orvix::core
