// The process entries kept in one block of text for the checks that walk
// them all: every entry and every column read back as the database holds
// it, nulls and empty texts apart, the same as the entries read one at a
// time.

#include "ExtractFixture.h"

#include "verify/EntryRows.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

TEST_F(ExtractTest, EntryRowsKeepEveryColumnOfEveryEntryAsStored)
{
    create(u"ORV"_s, u"Entries.tqx"_s);
    // Columns of every shape: null numbers and texts, an empty text, letters
    // past ASCII, a text longer than a block, and a number stored as text;
    // and enough entries to fill several blocks.
    exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
         u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts) "
         u"SELECT 1000 + i, i % 7, 'W' || i, 'N' || i, i % 250, 255 - i % 250, "
         u"'MESSAGE ' || i || ' PLUS 40 ' || i || ' DONE', '38 ' || i || ' 50 40 ' || i || ' 1' FROM n"_s);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts) "
         u"VALUES (900, 3, NULL, '', NULL, 14, '', NULL)"_s);
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts) "
         u"VALUES (901, 3, 'GRÜN', 'ŒUF', 20, NULL, ?, '1 2')"_s,
         {QString(u"MESSAGE 5 "_s).repeated(3000) + u"DONE"_s});
    exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts) "
         u"VALUES (902, 3, 'X', 'Y', '7', 8, 'DONE', '')"_s);

    const auto expected = rows(verify::EntriesSql());
    ASSERT_GT(expected.size(), 3u);
    const verify::EntryRows kept(core::AdventureConnection());
    ASSERT_EQ(kept.size(), expected.size());
    size_t streamed = 0;
    const auto sameAsStored = [&](const verify::EntryView &e, size_t at) {
        const auto &row = expected[at];
        EXPECT_EQ(e.rowid, row[verify::EntryRowid].toLongLong());
        EXPECT_EQ(e.table, row[verify::EntryTable].toInt());
        EXPECT_EQ(e.verbNumber.has_value(), !row[verify::EntryVerbNumber].isNull()) << at;
        EXPECT_EQ(e.verbNumber.value_or(0), row[verify::EntryVerbNumber].toInt()) << at;
        EXPECT_EQ(e.nounNumber.has_value(), !row[verify::EntryNounNumber].isNull()) << at;
        EXPECT_EQ(e.nounNumber.value_or(0), row[verify::EntryNounNumber].toInt()) << at;
        for (size_t c = 0; c < verify::EntryColumnCount; ++c) {
            const auto column = verify::EntryColumn(c);
            EXPECT_EQ(e.string(column), row[c].toString()) << at << " column " << c;
            EXPECT_EQ(e.text(column).isNull(), row[c].isNull()) << at << " column " << c;
        }
    };
    for (size_t at = 0; at < kept.size(); ++at)
        sameAsStored(kept[at], at);
    verify::ForEachEntry(core::AdventureConnection(), [&](const verify::EntryView &e) {
        ASSERT_LT(streamed, expected.size());
        sameAsStored(e, streamed++);
    });
    EXPECT_EQ(streamed, expected.size());
}

} // namespace
