/*
 * Converts values between the program's column kinds and the form SQLite stores. One constant
 * table ties each kind to its name and its declared SQL type, and the look-ups read it in both
 * directions, so a declared column can be recognised again later. On the way in, coerceForColumn
 * brings a value into its column's form or throws an OrvixError; on the way out, valueFromStorage
 * gives back the type the program works with. No changing state is shared, so the calls may come
 * in any order.
 */
#include "AdoTypes.h"

#include "Error.h"
#include "TextBoxes.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

struct TypeRow
{
    AdoType type;
    const char16_t *name;
    const char16_t *declared;
};

// Declared types: chosen so that SQLite's type affinity matches the column
// (TEXT for the text kinds, none for binary) and so that the kind reads back.
constexpr TypeRow kTypes[] = {
    {AdoType::SmallInt, u"adsmallint", u"SMALLINT"},
    {AdoType::Integer, u"adinteger", u"INTEGER"},
    {AdoType::VarWChar, u"advarwchar", u"VARCHAR"},
    {AdoType::Double, u"addouble", u"DOUBLE"},
    {AdoType::Date, u"addate", u"DATETIME"},
    {AdoType::Boolean, u"adboolean", u"BOOLEAN"},
    {AdoType::UnsignedTinyInt, u"adunsignedtinyint", u"TINYINT"},
    {AdoType::LongVarWChar, u"adlongvarwchar", u"LONGTEXT"},
    {AdoType::LongVarBinary, u"adlongvarbinary", u"LONGBLOB"},
};

// Builds the error without throwing it; the caller throws. The value is quoted through
// QuotedStart.
OrvixError mismatch(const QString &columnName, const QVariant &value)
{
    return OrvixError(u"Data type mismatch: the value \""_s + QuotedStart(value.toString())
                      + u"\" does not fit the field "_s + columnName);
}

OrvixError overflow(const QString &columnName, const QVariant &value)
{
    return OrvixError(u"Overflow: the value "_s + QuotedStart(value.toString()) + u" is too large for the field "_s
                      + columnName);
}

// Byte arrays count as text here, so numberOf parses their characters as a number.
bool isTextLike(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray
           || v.typeId() == QMetaType::QChar;
}

// The number a value stands for, or nothing when it has none. True is -1, not 1, both as a Bool
// and as the text "true", so True put into an Integer column is stored as -1.
std::optional<double> numberOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1.0 : 0.0;
    bool ok = false;
    double d = 0;
    if (isTextLike(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return -1.0;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return 0.0;
        // Whole numbers, most of what is read, without the general conversion.
        const qlonglong whole = text.toLongLong(&ok);
        // ("-0" is left to it: its double is negative zero.)
        if (ok && whole > -(qlonglong(1) << 53) && whole < (qlonglong(1) << 53) && !(whole == 0 && text.startsWith(u'-')))
            return double(whole);
        // Reached by fractions, exponents, "-0" and whole numbers of 2^53 or more in size, beyond
        // which a double no longer holds every whole number.
        d = text.toDouble(&ok);
    } else {
        d = value.toDouble(&ok);
    }
    // Texts such as "inf" and "nan" convert without an error, so the finite test is what keeps
    // them out of the columns.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

// `type` must be one of the three whole-number kinds: the range is dereferenced without a test,
// and other kinds have none.
QVariant toWhole(const QVariant &value, AdoType type, const QString &columnName)
{
    const WholeRange range = *WholeNumberRange(type);
    const double min = double(range.lowest), max = double(range.highest);
    const auto d = numberOf(value);
    if (!d)
        throw mismatch(columnName, value);
    // Rounding comes before the range test, and halves go to the even neighbour in the default
    // rounding mode. For a SmallInt, 2.5 becomes 2 and 3.5 becomes 4; 32767.4 fits as 32767, but
    // 32767.5 rounds to 32768 and overflows.
    const double rounded = std::nearbyint(*d);
    if (rounded < min || rounded > max)
        throw overflow(columnName, value);
    return QVariant(qint64(rounded));
}

// A value that is not text is never blank, so the number 0 is stored as 0 and not as Null.
bool isBlankText(const QVariant &value)
{
    return isTextLike(value) && value.toString().trimmed().isEmpty();
}

} // namespace

std::optional<WholeRange> WholeNumberRange(AdoType type)
{
    switch (type) {
    case AdoType::SmallInt: return WholeRange{-32768, 32767};
    case AdoType::Integer: return WholeRange{-2147483648LL, 2147483647LL};
    case AdoType::UnsignedTinyInt: return WholeRange{0, 255};
    default: return std::nullopt;
    }
}

AdoType adoTypeFromName(const QString &name)
{
    const QString lower = name.trimmed().toLower();
    for (const TypeRow &row : kTypes) {
        if (lower == QStringView(row.name))
            return row.type;
    }
    // An unknown name is reported as Empty, not as an error, so the caller has to test for it.
    return AdoType::Empty;
}

QString adoTypeName(AdoType type)
{
    for (const TypeRow &row : kTypes) {
        if (row.type == type)
            return QString::fromUtf16(row.name);
    }
    return QString();
}

// The SQL type to declare for a column, in a form columnTypeFromDeclared reads back. A text column
// without a positive size is declared with DefaultTextSize.
QString declaredType(const ColumnType &column)
{
    for (const TypeRow &row : kTypes) {
        if (row.type != column.type)
            continue;
        const QString base = QString::fromUtf16(row.declared);
        switch (column.type) {
        case AdoType::VarWChar:
            return base + u'(' + QString::number(column.size > 0 ? column.size : DefaultTextSize)
                   + u") COLLATE NOCASE"_s;
        // NOCASE makes SQLite compare and sort the column with the letters A-Z in any case alike.
        case AdoType::LongVarWChar:
            return base + u" COLLATE NOCASE"_s;
        case AdoType::Boolean:
            // A row inserted without this column then holds 0, in line with the rule that a
            // Boolean is never Null.
            return base + u" NOT NULL DEFAULT 0"_s;
        default:
            return base;
        }
    }
    // Empty ends here, as the table has no row for it.
    throw OrvixError(u"Unknown column type"_s);
}

ColumnType columnTypeFromDeclared(const QString &declared)
{
    // The pattern is not anchored at the end, so "VARCHAR(50) COLLATE NOCASE" yields VARCHAR and
    // 50 and the rest is passed over.
    static const QRegularExpression pattern(u"^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"_s);
    const auto match = pattern.match(declared);
    ColumnType result;
    if (!match.hasMatch())
        return result;
    const QString base = match.captured(1).toUpper();
    for (const TypeRow &row : kTypes) {
        if (base == QStringView(row.declared)) {
            result.type = row.type;
            break;
        }
    }
    if (result.type == AdoType::Empty) {
        // Columns made by hand or by older tools: go by SQLite's affinity rules.
        if (base.contains(u"INT"_s))
            result.type = AdoType::Integer;
        else if (base.contains(u"CHAR"_s) || base.contains(u"TEXT"_s) || base.contains(u"CLOB"_s))
            result.type = AdoType::LongVarWChar;
        else if (base.contains(u"BLOB"_s))
            result.type = AdoType::LongVarBinary;
        else if (base.contains(u"REAL"_s) || base.contains(u"FLOA"_s) || base.contains(u"DOUB"_s))
            result.type = AdoType::Double;
    }
    // A size is read for VARCHAR alone. "NVARCHAR(50)" is not in the table, becomes LongVarWChar
    // through its CHAR, and its 50 is dropped.
    if (result.type == AdoType::VarWChar)
        result.size = match.captured(2).isEmpty() ? DefaultTextSize : match.captured(2).toInt();
    return result;
}

QString dateToStorage(const QDateTime &dt)
{
    // Year first and fixed widths make the stored texts sort in date order. Fractions of a second
    // are dropped.
    return dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

QDateTime dateFromText(const QString &text)
{
    const QString t = text.trimmed();
    static const QString formats[] = {
        u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd"_s,
        u"dd/MM/yyyy HH:mm:ss"_s, u"dd/MM/yyyy"_s, u"d/M/yyyy H:mm:ss"_s, u"d/M/yyyy"_s,
        u"dd-MMM-yyyy HH:mm:ss"_s, u"dd-MMM-yyyy"_s,
    };
    // The first format that fits wins, and the slashed ones put the day first: "03/04/2001" is 3
    // April.
    for (const QString &f : formats) {
        QDateTime dt = QDateTime::fromString(t, f);
        if (dt.isValid())
            return dt;
    }
    // The last attempt, for ISO texts with milliseconds. The result may be invalid, so callers
    // test isValid().
    return QDateTime::fromString(t, Qt::ISODateWithMs);
}

QString FieldTooSmall(const QString &columnName, qsizetype length, int size)
{
    return u"The field "_s + columnName + u" is too small to accept the amount of data ("_s + QString::number(length)
           + u" characters for "_s + QString::number(size) + u")."_s;
}

// The column's kind decides the stored form: 0 or 1 for a Boolean, a 64-bit whole number, a
// double, a date as text. Blank text becomes Null in number and date columns, but is kept as it
// stands in text columns. `table` serves only to name the box in the size error.
QVariant coerceForColumn(const QVariant &value, const ColumnType &column, const QString &columnName, TextSize size,
                         const QString &table)
{
    const bool isNull = !value.isValid() || value.isNull();

    switch (column.type) {
    case AdoType::Boolean: {
        // Never Null: an empty value is False.
        if (isNull || isBlankText(value))
            return QVariant(qint64(0));
        const auto d = numberOf(value);
        if (!d)
            throw mismatch(columnName, value);
        // Anything but zero is stored as 1, so the -1 that numberOf gives for True does not reach
        // the file.
        return QVariant(qint64(*d != 0 ? 1 : 0));
    }
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt:
        if (isNull || isBlankText(value))
            return QVariant();
        return toWhole(value, column.type, columnName);
    case AdoType::Double: {
        if (isNull || isBlankText(value))
            return QVariant();
        const auto d = numberOf(value);
        if (!d)
            throw mismatch(columnName, value);
        return QVariant(*d);
    }
    case AdoType::Date: {
        if (isNull || isBlankText(value))
            return QVariant();
        QDateTime dt;
        // A date without a time is stored as the start of that day.
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = value.toDate().startOfDay();
        else
            dt = dateFromText(value.toString());
        if (!dt.isValid())
            throw mismatch(columnName, value);
        return QVariant(dateToStorage(dt));
    }
    case AdoType::VarWChar:
    case AdoType::LongVarWChar: {
        if (isNull)
            return QVariant();
        // Goes through valueToText, so a Bool enters a text column as "True" or "False".
        const QString text = valueToText(value);
        // The limit holds only where the caller asks for it and the column has a size. With a size
        // of 255, a text of 255 characters passes and one of 256 throws.
        if (size == TextSize::Binds && column.type == AdoType::VarWChar && column.size > 0
            && text.size() > column.size) {
            const QString box = TextBoxPlace(table, columnName);
            throw OrvixError((box.isEmpty() ? u"The field "_s + columnName : u"The box "_s + box)
                             + u" is too small to accept the amount of data ("_s
                             + QString::number(text.size()) + u" characters for "_s
                             + QString::number(column.size) + u")."_s);
        }
        return QVariant(text);
    }
    case AdoType::LongVarBinary:
        if (isNull)
            return QVariant();
        // Tested before numberOf, which would otherwise read bytes such as "12" as a number.
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        // A binary column also takes a number, rounded to a whole one; valueFromStorage hands it
        // back as an int.
        if (auto d = numberOf(value))
            return QVariant(qint64(std::nearbyint(*d)));
        throw mismatch(columnName, value);
    case AdoType::Empty:
        return value;
    }
    return value;
}

// Taking the value as an rvalue lets a text be moved out; the other cases go to the overload
// below.
QVariant valueFromStorage(QVariant &&stored, const ColumnType &column)
{
    // A text read for a text column is kept as it is, without a copy.
    if ((column.type == AdoType::VarWChar || column.type == AdoType::LongVarWChar)
        && stored.typeId() == QMetaType::QString)
        return std::move(stored);
    return valueFromStorage(std::as_const(stored), column);
}

QVariant valueFromStorage(const QVariant &stored, const ColumnType &column)
{
    if (!stored.isValid() || stored.isNull()) {
        // A Null in a Boolean column reads as False, matching what coerceForColumn stores for an
        // empty value.
        if (column.type == AdoType::Boolean)
            return QVariant(false);
        return QVariant();
    }
    switch (column.type) {
    case AdoType::Boolean:
        return QVariant(stored.toLongLong() != 0);
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::UnsignedTinyInt:
        // Whole numbers are narrowed to int for the callers. A value of another type, such as text
        // SQLite let into the column, is returned unchanged.
        if (stored.typeId() == QMetaType::LongLong)
            return QVariant(int(stored.toLongLong()));
        return stored;
    case AdoType::Double:
        return QVariant(stored.toDouble());
    case AdoType::Date: {
        const QDateTime dt = dateFromText(stored.toString());
        // A text that is no readable date is returned as stored, so its content is not lost.
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case AdoType::VarWChar:
    case AdoType::LongVarWChar:
        return QVariant(stored.toString());
    default:
        // This covers the whole numbers a binary column may hold; bytes pass through unchanged.
        if (stored.typeId() == QMetaType::LongLong)
            return QVariant(int(stored.toLongLong()));
        return stored;
    }
}

QString valueToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    case QMetaType::QDateTime:
        return dateToStorage(value.toDateTime());
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 gives "0.3",
        // not "0.30000000000000004".
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace orvix::core
