#include "DecompilerRunner.h"

#include "ImportExportRun.h"
#include "core/BoundedFile.h"
#include "core/FileSearch.h"
#include "core/Routines.h"
#include "core/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

// Waits in slices of 30 ms and handles window events between them, so other code of the program
// can run during the call. Cancel and the time-out are looked at once per slice.
int RunProcess(const ProcessRequest &request, const std::function<bool()> &cancelled)
{
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setWorkingDirectory(request.workingFolder);
    // Error output goes into the same file as standard output, so the listing holds both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!request.outputFile.isEmpty())
        process.setStandardOutputFile(request.outputFile,
                                      request.appendOutput ? QIODevice::Append : QIODevice::Truncate);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted())
        return ProcessFailedToStart;
    // A time-out of zero or less becomes -1, which QDeadlineTimer takes as no deadline.
    QDeadlineTimer deadline(request.timeoutMs > 0 ? qint64(request.timeoutMs) : -1);
    while (!process.waitForFinished(30)) {
        // waitForFinished also returns false when the process is no longer running, so without
        // this test the loop could go on after the end.
        if (process.state() == QProcess::NotRunning)
            break;
        // The window stays alive, so its Cancel button can be pressed.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const bool stop = cancelled && cancelled();
        if (stop || deadline.hasExpired()) {
            // After the kill up to five seconds are given for the process to end, so that its
            // files can be removed. If cancel and time-out fall together, cancel is reported.
            process.kill();
            process.waitForFinished(5000);
            return stop ? ProcessCancelled : ProcessTimedOut;
        }
    }
    // A crash gives the same code as a failed start.
    if (process.exitStatus() != QProcess::NormalExit)
        return ProcessFailedToStart;
    return process.exitCode();
}

// The first try passes the output name as an argument of its own: "a.sna -O out -L -TZB" with the
// option set.
QStringList UnBrennArguments(const QString &input8, const QString &output, bool lOption)
{
    QStringList args{input8, u"-O"_s, output};
    if (lOption)
        args << u"-L"_s;
    args << u"-TZB"_s;
    return args;
}

// The second try joins the name to its switch and ends differently: "a.sna -Oout -L -TZ".
QStringList UnBrennSecondArguments(const QString &input8, const QString &output, bool lOption)
{
    QStringList args{input8, u"-O"_s + output};
    if (lOption)
        args << u"-L"_s;
    args << u"-TZ"_s;
    return args;
}

QStringList DiRodiArguments(const QString &input8, const QString &output)
{
    return {input8, output, u"-C"_s, u"-G"_s};
}

QString CheckExecutableName(const QString &program, const QString &path)
{
    // Any program name other than "UnBrenn" is held to the "dirodi" prefix. Just the start of the
    // file name counts, without regard to case, so "UnBrenn2.exe" fits.
    const bool brenn = program == u"UnBrenn"_s;
    const QString prefix = brenn ? u"unbrenn"_s : u"dirodi"_s;
    if (QFileInfo(path).completeBaseName().toLower().left(prefix.size()) != prefix)
        return brenn ? u"The executable does not have UnBrenn in it."_s
                     : u"The executable does not have DiRodi in it."_s;
    if (!QFileInfo(path).isExecutable())
        return path + u" is not a program that can be run."_s;
    return {};
}

QString ProposedOutputName(const QString &inputPath)
{
    // Characters are dropped before the cut, so the eight are counted among those kept: "my big
    // game" becomes "mybiggame", then "mybiggam".
    return ProperCase(core::CollapseText(QFileInfo(inputPath).completeBaseName()).left(8));
}

QString StoredExecutable(const QString &program)
{
    return core::GetSetting(u"BOLoc"_s, program, QString());
}

void StoreExecutable(const QString &program, const QString &path)
{
    core::SaveSetting(u"BOLoc"_s, program, path);
}

namespace {

QString folderOf(const QString &path)
{
    const QFileInfo info(path);
    // Resolving links lets two spellings of one folder compare equal. The canonical path is empty
    // for a folder that does not exist, and then the absolute path serves.
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? info.absolutePath() : canonical;
}

bool samePath(const QString &a, const QString &b)
{
    // A file that does not exist yet, as a new output does not, has no canonical path, so the
    // absolute spellings are compared instead.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The files a run makes in the program's folder, removed again on every path.
class RunFiles
{
public:
    QString copy;    // the short-name copy of the snapshot, when one was made
    QString listing; // the console listing
    QString work;    // the program's output in its folder, when it is not the user's output

    ~RunFiles()
    {
        for (const QString *path : {&copy, &listing, &work}) {
            if (!path->isEmpty() && QFileInfo::exists(*path))
                QFile::remove(*path);
        }
    }
};

} // namespace

bool RunDecompiler(const DecompilerJob &job, const DecompilerHost &host)
{
    // Returns false so that a check can show its message and end the run in one statement.
    const auto error = [&host](const QString &text) {
        host.message(text, u"Error"_s);
        return false;
    };
    const QString &program = job.program;
    if (program.isEmpty())
        return error(u"No Program Selected"_s);
    if (job.executable.trimmed().isEmpty())
        return error(u"No Location for the "_s + program + u" program"_s);
    if (!QFileInfo(job.executable).isFile())
        return error(u"The "_s + program + u" program is no longer where you said it was."_s);
    if (job.input.trimmed().isEmpty())
        return error(u"No Input File Selected"_s);
    if (job.output.trimmed().isEmpty())
        return error(u"No Output File Selected"_s);
    if (const QString refusal = core::FileRefusal(job.input); !refusal.isEmpty())
        return error(refusal);
    if (samePath(job.output, job.input) || samePath(job.output, job.executable))
        return error(u"The output file cannot be the "_s + program + u" program or its input file."_s);

    const QString executable = QFileInfo(job.executable).absoluteFilePath();
    const QString folder = folderOf(executable); // P, without the separator
    const QDir p(folder);
    const QString input8 = core::DosFileName(job.input);
    const QString outName = QFileInfo(job.output).fileName();
    const QString listName = QFileInfo(job.output).completeBaseName() + u".lis"_s;
    const QString output = QFileInfo(job.output).absoluteFilePath();
    const bool outputInFolder = folderOf(output) == folder;
    // A snapshot in the right folder but under another name than its short one still has to be
    // copied.
    const bool inputInPlace = folderOf(job.input) == folder && QFileInfo(job.input).fileName() == input8;

    // Nothing of the user's in the program's folder is overwritten or deleted:
    // a file that stands where the run puts its own files stops it.
    const auto inTheWay = [&](const QString &path) {
        return error(path + u" is already in the folder of the "_s + program
                     + u" program: move it away and try again."_s);
    };
    // These checks come before the first change on disk, so a refusal leaves both folders as they
    // were.
    if (!inputInPlace && QFileInfo::exists(p.filePath(input8)))
        return inTheWay(p.filePath(input8));
    if (!outputInFolder && QFileInfo::exists(p.filePath(outName)))
        return inTheWay(p.filePath(outName));
    if (QFileInfo::exists(p.filePath(listName)) && !samePath(p.filePath(listName), output))
        return inTheWay(p.filePath(listName));
    // Program output and listing would be the same file: "game.txt" is listed in "game.lis", but
    // "game.lis" would be too.
    if (listName == outName)
        return error(u"The output file cannot end in .lis."_s);

    RunFiles files;
    if (!inputInPlace) {
        if (!QFile::copy(job.input, p.filePath(input8)))
            return error(u"Cannot copy "_s + job.input + u" to "_s + p.filePath(input8) + u"."_s);
        // Noted only after the copy has succeeded, so the destructor removes a file that this run
        // made.
        files.copy = p.filePath(input8);
    }
    // The old output goes first, so a failed run never leaves it looking new.
    if (QFileInfo::exists(output) && !QFile::remove(output))
        return error(u"Cannot delete "_s + output + u"."_s);
    files.listing = p.filePath(listName);
    if (!outputInFolder)
        files.work = p.filePath(outName);

    // False stands for a cancel or a time-out only. A failed start or an error code gives true,
    // and the search for the output file decides.
    const auto run = [&](const QStringList &arguments, bool append) {
        const int code = host.launch({executable, arguments, folder, p.filePath(listName), append, job.timeoutMs});
        if (code == ProcessCancelled)
            return error(u"The "_s + program + u" program was stopped."_s);
        if (code == ProcessTimedOut)
            return error(u"The "_s + program + u" program did not finish in time and was stopped."_s);
        return true;
    };
    const bool brenn = program == u"UnBrenn"_s;
    if (!run(brenn ? UnBrennArguments(input8, outName, job.lOption) : DiRodiArguments(input8, outName), false))
        return false;
    // The second form is tried only if the first left no output; appending keeps the first try's
    // listing.
    if (brenn && !QFileInfo::exists(p.filePath(outName))) {
        if (!run(UnBrennSecondArguments(input8, outName, job.lOption), true))
            return false;
    }

    QString show = output;
    const bool listed = QFileInfo::exists(p.filePath(listName));
    if (!QFileInfo::exists(p.filePath(outName))) {
        if (!listed) {
            host.message(p.filePath(outName) + u" does not exist and there is no "_s + program + u" output"_s,
                         QString());
            return false;
        }
        show = p.filePath(listName);
    } else if (!outputInFolder) {
        // QFile::copy does not overwrite, so this relies on the old output having been deleted
        // above.
        if (!QFile::copy(p.filePath(outName), output))
            return error(u"Cannot copy "_s + p.filePath(outName) + u" to "_s + output + u"."_s);
    }
    if (!QFileInfo::exists(output)) {
        if (!listed) {
            host.message(output + u" does not exist and there is no "_s + program + u" output"_s, QString());
            return false;
        }
        show = p.filePath(listName);
    }
    const bool isListing = show == p.filePath(listName);
    // The listing is deleted when this function returns, so view has to be finished with the file
    // by the time it comes back.
    if ((job.look || isListing) && host.view)
        host.view(show);
    // A run that ends with the listing counts as failed, even though something was shown.
    return !isListing;
}

} // namespace orvix::ide
