// The verifier window (File > Verify) on a realistic adventure: 999
// locations, objects and messages and 5,000 process entries, once clean and
// once with about 1,500 findings. The work is the whole window: it is made,
// shown, runs the check and lists every line, and is closed. The target is
// under 1 s a round and within 3x of the floor, the check alone with no
// window (VerifyAdventure writing its lines nowhere). Work and floor rounds
// alternate.
//
//   bench_verify_window        (runs offscreen unless a platform is set)

#include "BenchSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureVerifier.h"
#include "ide/frmVerify.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kRows = 999;    // locations, objects and messages 0-998
constexpr int kEntries = 5000; // over five process tables
constexpr int kFindingEvery = 10; // with findings: 3 entries in 10 name a message that is not there
constexpr int kRounds = 9;

// A varied entry of four to seven condacts over the rows that exist; with
// `finding`, one of them names message 5000.
QString entryText(int i, bool finding)
{
    const int l = i % kRows;
    const int o = (i * 7) % kRows;
    const int f = 40 + i % 200;
    QStringList parts;
    parts << u"AT "_s + QString::number(l);
    switch (i % 4) {
    case 0: parts << u"PRESENT "_s + QString::number(o); break;
    case 1: parts << u"ZERO "_s + QString::number(f); break;
    case 2: parts << u"EQ "_s + QString::number(f) + u" 10"_s << u"CHANCE 50"_s; break;
    default: parts << u"CARRIED "_s + QString::number(o); break;
    }
    parts << u"PLACE "_s + QString::number(o) + (i % 2 ? u" CARRIED"_s : u" "_s + QString::number((l + 1) % kRows));
    parts << u"PLUS "_s + QString::number(f) + u" 3"_s;
    parts << u"MESSAGE "_s + QString::number(finding ? 5000 : (i * 13) % kRows);
    if (i % 3 == 0)
        parts << u"GOTO "_s + QString::number((l + 2) % kRows) << u"DESC"_s;
    else
        parts << u"DONE"_s;
    return parts.join(u' ');
}

bool isFinding(int i, bool withFindings)
{
    return withFindings && i % kFindingEvery < 3;
}

void buildAdventure(const QString &path, bool withFindings)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    state.UseGraphics = false;
    const auto result = dbcreate::CreateNewDatabase(false, path);
    if (!result.created())
        throw core::OrvixError(result.message);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    db.execute(u"DELETE FROM Locations"_s);
    db.execute(u"DELETE FROM Objects"_s);
    db.execute(u"DELETE FROM Messages"_s);
    db.execute(u"DELETE FROM ProcessTables"_s);
    for (int n = 0; n < kRows; ++n) {
        const int north = (n + 1) % kRows;
        const int south = (n + kRows - 1) % kRows;
        db.execute(u"INSERT INTO Locations (locnum, locdesc, numexits, exits, numericexits) VALUES (?, ?, 4, ?, ?)"_s,
                   {n, u"You are in room "_s + QString::number(n) + u"."_s,
                    u"NORTH "_s + QString::number(north) + u" SOUTH "_s + QString::number(south),
                    u"2 "_s + QString::number(north) + u" 3 "_s + QString::number(south)});
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objloc, objweight, objattrn) VALUES (?, ?, ?, 1, 0)"_s,
                   {n, u"Thing "_s + QString::number(n), n % 3 == 0 ? 252 : n});
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
                   {n, u"Message number "_s + QString::number(n) + u"."_s});
    }
    for (int i = 0; i < kEntries; ++i)
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, condacts) "
                   "VALUES (?, ?, '_', '_', 255, 255, ?)"_s,
                   {i, i % 5, entryText(i, isFinding(i, withFindings))});
    db.execute(u"UPDATE Adventure SET unbrenned = 0, adventype = 'Orvix'"_s);
    tx.commit();
}

// The whole window, as File > Verify shows it; its report. With `shown`,
// also what its box shows.
QString runWindow(QString *shown = nullptr)
{
    ide::verifyState() = ide::VerifyState();
    ide::frmVerify window;
    window.show();
    QApplication::processEvents();
    window.Timer1_Timer();
    QApplication::processEvents(); // the last lines painted
    const QString report = window.statusText();
    if (shown)
        *shown = window.txtStatus->toPlainText();
    window.close();
    return report;
}

bool checkAlone(int &findings)
{
    ide::verifyState() = ide::VerifyState();
    findings = 0;
    return ide::VerifyAdventure(u"Verifying Bench.tqx"_s, [&findings](const QString &text, bool) {
        findings += text.startsWith(u"Process Table "_s);
    });
}

// Times one adventure; false when the workload is not what it claims or the
// target is missed.
bool measure(const char *what, bool withFindings)
{
    int findings = 0;
    const bool passed = checkAlone(findings);
    QString box;
    const QString report = runWindow(&box);
    const int expected = withFindings ? kEntries * 3 / kFindingEvery : 0;
    const int shown = int(report.count(u"Process Table "_s));
    if (passed == withFindings || findings != expected || shown != expected ||
        box != QString(report).replace(u"\r\n"_s, u"\n"_s) ||
        !report.endsWith(withFindings ? u"Verify Completed\r\n"_s : u"No Errors Found\r\n"_s) ||
        !report.contains(u"1000 "_s)) {
        std::fprintf(stderr, "%s: the check did not do its work (passed %d, %d findings, %d shown, %d expected)\n",
                     what, int(passed), findings, shown, expected);
        return false;
    }
    std::printf("workload checked (%s): %d entries, %d findings, %lld characters shown\n", what, kEntries, findings,
                qlonglong(report.size()));
    int sink = 0;
    const bench::Paired p = bench::timePaired(
        kRounds, [&] { sink += int(runWindow().size()); }, [&] { sink += checkAlone(findings); });
    bench::report(what, p, "VerifyAdventure alone, no window");
    const bench::Figures w = bench::figuresOf(p.work);
    const bench::Figures f = bench::figuresOf(p.floor);
    const bool met = w.median < 1000.0 && w.median <= 3.0 * f.median;
    std::printf("  target (under 1000 ms, within 3x): %s (sink %d)\n", met ? "met" : "MISSED", sink % 10);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    bool met = true;
    for (const bool withFindings : {false, true}) {
        const QString path = temp.filePath(withFindings ? u"Findings.tqx"_s : u"Clean.tqx"_s);
        try {
            buildAdventure(path, withFindings);
        } catch (const core::OrvixError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        core::databaseState().DatabasePath = path;
        met = measure(withFindings ? "verifier window, 5,000 entries, 1,500 findings"
                                   : "verifier window, 5,000 entries, clean",
                      withFindings) && met;
        core::CloseDatabase();
    }
    bench::reportPeak();
    return met ? 0 : 2;
}
