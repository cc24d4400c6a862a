#pragma once

#include "packaging/PackageList.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace orvix::core {
class RecordsetTableModel;
}

namespace orvix::ide {

// The package window: the open adventure's package list, the engine choice,
// the extra ReadMe text and the Package button. The work is done by the
// packaging library; the window reads its controls and shows the rows.
class frmPackage : public QDialog
{
    Q_OBJECT

public:
    explicit frmPackage(QWidget *parent = nullptr);

    // Brings the package rows up to date. False when the window must not be
    // shown (the message has been shown).
    bool Form_Load();

    void chkIncludeEngine_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void Browse_Click();
    // True (cancel) when the ReadMe text has a mark-up fault (message shown).
    bool txtReadMe_Validate();
    void cmdPackage_Click();
    void cmdHelp_Click();
    void cmdExit_Click();

    // Shows the ReadMe for "Look at ReadMe in the text editor"; the default
    // opens it in the desktop's text editor (OpenInTextEditor).
    std::function<void(const QString &path)> showReadMe;

    const packaging::PackageSession &session() const { return m_session; }
    // The package's rows as the list shows them.
    std::vector<packaging::PackageRow> shownRows() const;
    // The archive the last Package press wrote (or tried to).
    QString lastArchive() const { return m_lastArchive; }

    QLabel *lblTitle = nullptr;
    QTableView *DataGrid1 = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDelete = nullptr;
    QCheckBox *chkIncludeEngine = nullptr;
    QGroupBox *FrameReadMe = nullptr;
    QLabel *LblReadMe = nullptr;
    QPlainTextEdit *txtReadMe = nullptr;
    QPushButton *Browse = nullptr;
    QCheckBox *CkLook = nullptr;
    QPushButton *cmdPackage = nullptr;
    QPushButton *cmdHelp = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showRows();
    void keepReadMeText();
    void guarded(const std::function<void()> &work);

    packaging::PackageSession m_session;
    core::RecordsetTableModel *m_model = nullptr;
    bool m_building = false;
    bool m_loaded = false; // the ReadMe text shown is the adventure's
    bool m_validating = false;
    bool m_focusRefused = false;
    QString m_lastArchive;
};

// Opens a text file in the desktop's program for text files; where the
// desktop has none, shows it as ShowTextFile does.
void OpenInTextEditor(const QString &path, QWidget *parent);
// Shows a text file read-only, modal.
void ShowTextFile(const QString &path, QWidget *parent);

} // namespace orvix::ide
