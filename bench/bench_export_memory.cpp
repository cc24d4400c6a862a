// The authoring program's peak memory on the paths that hold the most at once:
// the PC ORV and ACE exports with their read-back, as the import/export dialog
// runs them, and opening an adventure with its check (the verifier), on an ORV
// adventure of 999 locations, 20,000 process entries (ImportBench.h's) and a
// vocabulary of 2,000 words. The process is a widgets application, as the
// program is, and each step is measured from the memory held before it: the
// peak (VmHWM since the step began) and what the step added to what the
// process held. Target: every step's peak under 100 MB (102,400 KiB).
//
//   bench_export_memory [rounds] [entries ...]   (default 1 round, 20000
//   entries; the target is judged at 20000; exit 2 when it is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "ide/AdventureVerifier.h"

#include <QApplication>
#include <QWidget>

#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kWords = 2000;
constexpr long kTargetKiB = 100 * 1024;

// Nouns up to 2,000 words in all, synonyms of the objects' nouns.
void AddWords(int count)
{
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    const int have = db.scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
    core::Connection::Statement word(db, u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
                                         u"VALUES (?, ?, ?, 2, 'Noun')"_s);
    for (int i = have; i < count; ++i)
        word.run({index++, 22 + i % bench::Objects, u"W"_s + QString::number(i, 36).toUpper()});
    transaction.commit();
}

struct Step
{
    long peakKiB = -1;  // VmHWM during the step
    long addedKiB = -1; // over what the process held when it began
};

Step Measure(const std::function<bool()> &work, bool &ok)
{
    malloc_trim(0);
    const long before = bench::restartPeak() >= 0 ? bench::peakSinceRestartKiB() : -1;
    ok = work() && ok;
    const long peak = bench::peakSinceRestartKiB();
    return {peak, before >= 0 && peak >= 0 ? peak - before : -1};
}

// The check of the open adventure; true when it ran through to the entries'
// numeric forms, its last pass over every entry. What it finds is its own
// business here: the memory is ours.
bool Verified()
{
    static const QString lastPass = u"Verifying the numeric form of every Process Entry"_s;
    bool reached = false;
    ide::verifyState().SourceType.clear();
    try {
        ide::VerifyAdventure(u"Verifying"_s, [&](const QString &text, bool) { reached = reached || text == lastPass; });
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "the check failed: %s\n", qPrintable(e.message()));
        return false;
    }
    if (!reached)
        std::fprintf(stderr, "the check ended before it reached every entry\n");
    return reached;
}

// Whether the export at `target` holds each of the `entries` entries and
// its report says it was read back and compared.
bool ExportedAndReadBack(const QString &target, int entries, const QString &status)
{
    QFile file(target);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return bytes.count("NOUN2") == entries && status.contains(u"Read back, "_s)
           && !status.contains(u"The file does not read back"_s);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window; // the program's widgets are loaded, as in the authoring program
    window.show();
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    bench::RunArgs run = bench::runArgs(argc, argv, {20000});
    if (argc < 2)
        run.rounds = 1;
    std::map<int, long> worst;
    for (const int entries : run.sizes) {
        const QString game = temp.filePath(u"Game%1.tqx"_s.arg(entries));
        if (!bench::MakeAdventure(game, u"ORV"_s, entries))
            return 1;
        AddWords(kWords);
        const QString path = core::databaseState().DatabasePath;
        core::CloseDatabase();
        for (int round = 0; round < run.rounds; ++round) {
            bool ok = true;
            const Step open = Measure(
                [&] {
                    core::databaseState().DatabasePath = path;
                    core::AdventureConnection().scalar(u"SELECT count(*) FROM ProcessTables"_s);
                    return Verified();
                },
                ok);
            std::map<QString, Step> steps{{u"open and check"_s, open}};
            for (const QString &format : {u"PCORV"_s, u"ACE"_s}) {
                const QString target = temp.filePath(u"Game."_s + (format == u"ACE"_s ? u"txt"_s : u"sce"_s));
                QFile::remove(target);
                bench::ExportLog log;
                steps[format + u" export with its read-back"_s] =
                    Measure([&] { return bench::ExportWithReadBack(format, target, log); }, ok);
                // The workload does what it claims, once: the file holds every
                // entry, and it was read back and compared (the source drops
                // the texts' tags, which the comparison names).
                if (ok && round == 0 && !ExportedAndReadBack(target, entries, log.status)) {
                    std::fprintf(stderr, "the %s export is not whole or was not read back:\n%s\n",
                                 qPrintable(format), qPrintable(log.status.right(2000)));
                    return 1;
                }
            }
            if (!ok)
                return 1;
            std::printf("%d entries, %d words, round %d:\n", entries, kWords, round + 1);
            for (const auto &[name, step] : steps) {
                std::printf("  %-36s peak %7ld KiB, %7ld KiB over what the process held before it\n",
                            qPrintable(name), step.peakKiB, step.addedKiB);
                worst[entries] = std::max(worst[entries], step.peakKiB);
            }
            core::CloseDatabase();
        }
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    verdicts.judge({20000}, "peak memory at 20000 entries under 102400 KiB", [&] {
        return bench::Verdicts::Outcome{bench::format("%ld KiB", worst[20000]), worst[20000] < kTargetKiB};
    });
    return verdicts.finish();
}
