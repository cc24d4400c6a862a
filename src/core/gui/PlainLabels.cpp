#include "PlainLabels.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>

namespace orvix::core {

namespace {

// Turns a label's guessing format into plain text before it is first laid
// out; setTextFormat parses the text it holds again.
class PlainLabels : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        return false;
    }
};

QPointer<PlainLabels> &installed()
{
    static QPointer<PlainLabels> filter;
    return filter;
}

} // namespace

void InstallPlainLabels()
{
    if (installed() || !qApp)
        return;
    installed() = new PlainLabels(qApp);
    qApp->installEventFilter(installed());
}

void RemovePlainLabels()
{
    delete installed().data();
}

} // namespace orvix::core
