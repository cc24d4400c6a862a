#pragma once

#include "core/Recordset.h"

#include <QAbstractTableModel>

namespace orvix::repair {

// A grid's view of a recordset's rows: every field a column, captioned by its
// name; cells are edited in place (rows are neither added nor removed).
// Picture data shows as "(picture)" and is not edited. A value the column
// cannot hold is refused with the data layer's message.
class RecordsetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit RecordsetTableModel(core::Recordset &rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool isPicture(int column) const;

    core::Recordset &m_rows;
};

} // namespace orvix::repair
