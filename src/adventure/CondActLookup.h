#pragma once

#include "SystemNumbers.h"
#include "WordIndex.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace orvix::adventure::detail {

// What a condact's parameter names (CaParam1, CaParam2): the table whose
// numbers it takes, a word (WordKind) or a plain value (ValueKind).
enum ParameterKind : int {
    LocationKind = 1,
    MessageKind = 2,
    ObjectKind = 4,
    ProcessKind = 6,
    SystemMessageKind = 7,
    WordKind = 8,
    FlagKind = 9,
    ValueKind = 10,
};

// The flag the engine keeps for its trace: no condact may name it.
inline constexpr int kTraceFlag = Flag::TraceFirst;

// One row of table CondActs, as the conversions and the checks use it.
struct CondActDefinition
{
    int number = 0; // CaNum
    QString type;   // CaType: "Action" or a condition's value
    int parameterCount = 0;
    int kind[2] = {0, 0};  // CaParam1, CaParam2
    int limit[2] = {0, 0}; // CaMaxVal1, CaMaxVal2
    bool orvix = false;
    bool orv = false;
    bool brenn = false;

    int kindOf(int parameter) const { return parameter >= 1 && parameter <= 2 ? kind[parameter - 1] : 0; }
    int limitOf(int parameter) const { return parameter >= 1 && parameter <= 2 ? limit[parameter - 1] : 0; }
};

// A vocabulary row matched by its word.
struct WordRow
{
    int type = 0;   // VocTypeN
    int number = 0; // VocNum
};

struct FlagRow
{
    QString type;           // FlgType
    bool changeable = true; // FlgChg
};

// Reads from the open adventure what the condact conversions and checks need,
// each thing once for as long as the object lives, so that one object can
// check thousands of entries. Names and words are always bound values and
// compared as the database compares text (ASCII letters in any case); table
// names come from fixed text.
class CondActLookup
{
public:
    // Words are looked up in `words` when given (an index the caller shares
    // with other look-ups of the same run), else in an index of its own.
    explicit CondActLookup(SharedWordIndex words = {});

    // The condact of that name, whatever the adventure type; nullptr when none.
    const CondActDefinition *condAct(const QString &name);
    // The condact of that name that the adventure type (core AdventureType)
    // may use; nullptr when none. Only the types Brenn, ORV and Orvix have
    // availability columns: any other type finds no condact.
    const CondActDefinition *availableCondAct(const QString &name);

    // Row counts of Locations (1), Messages (2), Objects (4),
    // SystemMessages (7) and Flags (9).
    int rowCount(int table);
    // The highest location number (LocNum, -1 when there is none): the
    // locations past 251 skip the four place codes, so the row count falls
    // short of it.
    int highestLocation();
    // The vocabulary rows whose Word is the same word as `word` (WordKey at
    // the word length of core AdventureType): those whose Word is `word`
    // first, then the others, each in the vocabulary view's order.
    // The reference lasts until the next wordRows call: a new word may move
    // the cache's entries.
    const std::vector<WordRow> &wordRows(const QString &word);
    // ObjAttrN of the first object numbered `number`; none when there is no such object.
    std::optional<int> objectAttributes(int number);
    // NumExits of the first location numbered `number`; none when there is no such location.
    std::optional<int> locationExits(int number);
    std::optional<FlagRow> flag(int number);
    bool hasProcessTable(int number);

private:
    const std::vector<CondActDefinition> &condActs(const QString &name);
    QString order(const QString &table, const QString &wanted, const QString &fallback);

    QHash<QString, std::vector<CondActDefinition>> m_condActs;
    SharedWordIndex m_index;
    QHash<QString, std::vector<WordRow>> m_words;
    QHash<int, int> m_rowCounts;
    std::optional<int> m_highestLocation;
    QHash<int, std::optional<int>> m_objects;
    QHash<int, std::optional<int>> m_locations;
    QHash<int, std::optional<FlagRow>> m_flags;
    QHash<int, bool> m_processTables;
    QHash<QString, QString> m_orders;
};

// The word type (VocTypeN) of reserved words such as "*".
inline constexpr int ReservedWordType = 7;

// The word type that ADJECT1 and ADJECT2 (3, adjective), ADVERB (1), NOUN2
// (2) and PREP (4) require of their word, by name in any case; 0 for any
// other name.
int RequiredWordType(const QString &condactName);

// The number a location word stands for in a location parameter of maximum
// 255: NOTCR 252 (not created), WORN 253, CARRIED 254, HERE 255, in upper
// case only; 0 for any other text.
int LocationWordNumber(QStringView text);

// Upper case of the ASCII letters only, as the database's case-blind
// comparison folds them.
QString AsciiUpper(const QString &text);

} // namespace orvix::adventure::detail
