#pragma once

#include "PrinterChoice.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace orvix::core {

class TextLineStream;

// The marks as they stand in memory and in the database.
inline constexpr char16_t StoredNewlineMark = 0x0152; // Chr(140) in Windows-1252
inline constexpr char16_t OldNewlineMark = 0x007F;    // Chr(127)

// One file of a directory list: its name (the full path in the tree list),
// base name (also the full path in the tree list), extension without the dot,
// time of its last change and size in bytes.
struct DirEntry
{
    QString name;
    QString baseName;
    QString extension;
    QDateTime modified;
    qint64 size = 0;
};

// A directory list read one name per call; `next` is the entry the next
// continuation call returns.
struct DirListing
{
    std::vector<DirEntry> entries;
    int next = 0;
};

// The shared state of the program, by concern. Each concern is a small
// struct of its own with its own accessor below, so that code can take only
// the part it works on; CoreState joins them for the code that still reads
// every field by name, and tests call resetCoreState() to start clean.

// Which program runs, and in which mode.
struct ProgramState
{
    // Which program is running: IdeProgramTitle or EngineProgramTitle.
    QString ProgramTitle;
    // "IDE" while the authoring window is in charge, "Engine" while a game runs.
    QString RunMode;
    // A program-wide switch, off in ordinary use.
    bool DeveloperMode = false;
};

// The text file being read by the line reader and the definitions reader,
// and the stored line-break marks its lines are converted with.
struct LineReaderState
{
    // Stored line-break marks: Chr(140) and the older Chr(127).
    QString strCurChr = QString(QChar(StoredNewlineMark));
    QString strOldChr = QString(QChar(OldNewlineMark));

    std::shared_ptr<TextLineStream> SharedTextStream;
    QString CurrentLine;
    QString PreviousLine;
};

// The random generator and the scramble's tables.
struct GeneratorState
{
    // RandomInt's generator; empty until first used, then started from the clock.
    std::optional<std::mt19937> RandomGenerator;
    // The scramble's lookup tables, built on first use from the alphabet settings.
    std::shared_ptr<void> ScrambleTables;
};

// Start-up: the files found and the search for them.
struct StartupState
{
    // The definitions file, the help file, and the definitions file's section
    // prefix, encoding (its line 1) and field delimiter.
    QString DefinitionsPath;
    QString HelpFilePath;
    QString SectionPrefix = QStringLiteral("ORV");
    QString DefEncoding;
    QString DefDelimiter = QStringLiteral("|");
    // The file name the start-up search is looking for (shown by the Updating window).
    QString SearchFileName;
    // The folders searched for Orvix.ini and Orvix.chm. Empty means the
    // standard ones (see StartupSearchRoots()); tests set their own.
    QStringList SearchRoots;
    // The two directory lists: GetDirectoryList's and GetDirectoryTree's.
    DirListing DirList;
    DirListing DirTree;
};

// The open adventure's type and what its opening found.
struct AdventureState
{
    // The type ("Brenn", "ORV", "Orvix", or "Unknwn" until chosen), its
    // lower-case copy, and its options.
    QString AdventureType;
    QString AdventureTypeLower;
    bool UseCharSets = false;
    bool UseGraphics = false;
    // "V" + the highest missing upgrade, or "V-" + the highest due correction;
    // read by the Updating window.
    QString UpgradeMarker;
    // Set by the duplicate-key check; never cleared while the program runs.
    bool DuplicateKeysFound = false;
};

// What the authoring window shows: the table number, the record key, and for
// process tables the process and entry numbers.
struct IdeSelection
{
    int CurrentSet = 8;
    int CurrentRecord = 0;
    int CurrentESNum = 0;
    int CurrentCaNum = 0;
};

// The current text attributes, set by the attribute actions (PAPER, INK,
// BRIGHT, FLASH, INVERSE, OVER, CHARSET, FNTSIZE) and read wherever text or
// glyphs are drawn. Colours are RGB numbers with red in the low byte.
struct TextAttributes
{
    int AttrBright = 0;
    int AttrFlash = 0;
    int AttrInverse = 0;
    int AttrOver = 0;
    int InkIndex = 0;
    int PaperIndex = 7;
    unsigned int InkColor = 0x000000u;
    unsigned int PaperColor = 0xE6E6E6u;
    int CurrentCharSet = 0;
    int CurrentFontSize = 10;
    // Side of one glyph image in twips: CurrentFontSize x 12.
    int GlyphSize = 120;
    // The 16 colours as the screen shows them (filled by CapturePalette).
    std::array<unsigned int, 16> UserPalette{};
};

struct CoreState : ProgramState,
                   LineReaderState,
                   GeneratorState,
                   StartupState,
                   AdventureState,
                   IdeSelection,
                   TextAttributes
{
    // Cleared by a wait timer's handler; WaitForTimer waits on it.
    bool WaitFlag = false;
    // The program's printer, as the printer dialog last left it.
    PrinterChoice Printer;
};

// Inline: the engine and the printer ask for it several times for every word.
inline CoreState &coreState()
{
    static CoreState state;
    return state;
}
void resetCoreState();

// The concerns one at a time.
inline ProgramState &programState() { return coreState(); }
inline LineReaderState &lineReaderState() { return coreState(); }
inline StartupState &startupState() { return coreState(); }
inline AdventureState &adventureState() { return coreState(); }
inline IdeSelection &ideSelection() { return coreState(); }
inline TextAttributes &textAttributes() { return coreState(); }

// Restarts RandomInt's generator from a fixed value, so a test sees a known sequence.
void setRandomStart(unsigned int value);


} // namespace orvix::core
