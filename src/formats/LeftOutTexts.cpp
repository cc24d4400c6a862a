/*
 * Describes a text missing from a written file as a row change, and uses that description to take
 * matching differences out of a read-back result. TextLeftOut reads the stored value and pairs it
 * with an empty one; WithoutLeftOutTexts later finds the difference again through the table, key
 * and column of that same change.
 */
#include "LeftOutTexts.h"

#include "ExportReadBack.h"
#include "OrvRulesConversion.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

struct TextColumns
{
    QString table, number, text, label;
};

TextColumns ColumnsOf(TextTable table)
{
    switch (table) {
    case TextTable::Message:
        return {u"Messages"_s, u"msgnum"_s, u"msgmsg"_s, u"Message"_s};
    case TextTable::SystemMessage:
        return {u"SystemMessages"_s, u"smsgnum"_s, u"smsgmsg"_s, u"System Message"_s};
    case TextTable::Location:
        return {u"Locations"_s, u"locnum"_s, u"locdesc"_s, u"Location"_s};
    case TextTable::Object:
        break;
    }
    // Objects come after the switch so that every path returns a set of columns.
    return {u"Objects"_s, u"objnum"_s, u"objdesc"_s, u"Object"_s};
}

} // namespace

LeftOutText TextLeftOut(TextTable table, int number)
{
    const TextColumns c = ColumnsOf(table);
    const QVariantMap key{{c.number, number}};
    const QVariant stored = core::AdventureConnection().scalar(
        u"SELECT "_s + c.text + u" FROM "_s + c.table + u" WHERE "_s + c.number + u" = ?"_s, {number});
    LeftOutText out{c.label + u' ' + QString::number(number), {c.table, key, {}, {{c.text, u""_s}}}};
    // A text the adventure lacks (a system message written all the same)
    // is added empty; a stored one set empty.
    if (!stored.isNull())
        out.change.before = {{c.text, stored}};
    return out;
}

int WithoutLeftOutTexts(ReadBackResult &result, const std::vector<LeftOutLine> &lines)
{
    AdventureDifferences &differences = result.differences;
    // A reference into the result, so the count is added to what leftOut already held, and the
    // returned number is that running total.
    int &named = result.leftOut;
    for (const LeftOutLine &line : lines)
        for (const LeftOutText &t : line.texts) {
            // The change made by TextLeftOut sets one column, so the first key of `after` is the
            // text column.
            const QString column = t.change.after.isEmpty() ? QString() : t.change.after.firstKey();
            if (differences.removeItem(t.item, t.change.table, t.change.key, column))
                ++named;
        }
    return named;
}

} // namespace orvix::formats
