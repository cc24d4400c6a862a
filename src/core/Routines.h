#pragma once

#include <QString>
#include <QVariantList>

#include <cstdint>

namespace orvix::core {

// The small text and list routines every subsystem uses. None of them touches
// the database, a window or a file. Contract violations (a negative index, a
// start below its minimum, an overflow) raise OrvixError.
//
// Character classes use the Windows-1252 code of a character (0-255); a
// character the code page lacks counts as a code above 126.

// Field `index` (0-based) of `text` split at `separator`. Past the last field
// it returns the separator itself, so callers walk fields until the result
// equals the separator; for the separator "\0" the end marker is "". An empty
// text has no fields: index 0 gives "", any other index the separator.
QString GetField(int index, const QString &separator, const QString &text);

// Zero-based substring; a negative length means all the rest.
QString SubStr(const QString &text, int start, int length = -1);

// 0-based position of `search` at or after the 1-based `start`, or the length
// of `text` when there is none.
int FindText(const QString &search, const QString &text, int start = 1);
bool ContainsText(const QString &search, const QString &text, int start = 1);

// 0-based index of the first element of `list` equal to `item`, or -1.
int ItemIndex(const QString &item, const QString &separator, const QString &list);

// Applies a comma list of named functions ("compress,trim") to the text in order.
QString StringFunctions(const QString &text, const QString &names);

// Whether `ch` is a letter of a word of a stored text: a letter, but never
// the stored newline mark (a letter to Unicode), which parts words like a
// blank. The one rule wherever a stored text is split into words.
bool IsWordLetter(QChar ch);
// Whether the input line keeps `ch` as typed: a character from code 32 to
// 126, or a letter above it (IsWordLetter). CompressText turns every other
// into a blank, so no word that holds one can be typed.
bool InputLineKeeps(QChar ch);
// Control characters and characters above code 126 become blanks, runs of
// blanks one blank; letters above 126 (but the stored newline mark) stay, so
// that a word keeps its letters.
QString CompressText(const QString &text);
// The first `length` characters of `text` (all of it for 0 or less),
// counted as characters, not as halves of one.
QString FirstCharacters(const QString &text, int length);
// Each letter of `text` in upper case, one character for one: the case fold
// a word is compared by, in the program and in its statements (upperword()).
// A Windows-1252 letter whose capital the code page lacks (µ) stays itself.
QString FoldLetters(const QString &text);
QString CollapseText(const QString &text);
bool IsBlankChar(const QString &ch);
bool IsVisibleChar(const QString &ch);

// A random whole number from 1 to n.
int RandomInt(int n);

// The text broken into lines of at most width + 1 characters, with CR LF
// between them; each line keeps the blank that closes it. A width below 2
// wraps as 2.
QString WrapText(const QString &text, int width);
// The number of CR LF pairs WrapText(text, width) holds, found without
// building the text: a count of lines needs no lines.
int WrapTextLineEnds(QStringView text, int width);

int CountOccurrences(const QString &text, const QString &sub);
QString RepeatText(int count, const QString &text);

// The largest value of the list as a 16-bit integer; -32768 for an empty list.
int16_t MaxArrayValue(const QVariantList &values);

// In-place arithmetic with the widths of the old program: a result outside the
// width raises OrvixError and leaves `a` unchanged.
void AddInt(int16_t &a, int b);
void SubtractInt(int16_t &a, int b);
void AddLong(int32_t &a, int64_t b);
void AppendText(QString &s, const QString &t);
void AppendLine(QString &s, const QString &t);

} // namespace orvix::core
