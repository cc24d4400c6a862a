/*
 * Lets the author edit the rows that share a key and hands the changed ones to the session for
 * writing. The grid's model works on the session's own rows, so a typed key is there for the
 * checks without further copying. Finish commits the open cell, runs the checks and then writes; a
 * refused key keeps the window open. Closing goes through cmdExit_Click, which also closes the
 * database.
 */
#include "frmKeyChange.h"

#include "core/gui/RecordsetTableModel.h"

#include "core/Database.h"
#include "core/PromptService.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::repair {

frmKeyChange::frmKeyChange(const core::Recordset &rows, const QString &tableName, QWidget *parent)
    : QDialog(parent), m_session(rows, tableName)
{
    setObjectName(u"frmKeyChange"_s);
    setWindowTitle(u"Change incorrect key and Finish"_s);
    Label1 = new QLabel(m_session.explanation(), this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setWordWrap(true);
    Label1->setVisible(m_session.isProcessTable());
    m_model = new core::RecordsetTableModel(m_session.rowsPtr(), true, this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(u"DataGrid1"_s);
    DataGrid1->setModel(m_model);
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    DataGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    cmdFinish = new QPushButton(u"&Finish"_s, this);
    cmdFinish->setObjectName(u"cmdFinish"_s);
    cmdExit = new QPushButton(u"E&xit"_s, this);
    cmdExit->setObjectName(u"cmdExit"_s);
    // Buttons in a dialog are auto-default unless told otherwise, and Enter pressed in the grid
    // could then trigger Finish.
    cmdFinish->setAutoDefault(false);
    cmdExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFinish);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(DataGrid1, 1);
    layout->addLayout(buttons);
    resize(720, m_session.isProcessTable() ? 320 : 260);

    connect(cmdFinish, &QPushButton::clicked, this, &frmKeyChange::cmdFinish_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmKeyChange::cmdExit_Click);
}

frmKeyChange::~frmKeyChange() = default;

// A cell being typed into reaches the rows before they are checked or written.
void frmKeyChange::commitGridEdit()
{
    QWidget *editor = QApplication::focusWidget();
    // Cell editors live on the grid's viewport.
    if (editor && editor != DataGrid1->viewport() && DataGrid1->viewport()->isAncestorOf(editor)) {
        // The value must be committed before the editor closes, or the typed text would be lost.
        Q_EMIT DataGrid1->itemDelegate()->commitData(editor);
        Q_EMIT DataGrid1->itemDelegate()->closeEditor(editor);
    }
}

bool frmKeyChange::DataGrid1_Validate()
{
    commitGridEdit();
    const int refused = m_session.checkChangedKeys();
    if (refused < 0)
        return true;
    // The session returns a row position, which is also the model's row number.
    DataGrid1->setCurrentIndex(m_model->index(refused, 0));
    DataGrid1->setFocus();
    return false;
}

bool frmKeyChange::DoUpdate()
{
    if (!DataGrid1_Validate())
        return false;
    try {
        m_session.doUpdate();
    } catch (const core::OrvixError &e) {
        // A failed write is reported but still returns true, so cmdFinish_Click closes the window
        // afterwards.
        core::ShowError(e.message());
    }
    return true;
}

void frmKeyChange::cmdFinish_Click()
{
    if (DoUpdate())
        cmdExit_Click();
}

void frmKeyChange::cmdExit_Click()
{
    core::CloseDatabase();
    done(QDialog::Rejected);
}

void frmKeyChange::reject()
{
    // Esc and the title bar's close button arrive here; the detour makes them close the database
    // as well.
    cmdExit_Click();
}

} // namespace orvix::repair
