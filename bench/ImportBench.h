// What the import benchmarks share: a generated adventure of 999 locations
// and a chosen number of process entries, the floor of an import, and the
// run over the sizes (1k, 5k and 20k entries unless a run names others) with
// its targets (the largest in under 2 s unless a run names another limit,
// and within 5 times the time of the size before it).
//
// The floor is the same work done bare: the same new database (the builder
// with the same key and indexes, none beyond the schema's), then every row
// the import wrote, the same rows in the same tables, through the bare
// SQLCipher API with one prepared statement per table, in one transaction.
#pragma once

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "adventure/CondActText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace bench {

using namespace Qt::Literals::StringLiterals;

// Locations made in an Orvix adventure: every number from 0 to 998 but
// 252-255, which stand for places (not created, worn, carried, here) and so
// are no location.
constexpr int Locations = 995;
// Locations made in an ORV or Brenn adventure: 0 to 251, all it holds (a
// file its readers take back as ORV refuses more, as Verify does).
constexpr int ClassicLocations = 252;
inline int LocationsOf(const QString &type)
{
    return type == QStringLiteral("Orvix") ? Locations : ClassicLocations;
}
// The number of the i-th location made.
constexpr int LocationNumber(int i)
{
    return i < 252 ? i : i + 4;
}
constexpr int Objects = 200;
constexpr int Messages = 200;
inline const int EntrySizes[] = {1000, 5000, 20000};

// The numeric form of an entry's condacts `text`; says why on standard
// error when they have none.
inline std::optional<QString> NumericCondActs(orvix::adventure::CondActChecker &checker, const QString &text)
{
    bool ok = true;
    QString message;
    const QString numeric = checker.CondActsToNumeric(text, ok, message);
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return std::nullopt;
    }
    return numeric;
}

// Builds a new adventure of `type` at `path` (left open): the starting
// adventure's words and rows, 999 locations (an Orvix adventure; 252 in the others) with three exits each, 200
// objects, 200 messages and `entries` process entries over processes 0 to 2.
inline bool MakeAdventure(const QString &path, const QString &type, int entries)
{
    using namespace orvix;
    auto &state = core::coreState();
    state.AdventureType = type;
    state.AdventureTypeLower = type.toLower();
    if (!dbcreate::CreateNewDatabase(false, path).created())
        return false;
    auto &db = core::AdventureConnection();
    core::Connection::Transaction transaction(db);
    db.execute(u"DELETE FROM Locations"_s);
    db.execute(u"DELETE FROM Objects"_s);
    db.execute(u"DELETE FROM Messages"_s);
    db.execute(u"DELETE FROM ProcessTables"_s);
    int index = db.scalar(u"SELECT coalesce(max(vocindex), 0) + 1 FROM Vocabulary"_s).toInt();
    const auto word = [&](const QString &w, int n, int t, const QString &name) {
        db.execute(u"DELETE FROM Vocabulary WHERE vocnum = ? AND voctypen = ?"_s, {n, t});
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
                   {index++, n, w, t, name});
    };
    word(u"N"_s, 2, 2, u"Noun"_s);
    word(u"S"_s, 3, 2, u"Noun"_s);
    word(u"E"_s, 4, 2, u"Noun"_s);
    word(u"GET"_s, 20, 0, u"Verb"_s);
    for (int o = 0; o < Objects; ++o)
        word(u"O"_s + QString::number(o), 22 + o, 2, u"Noun"_s);
    const QString mark = state.strCurChr;
    core::Connection::Statement location(db, u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, "
                                             u"numericexits, picloc, pickey, picgraphic, oldpicloc) "
                                             u"VALUES (?, ?, '', 6, ?, ?, '', '', 1, ' ')"_s);
    const int locations = LocationsOf(type);
    for (int i = 0; i < locations; ++i) {
        const int n = LocationNumber((i + 1) % locations), s = LocationNumber((i + locations - 1) % locations),
                  e = LocationNumber((i * 7) % locations);
        location.run({LocationNumber(i), u"You are in room number "_s + QString::number(LocationNumber(i)) + u". It is <FLASH>dark</FLASH> here."_s
                             + mark + u"Exits lead away."_s,
                      u"N %1 S %2 E %3"_s.arg(n).arg(s).arg(e), u"2 %1 3 %2 4 %3"_s.arg(n).arg(s).arg(e)});
    }
    for (int o = 0; o < Objects; ++o)
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, "
                   u"objloc, objweight, objattr, objattrn) VALUES (?, ?, ?, ?, '_', 255, ?, ?, 1, 'C', 1)"_s,
                   {o, u"Object number "_s + QString::number(o), u"O"_s + QString::number(o), 22 + o,
                    u"At "_s + QString::number(o) + u"."_s, o});
    for (int m = 0; m < Messages; ++m)
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
                   {m, u"A message <INK=2>with<INK=7> colour &amp; more."_s + mark + u"Line two."_s});
    adventure::CondActChecker checker;
    core::Connection::Statement entry(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, "
                                          u"CondActs, numericcondacts) VALUES (?, ?, 'GET', ?, 20, ?, ?, ?, ?)"_s);
    for (int i = 0; i < entries; ++i) {
        const int o = i % Objects;
        const QString text = u"PRESENT %1 NOUN2 O%1 PLACE %1 254 MESSAGE %2 DONE"_s.arg(o).arg(i % Messages);
        const std::optional<QString> numeric = NumericCondActs(checker, text);
        if (!numeric)
            return false;
        entry.run({i, i % 3, u"O"_s + QString::number(o), 22 + o, 10, text, *numeric});
    }
    transaction.commit();
    return true;
}

// An ACE source whose message 0 holds `tags` tags, a hundred a line, tag `i`
// being `tag(i)`, each followed by a word; its path, or empty when it cannot
// be written.
inline QString WriteAceTagSource(const QString &path, int tags, const std::function<QString(int)> &tag)
{
    QStringList lines{u"/VOC"_s, u"LAMP 50 noun"_s, u"/STX"_s, u"/MTX"_s, u"/0"_s};
    QString line;
    for (int i = 0; i < tags; ++i) {
        line += tag(i) + u"word "_s;
        if ((i + 1) % 100 == 0 || i + 1 == tags) {
            lines << line;
            line.clear();
        }
    }
    lines << u"/OTX"_s << u"/LTX"_s << u"/CON"_s << u"/OBJ"_s << u"/PRO 0"_s;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write((lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1()) < 0)
        return QString();
    return path;
}

// The rows an import wrote, table by table: every table whose rows differ
// from those of the new database the builder makes.
struct FloorPlan
{
    struct Table
    {
        QString name;
        std::string deleteSql, insertSql;
        std::vector<std::vector<QVariant>> rows;
    };
    std::vector<Table> tables;
    size_t rowCount = 0;
};

inline std::map<QString, std::vector<std::vector<QVariant>>> RowsOfOpenDatabase(std::map<QString, QStringList> *columns = nullptr)
{
    using namespace orvix;
    std::map<QString, std::vector<std::vector<QVariant>>> out;
    auto &db = core::AdventureConnection();
    for (const QString &table : db.tableNames()) {
        const core::QueryResult r = db.query(u"SELECT * FROM "_s + core::QuoteIdentifier(table));
        out[table] = r.rows;
        if (columns) {
            QStringList names;
            for (const auto &c : r.columns)
                names << c.name;
            (*columns)[table] = names;
        }
    }
    return out;
}

// The plan from the imported database that is open; `freshPath` gets the
// builder's database to compare with (the adventure type set as the
// import set it).
inline FloorPlan PlanFloor(const QString &freshPath)
{
    using namespace orvix;
    std::map<QString, QStringList> columns;
    const auto imported = RowsOfOpenDatabase(&columns);
    const QString importedPath = core::databaseState().DatabasePath;
    core::CloseDatabase();
    dbcreate::CreateNewDatabase(true, freshPath);
    const auto fresh = RowsOfOpenDatabase();
    core::CloseDatabase();
    FloorPlan plan;
    const auto text = [](const std::vector<std::vector<QVariant>> &rows) {
        QStringList lines;
        for (const auto &row : rows) {
            QStringList values;
            for (const QVariant &v : row)
                values << v.toString();
            lines << values.join(u'|');
        }
        lines.sort();
        return lines;
    };
    for (const auto &[table, rows] : imported) {
        const auto other = fresh.find(table);
        if (other != fresh.end() && text(other->second) == text(rows))
            continue;
        FloorPlan::Table t;
        t.name = table;
        t.deleteSql = (u"DELETE FROM "_s + core::QuoteIdentifier(table)).toStdString();
        QStringList names, marks;
        for (const QString &c : columns[table]) {
            names << core::QuoteIdentifier(c);
            marks << u"?"_s;
        }
        t.insertSql = (u"INSERT INTO "_s + core::QuoteIdentifier(table) + u" ("_s + names.join(u", "_s) + u") VALUES ("_s
                       + marks.join(u", "_s) + u")"_s)
                          .toStdString();
        t.rows = rows;
        plan.rowCount += rows.size();
        plan.tables.push_back(std::move(t));
    }
    core::databaseState().DatabasePath = importedPath;
    return plan;
}

inline void BindValue(sqlite3_stmt *stmt, int index, const QVariant &v)
{
    if (v.isNull()) {
        sqlite3_bind_null(stmt, index);
    } else if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        sqlite3_bind_int64(stmt, index, v.toLongLong());
    } else if (v.typeId() == QMetaType::Double) {
        sqlite3_bind_double(stmt, index, v.toDouble());
    } else if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
}

// The floor of one round: the builder's new database at `path`, then the
// plan's rows written bare, then `after` (the corrections, for an import
// that runs them). Milliseconds.
inline double RunFloor(const FloorPlan &plan, const QString &path, const std::function<void()> &after = {})
{
    using namespace orvix;
    QElapsedTimer timer;
    timer.start();
    if (!dbcreate::CreateNewDatabase(true, path).created())
        return -1;
    const QString key = core::databaseState().DatabasePassword;
    core::CloseDatabase();
    if (core::databaseState().AdventureConnection)
        core::databaseState().AdventureConnection->close();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (!key.isEmpty()) {
        bench::keyAsProgram(db, path, key);
        sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const FloorPlan::Table &t : plan.tables) {
        sqlite3_exec(db, t.deleteSql.c_str(), nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, t.insertSql.c_str(), -1, &stmt, nullptr);
        for (const auto &row : t.rows) {
            for (size_t i = 0; i < row.size(); ++i)
                BindValue(stmt, int(i + 1), row[i]);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return -1;
    if (after) {
        core::databaseState().DatabasePath = path;
        core::databaseState().DatabasePassword = key;
        after();
        core::CloseDatabase();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// One format's import at each size: `source(entries)` writes the file (not
// timed); `import(source, target)` is the timed work and leaves the new
// database open; `check(entries)` tells whether it holds what it should.
// Work and floor rounds alternate. Returns the process exit code: 0 when
// the targets are met.
struct ImportRun
{
    const char *name;
    std::function<QString(int entries)> source;
    std::function<bool(const QString &source, const QString &target)> import;
    std::function<bool(int entries)> check;
    std::function<void()> afterFloor; // what the import runs after writing (the corrections)
    int rounds = 3;
    int locations = ClassicLocations; // named in the figures' title; below 0 not named
    // The sizes run, smallest first; the targets compare the last two.
    std::vector<int> sizes{std::begin(EntrySizes), std::end(EntrySizes)};
    double limitMs = 2000; // the largest size's median must stay under it; 0: not judged
    double maxGrowth = 5;  // the largest size's median over the one before it
    double maxFloorRatio = 0; // the largest size's median over its floor's; 0: not judged
    const char *unit = "entries";
    int checkSize = 50; // the one size of a check run (checkRun())
    // Targets of the benchmark's own, judged after the others (sizes run given).
    std::function<void(Verdicts &, const std::vector<int> &sizes)> moreTargets;
};

// The check of an import (as ORV) of what MakeAdventure wrote: every
// location and every process entry came in.
inline bool ImportedWhole(int entries)
{
    auto &db = orvix::core::AdventureConnection();
    return db.scalar(QStringLiteral("SELECT count(*) FROM Locations WHERE numexits = 6")).toInt() == ClassicLocations
           && db.scalar(QStringLiteral("SELECT count(*) FROM ProcessTables WHERE CondActs LIKE 'PRESENT %'")).toInt()
                  == entries;
}

// Whether an import succeeded; says why when it did not.
template <class Result>
bool Succeeded(const Result &result)
{
    if (!result.ok())
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
    return result.ok();
}

inline int RunImportSizes(const ImportRun &run, QTemporaryDir &temp)
{
    using namespace orvix;
    std::map<int, double> medians, pairRatios;
    const QString prefix = QString::fromLatin1(run.name).section(u' ', 0, 0);
    const std::vector<int> sizes = checkRun() ? std::vector<int>{run.checkSize} : run.sizes;
    const int rounds = checkRun() ? 1 : run.rounds;
    // What each size keeps across the rounds.
    struct Size
    {
        QString source;
        QString type; // the adventure type the import set, for the floor's builder
        FloorPlan plan;
        Paired paired; // work and floor rounds in turns
    };
    std::map<int, Size> bySize;
    for (const int entries : sizes) {
        bySize[entries].source = run.source(entries);
        if (bySize[entries].source.isEmpty()) {
            std::fprintf(stderr, "%s: cannot write the source of %d entries\n", run.name, entries);
            return 1;
        }
    }
    // Each round takes every size in turn, so that the sizes the growth
    // compares see the same load on a shared machine, as work and floor do.
    for (int r = 0; r < rounds; ++r) {
        for (const int entries : sizes) {
            Size &size = bySize[entries];
            const QString target = temp.filePath(prefix + u"Imported%1-%2.tqx"_s.arg(entries).arg(r));
            QElapsedTimer timer;
            timer.start();
            const bool ok = run.import(size.source, target);
            size.paired.work.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!ok)
                return 1;
            if (r == 0) {
                size.type = core::coreState().AdventureType;
                // The workload does what it claims.
                if (!run.check(entries)) {
                    std::fprintf(stderr, "%s: the import of %d entries does not hold what it should\n", run.name,
                                 entries);
                    return 1;
                }
                size.plan = PlanFloor(temp.filePath(prefix + u"Fresh%1.tqx"_s.arg(entries)));
            }
            core::CloseDatabase();
            core::coreState().AdventureType = size.type;
            core::coreState().AdventureTypeLower = size.type.toLower();
            const double f =
                RunFloor(size.plan, temp.filePath(prefix + u"Floor%1-%2.tqx"_s.arg(entries).arg(r)), run.afterFloor);
            if (f < 0) {
                std::fprintf(stderr, "%s: the floor failed\n", run.name);
                return 1;
            }
            size.paired.floor.push_back(f);
        }
    }
    for (const int entries : sizes) {
        const Size &size = bySize[entries];
        char what[200];
        if (run.locations >= 0)
            std::snprintf(what, sizeof what, "%s, %d %s and %d locations", run.name, entries, run.unit, run.locations);
        else
            std::snprintf(what, sizeof what, "%s, %d %s", run.name, entries, run.unit);
        char floorWhat[200];
        std::snprintf(floorWhat, sizeof floorWhat, "new database + the same %zu rows written bare%s",
                      size.plan.rowCount, run.afterFloor ? " + the corrections" : "");
        report(what, size.paired, floorWhat);
        medians[entries] = figuresOf(size.paired.work).median;
        // Each work round against the floor round beside it: both saw the
        // same load, so a change of load on a shared machine moves the
        // ratio least.
        pairRatios[entries] = medianPairRatio(size.paired);
    }
    reportPeak();
    // Every size ran (a failed one ends the run above).
    Verdicts verdicts(sizes);
    const int large = sizes.back();
    if (run.limitMs > 0)
        verdicts.judge({large}, format("%d %s under %.0f ms", large, run.unit, run.limitMs), [&] {
            return Verdicts::Outcome{format("%.0f ms", medians[large]), medians[large] < run.limitMs};
        });
    if (sizes.size() > 1) {
        const int small = sizes[sizes.size() - 2];
        verdicts.judge({small, large}, format("%d / %d within %g", large, small, run.maxGrowth), [&] {
            const double growth = medians[large] / medians[small];
            return Verdicts::Outcome{format("%.2f", growth), growth <= run.maxGrowth};
        });
    }
    if (run.maxFloorRatio > 0)
        verdicts.judge({large}, format("%d %s within %g x the floor (median of the pairs)", large, run.unit, run.maxFloorRatio), [&] {
            const double ratio = pairRatios[large];
            return Verdicts::Outcome{format("%.2f", ratio), ratio <= run.maxFloorRatio};
        });
    if (run.moreTargets)
        run.moreTargets(verdicts, sizes);
    return verdicts.finish();
}

} // namespace bench
