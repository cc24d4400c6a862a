#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <random>

namespace orvix::core {

class TextLineStream;

// The marks as they stand in memory and in the database.
inline constexpr char16_t StoredNewlineMark = 0x0152; // Chr(140) in Windows-1252
inline constexpr char16_t OldNewlineMark = 0x007F;    // Chr(127)

// The shared variables of the core services, in one place. Windows and
// subsystems read and write them by these names; tests call resetCoreState()
// to start from a clean program.
struct CoreState
{
    // Which program is running: IdeProgramTitle or EngineProgramTitle.
    QString ProgramTitle;
    // "IDE" while the authoring window is in charge, "Engine" while a game runs.
    QString RunMode;

    // Stored line-break marks: Chr(140) and the older Chr(127).
    QString strCurChr = QString(QChar(StoredNewlineMark));
    QString strOldChr = QString(QChar(OldNewlineMark));

    // The text file being read by the line reader and the definitions readers.
    std::shared_ptr<TextLineStream> SharedTextStream;
    QString CurrentLine;
    QString PreviousLine;

    // RandomInt's generator; empty until first used, then started from the clock.
    std::optional<std::mt19937> RandomGenerator;

    // The scramble's lookup tables, built on first use from the alphabet settings.
    std::shared_ptr<void> ScrambleTables;

    // Start-up: the definitions file, the help file, and the definitions
    // file's section prefix, encoding (its line 1) and field delimiter.
    QString DefinitionsPath;
    QString HelpFilePath;
    QString SectionPrefix = QStringLiteral("ORV");
    QString DefEncoding;
    QString DefDelimiter = QStringLiteral("|");
    // The file name the start-up search is looking for (shown by the Updating window).
    QString SearchFileName;

    // The open adventure's type ("Brenn", "ORV", "Orvix", or "Unknwn" until
    // chosen), its lower-case copy, and its options.
    QString AdventureType;
    QString AdventureTypeLower;
    bool UseCharSets = false;
    bool UseGraphics = false;

    // "V" + the highest missing upgrade, or "V-" + the highest due correction;
    // read by the Updating window.
    QString UpgradeMarker;
    // Set by the duplicate-key check; never cleared while the program runs.
    bool DuplicateKeysFound = false;
    // A program-wide switch, off in ordinary use.
    bool DeveloperMode = false;

    // The status window's title and text, set before each show.
    QString StatusTitle;
    QString StatusText;

    // Cleared by a wait timer's handler; WaitForTimer waits on it.
    bool WaitFlag = false;

    // What the IDE shows: the table number, the record key, and for process
    // tables the process and entry numbers.
    int CurrentSet = 8;
    int CurrentRecord = 0;
    int CurrentESNum = 0;
    int CurrentCaNum = 0;
};

CoreState &coreState();
void resetCoreState();

// Restarts RandomInt's generator from a fixed value, so a test sees a known sequence.
void setRandomStart(unsigned int value);


} // namespace orvix::core
