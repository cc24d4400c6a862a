// Imports sources that are long in one section only: 5,000 and 20,000
// system messages or object definitions, 249 and 996 location texts,
// connections, or words each used by one connection (the most locations an
// Orvix adventure numbers), as the import/export dialog reads them (in the
// ACE form, read as an Orvix adventure: an ORV adventure holds no more than
// 256 of each, and its reader refuses the rest),
// against the floor of ImportBench.h (the same new database and the same
// rows written bare). Every section must read in linear time: the larger
// size within 5 times its floor (the median of the pairs: a time of its own,
// as 1 s was, follows the machine's load, which the floor beside it shares),
// and within 5 times the time of the smaller, a quarter of it.
//
//   bench_pcsource_sections [rounds]   (default 3; exit 2 when a target is missed)

#include "ImportBench.h"

#include "formats/PcSource.h"

#include <QCoreApplication>
#include <QHash>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// A five-letter word of its own for each number below 26^5.
QString WordOf(int n)
{
    QString word(5, u'A');
    for (int i = 4; i >= 0; --i, n /= 26)
        word[i] = QChar(u'A' + n % 26);
    return word;
}

struct Section
{
    const char *name;
    // The lines of the one long section (its header included) for n entries,
    // and the lines that go into /VOC besides the few every source has.
    std::function<QStringList(int n)> lines;
    std::function<QStringList(int n)> words;
    // The rows the import must hold.
    const char *countSql;
    int extraRows; // rows of countSql beyond the n entries
    // The sizes run, when not 5,000 and 20,000: a section of locations holds
    // no more than the 996 an Orvix adventure numbers (0 to 999 but 252-255).
    std::vector<int> sizes = {};
};

const std::vector<int> LocationSizes{249, 996};

// The number of the i-th location: 252-255 stand for places, never a
// location.
int Room(int i)
{
    return i < 252 ? i : i + 4;
}

QStringList Entries(int n, const std::function<QStringList(int)> &entry)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << entry(i);
    return lines;
}

// A whole source: every section keyword in order, one of them long.
QString WriteSource(const QString &path, const Section &section, int n)
{
    const QStringList keywords{u"/STX"_s, u"/MTX"_s, u"/OTX"_s, u"/LTX"_s, u"/CON"_s, u"/OBJ"_s};
    QStringList lines{u"# generated"_s, u"/VOC"_s, u"GET      20   verb"_s, u"LOAD     27   verb"_s,
                      u"N         2   noun"_s, u"LAMP     50   noun"_s};
    if (section.words)
        lines << section.words(n);
    // The long section's lines, split at the keywords they hold: an object
    // definition needs its text in /OTX too.
    QHash<QString, QStringList> own;
    QString current;
    for (const QString &line : section.lines(n)) {
        if (keywords.contains(line))
            current = line;
        own[current] << line;
    }
    for (const QString &keyword : keywords)
        lines << own.value(keyword, QStringList{keyword});
    lines << u"/PRO 0"_s << QString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join(u"\r\n"_s).toLatin1()) < 0)
        return QString();
    return path;
}

// Each section at its length, the others empty.
const std::vector<Section> &Sections()
{
    static const std::vector<Section> sections{
        {"system messages",
         [](int n) {
             return QStringList{u"/STX"_s} + Entries(n, [](int i) {
                        return QStringList{u"/%1"_s.arg(i), u"System message number %1."_s.arg(i)};
                    });
         },
         // Every number from 0 to 255 is the source's: the script texts find no free one.
         {}, "SELECT count(*) FROM SystemMessages", 0},
        {"location texts",
         [](int n) {
             return QStringList{u"/LTX"_s} + Entries(n, [](int i) {
                        return QStringList{u"/%1"_s.arg(Room(i)), u"You are in room %1."_s.arg(Room(i))};
                    });
         },
         {}, "SELECT count(*) FROM Locations", 0, LocationSizes},
        {"connections",
         [](int n) {
             return QStringList{u"/CON"_s} + Entries(n, [n](int i) {
                        return QStringList{u"/%1"_s.arg(Room(i)), u"N     %1"_s.arg(Room((i + 1) % n))};
                    });
         },
         {}, "SELECT count(*) FROM Locations WHERE numexits = 2", 0, LocationSizes},
        {"object definitions",
         [](int n) {
             const QStringList texts = QStringList{u"/OTX"_s} + Entries(n, [](int i) {
                                           return QStringList{u"/%1"_s.arg(i), u"Object %1"_s.arg(i)};
                                       });
             return texts + QStringList{u"/OBJ"_s} + Entries(n, [](int i) {
                        // Carried: the section has no location for it to start at.
                        return QStringList{u"/%1 254 1 Y _ LAMP  _"_s.arg(i)};
                    });
         },
         {}, "SELECT count(*) FROM Objects WHERE objnumnoun = 50", 0},
        {"words, each the exit of one connection",
         [](int n) {
             return QStringList{u"/CON"_s} + Entries(n, [n](int i) {
                        return QStringList{u"/%1"_s.arg(Room(i)), WordOf(i) + u"   %1"_s.arg(Room((i + 1) % n))};
                    });
         },
         // Numbered 2 to 254, as a word is.
         [](int n) { return Entries(n, [](int i) { return QStringList{WordOf(i) + u"  %1   verb"_s.arg(2 + i % 253)}; }); },
         "SELECT count(*) FROM Locations WHERE numexits = 2", 0, LocationSizes},
    };
    return sections;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    formats::ImportReporter &quiet = formats::silentReporter();
    int code = 0;
    for (const Section &section : Sections()) {
        bench::ImportRun run;
        run.name = section.name;
        run.rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
        run.sizes = section.sizes.empty() ? std::vector<int>{5000, 20000} : section.sizes;
        run.checkSize = section.sizes.empty() ? 500 : section.sizes.front(); // above the system messages every import adds
        run.limitMs = 0;
        run.maxFloorRatio = 5;
        run.locations = -1;
        run.unit = "entries of one section";
        int index = 0;
        run.source = [&](int n) {
            return WriteSource(temp.filePath(u"Section%1-%2.sce"_s.arg(++index).arg(n)), section, n);
        };
        run.import = [&](const QString &source, const QString &target) {
            return bench::Succeeded(formats::ImportPcSource(source, target, formats::SourceKind::Ace, quiet));
        };
        run.check = [&](int n) {
            const int rows = core::AdventureConnection().scalar(QString::fromLatin1(section.countSql)).toInt();
            if (rows != n + section.extraRows)
                std::fprintf(stderr, "%s: %d rows, not %d\n", section.name, rows, n + section.extraRows);
            return rows == n + section.extraRows;
        };
        code = std::max(code, bench::RunImportSizes(run, temp));
    }
    return code;
}
