#include "ProgramStartup.h"

#include "PlainLabels.h"
#include "WidgetPromptService.h"
#include "WindowPlacement.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/DatabaseLibrary.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/Heap.h"
#include "core/StartupSettings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QApplication>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QString &displayNameStore()
{
    static QString name;
    return name;
}

} // namespace

QString ProgramDisplayName()
{
    return displayNameStore();
}

bool StartProgram(const QString &programTitle, const QString &displayName)
{
    KeepLargeBlocksApart();
    FailWritesPastSizeLimit();
    QApplication::setOrganizationName(u"Orvix"_s);
    QApplication::setApplicationName(u"Orvix"_s);
    // No application display name: the desktop would append it to every
    // caption, which must read exactly as each window sets it.
    displayNameStore() = displayName;
    coreState().ProgramTitle = programTitle;

    static WidgetPromptService service;
    setPromptService(&service);
    // Every window opens whole on the screen, at the size the user gave it last.
    InstallWindowPlacement();
    // A label shows a file's or a game's name as written, never as markup.
    InstallPlainLabels();

    return CheckAtStart();
}

bool CheckAtStart()
{
    // Something put at the lists' lock or files (a pipe, a folder, a link, a
    // holder that hangs, another user's lock) is said at every start, not waited on.
    const QString found = CheckWorkLists();
    // Hidden files that a build or a copy of an earlier run left when it ended in the middle.
    RemoveStalePendingFiles();
    if (const QString problem = found.isEmpty() ? WorkListsProblem() : found; !problem.isEmpty())
        ShowError(problem);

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
