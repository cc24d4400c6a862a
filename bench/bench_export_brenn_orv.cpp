// A Brenn game written under the Orv rules, as an author exports it: 255
// objects with DROP, WEAR and REMOVE entries on each (an eighth of the
// entries, at least one of each; the conversion writes each as several, so
// the differences grow with the entries) and EXAMINE and LOOK entries on them
// up to 5,000 and 20,000 process entries, exported to the PC ORV source, the Orv
// extract and the ACE source, each export with Verify for its target first
// (the target's own writer and reader) and its own read-back, as the dialog
// runs them. The conversion to the Orv rules names many differences; their
// listing is the work this benchmark watches. The floor is the same three
// exports of an ORV game of the same shape, which converts nothing: rounds
// of the two alternate. Targets: at 20,000 entries within 3 x the ORV
// game's exports; from 5,000 to 20,000 entries within 5 x (it grows with
// the entries and the differences, not faster); the peak of the three
// exports in a fresh process under 100 MB, that one with the main window
// shown and each export run through the export window, on xcb (an Xvfb
// display of its own) unless QT_QPA_PLATFORM names a platform.
//
//   bench_export_brenn_orv [rounds] [entries ...]   (default 3 rounds at 5,000
//   and 20,000 entries; exit 2 when a target is missed)
//   bench_export_brenn_orv --peak <adventure>       (the fresh process, in
//   the window)

#include "ExportBench.h"
#include "ImportBench.h"
#include "MemorySession.h"
#include "ObjectActionsGame.h"

#include "adventure/CondActText.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "ide/AdventureFiles.h"
#include "ide/AdventureVerifier.h"
#include "ide/frmOrvIDEMain.h"
#include "ide/frmSrcImport.h"

#include <QDir>
#include <QProcess>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

using bench::Exported;
using bench::ExportWithVerify;
using bench::Formats;
using bench::MakeObjectActionsGame;
using bench::ObjectCount;

// The three exports of the open adventure into `folder`; their milliseconds,
// or -1 when one fails.
double ExportAll(const QString &folder)
{
    bool ok = true;
    const double ms = bench::timed([&] {
        for (const QString &format : Formats) {
            const QString target = folder + u"/Out."_s + format;
            QFile::remove(target);
            ok = ExportWithVerify(format, target).done && ok;
        }
    });
    return ok ? ms : -1;
}

// The workload does what it claims, once: each export of the Brenn game
// ran Verify's read-back of its target, wrote its file, read it back and
// names the differences of the conversion; nothing is left beside the
// files; the open adventure is still the game with its entries.
bool Checked(const QString &folder, const QString &game, int entries)
{
    auto &db = core::AdventureConnection();
    const int objects = db.scalar(u"SELECT count(*) FROM Objects"_s).toInt();
    const int actions = db.scalar(u"SELECT count(*) FROM ProcessTables WHERE w1 IN ('DROP', 'WEAR', 'REMO', "
                                  u"'REMOV', 'REMOVE')"_s).toInt();
    const int all = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt();
    const int expected = std::min(entries, std::max(3 * ObjectCount, entries / 8 / 3 * 3));
    bool ok = objects == ObjectCount && actions == expected && all == entries;
    int differences = 0;
    for (const QString &format : Formats) {
        const QString target = folder + u"/Checked."_s + format;
        const Exported e = ExportWithVerify(format, target);
        const bool good = e.done && e.verified.contains(u"Verifying that the file of the "_s + format
                                                         + u" export reads back"_s)
                          && e.status.contains(u"Read back, "_s) && QFile::exists(target);
        if (!good)
            std::fprintf(stderr, "the %s export does not do what it claims:\n%s\n", qPrintable(format),
                         qPrintable(e.status.right(3000)));
        ok = ok && good;
        differences += e.differences;
        std::printf("checked: %s export of %d entries, %d differences named\n", qPrintable(format), entries,
                    e.differences);
        if (qEnvironmentVariableIsSet("BENCH_SHOW_STATUS"))
            for (const QString &line : (e.verified + e.status).split(QRegularExpression(u"\r?\n"_s)))
                std::printf("    %s\n", qPrintable(line.left(200)));
        QFile::remove(target);
    }
    ok = ok && QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s).isEmpty()
         && core::databaseState().DatabasePath == game;
    if (!ok)
        std::fprintf(stderr, "workload check failed (%d objects, %d entries, %d of DROP, WEAR, REMOVE)\n", objects,
                     all, actions);
    return ok;
}

// The fresh process: the main window shown with `game` open, and the three
// exports run once through the export window (Verify for the target first),
// as the author runs them; then the process's peak.
int PeakRun(const QString &game)
{
    QTemporaryDir out;
    bench::GoAhead answers;
    core::setPromptService(&answers);
    if (!bench::OpenAdventure(game, core::DerivedPassword(game)))
        return 1;
    ide::ReadAdventureSettings();
    ide::frmOrvIDEMain window;
    window.resize(1100, 700);
    window.show();
    QApplication::processEvents();
    for (const QString &format : Formats) {
        ide::SourceType() = format;
        ide::frmSrcImport dialog(ide::SourceMode::Export, &window);
        QString verified;
        dialog.verify = [&](const QString &chosen) {
            ide::verifyState().SourceType = chosen;
            return ide::VerifyAdventure(u"Verifying"_s, [&](const QString &text, bool) { verified += text + u'\n'; },
                                        [] { QApplication::processEvents(); });
        };
        dialog.lblSource->setText(out.filePath(u"Out."_s + format));
        dialog.show();
        dialog.cmdImport->click();
        if (!dialog.statusText().contains(u"Export finished"_s)) {
            std::fprintf(stderr, "the %s export in the window failed:\n%s\n%s\n", qPrintable(format),
                         qPrintable(verified.right(2000)), qPrintable(dialog.statusText().right(2000)));
            return 1;
        }
    }
    // The high-water mark of this process's own memory: the max RSS would
    // also count the parent's pages before the exec.
    std::printf("peak %ld\n", bench::peakSinceRestartKiB());
    return 0;
}

// The peak of the three exports of `game` in a process of their own, in KiB;
// -1 when it cannot be had.
long FreshPeak(const QString &program, const QString &game)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {u"--peak"_s, game});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    const QByteArray said = child.readAllStandardOutput();
    for (const QByteArray &line : said.split('\n'))
        if (line.startsWith("peak "))
            return line.mid(5).trimmed().toLong();
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--peak") {
        bench::DialogBenchStart<QApplication> start(argc, argv, ORVIX_DEFINITIONS_FILE);
        return PeakRun(QString::fromLocal8Bit(argv[2]));
    }
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    // The fresh processes of the peak run on the author's platform: xcb on
    // a display of their own, unless QT_QPA_PLATFORM names one.
    const bench::Display display;
    std::printf("the peak's process runs on %s\n", display.description.c_str());
    const bench::RunArgs run = bench::runArgs(argc, argv, {5000, 20000});
    const QString folder = start.temp.filePath(u"out"_s);
    QDir().mkpath(folder);
    std::map<int, bench::Paired> figures;
    std::map<int, long> peaks;
    for (const int entries : run.sizes) {
        const QString brenn = start.temp.filePath(u"Brenn%1.tqx"_s.arg(entries));
        const QString orv = start.temp.filePath(u"Orv%1.tqx"_s.arg(entries));
        if (!MakeObjectActionsGame(orv, u"ORV"_s, entries) || !MakeObjectActionsGame(brenn, u"Brenn"_s, entries))
            return 1;
        const QString brennKey = core::DerivedPassword(brenn), orvKey = core::DerivedPassword(orv);
        const auto open = [](const QString &path, const QString &key) {
            const bool ok = bench::OpenAdventure(path, key);
            if (ok)
                ide::ReadAdventureSettings();
            return ok;
        };
        if (!open(brenn, brennKey) || !Checked(folder, brenn, entries))
            return 1;
        bool ok = true;
        const bench::Paired p = bench::timePairedParts(
            run.rounds,
            [&] {
                ok = open(brenn, brennKey) && ok;
                const double ms = ExportAll(folder);
                ok = ms >= 0 && ok;
                return ms;
            },
            [&] {
                ok = open(orv, orvKey) && ok;
                const double ms = ExportAll(folder);
                ok = ms >= 0 && ok;
                return ms;
            });
        core::CloseDatabase();
        if (!ok)
            return 1;
        char what[160];
        std::snprintf(what, sizeof what,
                      "a Brenn game of %d entries to PC ORV, the extract and ACE, Verify and read-back each", entries);
        bench::report(what, p, "the same three exports of an ORV game of that shape");
        figures[entries] = p;
        peaks[entries] = FreshPeak(QCoreApplication::applicationFilePath(), brenn);
        std::printf("  peak of the three exports in the window, in a fresh process: %ld KiB\n", peaks[entries]);
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    verdicts.judge({20000}, "20000 entries within 3 x the ORV game's exports", [&] {
        const double ratio =
            bench::figuresOf(figures[20000].work).median / bench::figuresOf(figures[20000].floor).median;
        return bench::Verdicts::Outcome{bench::format("%.2f x", ratio), ratio <= 3};
    });
    verdicts.judge({5000, 20000}, "20000 / 5000 entries within 5 x", [&] {
        const double ratio =
            bench::figuresOf(figures[20000].work).median / bench::figuresOf(figures[5000].work).median;
        return bench::Verdicts::Outcome{bench::format("%.2f x", ratio), ratio <= 5};
    });
    for (const auto &[entries, kib] : peaks) {
        const int size = entries;
        verdicts.judge({size}, bench::format("%d entries: peak in a fresh process under 100 MB (%ld KiB)", size,
                                             bench::KiBOfMB(100)), [&] {
            return bench::Verdicts::Outcome{bench::format("%ld KiB", kib), kib > 0 && kib < bench::KiBOfMB(100)};
        });
    }
    return verdicts.finish();
}
