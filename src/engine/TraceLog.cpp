#include "TraceLog.h"

#include "core/Cp1252.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"

#include <QDir>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

QString TraceLog::NameFor(const QDateTime &when)
{
    return u"TRC"_s + when.toString(u"yyyyMMdd_HHmmss"_s) + u".trc"_s;
}

void TraceLog::reset()
{
    close();
    m_created = false;
    m_failed = false;
    m_pending.clear();
    m_fileName.clear();
}

void TraceLog::close()
{
    if (m_file)
        m_file->close();
    m_file.reset();
}

bool TraceLog::open()
{
    if (m_created)
        return !m_failed && m_file;
    m_created = true;
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const QString folder = m_folder.isEmpty() ? QDir::currentPath() : m_folder;
    m_fileName = QDir(folder).filePath(NameFor(now));
    // A link planted under the log's name leads nowhere that matters.
    if (const QString refusal = core::LandingRefusal(m_fileName); !refusal.isEmpty()) {
        fail(u"The trace log cannot be made as "_s + m_fileName + u": "_s + refusal
             + u". No trace is written while flags 1004 and 1005 stay set."_s);
        return false;
    }
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        fail(u"The trace log cannot be made as "_s + m_fileName + u": "_s + reason
             + u". No trace is written while flags 1004 and 1005 stay set."_s);
        return false;
    }
    return true;
}

void TraceLog::fail(const QString &message)
{
    // Said once: the trace then stays off until the next run starts one.
    m_failed = true;
    close();
    core::prompts().message(message, u"Error"_s);
}

void TraceLog::write(const QString &text, Mode mode)
{
    if (!open() && mode == Line) {
        m_pending.clear();
        return;
    }
    switch (mode) {
    case Line: {
        m_pending += text;
        const QByteArray bytes = core::toCp1252(m_pending) + "\r\n";
        m_pending.clear();
        if (!m_file)
            break;
        // A write the disk took only in part, or a flush that fails, ends
        // the trace: the part of the line is taken back, so the file ends
        // with a whole line, and the reason is said.
        const qint64 whole = m_file->pos();
        errno = 0;
        if (m_file->write(bytes) == bytes.size() && m_file->flush())
            break;
        const QString reason = core::WriteFailureReason(m_file->handle(), errno);
        m_file->resize(whole);
        fail(u"The trace log cannot be written to "_s + m_fileName + u": "_s + reason
             + u". It is closed; it holds the lines written before."_s);
        break;
    }
    case Continued:
        m_pending += text;
        break;
    case Padded: {
        m_pending += text;
        const qsizetype n = m_pending.size() % 8;
        m_pending += QString(n == 0 ? 8 : n, u' ');
        break;
    }
    }
}

} // namespace orvix::engine
