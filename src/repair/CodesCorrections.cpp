// Corrections of the adventure's font and colours, of the catalogue of tables
// (table DataBases) and of the special font sizes of table Codes.

#include "Corrections.h"
#include "DefinitionsFile.h"
#include "RepairSql.h"
#include "VersionText.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

// A null leaves ok false, so null and unreadable values both come back as nullopt, distinct from a
// stored 0.
std::optional<int64_t> colourOf(const QVariant &v)
{
    bool ok = false;
    const qlonglong n = v.isNull() ? 0 : v.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return int64_t(n);
}

// The palette colour a stored colour becomes; an empty or unreadable colour
// counts as one outside the palette (white paper, black ink).
int paletteIndex(const QVariant &v, int fallbackMode)
{
    const auto c = colourOf(v);
    return c ? ColorIndex(unsigned(*c), fallbackMode) : (fallbackMode == 1 ? 0 : 7);
}

// Converts the colour to its palette index and back; only an exact palette colour survives the
// round trip. The range test comes first because the cast to unsigned could cut a larger or
// negative number down to a valid one.
bool isPaletteColour(const QVariant &v, int fallbackMode)
{
    const auto c = colourOf(v);
    return c && *c >= 0 && *c <= 0xFFFFFF && int64_t(SpectrumColor(ColorIndex(unsigned(*c), fallbackMode))) == *c;
}

// The catalogue in tables tells how the font is stored: a text column is checked against the font
// names, otherwise the value must be a code number.
bool fontIsKnown(const QVariant &font)
{
    if (sql::HasRow(u"SELECT 1 FROM tables WHERE tablenum=5 and fieldname='Font' and fieldtype='advarwchar'"_s))
        return sql::HasRow(u"SELECT 1 FROM codes WHERE fontname = ?"_s, {font.toString()});
    bool ok = false;
    const int code = font.toInt(&ok);
    return ok && sql::HasRow(u"SELECT 1 FROM codes WHERE codenum = ?"_s, {code});
}

// The code must stand for a size equal to its own number. Code 8 with font size 8 passes, while
// code 128 with size 4 does not.
bool fontSizeIsKnown(const QVariant &size)
{
    bool ok = false;
    const int n = size.toInt(&ok);
    if (!ok)
        return false;
    const QVariant codeSize = sql::First(u"SELECT fontsize FROM codes WHERE codenum = ? ORDER BY codenum"_s, {n});
    return codeSize.isValid() && !codeSize.isNull() && codeSize.toInt() == n;
}

// One entry as read from the definitions file: the number from its head line and the values line
// still unsplit.
struct CatalogueRow
{
    int dbNum;
    QString line;
};

// Adds one catalogue entry of the definitions file when its table number is missing.
void addCatalogueEntry(const CatalogueRow &entry)
{
    if (sql::HasRow(u"SELECT 1 FROM databases WHERE dbnum = ?"_s, {entry.dbNum}))
        return;
    const QString &d = coreState().DefDelimiter;
    auto field = [&](int i) { return GetField(i, d, entry.line); };
    OpenTable(Slot::Databases, u"*"_s, u"dbnum = ?"_s, QString(), {entry.dbNum});
    Recordset &rs = SlotRecordset(Slot::Databases);
    rs.addNew();
    // The positions in the values line differ from the column order here: the sort value is at 3,
    // the parent at 4 and the icon key at 2.
    rs.setValue(u"DbNum"_s, entry.dbNum);
    rs.setValue(u"DBName"_s, field(0));
    rs.setValue(u"DbTreeName"_s, field(1));
    rs.setValue(u"DbTreeParent"_s, field(4));
    rs.setValue(u"DbTreeKey"_s, field(5));
    rs.setValue(u"DbTreeIconKey"_s, field(2));
    rs.setValue(u"DbTreeIconName"_s, field(6));
    rs.setValue(u"DbTreeSort"_s, field(3));
    // Without its type code the tree would never show the entry.
    if (field(7) != d)
        rs.setValue(u"TableType"_s, field(7));
    rs.update();
}

} // namespace

// Records its finding in the run, where ApplyFontSettings reads it, so this has to run first. With
// no adventure row it returns false and leaves the flag as it was.
bool DetectFontSettings(CorrectionRun &run)
{
    const QueryResult r = sql::Db().query(u"SELECT font, fontsize, backcolor, textcolor FROM adventure"_s);
    if (r.rows.empty())
        return false;
    const auto &a = r.rows.front();
    // A text colour must also have an index of 0 to 7; a palette colour above that still counts as
    // wrong.
    run.fontSettingsWrong = !fontIsKnown(a[0]) || !fontSizeIsKnown(a[1]) || !isPaletteColour(a[2], 2)
                            || !isPaletteColour(a[3], 1) || paletteIndex(a[3], 1) > 7;
    return run.fontSettingsWrong;
}

void ApplyFontSettings(CorrectionRun &run)
{
    if (!run.fontSettingsWrong)
        return;
    OpenTable(Slot::Adventure, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::Adventure);
    if (rs.eof())
        return;
    // Versions compare as numbers: "10.0.0" is later than "4.0.0". A missing
    // version is left alone, an empty one counts as the oldest.
    const QVariant version = sql::First(u"SELECT sysexportversion FROM system"_s);
    if (version.isValid() && !version.isNull() && CompareVersions(version.toString(), u"4.0.0"_s) < 0) {
        // For these older versions the stored font name is replaced by its code number, the lowest
        // if several codes share the name. A name without a code stays as it is.
        const QVariant code = sql::First(u"SELECT codenum FROM codes WHERE fontname = ? ORDER BY codenum"_s,
                                         {rs.text(u"Font"_s)});
        if (code.isValid() && !code.isNull())
            rs.setValue(u"Font"_s, code);
    }
    // The stored size is taken as a code and replaced by that code's font size, so code 128 with
    // size 4 becomes 4. An unreadable, unknown or empty size becomes 8.
    bool sizeOk = false;
    const int sizeCode = rs.value(u"FontSize"_s).toInt(&sizeOk);
    const QVariant size = sizeOk ? sql::First(u"SELECT fontsize FROM codes WHERE codenum = ? ORDER BY codenum"_s,
                                              {sizeCode})
                                 : QVariant();
    rs.setValue(u"FontSize"_s, size.isValid() && !size.isNull() ? size : QVariant(8));
    rs.setValue(u"BackColor"_s, qlonglong(SpectrumColor(paletteIndex(rs.value(u"BackColor"_s), 2))));
    QVariant text = rs.value(u"TextColor"_s);
    // An index above 7 is swapped for colour 7 before the final conversion, in line with the limit
    // tested in DetectFontSettings.
    if (paletteIndex(text, 1) > 7)
        text = qlonglong(SpectrumColor(7));
    rs.setValue(u"TextColor"_s, qlonglong(SpectrumColor(paletteIndex(text, 1))));
    rs.update();
}

// The one entry 'Characters' stands for the whole set: if it exists, no other missing entry is
// looked for.
bool DetectCatalogueEntries(CorrectionRun &)
{
    return !sql::HasRow(u"SELECT 1 FROM databases WHERE dbname='Characters'"_s);
}

void ApplyCatalogueEntries(CorrectionRun &run)
{
    if (!DetectCatalogueEntries(run))
        return;
    // Without the file the correction ends with a note for the user and the table unchanged.
    if (!DefinitionsFileAvailable()) {
        run.notes << u"The catalogue entries of the definitions file could not be added: the file "_s
                         + coreState().DefinitionsPath + u" cannot be found."_s;
        return;
    }
    // All entries are collected before any is written, so an exception while reading leaves the
    // table untouched, and the file object is gone before the first insert.
    std::vector<CatalogueRow> entries;
    {
        DefinitionsFile file;
        file.skipTo(u"::INFO"_s);
        file.readInfo();
        file.skipTo(u"::"_s + coreState().SectionPrefix.toUpper() + u"DATABASE"_s);
        // Each entry takes two lines, a head line with the table number and then its values, so
        // the loop body reads one more line itself.
        for (QString line = file.next(u"::END"_s); line != u"::END"_s; line = file.next(u"::END"_s)) {
            const int n = file.headNumber(line);
            entries.push_back({n, file.next(u"the values line of catalogue entry "_s + QString::number(n))});
        }
    }
    for (const CatalogueRow &entry : entries)
        addCatalogueEntry(entry);
}

// A single code above 127 is enough to count the sizes as present, so a partly filled range is not
// completed.
bool DetectSpecialFontSizes(CorrectionRun &)
{
    return !sql::HasRow(u"SELECT 1 FROM codes WHERE codenum>127"_s);
}

void ApplySpecialFontSizes(CorrectionRun &run)
{
    if (!DetectSpecialFontSizes(run))
        return;
    // Indexed by code - 128, so the 17 entries must match the loop's range of 128 to 144: code 137
    // gets sizes[9] = 9 and code 144 gets sizes[16] = 13.
    static const int sizes[17] = {4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 10, 11, 11, 12, 12, 13};
    OpenTable(Slot::Codes, u"*"_s, u"codenum>127"_s);
    Recordset &rs = SlotRecordset(Slot::Codes);
    for (int code = 128; code <= 144; ++code) {
        rs.addNew();
        rs.setValue(u"CodeNum"_s, code);
        rs.setValue(u"VoiceName"_s, u""_s);
        rs.setValue(u"FontName"_s, u""_s);
        rs.setValue(u"FontSize"_s, sizes[code - 128]);
        rs.update();
    }
}

} // namespace orvix::repair
