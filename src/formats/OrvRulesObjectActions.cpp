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
// Processes 1 and 2 hold what the conversion adds of its own, 3 the
// adventure's process 1: the first free one after them.
constexpr int kFirstActionTable = 4;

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

// Each action is one process, whatever the objects: an entry tells it the
// object in a flag, and the process holds steps for each object the game's
// entries name. The entry then stops at ZERO when the process refused, and
// the entry added after it ends the table, as the refusal ends it under the
// Brenn rules.
ObjectActions ConvertObjectActions(core::Connection &db, OrvRulesConversion &c, const CondactKinds &kinds,
                                   int refused, int objectFlag)
{
    ObjectActions out;
    QSet<int> objects;
    for (const auto &r : db.query(u"SELECT objnum FROM Objects"_s).rows)
        objects.insert(r[0].toInt());
    const int highestOwn =
        c.processOf(db.scalar(u"SELECT coalesce(max(estype), 0) FROM ProcessTables WHERE estype >= 0"_s).toInt());
    int next = std::max(kFirstActionTable, highestOwn + 1);
    std::map<QString, int> tableOf;
    std::map<QString, std::set<int>> objectsOf;
    const QString r = QString::number(refused), f = QString::number(objectFlag);
    const auto tableFor = [&](const QString &action) {
        if (const auto found = tableOf.find(action); found != tableOf.end())
            return found->second;
        if (refused < 0 || objectFlag < 0 || next > kHighestTable)
            return -1;
        return tableOf[action] = next++;
    };
    for (const auto &row : db.query(u"SELECT canum, estype, w1num, w2num, w1, w2, condacts FROM ProcessTables "
                                    u"WHERE estype >= 0 ORDER BY estype, w1num, w2num, canum"_s)
                               .rows) {
        const int canum = row[0].toInt();
        if (c.leftOut.contains(canum))
            continue;
        QStringList t = row[6].toString().split(u' ', Qt::SkipEmptyParts);
        bool changed = false, unknown = false, noRoom = false;
        for (qsizetype i = 0; i < t.size() && !noRoom;) {
            const QString name = t.at(i).toUpper();
            const int count = kinds.value(name).count;
            if (IsObjectAction(name) && i + 1 < t.size()) {
                bool ok = false;
                const int o = t.at(i + 1).toInt(&ok);
                if (ok && objects.contains(o)) {
                    const int table = tableFor(name);
                    noRoom = table < 0;
                    if (!noRoom) {
                        objectsOf[name].insert(o);
                        t[i] = u"LET"_s;
                        t[i + 1] = f;
                        t.insert(i + 2, QString::number(o));
                        t.insert(i + 3, u"PROCESS"_s);
                        t.insert(i + 4, QString::number(table));
                        t.insert(i + 5, u"ZERO"_s);
                        t.insert(i + 6, r);
                        changed = true;
                        i += 7;
                    }
                    continue;
                }
                unknown = true;
            }
            i += 1 + count;
        }
        const QString where = EntryName(row[0].toString(), row[4].toString(), row[5].toString(), row[1].toString());
        if (noRoom) {
            c.leftOut.insert(canum);
            out.leftOut << where;
            c.changes.push_back({ConversionKind::ObjectActionLeftOut, where, row[6].toString(), QString()});
            continue;
        }
        if (unknown)
            out.unknownObjects << where;
        if (!changed)
            continue;
        const QString condacts = t.join(u' ');
        c.rewritten.insert(canum, condacts);
        c.changes.push_back({ConversionKind::ObjectActionCalled, where, row[6].toString(), condacts});
        ConvertedEntry after{c.processOf(row[1].toInt()), row[4].toString(), row[5].toString(), row[2].toInt(),
                             row[3].toInt(), u"NOTZERO "_s + r + u" CLEAR "_s + r + u" DONE"_s};
        c.entryWords(row[1].toInt(), after.w1, after.w2, after.w1num, after.w2num);
        c.followers.insert(canum, after);
    }
    int first = kHighestTable + 1, last = -1;
    for (const auto &[action, table] : tableOf) {
        first = std::min(first, table);
        last = std::max(last, table);
        for (const int o : objectsOf[action])
            for (const QString &step : StepsOf(action, QString::number(o), f, r))
                c.added.push_back({table, u"*"_s, u"*"_s, 1, 1, step, true});
    }
    if (last >= 0)
        out.tables = QString::number(first) + (last > first ? u" to "_s + QString::number(last) : QString());
    return out;
}

} // namespace orvix::formats::orvrules
