#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::packaging {

// The kinds of row of table 14 Package.
inline constexpr char16_t KindDb[] = u"DB";
inline constexpr char16_t KindGraphic[] = u"Graphic";
inline constexpr char16_t KindEngine[] = u"Engine";
inline constexpr char16_t KindFile[] = u"File";
inline constexpr char16_t KindReadMe[] = u"ReadMe";

// One row of a package.
struct PackageRow
{
    qint64 rowId = 0;
    QString type;
    QString name;
};

// The fields of the Adventure row the package reads.
struct AdventureFields
{
    QString advName;
    QString version;
    QString author;
    QString advDesc;
    QString advContactInfo;
    QString saveName;
    QString defPicLoc;
    QString advPicLoc;
    bool graphicsInDb = false;
    bool hasContactField = false; // the dictionary knows AdvContactInfo
};

// What the package window works on between its opening and its closing.
struct PackageSession
{
    QString PackageName = QStringLiteral("Adventure"); // the package key
    QString adventureFolder;
    QString databasePath;
    AdventureFields adventure;
    QString readMeName; // SaveName + ".ReadMe"
    bool blnSubDirs = false;
    QString minimumEngineVersion; // "" means MinimumEngineVersion()
    // Where the player that came with this program is looked for when the
    // adventure folder has none; empty means beside the running program.
    QStringList programEngineFolders;
};

enum class OpenOutcome {
    Ready,         // the rows are up to date
    Refused,       // a message has been shown; the window closes and nothing was written
    EngineRefused, // ready, but the engine search failed (message shown): the box is cleared
};

// The window's opening: checks the dictionary, reads the Adventure row,
// rebuilds the DB and Graphic rows (pictures of the adventure, its locations
// and its Pictures table, once per name without regard to case), adds the
// ReadMe row and, when `includeEngine`, the Engine row. Every message goes
// through the prompt service. Database errors raise OrvixError.
OpenOutcome OpenPackage(PackageSession &session, bool includeEngine);

// The package's rows, by kind and then by name.
std::vector<PackageRow> PackageRows(const QString &key);

// The engine check box. Ticked: adds the Engine row when there is none and a
// good engine is found (else says why; nothing is added). Cleared: removes
// every Engine row of the package. True when the package has an Engine row afterwards.
bool SetEngineIncluded(PackageSession &session, bool ticked);

// Add Files after the open dialog chose `chosen`: a file outside the
// adventure folder is offered for copying into it (the copy's name asked
// through the prompt service, an existing file replaced only after asking,
// never the database itself). True when a row was added.
bool AddPackageFile(PackageSession &session, const QString &chosen);

// Delete Selected File: refuses every kind but File; asks before deleting.
// True when the row was deleted.
bool DeletePackageRow(const PackageSession &session, const PackageRow &row);

// True when `path` is the adventure folder or lies below it, compared on
// resolved paths folder by folder (so "Adv2" is not below "Adv").
bool IsInsideFolder(const QString &path, const QString &folder);

// The text the author adds to the ReadMe, kept in the adventure beside its
// package rows (one row of kind KindReadMeText under a key of its own,
// `session.PackageName` + "/ReadMe", which no package lists), so that the
// window shows it again when it opens. Empty when none was kept.
inline constexpr char16_t KindReadMeText[] = u"Text";
QString StoredReadMeText(const PackageSession &session);
// Keeps `text` as the ReadMe text (an empty text keeps none). Database
// errors raise OrvixError.
void StoreReadMeText(const PackageSession &session, const QString &text);

// The ReadMe's name from a save name; "" when the save name cannot be a
// plain file name (a folder separator, "." or "..", a control character).
QString ReadMeFileName(const QString &saveName);

} // namespace orvix::packaging
