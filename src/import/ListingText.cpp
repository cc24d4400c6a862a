/*
 * Cuts fixed columns out of listing lines and turns their text into checked numbers. The two
 * parsers return nullopt on input they refuse, while RequireWhole wraps ParseWhole and throws a
 * ListingFault carrying the line number and the accepted range.
 */
#include "ListingText.h"

#include "core/Error.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

QString ListingFault::message() const
{
    if (m_line <= 0)
        return m_problem;
    return u"Line "_s + QString::number(m_line) + u": "_s + m_problem;
}

QString Columns(const QString &line, int from, int to)
{
    // A start past the end gives an empty string; an end past it is cut short by mid, so columns 3
    // to 10 of a 5-character line give 3 characters.
    if (from < 1 || to < from || from > line.size())
        return QString();
    return line.mid(from - 1, to - from + 1);
}

bool ColumnIs(const QString &line, int column, QChar ch)
{
    return column >= 1 && column <= line.size() && line.at(column - 1) == ch;
}

qsizetype NumberedLineColon(const QString &line)
{
    qsizetype digits = 0;
    while (digits < line.size() && line.at(digits) >= u'0' && line.at(digits) <= u'9')
        ++digits;
    // For "0012: Hall" the digit count is 4, which is also the colon's 0-based index.
    return digits >= 4 && digits < line.size() && line.at(digits) == u':' ? digits : -1;
}

std::optional<int> ParseWhole(const QString &text, int minimum, int maximum)
{
    const QString t = text.trimmed();
    // Eleven characters hold a sign and ten digits, enough for any 32-bit int, and keep the 64-bit
    // conversion below from overflowing before the range check.
    if (t.isEmpty() || t.size() > 11)
        return std::nullopt;
    qsizetype i = 0;
    if (t.at(0) == u'-' || t.at(0) == u'+')
        i = 1;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t.at(k) < u'0' || t.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return int(value);
}

int RequireWhole(const QString &text, int minimum, int maximum, int line, const QString &what)
{
    const auto value = ParseWhole(text, minimum, maximum);
    if (!value)
        throw ListingFault(line, what + u" \""_s + core::QuotedStart(text.trimmed())
                                     + u"\" is not a whole number from "_s + QString::number(minimum)
                                     + u" to "_s + QString::number(maximum) + u"."_s);
    return *value;
}

std::optional<int> ParseHexByte(const QString &field)
{
    if (field.size() < 3 || field.size() > 4 || field.at(0) != u'0' || (field.at(1) != u'x' && field.at(1) != u'X'))
        return std::nullopt;
    int value = 0;
    for (const QChar c : QStringView(field).mid(2)) {
        const bool isHex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!isHex)
            return std::nullopt;
        // "0x5c" gives 5, then 5 * 16 + 12 = 92; two digits at most keep the result within 0 to
        // 255.
        value = value * 16 + QStringView(&c, 1).toInt(nullptr, 16);
    }
    return value;
}

} // namespace orvix::import
