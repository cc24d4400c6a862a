#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::packaging {

// What the player a package carries (orvix-engine) needs on the player's
// machine beyond what every Debian 12 system holds: each shared library it
// is linked with, by the Debian 12 runtime package that installs it, and
// the package of the plug-ins its window is shown through. The one list the
// ReadMe names; the tests hold it against the libraries the built player is
// linked with.
struct PlayerNeed
{
    QString what;    // what it is, as the ReadMe names it ("Qt 6")
    QString library; // the library's file name the player loads ("libQt6Core.so.6"); empty for plug-ins
    QString package; // the Debian 12 package ("libqt6core6")
};

const std::vector<PlayerNeed> &PlayerNeeds();

// The names of what the player needs, each once, in the list's order ("Qt 6", "SQLCipher", ...).
QStringList PlayerNeedNames();

// The one command that installs it all on Debian 12.
QString PlayerInstallCommand();

} // namespace orvix::packaging
