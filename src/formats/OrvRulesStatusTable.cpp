// The status table of a Brenn game (its process 1) written to run under the
// Orv rules where the Brenn rules run it, and the turn's timers counted down
// as the Brenn rules count them.
//
// The Brenn rules run the status table after every description and after
// every sentence that gave none, and count the turn's timers (flags 5 to 10)
// down once after an input whose sentence changed the turn count (flags 31
// and 32). The Orv rules run process 1 after every description and process 2
// at the start of every input and after every sentence, counting the timers
// down after each run of process 2. The status table stays process 1, and
// process 2 calls it after a sentence that gave no description: a wait for
// the player in it (ANYKEY, QUIT, END) then resumes in process 1, after
// which the Orv rules go on with process 2 and the prompt, as the Brenn rules
// go on to the prompt (a table that PROCESS called would resume as the
// response table, and try the sentence's verb as a move). Process 2 learns
// that a sentence was played from a mark of the conversion's own, never from
// the turn count, which the game may write: the response table first calls
// a process that sets the mark and ends with NOTDONE, which leaves no action
// done, so the Orv rules still answer a sentence nothing did as they did.

#include "OrvRulesParts.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::orvrules {

namespace {

QString Num(int n)
{
    return QString::number(n);
}

// The steps that give back one count-down of the turn's flags the game
// reads (5 to 8 always, 9 in the dark, 10 in the dark without the light),
// each as condacts to follow an entry's conditions; the flags go to
// `compensated`.
QStringList CountDownSteps(const QSet<int> &named, bool objects, QStringList &compensated)
{
    QStringList steps;
    QString always;
    for (const int f : {5, 6, 7, 8})
        if (named.contains(f)) {
            always += u" PLUS "_s + Num(f) + u" 1"_s;
            compensated << Num(f);
        }
    if (!always.isEmpty())
        steps << always;
    if (named.contains(9)) {
        steps << u" NOTZERO 0 PLUS 9 1"_s;
        compensated << u"9"_s;
    }
    if (named.contains(10)) {
        steps << u" NOTZERO 0"_s + (objects ? u" ABSENT 0"_s : QString()) + u" PLUS 10 1"_s;
        compensated << u"10"_s;
    }
    return steps;
}

// The entries of the status table that hold `condact` (by name; all of
// them for none), each with its words.
struct StatusEntry
{
    int canum, w1num, w2num;
    QString w1, w2;
};
std::vector<StatusEntry> StatusEntriesWith(core::Connection &db, const OrvRulesConversion &c,
                                           const CondactKinds &kinds, const QString &condact)
{
    std::vector<StatusEntry> out;
    for (const auto &r : db.query(u"SELECT canum, w1, w2, w1num, w2num, condacts FROM ProcessTables "
                                  u"WHERE estype = 1 ORDER BY w1num, w2num, canum"_s)
                             .rows) {
        const int canum = r[0].toInt();
        if (c.leftOut.contains(canum))
            continue;
        const StatusEntry entry{canum, r[3].toInt(), r[4].toInt(), r[1].toString(), r[2].toString()};
        if (condact.isEmpty()) {
            out.push_back(entry);
            continue;
        }
        const QStringList t = c.rewritten.value(canum, r[5].toString()).split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < t.size(); i += 1 + kinds.value(t.at(i).toUpper()).count)
            if (t.at(i).compare(condact, Qt::CaseInsensitive) == 0) {
                out.push_back(entry);
                break;
            }
    }
    return out;
}

QString EntryItem(const StatusEntry &e)
{
    return u"entry "_s + Num(e.canum) + u" "_s + e.w1 + u" "_s + e.w2;
}

} // namespace

namespace {

// The line of a game that leaves no room for the mark: the turn plays as
// the Orv rules play it.
QString NoRoomLine(core::Connection &db, const OrvRulesConversion &c, const CondactKinds &kinds,
                   const QStringList &counted)
{
    QStringList entries;
    for (const StatusEntry &e : StatusEntriesWith(db, c, kinds, QString()))
        entries << EntryItem(e);
    return u"  - no six flags the game does not use, or no process, left free to mark a sentence played, so the turn "_s
           u"plays as the Orv rules play it: "_s
           + (entries.isEmpty() ? QString()
                                : u"the status table (process 1) runs after a description only, not after a "_s
                                  u"sentence that gave none (entries "_s
                                      + entries.join(u", "_s) + u"), and "_s)
           + (counted.isEmpty() ? u"the timers count"_s : u"flag(s) "_s + counted.join(u", "_s) + u" count"_s)
           + u" down at the start of every input and after every sentence"_s;
}

// The flags and the process the conversion keeps the turn with.
struct CycleMarks
{
    QString sentence, pending, described, inputLow, inputHigh, called, process;
};

QString CycleLine(const CycleMarks &m, bool statusEntries, const QStringList &counted)
{
    QStringList flags{m.sentence, m.pending, m.described};
    if (statusEntries)
        flags << m.called;
    return u"  - process "_s + m.process + u" added, which the response table calls first to set flag "_s + m.sentence
           + u", so that process 2 knows a sentence was played whatever the game writes to the turn count (flags 31 "_s
             u"and 32)"_s
           + (statusEntries ? u"; process 1, the status table, also called by process 2 after a sentence that gave "_s
                              u"no description, so that it runs after every description and every other sentence as "_s
                              u"under the Brenn rules, a wait for the player in it included"_s
                            : QString())
           + u"; flags "_s + flags.mid(0, flags.size() - 1).join(u", "_s) + u" and "_s + flags.last()
           + u", which the game does not use, keep where the Brenn rules are in the turn"_s
           + (counted.isEmpty() ? QString()
                                : u"; flags "_s + m.inputLow + u" and "_s + m.inputHigh
                                      + u" keep the turn count at the start of an input, so that flag(s) "_s
                                      + counted.join(u", "_s)
                                      + u" count down as under the Brenn rules: once after a sentence that changed "_s
                                        u"the turn count, never at the start of an input"_s);
}

// The entries of the mark, of process 1 and of process 2.
void AddCycleEntries(OrvRulesConversion &c, const CycleMarks &m, bool statusEntries, bool objects,
                     const QStringList &back)
{
    const auto leading = [&c](int process, const QString &condacts) {
        c.added.push_back({process, u"*"_s, u"*"_s, 1, 1, condacts, true});
    };
    // The mark: the response table's first entry calls a process that sets
    // it; NOTDONE clears the action flag SET raised.
    leading(0, u"PROCESS "_s + m.process);
    leading(m.process.toInt(), u"SET "_s + m.sentence + u" NOTDONE"_s);
    // Process 1 after a description: the objects listed, when the location
    // is lit, and a mark that the status table ran for it; not when process
    // 2 calls it, which the first entry it runs then forgets.
    const QString unlessCalled = statusEntries ? u"ZERO "_s + m.called + u" "_s : QString();
    if (objects) {
        leading(1, unlessCalled + u"ZERO 0 LISTOBJ"_s);
        leading(1, unlessCalled + u"NOTZERO 0 PRESENT 0 LISTOBJ"_s);
    }
    leading(1, unlessCalled + u"SET "_s + m.described);
    if (statusEntries)
        leading(1, u"CLEAR "_s + m.called);
    // Process 2. At the start of an input (no sentence marked or pending,
    // no description run; the description of the game's start, which no
    // count-down follows, has run one): the turn count kept, and the
    // count-down that follows given back, where the Brenn rules count
    // nothing down.
    const QString atInput = u"ZERO "_s + m.sentence + u" ZERO "_s + m.pending + u" ZERO "_s + m.described;
    if (!back.isEmpty())
        leading(2, atInput + u" COPYFF 31 "_s + m.inputLow + u" COPYFF 32 "_s + m.inputHigh);
    for (const QString &step : back)
        leading(2, atInput + step);
    // After a sentence: the status table unless a description ran it, and
    // the sentence pending until the table has run (a description or a wait
    // in it ends process 2 here, and the next run of process 2 ends it).
    leading(2, u"NOTZERO "_s + m.sentence + u" CLEAR "_s + m.sentence + u" SET "_s + m.pending
                   + (statusEntries ? u" ZERO "_s + m.described + u" SET "_s + m.called + u" PROCESS 1"_s : QString()));
    // A sentence that left the turn count as the input found it: the Brenn
    // rules count nothing down.
    for (const QString &step : back)
        leading(2, u"NOTZERO "_s + m.pending + u" SAME 31 "_s + m.inputLow + u" SAME 32 "_s + m.inputHigh + step);
    leading(2, u"CLEAR "_s + m.pending + u" CLEAR "_s + m.described);
}

} // namespace

StatusCycle ConvertStatusCycle(core::Connection &db, OrvRulesConversion &c, const StatusCycleInput &in)
{
    StatusCycle out;
    const bool statusEntries =
        db.scalar(u"SELECT count(*) FROM ProcessTables WHERE estype = 1 AND canum >= 0"_s).toInt() > 0;
    QStringList counted;
    const QStringList back = CountDownSteps(in.named, in.objects, counted);
    // Six flags the game never names and a process free for the mark.
    if ((!statusEntries && back.isEmpty()) || in.spare.size() < 8 || in.markTable < 0) {
        if (in.objects) {
            c.added.push_back({1, u"*"_s, u"*"_s, 1, 1, u"ZERO 0 LISTOBJ"_s, true});
            c.added.push_back({1, u"*"_s, u"*"_s, 1, 1, u"NOTZERO 0 PRESENT 0 LISTOBJ"_s, true});
        }
        if (statusEntries || !back.isEmpty())
            out.lines << NoRoomLine(db, c, in.kinds, counted);
        return out;
    }
    const std::vector<int> &spare = in.spare;
    const CycleMarks marks{Num(spare[0]), Num(spare[1]), Num(spare[2]), Num(spare[4]),
                           Num(spare[5]), Num(spare[7]), Num(in.markTable)};
    AddCycleEntries(c, marks, statusEntries, in.objects, back);
    out.lines << CycleLine(marks, statusEntries, counted);
    return out;
}

void NameTurnCountStopped(core::Connection &db, OrvRulesConversion &c, const CondactKinds &kinds)
{
    // The Brenn rules add a sentence to flag 31 without a limit (past 255 it
    // never carries into flag 32); the Orv rules add it with PLUS, which
    // stops at 999. A count past 255 comes only from the game: PLUS, or LET
    // above 255. There, shown (TURNS, PRINT 31) or read (a test of 999, or
    // MINUS), the count of the read-back is lower.
    QStringList raising, reading;
    for (const auto &r : db.query(u"SELECT canum, estype, w1, w2, condacts FROM ProcessTables WHERE estype >= 0 "
                                  u"ORDER BY estype, w1num, w2num, canum"_s)
                             .rows) {
        if (c.leftOut.contains(r[0].toInt()))
            continue;
        const QStringList t = r[4].toString().split(u' ', Qt::SkipEmptyParts);
        bool raises = false, reads = false;
        for (qsizetype i = 0; i < t.size(); i += 1 + kinds.value(t.at(i).toUpper()).count) {
            const QString name = t.at(i).toUpper();
            const bool flag31 = i + 1 < t.size() && t.at(i + 1) == u"31"_s;
            const int value = i + 2 < t.size() ? t.at(i + 2).toInt() : 0;
            raises = raises || (flag31 && ((name == u"PLUS"_s && value > 0) || (name == u"LET"_s && value > 255)));
            reads = reads || name == u"TURNS"_s || (flag31 && (name == u"PRINT"_s || name == u"MINUS"_s))
                    || (flag31 && value >= 999 && (name == u"EQ"_s || name == u"GT"_s));
        }
        const QString entry = EntryName(r[0].toString(), r[2].toString(), r[3].toString(), r[1].toString());
        if (raises)
            raising << entry;
        if (reads) {
            reading << entry;
            c.changes.push_back({ConversionKind::TurnCountStopped, entry, r[2].toString() + u" "_s + r[3].toString(),
                                 r[1].toString()});
        }
    }
    if (raising.isEmpty()) {
        std::erase_if(c.changes, [](const ConversionChange &x) { return x.kind == ConversionKind::TurnCountStopped; });
        return;
    }
    const QString what =
        u"the turn count (flag 31), which these entries may take past 998: "_s + raising.join(u", "_s)
        + u"; the Orv rules count a sentence with PLUS, which stops at 999, where the Brenn rules count on to 1000 "_s
          u"and more, so there a sentence after which the game does not set flag 31 again counts no turn (system "_s
          u"message 6 follows it and the timers do not count down)"_s;
    if (reading.isEmpty())
        c.report << u"  - "_s + what;
    c.say(what + u", and these entries show or read a lower count (entries): "_s, reading,
          ConversionKind::TurnCountStopped);
}

} // namespace orvix::formats::orvrules
