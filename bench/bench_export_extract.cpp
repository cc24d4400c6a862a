// The Orv extract export of an adventure of 999 locations with 5,000 and
// 20,000 process entries (each naming a word: NOUN2), at two vocabulary
// sizes: the starting adventure's words with the objects' nouns, and the
// same with 2,000 adjectives more. Timed twice: the writer alone, and the
// export as the import/export dialog runs it (written, read back into a
// scratch adventure and compared).
//
// The writer's floor: the statements the writer ran, replayed through the
// bare SQLCipher API, and the file's bytes written. The export's floor adds
// the file read bare and as many rows as the read-back holds inserted bare
// (BenchSupport's bareInserts). Work and floor rounds alternate.
// The targets: 20,000 entries with the large vocabulary written and read
// back under 2 s; the writer's time independent of the vocabulary (the
// large vocabulary within 1.25 x the small one at each size run).
//
//   bench_export_extract [rounds] [entries ...]   (default 3 rounds at 5,000
//   and 20,000; exit 2 when a target is missed)

#include "ImportBench.h"

#include "formats/ImportReporter.h"
#include "formats/OrvExtract.h"
#include "ide/ImportExportRun.h"

#include <QCoreApplication>
#include <QDir>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kMoreWords = 2000;

class Log : public formats::ImportReporter
{
public:
    void addToStatus(const QString &text) override { status += text; }
    void message(const QString &text, const QString &title) override { messages << title + u": "_s + text; }
    QString status;
    QStringList messages;
};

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

bool ExportWithReadBack(const QString &target, Log &log)
{
    const ide::RunOutcome out = ide::ExportIt(u"UnOrv"_s, target, log, [](const QString &) { return true; });
    if (!out.done)
        std::fprintf(stderr, "the export failed: %s\n%s\n", qPrintable(out.message), qPrintable(log.status));
    return out.done;
}

// The workload does what it claims, once: the file holds every entry with
// its word as a number, is read back and compared (the reader adds the
// extract's own words and entries, which the report names), and the open
// adventure is still the one written.
bool Checked(const QString &folder, const QString &game, int entries)
{
    Log log;
    const QString target = folder + u"/Checked.orx"_s;
    if (!ExportWithReadBack(target, log))
        return false;
    QFile file(target);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const bool ok = log.status.contains(u"Read back, the file gives"_s)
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

struct Sizes
{
    bench::Paired writer, whole;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, atoi(argv[i])));
    if (sizes.empty())
        sizes = {5000, 20000};
    const QString folder = temp.path();
    std::map<std::pair<int, bool>, Sizes> results;
    int largeWords = 0;
    for (const int entries : sizes) {
        for (const bool moreWords : {false, true}) {
            const QString game = temp.filePath(u"Game%1-%2.tqx"_s.arg(entries).arg(moreWords));
            if (!bench::MakeAdventure(game, u"ORV"_s, entries) || (moreWords && !AddWords())
                || !Checked(folder, game, entries))
                return 1;
            const int words = WordCount();
            largeWords = std::max(largeWords, words);
            const QString key = core::databaseState().DatabasePassword;
            const QString target = folder + u"/Game.orx"_s, bare = folder + u"/Bare.orx"_s;
            const std::vector<std::string> statements = WriterStatements(target);
            QFile written(target);
            const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
            written.close();
            const int rows = core::AdventureConnection()
                                 .scalar(u"SELECT (SELECT count(*) FROM ProcessTables) + (SELECT count(*) FROM "
                                         u"Locations) + (SELECT count(*) FROM Vocabulary) + (SELECT count(*) FROM "
                                         u"Objects) + (SELECT count(*) FROM Messages)"_s)
                                 .toInt();
            bool ok = true;
            Sizes &r = results[{entries, moreWords}];
            r.writer = bench::timePairedParts(
                rounds,
                [&] {
                    QFile::remove(target);
                    return bench::timed([&] { ok = formats::ExportOrvExtract(target, formats::silentReporter()) && ok; });
                },
                [&] { return WriterFloor(game, key, statements, bytes, bare, ok); });
            r.whole = bench::timePairedParts(
                rounds,
                [&] {
                    QFile::remove(target);
                    Log log;
                    return bench::timed([&] { ok = ExportWithReadBack(target, log) && ok; });
                },
                [&] {
                    const QString readBack = folder + u"/ReadBack.db"_s;
                    QFile::remove(readBack);
                    const double ms = WriterFloor(game, key, statements, bytes, bare, ok) + bench::timed([&] {
                        QFile in(bare);
                        if (in.open(QIODevice::ReadOnly))
                            ok = in.readAll().split('\n').size() > entries && ok;
                    });
                    return ms + bench::bareInserts(readBack, rows);
                });
            if (!ok)
                return 1;
            const std::string title = bench::format("%d entries, %d words, %d locations", entries, words,
                                                    bench::Locations);
            bench::report(("Orv extract writer alone, " + title).c_str(), r.writer,
                          "the writer's statements replayed bare + the bytes written");
            bench::report(("Orv extract export with its read-back, " + title).c_str(), r.whole,
                          "the writer's floor + the file read bare + as many rows inserted bare");
            core::CloseDatabase();
        }
    }
    bench::reportPeak();
    bench::Verdicts verdicts(sizes);
    const auto median = [&](int entries, bool moreWords, bool whole) {
        const Sizes &s = results[{entries, moreWords}];
        return bench::figuresOf(whole ? s.whole.work : s.writer.work).median;
    };
    verdicts.judge({20000}, bench::format("20000 entries, %d words, written and read back under 2000 ms", largeWords),
                   [&] {
                       const double ms = median(20000, true, true);
                       return bench::Verdicts::Outcome{bench::format("%.0f ms", ms), ms < 2000};
                   });
    for (const int entries : sizes) {
        verdicts.judge({entries}, bench::format("writer at %d entries, large / small vocabulary within 1.25", entries),
                       [&] {
                           const double ratio = median(entries, true, false) / median(entries, false, false);
                           return bench::Verdicts::Outcome{bench::format("%.2f", ratio), ratio <= 1.25};
                       });
    }
    return verdicts.finish();
}
