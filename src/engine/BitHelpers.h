#pragma once

#include <QString>

namespace orvix::engine {

// The engine's bit and hexadecimal helpers. Bit strings are "0"/"1" texts,
// most significant bit first.

// Eight bits: every value of 255 or more gives eight ones, every negative one
// eight zeros.
QString ByteToBinary(int value);
// Bit n (0-7) of ByteToBinary(value); false for any other n. The same bits
// as the text, without building it: the interpreter tests a flag bit for
// every entry it visits.
inline bool IsBitSet(int value, int n)
{
    if (n < 0 || n > 7 || value < 0)
        return false;
    return value >= 255 || ((value >> n) & 1) != 0;
}
// "&h" and the hexadecimal value of the bit string, padded with "0" on the
// left to `width` digits (never cut).
QString BinaryToHex(const QString &bits, int width);
// The digits of BinaryToHex(ByteToBinary(value), width) without "&h".
QString ByteToHex(int value, int width);

} // namespace orvix::engine
