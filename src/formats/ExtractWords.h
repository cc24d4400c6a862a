#pragma once

// The words an extract writes for an adventure whose type reads more letters
// of a word than the five the game read back reads (an Orvix adventure).

#include <QHash>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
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
// One noun of a group whose first word is a verb is written instead, in the
// verb's spelling with its own number: the engine reads a word that is a
// verb and a noun as the verb first in a sentence and as the noun after a
// verb, so the places that name the noun keep it.
class ExtractWords
{
public:
    // Reads the open adventure's vocabulary; leaves nothing out when its
    // type reads five letters or fewer.
    ExtractWords();

    // Whether the vocabulary row `word` of `type` and `number` is written.
    bool written(const QString &word, int type, int number) const;
    // How that row is spelled where it is written: `word`, or the spelling
    // of the verb it is written beside.
    QString spelling(const QString &word, int type, int number) const;
    // The word to write for `word` of `number` in a place the reader looks
    // up among words of `types`; when it will read back as another word,
    // `changes` names that ("NORTHEAST as NORTH: word 2").
    QString wordFor(const QString &word, int number, std::initializer_list<int> types, QStringList &changes) const;
    // The number to write for a condact's word parameter `word` of `type`,
    // which the adventure gives `number`: the reader finds a word of that
    // number and type, or the number of the word it cannot be told from.
    int numberFor(const QString &word, int type, int number, QStringList &changes) const;

    // The places the reader looks a word up in.
    enum class Place { Exit, EntryVerb, EntryNoun, ObjectNoun, ObjectAdjective };
    // wordFor for `place`, or nothing when `word` reads back as no word the
    // place takes: it is left out, no synonym of its number and type is
    // written, and the word it cannot be told from is of another kind. The
    // place then holds no word, and `changes` names why ("CHEST as none:
    // CHESTNUT is no noun").
    std::optional<QString> wordIn(Place place, const QString &word, int number, QStringList &changes) const;
    // numberFor for a condact's word parameter, or nothing when `word`
    // reads back as no word of `type` (the reader finds no word of the
    // number for it); `changes` then names why.
    std::optional<int> parameterNumber(const QString &word, int type, int number, QStringList &changes) const;

    // "NORTHEAST (NORTH is an earlier word)", in the vocabulary's order.
    QStringList leftOut;
    // "CHEST as CHESTNUT (noun 52)": the nouns written in a verb's spelling.
    QStringList respelled;

private:
    struct Row
    {
        QString text;
        QString key; // at the adventure's own length
        int type, number;
        int readAs = -1; // the row of the word it cannot be told from, when left out
        int spelledAs = -1; // the row of the verb whose spelling it is written in
    };
    // The row of `word` of `number` whose type is one of `types`, or -1.
    int rowOf(const QString &word, int number, std::initializer_list<int> types) const;
    // A written row of the type and number of `row`, or -1.
    int writtenSynonym(int row) const;
    QString changeText(const QString &word, int row) const;
    // The row the game read back takes row `row` for when it is left out
    // and no synonym of its number and type is written, or null.
    const Row *unwrittenAs(int row) const;

    std::vector<Row> m_rows; // in the engine's order: type, number, word
    QHash<QString, std::vector<int>> m_byKey;
    QHash<QString, int> m_firstWritten; // type and number -> the first row written of them
    int m_length = 0;
    bool m_any = false;
};

// The word a condact's word parameter names, as the condact check finds
// it: of its word type, the word itself first, then the lowest number. The
// writer gives it the open adventure's words from the read it makes of them
// for its vocabulary section, so the vocabulary is read once.
class ParameterWords
{
public:
    // For the open adventure's type.
    ParameterWords();
    // Takes one word; the words come in the order of vocnum, then Word,
    // every row of the vocabulary.
    void add(const QString &word, int number, int type);
    // The number of `value` as a word of `type` among the words taken;
    // nothing when there is none.
    std::optional<int> numberOf(const QString &value, int type) const;

private:
    struct Word
    {
        QString whole; // the whole word folded as the word rule folds it
        int number;
        int type;
    };
    // By word key, each list in vocnum order.
    QHash<QString, std::vector<Word>> m_words;
    int m_length = 0;
};

} // namespace orvix::formats::extract
