#include "CheckMemo.h"

#include "BoundedFile.h"
#include "FileReplace.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <ctime>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Enough for every adventure an author opens in months; the oldest go first.
constexpr qsizetype kMostRemembered = 1000;
constexpr qint64 kLargestMemo = 256 * 1024;
const QString kMemoName = u"checked-adventures"_s;

QString &memoFolder()
{
    static QString folder;
    return folder;
}

qint64 &settleTime()
{
    static qint64 ms = 2000;
    return ms;
}

qint64 nanoseconds(const timespec &t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The file's identity as the memo knows it, or nullopt when it must not be
// trusted: missing, not a regular file, a journal beside it (a write is under
// way or was cut off), or changed too recently.
std::optional<QByteArray> identity(const QString &path, const QString &rules)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    for (const char *suffix : {"-journal", "-wal"}) {
        struct stat side {};
        if (::stat((local + suffix).constData(), &side) == 0)
            return std::nullopt;
    }
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const qint64 latest = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
    if (nanoseconds(now) - latest < settleTime() * 1000000)
        return std::nullopt;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    const QString text = canonical + u'\n' + QString::number(quint64(st.st_dev)) + u'\n'
                         + QString::number(quint64(st.st_ino)) + u'\n' + QString::number(qint64(st.st_size)) + u'\n'
                         + QString::number(nanoseconds(st.st_mtim)) + u'\n' + QString::number(nanoseconds(st.st_ctim))
                         + u'\n' + rules;
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

QString memoPath()
{
    return CheckMemoFolder() + u'/' + kMemoName;
}

// The remembered identities, oldest first; a memo that is damaged or too
// large counts as empty (it only ever saves work).
QList<QByteArray> readMemo()
{
    const std::optional<QByteArray> bytes = ReadBoundedFile(memoPath(), kLargestMemo);
    QList<QByteArray> lines;
    if (!bytes)
        return lines;
    for (const QByteArray &line : bytes->split('\n')) {
        if (line.size() == 64)
            lines << line;
    }
    return lines;
}

} // namespace

QString CheckMemoFolder()
{
    if (!memoFolder().isEmpty())
        return memoFolder();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/orvix"_s;
}

void SetCheckMemoFolder(const QString &folder)
{
    memoFolder() = folder;
}

void SetCheckMemoSettleTime(qint64 milliseconds)
{
    settleTime() = std::max<qint64>(0, milliseconds);
}

CheckMemo::CheckMemo(const QString &databasePath, const QString &rules) : m_path(databasePath), m_rules(rules) {}

bool CheckMemo::foundNothingBefore()
{
    m_before = identity(m_path, m_rules);
    return m_before && readMemo().contains(*m_before);
}

void CheckMemo::rememberNothingFound()
{
    if (!m_before || identity(m_path, m_rules) != m_before)
        return;
    QList<QByteArray> lines = readMemo();
    if (lines.contains(*m_before))
        return;
    lines << *m_before;
    if (lines.size() > kMostRemembered)
        lines.remove(0, lines.size() - kMostRemembered);
    if (!QDir().mkpath(CheckMemoFolder()))
        return;
    ReplacingFile file(memoPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(lines.join('\n') + '\n') < 0 || !file.commit())
        qDebug().noquote() << u"The record of checked adventures could not be written: "_s + file.errorString();
}

} // namespace orvix::core
