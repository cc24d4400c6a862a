#pragma once

#include <QString>

#include <array>

// What the program knows of its 35 numbered views (slots) and their tables,
// written down once: every subsystem asks here instead of keeping a copy.
namespace orvix::core {

// The slots by what they show. The second views read the same table as the
// first in another order; the free views are opened on any statement.
namespace Slot {
enum : int {
    Locations = 1,
    Messages = 2,
    Sounds = 3,
    Objects = 4,
    Adventure = 5,
    ProcessTables = 6,
    SystemMessages = 7,
    Vocabulary = 8,
    Flags = 9,
    CondActs = 10,
    Databases = 11, // the catalogue of the tables
    Tables = 12,    // the data dictionary: one row per column of a table
    Package = 14,
    ProcDesc = 15,
    SecondProcessTables = 16,
    Header = 17,
    SecondVocabulary = 18,
    SecondTables = 19,
    SecondLocations = 21,
    Free1 = 22,
    Free2 = 23,
    Free3 = 24,
    Free4 = 25,
    System = 30,
    Codes = 31,
    Commands = 32,
    Characters = 33,
    Pictures = 34,
    Templates = 35,
};
} // namespace Slot

// The adventure's settings that give a slot its default sort order.
enum class OrderSetting { None, Objects, Vocabulary, CondActs, Tables, Commands };

// One slot and its table. Absent parts are nullptr.
struct SlotInfo
{
    int number = 0;
    const char16_t *table = nullptr;        // as the statements name it; none for a free or unused slot
    const char16_t *order = nullptr;        // the fixed default sort order
    OrderSetting orderSetting = OrderSetting::None; // or the setting that holds it
    bool opensNothing = false;              // unused slots: opening them does nothing
    const char16_t *keyColumn = nullptr;    // the row's number, as the grid searches it
    bool uniqueKey = false;                 // the program keeps keyColumn unique itself
    const char16_t *alternateKey = nullptr; // what else identifies a row (columns, comma separated)
    const char16_t *contentColumn = nullptr; // the column that tells rows of one key apart
    std::array<const char16_t *, 2> textColumns{}; // stored texts, first the main one
    bool tagsAllowed = false;               // the texts may hold mark-up tags
    const char16_t *kind = nullptr;         // what one row is, in reports of its texts
    const char16_t *entryName = nullptr;    // what one row is, in the Edit captions
    const char16_t *layoutWord = nullptr;   // the table's word in the definitions file's
                                            // section names ("::ORV" + word + "DB")
};

// The slot's entry (1-35; 0 is an unused entry). Raises OrvixError outside 0-35.
const SlotInfo &SlotCatalogue(int slot);

// The slots whose key the program keeps unique, in the order the checks list them.
const std::array<int, 9> &UniqueKeySlots();
// The slots whose stored texts are held to the mark-up rules, in report order.
const std::array<int, 6> &DescriptionSlots();
// DescriptionSlots and the adventure's own texts (slot 5), in the order of the
// corrections that walk every stored text.
const std::array<int, 7> &StoredTextSlots();

// The table of a slot as the statements name it ("" for none), and in lower case.
QString SlotTableName(int slot);
QString SlotTableLower(int slot);
QString SlotKeyColumn(int slot);
// The slot whose table the definitions file names by `word` (any case), or 0.
int SlotOfLayoutWord(const QString &word);
// The sort order a slot opens in when none is given: the fixed order, or the
// adventure's setting for slots 4, 8, 10, 12 and 32; "" for none.
QString DefaultSortOrder(int slot);

} // namespace orvix::core
