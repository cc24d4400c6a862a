#pragma once

#include <QWidget>

class QLabel;

namespace orvix::core {

// The Updating window: a caption-only notice shown while the program works.
// Its text is chosen when it is created (UpgradeMarker, SearchFileName); the
// caller may change it while it is shown.
class frmUpdating : public QWidget
{
    Q_OBJECT

public:
    explicit frmUpdating(QWidget *parent = nullptr);

    // Sets the label and the caption.
    void setText(const QString &text);
    QString text() const;

    QLabel *Label1 = nullptr;
};

} // namespace orvix::core
