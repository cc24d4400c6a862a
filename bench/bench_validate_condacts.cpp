// Checks the condact texts of 5,000 process entries, as the adventure
// verifier does: one CondActChecker over every stored entry. The target is
// under 200 ms for the 5,000. Also times the same work through the free
// function (fresh look-ups for each entry). The floor, in turns with the
// work: the 5,000 texts read, normalised, split and each name looked up in a
// hash, bare.
//
//   bench_validate_condacts [folder]     (default: a temporary folder)

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "dbcreate/CreateNewDatabase.h"
#include "adventure/CondActText.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kEntries = 5000;
constexpr int kRefusedEvery = 100; // every 100th entry names a message that does not exist
constexpr int kRounds = 15;

// A varied entry of four to seven condacts over the rows the bench adds.
QString entryText(int i)
{
    const int l = i % 100;
    const int o = (i * 7) % 100;
    const int f = 40 + i % 200;
    QStringList parts;
    parts << u"AT "_s + QString::number(l);
    switch (i % 5) {
    case 0: parts << u"PRESENT "_s + QString::number(o) << u"ADJECT1 BENCHBIG"_s; break;
    case 1: parts << u"ZERO "_s + QString::number(f) << u"NOUN2 BENCHLAMP"_s; break;
    case 2: parts << u"EQ "_s + QString::number(f) + u" 10"_s << u"CHANCE 50"_s; break;
    case 3: parts << u"CARRIED "_s + QString::number(o) << u"PREP BENCHWITH"_s; break;
    default: parts << u"NOTZERO "_s + QString::number(f); break;
    }
    parts << u"PLACE "_s + QString::number(o) + (i % 2 ? u" CARRIED"_s : u" 12"_s);
    parts << u"PLUS "_s + QString::number(f) + u" 3"_s;
    parts << u"MESSAGE "_s + QString::number(i % kRefusedEvery == 0 ? 9999 : i % 100);
    if (i % 3 == 0)
        parts << u"SYSMESS 6"_s << u"PROCESS 2"_s;
    parts << u"DONE"_s;
    return parts.join(u' ');
}

void buildAdventure(const QString &path)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = u"Orvix"_s;
    state.AdventureTypeLower = u"orvix"_s;
    const auto result = dbcreate::CreateNewDatabase(false, path);
    if (!result.created())
        throw core::OrvixError(result.message);
    core::Connection &db = core::AdventureConnection();
    core::Connection::Transaction tx(db);
    for (int i = 1; i < 100; ++i) {
        db.execute(u"INSERT INTO Locations (locnum, numexits) VALUES (?, 0)"_s, {i});
        db.execute(u"INSERT INTO Objects (objnum, objattrn) VALUES (?, 0)"_s, {i});
        db.execute(u"INSERT INTO Messages (msgnum) VALUES (?)"_s, {i});
    }
    int index = 1000;
    for (const auto &[word, type] : {std::pair{u"BENCHBIG"_s, 3}, {u"BENCHLAMP"_s, 2}, {u"BENCHWITH"_s, 4}})
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, word, voctypen) VALUES (?, ?, ?, ?)"_s,
                   {index++, 200 + type, word, type});
    for (int i = 0; i < kEntries; ++i)
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, condacts) VALUES (?, 0, '_', '_', ?)"_s,
                   {10000 + i, entryText(i)});
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString path = folder + u"/Bench.tqx"_s;
    QFile::remove(path);
    try {
        buildAdventure(path);
    } catch (const core::OrvixError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    core::Connection &db = core::AdventureConnection();
    const QString readTexts = u"SELECT condacts FROM ProcessTables WHERE canum >= 10000 ORDER BY canum"_s;
    QStringList texts;
    for (const auto &row : db.query(readTexts).rows)
        texts << row.at(0).toString();
    if (texts.size() != kEntries) {
        std::fprintf(stderr, "expected %d entries, found %lld\n", kEntries, qlonglong(texts.size()));
        return 1;
    }

    // Once: the checker refuses exactly the entries made invalid, with the
    // message for a missing message, and the free function agrees with it.
    {
        adventure::CondActChecker checker;
        int refused = 0;
        for (int i = 0; i < kEntries; ++i) {
            QString message;
            QString fresh;
            const bool invalid = checker.ValidateCondAct(texts.at(i), message);
            if (invalid != adventure::ValidateCondAct(texts.at(i), fresh) || message != fresh) {
                std::fprintf(stderr, "checker and free function disagree on: %s\n", qPrintable(texts.at(i)));
                return 1;
            }
            const bool expected = i % kRefusedEvery == 0;
            if (invalid != expected || (invalid && message != u"Invalid number for parameter 1"_s)) {
                std::fprintf(stderr, "unexpected answer for entry %d (%s): %s\n", i, qPrintable(texts.at(i)),
                             qPrintable(message));
                return 1;
            }
            refused += invalid;
        }
        std::printf("workload checked: %d entries, %d refused as expected\n", kEntries, refused);
    }

    int sink = 0;
    // Floor: the same texts read bare from the database, normalised, split
    // and each name looked up in memory.
    QHash<QString, int> names;
    for (const auto &row : db.query(u"SELECT caname, canumparam FROM CondActs"_s).rows)
        names.insert(row.at(0).toString().toUpper(), row.at(1).toInt());
    auto floor = [&] {
        for (const auto &row : db.query(readTexts).rows) {
            const QStringList tokens = core::CompressText(row.at(0).toString()).split(u' ', Qt::SkipEmptyParts);
            for (qsizetype p = 0; p < tokens.size();)
                p += names.value(tokens.at(p).toUpper(), 0) + 1;
            sink += int(tokens.size());
        }
    };
    const bench::Paired checker = bench::timePaired(
        kRounds,
        [&] {
            adventure::CondActChecker c;
            for (const auto &row : db.query(readTexts).rows) {
                QString message;
                sink += c.ValidateCondAct(row.at(0).toString(), message);
            }
        },
        floor);
    // Seconds a round: a few rounds tell enough.
    const bench::Paired fresh = bench::timePaired(
        3,
        [&] {
            for (const QString &text : texts) {
                QString message;
                sink += adventure::ValidateCondAct(text, message);
            }
        },
        floor);
    std::printf("validating %d process entries, %d rounds each (target: under 200 ms):\n", kEntries, kRounds);
    bench::report("read + one CondActChecker (the verifier's path)", checker,
                  "the texts read, normalised, split and looked up bare");
    bench::report("ValidateCondAct per entry (fresh look-ups, texts in memory)", fresh,
                  "the texts read, normalised, split and looked up bare");
    std::printf("(sink %d)\n", sink % 10);
    bench::reportPeak();
    core::CloseDatabase();
    return bench::figuresOf(checker.work).median < 200.0 ? 0 : 2;
}
