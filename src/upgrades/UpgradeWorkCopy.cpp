#include "UpgradeWorkCopy.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/WorkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

// A hidden name beside the original that nothing has yet.
QString freeWorkName(const QString &original)
{
    const QFileInfo info(original);
    for (;;) {
        const QString name = info.absolutePath() + u"/."_s + info.fileName() + u"-upgrade-"_s
                             + QString::number(QRandomGenerator::global()->generate(), 16);
        if (!QFileInfo::exists(name))
            return name;
    }
}

// The bytes of `from` into the new file `to`, written to the disk; no file
// of the library's own is made on the way (a copy cut off leaves only `to`,
// known to the next start from the moment its name stands). A failure says
// the system's reason: a full disk names itself. *made says whether `to` was made.
bool copyBytes(const QString &from, const QString &to, QString *error, bool *made)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    const int handle = core::MakePendingFile(to);
    if (handle < 0) {
        *error = qt_error_string(errno);
        return false;
    }
    *made = true;
    QFile target;
    if (!target.open(handle, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        *error = target.errorString();
        return false;
    }
    QByteArray chunk;
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        errno = 0;
        if (target.write(chunk) != chunk.size()) {
            *error = core::WriteFailureReason(target.handle(), errno);
            return false;
        }
    }
    if (source.error() != QFileDevice::NoError) {
        *error = source.errorString();
        return false;
    }
    errno = 0;
    if (!target.flush() || ::fsync(target.handle()) != 0) {
        *error = core::WriteFailureReason(target.handle(), errno);
        return false;
    }
    return true;
}

void removeWithJournal(const QString &path)
{
    QFile::remove(path + u"-journal"_s);
    QFile::remove(path);
}

// The file itself: a link to it stays a link, and the copy goes beside the file.
QString realFile(const QString &path)
{
    return core::LandingPath(path);
}

} // namespace

UpgradeWorkCopy::UpgradeWorkCopy(const QString &original, const QString &currentKey, const QString &wantedKey)
    : m_original(original), m_target(realFile(original)), m_path(freeWorkName(m_target)),
      m_originalKey(currentKey), m_wantedKey(wantedKey)
{
    core::CloseDatabase();
    // The rename would replace a file that the user has protected.
    if (!QFileInfo(original).isWritable())
        throw core::OrvixError(original + u" is write-protected, so it cannot be upgraded; it was left as it was."_s);
    // Registered before it exists: a crash at any moment leaves nothing unknown.
    core::RegisterPendingFile(m_path);
    QString error;
    bool made = false; // a keyed copy leaves nothing at the name when it fails
    const bool copied = currentKey == wantedKey
                            ? copyBytes(original, m_path, &error, &made)
                            : core::CopyDatabaseWithKey(original, currentKey, m_path, wantedKey, &error);
    if (!copied) {
        // Only what this copy made goes: a file another put at the name since it was chosen stays.
        if (made)
            removeWithJournal(m_path);
        core::ForgetPendingFile(m_path);
        throw core::OrvixError(u"The database could not be upgraded: no work copy could be made beside it ("_s
                               + error + u"). It was left as it was."_s);
    }
    core::RecordPendingFile(m_path);
    core::DatabaseState &state = core::databaseState();
    state.DatabasePath = m_path;
    state.DatabasePassword = wantedKey;
}

UpgradeWorkCopy::~UpgradeWorkCopy()
{
    if (m_replaced)
        return;
    core::CloseDatabase();
    removeWithJournal(m_path);
    // What could not be removed stays registered for the next start.
    if (!QFileInfo::exists(m_path))
        core::ForgetPendingFile(m_path);
    pointAtOriginal(m_originalKey);
}

void UpgradeWorkCopy::replaceOriginal()
{
    core::CloseDatabase();
    QString error;
    if (!core::ReplaceWithWorkFile(m_path, m_target, &error, core::WriteKind::OpenAdventure)) {
        throw core::OrvixError(u"The upgraded database could not take the place of "_s + m_original + u" ("_s
                               + error + u"); the database was left as it was."_s);
    }
    m_replaced = true;
    pointAtOriginal(m_wantedKey);
}

void UpgradeWorkCopy::pointAtOriginal(const QString &key)
{
    core::DatabaseState &state = core::databaseState();
    state.DatabasePath = m_original;
    state.DatabasePassword = key;
}

} // namespace orvix::upgrades
