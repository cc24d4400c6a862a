#include "Settings.h"

#include <QSettings>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
QSettings settings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Orvix"_s, u"Orvix"_s);
}

QString path(const QString &section, const QString &key)
{
    return section + u'/' + key;
}
} // namespace

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return settings().value(path(section, key), defaultValue).toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    QSettings s = settings();
    s.setValue(path(section, key), value);
}

void DeleteSetting(const QString &section, const QString &key)
{
    QSettings s = settings();
    if (key.isEmpty())
        s.remove(section);
    else
        s.remove(path(section, key));
}

} // namespace orvix::core
