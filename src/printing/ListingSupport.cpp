/*
 * Turns stored values into column text and works out how wide the columns must be. The number
 * helpers rest on WholeNumber, which settles what counts as a number, so measuring with
 * NumberLength agrees with printing through NumberColumn; TextLength and RightAligned pair up the
 * same way through core::valueToText.
 */
#include "ListingSupport.h"

#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Recordset.h"
#include "core/TemplateFormatter.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

QString FixedLine(const QString &templateText)
{
    return core::FormatTemplate(templateText);
}

std::optional<int> WholeNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Stored whole numbers, read as their decimal text would be.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
        const qlonglong n = value.toLongLong();
        // Leaves out -2147483648 although an int can hold it, because the text form below refuses
        // that magnitude as well.
        return n > 2147483647LL || n < -2147483647LL ? std::nullopt : std::optional<int>(int(n));
    }
    // Other types go by their text: a double 5.0 reads as "5" and passes, while 2.5 has a point
    // and gives nullopt.
    return WholeNumber(QStringView(value.toString()));
}

std::optional<int> WholeNumber(QStringView token)
{
    const QStringView text = token.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype i = (text.at(0) == u'-' || text.at(0) == u'+') ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    long long n = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
        // Checked after every digit, so n stays small enough that the next multiplication by ten
        // cannot overflow.
        if (n > 2147483647LL)
            return std::nullopt;
    }
    return int(text.at(0) == u'-' ? -n : n);
}

QString NumberColumn(const QVariant &value, int width)
{
    const std::optional<int> n = WholeNumber(value);
    if (!n)
        return QString(width, u' ');
    // Whole, never asterisks: 1234 must not be read as another number.
    return QString::number(*n).rightJustified(width, u' ');
}

QString RightAligned(const QVariant &value, int width)
{
    return core::valueToText(value).rightJustified(width, u' ');
}

int NumberLength(const QVariant &value)
{
    const std::optional<int> n = WholeNumber(value);
    return n ? int(QString::number(*n).size()) : 0;
}

int TextLength(const QVariant &value)
{
    return int(core::valueToText(value).size());
}

// `length` has to measure what the printing helper will write. With `least` 3, the values 7 and
// 1200 give 4; a negative `column` gives `least`.
int ColumnWidth(const core::Recordset &rows, int column, int least, int (*length)(const QVariant &))
{
    int width = least;
    if (column < 0)
        return width;
    for (int row = 0; row < rows.RecordCount(); ++row)
        width = std::max(width, length(rows.valueRefAt(row, column)));
    return width;
}

int EntryNumberWidth()
{
    return core::coreState().AdventureTypeLower == u"orvix"_s ? 5 : 3;
}

QString NaturalNumber(const QVariant &value)
{
    const std::optional<int> n = WholeNumber(value);
    return n ? QString::number(*n) : QString();
}

} // namespace orvix::printing
