#pragma once

#include <QString>
#include <QVariantList>

// Adventure databases for the correction tests and the benchmark. A current
// database is built from a definitions file's layouts and rows, with a small
// adventure of its own, so that no correction is due on it; the damages then
// bring back, one by one, the defects of older databases that the corrections
// repair (a fresh database never has them).
namespace orvix::test {

struct FixtureSize
{
    int locations = 3;
    int messages = 3;
    int objects = 3;
};

// Builds a keyed database at `databasePath` from the definitions file at
// `definitionsPath`: every layout section becomes a table with its dictionary
// rows, the flags, condact, catalogue, code and command rows come from the
// file, the rest is a small adventure; the System row records the file's date.
// Raises core::OrvixError on failure.
void BuildCurrentDatabase(const QString &databasePath, const QString &definitionsPath,
                          const FixtureSize &size = {});

// The defects of an older database, applied through SQL on the open adventure
// connection.
enum class Damage {
    BoldActions,        // BOLD, ITALIC, UNDLINE, FONT at 284-287, no BRIGHT..OVER
    PutoLocation,       // PUTO's first parameter of kind 4
    CharsetMaximum,     // CHARSET's maximum 255
    PaperMaximum,       // PAPER's maximum 7
    MissingActions,     // no FNTSIZE, AGAIN..AUTOINC, MESF..SYSMSGF
    AnyKey,             // system message 16 "Press any key to go on"
    RepeatedFieldNames, // three dictionary rows of table 1 named locnum
    OldTableNames,      // dictionary rows of tables 14 and 15 named DataBases and Messages
    LocationWords,      // the entry "AT 5 PUTO CARRIED" / "101 5 209 CARRIED"
    CrLfInFirstLocation,
    OldNewlineMark,     // Chr(127) in a flag description and the adventure's texts
    NoFlagsAbove255,    // flags above 255 removed
    SystemFlag260,      // flags 256-275 typed "System"
    SystemFlags28And255,
    HighFlagReference,  // the entry "PLUS 260 5"
    FontSizeCode,       // FontSize holding the size code 130; text colour 255,255,255
    FontAsName,         // Font listed and declared as text, holding the font's name
    NoCharacterEntries, // the catalogue without Characters and Pictures
    NoSpecialFontSizes, // no codes above 127
    UnknownType,        // AdvenType "Unknwn"
    OlderDefinitions,   // SysIniDate and SysExportVersion of an older definitions file (2.0.9)
};

void ApplyDamage(Damage damage);
// Every damage above but FontAsName at once: a database as an old version
// left it, after the upgrade chain has given Font its numeric type.
void ApplyAllDamages();

// Runs one statement on the open adventure connection.
void Sql(const QString &statement, const QVariantList &params = {});

} // namespace orvix::test
