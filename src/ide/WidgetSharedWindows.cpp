/*
 * Supplies the core's shared windows as Qt widgets. Status and setup run as modal dialogs, while
 * the updating window stays open beside the caller's work until hideUpdating deletes it.
 */
#include "WidgetSharedWindows.h"

#include "frmSetup.h"
#include "frmStatus.h"
#include "frmUpdating.h"

#include <QApplication>

namespace orvix::ide {

void WidgetSharedWindows::showStatus()
{
    frmStatus window(QApplication::activeWindow());
    window.exec();
}

void WidgetSharedWindows::showUpdating()
{
    // Removes a window left from an earlier call before its pointer is overwritten.
    hideUpdating();
    m_updating = new frmUpdating;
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

void WidgetSharedWindows::chooseAdventureType()
{
    frmSetup dialog(QApplication::activeWindow());
    dialog.exec();
}

void InstallSharedWindows()
{
    // Static because the core is given only its address, which must outlive this call.
    static WidgetSharedWindows windows;
    core::setSharedWindows(&windows);
}

} // namespace orvix::ide
