// The map window (Tools > Map) on adventures of 252, 500, 1,000 and 2,000
// locations with up to 10 exits each (most to the rooms beside them on a
// grid, some far away, some one way, some to locations that do not exist):
// the work is the window's refresh as the author sees it: the rows read,
// the map laid out, the scene built, fitted to the window and drawn on its
// view (offscreen unless a platform is set). The floor is the same rows
// read bare and as many boxes and lines drawn straight on a picture of the
// view's size: what any map of them costs. Work and floor rounds alternate.
//
// The workload is checked once at each size: every location placed, no two
// boxes overlapping, a line for every exit, the scene holding every box.
//
// Targets: 252 locations under 200 ms and 2,000 under 1 s (medians); the
// time linear in the locations (2,000 within 1.5 x 2000/252 of 252's); the
// window's peak memory, made, shown and drawn with 252 locations, within
// 30 MB (30,720 KiB) of the program before it.
//
//   bench_map_layout [rounds] [locations ...]   (default 9 rounds; exit 2
//   when a target that ran is missed)

#include "BenchSupport.h"

#include "support/AdventureFixture.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "map/MapLayout.h"
#include "map/ui/MapScene.h"
#include "map/ui/frmMap.h"

#include <QApplication>
#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <cmath>
#include <map>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kSmall = 252, kLarge = 2000;
constexpr long kWindowSlackKiB = bench::KiBOfMB(30);

// A world of `count` locations on a grid 20 wide: each with 1 to 10 exits
// by a fixed sequence, most to a neighbour in the exit's direction.
QString WriteWorld(const QString &path, int count)
{
    test::AdventureFixture f(u"Orvix"_s);
    quint32 seed = 2024;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, int(seed >> 9); };
    constexpr int width = 20;
    for (int n = 0; n < count; ++n) {
        QStringList exits;
        const int k = 1 + next() % 10;
        for (int e = 0; e < k; ++e) {
            const int word = 2 + (e + n) % 12; // the compass, UP, DOWN, IN, OUT
            const int steps[12][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1},
                                      {1, 1},  {-1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
            int target = n + steps[word - 2][0] + steps[word - 2][1] * width;
            if (next() % 8 == 0 || target == n || target < 0 || target >= count)
                target = next() % count;
            if (next() % 50 == 0)
                target = count + 7; // a location that does not exist
            exits << QString::number(word) << QString::number(target);
        }
        f.location(n, u"Room "_s + QString::number(n) + u" of the world."_s, exits.join(u' '));
    }
    return f.write(path);
}

bool NoOverlap(const map::MapLayout &m)
{
    QHash<qint64, int> cells;
    for (size_t i = 0; i < m.boxes.size(); ++i) {
        const QRectF r = m.boxes[i].rect();
        const qint64 key = (qint64(std::floor(r.left() / map::CellWidth)) << 32)
                           ^ quint32(qint64(std::floor(r.top() / map::CellHeight)));
        if (cells.contains(key) && m.boxes[size_t(cells.value(key))].rect().intersects(r))
            return false;
        cells.insert(key, int(i));
    }
    return true;
}

bool Checked(const map::frmMap &w, int count)
{
    const map::MapLayout &m = w.mapLayout();
    size_t exits = 0;
    for (const map::MapLocation &l : w.source().locations)
        exits += l.exits.size();
    size_t drawnExits = 0;
    for (const map::MapLine &l : m.lines)
        drawnExits += l.kind == map::LineKind::Pair ? 2 : 1;
    const bool ok = int(m.boxes.size()) == count && NoOverlap(m) && drawnExits == exits && m.broken > 0
                    && w.scene()->boxItem(count - 1) != nullptr;
    std::printf("%s: %d locations, %zu exits drawn as %zu lines, %d to locations that do not exist, "
                "%d unreachable\n",
                ok ? "checked" : "workload check FAILED", int(m.boxes.size()), exits, m.lines.size(), m.broken,
                m.unreachable);
    return ok;
}

// The window's refresh, fitted and drawn on its view.
double Refresh(map::frmMap &w)
{
    return bench::timed([&] {
        w.refresh();
        w.fitToWindow();
        const QPixmap drawn = w.view()->viewport()->grab();
        (void)drawn;
    });
}

// The same rows read bare, and as many boxes and lines drawn on a picture.
double Floor(const QString &path, const QSize &view)
{
    return bench::timed([&] {
        core::Connection db;
        db.open(path, core::DerivedPassword(path));
        std::vector<std::pair<int, QString>> rows;
        db.forEachRow(u"SELECT locnum, numericexits FROM Locations"_s, {}, [&](const std::vector<QVariant> &r) {
            rows.emplace_back(r[0].toInt(), r[1].toString());
        });
        QImage image(view, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        const double step = std::sqrt(double(view.width()) * view.height() / std::max<size_t>(1, rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QRectF box(std::fmod(i * step, view.width()), std::floor(i * step / view.width()) * step,
                             step * 0.7, step * 0.4);
            p.drawRect(box);
            p.drawText(box, QString::number(rows[i].first));
            for (qsizetype k = 0; k < rows[i].second.count(u' ') / 2; ++k)
                p.drawLine(box.center(), box.center() + QPointF(step * 0.3, k));
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    const bench::RunArgs run =
        bench::runArgs(argc, argv, bench::sized(std::vector<int>{kSmall, 500, 1000, kLarge}, {60}), 9);
    QApplication app(argc, argv);
    QTemporaryDir temp;
    std::map<int, bench::Paired> times;
    long windowRise = -1;
    for (const int count : run.sizes) {
        const QString path = WriteWorld(temp.filePath(u"World%1.tqx"_s.arg(count)), count);
        if (path.isEmpty()) {
            std::printf("cannot write the adventure of %d locations\n", count);
            return 1;
        }
        core::CloseDatabase();
        core::databaseState().DatabasePath = path;
        core::databaseState().DatabasePassword = core::DerivedPassword(path);
        core::AdventureConnection();
        app.processEvents();
        bench::restartPeak();
        const long before = bench::peakSinceRestartKiB();
        {
            map::frmMap window(path);
            window.show();
            Refresh(window);
            app.processEvents();
            const long rise = bench::peakSinceRestartKiB() - before;
            std::printf("%d locations: the window made, shown and drawn: %+ld KiB over the program before it\n",
                        count, rise);
            if (count == kSmall)
                windowRise = rise;
            if (!Checked(window, count))
                return 1;
            const QSize view = window.view()->viewport()->size();
            times[count] = bench::timePairedParts(run.rounds, [&] { return Refresh(window); },
                                                   [&] { return Floor(path, view); });
        }
        bench::report(bench::format("%d locations: refresh, lay out and draw in the map window", count).c_str(),
                      times[count], "the rows read bare and as many boxes and lines drawn");
        core::CloseDatabase();
    }
    bench::reportPeak();
    bench::Verdicts verdicts(run.sizes);
    const auto median = [&](int n) { return bench::figuresOf(times[n].work).median; };
    verdicts.judge({kSmall}, "252 locations under 200 ms", [&] {
        return bench::Verdicts::Outcome{bench::format("median %.1f ms", median(kSmall)), median(kSmall) < 200};
    });
    verdicts.judge({kLarge}, "2,000 locations under 1 s", [&] {
        return bench::Verdicts::Outcome{bench::format("median %.1f ms", median(kLarge)), median(kLarge) < 1000};
    });
    verdicts.judge({kSmall, kLarge}, "linear in the locations (2,000 within 1.5 x 2000/252 of 252)", [&] {
        const double ratio = median(kLarge) / median(kSmall);
        return bench::Verdicts::Outcome{bench::format("%.2f x", ratio), ratio <= 1.5 * kLarge / kSmall};
    });
    verdicts.judge({kSmall}, "the window within 30 MB of the program before it (252 locations)", [&] {
        return bench::Verdicts::Outcome{bench::format("%+ld KiB", windowRise), windowRise >= 0 && windowRise <= kWindowSlackKiB};
    });
    return verdicts.finish();
}
