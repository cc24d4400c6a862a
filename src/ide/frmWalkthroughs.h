#pragma once

#include "walkthrough/WalkthroughSet.h"

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace orvix::ide {

// Tools > Walkthroughs: the adventure's walkthroughs, replayed in the engine
// with no window; for each, "plays as recorded" or the turns that differ,
// the recorded and the present answer side by side (the first thousand rows,
// a run of turns that agree on one, and how many more). Accept records the present answers of the walkthrough
// chosen; Print to PDF writes the results, its progress shown; Help opens
// the help at the walkthroughs' page.
class frmWalkthroughs : public QDialog
{
    Q_OBJECT

public:
    explicit frmWalkthroughs(const QString &adventurePath, QWidget *parent = nullptr);

    void cmdReplay_Click();
    void cmdCancel_Click();
    void cmdAccept_Click();
    void cmdPrint_Click();
    void cmdHelp_Click();

    walkthrough::WalkthroughSet &walkthroughs() { return m_set; }
    // A replay or a print runs (Cancel stops it).
    bool busy() const { return m_busy; }

    QListWidget *lstWalks = nullptr;
    QTableWidget *grdTurns = nullptr;
    QLabel *lblResult = nullptr;
    QProgressBar *prgReplay = nullptr;
    QPushButton *cmdReplay = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdAccept = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    void reject() override;

private:
    void fillList();
    void showChosen();
    void enableButtons();
    // Runs `work` with Cancel offered and the progress bar following it.
    template <typename Work> auto whileBusy(Work work);
    bool followProgress(qsizetype done, qsizetype total);
    // The replay of the walkthrough chosen in the list; null when none.
    const walkthrough::KeptReplay *chosenOutcome() const;

    walkthrough::WalkthroughSet m_set;
    bool m_busy = false;
    bool m_cancelled = false;
    QElapsedTimer m_progressShown; // since the bar was last moved
};

// Tools > Walkthroughs for the open adventure; the adventure is opened again
// afterwards (the replays play it on their own).
void mnuUToolWalks_Click(class frmOrvIDEMain &window);

} // namespace orvix::ide
