#pragma once

#include "repair/KeyChange.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace orvix::core {
class RecordsetTableModel;
}

namespace orvix::repair {


// "Change incorrect key and Finish": the rows that share a key, held apart
// from the database in an editable grid. Finish moves the rows whose key was
// changed; Exit (and Esc) writes nothing. Both close the database.
class frmKeyChange : public QDialog
{
    Q_OBJECT

public:
    frmKeyChange(const core::Recordset &rows, const QString &tableName, QWidget *parent = nullptr);
    ~frmKeyChange() override;

    KeyChangeSession &session() { return m_session; }

    // The work of Finish: the checks of the changed keys, then the moves.
    // False when a check kept the author in the grid.
    bool DoUpdate();
    void cmdFinish_Click();
    void cmdExit_Click();
    // True when every changed key may be written (a process entry's number
    // free, a location's no place's); otherwise the refused row becomes
    // current and the grid keeps the focus.
    bool DataGrid1_Validate();

    QTableView *DataGrid1;
    QLabel *Label1;
    QPushButton *cmdFinish;
    QPushButton *cmdExit;

protected:
    void reject() override;

private:
    void commitGridEdit();

    KeyChangeSession m_session;
    core::RecordsetTableModel *m_model;
};

} // namespace orvix::repair
