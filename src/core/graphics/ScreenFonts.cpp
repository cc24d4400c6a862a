#include "ScreenFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

struct FontKind
{
    const char16_t *windowsName;
    const char16_t *generic;
};

constexpr FontKind Kinds[] = {
    {u"courier new", u"monospace"},  {u"courier", u"monospace"},     {u"lucida console", u"monospace"},
    {u"consolas", u"monospace"},     {u"fixedsys", u"monospace"},    {u"terminal", u"monospace"},
    {u"arial", u"sans-serif"},       {u"ariel", u"sans-serif"},      {u"verdana", u"sans-serif"},
    {u"tahoma", u"sans-serif"},      {u"ms sans serif", u"sans-serif"}, {u"segoe ui", u"sans-serif"},
    {u"helvetica", u"sans-serif"},   {u"times new roman", u"serif"}, {u"times", u"serif"},
    {u"georgia", u"serif"},          {u"ms serif", u"serif"},
};

QString genericFor(const QString &name)
{
    const QString key = name.trimmed().toLower();
    for (const FontKind &k : Kinds) {
        if (key == QStringView(k.windowsName))
            return QString::fromUtf16(k.generic);
    }
    return u"sans-serif"_s;
}

} // namespace

QString InstalledFontFamily(const QString &windowsName)
{
    static QHash<QString, QString> known;
    const auto it = known.constFind(windowsName);
    if (it != known.cend())
        return *it;
    QString family = windowsName.trimmed();
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        family = QFontInfo(QFont(genericFor(windowsName))).family();
    known.insert(windowsName, family);
    return family;
}

QFont ScreenFont(const QString &windowsName, int pointSize, bool bold)
{
    QFont font(InstalledFontFamily(windowsName));
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    font.setBold(bold);
    return font;
}

} // namespace orvix::core
