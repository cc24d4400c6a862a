// The turn cycles of the Orv rules (ORV, Orvix and any other type) and of the
// Brenn rules, with the routines they share: the description, the prompt, the
// wait for an answer, the checks after a run and the end of the game.

#include "Engine.h"
#include "EngineError.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {
// A description asked for again and again without the player being asked
// anything would keep the engine busy for ever: past this many in one input
// the turn ends with a report.
constexpr int kDescriptionsPerInput = 500;

QString num(int n)
{
    return QString::number(n);
}
} // namespace

int32_t Engine::turnNumber() const
{
    return int32_t(m_s.flag(Flag::TurnsHigh)) * 256 + int32_t(m_s.flag(Flag::TurnsLow));
}

void Engine::keepSentencesOfThisInput(int32_t turnBefore)
{
    m_s.lngSaveTurn += turnNumber() - turnBefore;
}

void Engine::clearWordsForNewInput()
{
    m_parser.clearWordsForNewInput();
}

void Engine::freshRun(int procNum)
{
    m_s.intSkipToProcNum = procNum;
    m_s.intParentProcNum = procNum;
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    m_s.intCallStack = {};
    m_s.intCallDepth = -1;
}

void Engine::clearFlag58ForFreshRun()
{
    if (IsFlagBitSet(Flag::WordMatching, 7) && m_s.intEntryNo == -1 && m_s.intCANo == -1)
        MINUS(Flag::WordMatching, 128);
}

void Engine::startTimeout()
{
    m_s.TimeOutEnabled = true;
    if (m_s.TimeOutInterval > 0)
        m_host.startTimeoutTimer(m_s.TimeOutInterval);
}

void Engine::stopTimeout()
{
    m_s.TimeOutEnabled = false;
    m_host.stopTimeoutTimer();
}

void Engine::Describe()
{
    if (m_s.flag(Flag::DescriptionDue) == 0)
        return;
    if (++m_descriptions > kDescriptionsPerInput)
        throw EngineError(u"The adventure asks for a description again and again without waiting for the player"_s);
    if (TraceOn())
        WriteTrace(u"Decrementing any flags during Describe (if necessary) to "_s, TraceLog::Continued);
    DoAutoFlags(true);
    if (TraceOn())
        WriteTrace(num(m_s.flag(Flag::DescriptionCountdown)) + u' ' + num(m_s.flag(Flag::DarkDescriptionCountdown))
                       + u' ' + num(m_s.flag(Flag::DarkUnlitDescriptionCountdown)),
                   TraceLog::Line);
    if (m_s.flag(Flag::ScreenMode) != 0)
        CLS();
    const int here = playerLocation();
    const bool lightAbsent = m_s.O == 0 || ABSENT(0);
    if (lightAbsent && m_s.flag(Flag::Darkness) != 0) {
        ShowSysMess(SysMsg::TooDark);
        BreakBeforeNextText();
        ShowLocationPicture(m_s.L + 1);
        return;
    }
    ShowLocationPicture(here);
    DescribeLocation(here);
    if (m_brenn)
        LISTOBJ();
}

void Engine::DescribeLocation(int locNo)
{
    // Flag 38 can be given any value by the flag actions.
    m_s.checkLocation(locNo);
    const bool longText =
        IsFlagBitSet(Flag::Picture, 7) || m_s.flag(Flag::ShortDescriptions) == 0 || m_s.exitItem(locNo, 0) == 0;
    const QString text =
        m_orvix ? m_stored.read(longText ? StoredTexts::LongLocation : StoredTexts::ShortLocation, locNo)
                      .value_or(QString())
                : m_s.strLocTexts[size_t(locNo)][longText ? 1 : 2];
    PrintPreparedText(m_shown.message(text), true, true);
    // An author's text need not end with a line break: what follows it (the
    // object list, a message of process 1) still starts a line of its own.
    BreakBeforeNextText();
}

void Engine::ProvidePrompt()
{
    EndOpenLine();
    if (m_s.flag(Flag::Prompt) != 0) {
        ShowSysMess(m_s.flag(Flag::Prompt));
    } else {
        const int r = core::RandomInt(100);
        ShowSysMess(SysMsg::FirstPrompt + (r > 90 ? 3 : (r > 60 ? 2 : (r > 30 ? 1 : 0))));
    }
    NEWLINE();
    if (!m_brenn)
        ShowSysMess(SysMsg::InputMark);
    if (!m_brenn && !core::coreState().UseCharSets)
        ShowSysMess(SysMsg::Cursor);
    m_s.EngineInputLine.clear();
    if (IsFlagBitSet(Flag::TimeoutOptions, 0) && m_s.flag(Flag::Timeout) != 0)
        startTimeout();
    m_s.blnInputAwaited = true;
    m_answerAwaited = false;
    m_host.inputAwaited(InputKind::Command);
}

void Engine::AskForInput()
{
    WriteScriptLine(u">>"_s, true);
    if (!m_brenn) {
        ShowSysMess(SysMsg::InputMark);
        ShowSysMess(SysMsg::Cursor);
    }
    m_s.strAnswer.clear();
    if (IsFlagBitSet(Flag::TimeoutOptions, 2) && m_s.flag(Flag::Timeout) != 0)
        startTimeout();
    m_s.blnInputAwaited = true;
    m_answerAwaited = true;
    m_host.inputAwaited(m_s.flag(Flag::KeyPending) != 0 ? InputKind::AnyKey : InputKind::Answer);
}

void Engine::dropQuestion()
{
    CLEAR(Flag::AnswerPending);
    CLEAR(Flag::KeyPending);
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
}

void Engine::traceSentence()
{
    static constexpr int kOrder[] = {Flag::Adverb,     Flag::Verb,  Flag::Adjective,        Flag::Noun,
                                     Flag::Preposition, Flag::Adjective2, Flag::Noun2, Flag::PronounAdjective,
                                     Flag::PronounNoun};
    QString texts;
    QString values;
    for (int f : kOrder) {
        texts += u' ' + m_s.strWordTexts[size_t(f - Flag::Verb)];
        values += (values.isEmpty() ? QString() : u" "_s) + num(m_s.flag(f));
    }
    WriteTrace(u"Processing sentence (abverb verb adjective noun prep "_s
                   + u"adjective noun pronoun-adj pronoun-noun) "_s + texts,
               TraceLog::Line);
    WriteTrace(u'(' + values + u')', TraceLog::Line);
    // The vocabulary type each word flag is read as.
    static constexpr std::pair<int, int> kTypes[] = {
        {Flag::Verb, 0},  {Flag::Noun, 2},       {Flag::Adjective, 3},   {Flag::Adverb, 1},
        {Flag::Preposition, 4}, {Flag::Noun2, 2}, {Flag::Adjective2, 3}, {Flag::PronounNoun, 2},
        {Flag::PronounAdjective, 3}};
    for (const auto &[f, type] : kTypes) {
        const int value = m_s.flag(f);
        if (value <= 0)
            continue;
        QString word = m_s.vocabulary.byTypeAndNum.value(Vocabulary::key(type, value));
        if (word.isEmpty() && f == Flag::Verb)
            word = m_s.vocabulary.byTypeAndNum.value(Vocabulary::key(2, value));
        WriteTrace((word.isEmpty() ? u"Flag("_s + num(f) + u") NF"_s : word) + u' ', TraceLog::Continued);
    }
    WriteTrace(QString(), TraceLog::Line);
}

Task<> Engine::EndOfGame()
{
    CLEAR(Flag::EndRequested);
    if (m_s.blnRestart) {
        co_await Initialize();
        co_return;
    }
    m_gameOver = true;
    if (m_s.StartedFromIDE)
        core::coreState().RunMode = u"IDE"_s;
    m_host.gameOver(m_s.StartedFromIDE);
}

// The checks after a run of process 1 or 2 (and, with `callersOnly`, the
// continuation of recorded callers after process 0).
Task<Engine::AfterRun> Engine::afterRunChecks(const QString &label, bool callersOnly)
{
    auto firstChecks = [this]() -> int {
        if (m_s.flag(Flag::AnswerPending) != 0)
            return 1;
        if (m_s.flag(Flag::EndRequested) != 0)
            return 2;
        if (m_s.flag(Flag::DescriptionDue) != 0)
            return 3;
        return 0;
    };
    auto outcomeOf = [this](int check) -> Task<AfterRun> {
        if (check == 1) {
            AskForInput();
            co_return AfterRun::Ended;
        }
        if (check == 2) {
            co_await EndOfGame();
            co_return AfterRun::Ended;
        }
        co_return AfterRun::Describe;
    };
    if (!callersOnly) {
        if (const int check = firstChecks())
            co_return co_await outcomeOf(check);
    }
    while (m_s.intCallDepth >= 0) {
        const auto level = m_s.intCallStack[size_t(m_s.intCallDepth)];
        if (TraceOn())
            WriteTrace(u"Process "_s + num(level[0]) + (callersOnly ? u" from call stack "_s : u" from call stack"_s)
                           + label,
                       TraceLog::Line);
        co_await ExecuteProcess(level[0], level[1], level[2]);
        if (const int check = firstChecks())
            co_return co_await outcomeOf(check);
        m_s.intCallDepth = std::max(-1, m_s.intCallDepth - 1);
    }
    co_return AfterRun::Go;
}

// A run of process 1 or 2 from the recorded start (a fresh run or a resume),
// and the checks after it.
Task<Engine::AfterRun> Engine::runTopTable(int procNum)
{
    clearFlag58ForFreshRun();
    if (TraceOn())
        WriteTrace(u"Process "_s + num(procNum) + u" from Proc"_s + num(procNum) + u" label"_s, TraceLog::Line);
    co_await ExecuteProcess(m_s.intSkipToProcNum, m_s.intEntryNo, m_s.intCANo);
    co_return co_await afterRunChecks(procNum == 1 ? u"after Proc1"_s : u"after proc2"_s, false);
}

// The response table and what follows it: a pending answer, the end of the
// game, the recorded callers. Go when the cycle is to go on.
Task<Engine::AfterRun> Engine::runResponseTable()
{
    if (TraceOn())
        WriteTrace(u"Process 0 from Proc0 label"_s, TraceLog::Line);
    CLEAR(Flag::ActionRun);
    co_await ExecuteProcess(m_s.intSkipToProcNum, m_s.intEntryNo, m_s.intCANo);
    if (m_s.flag(Flag::AnswerPending) != 0) {
        AskForInput();
        co_return AfterRun::Ended;
    }
    if (m_s.flag(Flag::EndRequested) != 0) {
        co_await EndOfGame();
        co_return AfterRun::Ended;
    }
    co_return co_await afterRunChecks(u"after Proc0"_s, true);
}

// Orv: after the response table, movement when no action ran.
void Engine::moveWhenNothingWasDone()
{
    if (m_s.flag(Flag::ActionRun) != 0) {
        if (TraceOn())
            WriteTrace(u"Did an action. Back to Proc1"_s, TraceLog::Line);
        return;
    }
    bool done = false;
    int result = 0;
    SearchConnections(playerLocation(), done, result);
    if (result == 1)
        ShowSysMess(SysMsg::NotUnderstood);
    else if (result == 2)
        ShowSysMess(SysMsg::CannotDoThat);
    else if (TraceOn())
        WriteTrace(u"connections goto "_s + num(m_s.flag(Flag::Location)), TraceLog::Line);
}

void Engine::beginInput()
{
    clearWordsForNewInput();
    m_s.lngSaveTurn = turnNumber();
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
}

void Engine::resumeAt(int skipToProcNum, int entryNo, int caNo)
{
    m_s.intSkipToProcNum = skipToProcNum;
    m_s.intEntryNo = entryNo;
    m_s.intCANo = caNo;
    m_s.intParentProcNum = m_s.intSavedParentProcNum;
    if (TraceOn())
        WriteTrace(u"Back to Process "_s + num(skipToProcNum) + u" after ending procedure"_s, TraceLog::Line);
}

// The steps of the Orv cycle are numbered as the rules give them: 4 the
// description check, 6 process 1, 8 and 9 process 2 and the next sentence,
// 14 the response table and movement.
Task<> Engine::OrvProcessLoop(int skipToProcNum, int entryNo, int caNo)
{
    if (TraceOn())
        WriteTrace(u"Executing OrvProcessLoop "_s + num(skipToProcNum) + u',' + num(entryNo) + u',' + num(caNo),
                   TraceLog::Line);
    int step = 4;
    if (skipToProcNum >= 0) {
        resumeAt(skipToProcNum, entryNo, caNo);
        step = skipToProcNum == 1 ? 6 : (skipToProcNum == 2 ? 9 : 14);
    } else {
        beginInput();
    }
    for (;;) {
        switch (step) {
        case 4:
            if (m_s.flag(Flag::DescriptionDue) == 0) {
                step = 8;
                break;
            }
            Describe();
            freshRun(1);
            step = 6;
            break;
        case 6: {
            const AfterRun after = co_await runTopTable(1);
            if (after == AfterRun::Ended)
                co_return;
            step = after == AfterRun::Describe ? 4 : 8;
            break;
        }
        case 8:
            freshRun(2);
            step = 9;
            break;
        case 9: {
            const AfterRun after = co_await runTopTable(2);
            if (after == AfterRun::Ended)
                co_return;
            if (after == AfterRun::Describe) {
                step = 4;
                break;
            }
            DoAutoFlags(false);
            if (!nextSentence())
                co_return;
            PLUS(Flag::TurnsLow, 1);
            if (m_s.flag(Flag::TurnsLow) == 256) {
                m_s.setFlag(Flag::TurnsLow, 0);
                PLUS(Flag::TurnsHigh, 1);
            }
            freshRun(0);
            step = 14;
            break;
        }
        default: {
            const AfterRun after = co_await runResponseTable();
            if (after == AfterRun::Ended)
                co_return;
            if (after == AfterRun::Go)
                moveWhenNothingWasDone();
            step = 4;
            break;
        }
        }
    }
}

// Takes the next sentence of the input. False when there is none to play:
// the failure message (when due) and the prompt have been given.
bool Engine::nextSentence()
{
    const int failure = TIMEOUT() ? SysMsg::TimePasses : SysMsg::NotUnderstood;
    if (m_s.EngineInputLine.isEmpty()) {
        if (turnNumber() == m_s.lngSaveTurn)
            ShowSysMess(failure);
        ProvidePrompt();
        return false;
    }
    bool result = false;
    ParsePhrase(m_s.EngineInputLine, result);
    if (!result) {
        NEWTEXT();
        ShowSysMess(failure);
        ProvidePrompt();
        return false;
    }
    if (TraceOn())
        traceSentence();
    return true;
}

// Brenn: the turn steps when a sentence was understood, then the next
// sentence and a new turn. False when the cycle ends at the prompt.
bool Engine::brennSentence()
{
    freshRun(2);
    if (turnNumber() != m_s.lngSaveTurn) {
        if (TraceOn())
            WriteTrace(u"Autodec any flags (if necessary) to "_s, TraceLog::Continued);
        clearFlag58ForFreshRun();
        DoAutoFlags(false);
    }
    if (!nextSentence())
        return false;
    // A plain addition: an adventure's own turn count past 255 goes on counting.
    if (m_s.flag(Flag::TurnsLow) < 32767)
        m_s.setFlag(Flag::TurnsLow, m_s.flag(Flag::TurnsLow) + 1);
    if (m_s.flag(Flag::TurnsLow) == 256) {
        m_s.setFlag(Flag::TurnsLow, 0);
        PLUS(Flag::TurnsHigh, 1);
    }
    if (TraceOn()) {
        WriteTrace(u"Incrementing turn to "_s + num(turnNumber()), TraceLog::Line);
        WriteTrace(u"Current location is "_s + num(m_s.flag(Flag::Location)), TraceLog::Line);
    }
    freshRun(0);
    if (TraceOn())
        WriteTrace(u"Drop into Proc0 after setting variables"_s, TraceLog::Line);
    return true;
}

// Brenn: movement first, the response table only when the player did not
// move, then the failure message when nothing was done.
Task<Engine::AfterRun> Engine::brennMoveOrRespond()
{
    if (TraceOn())
        WriteTrace(u"Searching Connections table"_s, TraceLog::Line);
    bool done = false;
    int movement = 0;
    SearchConnections(playerLocation(), done, movement);
    if (movement == 0) {
        if (TraceOn())
            WriteTrace(u"connections goto "_s + num(m_s.flag(Flag::Location)), TraceLog::Line);
        // A resume after a question that now moves the player ends the
        // sentence: the condact that asked is not reached again.
        if (m_s.flag(Flag::AnswerPending) != 0)
            dropQuestion();
        co_return AfterRun::Describe;
    }
    const AfterRun after = co_await runResponseTable();
    if (after != AfterRun::Go || m_s.flag(Flag::DescriptionDue) != 0)
        co_return after == AfterRun::Ended ? AfterRun::Ended : AfterRun::Describe;
    if (m_s.flag(Flag::ActionRun) != 0) {
        if (TraceOn())
            WriteTrace(u"Did an action. Back to Proc1"_s, TraceLog::Line);
    } else {
        ShowSysMess(movement == 1 ? SysMsg::NotUnderstood : SysMsg::CannotDoThat);
    }
    co_return AfterRun::Go;
}

// The steps of the Brenn cycle as the rules number them: 4 the description
// check, 5 the turn steps and the sentence, 9 movement and the response
// table, 12 and 13 process 1.
Task<> Engine::BrennProcessLoop(int skipToProcNum, int entryNo, int caNo)
{
    if (TraceOn())
        WriteTrace(u"Executing BrennProcessLoop "_s + num(skipToProcNum) + u',' + num(entryNo) + u',' + num(caNo),
                   TraceLog::Line);
    int step = 4;
    if (skipToProcNum >= 0) {
        resumeAt(skipToProcNum, entryNo, caNo);
        step = skipToProcNum == 0 ? 9 : (skipToProcNum == 1 ? 13 : 3);
        if (step == 3) {
            core::prompts().message(u"Trying to skip to "_s + num(skipToProcNum) + u" in a Brenn game"_s,
                                    QString());
            // The waiting table is not continued, so its question is given up.
            dropQuestion();
        }
    }
    if (skipToProcNum < 0 || step == 3) {
        beginInput();
        step = 4;
    }
    for (;;) {
        switch (step) {
        case 4:
            if (m_s.flag(Flag::DescriptionDue) != 0) {
                Describe();
                step = 12;
            } else {
                step = 5;
            }
            break;
        case 5:
            if (!brennSentence())
                co_return;
            step = 9;
            break;
        case 9: {
            const AfterRun after = co_await brennMoveOrRespond();
            if (after == AfterRun::Ended)
                co_return;
            step = after == AfterRun::Describe ? 4 : 12;
            break;
        }
        case 12:
            freshRun(1);
            if (TraceOn())
                WriteTrace(u"Drop into Proc1 after setting variables"_s, TraceLog::Line);
            step = 13;
            break;
        default: {
            const AfterRun after = co_await runTopTable(1);
            if (after == AfterRun::Ended)
                co_return;
            step = after == AfterRun::Describe ? 4 : 5;
            break;
        }
        }
    }
}

Task<> Engine::TurnCycle(int skipToProcNum, int entryNo, int caNo)
{
    m_descriptions = 0;
    m_stored.newTurn();
    // A new input while a question waits (a time-out) runs the cycle, which
    // starts fresh runs and clears the words. Unless a condact asks anew, the
    // question keeps where it waits and the words and turn of its sentence,
    // so that the next line is its answer and reaches it.
    struct WaitingQuestion
    {
        int skipTo, entry, position, savedParent, callDepth, verb, adverb;
        int32_t saveTurn;
        decltype(m_s.intCallStack) callStack;
    };
    std::optional<WaitingQuestion> question;
    const int recorded = m_resumePointsRecorded;
    if (skipToProcNum < 0 && m_s.flag(Flag::AnswerPending) != 0)
        question = WaitingQuestion{m_s.intSkipToProcNum, m_s.intEntryNo, m_s.intCANo, m_s.intSavedParentProcNum,
                                   m_s.intCallDepth, m_s.flag(Flag::Verb), m_s.flag(Flag::Adverb), m_s.lngSaveTurn,
                                   m_s.intCallStack};
    if (m_brenn)
        co_await BrennProcessLoop(skipToProcNum, entryNo, caNo);
    else
        co_await OrvProcessLoop(skipToProcNum, entryNo, caNo);
    if (!question || m_s.flag(Flag::AnswerPending) == 0 || m_resumePointsRecorded != recorded || m_gameOver)
        co_return;
    m_s.intSkipToProcNum = question->skipTo;
    m_s.intEntryNo = question->entry;
    m_s.intCANo = question->position;
    m_s.intSavedParentProcNum = question->savedParent;
    m_s.intCallStack = question->callStack;
    m_s.intCallDepth = question->callDepth;
    m_s.setFlag(Flag::Verb, question->verb);
    m_s.setFlag(Flag::Adverb, question->adverb);
    m_s.lngSaveTurn = question->saveTurn;
    // The Brenn cycle ends such an input at the prompt: wait for the answer instead.
    if (!m_answerAwaited)
        AskForInput();
}

Task<> Engine::Initialize()
{
    if (!loadAdventure()) {
        m_gameOver = true;
        m_host.gameOver(m_s.StartedFromIDE);
        co_return;
    }
    m_descriptions = 0;
    // The first turn: descriptions and process 1, process 2 (not for Brenn), the prompt.
    while (m_s.flag(Flag::DescriptionDue) != 0) {
        Describe();
        m_s.intParentProcNum = 1;
        co_await ExecuteProcess(1);
        if (m_s.flag(Flag::AnswerPending) != 0)
            break;
    }
    if (m_s.flag(Flag::AnswerPending) != 0) {
        AskForInput();
        co_return;
    }
    if (!m_brenn) {
        m_s.intParentProcNum = 2;
        co_await ExecuteProcess(2);
        if (m_s.flag(Flag::DescriptionDue) != 0) {
            Describe();
            m_s.intParentProcNum = 1;
            co_await ExecuteProcess(1);
            if (m_s.flag(Flag::AnswerPending) != 0) {
                AskForInput();
                co_return;
            }
        }
    }
    ProvidePrompt();
}

} // namespace orvix::engine
