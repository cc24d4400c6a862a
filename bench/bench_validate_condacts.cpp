// Checks the condact texts of 5,000 process entries, as the adventure
// verifier does: one CondActChecker over every stored entry. Also times the
// same work through the free function (fresh look-ups for each entry). The
// floor, in turns with the work, is the same checks made bare: the 5,000
// texts read, normalised and split, each name looked up in a hash of the
// condacts available to the adventure, and each parameter checked as the
// checker checks it (a word by its type, a number whole and within the rows
// or values its kind allows, a flag by its row, a process by its table),
// against tables read once; the same entries refused.
//
// Targets: under 200 ms for the 5,000 (the verifier's step stays short) and
// within 3 x the floor.
//
//   bench_validate_condacts [folder]     (default: a temporary folder; exit 2 when a target is missed)

#include "BenchSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "dbcreate/CreateNewDatabase.h"
#include "adventure/CondActText.h"
#include "adventure/SystemNumbers.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <optional>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

const int kEntries = bench::sized(5000, 500);
constexpr int kRefusedEvery = 100; // every 100th entry names a message that does not exist
const int kRounds = bench::sized(15, 1);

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

// The checks of CondActChecker, bare: what they consult read once into
// plain containers, each text checked by hand.
class BareChecks
{
public:
    explicit BareChecks(core::Connection &db)
    {
        for (const auto &r : db.query(u"SELECT caname, canumparam, caparam1, caparam2, camaxval1, camaxval2, catype "
                                      u"FROM CondActs WHERE Orvix <> 0 ORDER BY canum"_s)
                                 .rows) {
            const QString name = r[0].toString().toUpper();
            if (!m_condacts.contains(name))
                m_condacts.insert(name, {r[1].toInt(), {r[2].toInt(), r[3].toInt()}, {r[4].toInt(), r[5].toInt()},
                                         r[6].toString().compare(u"Action"_s, Qt::CaseInsensitive) == 0});
        }
        for (const auto &r : db.query(u"SELECT word, voctypen FROM Vocabulary ORDER BY rowid"_s).rows) {
            const QString word = core::FoldLetters(r[0].toString());
            if (!m_words.contains(word))
                m_words.insert(word, r[1].toInt());
        }
        for (const auto &r : db.query(u"SELECT flgnum, flgtype, flgchg FROM Flags ORDER BY rowid"_s).rows)
            if (!m_flags.contains(r[0].toInt()))
                m_flags.insert(r[0].toInt(), {r[1].toString().compare(u"System"_s, Qt::CaseInsensitive) == 0,
                                              r[2].toBool()});
        for (const auto &r : db.query(u"SELECT pmsgnum FROM ProcDesc"_s).rows)
            m_processes.insert(r[0].toInt());
        m_rows[1] = db.scalar(u"SELECT count(*) FROM Locations"_s).toInt();
        m_rows[2] = db.scalar(u"SELECT count(*) FROM Messages"_s).toInt();
        m_rows[4] = db.scalar(u"SELECT count(*) FROM Objects"_s).toInt();
        m_rows[7] = db.scalar(u"SELECT count(*) FROM SystemMessages"_s).toInt();
        m_rows[9] = db.scalar(u"SELECT count(*) FROM Flags"_s).toInt();
    }

    // True when the text is refused.
    bool refuses(const QString &text) const
    {
        const QStringList fields = core::CompressText(text).toUpper().split(u' ', Qt::SkipEmptyParts);
        for (qsizetype at = 0; at < fields.size();) {
            const auto found = m_condacts.constFind(fields.at(at));
            if (found == m_condacts.cend())
                return true;
            for (int i = 0; i < found->count; ++i) {
                if (at + 1 + i >= fields.size() || !parameterFits(fields.at(0 + at), *found, i, fields.at(at + 1 + i)))
                    return true;
            }
            at += found->count + 1;
        }
        return false;
    }

private:
    struct CondAct
    {
        int count;
        int kind[2], limit[2];
        bool action;
    };
    struct FlagRow
    {
        bool system, changeable;
    };

    bool parameterFits(const QString &name, const CondAct &c, int i, const QString &p) const
    {
        const int kind = c.kind[std::min(i, 1)], limit = c.limit[std::min(i, 1)];
        if (kind == 8) { // a word: known, and of the type the condact asks for
            static const QHash<QString, int> required{
                {u"ADJECT1"_s, 3}, {u"ADJECT2"_s, 3}, {u"ADVERB"_s, 1}, {u"NOUN2"_s, 2}, {u"PREP"_s, 4}};
            const auto word = m_words.constFind(core::FoldLetters(p));
            const int type = required.value(name);
            return word != m_words.cend() && (type == 0 || *word == type);
        }
        // A location of the highest number 255 may be written as its word.
        static const QHash<QString, int> places{{u"NOTCR"_s, adventure::LocNotCreated},
                                                 {u"WORN"_s, adventure::LocWorn},
                                                 {u"CARRIED"_s, adventure::LocCarried},
                                                 {u"HERE"_s, adventure::LocHere}};
        bool whole = false;
        const int v = kind == 1 && limit == 255 && places.contains(p) ? places.value(p) : p.toInt(&whole);
        whole = whole || (kind == 1 && limit == 255 && places.contains(p));
        if (!whole || v < 0)
            return false;
        switch (kind) {
        case 1:
        case 4: return limit == -1 ? v < m_rows[kind] : (v < m_rows[kind] || v >= adventure::LocNotCreated);
        case 2: return v < m_rows[2];
        case 9: {
            const bool setOrClear = name == u"SET"_s || name == u"CLEAR"_s;
            if (v >= m_rows[9] || v == adventure::Flag::TraceFirst || (v == adventure::Flag::TraceSecond && !setOrClear))
                return false;
            const auto flag = m_flags.constFind(v);
            return flag == m_flags.cend() || flag->changeable || !c.action;
        }
        case 6: return m_processes.contains(v);
        case 7: return limit == 5 ? v >= 2 && v <= 5 : (v < m_rows[7] || v >= adventure::LocNotCreated);
        case 10: return v <= limit;
        default: return true;
        }
    }

    QHash<QString, CondAct> m_condacts;
    QHash<QString, int> m_words;
    QHash<int, FlagRow> m_flags;
    QSet<int> m_processes;
    int m_rows[10] = {};
};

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
    // Floor: the same texts read bare from the database and checked bare;
    // the same entries refused (checked once).
    BareChecks bare(db);
    for (int i = 0; i < kEntries; ++i) {
        if (bare.refuses(texts.at(i)) != (i % kRefusedEvery == 0)) {
            std::fprintf(stderr, "the bare checks disagree on entry %d: %s\n", i, qPrintable(texts.at(i)));
            return 1;
        }
    }
    auto floor = [&] {
        for (const auto &row : db.query(readTexts).rows)
            sink += bare.refuses(row.at(0).toString());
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
                  "the texts read and the same checks made bare");
    bench::report("ValidateCondAct per entry (fresh look-ups, texts in memory)", fresh,
                  "the texts read and the same checks made bare");
    std::printf("(sink %d)\n", sink % 10);
    bench::reportPeak();
    core::CloseDatabase();
    bench::Verdicts verdicts({kEntries});
    bench::judgeWork(verdicts, "read + one CondActChecker", checker, 200, 3);
    return verdicts.finish();
}
