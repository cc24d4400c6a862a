#pragma once

#include "ImportExportRun.h"
#include "StatusFeed.h"
#include "formats/ImportReporter.h"
#include "import/FlagAnalysis.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace orvix::ide {

class StatusLogView;

// The import and export dialog: the format, the files, the status log and
// the progress bar. The runs themselves are ImportIt and ExportIt; the
// dialog reports for them and keeps them from being started twice.
class frmSrcImport : public QDialog, public formats::ImportReporter
{
    Q_OBJECT

public:
    frmSrcImport(SourceMode mode, QWidget *parent = nullptr, int currentRecord = 0);

    // The status log and progress bar, as the readers and writers call them.
    void AddToStatus(const QString &text);
    void AddToStatusCR(const QString &text);
    void IncBar(float amount);

    void addToStatus(const QString &text) override;
    void addToStatusCR(const QString &text) override;
    void showProgress(bool visible) override;
    void setProgress(int minimum, int maximum, int value) override;
    void message(const QString &text, const QString &title) override;
    void checkForFlags(const QString &condactLine) override;
    void printFlagAnalysis() override;

    QString statusText() const { return m_log.text(); }
    SourceMode mode() const { return m_mode; }
    // True after an import that made a new current adventure.
    bool imported() const { return m_imported; }
    bool running() const { return m_running; }
    // Yields to the window while a run goes on, at most once each
    // StatusFeed interval (counted, for tests).
    int yields() const { return m_yields; }
    // How often a run lets the window update; a test that acts at a given
    // step of a short run sets 0, to see every step.
    void setPaintInterval(int intervalMs) { m_feed->setInterval(intervalMs); }

    // The verifier an export runs first: the verifier window by default.
    Verifier verify;
    // Replaces the targets window of LoadGraphic (tests).
    std::function<std::optional<QString>(const QString &numbers)> ChooseTargets;
    // LoadGraphic: the normalised source records and their target pictures.
    QString strNumbers;
    QString strNewLocs;

    QGroupBox *Frame1 = nullptr;
    QRadioButton *optOption[OptionCount] = {};
    QGroupBox *Frame2 = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QLabel *lblSource = nullptr;
    QGroupBox *Frame4 = nullptr;
    QPushButton *cmdBrowse1 = nullptr;
    QLabel *lblDataBase = nullptr;
    QGroupBox *Frame3 = nullptr;
    QLineEdit *txtNumber = nullptr;
    QLabel *Label1 = nullptr;
    StatusLogView *txtStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdExit = nullptr;

    void optOption_Click(int member);
    void cmdBrowse_Click();
    void cmdBrowse1_Click();
    void cmdImport_Click();
    void cmdCancel_Click();
    void cmdPrint_Click();
    void cmdHelp_Click();
    void LoadGraphic();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void yieldOnce();
    void yieldWhenDue();
    void showBar();
    void raiseIfCancelled();
    void setRunning(bool on);
    void fileChosenAgain();

    SourceMode m_mode;
    StatusLog m_log;
    std::optional<StatusFeed> m_feed; // the log's way into txtStatus
    ProgressValue m_bar;
    // The bar as the run last set it; drawn when the window paints.
    struct Progress
    {
        int minimum = 0, maximum = 100, value = 0;
    } m_progress;
    QButtonGroup *m_group = nullptr;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_imported = false;
    int m_yields = 0;
    QString m_lastShown;
    bool m_errorShown = false; // a box titled "Error" was shown during the run
    // The user-flag analysis of the run, built from its new database when
    // the reader first needs it.
    import::FlagAnalysis m_flags;
    bool m_flagsBuilt = false;
};

} // namespace orvix::ide
