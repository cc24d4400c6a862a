// The engine's entry points: loading, the turn in progress and its waits,
// the report of an engine error, the trace switches.

#include "Engine.h"

#include "AdventureLoader.h"
#include "BitHelpers.h"
#include "EngineError.h"
#include "TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/PromptService.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

struct Engine::WaitAwaiter
{
    Engine &engine;
    int milliseconds;

    bool await_ready() const noexcept { return milliseconds <= 0; }
    void await_suspend(std::coroutine_handle<> h)
    {
        engine.m_waiting = h;
        engine.m_host.beginWait(milliseconds);
    }
    void await_resume() const noexcept {}
};

Engine::Engine(EngineHost &host) : m_host(host), m_s(engineState())
{
    outputState().Surface = &m_host;
}

Engine::~Engine()
{
    abort();
    m_trace.close();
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
        const LoadOutcome outcome = LoadAdventureData(core::AdventureConnection(), m_s);
        if (!outcome.ok)
            error = outcome.error;
        else
            LoadTextCodes();
    } catch (const core::OrvixError &e) {
        error = e.message();
    }
    if (!error.isEmpty()) {
        core::prompts().message(error, u"Error"_s);
        m_loaded = false;
        return false;
    }
    m_brenn = core::coreState().AdventureType == u"Brenn"_s;
    m_orvix = core::coreState().AdventureTypeLower == u"orvix"_s;
    m_loaded = true;
    m_gameOver = false;

    const AdventureSettings &a = m_s.Adventure;
    QString caption = a.AdvName + u" (Version "_s + a.Version + u')';
    if (!a.Author.isEmpty())
        caption += u" by "_s + a.Author;
    m_host.setCaption(caption);

    OutputState &o = outputState();
    o.Surface = &m_host;
    o.Transcript = [this](const QString &text, bool noLineEnd) { WriteScriptLine(text, noLineEnd); };
    o.AdventureTextColor = a.TextColor;
    o.AdventureBackColor = a.BackColor;
    o.AdventurePrintWidth = a.DefPrintWidth;
    o.OutputColumn = 0;
    o.LastRichPiece.clear();
    o.LastScreenPiece.clear();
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
    return true;
}

InputKind Engine::awaitedInput() const
{
    if (m_s.F > 1018 && m_s.flag(1018) != 0)
        return InputKind::AnyKey;
    if (m_s.F > 1017 && m_s.flag(1017) != 0)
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

void Engine::timeoutFired()
{
    // The turn cycles answer the time-out; without them there is nothing to run.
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
        m_s.setFlag(1017, 0);
        m_s.setFlag(1018, 0);
    }
    m_s.blnInputAwaited = true;
    m_host.inputAwaited(InputKind::Command);
}

bool Engine::IsFlagBitSet(int f, int n) const
{
    return IsBitSet(m_s.flag(f), n);
}

bool Engine::TraceOn() const
{
    return m_s.F > 1005 && m_s.flag(1005) != 0 && m_s.flag(1004) != 0;
}

void Engine::WriteTrace(const QString &text, TraceLog::Mode mode)
{
    m_trace.write(text, mode);
}

} // namespace orvix::engine
