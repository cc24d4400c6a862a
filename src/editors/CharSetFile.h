#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvix::editors {

// The *.chr character-set file: Windows-1252 text, every line ended by CR LF.
//
//   CHARSETS
//   Delim=|
//   SET0001              one block per set: "SET" and the set number in four digits,
//   My Set               the set's name,
//   65|24|36|66|126|66|66|66|0     one line per character: its number and eight row values,
//   ENDSET               and the end of the block.
//
// The writer always uses "|"; a reader takes the delimiter from line 2.

inline constexpr char16_t CharSetFileMarker[] = u"CHARSETS";
inline constexpr char16_t CharSetEndMarker[] = u"ENDSET";

// One character of a set as it is saved: its number and its stored glyph text.
struct SavedCharacter
{
    int charnum = 0;
    QString charvals;
};

// One set as it is saved.
struct SavedSet
{
    int set = 0;
    QString name;
    std::vector<SavedCharacter> characters;
};

// The text of a file holding `sets` in order, each line ended by CR LF.
// Raises OrvixError for a set number the four-digit set line cannot hold and
// for a name the reader would refuse (adventure::CharSetNameProblem).
QString CharSetFileText(const std::vector<SavedSet> &sets);
// The same as the bytes written to disk (Windows-1252).
QByteArray CharSetFileBytes(const std::vector<SavedSet> &sets);

// One block of a file as read: its set line, its name and its character lines.
struct CharSetBlock
{
    QString setLine;
    QString name;
    QStringList characterLines;
    int firstCharacterLine = 0; // 1-based line number of characterLines[0] in the file
};

struct CharSetFileContents
{
    QString delimiter;
    std::vector<CharSetBlock> blocks;
};

// Reads a file's structure: its marker line, its delimiter and its blocks.
// The error (nullopt returned) is a message for the author that names the
// file by `fileName`: "<file> is not a Character Set File" for a wrong first
// line, what is missing (a delimiter, a name, an ENDSET), or a set's name
// the one rule of a name refuses, at its line.
std::optional<CharSetFileContents> ParseCharSetFile(const QStringList &lines, const QString &fileName,
                                                    QString *error);
// The same from a file on disk, read with the program's line reader. A file
// that cannot be read, a folder or an oversized file is refused the same way.
std::optional<CharSetFileContents> ReadCharSetFile(const QString &path, QString *error);

// The list item of a block: "SET0002 - My Set 2".
QString CharSetItem(const CharSetBlock &block);
// The set line an item names: its text before the first "-", trimmed.
QString ItemSetLine(const QString &item);

// A character line checked for loading.
struct LoadedCharacter
{
    int charnum = 0;
    std::array<uint8_t, 8> rows{};
    // The eight values joined by single blanks, as `charvals` stores them.
    QString charvals() const;
};

// Checks every character line of a block: exactly nine fields at the
// delimiter, each a whole number from 0 to 255. nullopt and *error (naming the
// file and the line) at the first line that fails.
std::optional<std::vector<LoadedCharacter>> CheckCharacterLines(const CharSetBlock &block,
                                                                const QString &delimiter,
                                                                const QString &fileName, QString *error);

// A whole number from 0 to 255 written in decimal digits (blanks around it
// allowed); nullopt for anything else.
std::optional<int> ByteValue(const QString &text);

} // namespace orvix::editors
