/*
 * Builds the slot table at compile time and answers lookups on it. Small helper functions each
 * take a row by value, fill in one group of fields and hand it on, so a row is a nest of calls,
 * and a last pass adds the section words. Lookups by number go through SlotCatalogue, which holds
 * the range check, and the name functions turn absent parts into empty strings. The rows never
 * change while the program runs; only the default sort order also reads the state of the open
 * adventure.
 */
#include "TableCatalogue.h"

#include "Database.h"
#include "Error.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Differs from a free view only in opensNothing: neither has a table, so a missing table name
// alone does not tell the two apart.
constexpr SlotInfo unused(int n)
{
    SlotInfo s;
    s.number = n;
    s.opensNothing = true;
    return s;
}

constexpr SlotInfo freeView(int n)
{
    SlotInfo s;
    s.number = n;
    return s;
}

// The rows of the table: number, table, fixed order, order setting, then the
// keys and the texts where the table has them.
constexpr SlotInfo slot(int n, const char16_t *table, const char16_t *order,
                        OrderSetting setting = OrderSetting::None)
{
    SlotInfo s;
    s.number = n;
    s.table = table;
    s.order = order;
    s.orderSetting = setting;
    return s;
}

// The content column stays null where none is given, as for slots 6 and 8. Passing true for
// `unique` does not add the slot to UniqueKeySlots; that list is written by hand and has to be
// kept in step.
constexpr SlotInfo keyed(SlotInfo s, const char16_t *key, bool unique, const char16_t *content = nullptr)
{
    s.keyColumn = key;
    s.uniqueKey = unique;
    s.contentColumn = content;
    return s;
}

// `second` may be nullptr, so whoever walks textColumns has to test each entry. Slot 1 fills both,
// slot 2 only the first.
constexpr SlotInfo texts(SlotInfo s, const char16_t *first, const char16_t *second, bool tags,
                         const char16_t *kind)
{
    s.textColumns = {first, second};
    s.tagsAllowed = tags;
    s.kind = kind;
    return s;
}

constexpr SlotInfo named(SlotInfo s, const char16_t *entryName, const char16_t *alternateKey = nullptr)
{
    s.entryName = entryName;
    s.alternateKey = alternateKey;
    return s;
}

using OS = OrderSetting;

// The words the definitions file names the tables' sections by.
constexpr std::array<SlotInfo, SlotCount + 1> withLayoutWords(std::array<SlotInfo, SlotCount + 1> slots)
{
    constexpr std::pair<int, const char16_t *> words[] = {
        {1, u"LOCATIONS"},   {2, u"MESSAGES"},  {3, u"SOUNDS"},     {4, u"OBJECT"},      {5, u"ADVENTURE"},
        {6, u"PROCESSTABLES"}, {7, u"SYSMESS"}, {8, u"VOCABULARY"}, {9, u"FLAGS"},       {10, u"CONDACT"},
        {11, u"DATABASE"},   {12, u"TABLES"},   {14, u"PACKAGE"},   {15, u"PROCDESC"},   {17, u"HEADER"},
        {30, u"SYSTEM"},     {31, u"CODES"},    {32, u"COMMANDS"},  {33, u"CHARACTERS"}, {34, u"PICTURES"},
        {35, u"TEMPLATES"},
    };
    // The words are written by index, so their order in the list is free. Slots not listed keep a
    // null word; the second views (16, 18, 19, 21) are among them, which leaves each word with one
    // slot.
    for (const auto &[n, word] : words)
        slots[size_t(n)].layoutWord = word;
    return slots;
}

// A row's position must equal its number, because SlotCatalogue indexes by position while
// SlotOfLayoutWord returns the stored number. Gaps therefore need an unused() row: dropping the
// one for 13 would make a lookup of 14 return ProcDesc.
constexpr std::array<SlotInfo, SlotCount + 1> kSlots = withLayoutWords({{
    unused(0),
    named(texts(keyed(slot(1, u"locations", u"locnum"), u"locnum", true, u"locdesc"), u"locdesc", u"locshortdesc",
                true, u"Location"),
          u"Location"),
    named(texts(keyed(slot(2, u"messages", u"msgnum"), u"msgnum", true, u"msgmsg"), u"msgmsg", nullptr, true,
                u"Message"),
          u"Message"),
    slot(3, u"sounds", u"sndnum"),
    named(texts(keyed(slot(4, u"Objects", nullptr, OS::Objects), u"objnum", true, u"objdesc"), u"objdesc", nullptr,
                true, u"Object"),
          u"Object"),
    named(texts(slot(5, u"adventure", nullptr), u"advcontactinfo", u"advdesc", false, nullptr),
          u"Adventure Settings"),
    named(keyed(slot(6, u"ProcessTables", u"estype, w1num, w2num, canum"), u"canum", true), nullptr,
          u"estype, w1, w2"),
    named(texts(keyed(slot(7, u"systemmessages", u"smsgnum"), u"smsgnum", true, u"smsgmsg"), u"smsgmsg", nullptr,
                true, u"System Message"),
          u"System Message"),
    named(keyed(slot(8, u"vocabulary", nullptr, OS::Vocabulary), u"vocindex", false), u"Vocabulary ",
          u"vocnum, word"),
    named(texts(keyed(slot(9, u"flags", u"flgnum"), u"flgnum", true, u"flgdesc"), u"flgdesc", nullptr, false,
                u"Flag Description"),
          u"Flag"),
    named(slot(10, u"condacts", nullptr, OS::CondActs), u"Condition/Action"),
    named(slot(11, u"databases", u"dbtreesort"), u"Database", u"dbtreesort"),
    named(slot(12, u"tables", nullptr, OS::Tables), u"Table", u"tablenum, fieldname"),
    unused(13),
    slot(14, u"Package", u"PkgType, PkgName"),
    named(texts(keyed(slot(15, u"ProcDesc", u"PMsgNum"), u"pmsgnum", true, u"pmsgmsg"), u"pmsgmsg", nullptr, false,
                u"Process Description"),
          u"Process Description"),
    slot(16, u"ProcessTables", u"w1num, w2num, canum"),
    named(slot(17, u"header", u"hdrkey"), u"Header"),
    slot(18, u"vocabulary", u"vocnum, word"),
    slot(19, u"tables", nullptr),
    unused(20),
    slot(21, u"locations", u"locnum"),
    freeView(22),
    freeView(23),
    freeView(24),
    freeView(25),
    unused(26),
    unused(27),
    unused(28),
    unused(29),
    named(slot(30, u"system", nullptr), u"System"),
    named(slot(31, u"codes", u"codenum"), u"Special Code"),
    named(slot(32, u"commands", nullptr, OS::Commands), u"Graphics Command"),
    named(keyed(slot(33, u"characters", u"charkey"), u"charkey", true, u"charvals"), u"Character Set"),
    named(keyed(slot(34, u"pictures", u"locnum"), u"locnum", true, u"drawstring"), u"Picture Graphic"),
    named(slot(35, u"templates", u"tempname"), u"Template"),
}});

// Turns an absent part into an empty string, so the name functions need no null test: slot 22 has
// no table and gives "".
QString text(const char16_t *s)
{
    return s ? QString::fromUtf16(s) : QString();
}

} // namespace

// The reference points into the constant table and stays valid for the whole run, so callers may
// keep it.
const SlotInfo &SlotCatalogue(int slot)
{
    // The test has to come before the cast below, which would turn a negative slot into a huge
    // index. Slot 0 passes and gives the unused entry.
    if (slot < 0 || slot > SlotCount)
        throw OrvixError(u"Subscript out of range: table slot "_s + QString::number(slot));
    return kSlots[size_t(slot)];
}

// The same slots whose rows are built with a unique key. Vocabulary is keyed too, but its vocindex
// is entered as not unique, so it is left out. Adding a slot also means changing the array size in
// the declaration.
const std::array<int, 9> &UniqueKeySlots()
{
    static const std::array<int, 9> slots{Slot::Locations,  Slot::Messages,   Slot::Objects,
                                          Slot::ProcessTables, Slot::SystemMessages, Slot::Flags,
                                          Slot::ProcDesc,   Slot::Characters, Slot::Pictures};
    return slots;
}

const std::array<int, 6> &DescriptionSlots()
{
    static const std::array<int, 6> slots{Slot::Locations,      Slot::Messages, Slot::Objects,
                                          Slot::SystemMessages, Slot::Flags,    Slot::ProcDesc};
    return slots;
}

const std::array<int, 7> &StoredTextSlots()
{
    static const std::array<int, 7> slots{Slot::Locations,      Slot::Messages, Slot::Objects,  Slot::Adventure,
                                          Slot::SystemMessages, Slot::Flags,    Slot::ProcDesc};
    return slots;
}

QString SlotTableName(int slot)
{
    return text(SlotCatalogue(slot).table);
}

// The table names are written in mixed case ("Objects", "ProcDesc", "flags"); this gives one form
// to compare or use as a key.
QString SlotTableLower(int slot)
{
    return SlotTableName(slot).toLower();
}

QString SlotKeyColumn(int slot)
{
    return text(SlotCatalogue(slot).keyColumn);
}

// The word need not be the table's name: "sysmess" gives 7, whose table is systemmessages, and
// "OBJECT" gives 4.
int SlotOfLayoutWord(const QString &word)
{
    for (const SlotInfo &s : kSlots) {
        if (s.layoutWord && word.compare(QString::fromUtf16(s.layoutWord), Qt::CaseInsensitive) == 0)
            return s.number;
    }
    // 0 is also a valid index, so passing it on to SlotCatalogue raises nothing and yields the
    // entry that opens nothing; callers have to test for it.
    return 0;
}

// The setting is read at each call, so a changed sort order counts from the next call on. A slot
// with a setting returns it even when it is empty, without falling back to a fixed order.
QString DefaultSortOrder(int slot)
{
    const SlotInfo &info = SlotCatalogue(slot);
    const DatabaseState &s = databaseState();
    switch (info.orderSetting) {
    case OrderSetting::Objects: return s.ObjectsOrder;
    case OrderSetting::Vocabulary: return s.VocabularyOrder;
    case OrderSetting::CondActs: return s.CondActsOrder;
    case OrderSetting::Tables: return s.TablesOrder;
    case OrderSetting::Commands: return s.CommandsOrder;
    case OrderSetting::None: break;
    }
    return text(info.order);
}

} // namespace orvix::core
