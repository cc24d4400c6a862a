#pragma once

#include <QString>
#include <QVariant>

namespace orvix::core {

// Per-user settings of organisation and application "Orvix", by section and
// key. Tests point them at a folder of their own with
// QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder).
QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
void DeleteSetting(const QString &section, const QString &key = QString());

} // namespace orvix::core
