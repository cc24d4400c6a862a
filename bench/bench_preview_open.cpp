// Opens the print preview of a large listing as the window does after it is
// shown: counts the listing's pages and draws page 1 on the page image.
// Two listings of a 999-object adventure: the verbose object listing alone,
// and the complete verbose listing (its list up to the objects is counted
// entry by entry; entries without a report in this build list nothing).
//
// The floor is the bare work under it: the same rows read once on the
// sqlite3 C API, plus one page of 60 lines drawn with a bare QPainter.
//
//   bench_preview_open [rounds]     (default 20)

#include "BenchSupport.h"
#include "core/Database.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/PrintFonts.h"
#include "printing/ReportTarget.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int ObjectCount = 999;
constexpr int RoomCount = 200;
constexpr int PageDpi = 120;
constexpr double LimitMs = 1000.0;

QString Words(int count, int seed)
{
    static const char16_t *words[] = {u"brass", u"lamp", u"glowing", u"faintly", u"with", u"an",
                                      u"old", u"rusty", u"handle", u"and", u"a", u"dent"};
    QStringList w;
    for (int i = 0; i < count; ++i)
        w << QString::fromUtf16(words[(seed + i) % 12]);
    return w.join(u' ');
}

bool CreateAdventure(const QString &path)
{
    core::Connection c;
    QString error;
    if (!c.create(path, core::DerivedPassword(path), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    using core::AdoType;
    core::Connection::Transaction tx(c);
    c.createTable(u"adventure"_s, {{u"advname"_s, {AdoType::VarWChar, 50}}});
    c.execute(u"INSERT INTO adventure (advname) VALUES (?)"_s, {u"Benchmark Adventure"_s});
    c.createTable(u"Objects"_s, {{u"objnum"_s, {AdoType::SmallInt, 0}}, {u"objdesc"_s, {AdoType::LongVarWChar, 0}},
                                 {u"objnoun"_s, {AdoType::VarWChar, 30}}, {u"objadject"_s, {AdoType::VarWChar, 30}},
                                 {u"objweight"_s, {AdoType::SmallInt, 0}}, {u"objattr"_s, {AdoType::VarWChar, 5}},
                                 {u"objlocdesc"_s, {AdoType::VarWChar, 50}}, {u"objloc"_s, {AdoType::SmallInt, 0}}});
    for (int i = 0; i < ObjectCount; ++i) {
        const int loc = i % 10 == 9 ? 254 : 1 + i % RoomCount;
        c.execute(u"INSERT INTO Objects VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                  {i, Words(5 + i % 30, i), u"NOUN"_s + QString::number(i), u"ADJ"_s, i % 50, u"01"_s,
                   loc == 254 ? u"Carried."_s : u"At "_s + QString::number(loc) + u'.', loc});
    }
    c.createTable(u"locations"_s, {{u"locnum"_s, {AdoType::SmallInt, 0}}, {u"locdesc"_s, {AdoType::LongVarWChar, 0}}});
    for (int room = 1; room <= RoomCount; ++room)
        c.execute(u"INSERT INTO locations VALUES (?, ?)"_s, {room, Words(10 + room % 40, room)});
    c.createTable(u"ProcessTables"_s, {{u"estype"_s, {AdoType::SmallInt, 0}}});
    c.execute(u"INSERT INTO ProcessTables VALUES (0)"_s);
    tx.commit();
    return true;
}

// The rows read bare, and one page of 60 lines drawn bare.
long BareFloor(const QString &path, const QPageLayout &layout)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    const QByteArray key = core::DerivedPassword(path).toUtf8();
    long bytes = 0;
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_key(db, key.constData(), key.size());
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    sqlite3_stmt *objects = nullptr;
    sqlite3_stmt *room = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM Objects ORDER BY objnum", -1, &objects, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM locations WHERE locnum=?", -1, &room, nullptr);
    while (sqlite3_step(objects) == SQLITE_ROW) {
        for (int col = 0; col < sqlite3_column_count(objects); ++col)
            bytes += sqlite3_column_bytes16(objects, col);
        const int loc = sqlite3_column_int(objects, 8);
        if (loc > 251)
            continue;
        sqlite3_bind_int(room, 1, loc);
        while (sqlite3_step(room) == SQLITE_ROW)
            bytes += sqlite3_column_bytes16(room, 2);
        sqlite3_reset(room);
    }
    sqlite3_finalize(objects);
    sqlite3_finalize(room);
    sqlite3_close(db);

    QImage page(layout.fullRectPixels(PageDpi).size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(printing::FixedPitchFont(7));
    for (int line = 0; line < 60; ++line)
        painter.drawText(QPointF(20, 40 + line * 14), Words(20, line));
    return bytes;
}

bool DrawsSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(row[x]) < 128)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    QTemporaryDir temp;
    const QString path = temp.path() + u"/Bench.tqx"_s;
    if (!CreateAdventure(path))
        return 1;
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = core::DerivedPassword(path);
    printing::resetReportState();
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);

    printing::PrintChoice single;
    single.CurrentSet = 4;
    single.PrintType = printing::RegularSecond;
    printing::PrintChoice complete = single;
    complete.Complete = true;
    complete.PrintType = printing::CompleteVerbose;

    // Once: the preview's count is the pages a full print draws, and page 1
    // of the preview holds the first page's lines.
    printing::RecordingTarget printed;
    const int printedPages = printing::RunListing(single, -1, printing::ReportArgs::PrintAll(printed));
    printing::PreviewSession check(single, layout);
    check.start();
    if (check.intLastPage != printedPages || printedPages < 100 || !DrawsSomething(check.drawPage(PageDpi))) {
        std::fprintf(stderr, "workload check failed: preview counted %d, print drew %d pages\n", check.intLastPage,
                     printedPages);
        return 1;
    }
    if (BareFloor(path, layout) <= 0) {
        std::fprintf(stderr, "floor check failed\n");
        return 1;
    }

    int status = 0;
    for (const auto &[what, choice] : {std::pair{"open the preview of the verbose object listing, 999 objects", single},
                                       std::pair{"open the preview of the complete verbose listing", complete}}) {
        const std::vector<double> work = bench::timeRounds(rounds, [&] {
            printing::PreviewSession session(choice, layout);
            session.start();
            session.drawPage(PageDpi);
        });
        const std::vector<double> floor = bench::timeRounds(rounds, [&] { BareFloor(path, layout); });
        bench::report(what, work, "bare sqlite3 rows once + one page of 60 lines with a bare QPainter", floor);
        const double median = bench::figuresOf(work).median;
        std::printf("  limit %.0f ms to page 1: %s\n", LimitMs, median < LimitMs ? "met" : "NOT met");
        if (median >= LimitMs)
            status = 2;
    }
    bench::reportPeak();
    return status;
}
