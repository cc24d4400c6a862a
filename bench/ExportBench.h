// What the export and import benchmarks share: a report that keeps what an
// export says, one export with its read-back as the dialog runs it, and one
// import as the dialog runs it, its closing step (the settings and the
// corrections) included: what the user waits for.
#pragma once

#include "ImportBench.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "formats/ImportReporter.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "ide/ImportExportRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

class ExportLog : public orvix::formats::ImportReporter
{
public:
    void addToStatus(const QString &text) override { status += text; }
    void message(const QString &text, const QString &title) override
    {
        messages << title + QStringLiteral(": ") + text;
    }
    QString status;
    QStringList messages;
};

// Exports the open adventure in `format` to `target`, read back, every
// question answered yes; says why on standard error when it fails.
inline bool ExportWithReadBack(const QString &format, const QString &target, ExportLog &log)
{
    const orvix::ide::RunOutcome out = orvix::ide::ExportIt(format, target, log, [](const QString &) { return true; });
    if (!out.done)
        std::fprintf(stderr, "the export failed: %s\n%s\n", qPrintable(out.message), qPrintable(log.status));
    return out.done;
}

// Opens the adventure at `path` with `key` as the open adventure, closing
// the one open before; says why on standard error when it cannot.
inline bool OpenAdventure(const QString &path, const QString &key)
{
    using namespace orvix;
    core::CloseDatabase();
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = key;
    try {
        core::OpenConnection();
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(e.message()));
        return false;
    }
    return true;
}

// Whether the read-back in an export's `status` gives the adventure written:
// the same adventure, or one that differs only as the format must: settings
// and pictures it does not carry, and what its reader adds to every import
// (the words and entries that control the script and the pictures, and
// system messages). A row changed or lost, anything else added, or a file
// that does not read back fails it; `why` gets the report.
inline bool ReadBackGivesTheAdventure(const QString &status, QString *why)
{
    static const QRegularExpression added(QStringLiteral(
        "^((TURN|LOAD|ON|OFF|NORMA|SCRIP|GRAPH) \\(\\w+ [0-9]+\\)|Process 0: (TURN|LOAD) (SCRIP|GRAPH)|System Message [0-9]+)$"));
    const QStringList lines = status.split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(QStringLiteral("Read back, the file gives another adventure in these points:"));
    bool ok = lines.contains(QStringLiteral("Read back, the file gives the same adventure."))
              || lines.contains(QStringLiteral("Read back, all the file carries comes back as it was.")) || at >= 0;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && lines.at(i).startsWith(QStringLiteral("  ")); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(QStringLiteral(" are not carried by ")))
            continue;
        const qsizetype colon = line.indexOf(QStringLiteral(" the reading adds: "));
        ok = ok && colon >= 0;
        for (const QString &item : line.mid(colon + 19).split(QStringLiteral(", ")))
            ok = ok && added.match(item).hasMatch();
    }
    if (!ok && why)
        *why = status.right(3000);
    return ok;
}

// Imports `source` in `format` into a new adventure at `target` as the
// dialog does; says why on standard error when it fails. The dialog keeps
// the new adventure as the one to open next in the user's settings: call
// OwnSettings first (DialogBenchStart does).
inline bool ImportAsTheDialog(const QString &format, const QString &source, const QString &target)
{
    ExportLog log;
    const orvix::ide::RunOutcome out = orvix::ide::ImportIt(format, source, target, log);
    if (!out.done)
        std::fprintf(stderr, "the %s import failed: %s\n%s\n", qPrintable(format), qPrintable(out.message),
                     qPrintable(log.status.right(2000)));
    return out.done;
}

// Every question answered as a user who goes ahead would: yes, OK, the
// file the step names.
class GoAhead : public orvix::core::PromptService
{
public:
    QString path;
    QStringList said;

    orvix::core::PromptAnswer message(const QString &text, const QString &title, orvix::core::PromptButtons buttons,
                               orvix::core::PromptIcon) override
    {
        said << title + u": "_s + text;
        switch (buttons) {
        case orvix::core::PromptButtons::YesNo:
        case orvix::core::PromptButtons::YesNoCancel: return orvix::core::PromptAnswer::Yes;
        case orvix::core::PromptButtons::RetryCancel: return orvix::core::PromptAnswer::Cancel;
        default: return orvix::core::PromptAnswer::Ok;
        }
    }
    std::optional<QString> input(const QString &, const QString &, const QString &defaultText) override
    {
        return defaultText;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return path; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return path; }
    QString chooseFolder(const QString &, const QString &) override { return QString(); }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override { return std::nullopt; }
};

// The user's settings kept in `folder` for this run, before any are read.
inline void OwnSettings(const QString &folder)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder));
}

// How a benchmark of the dialog's imports starts, in this order: its
// temporary folder, the user's settings kept there (before the application
// reads any), the application, and the program's definitions. A benchmark
// of a window names QApplication.
template <class App = QCoreApplication>
class DialogBenchStart
{
public:
    DialogBenchStart(int &argc, char **argv, const char *definitions)
        : m_app(argc, argv)
    {
        orvix::core::coreState().DefinitionsPath = QString::fromUtf8(definitions);
    }

    QTemporaryDir temp;

private:
    struct KeepSettings
    {
        explicit KeepSettings(const QTemporaryDir &folder) { OwnSettings(folder.filePath(QStringLiteral("config"))); }
    } m_settings{temp};
    App m_app;
};

// The read-back of an export made bare: the scratch adventure the reader
// makes (the builder's new keyed database, then the rows the reader wrote,
// written bare in one transaction), then the written adventure and the
// scratch one compared bare: every row of each table the reader wrote read
// from both through the bare SQLCipher API and compared value by value.
struct ReadBackFloor
{
    FloorPlan plan;
    QString type; // the adventure type the reader set
};

// Reads `file` back as the export's read-back reads `format` (into a scratch
// adventure at `scratch`) and plans the floor from what it wrote; the
// adventure at `game` is open again after. False (and why) when it cannot.
inline bool PlanReadBackFloor(const QString &format, const QString &file, const QString &scratch, const QString &game,
                              const QString &key, ReadBackFloor &floor)
{
    using namespace orvix;
    auto &cs = core::coreState();
    const QString type = cs.AdventureType;
    core::CloseDatabase();
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral(".fresh.tqx"));
    ExportLog quiet;
    const formats::ImportResult read =
        format == QStringLiteral("UnOrv")   ? formats::ImportOrvExtract(file, scratch, quiet)
        : format == QStringLiteral("Orvix") ? formats::ImportProgramFile(file, scratch, quiet)
                                            : formats::ImportPcSource(file, scratch, formats::SourceKind::PcOrv, quiet);
    bool ok = read.ok();
    if (ok) {
        floor.type = cs.AdventureType;
        floor.plan = PlanFloor(scratch + QStringLiteral(".fresh.tqx"));
        core::CloseDatabase();
        QFile::remove(scratch);
    } else {
        std::fprintf(stderr, "the read-back floor's reading failed: %s\n", qPrintable(read.message));
    }
    cs.AdventureType = type;
    cs.AdventureTypeLower = type.toLower();
    return OpenAdventure(game, key) && ok;
}

// Compares the rows of `tables` in the two keyed files bare; the number of
// rows that differ (or -1 when a file cannot be read).
inline long BareCompare(const QString &a, const QString &keyA, const QString &b, const QString &keyB,
                        const std::vector<FloorPlan::Table> &tables)
{
    const auto open = [](const QString &path, const QString &key) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (!key.isEmpty()) {
            bench::keyAsProgram(db, path, key);
            sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
        }
        return db;
    };
    sqlite3 *x = open(a, keyA), *y = open(b, keyB);
    long differ = 0;
    for (const FloorPlan::Table &t : tables) {
        const QByteArray sql = (u"SELECT * FROM "_s + orvix::core::QuoteIdentifier(t.name) + u" ORDER BY rowid"_s).toUtf8();
        sqlite3_stmt *s1 = nullptr, *s2 = nullptr;
        if (sqlite3_prepare_v2(x, sql.constData(), -1, &s1, nullptr) != SQLITE_OK
            || sqlite3_prepare_v2(y, sql.constData(), -1, &s2, nullptr) != SQLITE_OK) {
            differ = -1;
        }
        // A side that has ended is stepped no more (a finished statement
        // stepped again starts over).
        bool more1 = s1, more2 = s2;
        for (;;) {
            const bool r1 = more1 && sqlite3_step(s1) == SQLITE_ROW, r2 = more2 && sqlite3_step(s2) == SQLITE_ROW;
            more1 = r1;
            more2 = r2;
            if (!r1 && !r2)
                break;
            if (r1 != r2) {
                ++differ;
                continue;
            }
            const int columns = std::min(sqlite3_column_count(s1), sqlite3_column_count(s2));
            bool same = sqlite3_column_count(s1) == sqlite3_column_count(s2);
            for (int c = 0; c < columns && same; ++c) {
                const void *v1 = sqlite3_column_blob(s1, c), *v2 = sqlite3_column_blob(s2, c);
                const int n1 = sqlite3_column_bytes(s1, c), n2 = sqlite3_column_bytes(s2, c);
                same = sqlite3_column_type(s1, c) == sqlite3_column_type(s2, c) && n1 == n2
                       && (n1 == 0 || std::memcmp(v1, v2, size_t(n1)) == 0);
            }
            differ += same ? 0 : 1;
        }
        sqlite3_finalize(s1);
        sqlite3_finalize(s2);
    }
    sqlite3_close(x);
    sqlite3_close(y);
    return differ;
}

// One round of the floor: the scratch adventure at `scratch` made bare and
// compared bare with `game` (opened again after, not timed). Milliseconds;
// below 0 when it failed.
inline double RunReadBackFloor(const ReadBackFloor &floor, const QString &scratch, const QString &game,
                               const QString &key)
{
    using namespace orvix;
    auto &cs = core::coreState();
    const QString type = cs.AdventureType;
    core::CloseDatabase();
    cs.AdventureType = floor.type;
    cs.AdventureTypeLower = floor.type.toLower();
    QFile::remove(scratch);
    double ms = RunFloor(floor.plan, scratch);
    const QString scratchKey = core::databaseState().DatabasePassword;
    double compareMs = 0;
    if (ms >= 0)
        compareMs = timed([&] {
            if (BareCompare(game, key, scratch, scratchKey, floor.plan.tables) < 0)
                ms = -1e9;
        });
    ms += compareMs;
    cs.AdventureType = type;
    cs.AdventureTypeLower = type.toLower();
    return OpenAdventure(game, key) ? ms : -1;
}

} // namespace bench
