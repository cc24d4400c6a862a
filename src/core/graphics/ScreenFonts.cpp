/*
 * Chooses an installed family for a font name and builds QFonts from it. InstalledFontFamily()
 * answers from its table of earlier results or runs familyOfKind(), which tries the named font,
 * then the preferred families of its kind, then any installed family of that kind, and last a
 * fallback that is not checked. Candidates of a known kind are judged by the font Qt really draws,
 * since Qt may substitute another for the one requested.
 */
#include "ScreenFonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

enum class Kind { Fixed, Sans, Serif };

struct FontKind
{
    const char16_t *windowsName;
    Kind kind;
};

// Names must be in lower case here, because kindOf() trims and lowers the name before comparing: "
// Arial " is found as "arial".
constexpr FontKind Kinds[] = {
    {u"courier new", Kind::Fixed},  {u"courier", Kind::Fixed},     {u"lucida console", Kind::Fixed},
    {u"consolas", Kind::Fixed},     {u"fixedsys", Kind::Fixed},    {u"terminal", Kind::Fixed},
    {u"arial", Kind::Sans},         {u"ariel", Kind::Sans},        {u"verdana", Kind::Sans},
    {u"tahoma", Kind::Sans},        {u"ms sans serif", Kind::Sans}, {u"segoe ui", Kind::Sans},
    {u"helvetica", Kind::Sans},     {u"times new roman", Kind::Serif}, {u"times", Kind::Serif},
    {u"georgia", Kind::Serif},      {u"ms serif", Kind::Serif},
};

std::optional<Kind> kindOf(const QString &name)
{
    const QString key = name.trimmed().toLower();
    for (const FontKind &k : Kinds) {
        if (key == QStringView(k.windowsName))
            return k.kind;
    }
    return std::nullopt;
}

// The families tried first, the install script's own font first: fontconfig's
// generic names alone are not enough, since on some machines "monospace"
// resolves to a font that Qt does not draw with a fixed pitch.
QStringList preferredFamilies(Kind kind)
{
    switch (kind) {
    case Kind::Fixed:
        return {u"DejaVu Sans Mono"_s, u"Liberation Mono"_s, u"Nimbus Mono PS"_s, u"FreeMono"_s,
                u"Noto Mono"_s, u"Noto Sans Mono"_s, u"monospace"_s};
    case Kind::Serif:
        return {u"DejaVu Serif"_s, u"Liberation Serif"_s, u"Nimbus Roman"_s, u"FreeSerif"_s,
                u"Noto Serif"_s, u"serif"_s};
    case Kind::Sans:
        break;
    }
    return {u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Nimbus Sans"_s, u"FreeSans"_s, u"Noto Sans"_s,
            u"sans-serif"_s};
}

// The family Qt actually draws for `family`, when that one is of the kind.
QString drawnFamilyOfKind(const QString &family, Kind kind)
{
    // Pitch is the only test, so serif and sans families pass alike; the order in
    // preferredFamilies() is what favours one over the other.
    const QFontInfo info{QFont(family)};
    return info.fixedPitch() == (kind == Kind::Fixed) ? info.family() : QString();
}

QString familyOfKind(const QString &windowsName)
{
    const std::optional<Kind> known = kindOf(windowsName);
    // An unknown name counts as sans only when it is not installed; otherwise it is returned below
    // before the kind is used.
    const Kind kind = known.value_or(Kind::Sans);
    const QString named = windowsName.trimmed();
    if (!named.isEmpty() && QFontDatabase::hasFamily(named)) {
        // A name of no known kind is taken as it is.
        if (!known)
            return named;
        // An installed name may still be drawn with the wrong pitch. The result is then empty and
        // the search goes on with the preferred families.
        const QString drawn = drawnFamilyOfKind(named, kind);
        if (!drawn.isEmpty())
            return drawn;
    }
    for (const QString &family : preferredFamilies(kind)) {
        const QString drawn = drawnFamilyOfKind(family, kind);
        if (!drawn.isEmpty())
            return drawn;
    }
    // Any installed family of the kind.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        // The pitch the database gives is compared first, and the drawn font must then agree with
        // it.
        if (QFontDatabase::isPrivateFamily(family) || QFontDatabase::isFixedPitch(family) != (kind == Kind::Fixed))
            continue;
        const QString drawn = drawnFamilyOfKind(family, kind);
        if (!drawn.isEmpty())
            return drawn;
    }
    // Nothing passed the pitch test, so the system's fixed font is taken as it comes.
    if (kind == Kind::Fixed) {
        const QFontInfo fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        return fixed.family();
    }
    return QFontInfo(QFont(named.isEmpty() ? u"sans-serif"_s : named)).family();
}

} // namespace

QString InstalledFontFamily(const QString &windowsName)
{
    // Keyed by the name exactly as given, and entries are not dropped: a font installed later is
    // not noticed for a name already looked up.
    static QHash<QString, QString> known;
    const auto it = known.constFind(windowsName);
    if (it != known.cend())
        return *it;
    const QString family = familyOfKind(windowsName);
    known.insert(windowsName, family);
    return family;
}

QFont ScreenFont(const QString &windowsName, int pointSize, bool bold)
{
    QFont font(InstalledFontFamily(windowsName));
    // Qt accepts only point sizes above 0, so others are replaced before the call.
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    font.setBold(bold);
    return font;
}

} // namespace orvix::core
