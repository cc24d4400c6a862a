#pragma once

#include <QString>

#include <functional>

namespace orvix::ide {

// The shared flags between the verifier and its callers (Run & Test, the
// export, File > Verify).
struct VerifyState
{
    // True: the verifier window closes itself when the check passes.
    bool RunTestMode = false;
    // The export target ("UnOrv", "PCOrv", "ACE", "Orvix"); empty for Run & Test
    // and File > Verify, which run the condition/action check instead.
    QString SourceType;
    bool VerifyPassed = false;
    // Set whenever the verifier window is finished with, however it closed.
    bool VerifyDone = false;
    // Set once an adventure has been played from the authoring program.
    bool StartedFromIDE = false;
    // Why the export's work copy could not be written ("Cannot write the
    // work copy in <folder>: <reason>"), when that alone failed the check:
    // the folder and the disk are at fault, not the adventure. Empty
    // otherwise; each check for an export target sets it anew.
    QString WorkCopyFailure;
};

VerifyState &verifyState();

// Where the check writes its lines: `noCr` appends without a line break.
using StatusSink = std::function<void(const QString &text, bool noCr)>;

// The availability column of an export target in tables CondActs and
// Commands, and whether its drawing commands are checked (the ACE target
// is the PC Orv source it writes); an empty column for a target without one
// (any value an import left behind).
struct ExportTarget
{
    QString column;
    bool checkGraphics = false;
};
ExportTarget ExportTargetOf(const QString &sourceType);

// Checks the open adventure and writes each finding through `add`. `caption`
// opens the first line; `yield` is called about every 50 ms inside the long
// loops so a window keeps painting. True when nothing was found. `warned`,
// when given, is set when a warning was written (the letters the character
// sets draw as glyphs), which leaves the result true. Writes nothing to the
// database; database errors raise core::OrvixError.
bool VerifyAdventure(const QString &caption, const StatusSink &add, const std::function<void()> &yield = {},
                     bool *warned = nullptr);

} // namespace orvix::ide
