#include "EntryRows.h"

#include "core/Connection.h"

#include <QVariant>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

using Row = std::vector<QVariant>;

std::optional<int> numberOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// The string a column holds, or null when it holds another type.
const QString *heldString(const QVariant &v)
{
    return v.typeId() == QMetaType::QString ? static_cast<const QString *>(v.constData()) : nullptr;
}

// The string that holds a column's text as QVariant::toString gives it:
// the one the column holds, else `scratch` written with it; null where the
// column is. Whole numbers (most columns that are not strings) are written
// over the last, with no new string each time, so that reading every entry
// leaves no small blocks behind among those kept.
const QString *columnString(const QVariant &v, QString &scratch)
{
    if (v.isNull())
        return nullptr;
    if (const QString *s = heldString(v))
        return s;
    scratch.truncate(0);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::SChar:
    case QMetaType::UInt: {
        char digits[24];
        const int length = std::snprintf(digits, sizeof digits, "%lld", v.toLongLong());
        scratch.append(QLatin1StringView(digits, length));
        break;
    }
    default:
        scratch = v.toString();
    }
    return &scratch;
}

// A row of EntriesSql() as a check reads it; `held` keeps the texts of its
// columns that are not strings until the next row.
EntryView viewOf(const Row &row, std::array<QString, EntryColumnCount> &held)
{
    EntryView v;
    v.rowid = row[EntryRowid].toLongLong();
    v.table = row[EntryTable].toInt();
    v.verbNumber = numberOf(row[EntryVerbNumber]);
    v.nounNumber = numberOf(row[EntryNounNumber]);
    for (size_t c = 0; c < EntryColumnCount; ++c) {
        v.strings[c] = columnString(row[c], held[c]);
        if (v.strings[c])
            v.texts[c] = *v.strings[c];
    }
    return v;
}

} // namespace

const QString &EntriesSql()
{
    static const QString sql = u"SELECT rowid, canum, estype, w1, w2, condacts, numericcondacts, w1num, w2num "
                               "FROM ProcessTables ORDER BY estype, w1num, w2num, canum"_s;
    return sql;
}

EntryRows::EntryRows(core::Connection &db)
{
    // 48 KiB a block, an entry's text never parted between two.
    constexpr qsizetype kBlockChars = 24 * 1024;
    std::array<QString, EntryColumnCount> numbers;
    db.forEachRow(EntriesSql(), {}, [&](const Row &row) {
        const EntryView v = viewOf(row, numbers);
        Stored s;
        s.rowid = v.rowid;
        s.table = v.table;
        s.verbNumber = v.verbNumber;
        s.nounNumber = v.nounNumber;
        qsizetype length = 0;
        for (size_t c = 0; c < EntryColumnCount; ++c) {
            // The database holds no value over a billion bytes: its length fits.
            s.lengths[c] = v.texts[c].isNull() ? -1 : int(v.texts[c].size());
            length += v.texts[c].size();
        }
        if (m_blocks.empty() || m_blocks.back().size() + length > m_blocks.back().capacity()) {
            m_blocks.emplace_back();
            m_blocks.back().reserve(std::max(kBlockChars, length));
        }
        QString &block = m_blocks.back();
        s.block = int(m_blocks.size() - 1);
        s.offset = int(block.size());
        for (const QStringView text : v.texts)
            block.append(text);
        m_entries.push_back(s);
    });
}

EntryView EntryRows::operator[](size_t at) const
{
    const Stored &s = m_entries[at];
    EntryView v;
    v.rowid = s.rowid;
    v.table = s.table;
    v.verbNumber = s.verbNumber;
    v.nounNumber = s.nounNumber;
    const QChar *p = m_blocks[size_t(s.block)].constData() + s.offset;
    for (size_t c = 0; c < EntryColumnCount; ++c) {
        if (s.lengths[c] < 0)
            continue;
        // An empty column is an empty text, not a null one.
        v.texts[c] = QStringView(p, s.lengths[c]);
        p += s.lengths[c];
    }
    return v;
}

void ForEachEntry(core::Connection &db, const std::function<void(const EntryView &entry)> &entry)
{
    // The numbers' texts, each written over the last entry's.
    std::array<QString, EntryColumnCount> held;
    db.forEachRow(EntriesSql(), {}, [&](const Row &row) { entry(viewOf(row, held)); });
}

} // namespace orvix::verify
