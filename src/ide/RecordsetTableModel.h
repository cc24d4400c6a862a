#pragma once

#include "core/Recordset.h"

#include <QAbstractTableModel>

namespace orvix::ide {

// The rows of a slot's recordset for the IDE's grid: one column per field, in
// the recordset's order, headed by the field name. Read-only; the current row
// of the grid is the recordset's current row.
class RecordsetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetTableModel(QObject *parent = nullptr);

    void setRecordset(core::RecordsetPtr recordset);
    core::RecordsetPtr recordset() const { return m_rs; }
    // Forgets the rows (the database is about to close).
    void release();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    core::RecordsetPtr m_rs;
};

} // namespace orvix::ide
