#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::core {

// A program's command line: its own options, "--help" and "--version".

struct ProgramOptions
{
    QString program;     // the name the usage gives ("orvix-engine")
    QString description; // the line under the usage
    QList<QCommandLineOption> options;
};

struct CommandLine
{
    // "--help", "-h" or "--help-all": the usage is printed and the program ends.
    bool helpOnly = false;
    // "--version" or "-v": the version is printed and the program ends.
    bool versionOnly = false;
    // The names of the program's own options that were given.
    QStringList given;
    // Set when an argument is none of them (the program ends with it).
    QString error;
};

// Reads `arguments` (the program's name first, as in argv). "--help" and
// "--version" are seen also among arguments that are no options of the
// program (those the windowing system takes before the application reads them).
CommandLine ReadCommandLine(const ProgramOptions &options, const QStringList &arguments);

// The usage text: "Usage: <program> [options]", the description and the options.
QString CommandLineUsage(const ProgramOptions &options);

// "<program> <version>" and a line break.
QString VersionLine(const QString &program);

// Answers "--help" and "--version" on standard output before any application
// (and so any window or display) exists; true when one was answered, and the
// program then ends with 0.
bool AnsweredHelpOrVersion(const ProgramOptions &options, int argc, char *argv[]);

} // namespace orvix::core
