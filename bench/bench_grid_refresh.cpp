// Showing a process view of 5,000 entries in the authoring window's grid, as
// a click on its node does: the rows read, the columns laid out from the
// data dictionary (every row measured for the expandable fields), the Edit
// menu and the find box set up. The target is within 3 times its floor (the
// median of the pairs): a time of its own, as 50 ms per refresh was, follows
// the machine's load, which the floor beside it shares. The
// floor, in turns with the work, is the same refresh done bare: the view's
// own query through the bare SQLCipher API (opening included) into rows in
// memory, a second pass over every row measuring every column's longest
// text, and the rows shown through a bare Qt table model in a plain
// QTableView.
//
//   bench_grid_refresh   (exit 2 when the target is missed)

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "core/TableCatalogue.h"
#include "core/gui/RecordsetTableModel.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/frmOrvIDEMain.h"

#include <QApplication>
#include <QSettings>
#include <QAbstractTableModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kEntries = 5000;
// How many times its bare floor a refresh may take.
constexpr double kMaxRatio = 3;
const int kRounds = bench::sized(30, 1);

// The least a Qt grid needs: a table model over rows of values held in memory.
class BareModel : public QAbstractTableModel
{
public:
    void fill(std::vector<std::vector<QVariant>> rows, int columns)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_columns = columns;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        return m_rows[size_t(index.row())][size_t(index.column())].toString();
    }

private:
    std::vector<std::vector<QVariant>> m_rows;
    int m_columns = 0;
};

// The adventure opened bare with its key, as the program keys it.
sqlite3 *openBare(const QString &path, const QString &key)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::keyAsProgram(db, path, key);
    return db;
}

// The rows of the statements (the last one's columns), read through the bare
// SQLCipher API on `db`.
std::vector<std::vector<QVariant>> readBare(sqlite3 *db, const std::vector<std::string> &statements, int &fields)
{
    std::vector<std::vector<QVariant>> rows;
    for (const std::string &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr);
        fields = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.reserve(size_t(fields));
            for (int c = 0; c < fields; ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER: row.emplace_back(qlonglong(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt, c)); break;
                case SQLITE_TEXT:
                    row.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                       sqlite3_column_bytes(stmt, c)));
                    break;
                default: row.emplace_back(); break;
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
    }
    return rows;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::SqlRecorder::instance(); // traces every connection opened from here on
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(u"settings"_s));

    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = QString::fromUtf8(ORVIX_SHIPPED_DEFINITIONS);
    cs.AdventureType = u"Orvix"_s;
    cs.AdventureTypeLower = u"orvix"_s;
    cs.UseGraphics = true;
    cs.UseCharSets = true;
    const QString path = dir.filePath(u"Grid.tqx"_s);
    const auto created = dbcreate::CreateNewDatabase(false, path);
    if (!created.created()) {
        std::fprintf(stderr, "cannot create the adventure: %s\n", qPrintable(created.message));
        return 1;
    }

    // 5,000 entries of process 1, copies of the one the new adventure has.
    core::Connection &db = core::AdventureConnection();
    const core::QueryResult model = db.query(u"SELECT * FROM ProcessTables WHERE estype = 1 LIMIT 1"_s);
    if (model.rows.empty()) {
        std::fprintf(stderr, "the new adventure has no entry of process 1\n");
        return 1;
    }
    QStringList names, marks;
    int canumAt = -1, condactsAt = -1;
    for (int i = 0; i < int(model.columns.size()); ++i) {
        names << model.columns[size_t(i)].name;
        marks << u"?"_s;
        if (model.columns[size_t(i)].name.compare(u"canum"_s, Qt::CaseInsensitive) == 0)
            canumAt = i;
        if (model.columns[size_t(i)].name.compare(u"condacts"_s, Qt::CaseInsensitive) == 0)
            condactsAt = i;
    }
    {
        core::Connection::Transaction t(db);
        const QString insert = u"INSERT INTO ProcessTables ("_s + names.join(u',') + u") VALUES ("_s
                               + marks.join(u',') + u")"_s;
        for (int i = 0; i < kEntries; ++i) {
            QVariantList values(model.rows.front().begin(), model.rows.front().end());
            values[canumAt] = 20000 + i;
            values[condactsAt] = u"AT "_s + QString::number(i % 100) + u" PRESENT "_s + QString::number(i % 60)
                                 + u" MESSAGE "_s + QString::number(i % 200) + u" DONE"_s;
            db.execute(insert, values);
        }
        t.commit();
    }
    core::FillTableSlots();

    ide::frmOrvIDEMain window;
    window.resize(1100, 700);
    window.show();
    auto work = [&] {
        window.ShowView(core::Slot::ProcessTables, 1);
        QCoreApplication::processEvents();
    };

    // Once, outside the timing: the view shows every entry with its texts,
    // and its query is what the bare floor runs.
    core::CloseDatabase(); // reopened by the work, under the recorder
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    recorder.start();
    work();
    const std::vector<std::string> statements = recorder.stop();
    const int rows = window.gridModel()->rowCount();
    const int columns = window.gridModel()->columnCount();
    if (rows < kEntries || window.gridModel()->index(rows - 1, condactsAt).data().toString().isEmpty()
        || !window.gridCaption().startsWith(u"Process 1 - "_s)) {
        std::fprintf(stderr, "the view shows %d rows, caption \"%s\"\n", rows, qPrintable(window.gridCaption()));
        return 1;
    }
    std::vector<std::string> viewQuery;
    for (const std::string &sql : statements) {
        const QString text = QString::fromStdString(sql);
        if (text.startsWith(u"PRAGMA kdf_iter"_s) || text.contains(u" from ProcessTables "_s, Qt::CaseInsensitive))
            viewQuery.push_back(sql);
    }
    if (viewQuery.size() != 2) {
        std::fprintf(stderr, "expected the view's one query among %zu statements\n", statements.size());
        for (const std::string &sql : statements)
            std::fprintf(stderr, "  %s\n", sql.substr(0, 120).c_str());
        return 1;
    }
    const QString key = core::databaseState().DatabasePassword;
    if (!bench::replay(path, key, viewQuery, false))
        return 1;
    // A refresh after the first keeps the adventure open: so does the floor,
    // unless the program's refresh opens it again too.
    recorder.start();
    work();
    const std::vector<std::string> again = recorder.stop();
    const bool reopens = std::any_of(again.begin(), again.end(),
                                     [](const std::string &sql) { return sql.rfind("PRAGMA kdf_iter", 0) == 0; });
    std::vector<std::string> floorQuery;
    for (const std::string &sql : viewQuery)
        if (reopens || sql.rfind("PRAGMA kdf_iter", 0) != 0)
            floorQuery.push_back(sql);
    sqlite3 *kept = reopens ? nullptr : openBare(path, key);

    // The floor: the rows read bare, measured, and shown in a bare model.
    BareModel bare;
    QTableView bareView;
    bareView.setModel(&bare);
    bareView.resize(1100, 700);
    bareView.show();
    std::vector<int> longest;
    auto bareRefresh = [&] {
        int fields = 0;
        sqlite3 *db = kept ? kept : openBare(path, key);
        std::vector<std::vector<QVariant>> rowsRead = readBare(db, floorQuery, fields);
        if (!kept)
            sqlite3_close_v2(db);
        longest.assign(size_t(fields), 0);
        for (const auto &row : rowsRead)
            for (size_t c = 0; c < row.size(); ++c)
                longest[c] = std::max(longest[c], int(row[c].toString().size()));
        bare.fill(std::move(rowsRead), fields);
        QCoreApplication::processEvents();
    };
    bareRefresh();
    if (bare.rowCount() != rows) {
        std::fprintf(stderr, "the floor shows %d rows, the view %d\n", bare.rowCount(), rows);
        return 1;
    }
    const bench::Paired p = bench::timePaired(kRounds, work, bareRefresh);
    if (kept)
        sqlite3_close_v2(kept);
    std::printf("checked: the view shows all %d rows (%d columns) with their texts, captioned \"%s\"; "
                "%zu statements a refresh, the adventure %s\n",
                rows, columns, qPrintable(window.gridCaption()), statements.size(),
                reopens ? "opened again by each" : "kept open between them (so by the floor too)");
    bench::report("grid refresh of a 5,000-entry process view (target within 3 x the floor)", p,
                  "the view's query read bare, every row measured, shown in a bare table model");
    bench::reportPeak();
    bench::Verdicts verdicts({5000});
    verdicts.judge({5000}, bench::format("a refresh of 5,000 entries within %g x its floor", kMaxRatio), [&] {
        const double ratio = bench::medianPairRatio(p);
        return bench::Verdicts::Outcome{bench::format("%.2f x (median of the pairs; work median %.1f ms)", ratio,
                                                      bench::figuresOf(p.work).median),
                                        ratio > 0 && ratio <= kMaxRatio};
    });
    return verdicts.finish();
}
