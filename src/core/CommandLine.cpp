#include "CommandLine.h"

#include "StartupSettings.h"

#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

void describe(const ProgramOptions &options, QCommandLineParser &parser)
{
    parser.setApplicationDescription(options.description);
    for (const QCommandLineOption &option : options.options)
        parser.addOption(option);
    parser.addOption(QCommandLineOption({u"h"_s, u"help"_s}, u"Displays help on commandline options."_s));
    // Qt's own options are not the programs' to list: "--help-all" is taken as "--help".
    QCommandLineOption all(u"help-all"_s);
    all.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(all);
    parser.addVersionOption();
}

} // namespace

CommandLine ReadCommandLine(const ProgramOptions &options, const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(options, parser);
    CommandLine line;
    const bool read = parser.parse(arguments);
    // The parser goes on past an argument it does not know: a help asked for is answered all the same.
    line.helpOnly = parser.isSet(u"help"_s) || parser.isSet(u"help-all"_s);
    line.versionOnly = !line.helpOnly && parser.isSet(u"version"_s);
    if (!read) {
        line.error = parser.errorText();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.error = u"Unexpected argument: "_s + parser.positionalArguments().constFirst();
        return line;
    }
    for (const QCommandLineOption &option : options.options)
        if (parser.isSet(option))
            line.given << option.names().constFirst();
    return line;
}

QString CommandLineUsage(const ProgramOptions &options)
{
    QCommandLineParser parser;
    describe(options, parser);
    // Qt names the program by the running application, which need not exist yet.
    const QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    return u"Usage: "_s + options.program + u" [options]"_s + (firstLineEnd < 0 ? u"\n"_s : text.mid(firstLineEnd));
}

QString VersionLine(const QString &program)
{
    return program + u' ' + ProgramVersionText() + u'\n';
}

bool AnsweredHelpOrVersion(const ProgramOptions &options, int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ReadCommandLine(options, arguments);
    if (!line.helpOnly && !line.versionOnly)
        return false;
    const QString text = line.helpOnly ? CommandLineUsage(options) : VersionLine(options.program);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace orvix::core
