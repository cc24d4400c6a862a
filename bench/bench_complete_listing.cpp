// Pages the print preview of the complete verbose listing to its last page,
// as the window's Last button does: every entry of the list is counted (the
// locations, messages, objects, process tables with a description of every
// condact parameter, system messages, vocabulary, flags...), then the last
// page is drawn. Adventures from the shipped definitions with 999 locations,
// objects and messages and 1,000, 5,000 and 20,000 process entries over five
// process tables, their parameters naming locations, objects, messages,
// flags, system messages and process tables.
//
// The floor, in turns with the work: every row of the tables the listing
// reads, read once through the bare SQLCipher API, every text made a QString.
// Targets: 20,000 entries under 1.5 s, the time growing linearly with the
// entries, within 3x of the floor.
//
//   bench_complete_listing [rounds [entries]]    (default 5 rounds, every size)
//   bench_complete_listing --dump <entries> <folder>
//       writes the complete verbose, non-verbose and brief listings of that
//       adventure as recorded text and as PDF files, for comparing builds.

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "dbcreate/CreateNewDatabase.h"
#include "printing/CompleteListing.h"
#include "printing/PainterTarget.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/ReportTarget.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int Rows = 999; // locations, objects and messages 0-998
constexpr int ProcessTableCount = 5;
constexpr int PageDpi = 120;
constexpr double LimitMs = 1500.0;
constexpr int EntrySizes[] = {1000, 5000, 20000};

// The peak of the whole run, the benchmark's checks in it: the high-water
// mark is started again before each size's rounds.
long g_wholePeak = 0;

QString n(int value)
{
    return QString::number(value);
}

// A varied entry of four to eight condacts; now and then a parameter names a
// row that is not there, or a special location.
QString EntryText(int i)
{
    const int l = i % Rows;
    const int o = (i * 7) % Rows;
    const int f = 11 + i % 200;
    QStringList parts{u"AT "_s + n(l)};
    switch (i % 5) {
    case 0: parts << u"PRESENT "_s + n(o); break;
    case 1: parts << u"ZERO "_s + n(f); break;
    case 2: parts << u"EQ "_s + n(f) + u" 10"_s << u"CHANCE 50"_s; break;
    case 3: parts << u"ISAT "_s + n(o) + (i % 2 ? u" CARRIED"_s : u" "_s + n((l + 3) % Rows)); break;
    default: parts << u"CARRIED "_s + n(o); break;
    }
    parts << u"PLACE "_s + n(o) + (i % 2 ? u" HERE"_s : u" "_s + n((l + 1) % Rows));
    parts << u"PLUS "_s + n(f) + u" 3"_s;
    parts << u"MESSAGE "_s + n(i % 97 == 0 ? 5000 : (i * 13) % Rows);
    if (i % 4 == 0)
        parts << u"SYSMESS "_s + n(i % 60);
    if (i % 6 == 0)
        parts << u"PROCESS "_s + n(1 + i % ProcessTableCount);
    parts << (i % 3 == 0 ? u"GOTO "_s + n((l + 2) % Rows) + u" DESC"_s : u"DONE"_s);
    return parts.join(u' ');
}

void BuildAdventure(const QString &path, int entries)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    state.UseGraphics = false;
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    const auto result = dbcreate::CreateNewDatabase(false, path);
    if (!result.created())
        throw core::OrvixError(result.message);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    for (const char16_t *table : {u"Locations", u"Objects", u"Messages", u"ProcessTables", u"ProcDesc", u"Pictures"})
        db.execute(u"DELETE FROM "_s + QString::fromUtf16(table));
    for (int r = 0; r < Rows; ++r) {
        db.execute(u"INSERT INTO Locations (locnum, locshortdesc, locdesc, numexits, exits, numericexits) "
                   u"VALUES (?, ?, ?, 2, ?, ?)"_s,
                   {r, bench::Words(4, r), bench::Words(12 + r % 50, r), u"NORTH "_s + n((r + 1) % Rows) + u" SOUTH "_s +
                    n((r + Rows - 1) % Rows), u"2 "_s + n((r + 1) % Rows) + u" 4 "_s + n((r + Rows - 1) % Rows)});
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objadject, objweight, objattr, objlocdesc, "
                   u"objloc) VALUES (?, ?, ?, 'OLD', ?, '01', ?, ?)"_s,
                   {r, bench::Words(6 + r % 30, r), u"NOUN"_s + n(r), r % 50, u"At "_s + n(r % 200) + u'.',
                    r % 10 == 9 ? 254 : r % 200});
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {r, bench::Words(5 + r % 45, r + 3)});
    }
    // Every 25th location has a picture; a few records of other kinds name locations too.
    for (int r = 0; r < Rows; r += 25)
        db.execute(u"INSERT INTO Pictures (locnum, loctype) VALUES (?, ?)"_s,
                   {r, r % 100 == 0 ? u"picture"_s : r % 75 == 0 ? u"Subroutine"_s : u"Picture"_s});
    for (int t = 0; t <= ProcessTableCount; ++t)
        db.execute(u"INSERT INTO ProcDesc (pmsgnum, pmsgmsg) VALUES (?, ?)"_s, {t, u"Process table "_s + n(t)});
    for (int i = 0; i < entries; ++i)
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
                   u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                   {i, i % ProcessTableCount, i % 2 ? u"_"_s : u"TAKE"_s, i % 3 ? u"_"_s : u"LAMP"_s, 20 + i % 2,
                    14, EntryText(i)});
    tx.commit();
}

// The statements the work runs, each once, on an open handle: every row
// read, every text made a QString. Gives the characters read.
long BareFloor(sqlite3 *db, const std::vector<std::string> &statements)
{
    long characters = 0;
    for (const std::string &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            return -1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) != SQLITE_TEXT) {
                    characters += sqlite3_column_int(stmt, c) != 0;
                    continue;
                }
                const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                       sqlite3_column_bytes(stmt, c));
                characters += text.size();
            }
        }
        sqlite3_finalize(stmt);
    }
    return characters;
}

QPageLayout A4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Point);
}

printing::PrintChoice CompleteChoice(int printType)
{
    printing::PrintChoice choice;
    choice.CurrentSet = 1;
    choice.Complete = true;
    choice.PrintType = printType;
    return choice;
}

// The preview paged to its last page and the page drawn; gives the last page.
int PageToLast()
{
    printing::PreviewSession session(CompleteChoice(printing::CompleteVerbose), A4());
    session.start();
    session.last();
    session.drawPage(PageDpi);
    return session.intLastPage;
}

// The listings of one adventure, written for comparing two builds.
int Dump(int entries, const QString &folder)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(u"Dump.tqx"_s);
    BuildAdventure(path, entries);
    for (const int type : {printing::CompleteVerbose, printing::CompleteNonVerbose, printing::CompleteBrief}) {
        const QString name = QDir(folder).filePath(u"complete-%1-%2"_s.arg(entries).arg(type));
        printing::RecordingTarget recorded;
        printing::PrintCompleteList(recorded, type);
        QFile text(name + u".txt"_s);
        if (!text.open(QIODevice::WriteOnly))
            return 1;
        for (size_t p = 0; p < recorded.pages().size(); ++p)
            text.write((u"--- page "_s + n(int(p) + 1) + u'\n' + recorded.pages()[p].join(u'\n') + u'\n').toUtf8());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(name + u".pdf"_s);
        printer.setPageLayout(A4());
        printing::PainterTarget target(printer);
        target.setFontSize(10);
        printing::PrintCompleteList(target, type);
        std::printf("%s: %zu pages\n", qPrintable(name), recorded.pages().size());
    }
    core::CloseDatabase();
    return 0;
}

// The SELECT statements one paging runs, recorded on a fresh connection;
// `all` counts them before each is kept once.
std::vector<std::string> RecordedReads(size_t &all)
{
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    core::CloseDatabase();
    recorder.start();
    core::OpenConnection();
    PageToLast();
    std::vector<std::string> statements = recorder.stop();
    std::erase_if(statements, [](const std::string &sql) { return QByteArray::fromStdString(sql).left(6).toLower() != "select"; });
    all = statements.size();
    std::vector<std::string> once;
    for (const std::string &sql : statements)
        if (std::find(once.begin(), once.end(), sql) == once.end())
            once.push_back(sql);
    return once;
}

// The benchmark's own check, once: the preview's last page is the print's,
// every process entry was listed with its parameters described. What it
// builds (the print of every page) is dropped when it ends.
bool CheckWorkload(int entries, int &lastPage)
{
    printing::RecordingTarget printed;
    const int printedPages = printing::PrintCompleteList(printed, printing::CompleteVerbose);
    lastPage = PageToLast();
    qsizetype listed = 0;
    bool tables = false, objects = false;
    const QString object = bench::Words(6, 998).left(30);
    for (const QStringList &page : printed.pages()) {
        for (const QString &line : page) {
            listed += line.count(u"PLUS "_s);
            tables = tables || line.contains(u"Process table 3"_s);
            objects = objects || line.contains(object);
        }
    }
    if (lastPage == printedPages && listed == entries && tables && objects)
        return true;
    std::fprintf(stderr, "workload check failed: last page %d, print %d pages, %lld of %d entries listed\n",
                 lastPage, printedPages, qlonglong(listed), entries);
    return false;
}

// Checks and times one adventure; false when the workload is not what it claims.
bool Measure(const QString &path, int entries, int rounds, double &median, double &ratio)
{
    BuildAdventure(path, entries);
    int lastPage = 0;
    if (!CheckWorkload(entries, lastPage))
        return false;
    // The floor reads what the work reads.
    size_t statementCount = 0;
    const std::vector<std::string> reads = RecordedReads(statementCount);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    bench::keyAsProgram(db, path, core::DerivedPassword(path));
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    if (BareFloor(db, reads) <= 0) {
        std::fprintf(stderr, "floor check failed\n");
        sqlite3_close(db);
        return false;
    }
    std::printf("checked: %d entries, %d pages; the preview's last page is the print's; %zu reads (%zu distinct)\n",
                entries, lastPage, statementCount, reads.size());
    // The peak of the paging alone, the check's print of every page left out.
    const long peakBefore = bench::restartPeak();
    g_wholePeak = std::max(g_wholePeak, peakBefore);
    const bench::Paired p = bench::timePaired(rounds, [] { PageToLast(); }, [&] { BareFloor(db, reads); });
    const long pagingPeak = peakBefore >= 0 ? bench::peakSinceRestartKiB() : -1;
    sqlite3_close(db);
    char what[160];
    std::snprintf(what, sizeof what, "page the complete verbose listing to its last page, %d entries (%d pages)",
                  entries, lastPage);
    bench::report(what, p, "the same reads, each once, bare sqlite3 on an open handle");
    if (pagingPeak > 0)
        std::printf("  peak memory while paging (work and floor rounds, the checks left out): %ld KiB\n", pagingPeak);
    median = bench::figuresOf(p.work).median;
    ratio = bench::medianPairRatio(p);
    core::CloseDatabase();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == u"--dump"_s)
        return Dump(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]));
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;
    const int only = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (only != 0 && std::find(std::begin(EntrySizes), std::end(EntrySizes), only) == std::end(EntrySizes)) {
        std::fprintf(stderr, "entries: 1000, 5000 or 20000\n");
        return 1;
    }
    QTemporaryDir temp;
    std::map<int, double> medians;
    std::map<int, double> ratios;
    std::vector<int> sizes;
    for (const int entries : EntrySizes) {
        if (only > 0 && entries != only)
            continue;
        try {
            if (!Measure(temp.filePath(u"Bench%1.tqx"_s.arg(entries)), entries, rounds, medians[entries],
                         ratios[entries]))
                return 1;
        } catch (const core::OrvixError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        sizes.push_back(entries);
    }
    std::printf("peak memory of the whole run (max RSS, with the benchmark's checks): %ld KiB\n",
                std::max(g_wholePeak, bench::peakKiB()));
    bench::Verdicts verdicts(sizes);
    verdicts.judge({20000}, bench::format("20000 entries under %.0f ms", LimitMs), [&] {
        return bench::Verdicts::Outcome{bench::format("%.0f ms", medians[20000]), medians[20000] < LimitMs};
    });
    verdicts.judge({5000, 20000}, "20000 / 5000 linear (at most 5)", [&] {
        const double growth = medians[20000] / medians[5000];
        return bench::Verdicts::Outcome{bench::format("%.2f", growth), growth <= 4.0 * 1.25};
    });
    verdicts.judge({20000}, "20000 entries within 3x of the floor", [&] {
        return bench::Verdicts::Outcome{bench::format("%.2f", ratios[20000]), ratios[20000] <= 3.0};
    });
    return verdicts.finish();
}
