/*
 * Converts between Windows-1252 bytes and text. One 32-entry table covers 0x80-0x9F in both
 * directions, and the other codes equal their Latin-1 code points, so decoding and encoding undo
 * each other.
 */
#include "Cp1252.h"

#include <algorithm>

namespace orvix::core {

namespace {

// 0x80-0x9F; the undefined bytes keep their C1 code point.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar ansiChar(int code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(kHigh[code - 0x80]);
    // A code outside 0-255 is cut to its low byte: 0x152 gives 0x52, "R".
    return QChar(char16_t(code & 0xFF));
}

int ansiCode(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // U+0152 stands at index 12 of the table, so it comes back as 0x8C (140).
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == u)
            return 0x80 + i;
    }
    return -1;
}

QString fromCp1252(QByteArrayView bytes)
{
    // Windows-1252 is Latin-1 but for 0x80-0x9F: the fast Latin-1 decoding,
    // then those few bytes mended.
    QString out = QString::fromLatin1(bytes);
    const auto high = [](char b) { return static_cast<unsigned char>(b) >= 0x80 && static_cast<unsigned char>(b) <= 0x9F; };
    if (std::none_of(bytes.begin(), bytes.end(), high))
        return out;
    // Latin-1 decoding makes one character per byte, so index i is the same place in both.
    QChar *dst = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (high(bytes[i]))
            dst[i] = ansiChar(static_cast<unsigned char>(bytes[i]));
    }
    return out;
}

QByteArray toCp1252(QStringView text, bool *lossless)
{
    QByteArray out;
    out.resize(text.size());
    bool ok = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = ansiCode(text[i]);
        // The substitute keeps one byte per character, which the size set beforehand relies on.
        if (code < 0) {
            ok = false;
            out[i] = '?';
        } else {
            out[i] = static_cast<char>(code);
        }
    }
    if (lossless)
        *lossless = ok;
    return out;
}

} // namespace orvix::core
