#include "TextLengths.h"

#include "core/Connection.h"
#include "core/TableCatalogue.h"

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
    for (const int slot : core::StoredTextSlots()) {
        const core::SlotInfo &s = core::SlotCatalogue(slot);
        const QString table = QString::fromUtf16(s.table);
        if (!db.hasTable(table))
            continue;
        const QString kind = s.kind ? QString::fromUtf16(s.kind) : u"Adventure"_s;
        const QString key = s.keyColumn ? QString::fromUtf16(s.keyColumn) : u"NULL"_s;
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
                const QString keyText = s.keyColumn ? u' ' + core::valueToText(row[0]) : QString();
                found.push_back({table, c.name, row[2].toLongLong(), kind + keyText + u" field "_s + c.name.toLower(),
                                 int(length), size});
            }
        }
    }
    return found;
}

} // namespace orvix::adventure
