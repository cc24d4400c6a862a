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
// `text` with each TAB the tab tag.
QString WithTabsAsTags(const QString &text);

// Why a field cannot keep a text typed or pasted into it, by the one rule of
// what a column holds: a line break in a field of one line, a TAB in a field
// that takes no tags (one that takes them keeps it as the tab tag), any other
// control character in every field. Empty when the field keeps the text; the
// reason starts in upper case, for the editors to put after the box's name.
QString TypedCharacterProblem(QStringView text, bool oneLine, bool tagsAllowed);

// The one rule for a character set's name (the Characters table's
// charsetname), which the Add box, the character-set file's reader and
// writer and Verify hold: one line, no TAB nor other control character, not
// the letter Œ, as the column takes no tags, and no letter Windows-1252 (the
// file's code page) lacks, which the file would hold as "?". Why `name` breaks it,
// starting in upper case with no advice to a typing author (as TypedCharacterProblem
// gives it for a box's name to go before); empty when the name keeps.
QString CharSetNameProblem(const QString &name);

// The status note of a line whose TABs became the tab tag.
QString TabNote();

// The tag of the print comma: the printer moves on to column 16, or to a new
// line when the line is past it.
QString PrintCommaTag();
// `text` with each print comma tag (in any letter case) a blank, for a
// format that cannot hold the tag: the words it parted stay apart.
QString WithPrintCommasAsBlanks(const QString &text);

// The letter Œ (Windows-1252 code 140) is the character of the stored
// line-break mark, so a text stores the letter as the character code tag,
// which the printer shows as the letter.
QString LetterOeTag();
// A line of a text as read from a file or typed, its every letter Œ the tag
// (before its lines are joined with the stored mark).
QString WithLetterOeAsTag(const QString &line);
// `text` with each `lineEnd` the stored line-break mark; in a marked-up
// text each letter Œ becomes its tag first, apart from the breaks.
QString LinesAsStored(const QString &text, QStringView lineEnd, bool markedUp);
// Whether `column` of `table` (names in any letter case) holds a marked-up
// text: the descriptions, messages and the adventure's own texts.
bool IsMarkedUpText(QStringView table, QStringView column);
// A line of a stored text (no stored mark in it) with the tag of the letter
// Œ the letter again, for a file that holds the letter.
QString WithLetterOe(const QString &line);

} // namespace orvix::adventure
