// Opens the print preview of a large listing as the window does after it is
// shown: counts the listing's pages and draws page 1 on the page image.
// A starting adventure made from the shipped definitions, with 999
// locations: the verbose location listing alone (counted in full), and the
// complete verbose listing (the preview counts its list entry by entry, so
// page 1 needs only the first entry that prints). For the record it also
// times paging the complete listing to its last page.
//
// The floor, in turns with the work, is the same work done bare, and one
// page of 60 lines drawn with a bare QPainter. For the location listing: the
// locations read once on the sqlite3 C API by the statement the listing
// runs, the texts the listing lays out wrapped at its widths (each
// description at 60 characters, the description of each exit's destination
// at 55, once a destination) and the pages counted at 60 lines. For the
// complete listing, whose opening counts only its first entry that prints:
// the statements that opening runs (recorded), each read once bare.
//
//   bench_preview_open [rounds]     (default 20)

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "printing/PreviewSession.h"
#include "printing/PrintDispatch.h"
#include "printing/PrintFonts.h"
#include "printing/ReportTarget.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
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

constexpr int LocationCount = 999;
constexpr int PageDpi = 120;
constexpr double LimitMs = 1000.0;

// A starting adventure from the shipped definitions, its locations filled
// up to 999, each with a long description and two exits.
bool CreateAdventure(const QString &path, const QString &definitions)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = definitions;
    cs.AdventureType = u"Orvix"_s;
    cs.AdventureTypeLower = u"orvix"_s;
    cs.UseGraphics = true;
    const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(false, path);
    if (!created.created()) {
        std::fprintf(stderr, "%s\n", qPrintable(created.message));
        return false;
    }
    core::Connection &c = core::AdventureConnection();
    const int first = c.scalar(u"SELECT max(locnum) FROM locations"_s).toInt() + 1;
    core::Connection::Transaction tx(c);
    for (int room = first; room < LocationCount; ++room) {
        const int next = (room + 1) % LocationCount;
        const int back = room - 1;
        c.execute(u"INSERT INTO locations (locnum, numexits, exits, numericexits, locshortdesc, locdesc)"
                  u" VALUES (?, 2, ?, ?, ?, ?)"_s,
                  {room, u"NORTH "_s + QString::number(next) + u" SOUTH "_s + QString::number(back),
                   u"2 "_s + QString::number(next) + u" 4 "_s + QString::number(back), bench::Words(6, room),
                   bench::Words(20 + room % 40, room)});
    }
    tx.commit();
    return c.scalar(u"SELECT count(*) FROM locations"_s).toInt() == LocationCount;
}

// The lines a text takes wrapped at `width` characters, words kept whole.
int WrappedLines(const QString &text, int width)
{
    int lines = 1;
    int column = 0;
    for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        const int length = int(word.size());
        if (column > 0 && column + 1 + length > width) {
            ++lines;
            column = 0;
        }
        column += (column > 0 ? 1 : 0) + length;
        while (column > width) {
            ++lines;
            column -= width;
        }
    }
    return lines;
}

QString ColumnText(sqlite3_stmt *statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                             sqlite3_column_bytes(statement, column));
}

// The adventure opened bare, as the work finds its connection open.
sqlite3 *OpenBare(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    bench::keyAsProgram(db, path, core::DerivedPassword(path));
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    return db;
}

// One page of 60 lines drawn with a bare QPainter.
void DrawBarePage(const QPageLayout &layout)
{
    QImage page(layout.fullRectPixels(PageDpi).size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(printing::FixedPitchFont(10));
    for (int line = 0; line < 60; ++line)
        painter.drawText(QPointF(20, 40 + line * 14), bench::Words(20, line));
}

// The location listing's work done bare: the rows read, the texts wrapped,
// the pages counted, and one page drawn. Gives the pages.
int BareLocationFloor(sqlite3 *db, const QPageLayout &layout)
{
    sqlite3_stmt *rooms = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM locations ORDER BY locnum", -1, &rooms, nullptr);
    int number = -1, description = -1, exits = -1;
    for (int col = 0; col < sqlite3_column_count(rooms); ++col) {
        const QByteArray name = QByteArray(sqlite3_column_name(rooms, col)).toLower();
        number = name == "locnum" ? col : number;
        description = name == "locdesc" ? col : description;
        exits = name == "exits" ? col : exits;
    }
    int lines = 0;
    QHash<int, QString> descriptions;
    QList<int> destinations;
    while (sqlite3_step(rooms) == SQLITE_ROW) {
        const QString text = ColumnText(rooms, description);
        descriptions.insert(sqlite3_column_int(rooms, number), text);
        lines += WrappedLines(text, 60) + 6;
        // The exits' words and destinations in pairs.
        const QStringList items = ColumnText(rooms, exits).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < items.size(); i += 2)
            destinations << items.at(i).toInt();
    }
    QHash<int, int> destinationLines;
    for (const int to : std::as_const(destinations)) {
        auto found = destinationLines.find(to);
        if (found == destinationLines.end())
            found = destinationLines.insert(to, WrappedLines(descriptions.value(to), 55));
        lines += *found;
    }
    sqlite3_finalize(rooms);
    DrawBarePage(layout);
    return (lines + 59) / 60;
}

// The SELECT statements one opening of the preview runs (the list of the
// entries, page 1's entry counted, page 1 drawn), recorded on a fresh
// connection, each kept once.
std::vector<std::string> RecordedOpenReads(const printing::PrintChoice &choice, const QPageLayout &layout)
{
    bench::SqlRecorder &recorder = bench::SqlRecorder::instance();
    core::CloseDatabase();
    recorder.start();
    core::OpenConnection();
    {
        printing::PreviewSession session(choice, layout);
        session.start();
        session.drawPage(PageDpi);
    }
    std::vector<std::string> once;
    for (const std::string &sql : recorder.stop()) {
        if (QByteArray::fromStdString(sql).left(6).toLower() == "select"
            && std::find(once.begin(), once.end(), sql) == once.end())
            once.push_back(sql);
    }
    return once;
}

// The complete listing's opening done bare: the statements it runs read
// once, every text made a QString, and one page drawn. Gives the
// characters read.
long BareOpenFloor(sqlite3 *db, const std::vector<std::string> &statements, const QPageLayout &layout)
{
    long characters = 0;
    for (const std::string &sql : statements) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            return -1;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                characters += sqlite3_column_type(stmt, c) == SQLITE_TEXT ? ColumnText(stmt, c).size() : 1;
        }
        sqlite3_finalize(stmt);
    }
    DrawBarePage(layout);
    return characters;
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
    const QString definitions = temp.path() + u"/Orvix.ini"_s;
    if (!QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions))
        return 1;
    const QString path = temp.path() + u"/Bench.tqx"_s;
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    if (!CreateAdventure(path, definitions)) {
        std::fprintf(stderr, "the adventure was not made with %d locations\n", LocationCount);
        return 1;
    }
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                             QPageLayout::Millimeter);

    printing::PrintChoice single;
    single.CurrentSet = 1;
    single.PrintType = printing::RegularSecond;
    printing::PrintChoice complete = single;
    complete.Complete = true;
    complete.PrintType = printing::CompleteVerbose;

    // Once: the preview's count is the pages a full print draws, page 1 of
    // the preview holds the first page's lines, and the complete listing's
    // preview reaches the same last page as the print of its list.
    printing::RecordingTarget printed;
    const int printedPages = printing::RunListing(single, -1, printing::ReportArgs::PrintAll(printed));
    printing::PreviewSession check(single, layout);
    check.start();
    if (check.intLastPage != printedPages || printedPages < 100 || !DrawsSomething(check.drawPage(PageDpi))) {
        std::fprintf(stderr, "workload check failed: preview counted %d, print drew %d pages\n", check.intLastPage,
                     printedPages);
        return 1;
    }
    printing::RecordingTarget whole;
    int wholePages = 0;
    {
        printing::PrintChoice list = complete;
        list.Tables = printing::CompleteListingTables(list.PrintType);
        for (size_t i = 0; i < list.Tables.size(); ++i)
            wholePages = printing::RunListing(list, int(i), printing::ReportArgs::PrintListEntry(whole, wholePages));
    }
    printing::PreviewSession checkComplete(complete, layout);
    checkComplete.start();
    if (!DrawsSomething(checkComplete.drawPage(PageDpi))) {
        std::fprintf(stderr, "workload check failed: page 1 of the complete listing is empty\n");
        return 1;
    }
    checkComplete.last();
    if (checkComplete.intLastPage != wholePages || wholePages <= printedPages) {
        std::fprintf(stderr, "workload check failed: complete preview %d pages, print %d\n", checkComplete.intLastPage,
                     wholePages);
        return 1;
    }
    std::printf("verbose location listing: %d pages; complete verbose listing: %d pages\n", printedPages, wholePages);
    sqlite3 *db = OpenBare(path);
    const int floorPages = db ? BareLocationFloor(db, layout) : -1;
    const std::vector<std::string> openReads = RecordedOpenReads(complete, layout);
    if (floorPages <= 0 || openReads.empty() || BareOpenFloor(db, openReads, layout) <= 0) {
        std::fprintf(stderr, "floor check failed\n");
        return 1;
    }
    std::printf("checked: the preview counts %d pages as the print draws them and page 1 shows text; the complete "
                "listing's preview reaches its print's last page; the location floor counts %d pages; the complete "
                "listing's opening runs %zu distinct reads\n",
                printedPages, floorPages, openReads.size());

    int status = 0;
    const struct
    {
        const char *what;
        printing::PrintChoice choice;
        const char *floorWhat;
        std::function<void()> floor;
    } opens[] = {
        {"open the preview of the verbose location listing, 999 locations", single,
         "bare sqlite3 rows wrapped and counted + one page of 60 lines with a bare QPainter",
         [&] { BareLocationFloor(db, layout); }},
        {"open the preview of the complete verbose listing, 999 locations", complete,
         "the reads of the opening (entry list, page 1's entry), each once, bare sqlite3 + one page of 60 lines with "
         "a bare QPainter",
         [&] { BareOpenFloor(db, openReads, layout); }},
    };
    for (const auto &open : opens) {
        const bench::Paired p = bench::timePaired(
            rounds,
            [&] {
                printing::PreviewSession session(open.choice, layout);
                session.start();
                session.drawPage(PageDpi);
            },
            open.floor);
        bench::report(open.what, p, open.floorWhat);
        const double median = bench::figuresOf(p.work).median;
        std::printf("  limit %.0f ms to page 1: %s\n", LimitMs, bench::verdictWord(median < LimitMs));
        if (median >= LimitMs)
            status = 2;
    }
    // Not bound by the limit, and with no floor of its own here (bench_complete_listing
    // has one): going to the last page counts every entry.
    const std::vector<double> toLast = bench::timeRounds(std::max(1, rounds / 4), [&] {
        printing::PreviewSession session(complete, layout);
        session.start();
        session.last();
        session.drawPage(PageDpi);
    });
    bench::report("page the complete verbose listing to its last page", toLast, "", {});
    sqlite3_close(db);
    bench::reportPeak();
    return bench::exitCode(status == 0);
}
