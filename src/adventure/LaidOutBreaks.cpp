/*
 * Keeps, per text, which line marks (`strCurChr`) in a laid-out text are recorded breaks, and
 * takes them out again on request. A break is stored as the mark's ordinal in the text, counted
 * from 0. Rows written by RecordLaidOutBreaks are checked by BreaksOf as Read loads them, and
 * lookups then go through `of`, which answers only while the stored text still equals the laid
 * one. The mark must be the same at recording and reading, or the ordinals point elsewhere.
 */
#include "LaidOutBreaks.h"

#include "core/CoreState.h"
#include "core/TableCatalogue.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

qint64 KeyOf(int slot, int number)
{
    // The cast to quint32 keeps a negative number from spreading its sign bits over the slot;
    // entries() undoes it through qint32.
    return (qint64(slot) << 32) | quint32(number);
}

} // namespace

std::optional<std::vector<int>> BreaksOf(const QString &laid, const QString &written)
{
    // Ordinals must rise strictly and stay below the mark count, since JoinedAt walks them once,
    // forwards. With three marks "0,2" is taken, while "2,0", "1,1" and "3" give nullopt. An empty
    // list is valid and needs no mark.
    std::vector<int> out;
    if (written.isEmpty())
        return out;
    if (core::coreState().strCurChr.isEmpty())
        return std::nullopt;
    const qsizetype marks = laid.count(core::coreState().strCurChr);
    const QStringList fields = written.split(u',');
    if (fields.size() > marks)
        return std::nullopt;
    for (const QString &field : fields) {
        bool ok = false;
        const int n = field.toInt(&ok);
        if (!ok || n < 0 || n >= marks || (!out.empty() && n <= out.back()))
            return std::nullopt;
        out.push_back(n);
    }
    return out;
}

bool IsLaidOutSlot(int slot)
{
    return slot == core::Slot::Locations || slot == core::Slot::Messages || slot == core::Slot::Objects
           || slot == core::Slot::SystemMessages;
}

QString JoinedAt(const QString &text, const std::vector<int> &breaks)
{
    const QString &mark = core::coreState().strCurChr;
    if (breaks.empty() || mark.isEmpty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    int number = 0;
    auto next = breaks.begin();
    for (qsizetype at = text.indexOf(mark); at >= 0 && next != breaks.end(); at = text.indexOf(mark, at + 1)) {
        // Marks that are not listed stay in the text: with ^ as the mark, "a^b^c" and breaks {1}
        // give "a^bc". Nothing is put in place of a removed mark.
        if (number++ != *next)
            continue;
        out += QStringView(text).mid(from, at - from);
        from = at + mark.size();
        ++next;
    }
    out += QStringView(text).mid(from);
    return out;
}

LaidOutBreaks LaidOutBreaks::Read(core::Connection &db)
{
    LaidOutBreaks record;
    if (!db.hasTable(u"LaidOutBreaks"_s))
        return record;
    // Set once the table exists, even if no row proves usable.
    record.m_kept = true;
    for (const auto &r : db.query(u"SELECT slot, num, laid, breaks FROM LaidOutBreaks"_s).rows) {
        bool slotOk = false, numberOk = false;
        const int slot = r[0].toInt(&slotOk), number = r[1].toInt(&numberOk);
        if (!slotOk || !numberOk || !IsLaidOutSlot(slot))
            continue;
        const QString laid = r[2].toString();
        auto breaks = BreaksOf(laid, r[3].toString());
        if (breaks && !breaks->empty())
            record.m_texts.insert(KeyOf(slot, number), {laid, std::move(*breaks)});
    }
    return record;
}

const LaidOutText *LaidOutBreaks::of(int slot, int number, const QString &stored) const
{
    const auto it = m_texts.constFind(KeyOf(slot, number));
    // An edited text no longer matches, so old ordinals are never applied to new marks. The
    // pointer leads into `m_texts`.
    return it != m_texts.cend() && it->laid == stored ? &*it : nullptr;
}

QString LaidOutBreaks::words(int slot, int number, const QString &stored) const
{
    const LaidOutText *text = of(slot, number, stored);
    return text ? JoinedAt(stored, text->breaks) : stored;
}

QString LaidOutBreaks::shown(int slot, int number, const QString &stored) const
{
    const LaidOutText *text = of(slot, number, stored);
    const QString &mark = core::coreState().strCurChr;
    if (!text || mark.isEmpty())
        return stored;
    // Only breaks followed by a blank are joined here, as the blank still parts the words; words()
    // joins every recorded break.
    std::vector<int> atBlank;
    auto next = text->breaks.begin();
    int n = 0;
    for (qsizetype at = stored.indexOf(mark); at >= 0 && next != text->breaks.end();
         at = stored.indexOf(mark, at + 1), ++n) {
        if (n != *next)
            continue;
        ++next;
        const qsizetype after = at + mark.size();
        if (after < stored.size() && stored.at(after) == u' ')
            atBlank.push_back(n);
    }
    return atBlank.empty() ? stored : JoinedAt(stored, atBlank);
}

void KeepLaidOutBreaks(core::Connection &db)
{
    db.execute(u"CREATE TABLE IF NOT EXISTS LaidOutBreaks (slot INTEGER NOT NULL, num INTEGER NOT NULL, "_s
               u"laid TEXT NOT NULL, breaks TEXT NOT NULL, PRIMARY KEY (slot, num))"_s);
}

void RecordLaidOutBreaks(core::Connection &db, int slot, int number, const LaidOutText &text)
{
    // Created before the empty case too, so recording a text without breaks still leaves the table
    // for Read to find.
    KeepLaidOutBreaks(db);
    if (text.breaks.empty()) {
        db.execute(u"DELETE FROM LaidOutBreaks WHERE slot = ? AND num = ?"_s, {slot, number});
        return;
    }
    db.execute(u"INSERT OR REPLACE INTO LaidOutBreaks (slot, num, laid, breaks) VALUES (?, ?, ?, ?)"_s,
               {slot, number, text.laid, BreaksText(text.breaks)});
}

QString BreaksText(const std::vector<int> &breaks)
{
    QStringList numbers;
    for (const int n : breaks)
        numbers << QString::number(n);
    return numbers.join(u',');
}

std::optional<QString> StoredTextOf(core::Connection &db, int slot, int number)
{
    // nullopt means no such row or slot, which differs from a row whose text is empty. Table and
    // column names cannot be bound, so they come from the catalogue.
    if (!IsLaidOutSlot(slot))
        return std::nullopt;
    const core::SlotInfo &info = core::SlotCatalogue(slot);
    const auto rows = db.query(u"SELECT "_s + QString::fromUtf16(info.textColumns[0]) + u" FROM "_s
                                   + QString::fromUtf16(info.table) + u" WHERE "_s + QString::fromUtf16(info.keyColumn)
                                   + u" = ? LIMIT 1"_s,
                               {number})
                          .rows;
    if (rows.empty())
        return std::nullopt;
    return rows.front()[0].toString();
}

std::vector<LaidOutBreaks::Entry> LaidOutBreaks::entries() const
{
    std::vector<Entry> out;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        out.push_back({int(it.key() >> 32), int(qint32(quint32(it.key()))), &it.value()});
    // Sorted by slot, then signed number, so the order does not depend on the packed key, where -1
    // would follow 5.
    std::sort(out.begin(), out.end(),
              [](const Entry &a, const Entry &b) { return std::pair{a.slot, a.number} < std::pair{b.slot, b.number}; });
    return out;
}

} // namespace orvix::adventure
