#pragma once

#include <QStringList>

namespace orvix::formats {

// The colour number (0-7) the extract writes for a stored colour `colour`;
// `kind` 1 (ink) falls back to 0 and any other (paper) to 7.
int ExtractColourNumber(unsigned int colour, int kind);

// The line of the drawing command numbered `number` (table Commands), `t`
// being the command and its parameters; a null text for a command the
// extract has no line for. Raises core::OrvixError on a parameter that is
// not a number, or an over/inverse value other than 0, 1, 10 or 11.
QString ExtractCommandLine(int number, const QStringList &t);

} // namespace orvix::formats
