/*
 * Turns the eight stored row values of one character into an 8 by 8 grid of square colours, lets
 * squares be toggled, and writes the result back. The text m_charVals and the squares m_square are
 * two forms of one glyph: open fills the text and then the squares, while clicks and ClearChr
 * alter the squares alone. The text therefore lags behind until ReDraw rebuilds it, which update
 * does before writing. The Command box checks stand apart and use none of this state.
 */
#include "GlyphEditing.h"

#include "CharSetFile.h"
#include "adventure/StoredText.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int CharactersSlot = 22;
constexpr int CommandsSlot = 32;

} // namespace

bool GlyphEditing::open(int charKey, QString *error)
{
    try {
        core::OpenTable(CharactersSlot, u"* from characters"_s, u"charkey=?"_s, QString(), {charKey});
        core::Recordset &rs = core::SlotRecordset(CharactersSlot);
        if (rs.eof()) {
            rs.close();
            if (error)
                *error = u"There is no character with the key "_s + QString::number(charKey);
            return false;
        }
        // Reached only once a row is found, so an unknown key leaves the glyph held before
        // untouched.
        m_charKey = charKey;
        m_charset = rs.intValue(u"charset"_s);
        m_charnum = rs.intValue(u"charnum"_s);
        const QString stored = rs.text(u"charvals"_s);
        // The row is written by its key on Update; nothing holds the table meanwhile.
        rs.close();
        // Going through rows and back gives exactly eight values whatever was stored. A repair
        // does not count as a change: the row keeps its old text until an edit is written.
        m_charVals = TextOf(RowsOf(stored, &m_repaired));
    } catch (const core::OrvixError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    m_changed = false;
    CharEditorSetUp();
    return true;
}

QString GlyphEditing::caption() const
{
    return u"Character Editor Set "_s + QString::number(m_charset) + u" Character "_s + QString::number(m_charnum);
}

std::array<uint8_t, 8> GlyphEditing::RowsOf(const QString &charvals, bool *repaired)
{
    std::array<uint8_t, 8> rows{};
    const QStringList parts = charvals.split(u' ', Qt::SkipEmptyParts);
    // Surplus values also count as a repair, though the first eight are still used. "255 x 3"
    // gives 255 0 3 0 0 0 0 0.
    bool bad = parts.size() != 8;
    for (int r = 0; r < 8 && r < parts.size(); ++r) {
        const auto value = ByteValue(parts.at(r));
        if (value)
            rows[size_t(r)] = uint8_t(*value);
        else
            bad = true;
    }
    if (repaired)
        *repaired = bad;
    return rows;
}

QString GlyphEditing::TextOf(const std::array<uint8_t, 8> &rows)
{
    QStringList parts;
    for (uint8_t v : rows)
        parts.append(QString::number(v));
    return parts.join(u' ');
}

void GlyphEditing::CharEditorSetUp()
{
    const auto rows = RowsOf(m_charVals);
    int p = WhiteSquare;
    auto swap = [](int colour) { return colour == WhiteSquare ? YellowSquare : WhiteSquare; };
    for (int r = 0; r < 8; ++r) {
        int v = rows[size_t(r)];
        // The eight swaps along a row bring p back to where it began, so this extra one shifts the
        // next row by a square and makes the checkerboard.
        p = swap(p);
        for (int c = 0; c < 8; ++c) {
            const int w = 1 << (7 - c);
            p = swap(p);
            const size_t i = size_t(8 * r + c);
            m_squarePaper[i] = p;
            // Weights fall from 128 to 1, leftmost square first. For 65, column 1 takes 64 and
            // column 7 the remaining 1.
            if (v >= w) {
                m_square[i] = InkIndex;
                v -= w;
            } else {
                m_square[i] = p;
            }
        }
    }
}

void GlyphEditing::lblSquare_Click(int index)
{
    if (index < 0 || index >= SquareCount)
        return;
    m_changed = true;
    const size_t i = size_t(index);
    m_square[i] = m_square[i] == InkIndex ? m_squarePaper[i] : InkIndex;
}

void GlyphEditing::ReDraw()
{
    std::array<uint8_t, 8> rows{};
    for (int r = 0; r < 8; ++r) {
        int v = 0;
        for (int c = 0; c < 8; ++c) {
            // Any colour but the ink is a clear bit, so checkerboard and plain paper count alike.
            if (m_square[size_t(8 * r + c)] == InkIndex)
                v += 1 << (7 - c);
        }
        rows[size_t(r)] = uint8_t(v);
    }
    m_charVals = TextOf(rows);
    CharEditorSetUp();
}

void GlyphEditing::ClearChr()
{
    // m_squarePaper keeps its checkerboard, which the next CharEditorSetUp shows again.
    m_square.fill(PaperIndex);
    m_changed = true;
}

std::optional<int> GlyphEditing::LookUpCommand(const QString &word)
{
    core::OpenTable(CommandsSlot, u"*"_s, u"conum>400 and coname=?"_s, QString(), {word});
    core::Recordset &rs = core::SlotRecordset(CommandsSlot);
    std::optional<int> conum;
    if (!rs.eof())
        conum = rs.intValue(u"conum"_s);
    rs.close();
    return conum;
}

bool GlyphEditing::CommandBoxTakes(QChar c)
{
    return core::IsBlankChar(QString(c)) || core::IsVisibleChar(QString(c));
}

QString GlyphEditing::CharacterRefusal(QChar c)
{
    return u"The Command box takes only the letters A to Z, digits and ASCII signs: \""_s + c
           + u"\" cannot be typed there."_s;
}

std::optional<QString> GlyphEditing::CommandRefusal(const QString &typed)
{
    // A pasted line break or control character is named as such, at its box.
    if (const QString problem = adventure::TypedCharacterProblem(typed, true, false); !problem.isEmpty())
        return u"Command: "_s + problem + u'.';
    if (const auto c = std::find_if_not(typed.begin(), typed.end(), CommandBoxTakes); c != typed.end())
        return CharacterRefusal(*c);
    // The checks above saw the text as typed; the lookup and the message use the collapsed word.
    const QString word = core::StringFunctions(typed, u"collapse"_s);
    if (word.isEmpty() || LookUpCommand(word))
        return std::nullopt;
    return u"Invalid command "_s + word;
}

void GlyphEditing::update()
{
    if (!m_changed)
        return;
    ReDraw();
    core::AdventureConnection().execute(u"UPDATE characters SET charvals=? WHERE charkey=?"_s,
                                        {m_charVals, m_charKey});
    // Reached only when the write succeeded; after an error the mark stays and a later update
    // writes again.
    m_changed = false;
}

} // namespace orvix::editors
