// Kills an export over an existing file at moments spread over its whole
// run (the writing, the read-back that builds a scratch adventure in the
// temporary folder, the replace) and checks after each kill what the next
// start of the program finds: nothing left in the temporary folder (no
// read-back folder, no copy of the adventure), only the export beside the
// adventure's folder, and the export either as it was or the whole new one.
//
//   export_kill_check [kills]        (default 20)
//
// The exports run in child processes of this program (--export ...). Ends
// with "N passed, N failed" and exits non-zero when a kill failed.

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/WorkFiles.h"
#include "dbcreate/CreateNewDatabase.h"
#include "formats/ImportReporter.h"
#include "ide/ImportExportRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

class YesPrompts final : public core::PromptService
{
public:
    core::PromptAnswer message(const QString &, const QString &, core::PromptButtons, core::PromptIcon) override
    {
        return core::PromptAnswer::Yes;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override { return {}; }
};

class QuietReporter final : public formats::ImportReporter
{
public:
    void addToStatus(const QString &) override {}
    void message(const QString &text, const QString &) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void checkForFlags(const QString &) override {}
    void printFlagAnalysis() override {}
};

void useSettingsIn(const QString &folder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

void prepare(const QString &settings, const QString &definitions)
{
    static YesPrompts prompts;
    core::setPromptService(&prompts);
    useSettingsIn(settings);
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = definitions;
    cs.AdventureType = u"Orvix"_s;
    cs.AdventureTypeLower = u"orvix"_s;
    cs.UseGraphics = true;
    cs.UseCharSets = true;
}

// The child: exports the adventure, after saying it starts.
int exportAdventure(const QString &settings, const QString &definitions, const QString &adventure,
                    const QString &target)
{
    prepare(settings, definitions);
    core::DatabaseState &db = core::databaseState();
    db.DatabasePath = adventure;
    db.DatabasePassword = core::DerivedPassword(adventure);
    db.AdventureFolder = QFileInfo(adventure).absolutePath();
    std::fputs("export\n", stdout);
    std::fflush(stdout);
    QuietReporter reporter;
    const ide::RunOutcome out = ide::ExportIt(u"Orvix"_s, target, reporter, [](const QString &) { return true; });
    core::CloseDatabase();
    if (!out.done)
        std::fprintf(stderr, "%s\n", qPrintable(out.message));
    return out.done ? 0 : 1;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Starts an export; returns once the child has said it begins.
bool startExport(QProcess &p, const QStringList &arguments, const QString &temp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, temp);
    // Qt's own runtime folder would otherwise stand in the temporary folder.
    env.insert(u"XDG_RUNTIME_DIR"_s, QFileInfo(temp).absolutePath() + u"/runtime"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{u"--export"_s} + arguments);
    if (!p.waitForStarted(10000))
        return false;
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(30000))
            return false;
    }
    p.readLine();
    return true;
}

int checkKills(int kills)
{
    QTemporaryDir base;
    const QString settings = base.path() + u"/settings"_s;
    const QString temp = base.path() + u"/tmp"_s;
    const QString definitions = base.path() + u"/Orvix.ini"_s;
    const QString adventure = base.path() + u"/games/Game.tqx"_s;
    const QString out = base.path() + u"/out"_s;
    const QString target = out + u"/Game.ext"_s;
    for (const QString &folder : {temp, out, base.path() + u"/games"_s})
        QDir().mkpath(folder);
    QDir().mkpath(base.path() + u"/runtime"_s);
    QFile::setPermissions(base.path() + u"/runtime"_s, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::copy(QStringLiteral(ORVIX_SHIPPED_DEFINITIONS), definitions);
    prepare(settings, definitions);
    const dbcreate::CreateResult made = dbcreate::CreateNewDatabase(false, adventure);
    core::CloseDatabase();
    if (!made.created())
        throw std::runtime_error(qPrintable(made.message));
    const QStringList arguments{settings, definitions, adventure, target};

    // An export that runs to its end: what it writes, and how long it takes.
    QProcess uninterrupted;
    if (!startExport(uninterrupted, arguments, temp))
        throw std::runtime_error("the export did not start");
    QElapsedTimer timer;
    timer.start();
    if (!uninterrupted.waitForFinished(300000) || uninterrupted.exitCode() != 0)
        throw std::runtime_error("the uninterrupted export failed");
    const qint64 duration = timer.elapsed();
    const QByteArray complete = bytesOf(target);
    std::printf("an uninterrupted export takes %lld ms\n", static_cast<long long>(duration));

    const QByteArray old = "the export before\r\n";
    int passed = 0;
    int asItWas = 0;
    int whole = 0;
    for (int i = 0; i < kills; ++i) {
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(old) != old.size())
            throw std::runtime_error("the old export cannot be written");
        file.close();
        // Spread over the run and a little past its end, each at its own offset.
        const qint64 delay = duration * (2 * i + 1) / (2 * kills) * 5 / 4 + (i * 7919) % 13;
        QProcess child;
        if (!startExport(child, arguments, temp))
            throw std::runtime_error("the export did not start");
        QThread::msleep(static_cast<unsigned long>(delay));
        child.kill();
        child.waitForFinished(30000);

        // The next start of the program.
        const QStringList swept = core::RemoveStalePendingFiles();
        const QStringList leftInTemp = entries(temp);
        const QStringList leftBeside = entries(out);
        const QStringList leftWithGame = entries(base.path() + u"/games"_s);
        const QByteArray now = bytesOf(target);
        const bool same = now == old;
        const bool ok = leftInTemp.isEmpty() && leftBeside == QStringList{u"Game.ext"_s}
                        && leftWithGame == QStringList{u"Game.tqx"_s} && (same || now == complete);
        passed += ok ? 1 : 0;
        asItWas += same ? 1 : 0;
        whole += now == complete ? 1 : 0;
        std::printf("kill %d after %lld ms: %s (the start removed %lld work files)%s%s%s%s\n", i + 1,
                    static_cast<long long>(delay),
                    same ? "as it was" : now == complete ? "the whole export" : "NEITHER as it was nor whole",
                    static_cast<long long>(swept.size()),
                    leftInTemp.isEmpty() ? "" : ", left in the temporary folder: ",
                    qPrintable(leftInTemp.join(u", "_s)),
                    leftBeside.size() + leftWithGame.size() == 2 ? "" : ", left beside: ",
                    leftBeside.size() + leftWithGame.size() == 2 ? ""
                                                                 : qPrintable((leftBeside + leftWithGame).join(u", "_s)));
        for (const QString &name : leftInTemp)
            QDir(temp + u'/' + name).removeRecursively() || QFile::remove(temp + u'/' + name);
    }
    std::printf("%d of %d kills left the export as it was, %d the whole new one\n", asItWas, kills, whole);
    std::printf("%d passed, %d failed\n", passed, kills - passed);
    return passed == kills ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 6 && args.at(1) == u"--export"_s)
            return exportAdventure(args.at(2), args.at(3), args.at(4), args.at(5));
        const int kills = args.size() > 1 ? args.at(1).toInt() : 20;
        return checkKills(kills > 0 ? kills : 20);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
