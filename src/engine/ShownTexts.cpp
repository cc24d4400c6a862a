/*
 * Keeps worked-out texts so that showing them again costs little, in two independent stores. In
 * ShownTexts each lookup first compares the newline mark, then finds or rebuilds an entry by the
 * raw text it was made from. StoredTexts takes rows from the adventure's tables: read tries kept
 * first, and on a miss goes to readFrom, which drops stale texts before it asks the database. The
 * references and pointers both hand out point into their containers, so they hold only until the
 * next call that changes them.
 */
#include "ShownTexts.h"

#include "text/Markup.h"

#include "core/CoreState.h"
#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// Characters of messages kept (and as many of messages with names) before
// they are all let go.
constexpr qsizetype kMessageWeight = 4 * 1024 * 1024;

// The same text: most often the very same string, which is told at once,
// in place (each object of a DOALL asks three times).
Q_ALWAYS_INLINE bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || (a.size() == b.size() && a == b);
}

} // namespace

void ShownTexts::followMark()
{
    const QString &mark = core::coreState().strCurChr;
    if (!sameText(m_mark, mark)) {
        clear();
        m_mark = mark;
    }
}

// The mark itself stays, as followMark sets it right after. The two weights must fall to zero
// together with the stores they measure.
void ShownTexts::clear()
{
    m_objects.clear();
    m_messages.clear();
    m_messageWeight = 0;
    m_filledWeight = 0;
}

// `obj` must not be negative, since it becomes an index. Asking for object 5 with three entries
// held grows the vector to six, which may move every entry.
ShownTexts::ObjectEntry &ShownTexts::entry(int obj, const QString &raw)
{
    followMark();
    if (size_t(obj) >= m_objects.size())
        m_objects.resize(size_t(obj) + 1);
    ObjectEntry &e = m_objects[size_t(obj)];
    // A changed text drops the names and the filled messages together, since both were made from
    // it.
    if (!sameText(e.raw, raw))
        e = ObjectEntry{raw, {}, {}, 0, 0};
    return e;
}

const text::PreparedText &ShownTexts::message(const QString &raw)
{
    followMark();
    const auto it = m_messages.constFind(raw);
    if (it != m_messages.cend())
        return *it;
    text::PreparedText shown(text::ExpandStoredNewlines(raw));
    // Looked at before the insert, so a message heavier than the whole limit is still kept, alone.
    if (m_messageWeight + shown.weight() > kMessageWeight) {
        m_messages.clear();
        m_messageWeight = 0;
    }
    m_messageWeight += shown.weight() + raw.size();
    return *m_messages.insert(raw, std::move(shown));
}

const text::PreparedText &ShownTexts::filledMessage(ObjectEntry &e, const QString &raw, const QString &name)
{
    // The raw message is enough to match on: the name cannot differ while the entry lives.
    for (size_t i = 0; i < e.filledCount; ++i) {
        if (sameText(e.filled[i].raw, raw))
            return e.filled[i].shown;
    }
    QString text = text::ExpandStoredNewlines(raw);
    // Done after the newline marks are expanded, so a mark inside the name is not expanded here.
    text.replace(u'_', name);
    Filled filled{raw, text::PreparedText(text)};
    m_filledWeight += filled.shown.weight() + raw.size();
    if (m_filledWeight > kMessageWeight) { // a game of very many objects: start again
        // This empties `e` as well, so the new message, still held in `filled`, lands in its first
        // slot below.
        for (ObjectEntry &o : m_objects) {
            o.filled = {};
            o.filledCount = 0;
            o.nextSlot = 0;
        }
        m_filledWeight = filled.shown.weight() + raw.size();
    }
    if (e.filledCount < e.filled.size()) {
        e.filled[e.filledCount] = std::move(filled);
        return e.filled[e.filledCount++].shown;
    }
    // All four slots are full: they are overwritten in turn, so the fifth message replaces the
    // first and the sixth the second.
    Filled &slot = e.filled[e.nextSlot];
    e.nextSlot = (e.nextSlot + 1) % e.filled.size();
    slot = std::move(filled);
    return slot.shown;
}

namespace {

// Indexed by Kind, so the order must be that of the enum.
const std::array<QString, StoredTexts::KindCount> kSql = {
    u"SELECT msgmsg FROM messages WHERE msgnum = ?"_s,
    u"SELECT smsgmsg FROM systemmessages WHERE smsgnum = ?"_s,
    u"SELECT objdesc FROM objects WHERE objnum = ?"_s,
    u"SELECT locdesc FROM locations WHERE locnum = ?"_s,
    u"SELECT locshortdesc FROM locations WHERE locnum = ?"_s,
};

} // namespace

void StoredTexts::prepare(core::Connection &db)
{
    clear();
    m_dataVersion = std::make_unique<core::Connection::Statement>(db, u"PRAGMA data_version"_s);
}

// Null means the database must be asked; a pointer to an empty optional means the row is known to
// be missing.
const std::optional<QString> *StoredTexts::kept(core::Connection &db, Kind kind, int n) const
{
    if (m_versionDue || !m_dataVersion || !m_dataVersion->isLive() || &m_dataVersion->connection() != &db
        || db.totalChanges() != m_changes)
        return nullptr;
    return m_texts[size_t(kind)].find(n);
}

const std::optional<QString> *StoredTexts::Kept::find(int n) const
{
    if (n >= 0 && n < kDirect) {
        // Growing the vector for number 10 also makes slots 0 to 9, which `read` marks as not yet
        // asked for.
        if (size_t(n) >= direct.size() || !direct[size_t(n)].read)
            return nullptr;
        return &direct[size_t(n)].text;
    }
    const auto it = others.constFind(n);
    return it == others.cend() ? nullptr : &*it;
}

void StoredTexts::Kept::insert(int n, const std::optional<QString> &text)
{
    // With kDirect at 16384, number 16383 is the last in the vector; 16384 and negative numbers go
    // to the hash.
    if (n < 0 || n >= kDirect) {
        others.insert(n, text);
        return;
    }
    if (size_t(n) >= direct.size())
        direct.resize(size_t(n) + 1);
    direct[size_t(n)] = {text, true};
}

void StoredTexts::Kept::clear()
{
    direct.clear();
    others.clear();
}

std::optional<QString> StoredTexts::read(Kind kind, int n)
{
    core::Connection &db = core::AdventureConnection();
    // Most reads within a turn find the text kept: no wait to set up.
    if (const std::optional<QString> *text = kept(db, kind, n))
        return *text;
    // Another program's write (a long import, corrections, a grid update) is
    // waited out: a turn's text is never lost to it.
    const core::LongerBusyWait wait(db, core::PlayerBusyWaitMs);
    try {
        return readFrom(db, kind, n);
    } catch (const core::DatabaseError &e) {
        if (core::IsBusyCode(e.code()))
            throw core::OrvixError(db.path() + u" cannot be read: another program has been writing to it for "_s
                                   u"over a minute. The text is left out; play goes on."_s);
        const QString why = e.reason().isEmpty() ? e.message() : e.reason();
        throw core::OrvixError(db.path() + u" cannot be read ("_s + why + u"). The text is left out; play goes on."_s);
    }
}

std::optional<QString> StoredTexts::readFrom(core::Connection &db, Kind kind, int n)
{
    // The statements end with the file they were prepared on.
    if (!m_dataVersion || !m_dataVersion->isLive() || &m_dataVersion->connection() != &db)
        prepare(db);
    const qint64 changes = db.totalChanges();
    std::optional<QString> version = m_version;
    if (m_versionDue) {
        version = m_dataVersion->firstText();
        // Lowered only once the version has been read: if that throws, the next read looks again.
        m_versionDue = false;
    }
    if (version != m_version || changes != m_changes) {
        for (auto &texts : m_texts)
            texts.clear();
        m_version = version;
        m_changes = changes;
    }
    Kept &texts = m_texts[size_t(kind)];
    // The first read of a turn always gets past kept, as the version is due; an unchanged file
    // still finds its text here.
    if (const std::optional<QString> *text = texts.find(n))
        return *text;
    std::unique_ptr<core::Connection::Statement> &statement = m_statements[size_t(kind)];
    if (!statement) // each kind when it is first read, as the tables are needed
        statement = std::make_unique<core::Connection::Statement>(db, kSql[size_t(kind)]);
    std::optional<QString> text = statement->firstText(n);
    // A missing row is stored too, so it is asked for once; a failed read throws before this and
    // stores nothing.
    texts.insert(n, text);
    return text;
}

void StoredTexts::clear()
{
    for (auto &statement : m_statements)
        statement.reset();
    m_dataVersion.reset();
    m_version.reset();
    // No count of changes is negative, so the next readFrom sees a difference and takes the
    // version and count afresh.
    m_changes = -1;
    m_versionDue = true;
    for (auto &texts : m_texts)
        texts.clear();
}

} // namespace orvix::engine
