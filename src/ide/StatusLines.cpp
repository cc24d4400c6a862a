#include "StatusLines.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// A block of the log: big enough that blocks are few, small enough that
// the last one's unused room costs little.
constexpr qsizetype kChunkBytes = 256 * 1024;

// U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
bool separatorAt(const char *bytes, qsizetype at, qsizetype size)
{
    return at + 2 < size && uchar(bytes[at]) == 0xE2 && uchar(bytes[at + 1]) == 0x80
           && (uchar(bytes[at + 2]) == 0xA8 || uchar(bytes[at + 2]) == 0xA9);
}

// LF for every line break of `text` (CR LF, CR, U+2028, U+2029), in place.
void breaksToLf(QString &text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    for (const char16_t breaks : {u'\r', u'\u2028', u'\u2029'})
        text.replace(QChar(breaks), QChar(u'\n'));
}

} // namespace

void StatusLines::makeRoom(qsizetype bytes)
{
    QByteArray &chunk = m_chunks.back();
    const qsizetype open = offsetOf(m_starts.back());
    // A block that fills up passes its unfinished line on to a new one;
    // one line longer than a block grows its own. A CR held back stays
    // with the LF that may follow it.
    if (chunk.size() + bytes <= chunk.capacity() || open == 0 || m_heldCr)
        return;
    QByteArray next;
    next.reserve(std::max(kChunkBytes, chunk.size() - open + bytes));
    next.append(QByteArrayView(chunk).sliced(open));
    chunk.truncate(open);
    m_chunks.push_back(std::move(next));
    m_starts.back() = quint64(m_chunks.size() - 1) << kOffsetBits;
}

void StatusLines::append(QStringView text)
{
    if (text.isEmpty())
        return;
    const QByteArray utf8 = text.toUtf8();
    makeRoom(utf8.size());
    QByteArray &chunk = m_chunks.back();
    if (chunk.capacity() == 0)
        chunk.reserve(std::max(kChunkBytes, utf8.size()));
    qsizetype at = chunk.size();
    chunk.append(utf8);
    const qsizetype size = chunk.size();
    const char *bytes = chunk.constData();
    if (m_heldCr) {
        m_heldCr = false;
        if (bytes[at] == '\n')
            ++at;
        startLine(at);
    }
    for (; at < size; ++at) {
        const char c = bytes[at];
        if (c == '\n') {
            startLine(at + 1);
        } else if (c == '\r') {
            if (at + 1 == size) {
                m_heldCr = true;
                break;
            }
            if (bytes[at + 1] == '\n')
                ++at;
            startLine(at + 1);
        } else if (separatorAt(bytes, at, size)) {
            at += 2;
            startLine(at + 1);
        }
    }
    const qsizetype last = m_starts.size() - 1;
    if (lineBytes(last).size() > lineBytes(m_longest).size())
        m_longest = last;
}

void StatusLines::startLine(qsizetype at)
{
    const qsizetype ended = m_starts.size() - 1;
    if (lineBytes(ended).size() > lineBytes(m_longest).size())
        m_longest = ended;
    m_starts.append((quint64(m_chunks.size() - 1) << kOffsetBits) | quint64(at));
}

void StatusLines::clear()
{
    m_chunks.clear();
    m_chunks.emplace_back();
    m_starts = {0};
    m_longest = 0;
    m_heldCr = false;
    ++m_clears;
}

qsizetype StatusLines::lineEnd(qsizetype index) const
{
    const quint64 start = m_starts.at(index);
    const QByteArray &chunk = m_chunks[size_t(chunkOf(start))];
    if (index + 1 == m_starts.size())
        return chunk.size() - (m_heldCr ? 1 : 0);
    // The line break before the next line (at the block's end when the next
    // line starts a block): CR LF, a separator of three bytes, or one byte.
    // Its last byte tells which: no other character's bytes hold an ASCII one.
    const quint64 next = m_starts.at(index + 1);
    const qsizetype last = (chunkOf(next) == chunkOf(start) ? offsetOf(next) : chunk.size()) - 1;
    const char c = chunk.at(last);
    if (c == '\n' && last > offsetOf(start) && chunk.at(last - 1) == '\r')
        return last - 1;
    if (c != '\n' && c != '\r')
        return last - 2;
    return last;
}

QByteArrayView StatusLines::lineBytes(qsizetype index) const
{
    const quint64 start = m_starts.at(index);
    return QByteArrayView(m_chunks[size_t(chunkOf(start))]).sliced(offsetOf(start), lineEnd(index) - offsetOf(start));
}

QString StatusLines::decoded(qsizetype first, qsizetype last) const
{
    // Lines first to last as written, decoded a block at a time.
    const quint64 from = m_starts.at(first);
    const quint64 to = m_starts.at(last);
    QString text;
    for (qsizetype c = chunkOf(from); c <= chunkOf(to); ++c) {
        const QByteArray &chunk = m_chunks[size_t(c)];
        const qsizetype begin = c == chunkOf(from) ? offsetOf(from) : 0;
        const qsizetype end = c == chunkOf(to) ? lineEnd(last) : chunk.size();
        text += QString::fromUtf8(QByteArrayView(chunk).sliced(begin, end - begin));
    }
    return text;
}

QString StatusLines::text() const
{
    QString text;
    for (const QByteArray &chunk : m_chunks)
        text += QString::fromUtf8(chunk);
    return text;
}

QString StatusLines::linesText(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, lineCount() - 1);
    if (first > last)
        return {};
    QString text = decoded(first, last);
    breaksToLf(text);
    return text;
}

} // namespace orvix::ide
