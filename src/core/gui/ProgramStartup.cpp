#include "ProgramStartup.h"

#include "WidgetPromptService.h"
#include "core/CoreState.h"
#include "core/DatabaseLibrary.h"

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

} // namespace orvix::core
