#pragma once

// The lines of an export's report as causes of answers, for the proof of
// its read-back by play: each line with the changes it names, as data.

#include "walkthrough/ReadBackVerdicts.h"

#include <QString>

#include <memory>

#include <vector>

namespace orvix::formats {
struct LeftOutLine;
struct OrvRulesConversion;
struct ReadBackResult;
} // namespace orvix::formats

namespace orvix::ide {

// What the writer of `format` ("UnOrv", "PCORV", "ACE", "Orvix") converts
// of the open adventure to play under the Orv rules (inactive for a format
// that keeps the adventure's rules).
formats::OrvRulesConversion ConversionFor(const QString &format);

// The change of type `conversion` makes of the open adventure, to be read
// back by `format`'s reader, as a proof applies it (the game converted as
// the writer converts it); none where it converts nothing. Made while the
// adventure is open, before its read-back.
std::shared_ptr<const walkthrough::GameConversion> ConvertedGame(const formats::OrvRulesConversion &conversion,
                                                                 const QString &format);

// The causes the report of an export names, in its order: the lines of the
// conversion, the writer's lines of the texts it left out (`leftOut`), one
// line per group of the read-back's differences (the changes, then what the
// format cannot carry; without the texts left out; a change of type applied
// as `converted`) and the note of the letters of a typed word the read-back
// reads.
std::vector<walkthrough::Cause> ExportCauses(const formats::ReadBackResult &back,
                                             const formats::OrvRulesConversion &conversion,
                                             const std::vector<formats::LeftOutLine> &leftOut = {},
                                             std::shared_ptr<const walkthrough::GameConversion> converted = {});

} // namespace orvix::ide
