#include "WindowPlacement.h"

#include "core/Settings.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWidget>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kSection = u"Windows"_s;
// What a window frame adds around the client area when the window system
// has not said yet: the title bar above, thin borders elsewhere.
const QMargins kAssumedFrame(6, 32, 6, 6);
// The frame's icon and its three buttons beside the caption.
constexpr int kCaptionExtras = 150;
const char *const kPlaced = "orvixPlaced";

bool placedKind(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
}

bool resizable(const QWidget *w)
{
    return w->minimumSize() != w->maximumSize();
}

bool remembered(const QWidget *w)
{
    return !w->objectName().isEmpty() && resizable(w);
}

QSize storedSize(const QWidget *w)
{
    const QStringList parts = GetSetting(kSection, w->objectName()).split(u'x');
    if (parts.size() != 2)
        return {};
    bool okW = false;
    bool okH = false;
    const int width = parts[0].toInt(&okW);
    const int height = parts[1].toInt(&okH);
    // A size from the file is only taken within reason.
    if (!okW || !okH || width < 50 || height < 50 || width > 20000 || height > 20000)
        return {};
    return {width, height};
}

QMargins frameMargins(const QWidget *w)
{
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    return known.isNull() ? kAssumedFrame : known;
}

void place(QWidget *w)
{
    if (remembered(w)) {
        if (const QSize size = storedSize(w); size.isValid())
            w->resize(size.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
    }
    QSize needed = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (resizable(w))
        needed.setWidth(std::max(needed.width(), CaptionWidth(w)));
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = frameMargins(w);
    const QRect frame = w->geometry().marginsAdded(margins);
    const QRect fitted =
        FitOnScreen(frame, needed.grownBy(margins).boundedTo(w->maximumSize().grownBy(margins)),
                    screen->availableGeometry());
    const QSize client = fitted.marginsRemoved(margins).size();
    if (client != w->size())
        w->resize(client.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
    // A window nobody placed is placed by the window system, on the screen;
    // one placed by the program (a dialog over its parent) is kept on it.
    if (w->testAttribute(Qt::WA_Moved) && fitted.topLeft() != frame.topLeft())
        w->move(fitted.topLeft());
}

class Placement : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !placedKind(w))
            return false;
        if (event->type() == QEvent::Show) {
            if (!w->property(kPlaced).toBool()) {
                w->setProperty(kPlaced, true);
                place(w);
            }
        } else if (w->property(kPlaced).toBool() && remembered(w)
                   && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
            SaveSetting(kSection, w->objectName(),
                        QString::number(w->width()) + u'x' + QString::number(w->height()));
        }
        return false;
    }
};

Placement *&installed()
{
    static Placement *placement = nullptr;
    return placement;
}

} // namespace

QRect FitOnScreen(const QRect &frame, const QSize &needed, const QRect &available)
{
    QRect fitted = frame;
    fitted.setSize(frame.size().expandedTo(needed).boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    return fitted;
}

int CaptionWidth(const QWidget *window)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) + kCaptionExtras;
}

void InstallWindowPlacement()
{
    if (installed() || !qApp)
        return;
    installed() = new Placement(qApp);
    qApp->installEventFilter(installed());
}

void RemoveWindowPlacement()
{
    delete installed();
    installed() = nullptr;
}

} // namespace orvix::core
