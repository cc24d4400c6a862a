#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace orvix::core {
class Recordset;
}

namespace orvix::printing {

class ReportRun;

// Small pieces the listings share.

// A template line that takes no values (headings and rules).
QString FixedLine(const QString &templateText);

// The whole number a stored token or field holds (an optional sign, then
// decimal digits, blanks around ignored); nullopt for anything else. Tokens
// of stored texts go through this before they reach a query.
std::optional<int> WholeNumber(const QVariant &value);
// The same for a text (a Null value reads as an empty text).
std::optional<int> WholeNumber(QStringView text);
inline std::optional<int> WholeNumber(const QString &text)
{
    return WholeNumber(QStringView(text));
}

// A number column as the "%s" directive of `width` lays it out, except that
// a number wider than the column is printed whole (the caller puts a blank
// after it); a value that is no number (Null included) leaves the column
// blank instead of ending the listing.
QString NumberColumn(const QVariant &value, int width);
// A stored value right-aligned in `width` characters and never cut.
QString RightAligned(const QVariant &value, int width);
// The width of the columns of location, object and message numbers: three
// digits, and five in an Orvix adventure, whose numbers may pass 999.
int EntryNumberWidth();
// The same for the "%n" directive (natural width); blank for no number.
QString NaturalNumber(const QVariant &value);
// The characters NumberColumn prints a value in (0 for no number), and the
// characters RightAligned prints it in.
int NumberLength(const QVariant &value);
int TextLength(const QVariant &value);
// The width of a column that shows field `column` of every row: at least
// `least` (its heading's, or the adventure's usual width), and as wide as
// the longest value `length` gives, so that a number past 999 leaves the
// columns after it under their headings.
int ColumnWidth(const core::Recordset &rows, int column, int least, int (*length)(const QVariant &) = NumberLength);

// Prints the lines of a wrapped text as blocks of one line each, in the
// count-first form (or check-first when `checkFirst`), `line(i, text)` giving
// the listing line of piece i. False when the run stops.
template <typename LineOf>
bool PrintWrappedRows(ReportRun &run, const QStringList &pieces, bool checkFirst, LineOf line);

} // namespace orvix::printing

#include "printing/ReportRun.h"

namespace orvix::printing {

template <typename LineOf>
bool PrintWrappedRows(ReportRun &run, const QStringList &pieces, bool checkFirst, LineOf line)
{
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (!(checkFirst ? run.testFirst(1) : run.countFirst(1)))
            return false;
        if (run.lineVisible())
            run.print(line(i, pieces.at(i)));
    }
    return true;
}

} // namespace orvix::printing
