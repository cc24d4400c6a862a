/*
 * Writes numbers as binary and hexadecimal text, with ByteToHex chaining the other two.
 */
#include "BitHelpers.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

QString ByteToBinary(int value)
{
    QString bits;
    // Subtracts powers of two from 128 down, so 5 gives 00000101.
    for (int n = 7; n >= 0; --n) {
        const int p = 1 << n;
        if (value < p) {
            bits += u'0';
        } else {
            bits += u'1';
            value -= p;
        }
    }
    return bits;
}

QString BinaryToHex(const QString &bits, int width)
{
    // Computed wide: a long bit string gives a larger number, not an overflow.
    quint64 value = 0;
    const qsizetype len = bits.size();
    // Bits are counted from the right end, and those beyond 64 are ignored.
    for (qsizetype i = 0; i < len && i < 64; ++i)
        if (bits.at(len - 1 - i) == u'1')
            value |= quint64(1) << i;
    QString digits = QString::number(value, 16).toUpper();
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return u"&h"_s + digits;
}

QString ByteToHex(int value, int width)
{
    // Drops the "&h" prefix: 10 with width 2 gives 0A.
    return BinaryToHex(ByteToBinary(value), width).mid(2);
}

} // namespace orvix::engine
