// The author's paths that look words up, on an ORV adventure of 250
// locations, 200 objects and 20,000 process entries with vocabularies of
// 250, 2,000 and 8,000 words, every word used: each verb and noun is the
// first or second word of some entries, and the entries' condacts name a
// noun, an adjective, a preposition and an adverb (NOUN2, ADJECT1, PREP,
// ADVERB) of every number there is; the exits name the direction nouns,
// the objects their nouns and adjectives. Six paths, each as the user waits
// for it:
//   verify            the check of File > Verify (VerifyAdventure, no window)
//   Run & Test        the same check and the engine's load before play
//   extract export    Orv extract written, read back and compared (ExportIt)
//   extract import    the extract read into a new adventure, its settings
//                     written and its data corrected (ImportIt)
//   PC ORV export     the PC ORV source written, read back and compared
//   PC ORV import     the source read into a new adventure, closing step too
// The floors, the same output made bare: the checks' statements replayed
// through the bare SQLCipher API (reading every value); an export's writer
// statements replayed bare, its bytes written and read bare, and the scratch
// adventure its read-back makes built and compared bare; an import's rows written bare into
// the builder's new database, then the corrections it runs too.
// Work and floor rounds alternate, and in each round every path takes every
// vocabulary in turn. The target: at each path, 8,000 words within 1.5 x the
// time of 2,000 in the median round (the look-ups do not grow with the
// vocabulary); the 250 words are shown.
//
//   bench_word_lookups [rounds] [words ...]   (default 5 rounds at 250,
//   2,000 and 8,000 words; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "adventure/CondActText.h"
#include "engine/AdventureLoader.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"
#include "repair/CorrectDatabase.h"

#include <QDir>

#include <array>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

const int kEntries = bench::sized(20000, 2000);
constexpr int kLocations = 250; // within what an ORV adventure may number

// The words of the adventure by type and number; each number's first word
// (by its letters) is the one an Orv extract gives back for the number.
struct Vocabulary
{
    std::vector<QString> verbs, nouns;
    QHash<QString, int> numbers;
    std::map<int, std::map<int, QString>> first; // type -> number -> word
    // The `i`th number of `type` (round again past the last) and its first word.
    const std::pair<const int, QString> &at(int type, int i) const
    {
        const auto &words = first.at(type);
        auto it = words.begin();
        std::advance(it, i % int(words.size()));
        return *it;
    }
    const QString &nth(int type, int i) const { return at(type, i).second; }
    int numberOf(int type, int i) const { return at(type, i).first; }
};

// `count` words of five letters, told apart by them: verbs, nouns,
// adjectives, adverbs and prepositions in the proportions 2:4:2:1:1, several
// words to a number once a type has more words than numbers.
Vocabulary AddWords(core::Connection &db, int count)
{
    static const int kTypes[10] = {0, 2, 2, 3, 0, 2, 1, 4, 3, 2};
    static const QString kFirst = u"BCDFGHJKLMNPRSTVWXZ"_s;
    static const std::set<QString> kAdded = {u"SCRIP"_s, u"GRAPH"_s, u"NORMA"_s}; // the imports add these
    Vocabulary v;
    std::map<int, int> ofType;
    core::Connection::Statement insert(
        db, u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s);
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    for (int i = 0, made = 0; made < count; ++i) {
        QString word(kFirst.at(i % kFirst.size()));
        for (int n = i / int(kFirst.size()), k = 0; k < 4; ++k, n /= 26)
            word += QChar(u'A' + n % 26);
        if (kAdded.count(word))
            continue;
        const int type = kTypes[made % 10];
        const int k = ofType[type]++;
        // Nouns 2-19 are the directions; verbs from 20; the others from 1.
        const int number = type == 2 ? 2 + k % 253 : type == 0 ? 20 + k % 235 : 2 + k % 253;
        static const char16_t *kNames[] = {u"Verb", u"Adverb", u"Noun", u"Adjective", u"Preposition"};
        insert.run({index++, number, word, type, QString::fromUtf16(kNames[type])});
        if (type == 0)
            v.verbs.push_back(word);
        else if (type == 2)
            v.nouns.push_back(word);
        v.numbers.insert(word, number);
        auto &first = v.first[type][number];
        if (first.isEmpty() || word < first)
            first = word;
        ++made;
    }
    return v;
}

// The adventure at `path` (left open): the starting ORV adventure's rows with
// its words replaced by `words` words, and the locations, objects, messages
// and entries that use them.
bool MakeGame(const QString &path, int words, Vocabulary &v)
{
    auto &state = core::coreState();
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    if (!dbcreate::CreateNewDatabase(false, path).created())
        return false;
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    for (const char16_t *table : {u"Locations", u"Objects", u"Messages", u"ProcessTables"})
        db.execute(u"DELETE FROM "_s + QString::fromUtf16(table));
    db.execute(u"DELETE FROM Vocabulary WHERE voctypen <> 7"_s);
    v = AddWords(db, words);
    core::Connection::Statement location(db, u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, "
                                             u"numericexits, picloc, pickey, picgraphic, oldpicloc) "
                                             u"VALUES (?, ?, '', 6, ?, ?, '', '', 1, ' ')"_s);
    for (int i = 0; i < kLocations; ++i) {
        QStringList exits, numeric;
        for (const int d : {i, i + 5, i + 11}) {
            const int to = (i * 7 + d) % kLocations;
            exits << v.nth(2, d % 18) + u' ' + QString::number(to);
            numeric << QString::number(v.numberOf(2, d % 18)) + u' ' + QString::number(to);
        }
        location.run({i, u"You are in room number "_s + QString::number(i) + u"."_s, exits.join(u' '),
                      numeric.join(u' ')});
    }
    for (int o = 0; o < bench::Objects; ++o)
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, "
                   u"objloc, objweight, objattr, objattrn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 'C', 1)"_s,
                   {o, u"Object number "_s + QString::number(o), v.nth(2, 18 + o), v.numberOf(2, 18 + o), v.nth(3, o),
                    v.numberOf(3, o), u"At "_s + QString::number(o) + u"."_s, o});
    for (int m = 0; m < bench::Messages; ++m)
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {m, u"Message "_s + QString::number(m)});
    adventure::CondActChecker checker;
    core::Connection::Statement entry(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, "
                                          u"CondActs, numericcondacts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    for (int i = 0; i < kEntries; ++i) {
        const QString text = u"PRESENT %1 NOUN2 %2 ADJECT1 %3 PREP %4 ADVERB %5 MESSAGE %6 DONE"_s.arg(i % bench::Objects)
                                 .arg(v.nth(2, i), v.nth(3, i), v.nth(4, i), v.nth(1, i))
                                 .arg(i % bench::Messages);
        const std::optional<QString> numeric = bench::NumericCondActs(checker, text);
        if (!numeric)
            return false;
        const QString &w1 = v.verbs[size_t(i) % v.verbs.size()], &w2 = v.nouns[size_t(i) % v.nouns.size()];
        entry.run({i, i % 3, w1, w2, v.numbers.value(w1), v.numbers.value(w2), 14, text, *numeric});
    }
    // Texts that a PC ORV source holds as they are, so that it reads back as written.
    db.execute(u"UPDATE SystemMessages SET smsgmsg = 'System message ' || smsgnum || '.' "
               u"WHERE instr(smsgmsg, ';') OR instr(smsgmsg, '/') OR instr(smsgmsg, '&sp;')"_s);
    // Made from a decompiled game: the check looks up every entry's words as well.
    db.execute(u"UPDATE Adventure SET unbrenned = 1"_s);
    transaction.commit();
    return true;
}

// What a path's rounds need: its work, and its floor with what was recorded for it.
struct Game
{
    int words = 0;
    QString path, key, extract, source;
    std::vector<std::string> verifyStatements, playStatements;
    std::map<QString, std::vector<std::string>> writerStatements; // by format
    std::map<QString, QByteArray> written;
    std::map<QString, bench::FloorPlan> plans;
    std::map<QString, bench::ReadBackFloor> readBacks; // by format
};

bool Open(const Game &g)
{
    core::coreState().AdventureType = u"ORV"_s;
    core::coreState().AdventureTypeLower = u"orv"_s;
    return bench::OpenAdventure(g.path, g.key);
}

// The check of File > Verify; its findings counted in `findings`.
bool Verify(int *findings = nullptr, QString *report = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    return ide::VerifyAdventure(u"Verifying Bench.tqx"_s, [&](const QString &text, bool) {
        if (findings && text.startsWith(u"Process Table "_s))
            ++*findings;
        if (report)
            *report += text + u"\n"_s;
    });
}

bool Play()
{
    if (!Verify())
        return false;
    engine::EngineState state;
    const engine::LoadOutcome load = engine::LoadAdventureData(core::AdventureConnection(), state);
    if (!load.ok)
        std::fprintf(stderr, "the engine refuses the adventure: %s\n", qPrintable(load.error));
    return load.ok;
}

std::vector<std::string> Recorded(const std::function<void()> &work)
{
    bench::SqlRecorder::instance().start();
    work();
    std::vector<std::string> statements = bench::SqlRecorder::instance().stop();
    statements.insert(statements.begin(), "PRAGMA kdf_iter = 4000");
    return statements;
}

const QString kFormats[] = {u"UnOrv"_s, u"PCORV"_s};

QString Extension(const QString &format)
{
    return format == u"UnOrv"_s ? u".orx"_s : u".sce"_s;
}

bool Write(const QString &format, const QString &path)
{
    return format == u"UnOrv"_s ? formats::ExportOrvExtract(path, formats::silentReporter())
                                : formats::ExportPcSource(path, formats::silentReporter());
}

QString ScratchOf(const QString &folder)
{
    return folder + u"/Scratch.tqx"_s;
}

// The workload does what it claims, once, and what the floors need is recorded.
bool Prepare(Game &g, const QString &folder)
{
    Vocabulary v;
    if (!MakeGame(g.path, g.words, v))
        return false;
    g.key = core::databaseState().DatabasePassword;
    auto &db = core::AdventureConnection();
    const int stored = db.scalar(u"SELECT count(*) FROM Vocabulary WHERE voctypen <> 7"_s).toInt();
    const int entryWords = db.scalar(u"SELECT count(*) FROM (SELECT w1 FROM ProcessTables UNION SELECT w2 FROM "
                                     u"ProcessTables)"_s)
                               .toInt();
    int findings = 0;
    QString report;
    if (stored != g.words || entryWords != int(v.verbs.size() + v.nouns.size())
        || !Verify(&findings, &report) || findings != 0 || !report.contains(u"numeric form"_s)
        || !report.contains(u"Verifying Status/Response Tables"_s) || !Play()) {
        std::fprintf(stderr, "%d words: the adventure is not what it claims (%d stored, %d entry words, %d findings)\n%s\n",
                     g.words, stored, entryWords, findings, qPrintable(report.right(2000)));
        return false;
    }
    if (!Open(g))
        return false;
    g.verifyStatements = Recorded([] { Verify(); });
    g.playStatements = Recorded([] { Play(); });
    for (const QString &format : kFormats) {
        const QString file = folder + u"/Game%1"_s.arg(g.words) + Extension(format);
        bench::ExportLog log;
        if (!bench::ExportWithReadBack(format, file, log) || !bench::ReadBackGivesTheAdventure(log.status, nullptr)) {
            std::fprintf(stderr, "%d words: the %s export does not read back as the adventure written:\n%s\n", g.words,
                         qPrintable(format), qPrintable(log.status.right(3000)));
            return false;
        }
        (format == u"UnOrv"_s ? g.extract : g.source) = file;
        const QString alone = folder + u"/Alone"_s + Extension(format);
        g.writerStatements[format] = Recorded([&] { Write(format, alone); });
        QFile written(alone);
        g.written[format] = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        written.close();
        // The read-back's floor: the scratch adventure its reader makes, made bare.
        if (!bench::PlanReadBackFloor(format, alone, ScratchOf(folder), g.path, g.key, g.readBacks[format]))
            return false;
        // The import: every entry and word came in; the floor's rows from it.
        const QString target = folder + u"/Checked%1-"_s.arg(g.words) + format + u".tqx"_s;
        if (!bench::ImportAsTheDialog(format, file, target))
            return false;
        auto &imported = core::AdventureConnection();
        const int entries =
            imported.scalar(u"SELECT count(*) FROM ProcessTables WHERE CondActs LIKE 'PRESENT % NOUN2 %'"_s).toInt();
        const int words = imported.scalar(u"SELECT count(*) FROM Vocabulary WHERE voctypen <> 7"_s).toInt();
        if (entries != kEntries || words < g.words) {
            std::fprintf(stderr, "%d words: the %s import holds %d entries and %d words\n", g.words,
                         qPrintable(format), entries, words);
            return false;
        }
        g.plans[format] = bench::PlanFloor(folder + u"/Fresh%1-"_s.arg(g.words) + format + u".tqx"_s);
        if (!Open(g))
            return false;
    }
    std::printf("workload checked: %d words (%zu verbs, %zu nouns as entry words), %d entries, no findings, "
                "both formats read back as the adventure written and imported whole\n",
                g.words, v.verbs.size(), v.nouns.size(), kEntries);
    return true;
}

enum Path { VerifyPath, PlayPath, ExtractExport, ExtractImport, SourceExport, SourceImport, PathCount };
const char *const kPathNames[PathCount] = {"verify", "Run & Test (the checks before play)",
                                          "Orv extract export + read-back", "Orv extract import",
                                          "PC ORV export + read-back", "PC ORV import"};
const char *const kFloorNames[PathCount] = {
    "the check's statements replayed bare", "the check's and the load's statements replayed bare",
    "the writer's statements replayed bare + the bytes written and read + the scratch adventure made and compared bare",
    "the rows written bare into a new database + the corrections",
    "the writer's statements replayed bare + the bytes written and read + the scratch adventure made and compared bare",
    "the rows written bare into a new database + the corrections"};

QString FormatOf(Path p)
{
    return p == ExtractExport || p == ExtractImport ? u"UnOrv"_s : u"PCORV"_s;
}

// The export's floor: the writer's statements replayed bare and its bytes
// written and read, then the read-back's scratch adventure made and compared
// bare (the adventure is open again after, untimed).
double ExportFloor(const Game &g, const QString &format, const QString &folder, bool &ok)
{
    const QString bare = folder + u"/Bare"_s + Extension(format);
    const double write = bench::timed([&] {
        ok = bench::replay(g.path, g.key, g.writerStatements.at(format), true) && ok;
        QFile out(bare);
        ok = out.open(QIODevice::WriteOnly) && out.write(g.written.at(format)) > 0 && ok;
        out.close();
        QFile in(bare);
        // Read whole, its lines counted (no copy of each line).
        ok = in.open(QIODevice::ReadOnly) && in.readAll().count('\n') >= kEntries && ok;
    });
    const double readBack = bench::RunReadBackFloor(g.readBacks.at(format), ScratchOf(folder), g.path, g.key);
    ok = readBack >= 0 && ok;
    return write + std::max(readBack, 0.0);
}

// One round of a path on `g`: the work, then its floor; false when either failed.
bool Round(Path p, const Game &g, const QString &folder, int round, bench::Paired &figures)
{
    bench::idleBetweenRounds();
    if (!Open(g))
        return false;
    bool ok = true;
    const QString format = FormatOf(p);
    const QString target = folder + u"/Round%1-%2-%3.tqx"_s.arg(g.words).arg(int(p)).arg(round);
    double work = 0, floor = 0;
    switch (p) {
    case VerifyPath:
    case PlayPath:
        work = bench::timed([&] { ok = (p == VerifyPath ? Verify() : Play()); });
        core::CloseDatabase();
        floor = bench::timed([&] {
            ok = bench::replay(g.path, g.key, p == VerifyPath ? g.verifyStatements : g.playStatements, false) && ok;
        });
        break;
    case ExtractExport:
    case SourceExport: {
        const QString file = folder + u"/Export"_s + Extension(format);
        QFile::remove(file);
        bench::ExportLog log;
        work = bench::timed([&] { ok = bench::ExportWithReadBack(format, file, log); });
        core::CloseDatabase();
        floor = ExportFloor(g, format, folder, ok);
        break;
    }
    case ExtractImport:
    case SourceImport: {
        core::CloseDatabase();
        work = bench::timed([&] { ok = bench::ImportAsTheDialog(format, p == ExtractImport ? g.extract : g.source, target); });
        core::CloseDatabase();
        core::coreState().AdventureType = u"ORV"_s;
        const QString bare = folder + u"/Floor%1-%2-%3.tqx"_s.arg(g.words).arg(int(p)).arg(round);
        floor = bench::RunFloor(g.plans.at(format), bare,
                                [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); });
        ok = ok && floor >= 0;
        QFile::remove(target);
        QFile::remove(bare);
        break;
    }
    case PathCount: break;
    }
    core::CloseDatabase();
    figures.work.push_back(work);
    figures.floor.push_back(floor);
    if (!ok)
        std::fprintf(stderr, "%s at %d words: a round failed\n", kPathNames[p], g.words);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    bench::SqlRecorder::instance(); // traces every connection opened from here on
    // Five rounds: a round of the sizes takes long enough for the load to change within it.
    const bench::RunArgs run = bench::runArgs(argc, argv, {250, 2000, 8000}, 5);
    const QString folder = temp.path();
    std::vector<Game> games;
    for (const int words : run.sizes) {
        Game g;
        g.words = words;
        g.path = temp.filePath(u"Game%1.tqx"_s.arg(words));
        if (!Prepare(g, folder))
            return 1;
        core::CloseDatabase();
        games.push_back(std::move(g));
    }
    bench::restartPeak();
    std::map<int, std::array<bench::Paired, PathCount>> figures;
    // Each path takes every vocabulary in turn, so that the sizes it is
    // judged on are measured moments apart, under the same load.
    for (int r = 0; r < run.rounds; ++r)
        for (int p = 0; p < PathCount; ++p)
            for (size_t i = 0; i < games.size(); ++i) {
                const Game &g = games[(i + size_t(r)) % games.size()];
                if (!Round(Path(p), g, folder, r, figures[g.words][size_t(p)]))
                    return 1;
            }
    for (int p = 0; p < PathCount; ++p)
        for (const Game &g : games) {
            const std::string what = bench::format("%s, %d words, %d entries, %d locations", kPathNames[p], g.words,
                                                   kEntries, kLocations);
            bench::report(what.c_str(), figures[g.words][size_t(p)], kFloorNames[p]);
        }
    std::printf("peak memory of the rounds (VmHWM): %ld KiB\n", bench::peakSinceRestartKiB());
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    for (int p = 0; p < PathCount; ++p)
        verdicts.judge({2000, 8000}, bench::format("%s, 8000 / 2000 words within 1.5", kPathNames[p]), [&] {
            // Judged on the rounds' own ratios (the two sizes of one round
            // run moments apart), their median; the medians' ratio is shown.
            const std::vector<double> &small = figures[2000][size_t(p)].work, &large = figures[8000][size_t(p)].work;
            std::vector<double> ratios;
            for (size_t i = 0; i < std::min(small.size(), large.size()); ++i)
                ratios.push_back(large[i] / small[i]);
            const double ratio = bench::figuresOf(ratios).median;
            const double a = bench::figuresOf(small).median, b = bench::figuresOf(large).median;
            return bench::Verdicts::Outcome{
                bench::format("%.0f -> %.0f ms (medians, %.2f); %.2f, median of the rounds' ratios", a, b, b / a, ratio),
                ratio <= 1.5};
        });
    return verdicts.finish();
}
