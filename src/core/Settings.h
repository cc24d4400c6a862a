#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

namespace orvix::core {

// Per-user settings of organisation and application "Orvix", by section and
// key, in QSettings' native format: on Linux ~/.config/Orvix/Orvix.conf, a
// name that the search for the definitions file Orvix.ini cannot take for
// it. Settings kept by earlier versions in ~/.config/Orvix/Orvix.ini move
// there at the first use. Tests point them at a folder of their own with
// QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder).
QSettings UserSettings();
QString SettingsFileName();

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &section, const QString &key = QString());

} // namespace orvix::core
