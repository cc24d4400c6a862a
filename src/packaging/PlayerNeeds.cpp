/*
 * Holds the one table of what the packaged player depends on and derives two things from it, the
 * names for the ReadMe's sentence and the install command. A new entry in the table reaches both.
 */
#include "PlayerNeeds.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::packaging {

const std::vector<PlayerNeed> &PlayerNeeds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PlayerNeed> needs = {
        {u"Qt 6"_s, u"libQt6Core.so.6"_s, u"libqt6core6"_s},
        {u"Qt 6"_s, u"libQt6Gui.so.6"_s, u"libqt6gui6"_s},
        {u"Qt 6"_s, u"libQt6Widgets.so.6"_s, u"libqt6widgets6"_s},
        {u"Qt 6"_s, u"libQt6PrintSupport.so.6"_s, u"libqt6printsupport6"_s},
        // The platform plug-ins the window is shown through (X11, Wayland).
        {u"Qt 6"_s, QString(), u"qt6-qpa-plugins"_s},
        {u"SQLCipher"_s, u"libsqlcipher.so.0"_s, u"libsqlcipher0"_s},
        {u"RtMidi"_s, u"librtmidi.so.6"_s, u"librtmidi6"_s},
        {u"the CHM help library"_s, u"libchm.so.1"_s, u"libchm1"_s},
        {u"OpenSSL"_s, u"libcrypto.so.3"_s, u"libssl3"_s},
    };
    return needs;
}

QStringList PlayerNeedNames()
{
    QStringList names;
    // The five "Qt 6" entries give one name, so nine entries come out as five names.
    for (const PlayerNeed &need : PlayerNeeds())
        if (!names.contains(need.what))
            names << need.what;
    return names;
}

QString PlayerInstallCommand()
{
    QStringList packages;
    for (const PlayerNeed &need : PlayerNeeds())
        if (!packages.contains(need.package))
            packages << need.package;
    return u"sudo apt-get install "_s + packages.join(u' ');
}

} // namespace orvix::packaging
