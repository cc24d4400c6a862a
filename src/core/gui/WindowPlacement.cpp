#include "WindowPlacement.h"

#include "core/Settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kSizes = u"Windows"_s;
const QString kPlaces = u"WindowPlaces"_s;
// What a window frame adds around the client area when the window system
// has not said yet: the title bar above, thin borders elsewhere.
const QMargins kAssumedFrame(6, 32, 6, 6);
// The frame's icon and its three buttons beside the caption.
constexpr int kCaptionExtras = 150;
const char *const kPlaced = "orvixPlaced";
const char *const kShownAt = "orvixShownAt";
// The window system has said where the window is (it placed it, or the
// user moved it): only such a place is remembered.
const char *const kReported = "orvixReported";
// Where the program put the window as it opened (its frame's top left): a
// box centred over its parent, a window at its remembered place.
const char *const kIntended = "orvixIntended";
// The window system's first report of where a window is has been seen.
const char *const kSettled = "orvixSettled";
// For this long after a window opens, a move comes from the window system
// placing it (and is checked); later ones are the user's.
constexpr qint64 kSettlingMs = 2000;

qint64 now()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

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

bool named(const QWidget *w)
{
    return !w->objectName().isEmpty();
}

bool remembered(const QWidget *w)
{
    return named(w) && resizable(w);
}

bool normalState(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// Two numbers stored as "<a><separator><b>", each within [low, high].
std::optional<QPoint> storedPair(const QString &section, const QWidget *w, QChar separator, int low, int high)
{
    const QStringList parts = GetSetting(section, w->objectName()).split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool okA = false;
    bool okB = false;
    const int a = parts[0].toInt(&okA);
    const int b = parts[1].toInt(&okB);
    // A value from the file is only taken within reason.
    if (!okA || !okB || a < low || b < low || a > high || b > high)
        return std::nullopt;
    return QPoint(a, b);
}

QSize storedSize(const QWidget *w)
{
    const auto size = storedPair(kSizes, w, u'x', 50, 20000);
    return size ? QSize(size->x(), size->y()) : QSize();
}

std::optional<QPoint> storedPlace(const QWidget *w)
{
    return storedPair(kPlaces, w, u',', -100000, 100000);
}

QMargins frameMargins(const QWidget *w)
{
    // Only a window the window system has framed knows its frame; until then
    // it will most likely get the frame the last one got.
    static QMargins lastKnown = kAssumedFrame;
    if (!w->testAttribute(Qt::WA_WState_Created) || !w->isVisible())
        return lastKnown;
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    if (known.isNull())
        return lastKnown;
    lastKnown = known;
    return known;
}

// The window's frame: at pos(), which for a window is the frame's top left
// (as move() takes it), around the client area's size.
QRect frameOf(const QWidget *w)
{
    return QRect(w->pos(), w->size().grownBy(frameMargins(w)));
}

// The screen a frame opens on: the one holding its middle, else the window's own.
const QScreen *screenFor(const QRect &frame, const QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::screenAt(frame.center()))
        return screen;
    return w->screen() ? w->screen() : QGuiApplication::primaryScreen();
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
    const QMargins margins = frameMargins(w);
    QRect frame = frameOf(w);
    const QPoint current = frame.topLeft();
    // A window the program placed stays there; one the user placed before
    // opens where they left it. Any other is placed by the window system
    // (keepOnScreen checks where).
    const auto stored = w->testAttribute(Qt::WA_Moved) ? std::nullopt : storedPlace(w);
    if (stored)
        frame.moveTopLeft(*stored);
    const QScreen *screen = screenFor(frame, w);
    if (!screen)
        return;
    const QRect fitted =
        FitOnScreen(frame, needed.grownBy(margins).boundedTo(w->maximumSize().grownBy(margins)),
                    screen->availableGeometry());
    const QSize client = fitted.size().shrunkBy(margins);
    if (client != w->size())
        w->resize(client.expandedTo(w->minimumSize()).boundedTo(w->maximumSize()));
    // The frame is placed, as the window system places it: the place kept
    // is the frame's, so the window opens exactly where it was.
    if (stored || (w->testAttribute(Qt::WA_Moved) && fitted.topLeft() != current))
        w->move(fitted.topLeft());
}

// A window the window system has just placed partly off its screen goes
// back where the program put it, when that is wholly on the screen (the
// window system may report a passing place while it frames the window);
// one the window system placed itself is moved wholly onto the screen (as
// far as its size allows).
void keepOnScreen(QWidget *w)
{
    const QRect frame = frameOf(w);
    const QScreen *screen = screenFor(frame, w);
    if (!screen || screen->availableGeometry().contains(frame))
        return;
    const QVariant intended = w->property(kIntended);
    if (intended.isValid()) {
        const QRect back(intended.toPoint(), frame.size());
        if (screen->availableGeometry().contains(back)) {
            w->move(back.topLeft());
            return;
        }
    }
    const QPoint inside = FitOnScreen(frame, {}, screen->availableGeometry()).topLeft();
    if (inside != frame.topLeft())
        w->move(inside);
}

// The window system's first report of a window the program placed: placed
// before its frame was known, the window stands off by the frame's width
// and height, and goes where its frame was meant to be.
void settle(QWidget *w)
{
    if (!w->property(kSettled).toBool()) {
        w->setProperty(kSettled, true);
        const QVariant intended = w->property(kIntended);
        const QMargins frame = frameMargins(w);
        // Off by exactly the frame: the client area went where the frame was to be.
        if (intended.isValid() && intended.toPoint() - w->pos() == QPoint(frame.left(), frame.top())
            && !frame.isNull()) {
            const QRect back(intended.toPoint(), frameOf(w).size());
            const QScreen *screen = screenFor(back, w);
            if (screen && screen->availableGeometry().contains(back)) {
                w->move(back.topLeft());
                return;
            }
        }
    }
    keepOnScreen(w);
}

// A window placed before its frame was known may not move when the window
// system frames it (the client area stays where it was put), so it is
// looked at again once its frame is known.
void settleWhenFramed(QWidget *w)
{
    auto *timer = new QTimer(w);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, w, [w, timer, tries = 0]() mutable {
        const bool framed = w->isVisible() && w->frameGeometry() != w->geometry();
        if (framed && !w->property(kSettled).toBool())
            settle(w);
        if (framed || w->property(kSettled).toBool() || ++tries * 50 >= kSettlingMs)
            timer->deleteLater();
    });
    timer->start();
}

void remember(const QWidget *w)
{
    if (!named(w) || !normalState(w))
        return;
    if (resizable(w))
        SaveSetting(kSizes, w->objectName(), QString::number(w->width()) + u'x' + QString::number(w->height()));
    // A window closed before the window system placed it has no place yet.
    if (!w->property(kReported).toBool())
        return;
    const QPoint frame = w->pos();
    SaveSetting(kPlaces, w->objectName(), QString::number(frame.x()) + u',' + QString::number(frame.y()));
}

QPointer<QWidget> &lastActive()
{
    static QPointer<QWidget> window;
    return window;
}

class Placement : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move && type != QEvent::WindowActivate)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !placedKind(w))
            return false;
        if (type == QEvent::WindowActivate) {
            lastActive() = w;
            return false;
        }
        const bool placed = w->property(kPlaced).toBool();
        const bool settling = placed && now() - w->property(kShownAt).toLongLong() < kSettlingMs;
        if (type == QEvent::Show && !placed) {
            w->setProperty(kPlaced, true);
            w->setProperty(kSettled, false);
            w->setProperty(kShownAt, now());
            place(w);
            if (w->testAttribute(Qt::WA_Moved)) {
                w->setProperty(kIntended, w->pos());
                settleWhenFramed(w);
            }
        } else if (type == QEvent::Hide && placed) {
            remember(w);
        } else if (type == QEvent::Move && !event->spontaneous() && settling) {
            // The program placing the window as it opens (a dialog centred over its parent).
            w->setProperty(kIntended, w->pos());
        } else if (type == QEvent::Move && event->spontaneous() && placed && w->isVisible() && normalState(w)) {
            w->setProperty(kReported, true);
            // Only the window system's moves: the program's own are placed already.
            if (settling)
                settle(w);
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

void KeepFrameOnScreen(QWidget *window)
{
    const QRect frame = frameOf(window);
    const QScreen *screen = screenFor(frame, window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    const QSize client = window->size().boundedTo(available.size().shrunkBy(margins));
    if (client != window->size())
        window->resize(client.expandedTo(window->minimumSize()));
    const QPoint inside = FitOnScreen(QRect(frame.topLeft(), client.grownBy(margins)), {}, available).topLeft();
    if (inside != frame.topLeft())
        window->move(inside);
}

int CaptionWidth(const QWidget *window)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(window->windowTitle()) + kCaptionExtras;
}

QWidget *ProgramWindow()
{
    if (QWidget *active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget *last = lastActive(); last && last->isVisible())
        return last;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto shown = std::find_if(windows.rbegin(), windows.rend(),
                                    [](const QWidget *w) { return w->isVisible() && placedKind(w); });
    return shown == windows.rend() ? nullptr : *shown;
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
