#include "StatusLines.h"

#include <algorithm>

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
    qsizetype at = 0;
    if (m_heldCr) {
        m_heldCr = false;
        endLine();
        if (text.front() == u'\n')
            at = 1;
    }
    const qsizetype size = text.size();
    while (at < size) {
        // The run up to the next line break goes in whole.
        qsizetype end = at;
        while (end < size && !endsLine(text[end].unicode()))
            ++end;
        m_text.append(text.sliced(at, end - at));
        if (end == size)
            break;
        if (text[end] == u'\r') {
            if (end + 1 == size) {
                m_heldCr = true;
                break;
            }
            if (text[end + 1] == u'\n')
                ++end;
        }
        endLine();
        at = end + 1;
    }
    noteLength(m_starts.size() - 1);
}

void StatusLines::endLine()
{
    noteLength(m_starts.size() - 1);
    m_text.append(u'\n');
    m_starts.append(m_text.size());
}

void StatusLines::noteLength(qsizetype index)
{
    if (line(index).size() > line(m_longest).size())
        m_longest = index;
}

void StatusLines::clear()
{
    m_text.clear();
    m_starts = {0};
    m_longest = 0;
    m_heldCr = false;
}

QStringView StatusLines::line(qsizetype index) const
{
    const qsizetype start = m_starts.at(index);
    const qsizetype end = index + 1 < m_starts.size() ? m_starts.at(index + 1) - 1 : m_text.size();
    return QStringView(m_text).sliced(start, end - start);
}

QString StatusLines::linesText(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, lineCount() - 1);
    if (first > last)
        return {};
    const qsizetype start = m_starts.at(first);
    const qsizetype end = last + 1 < m_starts.size() ? m_starts.at(last + 1) - 1 : m_text.size();
    return m_text.sliced(start, end - start);
}

} // namespace orvix::ide
