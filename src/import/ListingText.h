#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace orvix::import {

// A fault in an import file: the 1-based line it was found on (0 when it
// concerns the file as a whole) and what is wrong, in the program's words.
// Raised inside a reader and caught by its entry point, which reports it and
// throws the half-built database away; it never leaves the library.
class ListingFault : public std::runtime_error
{
public:
    ListingFault(int line, const QString &problem)
        : std::runtime_error(problem.toStdString()), m_line(line), m_problem(problem) {}
    int line() const { return m_line; }
    const QString &problem() const { return m_problem; }
    // "Line 12: ..." or the problem alone for line 0.
    QString message() const;

private:
    int m_line;
    QString m_problem;
};

// Characters `from` to `to` (1-based, inclusive) of the line; fewer, or none,
// where the line is shorter.
QString Columns(const QString &line, int from, int to);
// True when the character at 1-based column `column` is `ch`.
bool ColumnIs(const QString &line, int column, QChar ch);

// Where the colon of a numbered line stands (0-based): a line that starts
// with four or more digits and a colon, as every entry's header does; -1
// for any other line.
qsizetype NumberedLineColon(const QString &line);

// A whole decimal number with an optional sign and blanks around it, within
// [minimum, maximum]; nothing else ("0.", "1e2", "12abc", "" are refused).
std::optional<int> ParseWhole(const QString &text, int minimum, int maximum);

// The same, raising ListingFault on `line` with `what` naming the value.
int RequireWhole(const QString &text, int minimum, int maximum, int line, const QString &what);

// A glyph byte as a listing writes it, read whole: "0x" (or "0X") and one or
// two hexadecimal digits, upper or lower case; nullopt for anything else
// ("200", "0x256", "0x+5c"), which is never read as some other byte.
std::optional<int> ParseHexByte(const QString &field);

} // namespace orvix::import
