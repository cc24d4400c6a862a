// The check of stored descriptions against the mark-up rules, and the
// question for the type of an adventure whose type was never chosen.

#include "Corrections.h"
#include "RepairSql.h"

#include "adventure/TextLengths.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "core/Connection.h"

#include <array>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

struct DescriptionTable
{
    int slot;
    const char16_t *table;
    const char16_t *kind;
    std::array<const char16_t *, 2> columns;
    const char16_t *key;
    bool tagsAllowed;
};

// The tables whose texts are held to the mark-up rules, from the catalogue.
const std::array<DescriptionTable, 6> &descriptionTables()
{
    static const std::array<DescriptionTable, 6> tables = [] {
        std::array<DescriptionTable, 6> t{};
        for (size_t i = 0; i < t.size(); ++i) {
            const SlotInfo &s = SlotCatalogue(DescriptionSlots()[i]);
            t[i] = {s.number, s.table, s.kind, s.textColumns, s.keyColumn, s.tagsAllowed};
        }
        return t;
    }();
    return tables;
}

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

// Calls `failed` with the key for every text column that breaks the rules,
// in the order of the tables, their rows (as their views order them) and
// columns; stops early when it returns false. A Null description counts as an
// empty one, which passes.
void walkFailingDescriptions(const std::function<bool(const DescriptionTable &, const QString &key,
                                                      const QString &column)> &failed)
{
    const TagCheckMemo memo;
    for (const DescriptionTable &t : descriptionTables()) {
        QStringList columns;
        for (const char16_t *c : t.columns) {
            if (c)
                columns << QString::fromUtf16(c);
        }
        // Only the rows whose text the rule may refuse are read and checked.
        QStringList suspects;
        for (const QString &c : columns)
            suspects << TextRuleSuspects(c);
        const QueryResult rows = sql::Db().query(u"SELECT "_s + QString::fromUtf16(t.key) + u", "_s
                                                 + columns.join(u", "_s) + u" FROM "_s + QString::fromUtf16(t.table)
                                                 + u" WHERE "_s + suspects.join(u" OR "_s) + u" ORDER BY "_s
                                                 + sql::ViewOrder(t.slot));
        for (const auto &row : rows.rows) {
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (ValidateText(valueToText(row[size_t(c) + 1]), t.tagsAllowed, false)
                    && !failed(t, valueToText(row[0]), columns[c]))
                    return;
            }
        }
    }
}

const char16_t kLongTextReason[] = u"     7. A text longer than its box stores (kept whole: shorten it).";

QString overlongLine(const OverlongText &t)
{
    return t.name + u" ("_s + QString::number(t.length) + u" characters for "_s + QString::number(t.size) + u')';
}

} // namespace

std::vector<OverlongText> OverlongTexts()
{
    return adventure::OverlongTexts(sql::Db());
}

bool DetectInvalidDescriptions(CorrectionRun &run)
{
    run.invalidDescriptions = false;
    walkFailingDescriptions([&](const DescriptionTable &, const QString &, const QString &) {
        run.invalidDescriptions = true;
        return false;
    });
    // A text an upgrade kept longer than its column is named with them.
    if (!run.invalidDescriptions)
        run.invalidDescriptions = !OverlongTexts().empty();
    return run.invalidDescriptions;
}

void ApplyInvalidDescriptions(CorrectionRun &run)
{
    if (!run.invalidDescriptions)
        return;
    const std::vector<OverlongText> overlong = OverlongTexts();
    QString text;
    for (const char16_t *line : kHeading) {
        AppendLine(text, QString::fromUtf16(line));
        // The reason of a text too long for its field follows the others, when one is.
        if (!overlong.empty() && QStringView(line).trimmed() == u"and Entities removed.)")
            AppendLine(text, QString::fromUtf16(kLongTextReason));
    }
    walkFailingDescriptions([&](const DescriptionTable &t, const QString &key, const QString &column) {
        AppendLine(text, adventure::TextPlace(QString::fromUtf16(t.table), column, QString::fromUtf16(t.kind), key));
        return true;
    });
    for (const OverlongText &t : overlong)
        AppendLine(text, overlongLine(t));
    run.host.showStatus(u"Description Errors"_s, text);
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
    OpenTable(Slot::Adventure, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::Adventure);
    if (rs.eof())
        return;
    rs.setValue(u"AdvenType"_s, cs.AdventureType);
    rs.setValue(u"Graphics"_s, cs.UseGraphics);
    rs.setValue(u"CharSets"_s, cs.UseCharSets);
    rs.update();
}

} // namespace orvix::repair
