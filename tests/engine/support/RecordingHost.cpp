#include "RecordingHost.h"

#include "engine/Engine.h"

#include "core/CoreState.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

QString RecordingHost::take()
{
    const QString out = m_screen.mid(m_taken);
    m_taken = m_screen.size();
    return out;
}

void RecordingHost::printPiece(const QString &piece, bool overLoneBlank)
{
    const core::CoreState &c = core::coreState();
    volatile char marker = 0;
    const auto here = reinterpret_cast<std::uintptr_t>(&marker);
    stackLowest = std::min(stackLowest, here);
    stackHighest = std::max(stackHighest, here);
    m_pieces.push_back({piece, c.InkIndex, c.PaperIndex, c.AttrBright, c.InkColor});
    if (listener.printed)
        listener.printed(piece);
    // The rich-text screen puts the piece in front of the line's lone blank.
    if (overLoneBlank && m_screen.endsWith(u' '))
        m_screen.insert(m_screen.size() - 1, piece);
    else
        m_screen += piece;
}

void RecordingHost::newLine()
{
    m_screen += u'\n';
    if (listener.lineEnded)
        listener.lineEnded();
}

void RecordingHost::clearScreen()
{
    if (!m_screen.isEmpty() && !m_screen.endsWith(u'\n'))
        m_screen += u'\n';
    m_screen += u"[CLS]\n"_s;
    if (listener.screenCleared)
        listener.screenCleared();
}

void RecordingHost::beginWait(int milliseconds)
{
    m_waits.push_back(milliseconds);
    m_pendingWait = milliseconds;
}

void RecordingHost::runWaits(int limit)
{
    while (m_pendingWait > 0 && limit-- > 0 && m_engine) {
        m_clock += m_pendingWait;
        m_pendingWait = 0;
        m_engine->waitFinished();
    }
}

void RecordingHost::startTimeoutTimer(int milliseconds)
{
    m_timeout = milliseconds;
    ++m_timeoutStarts;
}

void RecordingHost::stopTimeoutTimer()
{
    m_timeout = 0;
}

bool RecordingHost::fireTimeout()
{
    if (m_timeout <= 0 || !m_engine)
        return false;
    m_clock += m_timeout;
    m_timeout = 0;
    m_engine->timeoutFired();
    runWaits();
    return true;
}

bool RecordingHost::showLocationPicture(const QByteArray &bytes)
{
    if (!bytes.startsWith("PIC"))
        return false;
    pictures << QString::fromLatin1(bytes).trimmed();
    return true;
}

int RecordingHost::inlinePictureFit(const QByteArray &bytes)
{
    if (!bytes.startsWith("PIC"))
        return -1;
    return lineWidthForPictures > 0 && int(bytes.size()) > lineWidthForPictures ? 1 : 0;
}

} // namespace orvix::test
