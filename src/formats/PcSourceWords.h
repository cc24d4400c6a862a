#pragma once

// The words of a PC ORV source as its reader takes them, shared by the
// reader and by the writer, which chooses the words it writes so that they
// read back as the words they stand for.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvix::formats::pcsource {

// The word length of a PC ORV source: every place cuts its words to it.
inline constexpr int PcWordLength = 5;

// The places of a source that name words, each taking words of some types
// (VocTypeN 0 verb, 1 adverb, 2 noun, 3 adjective, 4 preposition, 7 reserved).
enum class WordPlace {
    Exit,        // a verb, or a noun below 20
    EntryVerb,   // an entry's first word: an exit word or a reserved word
    Noun,        // an entry's second word, an object's noun, NOUN2: a noun or a reserved word
    Adjective,   // an object's adjective, ADJECT1 and ADJECT2
    Adverb,      // ADVERB
    Preposition, // PREP
};
bool Takes(WordPlace place, int number, int type);
// The place of a condact's word parameter whose word is of VocTypeN `type`
// (1 adverb, 2 noun, 3 adjective, 4 preposition); none for another type.
std::optional<WordPlace> WordParameterPlace(int type);

// A vocabulary line after its comment is cut and it is compressed and
// trimmed: the word (its first field cut to `wordLength`), all fields, the
// type field (" " when missing) and its VocTypeN (0 for a name that is none).
struct VocabularyLine
{
    QString word;
    QStringList fields;
    QString typeField;
    int type = 0;
    bool knownType = false; // the type field names a type ("reserved" too)
};
// The type names a vocabulary line may give, in the order of their numbers.
const QStringList &VocabularyTypeNames();
VocabularyLine ReadVocabularyLine(const QString &compressed, int wordLength);

// What the reader will make of the words a writer writes: it keeps five
// letters of each vocabulary word and leaves out a word whose five letters
// an earlier word has, of any type; exits, entries and objects then find
// words by their first five letters.
class ReadBackWords
{
public:
    struct Word
    {
        QString text;
        int number = 0;
        int type = 0;
    };
    // A row of the written adventure, in its vocabulary order, and the
    // vocabulary line made for it (empty: it could not be made). False when
    // the reader would not take the line (an earlier word has its letters,
    // and the reader refuses a word twice): the line is then not written.
    bool add(const Word &row, const QString &line);
    // A row that is not written (a reserved word), for the look-ups.
    void addUnwritten(const Word &row) { m_written.push_back(row); }
    // After the last row: the reserved words the reader adds.
    void finish();

    // The word the reader finds for `written` in `place`, or none.
    std::optional<Word> readBack(const QString &written, WordPlace place) const;

    struct Choice
    {
        QString text;                  // what to write
        bool keeps = true;             // reads back as `number` and its type
        std::optional<Word> becomes;   // when not: what it reads back as, if anything
    };
    // The word to write for `word` of `number` in `place`: the word itself
    // when it reads back as that number and type, else the first synonym of
    // that number and type that does; else the word itself, which will not.
    // Without a number (the written adventure gives the word none) the word
    // itself, which keeps when the reader finds it at all.
    Choice choose(const QString &word, std::optional<int> number, WordPlace place);
    // The number the written adventure gives `word` in `place`, comparing
    // the first `length` letters: its first such row.
    std::optional<int> numberOf(const QString &word, int length, WordPlace place);

    // A word of the written adventure that can stand in a source as it is:
    // the reader would keep it whole as one field.
    static bool Writable(const QString &word);

    // Vocabulary words that read back cut ("HEADLAMP as HEADL") and those
    // left out ("NORTHEAST (NORTH is an earlier word)"), in writing order.
    QStringList cut, dropped;

private:
    std::vector<Word> m_written;
    QHash<QString, Word> m_read; // by upper-case text
    QHash<int, std::vector<size_t>> m_byNumber; // rows of m_written, made on first use
    QHash<QString, std::vector<size_t>> m_byStart;
    int m_startLength = -1;
    QHash<QString, Choice> m_choices;
};

// What a choice that does not keep its word reads back as, for a report:
// "NORTHEAST as NORTH: word 2" or "INSERTION as INSER: no word of its kind".
QString ChangeText(const QString &word, const ReadBackWords::Choice &choice);

// The comment at the start of a source that promises the end mark
// `comment` " /END" (a file that promises it and lacks it was cut off).
QString EndMarkPromise(const QString &comment);

} // namespace orvix::formats::pcsource
