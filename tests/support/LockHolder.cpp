/*
 * Runs a helper program as a second process and talks with it in lines over its standard streams.
 * The constructor only starts it; isReady waits for its "ready" line, go sends it a time and
 * answer reads the next line. The ready line must be consumed first, or it would be taken for an
 * answer.
 */
#include "LockHolder.h"

#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace orvix::test {

namespace {

// Every wait is bounded: a helper that hangs fails its test, not the run.
constexpr int kWaitMs = 15000;

QString lineOf(QProcess &process)
{
    // A line may already be buffered, and waitForReadyRead waits for new data only. An empty text
    // means a timeout or an ended process.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(kWaitMs))
            return {};
    return QString::fromUtf8(process.readLine()).trimmed();
}

} // namespace

LockHolder::LockHolder(const QString &adventure, const QString &mode)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The program keeps its lists of work files beside the test's settings, not the user's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // For settings in /t/app/s.ini this gives /t: one absolutePath drops the file, the other its
    // folder.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       QFileInfo(QFileInfo(core::SettingsFileName()).absolutePath()).absolutePath());
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(ORVIX_LOCK_HOLDER), {adventure, mode});
}

bool LockHolder::isReady()
{
    // The outcome is kept because "ready" comes once; asking again would swallow an answer.
    if (!m_ready)
        m_ready = m_process.waitForStarted(kWaitMs) && lineOf(m_process) == QStringLiteral("ready");
    return *m_ready;
}

LockHolder::~LockHolder()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The end of its input lets the helper finish by itself before it is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(kWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
}

void LockHolder::go(qint64 atMs)
{
    if (!isReady())
        return;
    m_process.write("go " + QByteArray::number(atMs) + '\n');
    m_process.waitForBytesWritten(kWaitMs);
}

QString LockHolder::answer()
{
    return lineOf(m_process);
}

QString LockHolder::take()
{
    go();
    return answer();
}

void LockHolder::kill()
{
    m_process.kill();
    m_process.waitForFinished(kWaitMs);
}

} // namespace orvix::test
