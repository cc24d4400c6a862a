/*
 * Answers look-ups by number or name from tables read whole on first use and kept as long as the
 * object lives. Every read goes through readColumns, whose ordering decides which of two rows with
 * the same key counts as first. Texts fill one hash per slot, and wrapped lays out its lines from
 * those; condacts, pictures and process entries each wait in an empty optional until first asked
 * for. A row changed after its table was read is not seen by the same object.
 */
#include "ListingLookups.h"

#include "ListingSupport.h"

#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

struct TextColumns
{
    int slot;
    const char16_t *number;
    const char16_t *text;
};

constexpr TextColumns LookedUp[] = {
    {core::Slot::Locations, u"locnum", u"locdesc"},     {core::Slot::Messages, u"msgnum", u"msgmsg"},
    {core::Slot::Objects, u"objnum", u"objdesc"},       {core::Slot::SystemMessages, u"smsgnum", u"smsgmsg"},
    {core::Slot::Flags, u"flgnum", u"flgdesc"},         {core::Slot::ProcDesc, u"pmsgnum", u"pmsgmsg"},
};

// The number a stored key holds: only a whole number stored as one matches a
// look-up by number.
std::optional<int> storedNumber(const QVariant &value)
{
    // A key stored as the text "5" or as a floating 5.0 is turned away here, although WholeNumber
    // alone would accept both.
    const int type = value.typeId();
    if (type != QMetaType::Int && type != QMetaType::LongLong)
        return std::nullopt;
    return WholeNumber(value);
}

// The columns of every row of a slot's table, in the slot's default order
// (the order a look-up of one number takes its first row in). Read past the
// slots, so that a listing's own recordsets stay as they are.
core::QueryResult readColumns(int slot, const QString &columns, const QString &where = QString())
{
    const QString order = core::DefaultSortOrder(slot);
    return core::AdventureConnection().query(u"Select "_s + columns + u" from "_s +
                                             QString::fromUtf16(core::SlotCatalogue(slot).table) +
                                             (where.isEmpty() ? QString() : u" where "_s + where) +
                                             (order.isEmpty() ? QString() : u" order by "_s + order));
}

} // namespace

// Reads the slot's table on the first call and hands back the kept hash after that. A slot missing
// from LookedUp gets an empty hash, so every number in it reads as having no row.
const QHash<int, QString> &ListingLookups::textsOf(int slot)
{
    const auto found = m_texts.constFind(slot);
    if (found != m_texts.constEnd())
        return *found;
    const TextColumns *columns =
        std::find_if(std::begin(LookedUp), std::end(LookedUp), [slot](const TextColumns &c) { return c.slot == slot; });
    QHash<int, QString> &texts = m_texts[slot];
    if (columns == std::end(LookedUp))
        return texts;
    const core::QueryResult rows = readColumns(slot, QString::fromUtf16(columns->number) + u", "_s +
                                                         QString::fromUtf16(columns->text));
    texts.reserve(qsizetype(rows.rows.size()));
    for (const std::vector<QVariant> &row : rows.rows) {
        const std::optional<int> n = storedNumber(row.at(0));
        if (n && !texts.contains(*n))
            texts.insert(*n, core::valueToText(row.at(1)));
    }
    return texts;
}

// A row whose text is empty still gives a pointer; only nullptr means that no row has the number,
// a difference textOrEmpty gives up.
const QString *ListingLookups::text(int slot, int number)
{
    const QHash<int, QString> &texts = textsOf(slot);
    const auto found = texts.constFind(number);
    return found == texts.constEnd() ? nullptr : &*found;
}

QString ListingLookups::textOrEmpty(int slot, int number)
{
    const QString *found = text(slot, number);
    return found ? *found : QString();
}

const CondActInfo &ListingLookups::condAct(QStringView name)
{
    if (!m_condActs) {
        const core::QueryResult rows = readColumns(
            core::Slot::CondActs, u"caname, canumparam, caparam1, camaxval1, caparam2, camaxval2"_s);
        std::vector<std::pair<QString, CondActInfo>> &byName = m_condActs.emplace();
        for (const std::vector<QVariant> &row : rows.rows) {
            CondActInfo info;
            // Held to 0..2 because kind and maxValue have two places each: a stored 5 becomes 2,
            // and a value that is no number becomes 0.
            info.numParams = std::clamp(WholeNumber(row.at(1)).value_or(0), 0, 2);
            info.kind[0] = WholeNumber(row.at(2)).value_or(0);
            info.maxValue[0] = WholeNumber(row.at(3)).value_or(0);
            info.kind[1] = WholeNumber(row.at(4)).value_or(0);
            info.maxValue[1] = WholeNumber(row.at(5)).value_or(0);
            byName.emplace_back(core::valueToText(row.at(0)).toUpper(), info);
        }
        // The first row of a name is the one kept.
        std::stable_sort(byName.begin(), byName.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        // std::unique keeps the first of equal neighbours, which is the earliest row only because
        // the sort above is stable.
        byName.erase(std::unique(byName.begin(), byName.end(),
                                 [](const auto &a, const auto &b) { return a.first == b.first; }),
                     byName.end());
    }
    const auto find = [this](QStringView key) -> const CondActInfo * {
        const auto at = std::lower_bound(m_condActs->begin(), m_condActs->end(), key,
                                         [](const auto &entry, QStringView k) { return QStringView(entry.first) < k; });
        return at != m_condActs->end() && QStringView(at->first) == key ? &at->second : nullptr;
    };
    static const CondActInfo unknown;
    // Most entries write the names in capitals already.
    const CondActInfo *info = find(name);
    // Reached for a name such as "Goto", searched again as "GOTO"; a name the table lacks costs
    // both searches.
    if (!info)
        info = find(name.toString().toUpper());
    return info ? *info : unknown;
}

// The reference points into m_wrapped, where a later insertion may move the entries, so use it
// before asking for another text.
const ListingText &ListingLookups::wrapped(int slot, int number, int width)
{
    // Slot from bit 48, width in bits 32 to 47, number in the low 32. The quint32 cast keeps a
    // negative number from spreading its sign bits over the other two: -1 fills just the low half.
    const qint64 key = (qint64(slot) << 48) | (qint64(width & 0xFFFF) << 32) | quint32(number);
    auto found = m_wrapped.find(key);
    if (found == m_wrapped.end())
        found = m_wrapped.insert(key, ListingText(textOrEmpty(slot, number), width));
    return *found;
}

bool ListingLookups::hasPicture(int location)
{
    if (!m_pictures) {
        const core::QueryResult rows = readColumns(core::Slot::Pictures, u"locnum"_s, u"loctype='Picture'"_s);
        QHash<int, bool> &pictures = m_pictures.emplace();
        for (const std::vector<QVariant> &row : rows.rows) {
            if (const std::optional<int> n = storedNumber(row.at(0)))
                pictures.insert(*n, true);
        }
    }
    return m_pictures->contains(location);
}

// The split must use this->condacts, since the parameter of that name has been moved from by then,
// and the member must stay declared before tokens to be ready in time. Moving an entry hands over
// the string's buffer, so the views stay valid.
ProcessEntry::ProcessEntry(QString verb, QString noun, QString condacts)
    : verb(std::move(verb)), noun(std::move(noun)), condacts(std::move(condacts)),
      tokens(QStringView(this->condacts).split(u' ', Qt::SkipEmptyParts))
{
}

const std::vector<ProcessEntry> &ListingLookups::processEntries(int table)
{
    if (!m_entries) {
        const core::QueryResult rows = readColumns(core::Slot::ProcessTables, u"estype, w1, w2, condacts"_s);
        std::map<int, std::vector<ProcessEntry>> &entries = m_entries.emplace();
        for (const std::vector<QVariant> &row : rows.rows) {
            if (const std::optional<int> n = storedNumber(row.at(0)))
                entries[*n].emplace_back(core::valueToText(row.at(1)), core::valueToText(row.at(2)),
                                         core::valueToText(row.at(3)));
        }
    }
    static const std::vector<ProcessEntry> none;
    // Uses find because operator[] would add an empty table for an unknown number, which
    // highestProcessTable could then report.
    const auto found = m_entries->find(table);
    return found == m_entries->end() ? none : found->second;
}

int ListingLookups::highestProcessTable()
{
    // Called only to fill m_entries before it is dereferenced. The map is ordered by table number,
    // so tables 0, 2 and 7 give 7.
    processEntries(0);
    return m_entries->empty() || m_entries->rbegin()->first < 0 ? -1 : m_entries->rbegin()->first;
}

} // namespace orvix::printing
