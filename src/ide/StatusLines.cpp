#include "StatusLines.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

bool endsLine(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

void StatusLines::append(QStringView text)
{
    if (text.isEmpty())
        return;
    qsizetype at = m_text.size();
    m_text.append(text);
    const qsizetype size = m_text.size();
    const QChar *chars = m_text.constData();
    if (m_heldCr) {
        m_heldCr = false;
        startLine(chars[at] == u'\n' ? at + 1 : at);
        if (chars[at] == u'\n')
            ++at;
    }
    for (; at < size; ++at) {
        if (!endsLine(chars[at].unicode()))
            continue;
        if (chars[at] == u'\r') {
            if (at + 1 == size) {
                m_heldCr = true;
                break;
            }
            if (chars[at + 1] == u'\n')
                ++at;
        }
        startLine(at + 1);
    }
    const qsizetype last = m_starts.size() - 1;
    if (line(last).size() > line(m_longest).size())
        m_longest = last;
}

void StatusLines::startLine(qsizetype at)
{
    const qsizetype ended = m_starts.size() - 1;
    if (line(ended).size() > line(m_longest).size())
        m_longest = ended;
    m_starts.append(at);
}

void StatusLines::clear()
{
    m_text.clear();
    m_starts = {0};
    m_longest = 0;
    m_heldCr = false;
    ++m_clears;
}

QStringView StatusLines::line(qsizetype index) const
{
    const qsizetype start = m_starts.at(index);
    qsizetype end = m_text.size();
    if (index + 1 < m_starts.size()) {
        // The line break before the next line: CR LF, or one character.
        end = m_starts.at(index + 1) - 1;
        if (end > start && m_text.at(end) == u'\n' && m_text.at(end - 1) == u'\r')
            --end;
    } else if (m_heldCr) {
        --end;
    }
    return QStringView(m_text).sliced(start, end - start);
}

QString StatusLines::plainText() const
{
    // In place over one copy, not line by line: a box's whole log is asked for as it grows.
    QString text = m_text;
    if (m_heldCr)
        text.chop(1);
    text.replace(u"\r\n"_s, u"\n"_s);
    for (const char16_t breaks : {u'\r', u'\u2028', u'\u2029'})
        text.replace(QChar(breaks), QChar(u'\n'));
    return text;
}

QString StatusLines::linesText(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, lineCount() - 1);
    QString text;
    if (first > last)
        return text;
    text.reserve(m_starts.at(last) - m_starts.at(first) + line(last).size());
    for (qsizetype i = first; i <= last; ++i) {
        if (i > first)
            text.append(u'\n');
        text.append(line(i));
    }
    return text;
}

} // namespace orvix::ide
