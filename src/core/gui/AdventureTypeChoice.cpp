/*
 * Carries the adventure's type and its two switches from the database to the type dialog and on to
 * the shared state. LoadAdventureTypeChoice makes the proposal, the option functions translate
 * between type names and option numbers, and StoreAdventureTypeChoice puts the result in
 * CoreState. Loading can write to the database, since it takes the `unbrenned` mark off the row;
 * storing changes CoreState alone.
 */
#include "AdventureTypeChoice.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {
// The position is the option number that both lookup functions use, so a reordering renumbers the
// options.
const QString Types[3] = {u"Orvix"_s, u"ORV"_s, u"Brenn"_s};
} // namespace

AdventureTypeChoice LoadAdventureTypeChoice()
{
    AdventureTypeChoice choice;
    if (!core::databaseState().DatabasePath.isEmpty()) {
        core::OpenTable(Slot::Adventure, u"def"_s);
        core::Recordset &adventure = core::SlotRecordset(Slot::Adventure);
        choice.type = adventure.text(u"AdvenType"_s);
        choice.graphics = adventure.boolValue(u"Graphics"_s);
        choice.charsets = adventure.boolValue(u"CharSets"_s);
        // The column is looked up first, so a row without it counts as unmarked. Once the mark is
        // cleared, a second load proposes the stored AdvenType again.
        if (adventure.fieldIndex(u"unbrenned"_s) >= 0 && adventure.boolValue(u"unbrenned"_s)) {
            choice.type = u"Brenn"_s;
            adventure.setValue(u"unbrenned"_s, false);
            adventure.update();
        }
    }
    // This has to come before the next test: a row with "Unknwn" and both switches off becomes
    // "Orvix" here and so gets both switches on below.
    if (choice.type == u"Unknwn"_s)
        choice.type = u"Orvix"_s;
    if (choice.type == u"Orvix"_s) {
        choice.graphics = true;
        choice.charsets = true;
    }
    return choice;
}

int AdventureTypeOption(const QString &type)
{
    for (int i = 0; i < 3; ++i) {
        if (type == Types[i])
            return i;
    }
    return -1;
}

QString AdventureTypeOfOption(int index)
{
    // An index outside 0 to 2 gives an empty string, so the -1 of an unknown type is accepted here
    // too.
    return index >= 0 && index < 3 ? Types[index] : QString();
}

QString AdventureTypeExplanation()
{
    static const QStringList lines = {
        u"Explanations:"_s,
        QString(),
        u"Adventure Type"_s,
        u"Orvix: Takes all Orvix constructs, including extra Conditions & Actions."_s,
        u"ORV: Only original ORV constructs (Conditions, Actions, & Graphics Commands) are available."_s,
        u"Brenn: Only original Brenn/Dresk/Pictavo constructs are available. Graphics Editor is included if "
        u"Graphic selected below."_s,
        QString(),
        u"Graphics Type"_s,
        u"Graphic: Graphics Editor is included & used in game."_s,
        u"Non-Graphic: Graphic Editor is NOT included. "_s,
        QString(),
        u"Use Character Sets:"_s,
        u"Yes - Brenn & ORV character sets used"_s,
        u"No - Windows Fonts used (Saves memory)"_s,
    };
    return lines.join(u"\r\n"_s);
}

void StoreAdventureTypeChoice(const AdventureTypeChoice &choice)
{
    CoreState &state = coreState();
    state.AdventureType = choice.type;
    state.AdventureTypeLower = choice.type.toLower();
    state.UseGraphics = choice.graphics;
    state.UseCharSets = choice.charsets;
}

} // namespace orvix::core
