// What every benchmark shares: the figures of a set of rounds, the peak
// memory, and a recorder that captures the SQL some work issues so that
// the same statements can be replayed through the bare SQLCipher API: the
// floor that the work cannot go below.
//
// Work and floor are measured side by side (timePaired: work, floor, work,
// floor, ...), so that both see the same load; a change of load between two
// phases would otherwise move the ratio. The load average is printed when a
// benchmark starts and when it ends. Each benchmark keeps its settings and
// its lists of work files in a folder of its own under TMPDIR, as the tests
// do: the user's own are never touched, and the lists' writes stay off the
// disk like the work files'.
#pragma once

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include "core/Connection.h"
#include "core/PageKeys.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct Figures
{
    double median = 0, min = 0, max = 0;
};

inline Figures figuresOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front(), ms.back()};
}

// A megabyte as every benchmark's memory target counts it: 1,024 KiB (as the
// program counts a walkthrough's size). "100 MB" is 102,400 KiB everywhere.
inline constexpr long KiBPerMB = 1024;
inline constexpr long KiBOfMB(long mb)
{
    return mb * KiBPerMB;
}

inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The milliseconds `work` takes, once.
inline double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs `work` `rounds` times and gives the milliseconds of each round.
inline std::vector<double> timeRounds(int rounds, const std::function<void()> &work)
{
    std::vector<double> ms;
    ms.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i)
        ms.push_back(timed(work));
    return ms;
}

// The machine's load average over 1, 5 and 15 minutes.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (!(file >> one >> five >> fifteen))
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
    return text;
}

// Prints the load average when the program starts and when it ends.
struct LoadWatch
{
    LoadWatch() { std::printf("load average at start: %s\n", loadAverage().c_str()); }
    ~LoadWatch()
    {
        std::fflush(stdout);
        std::printf("load average at end: %s\n", loadAverage().c_str());
    }
};
inline LoadWatch loadWatch;

// Set before main, so before any settings are read; programs a benchmark
// starts find the same folder through the environment.
struct SettingsApart
{
    QTemporaryDir folder;
    SettingsApart()
    {
        if (!folder.isValid())
            return;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    }
};
inline SettingsApart settingsApart;

// Rounds of work and floor taken in turns: work[i] and floor[i] ran one
// after the other.
struct Paired
{
    std::vector<double> work;
    std::vector<double> floor;
};

// Runs `work` and `floor` in turns, `rounds` times each, for work whose
// timed part is only some of each call: each call gives its own
// milliseconds (what it does around them is not counted).
// Between two commands the window's event loop runs: what a command leaves
// for the program's idle moment (its freed pages given back) is done then,
// untimed, and not in the middle of the next round's work.
inline void idleBetweenRounds()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

inline Paired timePairedParts(int rounds, const std::function<double()> &work, const std::function<double()> &floor)
{
    Paired p;
    p.work.reserve(size_t(rounds));
    p.floor.reserve(size_t(rounds));
    for (int i = 0; i < rounds; ++i) {
        idleBetweenRounds();
        p.work.push_back(work());
        idleBetweenRounds();
        p.floor.push_back(floor());
    }
    return p;
}

// The same with each whole call timed. Each sample is the time of one call
// divided by `batch`: work too short for the timer is run `batch` times per
// call.
inline Paired timePaired(int rounds, const std::function<void()> &work, const std::function<void()> &floor,
                         int batch = 1)
{
    return timePairedParts(
        rounds, [&] { return timed(work) / batch; }, [&] { return timed(floor) / batch; });
}

// The median of work[i] / floor[i].
inline double medianPairRatio(const Paired &p)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(p.work.size(), p.floor.size()); ++i)
        if (p.floor[i] > 0)
            ratios.push_back(p.work[i] / p.floor[i]);
    return figuresOf(ratios).median;
}

// One line per measured work: its figures, its floor's figures and
// the ratio of the medians.
inline void report(const char *what, const std::vector<double> &work, const char *floorWhat,
                   const std::vector<double> &floor)
{
    const Figures w = figuresOf(work);
    std::printf("%s (%zu rounds)\n  work:  median %8.3f ms, min %8.3f ms, max %8.3f ms\n", what, work.size(),
                w.median, w.min, w.max);
    if (floor.empty())
        return;
    const Figures f = figuresOf(floor);
    std::printf("  floor: median %8.3f ms, min %8.3f ms, max %8.3f ms  (%s)\n", f.median, f.min, f.max, floorWhat);
    std::printf("  ratio: %.2f x the floor\n", f.median > 0 ? w.median / f.median : 0.0);
}

// Work and floor measured side by side: both figures, the ratio of the
// medians and the median of the ratios of each pair.
inline void report(const char *what, const Paired &p, const char *floorWhat)
{
    const Figures w = figuresOf(p.work);
    const Figures f = figuresOf(p.floor);
    std::printf("%s (%zu rounds, work and floor in turns)\n", what, p.work.size());
    std::printf("  work:  median %9.4f ms, min %9.4f ms, max %9.4f ms\n", w.median, w.min, w.max);
    std::printf("  floor: median %9.4f ms, min %9.4f ms, max %9.4f ms  (%s)\n", f.median, f.min, f.max, floorWhat);
    std::printf("  ratio: %.2f x the floor (medians); %.2f x (median of the pairs)\n",
                f.median > 0 ? w.median / f.median : 0.0, medianPairRatio(p));
}

// The floor of an import: `rows` rows of a number and two texts inserted
// through bare SQLite in one transaction, into a plain file; milliseconds.
inline double bareInserts(const QString &path, int rows)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "CREATE TABLE t (a INTEGER, b TEXT, c TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &stmt, nullptr);
    for (int i = 0; i < rows; ++i) {
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, "You are in room number 1. Exits lead away.", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, "2 1 3 4 4 7", -1, SQLITE_STATIC);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return double(timer.nsecsElapsed()) / 1e6;
}

// `count` words of a dozen, from word `offset` on: stored texts of varied lengths.
inline QString Words(int count, int offset)
{
    static const char16_t *words[] = {u"brass", u"lamp", u"glowing", u"faintly", u"with", u"an",
                                      u"old", u"rusty", u"handle", u"and", u"a", u"dent"};
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << QString::fromUtf16(words[(offset + i) % 12]);
    return w.join(u' ');
}

inline void reportPeak()
{
    std::printf("peak memory (max RSS): %ld KiB\n", peakKiB());
}

// The peak from here on (Linux): gives back the memory freed so far and
// starts the process's high-water mark (and with it the max RSS) again from
// what it holds now, so that what the benchmark built and dropped for its
// own checks stays out of the peak of the work. Gives the peak until now in
// KiB, or -1 when the mark cannot be started again (and then still holds).
inline long restartPeak()
{
    const long before = peakKiB();
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear ? before : -1;
}

// The high-water mark since restartPeak() (VmHWM), in KiB; -1 if unknown.
inline long peakSinceRestartKiB()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kib;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kib;
}

// printf into a std::string.
inline std::string format(const char *pattern, ...)
{
    char text[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// A check run, as the test command runs every benchmark (ORVIX_BENCH_CHECK
// set, see orvix_bench_test in bench/CMakeLists.txt): the workload at a small
// size, checked once that it does what it claims and timed once, no target
// judged. A workload that fails its check ends the run with exit code 1, so a
// benchmark that cannot run fails the tests.
inline bool checkRun()
{
    const char *value = std::getenv("ORVIX_BENCH_CHECK");
    return value && *value && std::string(value) != "0";
}

// `full` in a measuring run, `small` in a check run.
template <class T>
T sized(T full, T small)
{
    return checkRun() ? small : full;
}

// How a benchmark that judges its targets itself names one: "met" or
// "NOT met", and in a check run "not judged".
inline const char *verdictWord(bool met)
{
    return checkRun() ? "not judged (a check run)" : met ? "met" : "NOT met";
}

// The exit code of such a benchmark: 2 when a target was missed; 0 in a
// check run, which judges none.
inline int exitCode(bool met)
{
    return checkRun() || met ? 0 : 2;
}

// What a run names on its command line: `[rounds] [size ...]`; 3 rounds
// unless it names others, `defaults` unless it names a size.
struct RunArgs
{
    int rounds = 3;
    std::vector<int> sizes;
};

inline RunArgs runArgs(int argc, char **argv, std::vector<int> defaults, int defaultRounds = 3)
{
    RunArgs run;
    run.rounds = argc > 1 ? std::max(1, atoi(argv[1])) : sized(defaultRounds, 1);
    for (int i = 2; i < argc; ++i)
        run.sizes.push_back(std::max(1, atoi(argv[i])));
    if (run.sizes.empty())
        run.sizes = std::move(defaults);
    return run;
}

// The closing judgements of a benchmark run over sizes: a target is judged
// only on sizes that ran; one that needs a size not run is named as not
// judged, neither met nor missed. The sizes run are printed with them.
class Verdicts
{
public:
    explicit Verdicts(std::vector<int> sizesRun) : m_sizes(std::move(sizesRun)) {}

    bool ran(int size) const { return std::find(m_sizes.begin(), m_sizes.end(), size) != m_sizes.end(); }

    // What a target measured: its figures as text, and whether it was met.
    struct Outcome
    {
        std::string figures;
        bool met = false;
    };
    // Judges `target` by `measure` when every size it needs ran; otherwise
    // names it, and `measure` is not called.
    void judge(std::initializer_list<int> needs, const std::string &target, const std::function<Outcome()> &measure)
    {
        if (checkRun()) {
            m_lines.push_back(target + ": not judged (a check run)");
            return;
        }
        for (const int size : needs) {
            if (!ran(size)) {
                m_lines.push_back(target + ": not judged (" + std::to_string(size) + " not run)");
                return;
            }
        }
        const Outcome outcome = measure();
        m_lines.push_back(target + ": " + outcome.figures + (outcome.met ? ", met" : ", NOT MET"));
        m_met = m_met && outcome.met;
    }
    // Names `target` as not judged, for `why` (a figure that was not measured).
    void notJudged(const std::string &target, const std::string &why)
    {
        m_lines.push_back(target + ": not judged (" + why + ")");
    }
    // Prints the judgements and gives the exit code: 2 when a judged target
    // was missed, else 0.
    int finish() const
    {
        std::string sizes;
        for (const int size : m_sizes)
            sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
        std::printf("targets (sizes run: %s):\n", sizes.empty() ? "none" : sizes.c_str());
        for (const std::string &line : m_lines)
            std::printf("  %s\n", line.c_str());
        return m_met ? 0 : 2;
    }

private:
    std::vector<int> m_sizes;
    std::vector<std::string> m_lines;
    bool m_met = true;
};

// The judgement of one work measured beside its floor: its median under
// `limitMs` (what the user waits for without noticing, for this action) and,
// when `maxRatio` is above 0, within `maxRatio` times its floor's median.
inline void judgeWork(Verdicts &verdicts, const std::string &what, const Paired &p, double limitMs,
                      double maxRatio)
{
    const Figures w = figuresOf(p.work), f = figuresOf(p.floor);
    verdicts.judge({}, what + format(" under %g ms", limitMs), [&] {
        return Verdicts::Outcome{format("median %.2f ms", w.median), w.median < limitMs};
    });
    if (maxRatio > 0)
        verdicts.judge({}, what + format(" within %g x its floor", maxRatio), [&] {
            const double ratio = f.median > 0 ? w.median / f.median : 0;
            return Verdicts::Outcome{format("%.2f x", ratio), f.median > 0 && ratio <= maxRatio};
        });
}

// Captures the text (with bound values written in) of every statement run
// on any connection opened while it is recording.
class SqlRecorder
{
public:
    static SqlRecorder &instance()
    {
        static SqlRecorder recorder;
        return recorder;
    }
    void start()
    {
        m_statements.clear();
        m_on = true;
    }
    std::vector<std::string> stop()
    {
        m_on = false;
        return std::move(m_statements);
    }

private:
    SqlRecorder() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&SqlRecorder::attach)); }

    static int attach(sqlite3 *db, char **, const sqlite3_api_routines *)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &SqlRecorder::trace, nullptr);
        return SQLITE_OK;
    }
    static int trace(unsigned type, void *, void *statement, void *text)
    {
        SqlRecorder &self = instance();
        if (!self.m_on || type != SQLITE_TRACE_STMT)
            return 0;
        // Statements run by triggers come as "-- comment" lines.
        const char *raw = static_cast<const char *>(text);
        if (raw && raw[0] == '-' && raw[1] == '-')
            return 0;
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
        self.m_statements.emplace_back(expanded ? expanded : raw);
        sqlite3_free(expanded);
        return 0;
    }

    std::vector<std::string> m_statements;
    bool m_on = false;
};

inline bool isTransactionControl(const std::string &sql)
{
    auto starts = [&](const char *word) {
        const size_t n = std::char_traits<char>::length(word);
        if (sql.size() < n)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (std::toupper(static_cast<unsigned char>(sql[i])) != word[i])
                return false;
        return true;
    };
    return starts("BEGIN") || starts("COMMIT") || starts("END") || starts("ROLLBACK") || starts("SAVEPOINT")
           || starts("RELEASE");
}

// Keys the bare handle `db` of `path` as the program's connections key
// theirs: the page key derived from the password and the file's salt once a
// run (core::RawPageKey keeps it) and handed to SQLCipher raw (the rounds
// statement that follows is among the recorded ones); a file not yet written
// gets a new salt,
// as the program's new files do. A floor keyed with the password itself
// would derive the key again on every open, work the program never does.
inline bool keyAsProgram(sqlite3 *db, const QString &path, const QString &key)
{
    if (key.isEmpty())
        return true;
    const QByteArray bytes = key.toUtf8();
    QByteArray salt;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        salt = file.read(orvix::core::PageKeySaltBytes);
    if (salt.size() != orvix::core::PageKeySaltBytes)
        salt = orvix::core::NewPageKeySalt();
    const QByteArray raw = orvix::core::RawPageKey(bytes, salt, orvix::core::KeyDerivationIterations);
    return raw.isEmpty() ? sqlite3_key(db, bytes.constData(), int(bytes.size())) == SQLITE_OK
                         : sqlite3_key(db, raw.constData(), int(raw.size())) == SQLITE_OK;
}

// The bare SQLCipher API: opens `path` with `key` (keyed as the program
// keys it, keyAsProgram), runs the statements reading every value of every row,
// and closes. With `oneTransaction`, the statements' own transaction control
// is left out and the whole replay is one transaction. Gives false (and
// prints why) when a statement fails.
inline bool replay(const QString &path, const QString &key, const std::vector<std::string> &statements,
                   bool oneTransaction)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        std::fprintf(stderr, "replay: cannot open %s\n", qPrintable(path));
        sqlite3_close(db);
        return false;
    }
    keyAsProgram(db, path, key);
    // The functions the statements call, as every connection of the program has them.
    orvix::core::RegisterStatementFunctions(db);
    bool ok = true;
    auto run = [&](const std::string &sql) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(db), sql.substr(0, 200).c_str());
            ok = false;
            return;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(stmt, c); break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(stmt, c); break;
                case SQLITE_TEXT: (void)sqlite3_column_text(stmt, c); break;
                case SQLITE_BLOB: (void)sqlite3_column_blob(stmt, c); break;
                default: break;
                }
            }
        }
        if (rc != SQLITE_DONE) {
            std::fprintf(stderr, "replay: %s\n  %s\n", sqlite3_errmsg(db), sql.substr(0, 200).c_str());
            ok = false;
        }
        sqlite3_finalize(stmt);
    };
    bool inTransaction = false;
    for (const std::string &sql : statements) {
        // Connections opened again within the work set their key derivation
        // again; within the one transaction that is already done.
        if (oneTransaction && (isTransactionControl(sql) || (inTransaction && sql.rfind("PRAGMA kdf_iter", 0) == 0)))
            continue;
        if (oneTransaction && !inTransaction && sql.rfind("PRAGMA", 0) != 0) {
            run("BEGIN IMMEDIATE");
            inTransaction = true;
        }
        run(sql);
        if (!ok)
            break;
    }
    if (inTransaction)
        run(ok ? "COMMIT" : "ROLLBACK");
    sqlite3_close_v2(db);
    return ok;
}

// Opens a keyed file once more with the cipher settings a recording starts
// with (among its leading PRAGMAs) and reads its first page, as a program
// does that closes a new file and opens it again: the cost of the open and
// of the key as the program keys it, bare.
inline bool openAgain(const QString &path, const QString &key, const std::vector<std::string> &recording)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    ok = ok && keyAsProgram(db, path, key);
    for (const std::string &sql : recording) {
        if (!ok || sql.rfind("PRAGMA", 0) != 0)
            break;
        // Only the cipher's settings: the others may write.
        if (sql.rfind("PRAGMA kdf_iter", 0) == 0 || sql.rfind("PRAGMA cipher", 0) == 0)
            ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "openAgain: %s\n", sqlite3_errmsg(db));
    sqlite3_close_v2(db);
    return ok;
}

} // namespace bench
