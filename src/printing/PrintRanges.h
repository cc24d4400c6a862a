#pragma once

#include "printing/ReportState.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvix::printing {

// The words a range check uses for its refusals; the process tables and the
// picture records word some of them differently.
struct RangeMessages
{
    QString outsideInRange;  // a part of a range outside the allowed numbers
    QString outsideInList;   // an item without "-" outside them, in a comma list
    QString outsideAlone;    // the whole text one number outside them
    QString tooManyDashes;
};

const RangeMessages &ProcessTableMessages();
const RangeMessages &PictureRecordMessages();

// A list of numbers and ranges ("1,3-5,9"), already collapsed, checked
// against the numbers 0 to `highest` (none when `highest` is below 0).
// Numbers are decimal digits only and compared however large. On success
// the chosen numbers in ascending order, each once; else the message of the
// first refused item. Only the grammar and the range are checked here.
struct RangeCheck
{
    std::vector<int> numbers;
    std::optional<QString> refusal;
};
RangeCheck CheckRangeList(const QString &text, int highest, const RangeMessages &messages);

// The chosen numbers as the normalised list: "1,3,4,5".
QString RangeListText(const std::vector<int> &numbers);

// The highest process table number in use, or -1 when there is no process entry.
int HighestProcessTable();

// Checks a range of process tables typed by the user ("ALL", N, M-N, comma
// lists) and, when accepted, replaces `rangeText` with the normalised list
// and, given `tables`, fills it with one report per chosen table that has
// entries. A refusal is shown in a message box titled "Error" (through the
// prompt service) and returns false; `rangeText` then holds the collapsed
// text ("ALL" expanded) and `tables` is unchanged. With `specialListing`, a
// text naming more than one table is refused.
bool ParsePrintRanges(QString &rangeText, bool specialListing = false,
                      std::vector<PrintTableEntry> *tables = nullptr);

// The print options dialog's check of its range or count box for table
// `currentSet`: process tables (6, filling `tables` as ParsePrintRanges
// does), picture records (34), extra lines after flag 60 (9) or extra
// entries (15, where any text is taken). Other tables are refused without
// a message. Replaces `options` with the collapsed text, and for tables 6
// and 34 on success with the normalised list.
bool ValidateTxtNum(QString &options, int currentSet, bool specialListing,
                    std::vector<PrintTableEntry> *tables = nullptr);

} // namespace orvix::printing
