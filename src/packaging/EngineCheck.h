#pragma once

#include <QString>

namespace orvix::packaging {

// The player program a package may carry, found by its exact file name.
inline constexpr char EngineFileName[] = "orvix-engine";
// The marker the player carries in its binary, followed by its version
// ("6.0.0.0") and a zero byte. The version is read without running the file.
inline constexpr char EngineVersionMarker[] = "OrvixEngineFileVersion=";

// Compares two version texts field by field as numbers ("10.0" > "6.0.0.0");
// a missing field counts as 0, a field that is not a number as -1.
// Negative, zero or positive as a is below, equal to or above b.
int CompareVersions(const QString &a, const QString &b);

// The version stamped into the file, or "" when it has none.
QString ReadEngineVersion(const QString &path);

enum class EngineStatus { Found, NotFound, TooOld };
struct EngineSearch
{
    EngineStatus status = EngineStatus::NotFound;
    QString path;    // the first engine file found
    QString version; // its stamp ("" when it has none)
};

// What one engine file is worth: Found when it carries a stamp of at least
// `minimumVersion`, TooOld when its stamp is lower or missing; its stamp in
// `version`.
EngineStatus CheckEngineFile(const QString &path, const QString &minimumVersion, QString *version = nullptr);

// Looks for the engine in `folder` and the folders below it, in the order of
// the directory tree sorted by name; the first file named exactly
// EngineFileName is the engine. An engine without a stamp counts as too old.
EngineSearch FindEngine(const QString &folder, const QString &minimumVersion);

// The version an engine must have to play what this program writes: the
// running program's major.minor.
QString MinimumEngineVersion();

// "Wrong version of Engine. Must be " + minimum + " or above."
QString WrongEngineMessage(const QString &minimumVersion);
inline constexpr char EngineNotFoundMessage[] = "Engine not found on folder for this database";

} // namespace orvix::packaging
