// DROP, WEAR and REMOVE of a Brenn game written to play under the Orv rules
// as they did under the Brenn rules.

#include "OrvRulesParts.h"

#include "adventure/SystemNumbers.h"

#include <QSet>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::orvrules {

namespace {

// The highest process table the Orv rules hold.
constexpr int kHighestTable = 255;
// Process 1 is the adventure's process 1, 2 holds what the conversion adds
// of its own: the first free one after them.
constexpr int kFirstActionTable = 3;

bool IsObjectAction(const QString &name)
{
    return name == u"DROP"_s || name == u"WEAR"_s || name == u"REMOVE"_s;
}

// The steps of the process of `action` for object `n`, each guarded by the
// object's number in flag `object`: the Brenn rules take off, drop or wear
// an object the Orv rules refuse (REMOVE of one not worn takes it, DROP of
// one worn drops it, WEAR needs no wearable mark) and refuse with other
// messages. A refusal sets flag `refused` and ends the process.
QStringList StepsOf(const QString &action, const QString &n, const QString &object, const QString &refused)
{
    const QString notCarried = u"SET "_s + refused + u" SYSMESS "_s
                               + QString::number(int(adventure::SysMsg::NotCarried)) + u" NEWTEXT DONE"_s;
    QStringList steps;
    if (action == u"REMOVE"_s) {
        steps << u"ABSENT "_s + n + u" SET "_s + refused + u" REMOVE "_s + n << u"PLACE "_s + n + u" 254"_s;
    } else if (action == u"DROP"_s) {
        steps << u"WORN "_s + n + u" SAME 1 37 SET "_s + refused + u" DROP "_s + n
              << u"ABSENT "_s + n + u" SET "_s + refused + u" DROP "_s + n
              << u"NOTCARR "_s + n + u" NOTWORN "_s + n + u" "_s + notCarried << u"PLACE "_s + n + u" 255"_s;
    } else {
        steps << u"WORN "_s + n + u" SET "_s + refused + u" WEAR "_s + n << u"NOTCARR "_s + n + u" "_s + notCarried
              << u"PLACE "_s + n + u" 253"_s;
    }
    for (QString &step : steps)
        step.prepend(u"EQ "_s + object + u" "_s + n + u" "_s);
    return steps;
}

} // namespace

QString EntryName(const QString &canum, const QString &w1, const QString &w2, const QString &process)
{
    return u"entry "_s + canum + u" "_s + w1 + u" "_s + w2 + u" (process "_s + process + u")"_s;
}

namespace {

// The processes of the actions, one for each action the entries use, and
// the objects each is called for.
class ActionTables
{
public:
    ActionTables(core::Connection &db, const OrvRulesConversion &c, int refused, int objectFlag)
        : m_refused(QString::number(refused)), m_flag(QString::number(objectFlag)),
          m_free(refused >= 0 && objectFlag >= 0)
    {
        for (const auto &r : db.query(u"SELECT objnum FROM Objects"_s).rows)
            m_objects.insert(r[0].toInt());
        const int highestOwn =
            c.processOf(db.scalar(u"SELECT coalesce(max(estype), 0) FROM ProcessTables WHERE estype >= 0"_s).toInt());
        m_next = std::max(kFirstActionTable, highestOwn + 1);
    }

    struct Outcome
    {
        bool changed = false, unknown = false, noRoom = false;
    };
    // Each DROP, WEAR and REMOVE of an object the game has in the condacts
    // `t` becomes "LET flag object PROCESS table ZERO refused".
    Outcome rewrite(QStringList &t, const CondactKinds &kinds)
    {
        Outcome out;
        for (qsizetype i = 0; i < t.size() && !out.noRoom;) {
            const QString name = t.at(i).toUpper();
            bool ok = false;
            const int o = IsObjectAction(name) && i + 1 < t.size() ? t.at(i + 1).toInt(&ok) : -1;
            if (!ok || !m_objects.contains(o)) {
                out.unknown = out.unknown || (IsObjectAction(name) && i + 1 < t.size());
                i += 1 + kinds.value(name).count;
                continue;
            }
            const int table = tableFor(name);
            out.noRoom = table < 0;
            if (out.noRoom)
                break;
            m_objectsOf[name].insert(o);
            const QStringList call{u"LET"_s,  m_flag,   QString::number(o), u"PROCESS"_s, QString::number(table),
                                   u"ZERO"_s, m_refused};
            t.remove(i, 2);
            for (const QString &token : call)
                t.insert(i++, token);
            out.changed = true;
        }
        return out;
    }

    // The processes' steps, as leading entries of each; the processes, as
    // the report names them ("4 to 6"), empty when none.
    QString addProcesses(OrvRulesConversion &c) const
    {
        int first = kHighestTable + 1, last = -1;
        for (const auto &[action, table] : m_tableOf) {
            first = std::min(first, table);
            last = std::max(last, table);
            for (const int o : m_objectsOf.at(action))
                for (const QString &step : StepsOf(action, QString::number(o), m_flag, m_refused))
                    c.added.push_back({table, u"*"_s, u"*"_s, 1, 1, step, true});
        }
        if (last < 0)
            return QString();
        return QString::number(first) + (last > first ? u" to "_s + QString::number(last) : QString());
    }

    // The first process after the game's own and those of the actions, or
    // -1 when the Orv rules hold none.
    int nextFree() const { return m_next > kHighestTable ? -1 : m_next; }

private:
    int tableFor(const QString &action)
    {
        if (const auto found = m_tableOf.find(action); found != m_tableOf.end())
            return found->second;
        if (!m_free || m_next > kHighestTable)
            return -1;
        return m_tableOf[action] = m_next++;
    }

    QString m_refused, m_flag;
    bool m_free;
    QSet<int> m_objects;
    int m_next = kFirstActionTable;
    std::map<QString, int> m_tableOf;
    std::map<QString, std::set<int>> m_objectsOf;
};

} // namespace

// Each action is one process, whatever the objects: an entry tells it the
// object in a flag, and the process holds steps for each object the game's
// entries name. The entry then stops at ZERO when the process refused, and
// the entry added after it ends the table, as the refusal ends it under the
// Brenn rules.
ObjectActions ConvertObjectActions(core::Connection &db, OrvRulesConversion &c, const CondactKinds &kinds,
                                   int refused, int objectFlag)
{
    ObjectActions out;
    ActionTables tables(db, c, refused, objectFlag);
    const QString r = QString::number(refused);
    for (const auto &row : db.query(u"SELECT canum, estype, w1num, w2num, w1, w2, condacts FROM ProcessTables "
                                    u"WHERE estype >= 0 ORDER BY estype, w1num, w2num, canum"_s)
                               .rows) {
        const int canum = row[0].toInt();
        if (c.leftOut.contains(canum))
            continue;
        QStringList t = row[6].toString().split(u' ', Qt::SkipEmptyParts);
        const ActionTables::Outcome done = tables.rewrite(t, kinds);
        const QString where = EntryName(row[0].toString(), row[4].toString(), row[5].toString(), row[1].toString());
        if (done.noRoom) {
            c.leftOut.insert(canum);
            out.leftOut << where;
            c.changes.push_back({ConversionKind::ObjectActionLeftOut, where, row[6].toString(), QString(), -1,
                                 {{u"processtables"_s, {{u"canum"_s, canum}}, {{u"canum"_s, canum}}, {}}}});
            continue;
        }
        if (done.unknown)
            out.unknownObjects << where;
        if (!done.changed)
            continue;
        const QString condacts = t.join(u' ');
        c.rewritten.insert(canum, condacts);
        c.changes.push_back({ConversionKind::ObjectActionCalled, where, row[6].toString(), condacts});
        ConvertedEntry after{c.processOf(row[1].toInt()), row[4].toString(), row[5].toString(), row[2].toInt(),
                             row[3].toInt(), u"NOTZERO "_s + r + u" CLEAR "_s + r + u" DONE"_s};
        c.entryWords(row[1].toInt(), after.w1, after.w2, after.w1num, after.w2num);
        c.followers.insert(canum, after);
    }
    out.tables = tables.addProcesses(c);
    out.nextTable = tables.nextFree();
    return out;
}

} // namespace orvix::formats::orvrules
