#pragma once

// What a stored text and an object may hold, as every reader of an import,
// the editors and the verifier hold them to it.

#include <QString>

#include <optional>

namespace orvix::adventure {

// An object's weight, as the object editor takes it.
inline constexpr int LightestWeight = 0;
inline constexpr int HeaviestWeight = 63;
// Why `weight` is no object's weight ("the weight 64 is outside 0 to 63
// that an object may weigh"); empty when it is one.
QString WeightProblem(qint64 weight);

// The first control character of a line of a text (C0 but TAB, DEL, C1),
// or none: the engine shows none of them, and a damaged file is full of them.
std::optional<QChar> ControlCharacterIn(QStringView line);

// The refusal of a line that holds `c`: "the text holds the control
// character 0x07, which no text may hold".
QString ControlCharacterRefusal(QChar c);

// The tag a TAB of a text becomes: the engine moves to the next tab stop.
QString TabTag();

// The status note of a line whose TABs became the tab tag.
QString TabNote();

} // namespace orvix::adventure
