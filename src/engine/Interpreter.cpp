// The process-table interpreter: ExecuteProcess, the word matching, PROCESS
// and its call stack, the resume point of a waiting condact, the exit checks.

#include "CondactTable.h"
#include "EngineRun.h"
#include "EngineError.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

QString num(int n)
{
    return QString::number(n);
}

// The word matches, here so that the table walk has them inline.
inline bool brennWordsMatch(int entryVerb, int entryNoun, int verb, int noun)
{
    return EntryWordFits(entryVerb, verb, true) && EntryWordFits(entryNoun, noun, true);
}

inline bool orvWordsMatch(int entryVerb, int entryNoun, int verb, int noun)
{
    return EntryWordFits(entryVerb, verb, false) && EntryWordFits(entryNoun, noun, false);
}

// PROCESS, DOALL, PAUSE and BEEP may wait: they run as coroutines.
inline bool isAsyncAction(int code)
{
    return code == cc::PROCESS || code == cc::DOALL || code == cc::PAUSE || code == cc::BEEP;
}

} // namespace

bool Engine::MatchBrennWords(int entryVerb, int entryNoun, int verb, int noun)
{
    return brennWordsMatch(entryVerb, entryNoun, verb, noun);
}

bool Engine::MatchOrvWords(int entryVerb, int entryNoun, int verb, int noun)
{
    return orvWordsMatch(entryVerb, entryNoun, verb, noun);
}

void Engine::traceHeader(int procNum, int startX, int startY, int last)
{
    WriteTrace(u"Process "_s + num(procNum) + u" stack "_s + num(m_s.intCallDepth) + u" - "_s, TraceLog::Continued);
    WriteTrace(u"Flag(33):"_s + m_s.strWordTexts[0] + u'(' + num(m_s.flag(Flag::Verb)) + u") Flag(34):"_s,
               TraceLog::Continued);
    WriteTrace(m_s.strWordTexts[1] + u'(' + num(m_s.flag(Flag::Noun)) + u") StartX: "_s + num(startX),
               TraceLog::Continued);
    WriteTrace(u" StartY: "_s + num(startY) + u" End of Table: "_s + num(last), TraceLog::Line);
}

void Engine::traceMatch(int verb, int noun)
{
    const int f33 = m_s.flag(Flag::Verb);
    const int f34 = m_s.flag(Flag::Noun);
    auto wild = [this](int w) { return w == 255 || (!m_brenn && w == 1); };
    // The rule named is the last of the four that holds.
    int rule = -1;
    if (wild(verb) && wild(noun))
        rule = 0;
    if (wild(verb) && noun == f34)
        rule = 1;
    if (verb == f33 && wild(noun))
        rule = 2;
    if (verb == f33 && noun == f34)
        rule = 3;
    static const QString kBrenn[] = {u"Both words wild"_s, u"Word1 wild & word2=noun"_s,
                                     u"Word1=verb & word2 wild"_s, u"word1=verb & word2=noun"_s};
    static const QString kOrv[] = {u"Both words wild"_s, u"word1 wild and word2=noun"_s,
                                   u"word1=verb and word2 wild"_s, u"word1=verb and word2=noun"_s};
    WriteTrace(u"word1="_s + num(verb) + u", word2="_s + num(noun) + u",verb="_s + num(f33) + u", noun="_s + num(f34),
               TraceLog::Continued);
    WriteTrace(u". Matched using "_s + (rule < 0 ? QString() : (m_brenn ? kBrenn : kOrv)[rule]), TraceLog::Line);
}

void Engine::traceCondact(int code, int p1, int p2)
{
    const CondactInfo *info = FindCondact(code);
    if (!info)
        return;
    const QString name = QString::fromUtf16(info->name).toLower();
    QString piece;
    switch (info->trace) {
    case TraceStyle::Paren:
        piece = name + u'(' + num(p1) + (info->params == 2 ? u',' + num(p2) : QString()) + u')';
        break;
    case TraceStyle::ParenAt:
        piece = u"at ("_s + num(p1) + u')';
        break;
    case TraceStyle::Empty:
        piece = name + u"()"_s;
        break;
    case TraceStyle::YesNo:
        piece = u"Yesno("_s + num(p1) + u')';
        break;
    case TraceStyle::WordFlag:
        piece = name + u'(' + num(p1) + u") "_s + num(info->wordFlag) + u':' + num(m_s.flag(info->wordFlag));
        break;
    case TraceStyle::WordFlagPrep:
        piece = name + u'(' + num(p1) + u") "_s + num(info->wordFlag) + num(m_s.flag(info->wordFlag));
        break;
    case TraceStyle::NoParams:
        piece = name;
        break;
    case TraceStyle::FirstParam:
        piece = name + u' ' + num(p1);
        break;
    case TraceStyle::BothParams:
        piece = name + u' ' + num(p1) + u',' + num(p2);
        break;
    }
    WriteTrace(piece + u' ', TraceLog::Continued);
}

void Engine::recordResumePoint(const Run &run)
{
    m_s.intSkipToProcNum = run.proc;
    m_s.intSavedParentProcNum = m_s.intParentProcNum;
    m_s.intEntryNo = run.entry;
    m_s.intCANo = run.position;
    ++m_resumePointsRecorded;
}

void Engine::emptyCallStack(const char16_t *why)
{
    m_s.intCallDepth = -1;
    if (TraceOn())
        WriteTrace(u"stack cleared because of "_s + QString::fromUtf16(why), TraceLog::Line);
}

bool Engine::commonChecksEndEntry(const Run &run)
{
    const char16_t *why = nullptr;
    if (m_s.flag(Flag::AnswerPending) != 0)
        return true;
    if (m_s.flag(Flag::DescriptionDue) != 0)
        why = u"Exiting record because of Describe";
    else if (run.done)
        why = u"Exiting record because of Done";
    else if (m_s.flag(Flag::EndRequested) != 0)
        why = u"Exiting record because of End";
    else if (!run.lastResult)
        why = u"Exiting record because condition not satisfied";
    if (why && TraceOn())
        WriteTrace(QString::fromUtf16(why), TraceLog::Line);
    return why != nullptr;
}

// The condacts of one fitting entry, from the run's position to the entry's
// last number, up to a condact that may wait (PROCESS, DOALL, PAUSE, BEEP):
// true when the walk stopped at one, which is then the run's condact, with
// its code and parameter count in `code` and `count`, its parameters read
// and its action flag set, for runEntries to await. Most entries have none,
// and run without a coroutine. Leaves the run's position where the walk
// stopped.
bool Engine::runCondacts(Run &run, int &code, int &count)
{
    // The tables do not change in play: the entry's numbers are found once.
    const auto [items, length] = m_s.entryItems(run.proc, run.entry);
    auto item = [items = items, length = length](int i) { return i >= 0 && i < length ? int(items[i]) : 0; };
    const int lastPos = item(3) + 3;
    while (run.position <= lastPos) {
        code = item(run.position);
        count = m_s.paramCount(code);
        if (count > 0)
            run.p1 = item(run.position + 1);
        if (count == 2)
            run.p2 = item(run.position + 2);

        if (code < 200) {
            if (TraceOn())
                traceCondact(code, run.p1, run.p2);
            if (code == cc::YESNO || code == cc::QUIT)
                recordResumePoint(run);
            run.lastResult = runCondition(run, code);
            if (m_s.flag(Flag::AnswerPending) != 0)
                return false;
            if (!run.lastResult) {
                if (TraceOn())
                    WriteTrace(u"Exiting record because condition not satisfied"_s, TraceLog::Line);
                return false;
            }
            if (run.done) {
                if (TraceOn())
                    WriteTrace(u"exiting record because Done"_s, TraceLog::Line);
                return false;
            }
        } else {
            run.lastResult = true;
            if (code != 200 && code <= 294) {
                if (code != cc::NOTDONE && code != cc::PROCESS)
                    m_s.setFlag(Flag::ActionRun, 255);
                if (TraceOn())
                    traceCondact(code, run.p1, run.p2);
                if (code == cc::END || code == cc::ANYKEY)
                    recordResumePoint(run);
                if (isAsyncAction(code))
                    return true;
                const bool answer = runAction(run, code);
                if (code == cc::MOVE)
                    run.lastResult = answer;
                if (actionEndsEntry(run, code))
                    return false;
                run.position += 1 + count;
                continue;
            }
        }
        if (commonChecksEndEntry(run))
            return false;
        run.position += 1 + count;
    }
    return false;
}

// What follows the work of an action: the call stack emptied by those that
// end the turn's chain, and the checks that end the entry (true).
bool Engine::actionEndsEntry(const Run &run, int code)
{
    switch (code) {
    case cc::DESC: emptyCallStack(u"Desc"); break;
    case cc::OK: emptyCallStack(u"OK"); break;
    case cc::SAVE: emptyCallStack(u"Save"); break;
    case cc::LOAD: emptyCallStack(u"Load"); break;
    case cc::RESET: emptyCallStack(u"Reset"); break;
    case cc::END:
        if (m_s.flag(Flag::AnswerPending) == 0)
            emptyCallStack(u"End");
        break;
    default: break;
    }
    if (code == cc::PARSE && m_s.blnParseResult)
        return true;
    return commonChecksEndEntry(run);
}

// The rest of an entry whose walk stopped at a condact that may wait: that
// condact, awaited, then the walk on to the next such condact or the end.
Task<> Engine::runEntries(Run &run, int code, int count)
{
    do {
        co_await runAsyncAction(run, code);
        if (actionEndsEntry(run, code))
            co_return;
        run.position += 1 + count;
    } while (runCondacts(run, code, count));
}

// ExecuteProcess walks the table as a plain loop; only an entry that
// reaches a condact that may wait hands the walk over to continueTable, a
// coroutine that awaits it and walks on. DOALL runs the table for every
// object this way, without a coroutine of its own for each.
Task<> Engine::ExecuteProcess(int procNum, int startX, int startY)
{
    TableWalk walk;
    if (startTable(walk, procNum, startX, startY) && walkTable(walk))
        co_await continueTable(walk);
}

// The start of a walk: false when there is no table to walk.
bool Engine::startTable(TableWalk &walk, int procNum, int startX, int startY)
{
    m_s.intCurProcNum = procNum;
    if (startX < 0)
        startX = 0;
    if (startY < 0)
        startY = 4;
    walk.startX = walk.e = startX;
    walk.startPos = startY;
    walk.run.proc = procNum;
    m_s.setFlag(Flag::DescriptionDue, 0);
    m_s.setFlag(Flag::EndRequested, 0);
    if (!m_s.hasTable(procNum))
        return false;
    walk.last = m_s.processItem(procNum, 0, 0);
    if (TraceOn())
        traceHeader(procNum, startX, startY, walk.last);
    return true;
}

// The entries from walk.e on: false when the walk has ended; true when an
// entry stopped at a condact that may wait (walk.code), for continueTable.
bool Engine::walkTable(TableWalk &walk)
{
    Run &run = walk.run;
    const int procNum = run.proc;
    try {
        for (; walk.e <= walk.last; ++walk.e) {
            // Only a run entry changes the words, the flags and the call
            // depth: between entries that do not match they are not read again.
            if (walk.reread) {
                walk.everyEntry = !IsFlagBitSet(Flag::WordMatching, 7) && m_s.intParentProcNum > 0;
                walk.sentenceVerb = m_s.flag(Flag::Verb);
                walk.sentenceNoun = m_s.flag(Flag::Noun);
                if (!m_s.hasTable(procNum))
                    m_s.processItem(procNum, walk.e, 1); // raises the error of a missing table
                walk.table = &m_s.processTables[size_t(procNum)];
                walk.store = m_s.processItems.data();
                walk.reread = false;
            }
            if (!walk.everyEntry && walk.e != walk.startX) {
                // The entries the sentence does not fit run nothing and change nothing.
                walk.e = walk.table->nextMatchingEntry(walk.e, walk.last, m_brenn, walk.sentenceVerb,
                                                       walk.sentenceNoun);
                if (walk.e > walk.last)
                    break;
            }
            const int e = walk.e;
            run.entry = e;
            // Read as processItem reads them: an entry too short reads zeros.
            const bool present = size_t(e) < walk.table->entryStart.size();
            const int length = present ? walk.table->entryLength[size_t(e)] : 0;
            const int16_t *items = present ? walk.store + walk.table->entryStart[size_t(e)] : nullptr;
            const int verb = length > 1 ? items[1] : 0;
            const int noun = length > 2 ? items[2] : 0;
            bool matched = false;
            if (walk.everyEntry) {
                matched = true;
                if (TraceOn())
                    WriteTrace(u"Matched using intParentProcNum > 0 (All words match in processes > 0 or called "
                               "from Processes > 0)"_s,
                               TraceLog::Line);
            } else {
                matched = m_brenn ? brennWordsMatch(verb, noun, walk.sentenceVerb, walk.sentenceNoun)
                                  : orvWordsMatch(verb, noun, walk.sentenceVerb, walk.sentenceNoun);
                if (matched && TraceOn())
                    traceMatch(verb, noun);
            }
            if (matched) {
                if (TraceOn())
                    WriteTrace(u"Process "_s + num(procNum) + u" position "_s + num(e) + u' ' + num(verb) + u' '
                                   + num(noun) + u' ',
                               TraceLog::Continued);
                run.position = walk.startPos;
                if (runCondacts(run, walk.code, walk.count))
                    return true;
                if (entryEndsWalk(walk))
                    return false;
                continue;
            }
            walk.startPos = 4;
            if (e != walk.startX)
                continue; // nothing has changed since the last check
            if (leavesTable(run))
                return false;
        }
    } catch (const EngineError &error) {
        placeError(error, run);
    }
    if (TraceOn())
        WriteTrace(u"Normal end of process table"_s, TraceLog::Line);
    return false;
}

// The rest of a walk whose entry stopped at a condact that may wait.
Task<> Engine::continueTable(TableWalk &walk)
{
    do {
        bool ended = false;
        try {
            co_await runEntries(walk.run, walk.code, walk.count);
            ended = entryEndsWalk(walk);
        } catch (const EngineError &error) {
            placeError(error, walk.run);
        }
        if (ended)
            co_return;
        ++walk.e;
    } while (walkTable(walk));
}

// What follows a run entry: true when the walk ends there.
bool Engine::entryEndsWalk(TableWalk &walk)
{
    if (TraceOn())
        WriteTrace(QString(), TraceLog::Line);
    walk.reread = true;
    walk.startPos = 4;
    return leavesTable(walk.run);
}

// Whether the walk ends after the entry just checked, saying why in the trace.
bool Engine::leavesTable(const Run &run)
{
    const char16_t *why = nullptr;
    if (m_s.flag(Flag::DescriptionDue) != 0)
        why = u"Exiting process because of Describe";
    else if (run.done)
        why = u"Exiting process because of Done";
    else if (m_s.flag(Flag::EndRequested) != 0)
        why = u"Exiting process because of End";
    else if (m_s.flag(Flag::AnswerPending) != 0)
        why = u"Exiting process because asking for input";
    if (why && TraceOn())
        WriteTrace(QString::fromUtf16(why), TraceLog::Line);
    return why != nullptr;
}

// An error inside a walk names the table, entry and position it happened at
// (once: an error from a nested table has its own place already).
void Engine::placeError(const EngineError &error, const Run &run)
{
    if (error.placed())
        throw;
    throw EngineError(error.message() + u" (process table "_s + num(run.proc) + u", entry "_s
                          + num(m_s.entryKey(run.proc, run.entry))
                          + u", position "_s + num(run.position) + u')',
                      true);
}

Task<> Engine::PROCESS(Run &run, int n)
{
    const int remembered = m_s.intCurProcNum;
    // Tables 0-256 may be empty; no other number is a table.
    if (n < 0 || n > HighestProcessTable)
        throw EngineError(u"Process table "_s + num(n) + u" does not exist in this adventure"_s);
    if (m_s.intCallDepth + 1 >= CallStackLevels)
        throw EngineError(u"PROCESS "_s + num(n) + u" goes deeper than "_s + num(CallStackLevels)
                          + u" nested process tables"_s);
    ++m_s.intCallDepth;
    m_s.intCallStack[size_t(m_s.intCallDepth)] = {int16_t(run.proc), int16_t(run.entry),
                                                  int16_t(run.position + 1 + m_s.paramCount(cc::PROCESS))};
    if (TraceOn())
        WriteTrace(u"process "_s + num(n), TraceLog::Line);
    co_await ExecuteProcess(n);
    m_s.intCurProcNum = remembered;
    // An action that emptied the stack inside the called table has left the
    // depth at -1 already; it never goes below that.
    const int left = m_s.intCallDepth;
    m_s.intCallDepth = std::max(-1, m_s.intCallDepth - 1);
    if (TraceOn()) {
        WriteTrace(u"Returning to stack "_s + num(m_s.intCallDepth), TraceLog::Continued);
        if (m_s.intCallDepth >= 0 && left >= 0)
            WriteTrace(u'(' + num(m_s.intCallStack[size_t(left)][0]) + u')', TraceLog::Continued);
        WriteTrace(u" and process "_s + num(n), TraceLog::Line);
    }
}

Task<> Engine::DOALL(Run &run, int loc)
{
    const int table = m_s.intCurProcNum;
    // A DOALL whose own nested run reaches it again would run for ever: it
    // does not start again inside itself.
    if (!m_doAllTables.insert(table).second)
        co_return;
    struct Running
    {
        std::set<int> &tables;
        int table;
        ~Running() { tables.erase(table); }
    } running{m_doAllTables, table};

    m_s.blnStopDoAll = false;
    LET(Flag::DoAllLocation, loc);
    for (int o = 0; o < m_s.O; ++o) {
        const int place = m_s.flag(Flag::DoAllLocation);
        if (TraceOn())
            WriteTrace(u"DoAll trying object "_s + num(o) + u" to see if it is "_s + u"at location "_s + num(place),
                       TraceLog::Line);
        if (m_s.object(o, ObjLocation) != (place == LocHere ? m_s.flag(Flag::Location) : place))
            continue;
        LET(Flag::Noun, m_s.object(o, ObjNoun));
        LET(Flag::Adjective, m_s.object(o, ObjAdjective));
        if (TraceOn())
            WriteTrace(u"DoAll Object Here. Noun & Adjective now: "_s + num(m_s.flag(Flag::Noun)) + u" & "_s
                           + num(m_s.flag(Flag::Adjective)),
                       TraceLog::Line);
        TableWalk walk;
        if (startTable(walk, table, -1, -1) && walkTable(walk))
            co_await continueTable(walk);
        if (m_s.blnStopDoAll)
            break;
    }
}

Task<> Engine::runAsyncAction(Run &run, int code)
{
    switch (code) {
    case cc::PROCESS:
        co_await PROCESS(run, run.p1);
        break;
    case cc::DOALL:
        co_await DOALL(run, run.p1);
        break;
    case cc::PAUSE:
        co_await PAUSE(run.p1, run.done, 0);
        break;
    case cc::BEEP:
        co_await BEEP(run.p1, run.p2, run.done);
        break;
    default:
        break;
    }
}

} // namespace orvix::engine
