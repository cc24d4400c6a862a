/*
 * Answers the drawing's look-ups from the open adventure database. Commands and glyphs are sought
 * in a hash first, and a search that finds nothing is stored there as nullopt, so a missing name
 * or character is not searched again before beginDrawing() empties the hashes. Picture rows,
 * character sets and the adventure's colours are read afresh at each call. The table slots are
 * shared, so each method reads its slot's Recordset directly after its own OpenTable and copies
 * out what it needs.
 */
#include "PictureData.h"

#include "core/Database.h"
#include "core/Palette.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

namespace {

constexpr int CommandsSlot = 32;
constexpr int CharactersSlot = 33;
constexpr int PicturesView = 23;

// Text such as "abc" yields the fallback rather than an error, so a badly filled row can still be
// used.
int intField(const core::Recordset &rs, const QString &name, int fallback = 0)
{
    const QVariant v = rs.value(name);
    bool ok = false;
    const int value = v.toInt(&ok);
    return ok ? value : fallback;
}

bool boolField(const core::Recordset &rs, const QString &name)
{
    // The index is tested first, so a column the table lacks counts as true and its value is not
    // asked for.
    return rs.fieldIndex(name) < 0 || rs.value(name).toBool();
}

} // namespace

bool CommandRow::offeredIn(const QString &adventureType) const
{
    const QString type = adventureType.trimmed();
    if (type.compare(u"ORV"_s, Qt::CaseInsensitive) == 0)
        return orv;
    if (type.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return brenn;
    // Orvix has no test of its own: it arrives here together with empty and unknown types.
    return orvix;
}

std::optional<CommandRow> DatabasePictureData::command(const QString &name)
{
    const auto found = m_commands.constFind(name);
    if (found != m_commands.cend())
        return *found;
    // Counts misses of the hash only, and beginDrawing() does not reset it. The hash compares
    // names exactly, so "Plot" and "PLOT" are two searches.
    ++m_commandSearches;
    core::OpenTable(CommandsSlot, u"*"_s, u"coname=?"_s, QString(), {name});
    core::Recordset &rs = core::SlotRecordset(CommandsSlot);
    std::optional<CommandRow> row;
    if (rs.RecordCount() > 0) {
        rs.moveFirst();
        CommandRow c;
        c.conum = intField(rs, u"conum"_s);
        c.coname = rs.text(u"coname"_s);
        c.codrwparam = intField(rs, u"codrwparam"_s);
        c.cocmdparam = intField(rs, u"cocmdparam"_s);
        // The columns count from 1 and the array from 0: dval1 goes to index 0, dval5 to index 4.
        for (int i = 0; i < 5; ++i)
            c.dval[size_t(i)] = rs.text(u"dval"_s + QString::number(i + 1)).trimmed();
        for (int i = 0; i < 3; ++i)
            c.cval[size_t(i)] = rs.text(u"cval"_s + QString::number(i + 1)).trimmed();
        c.orvix = boolField(rs, u"orvix"_s);
        c.orv = boolField(rs, u"orv"_s);
        c.brenn = boolField(rs, u"brenn"_s);
        row = c;
    }
    m_commands.insert(name, row);
    return row;
}

std::optional<QString> DatabasePictureData::glyph(int set, int charnum)
{
    const std::pair<int, int> key{set, charnum};
    const auto found = m_glyphs.constFind(key);
    if (found != m_glyphs.cend())
        return *found;
    core::OpenTable(CharactersSlot, u"*"_s, u"charset=? and charnum=?"_s, QString(), {set, charnum});
    core::Recordset &rs = core::SlotRecordset(CharactersSlot);
    std::optional<QString> vals;
    if (rs.RecordCount() > 0) {
        rs.moveFirst();
        vals = rs.text(u"charvals"_s);
    }
    m_glyphs.insert(key, vals);
    return vals;
}

std::optional<QString> DatabasePictureData::firstGlyph(int charnum)
{
    const auto found = m_firstGlyphs.constFind(charnum);
    if (found != m_firstGlyphs.cend())
        return *found;
    // No set is named, so the first row returned decides. The key is the character number alone,
    // hence a hash apart from m_glyphs.
    core::OpenTable(CharactersSlot, u"*"_s, u"charnum=?"_s, QString(), {charnum});
    core::Recordset &rs = core::SlotRecordset(CharactersSlot);
    std::optional<QString> vals;
    if (rs.RecordCount() > 0) {
        rs.moveFirst();
        vals = rs.text(u"charvals"_s);
    }
    m_firstGlyphs.insert(charnum, vals);
    return vals;
}

bool DatabasePictureData::characterExists(int charnum)
{
    // Goes through firstGlyph(), so a later request for the same glyph costs no second search.
    return firstGlyph(charnum).has_value();
}

bool DatabasePictureData::characterSetExists(int set)
{
    core::OpenTable(CharactersSlot, u"*"_s, u"charset=?"_s, QString(), {set});
    return core::SlotRecordset(CharactersSlot).RecordCount() > 0;
}

std::optional<PictureRow> DatabasePictureData::picture(int locnum)
{
    // The text names the table itself here, whereas slots 32 and 33 are given only the column
    // list.
    core::OpenTable(PicturesView, u"* from pictures"_s, u"locnum=?"_s, QString(), {locnum});
    core::Recordset &rs = core::SlotRecordset(PicturesView);
    std::optional<PictureRow> row;
    if (rs.RecordCount() > 0) {
        rs.moveFirst();
        PictureRow p;
        p.locnum = intField(rs, u"locnum"_s);
        p.loctype = rs.text(u"loctype"_s);
        // The fallback is -1 because 0 is itself a colour number; -1 leaves the choice to the
        // adventure's colours.
        p.locpaper = intField(rs, u"locpaper"_s, -1);
        p.locink = intField(rs, u"locink"_s, -1);
        p.drawstring = rs.text(u"drawstring"_s);
        row = p;
    }
    // The fields are already copied into `row`, so nothing returned depends on the open slot.
    rs.close();
    return row;
}

AdventureColours DatabasePictureData::adventureColours()
{
    AdventureColours colours;
    const core::QueryResult result =
        core::AdventureConnection().query(u"SELECT BackColor, TextColor FROM Adventure"_s);
    if (!result.rows.empty()) {
        // A colour that is missing or no RGB number keeps the default (white paper, black ink).
        auto rgb = [&](int column, unsigned int fallback) -> unsigned int {
            const QVariant v = result.rows.front().at(column);
            bool ok = false;
            const qint64 value = v.toLongLong(&ok);
            return !ok || value < 0 || value > 0xFFFFFF ? fallback : unsigned(value);
        };
        // The column numbers follow the order of the SELECT. 16777215 (0xFFFFFF) is still
        // accepted, while 16777216 and -1 give the default.
        colours.backColor = rgb(0, colours.backColor);
        colours.textColor = rgb(1, colours.textColor);
    }
    return colours;
}

void DatabasePictureData::beginDrawing()
{
    m_commands.clear();
    m_glyphs.clear();
    m_firstGlyphs.clear();
}

} // namespace orvix::picture
