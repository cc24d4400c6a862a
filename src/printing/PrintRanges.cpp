/*
 * Checks the text of the range or count box and turns it into a normalised list and, for process
 * tables, the reports to print. ValidateTxtNum collapses the text and picks the check by table;
 * ParsePrintRanges goes straight to the process table check. Lists pass through CheckRangeList,
 * which only returns a refusal, while the validate functions around it show the message through
 * refuse and hand back false. The caller's text is rewritten in place on the way, and the highest
 * number a list may hold is read from the open adventure.
 */
#include "PrintRanges.h"

#include "ReportState.h"

#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <QStringList>

#include <climits>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int ProcessTablesSet = 6;
constexpr int FlagsSet = 9;
constexpr int ProcDescSet = 15;
constexpr int PicturesSet = 34;
constexpr int FlagsBeforeNotes = 60;
constexpr int HighestFlag = 255;

// The value of a text of decimal digits; nullopt for anything else (an
// empty text included). Values beyond the int range come back as INT_MAX,
// which is outside every allowed range.
std::optional<long long> digitsValue(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : text) {
        // Compared by character, since QChar's isDigit would also take the digits of other
        // scripts. A sign or a blank is turned away here too.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Capping at each step keeps the next multiplication within long long. Reading goes on
        // after the cap, so a letter behind twenty digits still makes the text not numeric.
        value = std::min<long long>(value * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return value;
}

// Returns false so that a check can show its message and fail in one return statement.
bool refuse(const QString &message)
{
    core::prompts().message(message, u"Error"_s, core::PromptButtons::Ok);
    return false;
}

// Asked before the list is parsed, so "1;3" gets the message about punctuation and not "1;3 is not
// numeric".
bool hasPunctuation(const QString &text)
{
    return text.contains(u'.') || text.contains(u':') || text.contains(u';');
}

// One item of a list; adds its numbers to `chosen` or returns the refusal.
std::optional<QString> checkItem(const QString &item, bool inList, int highest, const RangeMessages &messages,
                                 std::set<int> &chosen)
{
    if (!item.contains(u'-')) {
        const auto value = digitsValue(item);
        if (!value)
            return item + u" is not numeric"_s;
        if (*value > highest)
            return item + (inList ? messages.outsideInList : messages.outsideAlone);
        chosen.insert(int(*value));
        return std::nullopt;
    }
    const QStringList parts = item.split(u'-');
    long long ends[2] = {0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto value = digitsValue(parts.at(i));
        if (!value)
            return parts.at(i) + u" is not numeric"_s;
        if (*value > highest)
            return parts.at(i) + messages.outsideInRange;
        // "1-2-3" stops here at its third part, before that could be written past the two ends.
        // "1--3" is refused earlier, because its empty middle part is not numeric.
        if (i >= 2)
            return messages.tooManyDashes;
        ends[i] = *value;
    }
    if (ends[0] > ends[1])
        return u"Beginning range > ending range in "_s + item;
    // Both ends are at most `highest` by now, which bounds the loop and lets the numbers fit an
    // int. A range such as "4-4" adds one number.
    for (long long n = ends[0]; n <= ends[1]; ++n)
        chosen.insert(int(n));
    return std::nullopt;
}

// The order of the tests decides which single message is shown when several apply, and they all
// come before `tables` is touched.
bool validateProcessTables(QString &text, bool specialListing, std::vector<PrintTableEntry> *tables)
{
    text = core::CollapseText(text);
    if (text.isEmpty())
        return refuse(u"No Process Tables specified to print"_s);
    const int highest = HighestProcessTable();
    if (text == u"ALL"_s) {
        // Without any process entry there is nothing "all" could name.
        if (highest < 0)
            return refuse(u"No Process Tables specified to print"_s);
        // "ALL" goes on through the same tests as a typed range. Its dash makes a special listing
        // refuse it even when table 0 is the only one.
        text = u"0-"_s + QString::number(highest);
    }
    if (hasPunctuation(text))
        return refuse(u"Periods, Colons, or SemiColons not allowed"_s);
    if (specialListing && (text.contains(u',') || text.contains(u'-')))
        return refuse(u"Cannot print more than one table when Special Listing is checked"_s);
    const RangeCheck check = CheckRangeList(text, highest, ProcessTableMessages());
    if (check.refusal)
        return refuse(*check.refusal);

    std::vector<PrintTableEntry> list;
    // A chosen number may have no entries: with only tables 0 and 2 in use, "ALL" gives the text
    // "0,1,2" but reports for 0 and 2. Each pass reopens the same slot, so the slot is left on the
    // last number's rows.
    for (const int n : check.numbers) {
        core::OpenTable(core::Slot::SecondProcessTables, u"*"_s, u"estype=?"_s, QString(), {n});
        if (core::SlotRecordset(core::Slot::SecondProcessTables).RecordCount() > 0)
            list.push_back({ProcessTablesSet, n, 0, 0});
    }
    if (tables)
        *tables = std::move(list);
    text = RangeListText(check.numbers);
    return true;
}

int pictureRecordCount()
{
    // An open recordset is used as it stands. Otherwise the slot is opened and fetched again,
    // since the pointer taken before is null or closed.
    core::RecordsetPtr rs = core::SlotRecordsetPtr(PicturesSet);
    if (!rs || !rs->isOpen()) {
        core::OpenTable(PicturesSet, u"def"_s);
        rs = core::SlotRecordsetPtr(PicturesSet);
    }
    return rs->RecordCount();
}

bool validatePictureRecords(QString &text)
{
    if (text.isEmpty())
        return refuse(u"No records specified for Listing"_s);
    if (text == u"ALL"_s)
        return refuse(u"Sorry, you can't do all of them."_s);
    // Numbers start at 0, so with 12 records 11 is the last one allowed. No records give -1, and
    // every number is then refused.
    const int highest = pictureRecordCount() - 1;
    if (hasPunctuation(text))
        return refuse(u"Periods, Colons, or SemiColons not allowed"_s);
    const RangeCheck check = CheckRangeList(text, highest, PictureRecordMessages());
    if (check.refusal)
        return refuse(*check.refusal);
    text = RangeListText(check.numbers);
    return true;
}

// The count of extra lines after flag 60: digits only, and the lines must
// stay within the flag table.
bool validateFlagCount(const QString &text)
{
    const auto value = digitsValue(text);
    if (!value)
        return refuse(text + u" is not numeric"_s);
    // 195 passes, as 195 + 60 is 255, and 196 is refused. The sum is done in long long, so a value
    // capped at INT_MAX cannot overflow it.
    if (*value + FlagsBeforeNotes > HighestFlag)
        return refuse(text + u" extra entries would take it out of the table"_s);
    return true;
}

} // namespace

const RangeMessages &ProcessTableMessages()
{
    // Built on the first call and kept, so the returned reference stays valid. The first three
    // texts start with a blank because the refused item is put in front of them.
    static const RangeMessages m{u" is outside range of Process Tables"_s, u" is outside range of Process Tables"_s,
                                 u" is outside range of Process Tables"_s, u"too many dashes in a row"_s};
    return m;
}

const RangeMessages &PictureRecordMessages()
{
    static const RangeMessages m{u" is outside range of Graphics Table"_s, u" is outside range of  Graphics table"_s,
                                 u" is outside range of Graphics Table"_s, u"Too many dashes in a row"_s};
    return m;
}

// The set does the sorting and drops repeats: "5,1-3,2" gives 1, 2, 3, 5. The split keeps empty
// items, so "1," is refused for the empty text after its comma. A refusal discards the numbers
// gathered before it.
RangeCheck CheckRangeList(const QString &text, int highest, const RangeMessages &messages)
{
    std::set<int> chosen;
    const bool inList = text.contains(u',');
    for (const QString &item : text.split(u',')) {
        if (auto refusal = checkItem(item, inList, highest, messages, chosen))
            return {{}, std::move(refusal)};
    }
    return {std::vector<int>(chosen.begin(), chosen.end()), std::nullopt};
}

// The result is itself a valid list, so an accepted text can be checked again and gives the same
// numbers.
QString RangeListText(const std::vector<int> &numbers)
{
    QStringList parts;
    for (const int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

int HighestProcessTable()
{
    // The first of the entries by process table, highest first: only its number is read.
    const QVariant highest = core::AdventureConnection().scalar(
        u"Select estype from "_s + QString::fromUtf16(core::SlotCatalogue(core::Slot::SecondProcessTables).table) +
        u" where estype>=0 order by estype desc limit 1"_s);
    // The -1 for "no entries" lies below every number a user can type, so CheckRangeList then
    // refuses them all.
    return highest.isValid() && !highest.isNull() ? highest.toInt() : -1;
}

bool ParsePrintRanges(QString &rangeText, bool specialListing, std::vector<PrintTableEntry> *tables)
{
    return validateProcessTables(rangeText, specialListing, tables);
}

bool ValidateTxtNum(QString &options, int currentSet, bool specialListing, std::vector<PrintTableEntry> *tables)
{
    // Done before the switch because the picture and flag checks do not collapse the text
    // themselves. The caller's text can therefore change even when the check fails.
    options = core::CollapseText(options);
    switch (currentSet) {
    case ProcessTablesSet:
        return validateProcessTables(options, specialListing, tables);
    case PicturesSet:
        return validatePictureRecords(options);
    case FlagsSet:
        return validateFlagCount(options);
    case ProcDescSet:
        // Any text: what is no number asks for no extra entries.
        return true;
    default:
        return false;
    }
}

} // namespace orvix::printing
