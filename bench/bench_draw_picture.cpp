// Draws pictures the way the picture editor redraws them after every change:
// the default subroutine of a new database and a drawstring of 200 commands
// that uses every stored command, fills included, without the fills' pacing.
// The floor, in turns with the work, is the same drawstring drawn by a bare
// loop on plain pixel arrays (BarePicture.h): the same lines walked, the
// same fills searched.
//
//   bench_draw_picture [definitions file [picture.bmp]]
//     (default: the shipped definitions; the picture file receives the
//     display of the 200 commands, to look at)
#include "BarePicture.h"
#include "BenchSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Routines.h"
#include "dbcreate/CreateNewDatabase.h"
#include "picture/Drawstring.h"
#include "picture/PictureData.h"
#include "picture/PictureDrawer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::picture;

namespace {

using bench::Figures;

// Times a piece of work on its own, with no floor beside it; the empty default subroutine is
// measured this way, while the 200 commands go through timePaired.
Figures Measure(int rounds, const std::function<void()> &work)
{
    return bench::figuresOf(bench::timeRounds(rounds, work));
}

// Ten outlined boxes, each filled by one of the five fills, and 130 other
// commands: 200 commands and the closing END.
QString TwoHundredCommands(int *commands)
{
    QStringList parts;
    int count = 0;
    // Counts one for each command text, so the total stays right whatever arguments a command
    // carries.
    auto add = [&](const QString &command) {
        parts.append(command);
        ++count;
    };
    const QString fills[] = {u"FILL 2 2"_s, u"SHADE 0 2 2 49"_s, u"KSHADE 0 2 2 18"_s, u"KFILL 2 2"_s,
                             u"BSHADE 0 2 2 85"_s};
    // Seven commands a box, laid out five to a row: box 7 starts at x = 8 + 2 * 48 = 104, y = 100
    // + 36 = 136. The boxes are 30 by 24 and the steps 48 and 36, so they never touch and a fill
    // cannot run from one into the next.
    for (int i = 0; i < 10; ++i) {
        const int x = 8 + (i % 5) * 48;
        const int y = 100 + (i / 5) * 36;
        add(u"ABSMOVE %1 %2"_s.arg(x).arg(y));
        add(u"LINE 0 30 0"_s);
        add(u"LINE 0 0 24"_s);
        add(u"LINE 0 -30 0"_s);
        // The fourth line ends on the corner the first one left, which puts the fill's offset of 2
        // 2 just inside the outline. An outline left open would let the fill spill out.
        add(u"LINE 0 0 -24"_s);
        // Inks 1 to 6 only: main draws on paper 7, so each outline and fill stands out from it.
        add(u"INK %1"_s.arg(1 + i % 6));
        add(fills[i % 5]);
    }
    int i = 0;
    // The boxes gave 70 commands, so this loop runs 130 times and each of the 13 cases comes up
    // exactly ten times. Changing the number of cases or boxes upsets that balance. The absolute
    // moves and plots aim below y = 90, under the boxes, which start at 100.
    while (count < 200) {
        switch (i % 13) {
        case 0: add(u"ABSMOVE %1 %2"_s.arg(4 + (i * 7) % 240).arg(4 + (i * 5) % 80)); break;
        case 1: add(u"LINE 0 %1 %2"_s.arg(10 + i % 20).arg(-(i % 9))); break;
        case 2: add(u"PLOT 0 %1 %2"_s.arg((i * 11) % 256).arg((i * 3) % 90)); break;
        case 3: add(u"RELMOVE %1 %2"_s.arg(-5 + i % 11).arg(3)); break;
        case 4: add(u"RPLOT 0 1 -1"_s); break;
        case 5: add(u"TEXT 0 0 %1 %2 %3"_s.arg(65 + i % 26).arg(i % 32).arg(12 + i % 10)); break;
        case 6: add(u"PAPER %1"_s.arg(i % 8)); break;
        case 7: add(u"BLOCK 0 0 %1 %2"_s.arg(i % 32).arg(20 + i % 2)); break;
        case 8: add(u"BRIGHT %1"_s.arg(i % 2)); break;
        case 9: add(u"LINE 10 %1 %2"_s.arg(-(i % 15)).arg(i % 7)); break;
        case 10: add(u"GOSUB sc=4 0"_s); break;
        case 11: add(u"INK %1"_s.arg(i % 9)); break;
        case 12: add(u"FLASH %1"_s.arg(i % 2)); break;
        }
        ++i;
    }
    // Appended without add, so that END is not counted and main's test for exactly 200 commands
    // holds.
    parts.append(u"END"_s);
    *commands = count;
    return parts.join(u' ');
}

// Counts the pixels whose low 24 bits differ; the top byte is ignored, so 0xFF102030 equals
// 0x00102030. Arrays of different sizes give the larger size, which is never 0, so they cannot
// pass for the same picture.
int Differing(const std::vector<unsigned int> &a, const std::vector<unsigned int> &b)
{
    if (a.size() != b.size())
        return int(std::max(a.size(), b.size()));
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
    return n;
}

// Turns a text of eight numbers parted by spaces into the eight rows of a glyph. No text stays no
// glyph, which the floor can tell from a blank one; a field that is not a number becomes 0, an
// empty row.
std::optional<bench::Glyph> GlyphOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bench::Glyph rows{};
    for (int r = 0; r < 8; ++r)
        rows[size_t(r)] = core::GetField(r, u" "_s, *text).toInt();
    return rows;
}

// The colours, glyphs and patterns the floor is handed, from the same
// database and state the drawing reads.
bench::BareInputs BareInputsOf(PictureData &data, const DrawState &state)
{
    bench::BareInputs in;
    for (int i = 0; i < 16; ++i)
        in.palette[size_t(i)] = core::SpectrumColor(i);
    // These colours are copied as they stand at the call, so the state must already hold the
    // picture that the floor is to draw.
    in.paper = state.picture.locpaper;
    in.ink = state.picture.locink;
    in.maskInk = state.lngMaskInk;
    in.maskPaper = state.lngMaskPaper;
    // The glyph functions keep a reference to data, which must therefore outlive the BarePicture
    // that holds them.
    in.glyph = [&data](int set, int character) { return GlyphOf(data.glyph(set, character)); };
    in.firstGlyph = [&data](int character) { return GlyphOf(data.firstGlyph(character)); };
    in.shadePattern = [](int value) { return *GlyphOf(core::ShadePattern(value)); };
    return in;
}

// Compares whole values with the box's back colour, so a pixel drawn in that very colour counts as
// unchanged.
int ChangedPixels(const PictureBox &box)
{
    return int(std::count_if(box.pixels().begin(), box.pixels().end(),
                             [&](unsigned int v) { return v != box.backColor(); }));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"ORV"_s;
    state.AdventureTypeLower = u"orv"_s;
    state.UseCharSets = true;
    state.UseGraphics = true;
    // An empty function, not nullptr: bench_create_database sets nullptr for its builds with the
    // corrections.
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    const auto created = dbcreate::CreateNewDatabase(false, temp.path() + u"/Bench.tqx"_s);
    if (!created.created()) {
        std::fprintf(stderr, "%s\n", qPrintable(created.message));
        return 1;
    }

    DatabasePictureData data;
    PictureDrawer drawer(data);
    const std::optional<PictureRow> subroutine = data.picture(0);
    if (!subroutine) {
        std::fprintf(stderr, "the new database has no default subroutine\n");
        return 1;
    }
    int commands = 0;
    const QString drawstring = TwoHundredCommands(&commands);

    // Check once that the work is what it claims to be.
    drawer.state.picture = EditedPicture{subroutine->locnum, subroutine->loctype, subroutine->locpaper,
                                         subroutine->locink};
    const DrawstringCheck check = CheckDrawstring(drawstring, data, false);
    if (!check.ok || commands != 200) {
        std::fprintf(stderr, "the drawstring is not 200 checked commands: %s\n", qPrintable(check.message));
        return 1;
    }
    // The subroutine must leave the display untouched, so that its timing below shows what a
    // redraw costs before any visible drawing.
    if (!drawer.CommDraw(subroutine->drawstring, 0, 0, 9999, u"Bench"_s).ok || ChangedPixels(drawer.Picture1) != 0) {
        std::fprintf(stderr, "the default subroutine did not draw as an empty picture\n");
        return 1;
    }
    drawer.state.picture = EditedPicture{1, u"Location"_s, 7, 0};
    if (!drawer.CommDraw(drawstring, 0, 0, 9999, u"Bench"_s).ok) {
        std::fprintf(stderr, "the 200 commands did not draw\n");
        return 1;
    }
    // Every box's inside was filled (its start pixel is no longer the paper).
    for (int i = 0; i < 10; ++i) {
        const int x = 8 + (i % 5) * 48 + 2;
        const int y = 100 + (i / 5) * 36 + 2;
        // Drawing coordinates count y upwards and pixel rows downwards, hence 175 - y: box 0 is
        // tested at x = 10, y = 102, which is row 73. The mask has one ink value whatever the
        // box's INK, so one comparison serves all ten.
        if (drawer.Picture2.at(x, 175 - y) != drawer.state.lngMaskInk) {
            std::fprintf(stderr, "box %d was not filled\n", i);
            return 1;
        }
    }
    if (argc > 2)
        drawer.Picture1.toImage().save(QString::fromLocal8Bit(argv[2]), "BMP");
    // Both counts, like the saved picture, are taken before the timing below draws the empty
    // subroutine with the same drawer.
    const int displayChanged = ChangedPixels(drawer.Picture1);
    const int maskChanged = ChangedPixels(drawer.Picture2);

    const int rounds = bench::sized(300, 1);
    drawer.state.picture = EditedPicture{subroutine->locnum, subroutine->loctype, subroutine->locpaper,
                                         subroutine->locink};
    const Figures empty =
        Measure(rounds, [&] { drawer.CommDraw(subroutine->drawstring, 0, 0, 9999, u"Bench"_s); });
    drawer.state.picture = EditedPicture{1, u"Location"_s, 7, 0};
    // Drawn again, untimed, because the rounds above left the empty subroutine in the drawer, and
    // the floor is compared with its boxes next.
    drawer.CommDraw(drawstring, 0, 0, 9999, u"Bench"_s);
    // Built once, outside the timing, so the floor's rounds measure draw() alone.
    bench::BarePicture bare(drawstring, BareInputsOf(data, drawer.state));
    bare.draw();
    // The floor draws the same picture: every display and mask pixel alike.
    const int displayDiffer = Differing(bare.display(), drawer.Picture1.pixels());
    const int maskDiffer = Differing(bare.mask(), drawer.Picture2.pixels());
    if (displayDiffer != 0 || maskDiffer != 0) {
        std::fprintf(stderr, "the floor draws another picture: %d display and %d mask pixels differ "
                     "(%d mask pixels against %d)\n", displayDiffer, maskDiffer, bare.maskPixels(), maskChanged);
        return 1;
    }
    std::printf("checked: the 200 commands draw, every box is filled; the floor draws the same picture "
                "(%d mask pixels)\n", bare.maskPixels());
    // Reached only when both sides gave the same pixels, so the two times are for equal results.
    const bench::Paired full = bench::timePaired(
        rounds, [&] { drawer.CommDraw(drawstring, 0, 0, 9999, u"Bench"_s); },
        [&] { bare.draw(); });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("default subroutine (\"%s\"), %d rounds: median %.3f ms, min %.3f ms, max %.3f ms\n",
                qPrintable(subroutine->drawstring), rounds, empty.median, empty.min, empty.max);
    char what[160];
    std::snprintf(what, sizeof what, "200 commands (%d display and %d mask pixels changed)", displayChanged,
                  maskChanged);
    bench::report(what, full, "the same drawstring drawn bare: lines walked, fills searched");
    const Figures work = bench::figuresOf(full.work);
    // A median of 3.2 ms with a slowest round of 6.1 ms prints "met by the median"; "met by every
    // round" needs the slowest under 5 ms too.
    std::printf("limit 5 ms: %s\n",
                bench::checkRun() ? "not judged (a check run)" : work.max < 5.0 ? "met by every round" : (work.median < 5.0 ? "met by the median" : "NOT met"));
    std::printf("peak memory (max RSS): %ld KiB\n", usage.ru_maxrss);
    // The median alone decides here, so one slow round does not miss the limit; the ratio to the
    // floor plays no part.
    return bench::exitCode(work.median < 5.0);
}
