#pragma once

#include "import/GraphicRecordList.h"

#include <QDialog>
#include <QList>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvix::ide {

// Asks, for each graphics record about to be loaded, the picture that is to
// receive it (its GoesTo location): one pair of the record's number and a box
// per record, five pairs a row. Update checks every box and closes; closing
// the window any other way loads nothing.
class frmNewLocs : public QDialog
{
    Q_OBJECT

public:
    // `numbers` is the normalised record list ("1,2,7").
    explicit frmNewLocs(const QString &numbers, QWidget *parent = nullptr);

    // Shows the window modally: the targets joined by "," after Update, or
    // nullopt when the window was closed without it.
    static std::optional<QString> ChooseTargets(const QString &numbers, QWidget *parent = nullptr);

    // The confirmed targets (empty until Update succeeds).
    const QString &strNewLocs() const { return m_result; }

    QList<QLabel *> Label1;
    QList<QLineEdit *> Text1;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdHelp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdUpdate_Click();
    // The check of one box when the focus leaves it.
    bool Text1_Validate(int index);

    import::NewLocsModel m_model;
    QString m_result;
    bool m_validating = false;
};

} // namespace orvix::ide
