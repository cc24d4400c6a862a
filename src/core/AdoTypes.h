#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace orvix::core {

// Column types by the names and codes the data dictionary keeps (ADO's
// DataTypeEnum). The database stores them under declared types of its own
// (see declaredType), from which the type is read back.
enum class AdoType {
    Empty = 0,
    SmallInt = 2,          // adsmallint: 16-bit signed
    Integer = 3,           // adinteger: 32-bit signed
    Double = 5,            // addouble
    Date = 7,              // addate
    Boolean = 11,          // adboolean, never Null
    UnsignedTinyInt = 17,  // adunsignedtinyint: 0-255
    VarWChar = 202,        // advarwchar: text up to the column size
    LongVarWChar = 203,    // adlongvarwchar: memo text
    LongVarBinary = 205,   // adlongvarbinary: pictures
};

struct ColumnType
{
    AdoType type = AdoType::Empty;
    int size = 0; // characters for VarWChar; 0 when the column has no size
};

// The text column's size when a layout gives none (as the old database did).
inline constexpr int DefaultTextSize = 255;

// "adsmallint" and the other dictionary names, any case. Empty type when unknown.
AdoType adoTypeFromName(const QString &name);
QString adoTypeName(AdoType type);

// The declared column type written into CREATE TABLE, with the collation and
// the NOT NULL default that keep the old database's semantics.
QString declaredType(const ColumnType &column);
// Reads a declared type back (as sqlite reports it for a column).
ColumnType columnTypeFromDeclared(const QString &declared);

// The whole numbers a column of this type holds (16-bit, 32-bit, 0-255);
// none for the other types.
struct WholeRange
{
    qint64 lowest = 0;
    qint64 highest = 0;
};
std::optional<WholeRange> WholeNumberRange(AdoType type);

// The value to store for `value` written into a column of this type: numbers
// from numeric text, Booleans from "True"/"False"/"-1"/"0", dates from text.
// Raises OrvixError (in the program's words) when the value does not fit.
// A text column's size binds text that enters the store (`Binds`); a stored
// text an upgrade or a correction rewrites is `Carried` whole, however long.
// A text too long for a column of `table` a box shows names the box.
enum class TextSize { Binds, Carried };
// The refusal of a text of `length` characters in a column of `size`.
QString FieldTooSmall(const QString &columnName, qsizetype length, int size);
QVariant coerceForColumn(const QVariant &value, const ColumnType &column, const QString &columnName,
                         TextSize size = TextSize::Binds, const QString &table = QString());

// A stored value as the program sees it: bool, int, double, QDateTime, QString
// or QByteArray; a null QVariant for Null.
QVariant valueFromStorage(const QVariant &stored, const ColumnType &column);
QVariant valueFromStorage(QVariant &&stored, const ColumnType &column);

// Dates are stored as text at second resolution.
QString dateToStorage(const QDateTime &dt);
QDateTime dateFromText(const QString &text);

// "True"/"False" for Booleans, everything else as text: how values read when
// printed or exported.
QString valueToText(const QVariant &value);

} // namespace orvix::core
