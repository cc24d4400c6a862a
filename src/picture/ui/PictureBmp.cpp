/*
 * Builds the complete bitmap in memory, a 54-byte header and 135168 bytes of pixels, then writes
 * it in one piece to a file object whose commit puts it in place.
 */
#include "PictureBmp.h"

#include "core/FileReplace.h"
#include "core/Palette.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

namespace {

void putLE16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

// Lowest byte first, as the format requires: 54 is stored as 54, 0, 0, 0.
void putLE32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

bool SavePictureBmp(const PictureBox &box, const QString &path, QString *error)
{
    constexpr int rowBytes = PictureBox::Width * 3; // 768: already a multiple of 4
    constexpr int imageBytes = rowBytes * PictureBox::Height;
    // The zero fill supplies the header fields not set below, among them the compression field,
    // where 0 means uncompressed.
    QByteArray bytes(54 + imageBytes, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    putLE32(bytes, 2, quint32(bytes.size()));
    putLE32(bytes, 10, 54);
    putLE32(bytes, 14, 40);
    putLE32(bytes, 18, PictureBox::Width);
    putLE32(bytes, 22, PictureBox::Height);
    putLE16(bytes, 26, 1);
    putLE16(bytes, 28, 24);
    putLE32(bytes, 34, imageBytes);
    putLE32(bytes, 38, 2835); // 72 dots per inch
    putLE32(bytes, 42, 2835);
    int at = 54;
    for (int r = PictureBox::Height - 1; r >= 0; --r) {
        for (int c = 0; c < PictureBox::Width; ++c) {
            const unsigned int v = box.at(c, r);
            // The format stores each pixel as blue, green, red.
            bytes[at++] = char(core::BlueOf(v));
            bytes[at++] = char(core::GreenOf(v));
            bytes[at++] = char(core::RedOf(v));
        }
    }
    core::ReplacingFile file(path);
    // The tests run in order and stop at the first failure, so a short write is not committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = u"The picture could not be saved as "_s + QDir::toNativeSeparators(path) + u": "_s
                     + file.errorString();
        return false;
    }
    return true;
}

} // namespace orvix::picture
