#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvix::core {

// Remembers, outside the adventure, that read-only checks found nothing in a
// database file that has not changed since, so that opening it again need not
// read every entry to find nothing again. The database itself is never
// written.
//
// A file counts as unchanged while its device, inode, size, modification time
// and status-change time are all the same: every write, copy or replacement
// moves the status-change time, which no tool can set back. A file changed in
// the last two seconds is not remembered, as a second write in the same clock
// tick would leave its times as they were.
//
// The memo is a short file in the user's cache folder; when it cannot be read
// or written the checks simply run in full. Nothing here ever raises.
class CheckMemo
{
public:
    // `rules` names everything outside the file that the checks' result
    // depends on (the program's version, settings they read).
    CheckMemo(const QString &databasePath, const QString &rules);

    // Looks at the file now: whether the checks found nothing in it as it is.
    bool foundNothingBefore();
    // After the checks found nothing: remembers it when the file is still as
    // it was at foundNothingBefore() and has settled.
    void rememberNothingFound();

private:
    QString m_path;
    QString m_rules;
    std::optional<QByteArray> m_before; // the file's identity when first looked at
};

// The folder of the memo (default: the user's cache folder, "orvix" in it).
// Tests give each case a folder of its own.
QString CheckMemoFolder();
void SetCheckMemoFolder(const QString &folder);
// How long a file must have stood unchanged to be remembered, in milliseconds
// (default 2,000). Tests shorten it.
void SetCheckMemoSettleTime(qint64 milliseconds);

} // namespace orvix::core
