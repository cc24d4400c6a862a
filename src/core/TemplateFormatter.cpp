/*
 * Expands a template into one string by walking its fields from left to right. Literal fields are
 * copied; a field starting with "%" is a directive, whose letter picks a case that appends to the
 * result. Directives draw their values from one shared cursor, so the values must stand in the
 * order in which the directives use them. Helpers convert a value to a number, text or date, and
 * raise an error when it does not fit, which abandons the partly built result.
 */
#include "TemplateFormatter.h"

#include "Error.h"
#include "Routines.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Hands out the values one at a time. It keeps a reference to the list, so the list must outlive
// the cursor. Values left over at the end are ignored.
class ValueCursor
{
public:
    explicit ValueCursor(const QVariantList &values) : m_values(values) {}

    const QVariant &next()
    {
        if (m_next >= m_values.size())
            throw OrvixError(u"The template needs more values than were given"_s);
        return m_values.at(m_next++);
    }

private:
    const QVariantList &m_values;
    qsizetype m_next = 0;
};

bool isNumericType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar: case QMetaType::Long:
    case QMetaType::ULong: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Null raises here, while valueText turns it into an empty string. True counts as -1, not 1. Text
// is accepted if it reads as a number once trimmed, so " 12 " gives 12.
double toNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        throw OrvixError(u"Invalid use of Null"_s);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    bool ok = false;
    double d = isNumericType(v) ? v.toDouble(&ok) : v.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw OrvixError(u"Type mismatch: "_s + v.toString() + u" is not a number"_s);
    return d;
}

// Rounds before checking the range; under the default rounding mode halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4. 32767.4 still fits, 32767.5 overflows. The check also
// keeps the cast defined.
int toInt16(const QVariant &v)
{
    const double d = std::nearbyint(toNumber(v));
    if (d < -32768 || d > 32767)
        throw OrvixError(u"Overflow"_s);
    return int(d);
}

qint32 toInt32(const QVariant &v)
{
    const double d = std::nearbyint(toNumber(v));
    if (d < -2147483648.0 || d > 2147483647.0)
        throw OrvixError(u"Overflow"_s);
    return qint32(d);
}

// Reads a number written in the template itself. Unlike a number taken from the values it is not
// rounded: "3.5" is refused, and so are an empty text and a negative count.
int parseCount(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        throw OrvixError(u"Type mismatch: "_s + text + u" is not a number"_s);
    if (n < 0)
        throw OrvixError(u"Invalid procedure call or argument"_s);
    return n;
}

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QDateTime:
        return QLocale().toString(v.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(v.toDate(), QLocale::ShortFormat);
    default:
        return v.toString();
    }
}

// A plain date becomes the start of that day. Anything else is read as ISO text, so null or an
// empty text raises.
QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODate);
    if (!dt.isValid())
        throw OrvixError(u"Type mismatch: "_s + v.toString() + u" is not a date"_s);
    return dt;
}

QString timeText(const QDateTime &dt)
{
    return dt.toString(u"hh:mm:ss"_s);
}

QString dateTimeText(const QDateTime &dt)
{
    const QString month = QLocale().monthName(dt.date().month(), QLocale::ShortFormat);
    return dt.toString(u"dd"_s) + u'-' + month + u'-' + dt.toString(u"yyyy"_s) + u' ' + timeText(dt);
}

// Reads the width of an aligning directive; `formatted` computes the value's
// text after the width has been consumed.
template <typename Format>
QString alignField(const QString &param, ValueCursor &values, Format formatted, int *widthOut)
{
    // A "*" width is taken from the values before formatted() runs, so the list holds the width
    // first and then the value. Swapping the two steps would mix them up.
    int width = 0;
    if (param.startsWith(u'*'))
        width = toInt16(values.next());
    if (width < 0)
        throw OrvixError(u"Invalid procedure call or argument"_s);
    const QString text = formatted();
    // With no parameter the width is the text's own length, so nothing is padded or cut. A written
    // width is parsed here, after the value has been consumed.
    if (width == 0)
        width = param.isEmpty() ? int(text.size()) : parseCount(param);
    *widthOut = width;
    return text;
}

// Cuts as well as pads: "14:05:09" at width 5 becomes "14:05".
QString padRight(const QString &text, int width)
{
    return text.size() >= width ? text.left(width) : text + QString(width - text.size(), u' ');
}

} // namespace

QString FormatTemplate(const QString &templateText, const QVariantList &valueList)
{
    static const QString kBang = u"!"_s;
    ValueCursor values(valueList);
    QString result;

    for (int i = 0;; ++i) {
        QString field = GetField(i, kBang, templateText);
        // GetField answers with the separator itself once the fields run out. No field can contain
        // the separator, so a literal "!" has to be written as %e.
        if (field == kBang)
            return result;
        if (!field.startsWith(u'%')) {
            result += field;
            continue;
        }
        if (field.size() < 2)
            continue;
        const QChar letter = field.at(1).toUpper();
        int width = 0;

        switch (letter.unicode()) {
        case u'A': case u'R': case u'M': {
            const QString text = alignField(field.mid(2), values, [&] { return valueText(values.next()); }, &width);
            // A text that is too long is cut, not refused: "abcdef" at width 4 gives "cdef" for R
            // and "abcd" for A and M.
            if (text.size() >= width) {
                result += letter == u'R' ? text.right(width) : text.left(width);
            } else if (letter == u'A') {
                result += padRight(text, width);
            } else if (letter == u'R') {
                result += QString(width - text.size(), u' ') + text;
            } else {
                // Half of the spare width goes to the left and padRight fills the rest. "cat" at
                // width 5 gets one space on each side; at width 6 the half is 1.5, rounded to 2,
                // leaving one on the right.
                const int left = int(std::nearbyint((width - text.size()) / 2.0));
                result += padRight(QString(left, u' ') + text, width);
            }
            break;
        }
        case u'S': case u'Z': {
            const QString text = alignField(field.mid(2), values,
                                            [&] { return QString::number(toInt16(values.next())); }, &width);
            // A number is never cut, since that would show a wrong value: 1234 at width 3 gives
            // "***". With room to spare, 7 gives "  7" for S and "007" for Z.
            if (text.size() > width)
                result += QString(width, u'*');
            else
                result += QString(width - text.size(), letter == u'S' ? u' ' : u'0') + text;
            break;
        }
        case u'N':
            result += QString::number(toInt32(values.next()));
            break;
        case u'D': case u'I': {
            QString param = field.mid(2);
            // A closing "%" takes the date from the values; without it the clock is used and no
            // date value is consumed. The mark must come off before the width is parsed: "%d20%"
            // leaves "20".
            const bool fromValue = param.endsWith(u'%');
            if (fromValue)
                param.chop(1);
            const QString text = alignField(param, values, [&] {
                const QDateTime dt = fromValue ? toDateTime(values.next()) : QDateTime::currentDateTime();
                return letter == u'D' ? dateTimeText(dt) : timeText(dt);
            }, &width);
            result += padRight(text, width);
            break;
        }
        case u'C': {
            if (field.size() < 3)
                break;
            // The last character is the fill and what stands between is the count: "%c20-" gives
            // twenty dashes.
            const QChar fill = field.back();
            const QString param = field.mid(2, field.size() - 3);
            const int count = param.startsWith(u'*') ? toInt16(values.next()) : parseCount(param);
            if (count < 0)
                throw OrvixError(u"Invalid procedure call or argument"_s);
            result += QString(count, fill);
            break;
        }
        case u'T': {
            const QString param = field.mid(2);
            const int column = param.startsWith(u'*') ? toInt16(values.next()) : parseCount(param);
            // Columns count from 1, and 0 or less is treated as column 1. With "abc" written, %t6
            // adds two spaces so the next text starts at column 6; %t2 is already passed, so a new
            // line with one space is begun.
            const int k = column - 1 < 0 ? 0 : column - 1;
            if (result.size() > k)
                result += u"\r\n"_s + QString(k, u' ');
            else
                result += QString(k - result.size(), u' ');
            break;
        }
        case u'L': result += u"\r\n"_s; break;
        case u'E': result += u'!'; break;
        case u'F': result += QChar(12); break;
        case u'P': result += u'%'; break;
        case u'Q': result += u'"'; break;
        default: break;
        }
    }
}

} // namespace orvix::core
