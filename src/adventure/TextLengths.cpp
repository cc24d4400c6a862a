#include "TextLengths.h"

#include "core/Connection.h"
#include "core/TableCatalogue.h"
#include "core/TextBoxes.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

int LongestText(QStringView table, QStringView column, const core::ColumnType &type)
{
    if (type.type == core::AdoType::VarWChar && type.size > 0)
        return type.size;
    if (table.compare(u"Adventure", Qt::CaseInsensitive) == 0 && column.compare(u"advdesc", Qt::CaseInsensitive) == 0)
        return LongestAdventureDescription;
    return 0;
}

QString TextPlace(const QString &table, const QString &column, const QString &kind, const QString &entry)
{
    if (const QString place = core::TextBoxPlace(table, column, entry); !place.isEmpty())
        return place;
    // A column no box shows (one a later version added) can only be named as it is.
    return kind + (entry.isEmpty() ? QString() : u' ' + entry) + u" field "_s + column.toLower();
}

QString TooLongForColumn(core::Connection &db, const QString &table, const QString &column, const QString &text)
{
    const std::optional<core::ColumnInfo> info = db.column(table, column);
    if (!info)
        return QString();
    const int size = LongestText(table, info->name, info->type);
    return size > 0 && text.size() > size ? core::FieldTooSmall(info->name, text.size(), size) : QString();
}

std::vector<OverlongText> OverlongTexts(core::Connection &db)
{
    std::vector<OverlongText> found;
    // The tables of the texts, then every other table an export carries a text of.
    std::vector<std::pair<int, QString>> slots;
    for (const int slot : core::StoredTextSlots())
        slots.emplace_back(slot, QString());
    slots.insert(slots.end(), {{core::Slot::ProcessTables, u"Entry"_s},
                               {core::Slot::Vocabulary, u"Word index"_s},
                               {core::Slot::Characters, u"Character"_s},
                               {core::Slot::Pictures, u"Picture"_s}});
    for (const auto &[slot, named] : slots) {
        const core::SlotInfo &s = core::SlotCatalogue(slot);
        const QString table = QString::fromUtf16(s.table);
        if (!db.hasTable(table))
            continue;
        const QString kind = !named.isEmpty() ? named : s.kind ? QString::fromUtf16(s.kind) : u"Adventure"_s;
        // A set's name stands in each of its characters' rows: named once, by its set.
        const bool sets = slot == core::Slot::Characters;
        const QString key = sets ? u"charset"_s : s.keyColumn ? QString::fromUtf16(s.keyColumn) : u"NULL"_s;
        QSet<QString> setsNamed; // column and set
        const QString order = core::DefaultSortOrder(slot);
        for (const core::ColumnInfo &c : db.columns(table)) {
            const int size = LongestText(table, c.name, c.type);
            if (size <= 0)
                continue;
            // SQLite counts a letter beyond the first plane once, the text twice:
            // the rows are narrowed loosely and measured as the column measures.
            const core::QueryResult rows =
                db.query(u"SELECT "_s + key + u", "_s + core::QuoteIdentifier(c.name) + u", rowid FROM "_s
                             + core::QuoteIdentifier(table) + u" WHERE length("_s + core::QuoteIdentifier(c.name)
                             + u") > ? ORDER BY "_s + (order.isEmpty() ? u"rowid"_s : order),
                         {size / 2});
            for (const auto &row : rows.rows) {
                const qsizetype length = core::valueToText(row[1]).size();
                if (length <= size)
                    continue;
                const QString entry = s.keyColumn ? core::valueToText(row[0]) : QString();
                if (sets && setsNamed.contains(c.name + u'\n' + entry))
                    continue;
                setsNamed.insert(c.name + u'\n' + entry);
                found.push_back({table, c.name, row[2].toLongLong(), TextPlace(table, c.name, kind, entry),
                                 int(length), size});
            }
        }
    }
    return found;
}

} // namespace orvix::adventure
