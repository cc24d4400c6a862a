#pragma once

// The tables and settings the dedicated comparisons of the texts, words,
// exits, objects and entries leave: every table of the catalogue, row by
// row and column by column, and every column of the Adventure row.

#include "AdventureComparison.h"

namespace orvix::core {
class Connection;
}

namespace orvix::formats::detail {

// Every table of the catalogue the dedicated comparisons do not cover.
void CompareCatalogueTables(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                            const ComparisonScope &scope);

// Every column of the Adventure row but the readers' own bookkeeping.
void CompareAllSettings(AdventureDifferences &out, core::Connection &written, core::Connection &read,
                        const ComparisonScope &scope);

} // namespace orvix::formats::detail
