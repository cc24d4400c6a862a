#include "TraceLog.h"

#include "core/Cp1252.h"
#include "core/FileReplace.h"

#include <QDir>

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
    if (!core::LandingRefusal(m_fileName).isEmpty()) {
        m_failed = true;
        return false;
    }
    m_file = std::make_unique<QFile>(m_fileName);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_failed = true;
        m_file.reset();
        return false;
    }
    return true;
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
        // A write the disk took only in part, or a flush that fails, ends the trace.
        if (m_file && (m_file->write(bytes) != bytes.size() || !m_file->flush())) {
            m_failed = true;
            close();
        }
        m_pending.clear();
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
