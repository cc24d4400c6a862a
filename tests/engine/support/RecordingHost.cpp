/*
 * Stands in for the game window: the engine's output is appended to one string, and pauses and
 * time-outs become numbers that the test ends by hand. Ending one moves the virtual clock and
 * calls back into the engine, which may ask for another, so setEngine() must come first. Pictures
 * are small GIFs recognised by the label they carry.
 */
#include "RecordingHost.h"

#include "engine/Engine.h"

#include "core/CoreState.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

QString RecordingHost::take()
{
    // The screen text itself is kept; only the mark moves, so screen() still returns the whole
    // session.
    const QString out = m_screen.mid(m_taken);
    m_taken = m_screen.size();
    return out;
}

void RecordingHost::printPiece(const QString &piece, bool overLoneBlank)
{
    const core::CoreState &c = core::coreState();
    // The address of a local variable shows roughly how deep the stack is at this call.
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
    // Nothing is erased: "Hi" becomes "Hi\n[CLS]\n".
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
    // The wait is cleared before the callback, since the engine may begin the next one inside it.
    // Waits of 500 and then 200 move the clock by 700.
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
    // Cleared first so that a timer restarted by the engine survives.
    m_timeout = 0;
    m_engine->timeoutFired();
    runWaits();
    return true;
}

namespace {

// The GIF's header and two-colour table, and its one pixel and trailer.
const QByteArray kGifHead("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff", 19);
// The explicit length is needed because the data contains zero bytes.
const QByteArray kGifTail(",\0\0\0\0\x01\0\x01\0\0\x02\x02" "D\x01\0;", 16);

} // namespace

QByteArray RecordingHost::picture(const QByteArray &label)
{
    // The length must fit in one byte.
    Q_ASSERT(label.size() < 256);
    return kGifHead + "\x21\xFE" + char(label.size()) + label + '\0' + kGifTail;
}

QString RecordingHost::labelOf(const QByteArray &bytes)
{
    const qsizetype at = kGifHead.size() + 3;
    if (!bytes.startsWith(kGifHead) || bytes.size() < at)
        return QString();
    // The byte before the label is its length; quint8 keeps lengths above 127 positive.
    return QString::fromLatin1(bytes.mid(at, quint8(bytes[at - 1])));
}

bool RecordingHost::showLocationPicture(const QByteArray &bytes)
{
    const QString label = labelOf(bytes);
    if (label.isEmpty())
        return false;
    pictures << label;
    return true;
}

int RecordingHost::inlinePictureFit(const QByteArray &bytes)
{
    const QString label = labelOf(bytes);
    if (label.isEmpty())
        return -1;
    // The label's length serves as the picture's width: with a line width of 5, "castle" gives 1
    // and "cave" gives 0. A line width of 0 sets no limit.
    return lineWidthForPictures > 0 && int(label.size()) > lineWidthForPictures ? 1 : 0;
}

} // namespace orvix::test
