#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace orvix::core {

// Windows-1252 at the file boundary. Every byte 0-255 maps to one character
// and back: the five bytes the code page leaves undefined map to the C1
// control of the same number, so any file survives a read and a write.

// The character of a code 0-255.
QChar ansiChar(int code);
// The code 0-255 of a character, or -1 when the code page has no such character.
int ansiCode(QChar ch);

QString fromCp1252(QByteArrayView bytes);
// Characters the code page lacks become '?'; *lossless (when given) tells
// whether that happened.
QByteArray toCp1252(QStringView text, bool *lossless = nullptr);

} // namespace orvix::core
