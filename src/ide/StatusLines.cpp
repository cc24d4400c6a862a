#include "StatusLines.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// U+2028 and U+2029 in UTF-8: E2 80 A8 and E2 80 A9.
bool separatorAt(const char *bytes, qsizetype at, qsizetype size)
{
    return at + 2 < size && uchar(bytes[at]) == 0xE2 && uchar(bytes[at + 1]) == 0x80
           && (uchar(bytes[at + 2]) == 0xA8 || uchar(bytes[at + 2]) == 0xA9);
}

} // namespace

void StatusLines::append(QStringView text)
{
    if (text.isEmpty())
        return;
    qsizetype at = m_bytes.size();
    m_bytes.append(text.toUtf8());
    const qsizetype size = m_bytes.size();
    const char *bytes = m_bytes.constData();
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
    m_starts.append(at);
}

void StatusLines::clear()
{
    m_bytes.clear();
    m_starts = {0};
    m_longest = 0;
    m_heldCr = false;
    ++m_clears;
}

qsizetype StatusLines::lineEnd(qsizetype index) const
{
    if (index + 1 == m_starts.size())
        return m_bytes.size() - (m_heldCr ? 1 : 0);
    // The line break before the next line: CR LF, a separator of three
    // bytes, or one byte. Its last byte tells which: no other character's
    // bytes hold an ASCII one.
    const qsizetype start = m_starts.at(index);
    const qsizetype last = m_starts.at(index + 1) - 1;
    const char c = m_bytes.at(last);
    if (c == '\n' && last > start && m_bytes.at(last - 1) == '\r')
        return last - 1;
    if (c != '\n' && c != '\r')
        return last - 2;
    return last;
}

QByteArrayView StatusLines::lineBytes(qsizetype index) const
{
    const qsizetype start = m_starts.at(index);
    return QByteArrayView(m_bytes).sliced(start, lineEnd(index) - start);
}

QString StatusLines::linesText(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, lineCount() - 1);
    if (first > last)
        return {};
    const qsizetype start = m_starts.at(first);
    // Decoded in one piece, its line breaks then made LF in place.
    QString text = QString::fromUtf8(QByteArrayView(m_bytes).sliced(start, lineEnd(last) - start));
    text.replace(u"\r\n"_s, u"\n"_s);
    for (const char16_t breaks : {u'\r', u'\u2028', u'\u2029'})
        text.replace(QChar(breaks), QChar(u'\n'));
    return text;
}

} // namespace orvix::ide
