#pragma once

// The one rule for the letter Œ in text that enters the store. Its
// Windows-1252 code (140) is the character of the stored line-break mark, so
// a text may hold the character only as a line break, and the letter only as
// its character code tag. The rule is held where text enters: what an author
// types into an editor or a settings page, and what a reader takes from a
// file. The data layer writes what it is given, so a stored value an upgrade,
// a correction, Key Change or an Update of another field moves keeps every byte.

#include <QString>
#include <QVariant>

namespace orvix::core {

// The tag that stands for the letter Œ in a text that takes tags.
QString LetterOeTag();

// Whether `column` of `table` (any letter case) takes mark-up tags: the
// descriptions, messages and the adventure's own texts.
bool TakesTags(QStringView table, QStringView column);
// Whether `column` of `table` is one of the stored texts whose line breaks
// are the stored mark (the catalogue's texts of the table, but a location's
// short description, whose line ends are kept as typed).
bool TakesLineBreaks(QStringView table, QStringView column);

// Whether `column` of `table` is a text of several lines whose line ends are
// kept as typed rather than as the stored mark (the author, a location's
// short description): they are stored as CR LF.
bool KeepsTypedLineEnds(QStringView table, QStringView column);

// The refusal of the letter in `what` ("this description", "the field word").
QString LetterOeRefusal(const QString &what);

// Why `column` of `table` cannot keep the letter Œ that `typed` holds, for a
// box to put after its name ("The letter Œ cannot be kept in this field:
// ..."); empty when the text holds none or the column keeps it as its tag.
QString LetterOeProblem(QStringView table, QStringView column, QStringView typed);

// A typed text (or a line of a file) as `column` of `table` stores it: each
// letter Œ its tag where the text takes tags, and a refusal (OrvixError)
// where it takes none; then, in a text that takes line breaks, each line end
// (CR LF, CR or LF) the stored mark, and in a text that keeps its typed line
// ends each one CR LF. Line ends elsewhere are kept.
QString TypedTextAsStored(QStringView table, QStringView column, const QString &typed);

// The same rule for a value that enters `column` of `table` already in the
// stored form (its line breaks the stored mark): in a text that takes line
// breaks the character is its line break and stays; elsewhere it can only be
// the letter, kept as its tag where the column takes tags and refused
// (OrvixError) where it takes none. Other values pass unchanged. Only the
// entry paths call it; the data layer never does.
QVariant WithStoredLetterRule(QStringView table, QStringView column, const QVariant &value);

} // namespace orvix::core
