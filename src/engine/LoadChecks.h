#pragma once

// The refusals of an adventure's load and the checks of the numbers it reads.

#include <QString>
#include <QVariant>

#include <climits>
#include <cstdint>
#include <vector>

namespace orvix::engine::load {

// A refusal of the load, raised inside and turned into the outcome's message.
struct LoadRefused
{
    QString message;
};

[[noreturn]] void refuse(const QString &message);

inline int intOf(const QVariant &v)
{
    return v.isNull() ? 0 : v.toInt();
}

// A row's own number for the numbering checks; one that is no whole number
// of 32 bits reads as -1, which they refuse.
inline int rowNumber(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
    return ok && n >= INT_MIN && n <= INT_MAX ? int(n) : -1;
}

inline QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A number of the data as a 16-bit value, or a refusal naming where it stands.
int16_t numberToken(const QString &token, const QString &where);
// A field of a row that goes into a store: a whole number from `low` to
// `high`, or a refusal naming the row and the field.
int storedNumber(const QVariant &v, int low, int high, const QString &row, const QString &field);
int16_t storedInt16(const QVariant &v, const QString &row, const QString &field);

// Stores are indexed by 16-bit numbers: 0 to 32767.
constexpr int kHighestIndex = 32767;

// Numbers 0..n-1 without gaps or repeats; n is the count of rows. A
// refusal names the number written twice, or the numbers missing below the
// highest (the first few runs of them).
void checkDense(const std::vector<int> &numbers, const QString &table, const QString &what);

} // namespace orvix::engine::load
