#pragma once

#include "walkthrough/WalkthroughSet.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace orvix::ide {

// Tools > Walkthroughs: the adventure's walkthroughs, replayed in the engine
// with no window; for each, "plays as recorded" or the turns that differ,
// the recorded and the present answer side by side. Accept records the
// present answers of the walkthrough chosen; Print to PDF writes the results.
class frmWalkthroughs : public QDialog
{
    Q_OBJECT

public:
    explicit frmWalkthroughs(const QString &adventurePath, QWidget *parent = nullptr);

    void cmdReplay_Click();
    void cmdCancel_Click();
    void cmdAccept_Click();
    void cmdPrint_Click();

    walkthrough::WalkthroughSet &walkthroughs() { return m_set; }
    bool replaying() const { return m_replaying; }

    QListWidget *lstWalks = nullptr;
    QTableWidget *grdTurns = nullptr;
    QLabel *lblResult = nullptr;
    QProgressBar *prgReplay = nullptr;
    QPushButton *cmdReplay = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void reject() override;

private:
    void fillList();
    void showChosen();
    void enableButtons();

    walkthrough::WalkthroughSet m_set;
    bool m_replaying = false;
    bool m_cancelled = false;
};

// Tools > Walkthroughs for the open adventure; the adventure is opened again
// afterwards (the replays play it on their own).
void mnuUToolWalks_Click(class frmOrvIDEMain &window);

} // namespace orvix::ide
