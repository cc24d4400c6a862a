/*
 * Builds a small adventure database from a PrintAdventure description and makes it the open one.
 * Rows for each table are first collected in vectors, then handed to CreateTestDatabase together
 * with the column definitions, so the values in a row must keep the order of the columns listed
 * there. Opening it replaces whatever database was open, and it also changes global core state.
 */
#include "PrintAdventure.h"

#include <algorithm>

#include "TestDatabase.h"
#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/graphics/GlyphStore.h"
#include "text/TextOutput.h"
#include "printing/ReportState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

void UsePrintAdventure(const PrintAdventure &a)
{
    std::vector<QVariantList> objects;
    for (int i = 0; i < a.objects; ++i)
        objects.push_back({i, u"A thing numbered "_s + QString::number(i), u"THING"_s, u"_"_s, 1, u"00"_s,
                           u"At 1."_s, 1});
    std::vector<QVariantList> process;
    // Runs on across all tables, so the default tables 0, 1, 3, 4 and 7 get entries 0 to 4. Each
    // entry uses words 20 and 14, which are TAKE and LAMP in the default vocabulary.
    int canum = 0;
    for (const int t : a.processTables)
        process.push_back({t, 20, 14, canum++});
    std::vector<QVariantList> flags;
    for (int f = 0; f < 255; ++f) {
        // An undescribed flag still gets its row, only with an empty description.
        const bool blank = std::find(a.undescribedFlags.begin(), a.undescribedFlags.end(), f) != a.undescribedFlags.end();
        flags.push_back({f, blank ? QString() : u"Flag "_s + QString::number(f)});
    }
    std::vector<QVariantList> chars;
    for (int set = 0; set < a.characterSets; ++set) {
        for (int code = 0; code <= 164; ++code) {
            // Set 0 holds codes 0 to 164, later sets only 17 to 127, so two sets make 165 + 111 =
            // 276 rows.
            if (set > 0 && (code < 17 || code > 127))
                continue;
            QString vals = u"0 24 36 66 126 66 66 0"_s;
            if (a.keypadGlyphs && code == 155)
                vals = u"2 2 2 2 2 2 2 2"_s;
            if (a.keypadGlyphs && code == 159)
                vals = u"64 64 64 64 64 64 64 64"_s;
            // The key stays unique across sets because codes are below 1000: code 65 of set 1 gets
            // 1065.
            chars.push_back({set, code, set * 1000 + code, u"Set "_s + QString::number(set), vals});
        }
    }
    std::vector<QVariantList> codes;
    // The size equals the code up to 119 and then starts again from 0, so code 120 has size 0 and
    // code 144 has size 24.
    for (int c = 0; c < 145; ++c)
        codes.push_back({c, QString(), c < 120 ? c : c - 120, QString()});
    std::vector<QVariantList> tables = {{12}};
    // Governs only the entry in "tables"; the Templates table itself is created either way.
    if (a.templatesTable)
        tables.push_back({35});

    // Counts calls over the whole test run, so a second call gets a new file name instead of the
    // one used before.
    static int made = 0;
    core::CloseDatabase();
    UseDatabase(CreateTestDatabase(
        tempPath(u"Print"_s + QString::number(++made) + u".tqx"_s),
        {{u"adventure"_s, {Text(u"advname"_s, 50), SmallInt(u"font"_s)}, {{u"Print Test"_s, 0}}},
         {u"Objects"_s,
          {SmallInt(u"objnum"_s), Memo(u"objdesc"_s), Text(u"objnoun"_s, 50), Text(u"objadject"_s, 50),
           SmallInt(u"objweight"_s), Text(u"objattr"_s, 5), Text(u"objlocdesc"_s, 50), SmallInt(u"objloc"_s)},
          objects},
         {u"locations"_s, {SmallInt(u"locnum"_s), Memo(u"locdesc"_s)}, {{1, u"A room."_s}}},
         {u"ProcessTables"_s, {SmallInt(u"estype"_s), SmallInt(u"w1num"_s), SmallInt(u"w2num"_s), SmallInt(u"canum"_s)},
          process},
         {u"vocabulary"_s, {SmallInt(u"vocnum"_s), Text(u"word"_s, 30), SmallInt(u"voctypen"_s), Text(u"voctype"_s, 20)},
          a.vocabulary},
         {u"flags"_s, {SmallInt(u"flgnum"_s), Memo(u"flgdesc"_s)}, flags},
         {u"characters"_s,
          {SmallInt(u"charset"_s), SmallInt(u"charnum"_s), Integer(u"charkey"_s), Text(u"charsetname"_s, 50),
           Text(u"charvals"_s, 50)},
          chars},
         {u"codes"_s, {SmallInt(u"codenum"_s), Text(u"fontname"_s, 40), SmallInt(u"fontsize"_s), Text(u"orvixtag"_s, 20)},
          codes},
         {u"tables"_s, {SmallInt(u"tablenum"_s)}, tables},
         {u"Templates"_s, {Text(u"TempName"_s, 50), Memo(u"Commands"_s)}, a.templates},
         {u"pictures"_s, {SmallInt(u"locnum"_s)}, {{0}, {5}, {9}}}}));
    core::ResetCharacterHost();
    // Switched on whatever the setting was before, and even when the adventure has no character
    // sets.
    core::coreState().UseCharSets = true;
}

} // namespace orvix::test
