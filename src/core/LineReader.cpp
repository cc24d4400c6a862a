/*
 * Gives numbered access to the lines of a text without keeping a decoded string for each one.
 * openFile loads the bytes, settles the encoding and records where lines start; line() then finds
 * the end and decodes on request. After readLinesAgainFromFile the bytes are replaced by block
 * offsets and hashes, and line() goes through lineFromFile instead. ReadImportLine draws on the
 * stream held in coreState(), which must be set beforehand, and the two newline functions share
 * the line-break mark kept there.
 */
#include "LineReader.h"

#include "Cp1252.h"
#include "CoreState.h"
#include "Error.h"
#include "FileEncoding.h"
#include "Routines.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

// A line end closes a line rather than opening another, so "a\r\n\nb" gives "a", "" and "b", while
// "a\n" gives just "a" and empty text gives an empty list.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line after each
        // such line.
        if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::shared_ptr<TextLineStream> TextLineStream::open(const QString &path, QString *error, int *longLine,
                                                     qint64 largest)
{
    return openFile(path, error, longLine, largest, false);
}

std::shared_ptr<TextLineStream> TextLineStream::openText(const QString &path, QString *error, int *faultLine)
{
    return openFile(path, error, faultLine, LargestTextFile, true);
}

std::shared_ptr<TextLineStream> TextLineStream::openText(const QString &path, QString *error, int *faultLine,
                                                         const EncodingMarkFinder &findMark)
{
    return openFile(path, error, faultLine, LargestTextFile, true, findMark);
}

namespace {

// Where each line of `data` from `from` on starts: CR LF, LF and a lone CR
// end a line (single units in both encodings and in text); the last line
// counts when it has no line end.
// A byte or a UTF-16 unit, to be told a line end or not.
char16_t Unit(char ch) { return uchar(ch); }
char16_t Unit(QChar ch) { return ch.unicode(); }
bool IsLineEnd(char16_t unit) { return unit == u'\r' || unit == u'\n'; }

// The positions count from the beginning of `data`, not from `from`, so they index the data
// directly: "ab\r\ncd" gives 0 and 4. Ends are not stored, as LineEndIn finds them again from a
// start.
template <class Data>
std::vector<qsizetype> LineStarts(const Data &data, qsizetype from)
{
    std::vector<qsizetype> starts;
    qsizetype start = from;
    const qsizetype n = data.size();
    for (qsizetype i = from; i < n; ++i) {
        const char16_t ch = Unit(data.at(i));
        if (!IsLineEnd(ch))
            continue;
        starts.push_back(start);
        if (ch == u'\r' && i + 1 < n && Unit(data.at(i + 1)) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        starts.push_back(start);
    // The table lives as long as the stream holds its data, so the spare room left by push_back is
    // given up.
    starts.shrink_to_fit();
    return starts;
}

// Stops at the CR of a CR LF pair, so neither character becomes part of the line; a last line
// without a line end stops at the data's size.
template <class Data>
qsizetype LineEndIn(const Data &data, qsizetype start)
{
    const qsizetype n = data.size();
    qsizetype i = start;
    while (i < n && !IsLineEnd(Unit(data.at(i))))
        ++i;
    return i;
}

} // namespace

// The common path of open and openText. With `detectUtf8` false the byte-order mark alone decides
// between UTF-8 and Windows-1252; with it true, ChooseEncoding decides and may refuse the file.
// Whether `longLine` is given also shapes the error text: without it the message itself names the
// line and the path.
std::shared_ptr<TextLineStream> TextLineStream::openFile(const QString &path, QString *error, int *longLine,
                                                         qint64 largest, bool detectUtf8,
                                                         const EncodingMarkFinder &findMark)
{
    FileIdentity identity;
    std::optional<QByteArray> bytes = ReadBoundedFile(path, largest, error, &identity);
    if (!bytes)
        return nullptr;
    const bool bom = bytes->startsWith("\xEF\xBB\xBF");
    EncodingChoice choice;
    choice.utf8 = bom;
    if (detectUtf8) {
        // The file's own word on its encoding comes before any look at its letters.
        choice = ChooseEncoding(*bytes, findMark ? findMark(*bytes) : std::nullopt);
        if (!choice.refusal.isEmpty()) {
            if (error)
                *error = longLine ? choice.refusal
                                  : u"Line "_s + QString::number(choice.faultLine) + u" of "_s + path + u": "_s
                                        + choice.refusal;
            if (longLine)
                *longLine = choice.faultLine;
            return nullptr;
        }
    }
    const bool utf8 = choice.utf8;
    auto stream = std::make_shared<TextLineStream>();
    // Starting at 3 keeps the byte-order mark out of the first line's text.
    stream->m_starts = LineStarts(*bytes, bom ? 3 : 0);
    stream->m_sinceYield.start();
    stream->m_path = path;
    stream->m_identity = identity;
    stream->m_utf8 = utf8;
    stream->m_reading = choice.reading;
    stream->m_endsMidLine = !bytes->isEmpty() && !bytes->endsWith('\n') && !bytes->endsWith('\r');
    // The bytes move in after the line starts and the ending have been taken from them, and before
    // the length check, which reads them through lineEnd and line.
    stream->m_bytes = std::move(*bytes);
    bytes.reset();
    // The byte count spares most decoding, but it can overstate the length: a UTF-8 "é" takes two
    // bytes and counts as one character, so a line over the limit in bytes is decoded before it is
    // refused.
    for (qsizetype i = 0; i < stream->lineCount(); ++i) {
        // A character takes a byte or more: only a line of more bytes can be too long.
        if (stream->lineEnd(i) - stream->m_starts[size_t(i)] <= LongestTextLine
            || stream->line(i).size() <= LongestTextLine)
            continue;
        if (error)
            *error = (longLine ? u"the line"_s : u"Line "_s + QString::number(i + 1) + u" of "_s + path)
                     + u" is longer than "_s + QString::number(LongestTextLine) + u" characters."_s;
        if (longLine)
            *longLine = int(i + 1);
        return nullptr;
    }
    return stream;
}

std::shared_ptr<TextLineStream> TextLineStream::fromText(const QString &text)
{
    auto stream = std::make_shared<TextLineStream>();
    stream->m_text = text;
    stream->m_isText = true;
    stream->m_starts = LineStarts(text, 0);
    stream->m_sinceYield.start();
    return stream;
}

qsizetype TextLineStream::lineEnd(qsizetype index) const
{
    const qsizetype start = m_starts[size_t(index)];
    return m_isText ? LineEndIn(m_text, start) : LineEndIn(m_bytes, start);
}

// Swaps the bytes and the line table for one offset and one hash per block of LinesPerBlock lines.
// A second call does nothing, since the bytes it would hash are gone.
void TextLineStream::readLinesAgainFromFile()
{
    if (m_isText || m_onDisk)
        return;
    // Taken while m_onDisk is still false, because lineCount() answers from m_lineCount afterwards
    // and m_starts is emptied below.
    m_lineCount = lineCount();
    for (qsizetype i = 0; i < m_lineCount; i += LinesPerBlock)
        m_blockStarts.push_back(m_starts[size_t(i)]);
    m_blockStarts.push_back(m_bytes.size());
    for (size_t b = 0; b + 1 < m_blockStarts.size(); ++b)
        m_blockHashes.push_back(
            qHash(QByteArrayView(m_bytes.constData() + m_blockStarts[b], m_blockStarts[b + 1] - m_blockStarts[b])));
    m_onDisk = true;
    // Assigning new empty objects releases the storage; clear() on the vector would keep its
    // capacity.
    m_bytes = QByteArray();
    m_starts = std::vector<qsizetype>();
}

// Index 130 falls in block 2 at place 2. The whole block is read, since the hash covers the block
// and not a single line.
std::optional<QString> TextLineStream::lineFromFile(qsizetype index) const
{
    const size_t block = size_t(index / LinesPerBlock);
    // The last offset is merely an end, so a block needs another offset after it.
    if (block + 1 >= m_blockStarts.size())
        return std::nullopt;
    const qsizetype from = m_blockStarts[block], size = m_blockStarts[block + 1] - from;
    const std::optional<QByteArray> bytes = ReadSameFile(m_path, m_identity, from, size);
    if (!bytes || qHash(QByteArrayView(*bytes)) != m_blockHashes[block])
        return std::nullopt;
    // A block begins at a line start and ends where the next one begins, so no CR LF pair is split
    // and counting lines from 0 within it is right.
    const std::vector<qsizetype> starts = LineStarts(*bytes, 0);
    const size_t at = size_t(index % LinesPerBlock);
    if (at >= starts.size())
        return std::nullopt;
    const qsizetype start = starts[at], end = LineEndIn(*bytes, start);
    const QByteArrayView line(bytes->constData() + start, end - start);
    return m_utf8 ? QString::fromUtf8(line) : fromCp1252(line);
}

std::optional<QString> TextLineStream::lineAsRead(int number) const
{
    if (number < 1 || number > lineCount())
        return std::nullopt;
    return m_onDisk ? lineFromFile(number - 1) : std::optional<QString>(line(number - 1));
}

// A line that can no longer be read back comes out empty here, just like a blank one; lineAsRead
// tells the two apart.
QString TextLineStream::line(qsizetype index) const
{
    if (m_onDisk)
        return lineFromFile(index).value_or(QString());
    const qsizetype start = m_starts[size_t(index)], end = lineEnd(index);
    if (m_isText)
        return m_text.mid(start, end - start);
    const QByteArrayView bytes(m_bytes.constData() + start, end - start);
    return m_utf8 ? QString::fromUtf8(bytes) : fromCp1252(bytes);
}

// Other characters need decoded lines, as "é" is one byte in Windows-1252 and two in UTF-8.
int TextLineStream::firstLineWith(QChar ch) const
{
    // An ASCII character is its own byte in both encodings, and no byte of
    // a longer UTF-8 letter is ASCII: the bytes are searched as they are.
    const bool asByte = !m_isText && !m_onDisk && ch.unicode() < 0x80;
    for (qsizetype i = 0; i < lineCount(); ++i) {
        if (asByte ? QByteArrayView(m_bytes.constData() + m_starts[size_t(i)], lineEnd(i) - m_starts[size_t(i)])
                         .contains(char(ch.unicode()))
                   : line(i).contains(ch))
            return int(i + 1);
    }
    return 0;
}

QString TextLineStream::readLine()
{
    if (atEnd())
        throw OrvixError(u"Input past end of file"_s);
    // Moving m_next on makes lineNumber() the 1-based number of the line just returned.
    return line(m_next++);
}

void TextLineStream::yieldNowAndThen()
{
    // Drawing must go on during long reads, but only paints and timers:
    // commands typed meanwhile wait until the read has finished.
    if (!m_sinceYield.isValid() || m_sinceYield.elapsed() < 50)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events have run, so the time they took does not count towards the next
    // 50 ms.
    m_sinceYield.restart();
}

QString ReadImportLine(const QString &encoding)
{
    auto &stream = coreState().SharedTextStream;
    if (!stream)
        throw OrvixError(u"Bad file name or number"_s);
    QString line = stream->readLine();
    // A name matching none of these leaves the line as it was read, as an empty one does.
    if (!encoding.isEmpty()) {
        if (encoding == u"SCRAMBLED"_s)
            line = StringFunctions(line, u"unscramble"_s);
        else if (encoding == u"SCRAMBLECED"_s || encoding == u"ENCODED"_s)
            line = StringFunctions(line, u"unscramblec"_s);
        else if (encoding == u"CRYPTED"_s)
            line = StringFunctions(line, u"uncrypt"_s);
    }
    stream->yieldNowAndThen();
    return line;
}

QString NormalizeNewlines(const QString &text)
{
    const QString &mark = coreState().strCurChr;
    QString out = text;
    // Pairs must go first: "a\r\nb" would otherwise get two marks, one for the CR and one for the
    // LF.
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\n', mark);
    out.replace(u'\r', mark);
    return out;
}

// Not an exact inverse of NormalizeNewlines: a lone LF or CR stored as the mark comes back as CR
// LF.
QString StoredToDisplayNewlines(const QString &text)
{
    QString out = text;
    out.replace(coreState().strCurChr, u"\r\n"_s);
    return out;
}

} // namespace orvix::core
