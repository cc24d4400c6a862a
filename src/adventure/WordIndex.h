#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace orvix::adventure {

// One vocabulary row as the word look-ups read it.
struct VocabularyRow
{
    qint64 rowid = 0;
    int type = 0;            // VocTypeN
    int number = 0;          // VocNum
    bool hasNumber = false;  // VocNum is not Null
    QString word;
};

// The vocabulary of the open adventure, read in one pass at the first
// look-up and found by the one word rule (WordKey at the word length of core
// AdventureType). A reader, writer or check that looks up thousands of words
// asks here rather than scanning table Vocabulary once for each, and the
// checks of one run share one index (SharedWordIndex). Use it only while the
// vocabulary stays as it is.
class WordIndex
{
public:
    // The rows whose word is the same word as `word`, in the vocabulary
    // view's order (rows alike in that order by rowid); empty for none.
    // Rows whose word is Null are in no look-up.
    const std::vector<VocabularyRow> &same(const QString &word);
    // The first of them, a row whose word is `word` itself as the database
    // compares text (NOCASE: the letters A-Z in any case) before the
    // others; nullptr when there is none.
    const VocabularyRow *first(const QString &word);

private:
    void read();

    bool m_read = false;
    int m_length = 0;
    QHash<QString, std::vector<VocabularyRow>> m_rows;
};

using SharedWordIndex = std::shared_ptr<WordIndex>;

} // namespace orvix::adventure
