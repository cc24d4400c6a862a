/*
 * Shows the windows the core asks for through SharedWindows. The status and setup windows hold the
 * caller until they close; the updating window stays up while the caller works, so events are
 * processed by hand to get it painted.
 */
#include "WidgetSharedWindows.h"

#include "frmSetup.h"
#include "frmStatus.h"
#include "frmUpdating.h"
#include "core/CoreState.h"

#include <QApplication>

namespace orvix::core {

void WidgetSharedWindows::showStatus(const QString &title, const QString &text)
{
    frmStatus window(title, text, QApplication::activeWindow());
    window.exec();
}

void WidgetSharedWindows::showUpdating()
{
    hideUpdating();
    m_updating = new frmUpdating;
    // Once a close has deleted the window, the QPointer is null and later calls find nothing to
    // update or delete.
    m_updating->setAttribute(Qt::WA_DeleteOnClose);
    m_updating->show();
    // Let it paint before the caller's work starts.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WidgetSharedWindows::setUpdatingText(const QString &text)
{
    if (m_updating) {
        m_updating->setText(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WidgetSharedWindows::hideUpdating()
{
    if (m_updating)
        delete m_updating.data();
}

bool WidgetSharedWindows::chooseAdventureType()
{
    // The dialog follows the options as they are clicked; a close without
    // Execute puts the choice back as it was.
    CoreState &cs = coreState();
    const QString type = cs.AdventureType;
    const QString lower = cs.AdventureTypeLower;
    const bool graphics = cs.UseGraphics;
    const bool charSets = cs.UseCharSets;
    // Emptied as a marker: a type still empty after the dialog counts as no choice.
    cs.AdventureType.clear();
    frmSetup dialog(QApplication::activeWindow());
    dialog.exec();
    if (!cs.AdventureType.isEmpty())
        return true;
    cs.AdventureType = type;
    cs.AdventureTypeLower = lower;
    cs.UseGraphics = graphics;
    cs.UseCharSets = charSets;
    return false;
}

void InstallSharedWindows()
{
    // Static because only its address is handed over: the object must outlive this call.
    static WidgetSharedWindows windows;
    setSharedWindows(&windows);
}

} // namespace orvix::core
