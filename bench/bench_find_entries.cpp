// Edit > Find over a process view of 5,000 entries, as the authoring window
// runs it on the grid's rows: a text found only in the last entry (one scan
// from the first row), and a text found nowhere (the scan, the start-over and
// the return). The target is under 50 ms per find. The floor is the bare loop
// over the same 5,000 texts with QString::contains.
//
//   bench_find_entries   (exit 2 when the target is missed)

#include "BenchSupport.h"

#include "core/Connection.h"
#include "core/Recordset.h"
#include "ide/FindCommands.h"

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace {

constexpr int kEntries = 5000;
const int kRounds = bench::sized(25, 1);

QString condacts(int i)
{
    return u"AT "_s + QString::number(i % 100) + u" PRESENT "_s + QString::number(i % 60) +
           (i == kEntries - 1 ? u" MESSAGE NEEDLE"_s : u" MESSAGE "_s + QString::number(i % 200)) + u" DONE"_s;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    core::Connection db;
    QString error;
    if (!db.create(dir.filePath(u"find.tqx"_s), QString(), &error)) {
        std::fprintf(stderr, "cannot create the database: %s\n", qPrintable(error));
        return 1;
    }
    db.execute(u"CREATE TABLE ProcessTables (canum SMALLINT, estype SMALLINT, w1 VARCHAR(30), w2 VARCHAR(30), "
               "condacts LONGTEXT)"_s);
    {
        core::Connection::Transaction t(db);
        for (int i = 0; i < kEntries; ++i)
            db.execute(u"INSERT INTO ProcessTables VALUES (?,?,?,?,?)"_s,
                       {i, i % 4, u"GET"_s, u"LAMP"_s, condacts(i)});
        t.commit();
    }
    const core::RecordsetPtr rows =
        core::Recordset::open(db, u"SELECT * FROM ProcessTables ORDER BY estype, canum"_s);
    const QStringList fields = {u"condacts"_s, u"w1"_s, u"w2"_s};

    // The work does what it claims: the needle is found on its row, the
    // missing text is reported and the cursor stays.
    const ide::FindOutcome hit = ide::FindInRows(*rows, fields, u"condacts"_s, u"needle"_s, 0, 6);
    const ide::FindOutcome miss = ide::FindInRows(*rows, fields, u"condacts"_s, u"haystack"_s, 10, 6);
    if (rows->RecordCount() != kEntries || hit.row < 0 ||
        rows->valueAt(hit.row, rows->fieldIndex(u"canum"_s)).toInt() != kEntries - 1 ||
        miss.message != u"haystack not found"_s || miss.row != 10) {
        std::fprintf(stderr, "the find did not do its work\n");
        return 1;
    }

    std::vector<QString> texts;
    const int column = rows->fieldIndex(u"condacts"_s);
    for (int r = 0; r < rows->RecordCount(); ++r)
        texts.push_back(rows->valueAt(r, column).toString());
    // The first row from `from` to the last holding the text, or -1.
    auto bareFind = [&](const QString &what, int from) {
        for (int r = from; r < kEntries; ++r)
            if (texts[size_t(r)].contains(what, Qt::CaseInsensitive))
                return r;
        return -1;
    };
    if (bareFind(u"needle"_s, 1) != hit.row || bareFind(u"haystack"_s, 11) != -1
        || bareFind(u"haystack"_s, 0) != -1) {
        std::fprintf(stderr, "the floor does not find what the work finds\n");
        return 1;
    }
    std::printf("checked: the needle is found on entry %d, the missing text is reported and the cursor stays\n",
                kEntries - 1);
    int sink = 0;
    const bench::Paired found = bench::timePaired(
        kRounds, [&] { ide::FindInRows(*rows, fields, u"condacts"_s, u"needle"_s, 0, 6); },
        [&] { sink += bareFind(u"needle"_s, 1); });
    const bench::Paired missing = bench::timePaired(
        kRounds, [&] { ide::FindInRows(*rows, fields, u"condacts"_s, u"haystack"_s, 10, 6); },
        [&] { sink += bareFind(u"haystack"_s, 11) + bareFind(u"haystack"_s, 0); });
    bench::report("find a text in the last of 5,000 entries", found, "bare contains loop, the field searched, one pass");
    bench::report("find a text in none of 5,000 entries (with start-over)", missing,
                  "bare contains loop, the field searched, both passes");
    bench::reportPeak();
    if (sink == 0)
        return 1;
    bench::Verdicts verdicts({5000});
    verdicts.judge({5000}, "every find under 50 ms", [&] {
        const double longest = std::max(bench::figuresOf(missing.work).max, bench::figuresOf(found.work).max);
        return bench::Verdicts::Outcome{bench::format("the longest %.1f ms", longest), longest < 50.0};
    });
    return verdicts.finish();
}
