// The check of stored descriptions against the mark-up rules, and the
// question for the type of an adventure whose type was never chosen.

#include "Corrections.h"
#include "RepairSql.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/Routines.h"

#include <array>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

struct DescriptionTable
{
    int slot;
    const char16_t *kind;
    std::array<const char16_t *, 2> columns;
    const char16_t *key;
    bool tagsAllowed;
};

constexpr std::array<DescriptionTable, 6> kDescriptionTables{{
    {1, u"Location", {u"locdesc", u"locshortdesc"}, u"locnum", true},
    {2, u"Message", {u"msgmsg", nullptr}, u"msgnum", true},
    {4, u"Object", {u"objdesc", nullptr}, u"objnum", true},
    {7, u"System Message", {u"smsgmsg", nullptr}, u"smsgnum", true},
    {9, u"Flag Description", {u"flgdesc", nullptr}, u"flgnum", false},
    {15, u"Process Description", {u"pmsgmsg", nullptr}, u"pmsgnum", false},
}};

const char16_t *const kHeading[] = {
    u"Below is a listing of descriptions which do not",
    u"meet current validation.",
    u"Possible reasons could be:",
    u"     1. Use of & without a matching ;.",
    u"     2. Use of < without matching > or a > by itself.",
    u"     3. An invalid tag (tags use <>).",
    u"     4. An invalid Entity (Entities use &;).",
    u"     5. A Tag used inproperly.",
    u"     6. A word which is too long (over 30 characters).",
    u"        (A word is anything delimited by spaces with the Tags",
    u"        and Entities removed.)",
    u"",
    u"For further information on the above, see the Help in Orvix.",
    u"",
};

// Calls `failed` for every text column that breaks the rules, in the order of
// the tables, their rows and columns; stops early when it returns false. A
// Null description counts as an empty one, which passes.
void walkFailingDescriptions(const std::function<bool(const DescriptionTable &, const Recordset &,
                                                      const QString &)> &failed)
{
    for (const DescriptionTable &t : kDescriptionTables) {
        OpenTable(t.slot, u"def"_s);
        // The mark-up check re-opens slots 31 and 33 only.
        for (Recordset &rs = SlotRecordset(t.slot); !rs.eof(); rs.moveNext()) {
            for (const char16_t *c : t.columns) {
                if (!c)
                    continue;
                const QString column = QString::fromUtf16(c);
                if (ValidateText(rs.text(column), t.tagsAllowed, false) && !failed(t, rs, column))
                    return;
            }
        }
    }
}

} // namespace

bool DetectInvalidDescriptions(CorrectionRun &run)
{
    run.invalidDescriptions = false;
    walkFailingDescriptions([&](const DescriptionTable &, const Recordset &, const QString &) {
        run.invalidDescriptions = true;
        return false;
    });
    return run.invalidDescriptions;
}

void ApplyInvalidDescriptions(CorrectionRun &run)
{
    if (!run.invalidDescriptions)
        return;
    CoreState &cs = coreState();
    cs.StatusTitle = u"Description Errors"_s;
    cs.StatusText.clear();
    for (const char16_t *line : kHeading)
        AppendLine(cs.StatusText, QString::fromUtf16(line));
    walkFailingDescriptions([&](const DescriptionTable &t, const Recordset &rs, const QString &column) {
        AppendLine(cs.StatusText, QString::fromUtf16(t.kind) + u' ' + rs.text(QString::fromUtf16(t.key))
                                      + u" field "_s + column);
        return true;
    });
    run.host.showStatus();
}

bool DetectUnknownAdventureType(CorrectionRun &)
{
    return sql::HasRow(u"SELECT 1 FROM adventure WHERE adventype = 'Unknwn'"_s);
}

void ApplyUnknownAdventureType(CorrectionRun &run)
{
    if (!DetectUnknownAdventureType(run))
        return;
    if (!run.host.chooseAdventureType()) {
        run.notes << u"The type of the adventure was not chosen; you will be asked again when it is opened."_s;
        return;
    }
    const CoreState &cs = coreState();
    OpenTable(5, u"def"_s);
    Recordset &rs = SlotRecordset(5);
    if (rs.eof())
        return;
    rs.setValue(u"AdvenType"_s, cs.AdventureType);
    rs.setValue(u"Graphics"_s, cs.UseGraphics);
    rs.setValue(u"CharSets"_s, cs.UseCharSets);
    rs.update();
}

} // namespace orvix::repair
