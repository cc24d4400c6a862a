#pragma once

#include <QString>

namespace orvix::engine {

// The engine's bit and hexadecimal helpers. Bit strings are "0"/"1" texts,
// most significant bit first.

// Eight bits: every value of 255 or more gives eight ones, every negative one
// eight zeros.
QString ByteToBinary(int value);
// Bit n (0-7) of ByteToBinary(value); false for any other n.
bool IsBitSet(int value, int n);
// "&h" and the hexadecimal value of the bit string, padded with "0" on the
// left to `width` digits (never cut).
QString BinaryToHex(const QString &bits, int width);
// The digits of BinaryToHex(ByteToBinary(value), width) without "&h".
QString ByteToHex(int value, int width);

} // namespace orvix::engine
