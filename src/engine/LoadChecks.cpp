/*
 * Turns the numbers an adventure brings into integers the stores can hold, and stops the load at
 * the first one that does not fit. Conversions and numbering check alike end in refuse, which
 * throws, so a normal return means the value or the list was accepted. No state is kept between
 * calls.
 */
#include "LoadChecks.h"

#include <QStringList>

#include <algorithm>
#include <climits>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine::load {

[[noreturn]] void refuse(const QString &message)
{
    throw LoadRefused{message};
}

int16_t numberToken(const QString &token, const QString &where)
{
    bool ok = false;
    const int value = token.toInt(&ok);
    if (!ok || value < -32768 || value > 32767)
        refuse(where + u" holds \""_s + token + u"\", which is not a number the engine can store"_s);
    return int16_t(value);
}

int storedNumber(const QVariant &v, int low, int high, const QString &row, const QString &field)
{
    // A null field gives 0 without the range check, even where low is above 0.
    if (v.isNull())
        return 0;
    bool ok = false;
    // Read in 64 bits, so that 4294967296 is compared with the bounds as it stands and not after
    // wrapping to 0.
    const qlonglong value = v.toLongLong(&ok);
    if (!ok || value < low || value > high)
        refuse(row + u": "_s + field + u' ' + v.toString() + u" is outside what the engine can store ("_s
               + QString::number(low) + u" to "_s + QString::number(high) + u')');
    return int(value);
}

int16_t storedInt16(const QVariant &v, const QString &row, const QString &field)
{
    return int16_t(storedNumber(v, -32768, 32767, row, field));
}


void checkDense(const std::vector<int> &numbers, const QString &table, const QString &what)
{
    if (numbers.size() > size_t(kHighestIndex) + 1)
        refuse(u"Table "_s + table + u" cannot be played: it has "_s + QString::number(numbers.size())
               + u" rows, and the engine numbers them from 0 to "_s + QString::number(kHighestIndex));
    // When n numbers all lie in 0 to n-1, having no repeat means having no gap, so one pass that
    // marks them is enough and no sort is needed.
    const auto inRange = [&](int n) { return n >= 0 && size_t(n) < numbers.size(); };
    if (std::all_of(numbers.begin(), numbers.end(), inRange)) {
        std::vector<char> seen(numbers.size(), 0);
        for (int n : numbers) {
            if (seen[size_t(n)])
                refuse(u"Table "_s + table + u" cannot be played: "_s + what + u' ' + QString::number(n)
                       + u" appears twice"_s);
            seen[size_t(n)] = 1;
        }
        return;
    }
    // Some number lies outside 0 to n-1 here. An empty list has returned above, so front and back
    // exist.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end())
        refuse(u"Table "_s + table + u" cannot be played: "_s + what + u' ' + QString::number(*twice)
               + u" appears twice"_s);
    if (sorted.front() < 0)
        refuse(u"Table "_s + table + u" cannot be played: "_s + what + u' ' + QString::number(sorted.front())
               + u" is out of order (the numbers must run from 0 without gaps)"_s);
    // The gaps, as runs "14" or "54 to 99"; a few name the fault.
    constexpr int kRunsNamed = 5;
    QStringList runs;
    // Sorted numbers 0, 1, 4, 6 give the runs "2 to 3" and "5": expected is 2 when 4 comes, and 5
    // when 6 comes.
    int expected = 0, more = 0;
    for (int n : sorted) {
        if (n > expected) {
            if (runs.size() < kRunsNamed)
                runs << (n - 1 == expected ? QString::number(expected)
                                           : QString::number(expected) + u" to "_s + QString::number(n - 1));
            else
                ++more;
        }
        expected = n + 1;
    }
    // There is at least one run: distinct numbers from 0 up, one of them beyond n-1, must leave a
    // gap.
    QString named = runs.size() == 1 ? runs.front() : runs.mid(0, runs.size() - 1).join(u", "_s);
    if (more > 0)
        named += u", "_s + runs.back() + u" and more"_s;
    else if (runs.size() > 1)
        named += u" and "_s + runs.back();
    // A space in the run marks a range such as "54 to 99", which takes the plural.
    const bool one = runs.size() == 1 && !runs.front().contains(u' ');
    refuse(u"Table "_s + table + u" cannot be played: "_s + what + (one ? u" "_s : u"s "_s) + named
           + (one ? u" is"_s : u" are"_s) + u" missing (the numbers must run from 0 to "_s
           + QString::number(sorted.back()) + u" without gaps)"_s);
}

} // namespace orvix::engine::load
