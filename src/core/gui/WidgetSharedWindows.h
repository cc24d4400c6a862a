#pragma once

#include "core/SharedWindows.h"
#include "frmUpdating.h"

#include <QPointer>

namespace orvix::core {

// The shared windows as both programs show them: frmStatus, frmUpdating, frmSetup.
class WidgetSharedWindows final : public SharedWindows
{
public:
    void showStatus(const QString &title, const QString &text) override;
    void showUpdating() override;
    void setUpdatingText(const QString &text) override;
    void hideUpdating() override;
    bool chooseAdventureType() override;

    frmUpdating *updatingWindow() const { return m_updating.data(); }

private:
    QPointer<frmUpdating> m_updating;
};

// Installs the windows for the running program (called once at start).
void InstallSharedWindows();

} // namespace orvix::core
