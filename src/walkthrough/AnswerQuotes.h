#pragma once

// Two answers quoted where they differ, for a line that says they do.

#include <QString>

#include <utility>

namespace orvix::walkthrough {

// Each of two answers by its words, quoted ("...") around the first place
// they differ, at most about `longest` characters of each, "..." standing
// for what is left out before and after: two quotes cut from their starts
// before that place would read alike.
std::pair<QString, QString> QuotedDifference(const QString &a, const QString &b, qsizetype longest = 200);

// The letters the code page of the files lacks that `was` holds where `now`
// holds '?' in their place, each once, in the order they stand ("Ł"); ""
// when the two differ otherwise anywhere.
QString LettersBecomeQuestionMarks(const QString &was, const QString &now);

} // namespace orvix::walkthrough
