#pragma once

#include <QString>

namespace orvix::adventure {

// A process entry's number (canum) is a 16-bit column: an import that
// numbers entries itself can give none above this.
inline constexpr int HighestEntryNumber = 32767;

// Empty when `number` fits the column; otherwise the refusal of the entry
// `w1 w2` of process table `process`, naming the table, the entry and the
// limit. Every import that numbers entries asks before it stores one, so an
// adventure that could never be exported is refused at its import.
QString EntryNumberRefusal(int number, const QString &w1, const QString &w2, int process);

} // namespace orvix::adventure
