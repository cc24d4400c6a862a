#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::ide {

// The logic of the decompiler window (frmUnBrennOrv): the two Spectrum
// snapshot decompilers are programs the user installs and locates; a run
// starts the chosen one in its own folder with the snapshot under a short
// name, and brings its output back to the path the user chose.

// One start of a program: never through a shell, so every argument reaches
// it as it stands.
struct ProcessRequest
{
    QString program; // absolute path
    QStringList arguments;
    QString workingFolder;
    QString outputFile; // receives the standard output
    bool appendOutput = false;
    int timeoutMs = 0;
};

// How a run waits for a program. The result is the exit code, or one of:
enum : int { ProcessFailedToStart = -1, ProcessTimedOut = -2, ProcessCancelled = -3 };
using ProcessLauncher = std::function<int(const ProcessRequest &request)>;

// Starts the program with QProcess and waits, keeping the windows alive;
// `cancelled` is asked while it waits and ends the program when true, as
// does the time-out.
int RunProcess(const ProcessRequest &request, const std::function<bool()> &cancelled = {});

struct DecompilerJob
{
    QString program;    // "UnBrenn", "UnOrv" or "" (none chosen)
    QString executable; // the located program
    QString input;      // the snapshot
    QString output;     // where the result goes
    bool lOption = false;
    bool look = false; // show the output file afterwards
    int timeoutMs = 10 * 60 * 1000;
};

// What a run needs from its window: message boxes and the text viewer.
struct DecompilerHost
{
    std::function<void(const QString &text, const QString &title)> message;
    std::function<void(const QString &path)> view;
    ProcessLauncher launch;
};

// The argument lists of the two programs (first and second try of UnBrenn).
QStringList UnBrennArguments(const QString &input8, const QString &output, bool lOption);
QStringList UnBrennSecondArguments(const QString &input8, const QString &output, bool lOption);
QStringList DiRodiArguments(const QString &input8, const QString &output);

// Checks a located executable: "" when its name fits the program, else the
// refusal ("The executable does not have UnBrenn in it.").
QString CheckExecutableName(const QString &program, const QString &path);

// The output dialog's proposed name: the input's base name with only
// characters 33 to 125 kept, cut to 8, in proper case ("Mybiggam").
QString ProposedOutputName(const QString &inputPath);

// Runs the job. True when the output file was written.
bool RunDecompiler(const DecompilerJob &job, const DecompilerHost &host);

// The registry values of the two executables ("BOLoc").
QString StoredExecutable(const QString &program);
void StoreExecutable(const QString &program, const QString &path);

} // namespace orvix::ide
