#include "ProgramStartup.h"

#include "WidgetPromptService.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/DatabaseLibrary.h"
#include "core/Error.h"
#include "core/StartupSettings.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

bool StartProgram(const QString &programTitle, const QString &displayName)
{
    QApplication::setOrganizationName(u"Orvix"_s);
    QApplication::setApplicationName(u"Orvix"_s);
    QApplication::setApplicationDisplayName(displayName);
    coreState().ProgramTitle = programTitle;

    static WidgetPromptService service;
    setPromptService(&service);

    QString error;
    if (!CheckDatabaseLibrary(&error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool RunStartupSettings(const QString &runMode)
{
    coreState().RunMode = runMode;
    try {
        return LoadStartupSettings();
    } catch (const OrvixError &e) {
        if (!e.wasShown())
            ShowError(e.message());
        CloseDatabase();
        databaseState().DatabasePath.clear();
        ClearTableSlots();
        return true;
    }
}

} // namespace orvix::core
