// Imports a generated Orv extract of 999 locations (with their exits,
// objects, process entries, pictures and character sets) as the
// import/export dialog does, and compares it with its floor: building the
// empty database plus inserting as many rows through bare SQLite.
//
//   bench_import_extract [rounds]   (default 5; fails above 3 s a round)

#include "BenchSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "formats/OrvExtract.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int Locations = 999;
constexpr int Objects = 250;
constexpr int Entries = 999;

QString Pad(const QString &text, int width) { return text.leftJustified(width, u' '); }
QString Right(int n, int width) { return QString::number(n).rightJustified(width, u' '); }

QStringList Extract()
{
    const QString dash(74, u'-');
    QStringList l{QString(), u"ORV Database : BIG.SNA"_s, QString(), u"Extracted by DiRodi for ORVS v1.1"_s,
                  u"General data"_s};
    l << u"Locations "_s + QString::number(Locations) << u"Objects "_s + QString::number(Objects)
      << u"Messages 200"_s << u"System messages 60"_s << u"Processes 3"_s << dash;
    l << u"Vocabulary"_s << u"----------"_s;
    const QStringList dirs{u"N"_s, u"S"_s, u"E"_s, u"W"_s};
    for (int i = 0; i < 4; ++i)
        l << Pad(dirs[i], 6) + Right(i + 2, 4) + u" Noun"_s;
    l << Pad(u"_"_s, 6) + Right(255, 4) + u" RESERVED"_s << Pad(u"GET"_s, 6) + Right(20, 4) + u" Verb"_s
      << Pad(u"LOAD"_s, 6) + Right(21, 4) + u" Verb"_s;
    for (int i = 0; i < Objects; ++i)
        l << Pad(u"O"_s + QString::number(i), 6) + Right(22 + i % 230, 4) + u" Noun"_s;
    l << dash << u"MESSAGES"_s << u"--------"_s;
    for (int i = 0; i < 200; ++i)
        l << u"Message "_s + Right(i, 3) << u"A message {16}{2}with{16}{7} colour & more.{13}Line two."_s << QString();
    l << dash << u"SYSTEM MESSAGES"_s << u"---------------"_s;
    for (int i = 0; i < 60; ++i)
        l << u"System Message "_s + Right(i, 3) << u"System text."_s << QString();
    l << dash << u"LOCATIONS"_s << u"---------"_s;
    for (int i = 0; i < Locations; ++i)
        l << u"Location "_s + Right(i, 3) << u"You are in room number "_s + QString::number(i)
                                                + u". It is {18}{1}dark{18}{0} here.^{7}Exits lead away."_s
          << QString();
    l << dash << u"CONNECTIONS"_s << u"-----------"_s;
    for (int i = 0; i < Locations; ++i)
        l << u"Location "_s + Right(i, 3) + u":  N    "_s + Right((i + 1) % Locations, 3)
          << u"               S    "_s + Right((i + Locations - 1) % Locations, 3)
          << u"               E    "_s + Right((i * 7) % Locations, 3) << QString();
    l << dash << u"OBJECT NAMES"_s << u"------------"_s;
    for (int i = 0; i < Objects; ++i)
        l << u"Object "_s + Right(i, 3) << u"Object number "_s + QString::number(i) << QString();
    l << dash << u"OBJECT WORDS"_s << u"------------"_s;
    for (int i = 0; i < Objects; ++i)
        l << u"Object "_s + Right(i, 3) + u"    O"_s + QString::number(i) + u" "_s + QString::number(22 + i % 230)
                 + u" _"_s;
    l << dash << u"INITIALLY AT"_s << u"------------"_s;
    for (int i = 0; i < Objects; ++i)
        l << u"Objeto "_s + Right(i, 3) + u"  "_s + QString::number(i % Locations);
    l << dash << u"OBJECT WEIGHT AND TYPE"_s << u"----------------------"_s;
    for (int i = 0; i < Objects; ++i)
        l << u"Object "_s + Right(i, 3) + u":  weights  1    C"_s;
    l << dash << u"RESPONSE TABLE"_s << u"--------------"_s;
    for (int i = 0; i < Entries; ++i) {
        const int o = i % Objects;
        l << u"GET   O"_s + QString::number(o) + u"       PRESENT      "_s + QString::number(o)
          << u"                 NOUN2         "_s + QString::number(22 + o % 230)
          << u"                 PLACE          "_s + QString::number(o) + u" CARRIED"_s
          << u"                 MESSAGE        "_s + QString::number(i % 200) << u"                 DONE"_s
          << QString();
    }
    for (int p = 1; p <= 2; ++p)
        l << dash << u"PROCESS "_s + Right(p, 3) << u"-----------"_s << u"_     _          AT             1"_s
          << u"                 MESSAGE        1"_s << QString();
    l << dash << u"GRAPHICS DATA"_s << u"-------------"_s;
    for (int i = 0; i < Locations; ++i)
        l << u"Location "_s + Right(i, 3) + u" graphics flags: Picture.    Ink=7 Paper=0 Bit6=0"_s
          << u"     ABS MOVE    010  020"_s << u"     LINE     i  005 -012"_s << u"     FILL       003  004"_s
          << u"     INK         002"_s << u"     END     "_s << QString();
    l << dash << u"Charset 0"_s << u"---------"_s << u"static char udg_bits[] = {"_s;
    const QString glyph = u" 0x3C, 0x42, 0x99, 0xA1, 0xA1, 0x99, 0x42, 0x3C,"_s;
    for (int i = 0; i < 19; ++i)
        l << glyph;
    for (int set = 1; set <= 5; ++set) {
        l << u"static char font_bits_"_s + QString::number(set) + u"[] = {"_s;
        for (int i = 0; i < 96; ++i)
            l << glyph;
    }
    return l;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir temp;
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    const QString source = temp.filePath(u"big.uno"_s);
    {
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write((Extract().join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
    }

    std::vector<double> imports, floors;
    formats::ImportReporter &quiet = formats::silentReporter();
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        const auto result = formats::ImportOrvExtract(source, temp.filePath(u"Big%1.tqx"_s.arg(r)), quiet);
        imports.push_back(timer.nsecsElapsed() / 1e6);
        if (!result.ok()) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
            return 1;
        }
        if (r == 0) {
            // The workload does what it claims.
            auto &db = core::AdventureConnection();
            const int locations = db.scalar(u"SELECT count(*) FROM Locations WHERE numexits = 6"_s).toInt();
            const int entries = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt();
            const int pictures = db.scalar(u"SELECT count(*) FROM Pictures WHERE DrawString LIKE 'ABSMOVE%'"_s).toInt();
            std::printf("imported %d locations with exits, %d entries, %d pictures\n", locations, entries, pictures);
            if (locations != Locations || entries < Entries + 2 || pictures != Locations)
                return 1;
        }
        core::CloseDatabase();

        // Floor: the empty database and the bare inserts of the same rows.
        state.AdventureType = u"ORV"_s;
        state.AdventureTypeLower = u"orv"_s;
        timer.restart();
        const auto made = dbcreate::CreateNewDatabase(true, temp.filePath(u"Floor%1.tqx"_s.arg(r)));
        const double create = timer.nsecsElapsed() / 1e6;
        core::CloseDatabase();
        if (!made.created())
            return 1;
        const int rows = Locations * 2 + Objects * 4 + Entries + 260 + 19 + 5 * 96 + Locations;
        floors.push_back(create + bench::bareInserts(temp.filePath(u"bare%1.db"_s.arg(r)), rows));
    }
    const double median = Median(imports);
    // Each round imported and ran its floor in turn.
    char what[120];
    std::snprintf(what, sizeof what, "import of a %d-location extract", Locations);
    bench::report(what, bench::Paired{imports, floors}, "empty database + bare SQLite inserts of the same rows");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory (max RSS): %ld KiB\n", usage.ru_maxrss);
    if (median > 3000) {
        std::printf("FAIL: the median is above 3 s\n");
        return 1;
    }
    return 0;
}
