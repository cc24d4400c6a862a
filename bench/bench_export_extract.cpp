// The Orv extract export of an adventure of 999 locations with 5,000 and
// 20,000 process entries (each naming a word: NOUN2), at two vocabulary
// sizes: the starting adventure's words with the objects' nouns, and the
// same with 2,000 adjectives more. Timed twice: the writer alone, and the
// export as the import/export dialog runs it (written, read back into a
// scratch adventure and compared).
//
// The writer's floor: the statements the writer ran, replayed through the
// bare SQLCipher API, and the file's bytes written. The export's floor adds
// the read-back made bare: the scratch adventure (the builder's new keyed
// database and the rows the reader wrote, written bare) compared bare with
// the adventure (ExportBench.h). Work and floor rounds alternate, and so do
// the two vocabularies: each turn opens the small and the large one in turn
// (the first of them changing from turn to turn), so that a change of load
// on the machine falls on both. The writer is timed five turns a round,
// the export once.
//
// The targets: 20,000 entries with the large vocabulary written and read
// back under 2 s; the writer's time independent of the vocabulary: its time
// per entry with the large vocabulary within 1.25 x that with the small one
// at each size run (the median of the turns' ratios, the two samples of a
// turn taken one after the other). The time per entry is the writer's time
// less its time on the same adventure with its entries taken away (in a
// transaction rolled back after), over the entries. What the writer writes
// whatever the entries (the vocabulary section, ten times as long with the
// large vocabulary, among it) is output, not look-up, and stays out of the
// comparison, and so does the entries' word index, which the writer builds
// from the section's own read of the words. The ratio of the whole writer's
// times is printed beside it, not judged.
//
//   bench_export_extract [rounds] [entries ...]   (default 3 rounds at 5,000
//   and 20,000; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "core/Error.h"
#include "formats/ImportReporter.h"
#include "formats/OrvExtract.h"
#include "ide/ImportExportRun.h"

#include <QCoreApplication>
#include <QDir>

#include <array>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kMoreWords = 2000;
constexpr int kWriterTurns = 5;

// 2,000 adjectives more, five letters each and told apart by them,
// numbered over the adjective numbers the entries never name.
bool AddWords()
{
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    core::Connection::Statement insert(
        db, u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, 3, 'Adjective')"_s);
    for (int i = 0; i < kMoreWords; ++i) {
        QString word = u"J"_s;
        for (int n = i, k = 0; k < 4; ++k, n /= 26)
            word += QChar(u'A' + n % 26);
        insert.run({index++, 2 + i % 250, word});
    }
    transaction.commit();
    return true;
}

int WordCount()
{
    return core::AdventureConnection().scalar(u"SELECT count(*) FROM Vocabulary"_s).toInt();
}

// The workload does what it claims, once: the file holds every entry with
// its word as a number, is read back as the adventure written (but for the
// settings the extract does not carry and the rows the reader adds), and
// the open adventure is still the one written.
bool Checked(const QString &folder, const QString &game, int entries)
{
    bench::ExportLog log;
    const QString target = folder + u"/Checked.orx"_s;
    if (!bench::ExportWithReadBack(u"UnOrv"_s, target, log))
        return false;
    QFile file(target);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const bool ok = bench::ReadBackGivesTheAdventure(log.status, nullptr)
                    && bytes.count("NOUN2") == entries && bytes.count("PRESENT") == entries
                    && core::databaseState().DatabasePath == game;
    if (!ok)
        std::fprintf(stderr, "the export with its read-back does not do what it claims (%lld NOUN2):\n%s\n",
                     qlonglong(bytes.count("NOUN2")), qPrintable(log.status.left(3000)));
    QFile::remove(target);
    return ok;
}

// The statements the writer runs, recorded once, after the key derivation
// the adventure's connection was opened with.
std::vector<std::string> WriterStatements(const QString &path)
{
    bench::SqlRecorder::instance().start();
    formats::ExportOrvExtract(path, formats::silentReporter());
    std::vector<std::string> statements = bench::SqlRecorder::instance().stop();
    statements.insert(statements.begin(), "PRAGMA kdf_iter = 4000");
    return statements;
}

// The writer's floor: its statements bare, then the bytes written.
double WriterFloor(const QString &game, const QString &key, const std::vector<std::string> &statements,
                   const QByteArray &bytes, const QString &path, bool &ok)
{
    return bench::timed([&] {
        ok = bench::replay(game, key, statements, true) && ok;
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    });
}

// One adventure of a size: its file and key, its words, what the writer ran
// and wrote and what its read-back writes (for the floors).
struct Game
{
    QString path, key;
    int words = 0;
    std::vector<std::string> statements;
    QByteArray bytes;
    bench::ReadBackFloor readBack;
};

// Builds the adventure of `entries` entries (with the 2,000 words more when
// `moreWords`), checks the workload once and records what the floors need.
bool Prepare(Game &g, const QString &folder, int entries, bool moreWords)
{
    if (!bench::MakeAdventure(g.path, u"ORV"_s, entries) || (moreWords && !AddWords())
        || !Checked(folder, g.path, entries))
        return false;
    g.key = core::databaseState().DatabasePassword;
    g.words = WordCount();
    const QString target = folder + u"/Game.orx"_s;
    g.statements = WriterStatements(target);
    QFile written(target);
    g.bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    written.close();
    if (!bench::PlanReadBackFloor(u"UnOrv"_s, target, folder + u"/Scratch.tqx"_s, g.path, g.key, g.readBack))
        return false;
    core::CloseDatabase();
    return !g.bytes.isEmpty();
}

bool Open(const Game &g)
{
    return bench::OpenAdventure(g.path, g.key);
}

// The writer's milliseconds on the open adventure with its entries taken
// away; the entries are back after.
double WriterWithoutEntries(const QString &target, int entries, bool &ok)
{
    auto &db = core::AdventureConnection();
    double ms = 0;
    {
        core::Connection::Transaction transaction(db);
        db.execute(u"DELETE FROM ProcessTables"_s);
        QFile::remove(target);
        ms = bench::timed([&] { ok = formats::ExportOrvExtract(target, formats::silentReporter()) && ok; });
    }
    ok = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt() == entries && ok;
    return ms;
}

struct Figures
{
    bench::Paired writer, whole;
    std::vector<double> withoutEntries;
    // The writer's microseconds per entry, round by round.
    std::vector<double> perEntry(int entries) const
    {
        std::vector<double> us;
        for (size_t i = 0; i < writer.work.size() && i < withoutEntries.size(); ++i)
            us.push_back((writer.work[i] - withoutEntries[i]) * 1000.0 / entries);
        return us;
    }
};

// The median of large / small time per entry, turn by turn: the two of a
// turn ran one after the other and saw the same load.
double PerEntryRatio(const Figures &small, const Figures &large, int entries)
{
    bench::Paired pairs{large.perEntry(entries), small.perEntry(entries)};
    return bench::medianPairRatio(pairs);
}

// One turn on `g`, opened for it: the writer once untimed (the opened
// connection's cache filled as in the turns after), then the writer, its
// floor and the writer without the entries; with `whole`, the export and its
// floor as well. The vocabularies take turns at every sample of the writer,
// not at every round, so that a burst of load on the machine falls on both.
bool Turn(const Game &g, const QString &folder, int entries, bool whole, Figures &f)
{
    // The last export's idle moment passes before the writer's first, untimed run.
    bench::idleBetweenRounds();
    if (!Open(g))
        return false;
    const QString target = folder + u"/Game.orx"_s, bare = folder + u"/Bare.orx"_s;
    bool ok = formats::ExportOrvExtract(target, formats::silentReporter());
    const auto writer = [&] {
        QFile::remove(target);
        return bench::timed([&] { ok = formats::ExportOrvExtract(target, formats::silentReporter()) && ok; });
    };
    const auto writerFloor = [&] { return WriterFloor(g.path, g.key, g.statements, g.bytes, bare, ok); };
    const bench::Paired writer1 = bench::timePairedParts(1, writer, writerFloor);
    f.writer.work.push_back(writer1.work.front());
    f.writer.floor.push_back(writer1.floor.front());
    f.withoutEntries.push_back(WriterWithoutEntries(target, entries, ok));
    if (!whole) {
        core::CloseDatabase();
        return ok;
    }
    const bench::Paired whole1 = bench::timePairedParts(
        1,
        [&] {
            QFile::remove(target);
            bench::ExportLog log;
            return bench::timed([&] { ok = bench::ExportWithReadBack(u"UnOrv"_s, target, log) && ok; });
        },
        [&] {
            const double rest = bench::RunReadBackFloor(g.readBack, folder + u"/Scratch.tqx"_s, g.path, g.key);
            ok = rest >= 0 && ok;
            return writerFloor() + rest;
        });
    f.whole.work.push_back(whole1.work.front());
    f.whole.floor.push_back(whole1.floor.front());
    core::CloseDatabase();
    return ok;
}

void ReportSize(int entries, const Game (&games)[2], const Figures (&figures)[2])
{
    for (int v = 0; v < 2; ++v) {
        const std::string title = bench::format("%d entries, %d words, %d locations", entries, games[v].words,
                                                bench::ClassicLocations);
        const std::string turns =
            bench::format(", %d turns in each of %zu rounds", kWriterTurns, figures[v].whole.work.size());
        bench::report(("Orv extract writer alone, " + title + turns).c_str(), figures[v].writer,
                      "the writer's statements replayed bare + the bytes written");
        const bench::Figures without = bench::figuresOf(figures[v].withoutEntries);
        const bench::Figures us = bench::figuresOf(figures[v].perEntry(entries));
        std::printf("  the same adventure without its entries: median %9.4f ms, min %9.4f ms, max %9.4f ms\n",
                    without.median, without.min, without.max);
        std::printf("  per entry (less the above, over %d): median %7.3f us, min %7.3f us, max %7.3f us\n", entries,
                    us.median, us.min, us.max);
        bench::report(("Orv extract export with its read-back, " + title).c_str(), figures[v].whole,
                      "the writer's floor + the scratch adventure made and compared bare");
    }
    const auto median = [&](const std::vector<double> &v) { return bench::figuresOf(v).median; };
    std::printf("Writer at %d entries, large / small vocabulary: %.2f per entry, median of the turns' ratios "
                "(judged); %.2f per entry, ratio of the medians; %.2f whole (not judged: holds the vocabulary "
                "section, %d against %d words, output that grows with the words)\n",
                entries, PerEntryRatio(figures[0], figures[1], entries),
                median(figures[1].perEntry(entries)) / median(figures[0].perEntry(entries)),
                median(figures[1].writer.work) / median(figures[0].writer.work), games[1].words, games[0].words);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    bench::SqlRecorder::instance(); // traces every connection opened from here on
    const bench::RunArgs run = bench::runArgs(argc, argv, {5000, 20000});
    const QString folder = temp.path();
    std::map<int, std::array<Figures, 2>> results;
    int largeWords = 0;
    for (const int entries : run.sizes) {
        Game games[2];
        for (int v = 0; v < 2; ++v) {
            games[v].path = temp.filePath(u"Game%1-%2.tqx"_s.arg(entries).arg(v));
            if (!Prepare(games[v], folder, entries, v == 1))
                return 1;
        }
        largeWords = std::max(largeWords, games[1].words);
        Figures figures[2];
        for (int turn = 0; turn < run.rounds * kWriterTurns; ++turn)
            for (const int v : {turn % 2, 1 - turn % 2})
                if (!Turn(games[v], folder, entries, turn % kWriterTurns == 0, figures[v]))
                    return 1;
        ReportSize(entries, games, figures);
        results[entries] = {figures[0], figures[1]};
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    const auto median = [](const std::vector<double> &v) { return bench::figuresOf(v).median; };
    verdicts.judge({20000}, bench::format("20000 entries, %d words, written and read back under 2000 ms", largeWords),
                   [&] {
                       const double ms = median(results[20000][1].whole.work);
                       return bench::Verdicts::Outcome{bench::format("%.0f ms", ms), ms < 2000};
                   });
    for (const int entries : run.sizes) {
        verdicts.judge(
            {entries}, bench::format("writer at %d entries, per entry, large / small vocabulary within 1.25", entries),
            [&] {
                const auto &r = results[entries];
                const double ratio = PerEntryRatio(r[0], r[1], entries);
                return bench::Verdicts::Outcome{bench::format("%.2f", ratio), ratio <= 1.25};
            });
    }
    return verdicts.finish();
}
