// The proof of an export by the author's walkthrough, as the export window
// runs it without a window: a Brenn game of 5,000, 10,000 and 20,000 process
// entries (ObjectActionsGame.h: 255 wearable objects with DROP, WEAR and
// REMOVE entries, which the Orv rules write otherwise, then EXAMINE and LOOK
// entries) with one walkthrough of 300 turns beside it that wears, removes,
// drops, examines and takes its objects, exported to the PC ORV source: the
// file written, read back and compared, and the walkthrough played on the
// adventure and on the read-back, each turn the read-back answers otherwise
// proven by copies of the games with the report's lines applied. The floor
// is the same export of the same adventure without the walkthrough beside it
// (moved aside between rounds, untimed). Work and floor rounds alternate;
// only the export is timed, and each work round is judged against the floor
// round beside it.
//
// Targets: at 20,000 entries the export with its proof within 2 x the export
// without it; the proof's own time (work less floor) from 5,000 to 20,000
// entries within 5 x (it grows with the entries, not faster).
//
//   bench_export_proof [rounds] [entries ...]   (default 3 rounds at 5,000,
//   10,000 and 20,000 entries; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ObjectActionsGame.h"
#include "RecordedWalkthrough.h"

#include "core/Database.h"
#include "ide/AdventureFiles.h"

#include <QDir>
#include <QRegularExpression>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kTurns = 300;

// The walkthrough's commands: each object worn, removed, examined, dropped,
// taken again and looked at, one object after another, and the inventory
// now and then: turns of the verbs the Orv rules write otherwise. Every
// other object is worn and removed by its plural (THABS): the Brenn rules
// read its first four letters and find it, the Orv rules read five and do
// not, so the read-back answers those turns, and some after them, otherwise.
QStringList Commands()
{
    static const char16_t *verbs[] = {u"WEAR", u"REMOVE", u"EXAMINE", u"DROP", u"GET", u"LOOK"};
    QStringList out;
    for (int i = 0; out.size() < kTurns; ++i) {
        const int k = i / 6;
        const bool plural = k % 2 == 1 && i % 6 < 2;
        const QString noun = u"TH"_s + QChar(u'A' + k / 26 % 26) + QChar(u'A' + k % 26) + (plural ? u"S"_s : QString());
        out << QString::fromUtf16(verbs[i % 6]) + u' ' + noun;
        if (i % 25 == 24 && out.size() < kTurns)
            out << u"I"_s;
    }
    return out;
}

struct Proven
{
    int otherwise = 0; // the turns the read-back answers otherwise
    int explained = 0, follows = 0, unexplained = 0;
};

// The verdicts an export's `status` gives its walkthrough `name`; none
// when it has no line for it.
std::optional<Proven> ProvenIn(const QString &status, const QString &name)
{
    static const QRegularExpression turn(u"^    turn [0-9]+ \\(.*?\\): (.*)$"_s);
    const QStringList lines = status.split(u"\r\n"_s);
    const qsizetype head = lines.indexOf(u"The author's walkthroughs, replayed on the read-back:"_s);
    if (head < 0 || head + 1 >= lines.size())
        return std::nullopt;
    static const QRegularExpression count(u"^  (.*): ([0-9]+) turns? answers? otherwise$"_s);
    const auto m = count.match(lines.at(head + 1));
    if (!m.hasMatch() || m.captured(1) != name)
        return std::nullopt;
    Proven out;
    out.otherwise = m.captured(2).toInt();
    for (qsizetype i = head + 2; i < lines.size(); ++i) {
        const auto t = turn.match(lines.at(i));
        if (!t.hasMatch())
            break;
        const QString verdict = t.captured(1);
        out.explained += verdict.startsWith(u"explained by \""_s) ? 1 : 0;
        out.follows += verdict.startsWith(u"follows from turn "_s) ? 1 : 0;
        out.unexplained += verdict.startsWith(u"unexplained: "_s) ? 1 : 0;
    }
    return out;
}

bool Open(const QString &game)
{
    const bool ok = bench::OpenAdventure(game, core::DerivedPassword(game));
    if (ok)
        ide::ReadAdventureSettings();
    return ok;
}

// The export of the open adventure to PC ORV at `target`, timed; its
// status in `status`. Below 0 when it fails.
double TimedExport(const QString &target, QString *status = nullptr)
{
    QFile::remove(target);
    bench::ExportLog log;
    bool ok = false;
    const double ms = bench::timed([&] { ok = bench::ExportWithReadBack(u"PCORV"_s, target, log); });
    if (status)
        *status = log.status;
    return ok ? ms : -1;
}

// The workload does what it claims, once: the walkthrough has its 300
// turns and plays as recorded on the adventure; the export with it beside
// the adventure replays it on the read-back, where dozens of its turns
// answer otherwise, each given a verdict; the export without it names no
// walkthrough; nothing is left beside the files.
bool Checked(const QString &game, const QString &walk, const QString &aside, const QString &folder)
{
    const walkthrough::ReadResult read = walkthrough::ReadWalkthrough(walk);
    const walkthrough::ReplayOutcome plain = walkthrough::ReplayFile(walk, game);
    bool ok = read.walk && int(read.walk->steps.size()) == kTurns && plain.clean();
    if (!ok)
        std::fprintf(stderr, "the walkthrough does not play as recorded: %s\n", qPrintable(plain.summary()));
    QString status;
    ok = ok && Open(game) && TimedExport(folder + u"/Checked.sce"_s, &status) >= 0;
    const std::optional<Proven> proven = ProvenIn(status, u"long"_s);
    const bool proved = proven && proven->otherwise >= 24
                        && proven->explained + proven->follows + proven->unexplained == proven->otherwise;
    if (proven)
        std::printf("checked: %d of %d turns answer otherwise on the read-back: %d explained, %d follow from "
                    "another, %d unexplained\n",
                    proven->otherwise, kTurns, proven->explained, proven->follows, proven->unexplained);
    if (!proved)
        std::fprintf(stderr, "the proof does not do what it claims:\n%s\n", qPrintable(status.right(4000)));
    ok = ok && proved;
    QString bare;
    ok = ok && QFile::rename(walk, aside) && TimedExport(folder + u"/Checked.sce"_s, &bare) >= 0
         && !bare.contains(u"The author's walkthroughs"_s) && QFile::rename(aside, walk);
    ok = ok && QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s).isEmpty();
    QFile::remove(folder + u"/Checked.sce"_s);
    if (!ok)
        std::fprintf(stderr, "the workload check failed\n");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    const bench::RunArgs run = bench::runArgs(argc, argv, {5000, 10000, 20000});
    const QString folder = start.temp.filePath(u"out"_s);
    const QString asideFolder = start.temp.filePath(u"aside"_s);
    QDir().mkpath(folder);
    QDir().mkpath(asideFolder);
    std::map<int, bench::Paired> figures;
    for (const int entries : run.sizes) {
        const QString game = start.temp.filePath(u"Brenn%1.tqx"_s.arg(entries));
        if (!bench::MakeObjectActionsGame(game, u"Brenn"_s, entries))
            return 1;
        core::CloseDatabase();
        const QString walk = bench::RecordWalkthrough(game, u"long"_s, Commands());
        const QString aside = asideFolder + u'/' + QFileInfo(walk).fileName();
        if (walk.isEmpty() || !Checked(game, walk, aside, folder))
            return 1;
        const QString target = folder + u"/Out.sce"_s;
        bool ok = true;
        const bench::Paired p = bench::timePairedParts(
            run.rounds,
            [&] {
                ok = Open(game) && ok;
                const double ms = TimedExport(target);
                ok = ms >= 0 && ok;
                return ms;
            },
            [&] {
                ok = QFile::rename(walk, aside) && Open(game) && ok;
                const double ms = TimedExport(target);
                ok = ms >= 0 && QFile::rename(aside, walk) && ok;
                return ms;
            });
        core::CloseDatabase();
        if (!ok)
            return 1;
        char what[200];
        std::snprintf(what, sizeof what,
                      "a Brenn game of %d entries to PC ORV with its proof by a walkthrough of %d turns", entries,
                      kTurns);
        bench::report(what, p, "the same export without the walkthrough");
        figures[entries] = p;
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    // Judged by pairs: a work round and the floor round beside it ran on
    // the machine as it then was, which a shared machine's speed changes
    // between rounds apart would not.
    const auto proofTime = [&](int entries) {
        const bench::Paired &p = figures[entries];
        std::vector<double> own;
        for (std::size_t i = 0; i < p.work.size() && i < p.floor.size(); ++i)
            own.push_back(p.work[i] - p.floor[i]);
        return bench::figuresOf(own).median;
    };
    verdicts.judge({20000}, "20000 entries: the export with its proof within 2 x the export without", [&] {
        const double ratio = bench::medianPairRatio(figures[20000]);
        return bench::Verdicts::Outcome{bench::format("%.2f x (median of the pairs)", ratio), ratio <= 2};
    });
    verdicts.judge({5000, 20000}, "the proof's own time, 20000 / 5000 entries within 5 x", [&] {
        const double proof5 = proofTime(5000);
        const double proof20 = proofTime(20000);
        const double ratio = proof5 > 0 ? proof20 / proof5 : 0;
        return bench::Verdicts::Outcome{bench::format("%.0f ms / %.0f ms = %.2f x", proof20, proof5, ratio),
                                        proof5 > 0 && ratio <= 5};
    });
    return verdicts.finish();
}
