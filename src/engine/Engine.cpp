// The engine's entry points: loading, the turn in progress and its waits,
// the report of an engine error, the trace switches.

#include "EngineRun.h"

#include "AdventureLoader.h"
#include "BitHelpers.h"
#include "EngineError.h"
#include "Midi.h"
#include "text/TextOutput.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/Palette.h"
#include "core/PromptService.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {


Engine::Engine(EngineHost &host) : m_host(host), m_s(engineState())
{
    outputState().Surface = &m_host;
}

Engine::~Engine()
{
    abort();
    m_trace.close();
    CloseMidiOut();
    OutputState &o = outputState();
    if (o.Surface == &m_host) {
        o.Surface = nullptr;
        o.Transcript = nullptr;
    }
}

Engine::WaitAwaiter Engine::waitFor(int milliseconds)
{
    return WaitAwaiter{*this, milliseconds};
}

bool Engine::loadOnly()
{
    core::coreState().RunMode = u"Engine"_s;
    return loadAdventure();
}

bool Engine::loadAdventure()
{
    m_host.loadingStarted();
    QString error;
    try {
        const LoadOutcome outcome = LoadAdventureData(core::AdventureConnection(), m_s, m_kept);
        if (!outcome.ok)
            error = outcome.error;
        else
            LoadTextCodes();
    } catch (const core::DatabaseError &) {
        error = u"Table Codes of the adventure cannot be read, so the adventure cannot be played."_s;
    } catch (const core::OrvixError &e) {
        if (e.wasShown()) {
            m_loaded = false;
            return false;
        }
        error = e.message();
    } catch (const std::bad_alloc &) {
        error = u"There is not enough memory to load the adventure."_s;
    } catch (const std::exception &) {
        error = u"The adventure cannot be loaded."_s;
    }
    if (!error.isEmpty()) {
        core::prompts().message(error, u"Error"_s);
        m_loaded = false;
        return false;
    }
    m_brenn = core::coreState().AdventureType == u"Brenn"_s;
    m_orvix = core::coreState().AdventureTypeLower == u"orvix"_s;
    m_parser.setType(m_brenn, m_orvix);
    m_shown.clear();
    m_stored.clear();
    m_loaded = true;
    m_gameOver = false;
    m_lastLocation = m_s.flag(Flag::Location);
    m_missingReported.clear();
    m_missingSysMessages.clear();

    const AdventureSettings &a = m_s.Adventure;
    // The caption shows no mark-up: "&amp;", which the About page asks for, is "&".
    QString caption = core::PlainShownText(a.AdvName) + u" (Version "_s + a.Version + u')';
    if (!a.Author.isEmpty())
        caption += u" by "_s + core::PlainShownText(a.Author);
    m_host.setCaption(caption);

    OutputState &o = outputState();
    o.Surface = &m_host;
    followScriptOutput();
    o.AdventureTextColor = a.TextColor;
    o.AdventureBackColor = a.BackColor;
    o.AdventurePrintWidth = a.DefPrintWidth;
    o.OutputColumn = 0;
    o.LastRichPieceBlank = false;
    o.LastScreenPieceBlank = false;
    o.RichWordInFront = false;
    engine::CHARSET(a.Font);
    engine::FNTSIZE(a.FontSize);
    o.ScreenInk = a.TextColor;
    o.ScreenPaper = a.BackColor;
    if (core::coreState().UseCharSets)
        o.PictureBackColor = a.BackColor;
    engine::PAPER(core::ColorIndex(a.BackColor, 0));
    engine::INK(core::ColorIndex(a.TextColor, 1));
    m_host.prepareScreen(core::coreState().UseCharSets);
    ClearScreen();
    loadSoundDefaults();
    if (!m_soundSwitchRead) {
        soundState().SoundOn = a.Sound;
        m_soundSwitchRead = true;
    }
    showSoundStatus();
    showScriptStatus();
    return true;
}

void Engine::setMidiOutput(MidiOutput *midi)
{
    soundState().Output = midi;
}

InputKind Engine::awaitedInput() const
{
    if (m_s.F > 1018 && m_s.flag(Flag::KeyPending) != 0)
        return InputKind::AnyKey;
    if (m_s.F > 1017 && m_s.flag(Flag::AnswerPending) != 0)
        return InputKind::Answer;
    return InputKind::Command;
}

Task<> Engine::guarded(Task<> routine)
{
    try {
        co_await routine;
    } catch (const core::OrvixError &error) {
        reportEngineError(error.message());
    } catch (const std::exception &error) {
        reportEngineError(QString::fromLocal8Bit(error.what()));
    }
}

void Engine::launch(Task<> routine)
{
    if (busy())
        return;
    m_turn = guarded(std::move(routine));
    m_turn.start();
    finishTurn();
}

void Engine::finishTurn()
{
    if (m_turn.valid() && m_turn.done())
        m_turn = Task<>();
}

void Engine::waitFinished()
{
    if (!m_waiting)
        return;
    std::coroutine_handle<> h = std::exchange(m_waiting, {});
    h.resume();
    finishTurn();
}

bool Engine::start()
{
    if (busy())
        return false;
    core::coreState().RunMode = u"Engine"_s;
    m_trace.reset();
    launch(Initialize());
    return m_loaded;
}

QString Engine::SplitSentences(QString line) const
{
    // The Brenn parser never reads a conjunction: under the Brenn rules one
    // changes nothing, so it ends no sentence either.
    if (!m_brenn)
        for (const QString &word : m_s.vocabulary.conjunctions)
            line.replace(u' ' + word + u' ', u"\r"_s);
    for (QChar mark : {u',', u';', u'.', u'!', u'?'})
        line.replace(mark, u'\r');
    while (line.endsWith(u'\r'))
        line.chop(1);
    return line;
}

bool Engine::keyTyped(QChar key)
{
    if (busy() || !m_loaded || m_gameOver)
        return false; // keys typed while a turn runs are lost
    if (m_s.TimeOutEnabled && m_s.TimeOutInterval > 0)
        m_host.startTimeoutTimer(m_s.TimeOutInterval); // counts from the last key
    key = TypedKey(key);
    if (m_s.flag(Flag::KeyPending) != 0) {
        enter(); // the key ANYKEY waits for: neither shown nor stored
        return false;
    }
    if (key == u'\r' || key == u'\n') {
        enter();
        return false;
    }
    if (key == u'\b') {
        backspace();
        return false;
    }
    QString &line = m_s.flag(Flag::AnswerPending) != 0 ? m_s.strAnswer : m_s.EngineInputLine;
    if (line.size() >= LongestInputLine)
        return false;
    line += key;
    return true;
}

bool Engine::backspace()
{
    if (busy() || !m_loaded)
        return false;
    // Only the line being typed loses its last character.
    QString &line = m_s.flag(Flag::AnswerPending) != 0 ? m_s.strAnswer : m_s.EngineInputLine;
    if (line.isEmpty())
        return false;
    line.chop(1);
    return true;
}

bool Engine::enter()
{
    if (busy() || !m_loaded || m_gameOver)
        return false;
    if (m_s.flag(Flag::AnswerPending) != 0) {
        // The key ANYKEY waits for is not shown: only the character-set
        // screen, which moves its pen for every key, ends the line.
        takeAnswer(m_s.flag(Flag::KeyPending) == 0 || core::coreState().UseCharSets);
        return true;
    }
    // An empty line is never a turn; the engine goes on waiting for one.
    if (m_s.EngineInputLine.isEmpty())
        return false;
    m_s.blnInputAwaited = false;
    m_s.strAnswer.clear();
    if (TraceOn())
        WriteTrace(u"Executing Command: "_s + m_s.EngineInputLine, TraceLog::Line);
    if (IsFlagBitSet(Flag::TimeoutOptions, 0) && m_s.flag(Flag::Timeout) != 0) {
        stopTimeout();
        if (TIMEOUT())
            MINUS(Flag::TimeoutOptions, 128);
    }
    QString line = m_s.EngineInputLine;
    line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    m_host.inputTaken(TakenInput::Command, line);
    // The command ends the prompt's line as the screen shows it; the screen's
    // line end then ends the transcript's.
    WriteScriptLine(line, true);
    PrintPiece(u"\r\n"_s);
    m_s.EngineInputLine = SplitSentences(line);
    launch(TurnCycle(-1, -1, -1));
    return true;
}

void Engine::takeAnswer(bool echoLineEnd)
{
    m_host.inputTaken(m_s.flag(Flag::KeyPending) != 0 ? TakenInput::Key : TakenInput::Answer, m_s.strAnswer);
    if (IsFlagBitSet(Flag::TimeoutOptions, 2) && m_s.flag(Flag::Timeout) != 0) {
        stopTimeout();
        if (TIMEOUT())
            MINUS(Flag::TimeoutOptions, 128);
    }
    if (TraceOn())
        WriteTrace(u"Executing AskForInput Command: "_s + m_s.strAnswer, TraceLog::Line);
    m_s.blnInputAwaited = false;
    // An echoed line end ends the answer's transcript line through the screen.
    WriteScriptLine(m_s.strAnswer, echoLineEnd);
    if (echoLineEnd)
        PrintPiece(u"\r\n"_s);
    launch(TurnCycle(m_s.intSkipToProcNum, m_s.intEntryNo, m_s.intCANo));
}

bool Engine::submitLine(const QString &line)
{
    if (busy() || !m_loaded || m_gameOver)
        return false;
    if (m_s.flag(Flag::KeyPending) != 0) {
        keyTyped(line.isEmpty() ? QChar(u'\r') : line.front());
        return true;
    }
    for (QChar c : line)
        keyTyped(c);
    return enter();
}

void Engine::timeoutFired()
{
    if (busy() || !m_loaded || m_gameOver)
        return;
    m_s.TimeOutEnabled = false;
    m_host.inputTaken(TakenInput::TimeOut, QString());
    launch(timeOutTurn());
}

Task<> Engine::timeOutTurn()
{
    if (!TIMEOUT()) {
        PLUS(Flag::TimeoutOptions, 128);
        if (TraceOn())
            WriteTrace(u"Timer TimeOut"_s, TraceLog::Line);
    }
    m_s.EngineInputLine.clear();
    co_await TurnCycle(-1, -1, -1);
    if (TIMEOUT())
        MINUS(Flag::TimeoutOptions, 128);
    if ((IsFlagBitSet(Flag::TimeoutOptions, 2) || IsFlagBitSet(Flag::TimeoutOptions, 0))
        && m_s.flag(Flag::Timeout) != 0)
        startTimeout();
}

void Engine::abort()
{
    m_waiting = {};
    m_turn = Task<>();
}

// An error of the adventure's data inside a turn: reported, the turn ends,
// and the engine waits for a command again.
void Engine::reportEngineError(const QString &message)
{
    core::prompts().message(message, u"Error"_s);
    m_s.intCallDepth = -1;
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    m_s.EngineInputLine.clear();
    if (m_s.F > 1018) {
        m_s.setFlag(Flag::AnswerPending, 0);
        m_s.setFlag(Flag::KeyPending, 0);
        // A description that failed is not tried again at every input.
        m_s.setFlag(Flag::DescriptionDue, 0);
    }
    m_s.EngineInputLine.clear();
    try {
        ProvidePrompt();
    } catch (const core::OrvixError &) {
        m_s.blnInputAwaited = true;
        m_host.inputAwaited(InputKind::Command);
    }
}

void Engine::WriteTrace(const QString &text, TraceLog::Mode mode)
{
    m_trace.write(text, mode);
}

} // namespace orvix::engine
