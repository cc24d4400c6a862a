#pragma once

// The one gate every import passes before its new adventure is kept: the
// checks Verify makes of stored rows (PlayChecks.h) run over what the
// reader stored, and each finding is named at the line of the file its row
// came from (SourceLines.h).

#include "Findings.h"
#include "SourceLines.h"

#include <functional>
#include <optional>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::verify {

struct NamedFinding
{
    Finding finding;
    SourceLine line; // number 0 for a row no line gave (one the import added)
};

// Every finding of the stored-row checks over the open adventure, as the
// type it stores (table Adventure) plays it, each with its line, in the
// order of the file; findings no line gave come last.
std::vector<NamedFinding> StoredRowFindings(core::Connection &db, const SourceLines &lines);

// The finding at its line, quoted as written: `Line 226: ...: "MESSAGE 256"`
// ("<file> line 226" where the line names its file); the finding alone,
// said to be of a row the import added, when no line gave it.
QString AtItsLine(const NamedFinding &named);

struct StoredRowsRefusal
{
    QString message; // the first finding at its line
    int line = 0;    // its line (0: none)
    QString problem; // the message after its place ("Line 226: ")
};

// The gate: none when the checks find nothing but notes, each of which
// then goes to `status` at its line (the row is kept); otherwise each
// finding at its line goes to `status`, and the first is the refusal.
std::optional<StoredRowsRefusal> RefuseStoredRows(core::Connection &db, const SourceLines &lines,
                                                  const std::function<void(const QString &)> &status);

} // namespace orvix::verify
