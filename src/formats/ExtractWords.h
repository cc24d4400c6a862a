#pragma once

// The words an extract writes for an adventure whose type reads more letters
// of a word than the five the game read back reads (an Orvix adventure).

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace orvix::formats::extract {

// The letters of a word the game read back from an extract reads.
inline constexpr int ExtractWordLength = 5;

// Of the words the game read back could not tell apart (the rule of
// adventure::WordsNotToldApart, in five letters), only those that stand
// for what the engine takes them all for are written, as the PC Orv source
// keeps them: the others are left out and named. A place that names a word
// left out gets a word of the same type and number that is written, or
// keeps the word, which then reads back as the word it cannot be told from.
class ExtractWords
{
public:
    // Reads the open adventure's vocabulary; leaves nothing out when its
    // type reads five letters or fewer.
    ExtractWords();

    // Whether the vocabulary row `word` of `type` and `number` is written.
    bool written(const QString &word, int type, int number) const;
    // The word to write for `word` of `number` in a place the reader looks
    // up among words of `types`; when it will read back as another word,
    // `changes` names that ("NORTHEAST as NORTH: word 2").
    QString wordFor(const QString &word, int number, std::initializer_list<int> types, QStringList &changes) const;
    // The number to write for a condact's word parameter `word` of `type`,
    // which the adventure gives `number`: the reader finds a word of that
    // number and type, or the number of the word it cannot be told from.
    int numberFor(const QString &word, int type, int number, QStringList &changes) const;

    // "NORTHEAST (NORTH is an earlier word)", in the vocabulary's order.
    QStringList leftOut;

private:
    struct Row
    {
        QString text;
        QString key; // at the adventure's own length
        int type, number;
        int readAs = -1; // the row of the word it cannot be told from, when left out
    };
    // The row of `word` of `number` whose type is one of `types`, or -1.
    int rowOf(const QString &word, int number, std::initializer_list<int> types) const;
    // A written row of the type and number of `row`, or -1.
    int writtenSynonym(int row) const;
    QString changeText(const QString &word, int row) const;

    std::vector<Row> m_rows; // in the engine's order: type, number, word
    QHash<QString, std::vector<int>> m_byKey;
    QHash<QString, int> m_firstWritten; // type and number -> the first row written of them
    int m_length = 0;
    bool m_any = false;
};

} // namespace orvix::formats::extract
