/*
 * Builds the table of upgrades 21 to 31 and hands it to the link runner. Those that only add
 * columns are described as data for ColumnUpgrade: a dictionary condition, the table, the new
 * fields and their starting values. Upgrades 22 and 24 take such an upgrade and replace one step
 * of it, while upgrade 26 is put together by hand because it rebuilds a table. What has been
 * applied is read from rows of the dictionary table Tables. The order of the list matters, since
 * upgrade 24 overwrites a value that upgrade 23 puts in the same row.
 */
#include "UpgradesV21To31.h"

#include "ColumnUpgrade.h"
#include "RebuildTable.h"
#include "UpgradeHelpers.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

// These codes describe the real columns, while the dictionary rows hold the type as text, such as
// adBoolean or advarwchar. A field's type therefore has to be changed in both forms.
constexpr int kBoolean = 11;
constexpr int kText = 202;

// The rows of this link: hidden (See 0), with the first five attribute groups.
const std::vector<DictionaryGroup> &groups()
{
    // Built on the first call and then shared by the upgrades made through ColumnUpgrade, so their
    // dictionary rows get the same settings.
    static const std::vector<DictionaryGroup> g = DictionaryGroups(0, 5);
    return g;
}

std::vector<NewField> availability(const QString &typeName)
{
    // Brenn stands last and is also the field that the conditions of upgrades 21 and 22 look for,
    // so its row speaks for all three. A column added after it would not be noticed in a
    // dictionary that already has Brenn.
    return {{u"Orvix"_s, kBoolean, 0, typeName, 0},
            {u"Orv"_s, kBoolean, 0, typeName, 0},
            {u"Brenn"_s, kBoolean, 0, typeName, 0}};
}

// The names must match those in availability(), because upgrades 21 and 22 pair the two lists.
const QList<QPair<QString, QVariant>> kUnavailable{{u"Orvix"_s, false}, {u"Orv"_s, false}, {u"Brenn"_s, false}};

// Upgrades 21 and 22: every condact and picture command starts unavailable
// in every adventure type; the corrections copy the real availability in.
Upgrade upgrade21()
{
    return ColumnUpgrade({.number = 21,
                          .description = u"21 - Add of Orvix, Orv & Brenn to CondAct"_s,
                          .where = u"tablenum=10 and fieldname='Brenn'"_s,
                          .table = u"CondActs"_s,
                          .dictionaryTable = u"CondActs"_s,
                          .tableNum = 10,
                          .fields = availability(u"adBoolean"_s),
                          .values = kUnavailable,
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade22()
{
    // Only the schema step is replaced below; the condition and the remaining steps stay as
    // ColumnUpgrade made them.
    Upgrade u = ColumnUpgrade({.number = 22,
                               .description = u"22 - Add of Orvix, Orv & Brenn to Commands"_s,
                               .where = u"tablenum=32 and fieldname='Brenn'"_s,
                               .table = u"Commands"_s,
                               .dictionaryTable = u"Commands"_s,
                               .tableNum = 32,
                               .fields = availability(u"adBoolean"_s),
                               .values = kUnavailable,
                               .fill = FillRows::Every,
                               .groups = groups()});
    // Decided by the table: a Commands table made from the current layout has the columns already.
    u.schema = [] {
        if (ColumnExists(u"Commands"_s, u"Brenn"_s))
            return;
        // Brenn is added last, so once this loop has run to its end the test above finds it and
        // the three columns are not added again.
        for (const QString &column : {u"Orvix"_s, u"Orv"_s, u"Brenn"_s})
            AddUpgradeColumn(u"Commands"_s, column, kBoolean);
    };
    return u;
}

// Upgrades 23-25: the adventure type and its switches. An adventure typed
// before stays untyped ("Unknwn") until the corrections have the user choose.
Upgrade upgrade23()
{
    // Orvix is only a first value: when Graphics is missing as well, upgrade 24 then writes Unknwn
    // over it in the same row. Both fit the declared size, Unknwn with exactly 6 characters.
    return ColumnUpgrade({.number = 23,
                          .description = u"23 - Add of AdvenType to Adventure Table"_s,
                          .where = u"tablenum=5 and fieldname='AdvenType'"_s,
                          .table = u"Adventure"_s,
                          .dictionaryTable = u"Adventure"_s,
                          .tableNum = 5,
                          .fields = {{u"AdvenType"_s, kText, 6, u"advarwchar"_s, 6}},
                          .values = {{u"AdvenType"_s, u"Orvix"_s}},
                          .fill = FillRows::First,
                          .groups = groups()});
}

Upgrade upgrade24()
{
    // No values and no fill are given here, because the data step set below depends on whether the
    // AdvenType column exists.
    Upgrade u = ColumnUpgrade({.number = 24,
                               .description = u"24 - Add of Graphics to Adventure Table"_s,
                               .where = u"tablenum=5 and fieldname='Graphics'"_s,
                               .table = u"Adventure"_s,
                               .dictionaryTable = u"Adventure"_s,
                               .tableNum = 5,
                               .fields = {{u"Graphics"_s, kBoolean, 0, u"adboolean"_s, 0}},
                               .values = {},
                               .fill = FillRows::None,
                               .groups = groups()});
    // The condition is captured by copy, since the local upgrade is gone by the time the step
    // runs.
    u.data = [m = u.missing] {
        // Without this test a later run would set the type back to Unknwn and switch Graphics off
        // in an adventure where both had since been chosen.
        if (!m())
            return;
        QList<QPair<QString, QVariant>> values{{u"Graphics"_s, false}};
        // The type column comes with upgrade 23, which may have been left out of an odd file.
        if (ColumnExists(u"Adventure"_s, u"AdvenType"_s))
            values.prepend({u"AdvenType"_s, u"Unknwn"_s});
        // With the type column present the first row gets AdvenType Unknwn and Graphics false;
        // without it, Graphics false alone.
        SetFirstRow(u"Adventure"_s, values);
    };
    return u;
}

Upgrade upgrade25()
{
    return ColumnUpgrade({.number = 25,
                          .description = u"25 - Add of Sound to Adventure Table"_s,
                          .where = u"tablenum=5 and fieldname='Sound'"_s,
                          .table = u"Adventure"_s,
                          .dictionaryTable = u"Adventure"_s,
                          .tableNum = 5,
                          .fields = {{u"Sound"_s, kBoolean, 0, u"adboolean"_s, 0}},
                          .values = {{u"Sound"_s, true}},
                          .fill = FillRows::First,
                          .groups = groups()});
}

// Upgrade 26: system messages become long text (a rebuild). Missing while the
// old dictionary row is still there.
const QString kShortMessages = u"tablenum=7 and fieldname = 'smsgmsg' and fieldtype = 'advarwchar'"_s;

Upgrade upgrade26()
{
    Upgrade u{26, u"26 - Change of SystemMessage field SMsgMsg to adLongVarWChar"_s};
    // The test is the reverse of the column upgrades: a row that is found means work to do, and a
    // dictionary with no such row counts as done.
    u.missing = [] { return DictionaryHasRow(kShortMessages); };
    // This has to run before the dictionary step, which changes the very row the condition looks
    // for. In the other order the rebuild would be skipped and the column would stay short text.
    u.schema = [m = u.missing] {
        if (m())
            RebuildTable({.table = u"SystemMessages"_s,
                          .section = u"::ORVSYSMESSDB"_s,
                          .ownColumns = {u"smsgmsg"_s},
                          .textColumns = {u"smsgmsg"_s},
                          .fixedValues = {},
                          .firstRowOnly = false});
    };
    // The same condition picks the rows to change and decides whether the upgrade is missing, so
    // the new field type is also what marks it as done.
    u.dictionary = [m = u.missing] {
        // Every such row: one left behind would find the upgrade missing at every open.
        if (m())
            core::AdventureConnection().execute(u"UPDATE Tables SET FieldType = 'adlongvarwchar' WHERE "_s
                                                + kShortMessages);
    };
    return u;
}

// Upgrades 27-29: two more permissions of the dictionary, refused everywhere
// until the corrections copy the real ones in, and PC Orv availability.
Upgrade permission(int number, const QString &description, const QString &column)
{
    // The column name serves as new field, as key of the starting value and as part of the
    // condition. It is joined into the SQL text as it stands, so it must be a plain name without
    // an apostrophe.
    return ColumnUpgrade({.number = number,
                          .description = description,
                          .where = u"tablenum=12 and fieldname='"_s + column + u"'"_s,
                          .table = u"Tables"_s,
                          .dictionaryTable = u"Tables"_s,
                          .tableNum = 12,
                          .fields = {{column, kText, 1, u"advarwchar"_s, 1}},
                          .values = {{column, u"N"_s}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade28()
{
    // PCOrv has a condition of its own, so it is added even where upgrade 21 was applied long
    // before.
    return ColumnUpgrade({.number = 28,
                          .description = u"28 - Add of PCOrv to CondAct"_s,
                          .where = u"tablenum=10 and fieldname='PCOrv'"_s,
                          .table = u"CondActs"_s,
                          .dictionaryTable = u"CondActs"_s,
                          .tableNum = 10,
                          .fields = {{u"PCOrv"_s, kBoolean, 0, u"adBoolean"_s, 0}},
                          .values = {{u"PCOrv"_s, false}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

// Upgrades 30 and 31: the versions the program writes at start-up (a blank
// until then), and the adventure's own character sets switched on.
Upgrade upgrade30()
{
    // Only EngVersion is looked for, so a dictionary row for IDEVersion alone does not count as
    // done. Both fields are declared with 15 characters, which a longer version text would exceed.
    return ColumnUpgrade({.number = 30,
                          .description = u"30 - Add of IDEVersion & EngVersion to System"_s,
                          .where = u"tablenum=30 and fieldname='EngVersion'"_s,
                          .table = u"System"_s,
                          .dictionaryTable = u"System"_s,
                          .tableNum = 30,
                          .fields = {{u"IDEVersion"_s, kText, 15, u"advarwchar"_s, 15},
                                     {u"EngVersion"_s, kText, 15, u"advarwchar"_s, 15}},
                          .values = {{u"IDEVersion"_s, u" "_s}, {u"EngVersion"_s, u" "_s}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade31()
{
    // The column is spelled Charsets, but the condition looks for CharSets, the spelling given as
    // the last item of the field. Those two must stay the same, or the upgrade would not recognise
    // its own row.
    return ColumnUpgrade({.number = 31,
                          .description = u"31 - Add of Charsets (use them) to Adventure Table"_s,
                          .where = u"tablenum=5 and fieldname='CharSets'"_s,
                          .table = u"Adventure"_s,
                          .dictionaryTable = u"Adventure"_s,
                          .tableNum = 5,
                          .fields = {{u"Charsets"_s, kBoolean, 0, u"adboolean"_s, 0, u"CharSets"_s}},
                          .values = {{u"Charsets"_s, true}},
                          .fill = FillRows::First,
                          .groups = groups()});
}

} // namespace

const std::vector<Upgrade> &UpgradesV21To31()
{
    // Kept in number order, with 23 ahead of 24. The conditions and steps written out above fetch
    // the connection when they are called, not when the list is built, so one list can serve
    // whichever adventure is open.
    static const std::vector<Upgrade> list = {
        upgrade21(),
        upgrade22(),
        upgrade23(),
        upgrade24(),
        upgrade25(),
        upgrade26(),
        permission(27, u"27 - Add of AllowKeyChg to Tables"_s, u"AllowKeyChg"_s),
        upgrade28(),
        permission(29, u"29 - Add of AllowImpExp to Tables"_s, u"AllowImpExp"_s),
        upgrade30(),
        upgrade31(),
    };
    return list;
}

LinkResult UpgradeV21To31()
{
    return RunUpgradeLink(UpgradesV21To31());
}

} // namespace orvix::upgrades
