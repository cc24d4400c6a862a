#include "EntryRows.h"

#include "core/Connection.h"

#include <QVariant>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

using Row = std::vector<QVariant>;

std::optional<int> numberOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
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
    db.forEachRow(EntriesSql(), {}, [this](const Row &row) {
        Stored s;
        s.rowid = row[EntryRowid].toLongLong();
        s.start = m_text.size();
        s.table = row[EntryTable].toInt();
        s.hasVerbNumber = !row[EntryVerbNumber].isNull();
        s.verbNumber = row[EntryVerbNumber].toInt();
        s.hasNounNumber = !row[EntryNounNumber].isNull();
        s.nounNumber = row[EntryNounNumber].toInt();
        for (size_t c = 0; c < EntryColumnCount; ++c) {
            if (row[c].isNull()) {
                s.lengths[c] = -1;
                continue;
            }
            const QString text = row[c].toString();
            // The database holds no value over a billion bytes: its length fits.
            s.lengths[c] = int(text.size());
            m_text.append(text);
        }
        m_entries.push_back(s);
    });
    m_text.squeeze();
}

EntryView EntryRows::operator[](size_t at) const
{
    const Stored &s = m_entries[at];
    EntryView v;
    v.rowid = s.rowid;
    v.table = s.table;
    if (s.hasVerbNumber)
        v.verbNumber = s.verbNumber;
    if (s.hasNounNumber)
        v.nounNumber = s.nounNumber;
    const QChar *p = m_text.constData() + s.start;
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
    std::array<QString, EntryColumnCount> held;
    db.forEachRow(EntriesSql(), {}, [&](const Row &row) {
        EntryView v;
        v.rowid = row[EntryRowid].toLongLong();
        v.table = row[EntryTable].toInt();
        v.verbNumber = numberOf(row[EntryVerbNumber]);
        v.nounNumber = numberOf(row[EntryNounNumber]);
        for (size_t c = 0; c < EntryColumnCount; ++c) {
            held[c] = row[c].toString();
            if (!held[c].isNull())
                v.texts[c] = QStringView(held[c]);
        }
        entry(v);
    });
}

} // namespace orvix::verify
