/*
 * Declares the authoring program's command line once and uses that declaration both to read the
 * arguments and to print the usage text, so the two cannot disagree.
 */
#include "IdeOptions.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

const core::ProgramOptions &IdeCommandLine()
{
    static const core::ProgramOptions options{
        u"orvix"_s,
        u"Orvix IDE: authoring environment for text adventures."_s,
        {QCommandLineOption(u"developer"_s, u"Show the maintenance tables and columns of the adventure."_s)}};
    return options;
}

IdeOptions ParseIdeOptions(const QStringList &arguments)
{
    const core::CommandLine line = core::ReadCommandLine(IdeCommandLine(), arguments);
    IdeOptions options;
    options.helpOnly = line.helpOnly;
    options.versionOnly = line.versionOnly;
    options.error = line.error;
    // The name must match the option declared in IdeCommandLine, or developer mode would stay off.
    options.developer = line.given.contains(u"developer"_s);
    return options;
}

QString IdeUsage()
{
    return core::CommandLineUsage(IdeCommandLine());
}

} // namespace orvix::ide
