// The word look-ups of the checks, the condact conversions and the Orv
// extract reader read the vocabulary once and find words in memory. Each
// must choose the row that its statement over table Vocabulary chose: the
// statements stand here as the reference, on a vocabulary of words that are
// alike in their first letters, in case, in number and in type.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "adventure/CondActLookup.h"
#include "adventure/WordIndex.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/Routines.h"
#include "formats/ExtractSupport.h"
#include "formats/ImportReporter.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// vocindex, vocnum, Word, voctypen
const std::vector<QVariantList> kVocabulary = {
    {0, 20, u"LAMP"_s, 2},      {1, 21, u"lamp"_s, 3},        {2, 22, u"Lamps"_s, 2},
    {3, 30, u"HEADLAMP"_s, 2},  {4, 31, u"headlight"_s, 2},   {5, 32, u"HEADL"_s, 3},
    {6, 33, u"HEAD"_s, 2},      {7, 30, u"HEADS"_s, 2},       {8, 44, u"\u00dcBERCOAT"_s, 2},
    {9, 45, u"\u00fcbercoat"_s, 3}, {10, 46, u"\u00dcBERC"_s, 2}, {11, 2, u"N"_s, 2},
    {12, 2, u"NORTH"_s, 2},     {13, 2, u"NORT"_s, 2},        {14, 20, u"GET"_s, 0},
    {15, 20, u"TAKE"_s, 0},     {16, 20, u"Take"_s, 0},       {17, QVariant(), u"GHOST"_s, 2},
    {18, 50, QVariant(), 2},    {19, 60, u"SUPERCALIFRAGILISTICEXPIALIDOCIOUS"_s, 2},
    {20, 61, u"supercalifragilisticexpialidociously"_s, 3}, {21, 255, u"*"_s, 7},
    {22, 70, u"STRA\u00dfE"_s, 2}, {23, 71, u"stra\u00dfe"_s, 2}, {24, 80, u"A_B"_s, 1},
    {25, 80, u"Aa"_s, 1},       {26, 90, u"LAMP"_s, 4},       {27, 5, u"HEAD"_s, 2},
    {QVariant(), 30, u"HEADLAMPS"_s, 2}, {28, 20, u"get"_s, 0}, {29, 2, u"N"_s, 7},
};

// Each spelling is asked of both sides, and they must agree on a miss as well as on a hit. Some
// differ from a stored word only in case, some run on past it, as "NORTHWEST" does past NORTH, and
// XYZZY is in no row. The two long words share their first 30 letters with the stored ones and
// part only after the 34th or in case, so they try the longest word length.
const QStringList kWords = {
    u"LAMP"_s, u"lamp"_s, u"Lamp"_s, u"LAMPS"_s, u"HEADLAMP"_s, u"headlamp"_s, u"HEADLIGHTS"_s, u"HEADL"_s,
    u"HEAD"_s, u"Heads"_s, u"\u00fcbercoat"_s, u"\u00dcBERCOAT"_s, u"\u00dcbercoat"_s, u"\u00dcBERC"_s, u"N"_s,
    u"north"_s, u"NORTHWEST"_s, u"GET"_s, u"take"_s, u"GHOST"_s, u"SUPERCALIFRAGILISTICEXPIALIDOCIOUSNESS"_s,
    u"Supercalifragilisticexpialidocious"_s, u"STRASSE"_s, u"Stra\u00dfe"_s, u"a_b"_s, u"AA"_s, u"*"_s,
    u"XYZZY"_s,
};

// These are handed over as text, so the reader has to give the same meaning to AND, OR and the
// parentheses as the database does. In the third, HEAD with number 5 passes and HEAD with number
// 33 does not, while GET passes by its type 0 whatever its number.
const QStringList kConditions = {
    u"voctypen = 2 OR voctypen = 7"_s, u"voctypen = 3 OR voctypen = 7"_s,
    u"voctypen = 0 OR (voctypen = 2 AND vocnum < 20)"_s, u"voctypen = 2"_s, u"voctypen = 1 OR voctypen = 4"_s,
};

// The view orders a user may choose, and the types by their word length (4, 5, 30).
const QStringList kOrders = {QString(), u"word"_s, u"vocindex DESC"_s, u"vocnum DESC, word"_s};
const QStringList kTypes = {u"Brenn"_s, u"ORV"_s, u"Orvix"_s};

// The adventure here is a single Vocabulary table. The view order and the adventure type are
// shared state outside the fixture, which both the look-ups and the reference statements depend
// on, so a test sets them before it asks either side.
class WordLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The columns stand in the order of the values in each row of kVocabulary; changing one
        // means changing the other.
        const std::vector<ColumnDef> vocabulary = {SmallInt(u"vocindex"_s), SmallInt(u"vocnum"_s),
                                                   Text(u"Word"_s, 40), SmallInt(u"voctypen"_s)};
        UseDatabase(CreateTestDatabase(tempPath(u"Lookups.tqx"_s), {{u"Vocabulary"_s, vocabulary, kVocabulary}}));
    }
    void TearDown() override
    {
        // A test may end with the last view order of eachOrderAndType still set, so the state is
        // reset once the database is closed.
        CloseDatabase();
        resetDatabaseState();
    }

    // Each order and type in turn, with what they are named by.
    template <class Check>
    void eachOrderAndType(const Check &check)
    {
        // Four orders by three types give twelve calls of check. Whatever check builds must be
        // built inside it, since the settings change between calls.
        for (const QString &order : kOrders) {
            databaseState().VocabularyOrder = order;
            for (const QString &type : kTypes) {
                coreState().AdventureType = type;
                check(u" ("_s + type + u", order '"_s + order + u"')"_s);
            }
        }
    }
};

// The condact conversions' statement: the rows of the same word, the word itself first.
std::vector<std::pair<int, int>> wordRowsByStatement(const QString &word)
{
    const adventure::WordCondition same =
        adventure::SameWordCondition(u"word"_s, word, adventure::WordLengthOfType(coreState().AdventureType));
    const QueryResult r = AdventureConnection().query(u"SELECT voctypen, vocnum, word FROM Vocabulary WHERE "_s
                                                          + same.sql + u" ORDER BY "_s + VocabularyViewOrder(),
                                                      same.values);
    std::vector<std::pair<int, int>> rows;
    // Two passes over the same rows, each keeping the statement's order: first the rows equal to
    // the word once case is folded, then the rest. Asked for "lamp", the rows LAMP and lamp all
    // come before a longer word such as Lamps that matches by its first letters.
    for (const bool whole : {true, false})
        for (const auto &row : r.rows)
            if ((FoldLetters(row.at(2).toString()) == FoldLetters(word)) == whole)
                rows.emplace_back(row.at(0).toInt(), row.at(1).toInt());
    return rows;
}

// The verifier's statement: the first row, the word itself as the database compares text first.
std::optional<std::pair<int, int>> firstByStatement(const QString &word)
{
    const adventure::WordCondition same =
        adventure::SameWordCondition(u"word"_s, word, adventure::WordLengthOfType(coreState().AdventureType));
    // The comparison yields 1 for an equal word and 0 otherwise, so DESC puts equal words first
    // and the view order decides among the others. Its placeholder follows those of same.sql,
    // which is why the word is bound last.
    const QueryResult r = AdventureConnection().query(u"SELECT voctypen, vocnum FROM Vocabulary WHERE "_s + same.sql
                                                          + u" ORDER BY word = ? DESC, "_s + VocabularyViewOrder()
                                                          + u" LIMIT 1"_s,
                                                      same.values + QVariantList{word});
    if (r.rows.empty())
        return std::nullopt;
    // A NULL number, as GHOST has, turns into 0 here; an empty optional is kept for no row at all.
    return std::pair{r.rows.front().at(0).toInt(), r.rows.front().at(1).toInt()};
}

std::shared_ptr<TextLineStream> emptyStream()
{
    return TextLineStream::fromText(QString());
}

TEST_F(WordLookup, TheConversionsAndTheVerifierChooseAsTheirStatementsDid)
{
    eachOrderAndType([&](const QString &where) {
        // Made anew for each order and type, so that no rows read under an earlier setting can
        // answer.
        auto index = std::make_shared<adventure::WordIndex>();
        adventure::detail::CondActLookup lookup(index);
        for (const QString &word : kWords) {
            std::vector<std::pair<int, int>> found;
            for (const adventure::detail::WordRow &row : lookup.wordRows(word))
                found.emplace_back(row.type, row.number);
            EXPECT_EQ(found, wordRowsByStatement(word)) << (word + where).toStdString();
            const adventure::VocabularyRow *first = index->first(word);
            const auto expected = firstByStatement(word);
            // Both sides are dereferenced below, so a mismatch has to stop here. It leaves only
            // this call of the lambda; the remaining orders and types still run.
            ASSERT_EQ(first != nullptr, expected.has_value()) << (word + where).toStdString();
            if (first) {
                EXPECT_EQ(std::pair(first->type, first->number), *expected) << (word + where).toStdString();
            }
        }
    });
}

TEST_F(WordLookup, TheExtractReaderChoosesAsItsStatementsDid)
{
    eachOrderAndType([&](const QString &where) {
        formats::extract::ReadState s(emptyStream(), formats::silentReporter());
        for (const QString &word : kWords) {
            for (const QString &condition : kConditions) {
                // The reference is the function SameWordNumber, given the same word and condition
                // text as the reader's two look-ups.
                const std::optional<int> expected = formats::extract::SameWordNumber(word, condition);
                EXPECT_EQ(s.hasWord(word, condition), expected.has_value())
                    << (word + u" / "_s + condition + where).toStdString();
                // Where no number is expected, hasWord alone is checked.
                if (expected) {
                    EXPECT_EQ(s.wordNumber(word, condition, u"the word"_s), *expected)
                        << (word + u" / "_s + condition + where).toStdString();
                }
            }
        }
    });
}

// The words of a number: the first by its word, and an object's word by the
// letters the writer kept, the word itself first, then by vocindex.
TEST_F(WordLookup, TheExtractReaderFindsTheWordsOfANumberAsItsStatementsDid)
{
    coreState().AdventureType = u"ORV"_s;
    formats::extract::ReadState s(emptyStream(), formats::silentReporter());
    auto &db = AdventureConnection();
    for (const auto &row : kVocabulary) {
        // Without a number there is nothing to look up by, which leaves out the row of GHOST.
        if (row.at(1).isNull())
            continue;
        const int number = row.at(1).toInt(), type = row.at(3).toInt();
        // Number 2 with type 2 belongs to N, NORTH and NORT, and sorting by Word gives N. Type and
        // number are fixed by the WHERE, so only Word decides.
        const QVariant first = db.scalar(u"SELECT Word FROM Vocabulary WHERE vocnum = ? AND voctypen = ? "
                                         u"ORDER BY voctypen, vocnum, Word LIMIT 1"_s,
                                         {number, type});
        QString found;
        try {
            found = s.wordOfNumber(number, type);
        } catch (const formats::extract::ExtractError &) {
            // The pair comes from an existing row, so the statement gives null only for a stored
            // NULL word, as number 50 has. The reader must then throw, and the marker text lets
            // both outcomes be compared as strings.
            found = u"(refused)"_s;
        }
        EXPECT_EQ(found, first.isNull() ? u"(refused)"_s : first.toString()) << number << " " << type;
        for (const QString &start : kWords) {
            // For number 30, type 2 and the start "HEADLAMP", both HEADLAMP and HEADLAMPS match,
            // and the equal word wins. For "HEAD" no word is equal, so vocindex decides; SQLite
            // sorts NULL lowest, which puts HEADLAMPS, the row without an index, ahead of HEADLAMP
            // and HEADS.
            const QVariant whole = db.scalar(u"SELECT Word FROM Vocabulary WHERE vocnum = ? AND voctypen = ? AND "
                                             u"upperword(substr(Word, 1, ?)) = ? "
                                             u"ORDER BY upperword(Word) = ? DESC, vocindex LIMIT 1"_s,
                                             {number, type, start.size(), FoldLetters(start), FoldLetters(start)});
            // When no word of the number begins with these letters, the null result becomes an
            // empty string, and numberedWord must return the same.
            EXPECT_EQ(s.numberedWord(number, type, start), whole.toString())
                << (start + u" of "_s + QString::number(number) + u"/"_s + QString::number(type)).toStdString();
        }
    }
}

} // namespace
