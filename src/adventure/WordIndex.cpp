/*
 * Groups the vocabulary's rows by word key, so that a look-up needs no query of its own. The first
 * look-up runs read(), which fixes the word length and fills the table; first() builds on same().
 */
#include "WordIndex.h"

#include "CondActLookup.h"
#include "Words.h"

#include "core/CoreState.h"
#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

const std::vector<VocabularyRow> &WordIndex::same(const QString &word)
{
    // A miss returns a reference too, so it needs an empty list that outlives the call.
    static const std::vector<VocabularyRow> none;
    if (!m_read)
        read();
    const auto it = m_rows.constFind(WordKey(word, m_length));
    return it == m_rows.cend() ? none : *it;
}

void WordIndex::read()
{
    m_length = WordLengthOfType(core::coreState().AdventureType);
    // The view's order, as each word's own statement ordered its rows; rows
    // alike in it keep the order of the table.
    const core::QueryResult r = core::AdventureConnection().query(
        u"SELECT rowid, voctypen, vocnum, word FROM Vocabulary WHERE word IS NOT NULL ORDER BY "_s
        + core::VocabularyViewOrder() + u", rowid"_s);
    for (const auto &row : r.rows) {
        VocabularyRow v{row.at(0).toLongLong(), row.at(1).toInt(), row.at(2).toInt(), !row.at(2).isNull(),
                        row.at(3).toString()};
        m_rows[WordKey(v.word, m_length)].push_back(std::move(v));
    }
    // Set last, so that an exception from the query leaves the index unread.
    m_read = true;
}

const VocabularyRow *WordIndex::first(const QString &word)
{
    const std::vector<VocabularyRow> &rows = same(word);
    // At length 5 HEADLAMP and HEADLIGHT share a key; asking for "headlight" still finds
    // HEADLIGHT's row, even behind HEADLAMP's.
    const QString upper = detail::AsciiUpper(word);
    for (const VocabularyRow &row : rows)
        if (detail::AsciiUpper(row.word) == upper)
            return &row;
    return rows.empty() ? nullptr : &rows.front();
}

} // namespace orvix::adventure
