/*
 * Describes upgrades 45 to 50, which all add columns, and hands them as one list to
 * RunUpgradeLink. Each is a single ColumnUpgrade whose condition names the dictionary row that
 * shows it has been done. Upgrade 45 takes its values from the definitions file through
 * SetCodeFields; the others give every existing row a fixed starting value.
 */
#include "UpgradesV45To50.h"

#include "ColumnUpgrade.h"
#include "UpgradeHelpers.h"
#include "UpgradesV32To44.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::upgrades {

namespace {

// ADO type numbers, which must agree with the ad... name beside them in each field list, as 17
// with adUnsignedTinyInt.
constexpr int kInteger = 3;
constexpr int kBoolean = 11;
constexpr int kTinyInt = 17;
constexpr int kText = 202;

// The rows of this link: for developers only (See 2), with all eight groups.
const std::vector<DictionaryGroup> &groups()
{
    // Built once at the first call and then shared by the six upgrades. The link before this one
    // asks for six groups; here the rows get eight.
    static const std::vector<DictionaryGroup> g = DictionaryGroups(2, 8);
    return g;
}

// Upgrade 45: how the mark-up validation treats each tag, from "::ORVCODES".
Upgrade upgrade45()
{
    // Fields 6 and 7 of a code line follow the two that upgrade 44 reads. OrvixTagParam is a whole
    // number, so a field its column refuses stops the upgrade with an error for that line. Codes
    // that the section does not list keep the new columns unfilled, as no fill value is given.
    return ColumnUpgrade({.number = 45,
                          .description = u"45 - Add of OrvixTagParam & OrvixTagVal to Codes table"_s,
                          .where = u"tablenum = 31 and fieldname = 'OrvixTagVal'"_s,
                          .table = u"Codes"_s,
                          .dictionaryTable = u"Codes"_s,
                          .tableNum = 31,
                          .fields = {{u"OrvixTagParam"_s, kInteger, 0, u"adInteger"_s, 0},
                                     {u"OrvixTagVal"_s, kText, 2, u"adVarWChar"_s, 2}},
                          .values = {},
                          .fill = FillRows::None,
                          .groups = groups(),
                          .data = [] { SetCodeFields({{6, u"OrvixTagParam"_s}, {7, u"OrvixTagVal"_s}}); }});
}

Upgrade upgrade46()
{
    // Adventures stored before this column existed get "Unknown" rather than an empty source.
    return ColumnUpgrade({.number = 46,
                          .description = u"46 - Add of Source to Adventure table"_s,
                          .where = u"tablenum = 5 and fieldname = 'Source'"_s,
                          .table = u"Adventure"_s,
                          .dictionaryTable = u"Adventure"_s,
                          .tableNum = 5,
                          .fields = {{u"Source"_s, kText, 0, u"adVarWChar"_s, 0}},
                          .values = {{u"Source"_s, u"Unknown"_s}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade47()
{
    // Every existing flag starts with the switch on, whereas the switch in System that upgrade 48
    // adds starts off.
    return ColumnUpgrade({.number = 47,
                          .description = u"47 - Add of FldChg to Flags Table"_s,
                          .where = u"tablenum = 9 and fieldname = 'FlgChg'"_s,
                          .table = u"Flags"_s,
                          .dictionaryTable = u"Flags"_s,
                          .tableNum = 9,
                          .fields = {{u"FlgChg"_s, kBoolean, 0, u"adBoolean"_s, 0}},
                          .values = {{u"FlgChg"_s, true}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade48()
{
    return ColumnUpgrade({.number = 48,
                          .description = u"48 - Add of FlagChange to System table"_s,
                          .where = u"tablenum = 30 and fieldname = 'FlagChange'"_s,
                          .table = u"System"_s,
                          .dictionaryTable = u"System"_s,
                          .tableNum = 30,
                          .fields = {{u"FlagChange"_s, kBoolean, 0, u"adBoolean"_s, 0}},
                          .values = {{u"FlagChange"_s, false}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

// Upgrades 49 and 50: batch-export kind and name, and the sort permission of
// every dictionary row; the older rows keep "n" until the corrections align them.
Upgrade upgrade49()
{
    // The columns are added to the dictionary itself, so the fill reaches the rows of all
    // registered tables, those of Templates and Header included. AltName is filled with an empty
    // text, not a null.
    return ColumnUpgrade({.number = 49,
                          .description = u"49 - Add of TqbExp & AltName to Tables table"_s,
                          .where = u"tablenum = 12 and fieldname = 'AltName'"_s,
                          .table = u"Tables"_s,
                          .dictionaryTable = u"Tables"_s,
                          .tableNum = 12,
                          .fields = {{u"TqbExp"_s, kTinyInt, 0, u"adUnsignedTinyInt"_s, 0},
                                     {u"AltName"_s, kText, 0, u"adVarWChar"_s, 0}},
                          .values = {{u"TqbExp"_s, 0}, {u"AltName"_s, QString(u""_s)}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

Upgrade upgrade50()
{
    // The small "n" differs from the "N" that registerSection writes for permissions, so code
    // reading this column before the corrections have run must accept both cases.
    return ColumnUpgrade({.number = 50,
                          .description = u"50 - Add of AllowChgSort to Tables Table"_s,
                          .where = u"tablenum = 12 and fieldname = 'AllowChgSort' "_s,
                          .table = u"Tables"_s,
                          .dictionaryTable = u"Tables"_s,
                          .tableNum = 12,
                          .fields = {{u"AllowChgSort"_s, kText, 1, u"adVarWChar"_s, 1}},
                          .values = {{u"AllowChgSort"_s, u"n"_s}},
                          .fill = FillRows::Every,
                          .groups = groups()});
}

} // namespace

const std::vector<Upgrade> &UpgradesV45To50()
{
    // Kept in ascending order of number, and built only once.
    static const std::vector<Upgrade> list = {upgrade45(), upgrade46(), upgrade47(),
                                              upgrade48(), upgrade49(), upgrade50()};
    return list;
}

// Returns the result of the link as it comes; stopping or going on is left to the caller.
LinkResult UpgradeV45To50()
{
    return RunUpgradeLink(UpgradesV45To50());
}

} // namespace orvix::upgrades
