#pragma once

#include "Replay.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvix::walkthrough {

// What Accept makes of the walkthrough file `bytes` (the very bytes `outcome`
// replayed: its digest) with the present answers of its replay. The file is
// the author's to the byte: only the answers of the turns that differ, or
// have none recorded, are written (where the old answer's first line stood,
// else after the input); every other line is kept as it stands, its command
// as typed and its own line end. New lines take the file's most frequent line
// end. A file written by hand takes the full form: a heading before its
// lines, and each input marked ("> ", ">> " for a question's answer) before
// the text the author typed. nullopt and *error when the bytes are not those
// the replay read.
std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const ReplayOutcome &outcome, QString *error);

} // namespace orvix::walkthrough
