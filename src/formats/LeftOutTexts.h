#pragma once

// The texts a writer leaves out of its file, as data. The report names each
// once, in the writer's own line: no other line lists it (a line lists
// what the written file holds), and the writer's line is a cause a replay
// of the read-back may prove.

#include "core/RowChanges.h"

#include <QString>

#include <vector>

namespace orvix::formats {

struct ReadBackResult;
enum class TextTable;

struct LeftOutText
{
    QString item; // as the report names it ("Message 1")
    // The text of the open adventure as stored, set to the empty text the
    // reader takes for an entry that holds none.
    core::RowChange change;
};

// A line of the writer's report and the texts it names as left out.
struct LeftOutLine
{
    QString line; // as the writer wrote it to the status
    std::vector<LeftOutText> texts;
};

// Text `number` of `table` of the open adventure, left out: item and change.
LeftOutText TextLeftOut(TextTable table, int number);

// The read-back's differences without the items of `lines`' texts (only
// the differences of their text column: a location's exits stay); its
// `leftOut` counts the texts that were named there, and is returned.
int WithoutLeftOutTexts(ReadBackResult &result, const std::vector<LeftOutLine> &lines);

} // namespace orvix::formats
