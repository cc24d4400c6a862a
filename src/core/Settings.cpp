#include "Settings.h"

#include "WorkFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Earlier versions kept the settings in Orvix.ini, the name of the
// definitions file. A file of that name that holds settings (it begins with a
// section line, as only a settings file does) gives its keys to the new file
// and goes, so that no search for the definitions file can find it.
void moveOldSettings()
{
    QSettings current(QSettings::NativeFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s);
    if (QFileInfo::exists(current.fileName()))
        return;
    const QString oldName = QSettings(QSettings::IniFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s).fileName();
    if (QFileInfo(oldName).absoluteFilePath() == QFileInfo(current.fileName()).absoluteFilePath())
        return;
    QFile file(oldName);
    if (!file.open(QIODevice::ReadOnly) || !file.readLine(4096).trimmed().startsWith('['))
        return;
    file.close();
    QSettings old(oldName, QSettings::IniFormat);
    if (old.status() != QSettings::NoError)
        return;
    const QStringList keys = old.allKeys();
    for (const QString &key : keys)
        current.setValue(key, old.value(key));
    current.sync();
    if (current.status() == QSettings::NoError && QFileInfo::exists(current.fileName()))
        QFile::remove(oldName);
}

QSettings settings()
{
    return UserSettings();
}

// QSettings writes the settings beside their file ("Orvix.conf.Ab12Cd") and
// renames that over it. The write is registered with its time while it
// runs, so that what a kill leaves of it goes at the next start; files of
// that name made before it are never taken for it.
void syncRegistered(QSettings &s)
{
    const QString file = s.fileName();
    RegisterPendingTempFiles(file);
    s.sync();
    ForgetPendingTempFiles(file);
}

QString path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}
} // namespace

QSettings UserSettings()
{
    moveOldSettings();
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s);
}

QString SettingsFileName()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s).fileName();
}

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return settings().value(path(section, key), defaultValue).toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    QSettings s = settings();
    s.setValue(path(section, key), value);
    syncRegistered(s);
}

void DeleteSetting(const QString &section, const QString &key)
{
    QSettings s = settings();
    if (key.isEmpty())
        s.remove(section);
    else
        s.remove(path(section, key));
    syncRegistered(s);
}

} // namespace orvix::core
