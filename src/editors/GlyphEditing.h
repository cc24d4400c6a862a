#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace orvix::editors {

// The glyph editor's work, apart from its window: one row of table
// Characters read by its key, an 8 by 8 grid of squares toggled between the
// ink and their checkerboard paper, the redraw and clear commands, and the
// write of `charvals`. Square colours are palette indexes (0-15), so that a
// square is a set bit exactly when its index is the editor's ink.
class GlyphEditing
{
public:
    static constexpr int SquareCount = 64;
    // The editor draws in black ink on a plain white paper (PAPER 15 makes
    // the bright paper plain: index 7); the checkerboard uses bright white
    // and bright yellow.
    static constexpr int InkIndex = 0;
    static constexpr int PaperIndex = 7;
    static constexpr int WhiteSquare = 15;
    static constexpr int YellowSquare = 14;

    // Reads the row whose charkey is `charKey` through table slot 22 and
    // lets go of the slot. False with *error when there is no such row or the
    // table cannot be read.
    bool open(int charKey, QString *error);

    int charKey() const { return m_charKey; }
    int charset() const { return m_charset; }
    int charnum() const { return m_charnum; }
    // "Character Editor Set 1 Character 65".
    QString caption() const;
    // True when the stored glyph was not eight numbers 0-255: the missing or
    // bad rows were taken as 0.
    bool repairedAtOpen() const { return m_repaired; }

    // The glyph text being edited: always eight decimal values joined by single blanks.
    const QString &strCharVals() const { return m_charVals; }
    bool blnChanged() const { return m_changed; }

    // Squares from strCharVals: ink for a set bit, else the square's
    // checkerboard colour (bright white where row + column is even).
    void CharEditorSetUp();
    // A click toggles a square between the ink and its own checkerboard colour.
    void lblSquare_Click(int index);
    // strCharVals rebuilt from the squares, then CharEditorSetUp.
    void ReDraw();
    // Every square in the paper.
    void ClearChr();

    int squareColour(int index) const { return m_square.at(size_t(index)); }
    int intSquarePaper(int index) const { return m_squarePaper.at(size_t(index)); }

    // A typed command: the conum of a Commands row above 400 whose coname is
    // `word` (compared as text, bound), or nullopt when there is none.
    static std::optional<int> LookUpCommand(const QString &word);
    // Whether the Command box takes a typed character: a blank or a visible
    // ASCII sign, as a command is written.
    static bool CommandBoxTakes(QChar c);
    // The refusal of a character the Command box cannot take, naming it.
    static QString CharacterRefusal(QChar c);
    // Why the text of the Command box is no command ("Invalid command X"),
    // or nothing when it is one or empty. The text keeps every character
    // typed: one the box cannot take makes it no command, never a shorter
    // one, and is named (a line break or other control character by the
    // one rule of a box's text, any other by CharacterRefusal).
    static std::optional<QString> CommandRefusal(const QString &typed);

    // Writes strCharVals into the row's charvals when something changed
    // (redrawing first). Raises OrvixError when the write fails.
    void update();

    // The glyph rows of a glyph text, missing or bad values taken as 0;
    // *repaired (when given) tells whether that happened.
    static std::array<uint8_t, 8> RowsOf(const QString &charvals, bool *repaired = nullptr);
    static QString TextOf(const std::array<uint8_t, 8> &rows);

private:
    int m_charKey = 0;
    int m_charset = 0;
    int m_charnum = 0;
    bool m_repaired = false;
    bool m_changed = false;
    QString m_charVals = QStringLiteral("0 0 0 0 0 0 0 0");
    std::array<int, SquareCount> m_square{};
    std::array<int, SquareCount> m_squarePaper{};
};

} // namespace orvix::editors
