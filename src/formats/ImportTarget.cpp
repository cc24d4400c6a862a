/*
 * Builds a new adventure in a work folder beside its target and swaps it in only when complete.
 * create() checks the target, asks before overwriting, saves the global database state and makes
 * the new database the open one; the import then fills it. Either commit() replaces the target and
 * points the global state at it, or discard() deletes the work and restores the saved state. An
 * object destroyed while still open discards by itself.
 */
#include "ImportTarget.h"

#include "core/CoreState.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/WorkFiles.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

ImportTarget::ImportTarget() = default;

ImportTarget::~ImportTarget()
{
    if (m_open)
        discard();
}

// Declined and the early failures return before the global state or the disk is touched. m_open is
// set only at the very end, so the destructor undoes nothing for a create() that did not reach
// Ready.
ImportTarget::Status ImportTarget::create(const QString &targetPath, QString *error)
{
    const QFileInfo info(targetPath);
    m_target = info.absoluteFilePath();
    // The new adventure lands on the file a link names: that file is the one looked at.
    const QFileInfo landing(core::LandingPath(targetPath));
    if (landing.isDir()) {
        *error = targetPath + u" is a folder."_s;
        return Status::Failed;
    }
    // Kept in a member because commit() must replace the file under the same kind that was checked
    // here.
    m_kind = core::IsOpenAdventure(targetPath) ? core::WriteKind::OpenAdventure : core::WriteKind::Adventure;
    if (const QString refusal = core::LandingRefusal(targetPath, m_kind); !refusal.isEmpty()) {
        *error = u"Cannot write "_s + targetPath + u": "_s + refusal + u"."_s;
        return Status::Failed;
    }
    // Recorded now for discardNote(), which is worded by whether a file stood here before the
    // import.
    m_targetExisted = info.exists();
    if (info.exists()) {
        const auto answer = core::prompts().message(u"All information in "_s + core::NamedWithLanding(targetPath)
                                                        + u" will be deleted."_s,
                                                    u"Warning"_s, core::PromptButtons::YesNo,
                                                    core::PromptIcon::Warning);
        if (answer != core::PromptAnswer::Yes)
            return Status::Declined;
    }
    const core::DatabaseState &db = core::databaseState();
    // Has to precede CreateNewDatabase, after which the state describes the new database.
    m_saved = {db.DatabasePath, db.DatabasePassword, db.AdventureFolder, core::coreState().AdventureType,
               core::coreState().AdventureTypeLower, db.TableSlots};

    // What an import or a build that ended in the middle left here goes first.
    core::RemoveStalePendingFiles(landing.absolutePath(), landing.absoluteFilePath());
    // For a target landing on game.db the folder is named .game.db-import- plus a random ending,
    // and the database inside is again called game.db.
    m_folder = std::make_unique<core::PendingWorkFolder>(landing.absolutePath() + u"/."_s + landing.fileName()
                                                         + u"-import-XXXXXX"_s);
    if (!m_folder->isValid()) {
        *error = u"Cannot write in the folder of "_s + targetPath + u": "_s + m_folder->errorString();
        m_folder.reset();
        return Status::Failed;
    }
    const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(true, m_folder->filePath(landing.fileName()));
    if (!result.created()) {
        *error = result.message;
        m_folder.reset();
        return Status::Failed;
    }
    // The adventure's folder is the target's, not the work folder, which vanishes at the end.
    core::databaseState().AdventureFolder = info.absolutePath();
    m_open = true;
    return Status::Ready;
}

bool ImportTarget::commit(QString *error)
{
    // Read before closing: the state's path is the work database, and the replacement needs it as
    // its source.
    const QString built = core::databaseState().DatabasePath;
    core::CloseDatabase();
    QString reason;
    if (!core::ReplaceWithWorkFile(built, m_target, &reason, m_kind)) {
        *error = u"Cannot replace "_s + m_target + u": "_s + reason + u"."_s;
        // The failed replacement ends as a discarded import, with the previous state back in
        // place.
        discard();
        return false;
    }
    m_open = false;
    // The folder goes only after the replacement has taken the database out of it.
    m_folder.reset();
    core::DatabaseState &db = core::databaseState();
    db.DatabasePath = m_target;
    db.AdventureFolder = QFileInfo(m_target).absolutePath();
    return true;
}

// Connections are closed before the folder is removed, since Windows does not delete a file that
// is held open. Only the recorded values are put back; no connection is reopened here.
void ImportTarget::discard()
{
    core::CloseDatabase();
    if (core::databaseState().AdventureConnection)
        core::databaseState().AdventureConnection->close();
    m_folder.reset(); // removes the folder and the new database in it
    core::DatabaseState &db = core::databaseState();
    db.DatabasePath = m_saved.DatabasePath;
    db.DatabasePassword = m_saved.DatabasePassword;
    db.AdventureFolder = m_saved.AdventureFolder;
    db.TableSlots = m_saved.TableSlots;
    core::coreState().AdventureType = m_saved.AdventureType;
    core::coreState().AdventureTypeLower = m_saved.AdventureTypeLower;
    m_open = false;
}

QString ImportTarget::discardNote() const
{
    return core::DiscardedImportNote(m_target, m_targetExisted);
}

} // namespace orvix::formats
