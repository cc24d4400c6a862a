#pragma once

#include "adventure/CondActLookup.h"
#include "EntryLists.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace orvix::editors {

// The process-entry editor's logic: its lists, the condact text it builds,
// the process-table number rules and the fields Update writes. Everything it
// looks up by typed text binds that text as a value; typed numbers are read
// strictly (digits only).

// What the authoring window tells the editor besides CurrentRecord and
// CurrentESNum (core): the next free entry number, raised by one when a new
// entry is stored, and for Add Before the entry the new one goes in front of.
struct ProcessEntryContext
{
    int NextCaNum = 0;
    bool blnAddBefore = false;
    int intSaveCaNum = 0;
};

// Sorts texts in the editors' list order (TextOrderLess).
void SortInTextOrder(QStringList &list);

// A word list entry: the word and, as its item data, its VocIndex.
struct WordItem
{
    QString word;
    int vocIndex = 0;
};
struct ProcessEntryWords
{
    std::vector<WordItem> verbs;
    std::vector<WordItem> nouns;
};
// The verb and noun lists of the adventure type (core AdventureType), in text order.
ProcessEntryWords ProcessEntryWordLists();
// The VocIndex of every vocabulary row whose Word is `word`, in the
// vocabulary view's order.
std::vector<int> VocIndexesOfWord(const QString &word);
// The entry of `list` for the first row with that word which the list holds; -1 when none.
int WordItemIndex(const std::vector<WordItem> &list, const QString &word);
// The entry of `list` for a word typed into a word box: the word itself in
// any case, else the first entry that is the same word (adventure WordKey at
// the type's word length: POLISH finds POLIS in an ORV adventure); -1 when none.
int TypedWordIndex(const std::vector<WordItem> &list, const QString &typed);

// An empty entry, then the names of the condacts the adventure type may use, in text order.
QStringList CondActNameList();
// The condact of that name that the adventure type may use; none when there is none.
std::optional<adventure::detail::CondActDefinition> AvailableCondAct(const QString &name);

// A parameter list: the label's caption (none: it stays as it was) and the entries.
struct ParameterList
{
    std::optional<QString> caption;
    QStringList entries;
};
// The entries of a parameter list for a parameter kind `iType` of maximum
// `Max`, for condact code `intActNum`, in text order: every number from 0
// to the highest, whether or not a row bears it; a table without rows
// gives no numbers.
ParameterList SetupComboBox(int iType, int Max, int intActNum);

// The condact text with one more condact: the location words already in the
// text become numbers and "ca p1 p2" is appended as chosen.
QString AddCondActLine(const QString &allText, const QString &ca, const QString &p1, const QString &p2);

// The text Update stores: control characters and runs of blanks as one
// blank, trimmed, upper case, location words as numbers.
QString NormaliseCondActs(const QString &text);

// The value of a process-table number typed as digits only; none for
// anything else (empty, signs, blanks, more than 16 bits).
std::optional<int> ProcessTableNumber(const QString &text);
// The number a new process table must take, for an entry opened in `currentESNum`.
int NextProcessTableNumber(int currentESNum);
// The process-table number check: a refusal shows its message ("Error"),
// a new table is confirmed by a Yes to "Confirm Creation of Process table n".
// True when the number is accepted.
bool ProcessTableNumberAccepted(const QString &text, int currentESNum);

// The fields Update writes for a condact text, in the stored form.
struct ProcessEntryFields
{
    QString condActs;
    QString numericCondActs;
    int numCAs = 0;
};
// None when the text cannot be turned into numbers; `message` says why.
std::optional<ProcessEntryFields> ProcessEntryFieldsOf(const QString &text, QString &message);

// The word a new entry stores for the chosen vocabulary row: its VocNum, and
// the Word of the first row (vocabulary view's order) of that number and type.
struct StoredWord
{
    int vocNum = 0;
    QString word;
};
std::optional<StoredWord> StoredWordOf(int vocIndex);

// Adds the description row (" ") of a process table that has none.
void AddProcessDescriptionIfMissing(int number);

// The values Update writes into the entry's row, through `set` (field, value):
// for a new entry its table number and words, for every entry the three
// condact fields and nothing else.
struct ProcessEntryUpdate
{
    bool isNew = false;
    int esType = 0;
    StoredWord verb;
    StoredWord noun;
    ProcessEntryFields fields;
};
void WriteProcessEntry(const ProcessEntryUpdate &update,
                       const std::function<void(const QString &, const QVariant &)> &set);

} // namespace orvix::editors
