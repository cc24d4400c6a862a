#pragma once

#include <QString>

namespace orvix::core {

// The program's own reversible text scramble. Modes:
//   0 substitute with alphabet one, 1 undo mode 0,
//   2 substitute with alphabet two, 3 undo mode 2,
//   4 random shift with a marker letter then mode 0, 5 undo mode 4.
// Other modes give "". Mode 4 raises OrvixError for a character whose code is
// below the drawn shift or outside Windows-1252; mode 5 for a raised code
// beyond 255.
//
// Alphabet two also derives every database password from the file's name, so
// both alphabets are frozen: they can be replaced through the settings
// ("Scramble/Alphabet1", "Scramble/Alphabet2"), but the defaults must never
// change or existing files can no longer be opened.
QString ScrambleText(const QString &text, int mode);

// The alphabets in use (95 characters each, a permutation of codes 32-126).
QString ScrambleAlphabet(int which);
QString DefaultScrambleAlphabet(int which);
// A text is a valid alphabet when it holds every code 32-126 exactly once.
bool IsValidScrambleAlphabet(const QString &alphabet);

} // namespace orvix::core
