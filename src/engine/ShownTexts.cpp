#include "ShownTexts.h"

#include "text/Markup.h"

#include "core/CoreState.h"
#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

// Messages kept with each object's name: a DOALL shows one or two.
constexpr size_t kFilledPerObject = 4;
// Characters of messages kept before they are all let go.
constexpr qsizetype kMessageWeight = 4 * 1024 * 1024;

// The same text: most often the very same string, which is told at once.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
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

void ShownTexts::clear()
{
    m_objects.clear();
    m_messages.clear();
    m_messageWeight = 0;
}

ShownTexts::ObjectEntry &ShownTexts::entry(int obj, const QString &raw)
{
    followMark();
    if (size_t(obj) >= m_objects.size())
        m_objects.resize(size_t(obj) + 1);
    ObjectEntry &e = m_objects[size_t(obj)];
    if (!sameText(e.raw, raw))
        e = ObjectEntry{raw, {}, {}, 0};
    return e;
}

const QString &ShownTexts::objectName(int obj, bool article, const QString &raw,
                                       const std::function<QString()> &make)
{
    std::optional<QString> &name = entry(obj, raw).names[article ? 1 : 0];
    if (!name)
        name = make();
    return *name;
}

const text::PreparedText &ShownTexts::message(const QString &raw)
{
    followMark();
    const auto it = m_messages.constFind(raw);
    if (it != m_messages.cend())
        return *it;
    text::PreparedText shown(text::ExpandStoredNewlines(raw));
    if (m_messageWeight + shown.weight() > kMessageWeight) {
        m_messages.clear();
        m_messageWeight = 0;
    }
    m_messageWeight += shown.weight() + raw.size();
    return *m_messages.insert(raw, std::move(shown));
}

const text::PreparedText &ShownTexts::messageWithName(const QString &raw, int obj, const QString &name)
{
    followMark();
    if (size_t(obj) >= m_objects.size())
        m_objects.resize(size_t(obj) + 1);
    ObjectEntry &e = m_objects[size_t(obj)];
    for (const Filled &f : e.filled)
        if (sameText(f.raw, raw) && sameText(f.name, name))
            return f.shown;
    QString text = text::ExpandStoredNewlines(raw);
    text.replace(u'_', name);
    Filled filled{raw, name, text::PreparedText(text)};
    if (e.filled.size() < kFilledPerObject) {
        e.filled.push_back(std::move(filled));
        return e.filled.back().shown;
    }
    Filled &slot = e.filled[e.nextSlot];
    e.nextSlot = (e.nextSlot + 1) % kFilledPerObject;
    slot = std::move(filled);
    return slot.shown;
}

std::optional<QString> StoredTexts::read(Kind kind, int n)
{
    static const std::array<QString, KindCount> kSql = {
        u"SELECT msgmsg FROM messages WHERE msgnum = ?"_s,
        u"SELECT smsgmsg FROM systemmessages WHERE smsgnum = ?"_s,
        u"SELECT objdesc FROM objects WHERE objnum = ?"_s,
        u"SELECT locdesc FROM locations WHERE locnum = ?"_s,
        u"SELECT locshortdesc FROM locations WHERE locnum = ?"_s,
    };
    core::Connection &db = core::AdventureConnection();
    std::unique_ptr<core::Connection::Statement> &statement = m_statements[size_t(kind)];
    if (!statement || !statement->isLive() || &statement->connection() != &db)
        statement = std::make_unique<core::Connection::Statement>(db, kSql[size_t(kind)]);
    return statement->firstText(n);
}

void StoredTexts::clear()
{
    for (auto &statement : m_statements)
        statement.reset();
}

} // namespace orvix::engine
