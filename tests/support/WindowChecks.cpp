/*
 * Checks windows for keyboard letters claimed twice and for focus watchers that outlive their use.
 * Captions are gathered by letter into a map, one map for what shows together and one for each
 * menu, and a letter with more than one caption becomes a fault line. Tab pages are brought to the
 * front in turn so that their controls are checked as the user would see them.
 */
#include "WindowChecks.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

namespace {

// Reaches QObject::receivers, which only a derived class may name.
struct SignalPeek : QObject
{
    static int focusWatchers()
    {
        // Named through the derived class to pass the protected access check, yet its type is a
        // member of QObject, so it can be called on qApp.
        int (QObject::*receivers)(const char *) const = &SignalPeek::receivers;
        return (qApp->*receivers)(SIGNAL(focusChanged(QWidget *, QWidget *)));
    }
};

// The underlined letter of a caption, lower case; a null character when it has none.
QChar mnemonic(const QString &caption)
{
    // Stops one short of the end, so a closing "&" is ignored. In "A && &B" the doubled sign is
    // skipped as a literal one and the result is 'b'.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // "&" before a blank or a sign underlines nothing ("Conditions & Actions").
        return caption.at(i + 1).isLetterOrNumber() ? caption.at(i + 1).toLower() : QChar();
    }
    return {};
}

using Claims = QMap<QChar, QStringList>;

void claim(Claims &claims, const QString &caption)
{
    if (const QChar letter = mnemonic(caption); !letter.isNull())
        claims[letter].append(caption);
}

void addClashes(const Claims &claims, QStringList &faults)
{
    for (auto it = claims.cbegin(); it != claims.cend(); ++it) {
        if (it.value().size() > 1) {
            const QString fault = QString(it.key()) + u": "_s + it.value().join(u", "_s);
            // The window is checked again for each tab page, so a clash outside the pages would
            // otherwise be listed many times.
            if (!faults.contains(fault))
                faults.append(fault);
        }
    }
}

// The letters of the controls of `window` that show at the same time.
void checkShown(QWidget *window, QStringList &faults)
{
    Claims claims;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // isVisibleTo() also works for a window not yet shown: it asks whether the control would
        // show with it. The second test leaves out controls of child dialogs, which are windows of
        // their own.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (mnemonic(label->text()).isNull() || label->textFormat() == Qt::RichText)
                continue;
            // A label's letter moves the focus to its buddy; without one it leads nowhere, which
            // is a fault even if no other caption uses it.
            if (!label->buddy())
                faults.append(u"no control: "_s + label->text());
            else
                claim(claims, label->text());
        } else if (auto *tool = qobject_cast<QToolButton *>(w)) {
            // Must come before the QAbstractButton branch, since a tool button is one too.
            // Icon-only buttons show no caption.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->defaultAction())
                claim(claims, tool->text());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            claim(claims, button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            claim(claims, group->title());
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                claim(claims, tabs->tabText(i));
        }
    }
    // Menu titles share the map with the controls, so "&File" clashes with a "&Find" button.
    if (auto *bar = window->findChild<QMenuBar *>(); bar && bar->isVisibleTo(window)) {
        for (QAction *a : bar->actions()) {
            if (a->isVisible())
                claim(claims, a->text());
        }
    }
    addClashes(claims, faults);
}

void checkMenus(QWidget *window, QStringList &faults)
{
    // A fresh map for each menu: the same letter in two menus is no clash.
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        Claims claims;
        for (QAction *a : menu->actions()) {
            if (a->isVisible() && !a->isSeparator())
                claim(claims, a->text());
        }
        addClashes(claims, faults);
    }
}

} // namespace

int FocusWatchers()
{
    return SignalPeek::focusWatchers();
}

// Deletes `window`, which must be on the heap, and returns the watcher count at the moment its
// first direct child dies, or -1 if it had none. Capturing the local by reference works because
// the deletion runs before this function returns.
int FocusWatchersWhenControlsDie(QWidget *window)
{
    int watchers = -1;
    const QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        QObject::connect(control, &QObject::destroyed, [&watchers] {
            if (watchers < 0)
                watchers = FocusWatchers();
        });
    }
    delete window;
    return watchers;
}

QStringList MnemonicFaults(QWidget *window)
{
    QStringList faults;
    const QList<QTabWidget *> tabWidgets = window->findChildren<QTabWidget *>();
    checkShown(window, faults);
    // Each page of a tab strip shows on its own.
    for (QTabWidget *tabs : tabWidgets) {
        // Remembered so the window is left on the page it came with.
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            checkShown(window, faults);
        }
        tabs->setCurrentIndex(shown);
    }
    checkMenus(window, faults);
    return faults;
}

// An empty string means no faults; otherwise there is one fault to a line, ready for a test's
// failure message.
std::string MnemonicReport(QWidget *window)
{
    return MnemonicFaults(window).join(u'\n').toStdString();
}

} // namespace orvix::test
