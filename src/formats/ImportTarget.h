#pragma once

#include "core/Database.h"
#include "core/FileReplace.h"

#include <QString>

#include <array>
#include <memory>

namespace orvix::core {
class PendingWorkFolder;
}

namespace orvix::formats {

// The new database of an import. It is built in a private folder beside the
// target under the target's own file name (the key derives from the name),
// filled there, and moved over the target only when the import succeeded.
// So a failed import deletes only what it made, and a file the user already
// had at the target path is untouched until the very end.
class ImportTarget
{
public:
    enum class Status { Ready, Declined, Failed };

    ImportTarget();
    ~ImportTarget(); // discards an import that was neither committed nor discarded
    ImportTarget(const ImportTarget &) = delete;
    ImportTarget &operator=(const ImportTarget &) = delete;

    // Asks before replacing an existing file ("All information in " + path +
    // " will be deleted.", titled "Warning"), then has the builder make the
    // default database of core AdventureType in import mode and leaves it
    // open as DatabasePath. On Failed, *error holds the builder's reason.
    Status create(const QString &targetPath, QString *error);
    // Closes the new database, puts it at the target path and names it
    // DatabasePath (opened on the next use). False with *error when the move
    // failed; the new database is then discarded.
    bool commit(QString *error);
    // Closes and deletes the new database and puts back the database state
    // (path, password, folder, slots, adventure type) from before create().
    void discard();
    // The status line of a failed import: "Deleting bad database", and when
    // a file stood at the target, that it is unchanged.
    QString discardNote() const;

private:
    struct Saved
    {
        QString DatabasePath;
        QString DatabasePassword;
        QString AdventureFolder;
        QString AdventureType;
        QString AdventureTypeLower;
        std::array<core::TableSlot, core::SlotCount + 1> TableSlots;
    };
    Saved m_saved;
    QString m_target;
    bool m_targetExisted = false;
    // OpenAdventure when the import takes the open adventure's place (after the warning).
    core::WriteKind m_kind = core::WriteKind::Adventure;
    std::unique_ptr<core::PendingWorkFolder> m_folder;
    bool m_open = false;
};

} // namespace orvix::formats
