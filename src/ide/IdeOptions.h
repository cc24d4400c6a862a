#pragma once

#include "core/CommandLine.h"

#include <QString>
#include <QStringList>

namespace orvix::ide {

// What the authoring program's command line asks for.
struct IdeOptions
{
    // Shows the tables and columns kept for the program's own maintenance.
    bool developer = false;
    // "--help": the usage text is shown and the program ends.
    bool helpOnly = false;
    // "--version": the version is shown and the program ends.
    bool versionOnly = false;
    // Set when the arguments cannot be read; the program ends with it.
    QString error;
};

// The options of the authoring program's command line.
const core::ProgramOptions &IdeCommandLine();

// Reads the arguments (the program's name first, as in argv).
IdeOptions ParseIdeOptions(const QStringList &arguments);

// The usage text printed for "--help".
QString IdeUsage();

} // namespace orvix::ide
