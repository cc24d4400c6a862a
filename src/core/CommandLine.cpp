#include "CommandLine.h"

#include "StartupSettings.h"

#include <QCommandLineParser>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

void describe(const CommandLineSpec &spec, QCommandLineParser &parser)
{
    parser.setApplicationDescription(spec.description);
    for (const QCommandLineOption &option : spec.options)
        parser.addOption(option);
    parser.addOption(QCommandLineOption({u"h"_s, u"help"_s}, u"Displays help on commandline options."_s));
    // Qt's own options are not the programs' to list: "--help-all" is taken as "--help".
    QCommandLineOption all(u"help-all"_s);
    all.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(all);
    parser.addVersionOption();
}

} // namespace

CommandLine ReadCommandLine(const CommandLineSpec &spec, const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(spec, parser);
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
    for (const QCommandLineOption &option : spec.options)
        if (parser.isSet(option))
            line.given << option.names().constFirst();
    return line;
}

QString CommandLineUsage(const CommandLineSpec &spec)
{
    QCommandLineParser parser;
    describe(spec, parser);
    // Qt names the program by the running application, which need not exist yet.
    const QString text = parser.helpText();
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    return u"Usage: "_s + spec.program + u" [options]"_s + (firstLineEnd < 0 ? u"\n"_s : text.mid(firstLineEnd));
}

QString VersionLine(const QString &program)
{
    return program + u' ' + ProgramVersionText() + u'\n';
}

bool AnsweredHelpOrVersion(const CommandLineSpec &spec, int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ReadCommandLine(spec, arguments);
    if (!line.helpOnly && !line.versionOnly)
        return false;
    const QString text = line.helpOnly ? CommandLineUsage(spec) : VersionLine(spec.program);
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace orvix::core
