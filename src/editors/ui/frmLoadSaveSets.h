#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

namespace orvix::editors {

// The character-set file window. In "Save" mode it lists
// the adventure's sets and saves the chosen ones into a *.chr file; in "Load"
// mode it asks for a file at opening, lists the file's sets and loads the
// chosen one into the set of the Characters row whose charkey is
// CurrentRecord. Shown modally; the file names come from the prompt service.
class frmLoadSaveSets : public QDialog
{
    Q_OBJECT

public:
    explicit frmLoadSaveSets(QWidget *parent = nullptr);

    // What the window does: its caller says so at each opening.
    enum class CharSetFileMode { Save, Load };

    // Fills the window for `mode` (in Load mode after asking for the file).
    // Refusals are shown. False when the window has nothing to offer and is
    // not to be shown: in Load mode a cancelled or refused file, or no row.
    bool Form_Load(CharSetFileMode mode);

    void cmdSaveLoad_Click();
    void cmdExit_Click();
    void cmdHelp_Click();

    bool loadMode() const { return m_load; }
    int intTargetSet = 0;
    // The file chosen at opening (Load mode).
    const QString &fileName() const { return m_fileName; }

    QLabel *Label1 = nullptr;
    QListWidget *lstSet = nullptr;
    QPushButton *cmdSaveLoad = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdHelp = nullptr;

private:
    void openForSave();
    bool openForLoad();
    void save(const QStringList &items);
    void load(const QString &item);

    bool m_load = false;
    QString m_fileName;
};

} // namespace orvix::editors
