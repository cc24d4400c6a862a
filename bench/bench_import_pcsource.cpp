// Imports PC ORV sources, and the same sources as ACE sources, of an
// ORV adventure of 252 locations with 1,000, 5,000 and 20,000 process entries,
// as the import/export dialog runs it, the closing step (the settings and the
// corrections) included, against the floor of ImportBench.h with the
// corrections run after it.
//
//   bench_import_pcsource [rounds]   (default 3; exit 2 when a target is missed)

#include "ExportBench.h"
#include "ImportBench.h"

#include "formats/PcSource.h"
#include "repair/CorrectDatabase.h"

#include <QTextStream>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

// The PC ORV source as an ACE source: no control section, no ";" comments.
bool AsAceSource(const QString &pcPath, const QString &acePath)
{
    QFile in(pcPath);
    QFile out(acePath);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const QStringList lines = QString::fromLatin1(in.readAll()).split(u"\r\n"_s);
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i) == u"/CTL"_s) {
            ++i; // the null word's line
            continue;
        }
        if (!lines.at(i).startsWith(u';'))
            kept << lines.at(i).section(u';', 0, 0);
    }
    return out.write(kept.join(u"\r\n"_s).toLatin1()) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    bench::DialogBenchStart start(argc, argv, ORVIX_DEFINITIONS_FILE);
    QTemporaryDir &temp = start.temp;
    formats::ImportReporter &quiet = formats::silentReporter();
    int code = 0;
    for (const formats::SourceKind kind : {formats::SourceKind::PcOrv, formats::SourceKind::Ace}) {
        const bool ace = kind == formats::SourceKind::Ace;
        bench::ImportRun run;
        run.name = ace ? "ACE source import" : "PC ORV source import";
        run.rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
        run.source = [&](int entries) {
            const QString pc = temp.filePath(u"Game%1.sce"_s.arg(entries));
            if (!bench::MakeAdventure(temp.filePath(u"Source%1-%2.tqx"_s.arg(entries).arg(int(ace))), u"ORV"_s, entries))
                return QString();
            const bool ok = formats::ExportPcSource(pc, quiet);
            core::CloseDatabase();
            if (!ok)
                return QString();
            const QString path = temp.filePath(u"Game%1.txt"_s.arg(entries));
            return !ace ? pc : AsAceSource(pc, path) ? path : QString();
        };
        run.import = [&](const QString &source, const QString &target) {
            return bench::ImportAsTheDialog(ace ? u"ACE"_s : u"PCORV"_s, source, target);
        };
        run.check = bench::ImportedWhole;
        run.afterFloor = [] { repair::CorrectDatabase(core::databaseState().DatabasePath, false); };
        code = std::max(code, bench::RunImportSizes(run, temp));
    }
    return code;
}
