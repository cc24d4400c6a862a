/*
 * Moves pictures between files and a database row, letting through bytes that pass a structural
 * check. StoreFieldPicture and the file branch of LoadFieldPictureBytes go through
 * readPictureFile, which reads under the adventure folder with a size limit and then asks
 * IsWholePicture; the database branch asks it of the stored bytes. IsWholePicture picks a walker
 * by the leading signature, and the walker follows the lengths in the file without decoding
 * pixels. A failed check surfaces as OrvixError, and the two writing functions save the row
 * themselves.
 */
#include "FieldPictures.h"

#include "BoundedFile.h"
#include "Database.h"
#include "Paths.h"

#include <QDir>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

QString adventureFolder()
{
    const QString folder = databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

QByteArray readPictureFile(const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = ReadFileInFolder(adventureFolder(), path, LargestPictureFile, &error);
    if (!bytes)
        throw OrvixError(error);
    if (!IsWholePicture(*bytes))
        throw OrvixError(u"The file "_s + path + u" cannot be read as a picture."_s);
    return *bytes;
}

} // namespace

namespace {

// Little-endian. The quint8 casts stop a signed char such as 0xFF from spreading its sign over the
// upper bytes. The caller checks that at + 3 lies in the bytes.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}

quint32 be32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
           | quint32(quint8(b[at + 3]));
}

int le16(const QByteArray &b, qsizetype at)
{
    return quint8(b[at]) | quint8(b[at + 1]) << 8;
}

// The headers' sizes against the file's: the pixel rows (or the stored
// image size of a compressed one) must all lie in the file.
bool wholeBmp(const QByteArray &b)
{
    if (b.size() < 26)
        return false;
    const qint64 offset = le32(b, 10);
    const quint32 header = le32(b, 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0, imageSize = 0;
    if (header == 12) {
        width = le16(b, 18);
        height = le16(b, 20);
        bits = le16(b, 24);
    } else {
        // 38 bytes reach to the end of the image size at 34, the last field read here.
        if (header < 40 || b.size() < 38)
            return false;
        // Signed, because a negative height means rows stored top to bottom; its absolute value
        // counts the rows.
        width = qint32(le32(b, 18));
        height = qint32(le32(b, 22));
        bits = le16(b, 28);
        compression = le32(b, 30);
        imageSize = le32(b, 34);
    }
    if (width <= 0 || height == 0 || bits <= 0 || bits > 32 || offset < 14 + qint64(header))
        return false;
    // Uncompressed rows (3 names bit fields, also uncompressed); the others by their stored size.
    const qint64 data = compression == 0 || compression == 3 ? (width * bits + 31) / 32 * 4 * std::abs(height)
                                                             : imageSize;
    // Rows are padded to 4 bytes: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12, so 2 rows from
    // offset 54 need 78 bytes. A compressed picture with a stored size of 0 fails here.
    return data > 0 && offset + data <= b.size();
}

// Every chunk whole, up to and with IEND.
bool wholePng(const QByteArray &b)
{
    qsizetype at = 8;
    while (at + 12 <= b.size()) {
        const qint64 length = be32(b, at);
        const QByteArray type = b.mid(at + 4, 4);
        // The 12 are length, type and checksum, 4 bytes each; the checksum is not compared.
        if (length > b.size() - at - 12)
            return false;
        at += 12 + qsizetype(length);
        // Tested after the step, so IEND's own checksum must be present too.
        if (type == "IEND")
            return true;
    }
    return false;
}

// The segments in turn, the coded data of each scan up to its next marker,
// until the end-of-image marker.
bool wholeJpeg(const QByteArray &b)
{
    qsizetype at = 2;
    while (at + 2 <= b.size()) {
        if (quint8(b[at]) != 0xFF)
            return false;
        const quint8 marker = quint8(b[at + 1]);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD9)
            return true;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (at + 4 > b.size())
            return false;
        const qsizetype length = qsizetype(quint8(b[at + 2])) << 8 | quint8(b[at + 3]);
        // The length counts its own two bytes, so less than 2 is malformed; 16 at offset 2 puts
        // the next marker at 20.
        if (length < 2 || at + 2 + length > b.size())
            return false;
        at += 2 + length;
        if (marker != 0xDA)
            continue;
        // Coded data: a 0xFF is a marker unless a zero or a restart follows it.
        while (at + 1 < b.size()) {
            // The loop stops on the marker without passing it, so the outer loop reads it next and
            // a file with several scans is followed to its end.
            if (quint8(b[at]) == 0xFF) {
                const quint8 next = quint8(b[at + 1]);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                    break;
            }
            ++at;
        }
        if (at + 1 >= b.size())
            return false;
    }
    return false;
}

// The blocks in turn, up to the trailer.
bool wholeGif(const QByteArray &b)
{
    if (b.size() < 13)
        return false;
    qsizetype at = 13;
    const quint8 flags = quint8(b[10]);
    // The low three bits give the table's size: 7 means 3 * 256 = 768 bytes, moving from 13 to
    // 781.
    if (flags & 0x80)
        at += 3 * (qsizetype(1) << ((flags & 7) + 1));
    // Moves the caller's position past a chain of length-prefixed blocks and its closing zero. A
    // length that leads past the end stops the loop and gives false.
    const auto subBlocks = [&b](qsizetype &at) {
        while (at < b.size()) {
            const int length = quint8(b[at]);
            ++at;
            if (length == 0)
                return true;
            at += length;
        }
        return false;
    };
    while (at < b.size()) {
        const quint8 kind = quint8(b[at]);
        if (kind == 0x3B)
            return true;
        if (kind == 0x21) {
            at += 2;
            if (!subBlocks(at))
                return false;
        } else if (kind == 0x2C) {
            if (at + 10 > b.size())
                return false;
            const quint8 local = quint8(b[at + 9]);
            at += 10;
            if (local & 0x80)
                at += 3 * (qsizetype(1) << ((local & 7) + 1));
            ++at; // the code size
            if (!subBlocks(at))
                return false;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

// The signature decides, not the file's extension; empty or unknown bytes give false.
bool IsWholePicture(const QByteArray &bytes)
{
    if (bytes.startsWith("BM"))
        return wholeBmp(bytes);
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return wholeJpeg(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return wholeGif(bytes);
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return wholePng(bytes);
    return false;
}

void StoreFieldPicture(Recordset &rs, const QString &pictureField, const QString &file, const QString &nameField)
{
    // Read before any field is set, so a refused file leaves the row as it was.
    const QByteArray bytes = readPictureFile(file);
    const QString resolved = ResolveInFolder(adventureFolder(), file);
    const QString relative = RelativeToFolder(adventureFolder(), resolved);
    rs.setValue(pictureField, bytes);
    rs.setValue(nameField, relative);
    rs.setValue(u"old"_s + nameField, relative);
    rs.update();
}

std::optional<QByteArray> LoadFieldPictureBytes(const Recordset &rs, const QString &pictureField, bool fromDatabase,
                                                const QString &path)
{
    // A blank path wins over fromDatabase: the stored bytes are not looked at.
    if (path.trimmed().isEmpty())
        return std::nullopt;
    if (!fromDatabase)
        return readPictureFile(path);
    const QVariant stored = rs.value(pictureField);
    // The 1 that ClearFieldPicture writes ends here: as a number it has the wrong type, and as
    // bytes it has no picture signature.
    if (stored.typeId() != QMetaType::QByteArray || !IsWholePicture(stored.toByteArray()))
        throw OrvixError(u"The picture of "_s + path + u" is not stored in the database."_s);
    return stored.toByteArray();
}

void ClearFieldPicture(Recordset &rs, const QString &pictureField, const QString &companionField)
{
    rs.setValue(companionField, u" "_s);
    rs.setValue(pictureField, 1);
    rs.update();
}

} // namespace orvix::core
