#pragma once

#include <QString>

namespace orvix::upgrades {

// A copy of the adventure, hidden beside it, that an upgrade works on in its
// place: the original is replaced only by a finished copy, in one rename, so
// an upgrade that fails or is cut off leaves the original as it was.
//
// Making the copy gives it the wanted key (a copy under the same key is a
// byte copy) and points the database layer at it: DatabasePath names the
// copy and DatabasePassword is the wanted key. The copy is registered as a
// pending file before it exists, so what a crash leaves is removed at the
// next start. Leaving the scope without replaceOriginal() closes and
// removes the copy and points the layer at the original again.
class UpgradeWorkCopy
{
public:
    // Raises core::OrvixError when the copy cannot be made; nothing is left then.
    UpgradeWorkCopy(const QString &original, const QString &currentKey, const QString &wantedKey);
    ~UpgradeWorkCopy();
    UpgradeWorkCopy(const UpgradeWorkCopy &) = delete;
    UpgradeWorkCopy &operator=(const UpgradeWorkCopy &) = delete;

    const QString &path() const { return m_path; }

    // Closes the database, puts the copy in the original's place and points
    // the layer at the original, now under the wanted key. Raises
    // core::OrvixError when the rename fails; the original stays then.
    void replaceOriginal();

private:
    void pointAtOriginal(const QString &key);

    QString m_original; // as the layer names it
    QString m_target;   // the file itself, which the copy replaces
    QString m_path;
    QString m_originalKey;
    QString m_wantedKey;
    bool m_replaced = false;
};

} // namespace orvix::upgrades
