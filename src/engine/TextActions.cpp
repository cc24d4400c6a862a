// The text and turn-control actions: messages, numbers, new lines, the done
// signal and its relatives, END and ANYKEY, PARSE, and the actions that move
// the player or change the engine's settings.

#include "Engine.h"
#include "EngineError.h"
#include "text/Markup.h"
#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Palette.h"
#include "core/Routines.h"
#include "core/Markup.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

namespace {

[[noreturn]] void missing(const QString &what, int n)
{
    throw EngineError(what + u' ' + QString::number(n) + u" does not exist in this adventure"_s);
}

} // namespace

QString Engine::messageText(int n)
{
    if (m_orvix) {
        const std::optional<QString> text = m_stored.read(StoredTexts::Message, n);
        if (!text)
            missing(u"Message"_s, n);
        return *text;
    }
    if (n < 0 || n >= m_s.M)
        missing(u"Message"_s, n);
    return m_s.strMessages[size_t(n)];
}

std::optional<QString> Engine::findSysMessage(int n, int form)
{
    if (m_orvix) {
        std::optional<QString> text = m_stored.read(StoredTexts::SystemMessage, n);
        if (text && form != 0)
            return core::StripTags(*text);
        return text; // moved, not copied: it is read for every object of a DOALL
    }
    if (n < 0 || n >= m_s.S)
        return std::nullopt;
    return m_s.strSysMessages[size_t(n)][form == 0 ? 0 : 1];
}

QString Engine::sysMessageText(int n, int form)
{
    const std::optional<QString> text = findSysMessage(n, form);
    if (!text)
        missing(u"System message"_s, n);
    return *text;
}

QString Engine::engineSysMessText(int n, int form)
{
    if (std::optional<QString> text = findSysMessage(n, form))
        return std::move(*text);
    const QString report = u"System message "_s + QString::number(n) + u" does not exist in this adventure"_s;
    if (TraceOn())
        WriteTrace(report, TraceLog::Line);
    // An author error, not the player's: named once, and the game goes on.
    if (m_missingSysMessages.insert(n).second)
        core::prompts().message(report, u"Error"_s);
    return {};
}

void Engine::printShown(const QString &text)
{
    // One look at a short message ("Taken."): a word as it stands, without
    // an underscore or a mark of one character (as it always is), is
    // printed at once.
    const QString &mark = core::coreState().strCurChr;
    const char16_t markChar = mark.size() == 1 && mark[0].unicode() >= 64 ? mark[0].unicode() : 0;
    ShownKind &kind = m_lastShown;
    if (kind.text.constData() != text.constData() || kind.text.size() != text.size() || kind.mark != markChar)
        kind = {text, markChar, markChar != 0 && IsPlainWord(text, u'_', markChar), FindChar(text, u'_') >= 0};
    if (kind.plain)
        return engine::PrintPlainWord(text);
    // Printed in the form kept for it: a message is shown the same way
    // turn after turn, and "_" with the same object's name for each object
    // of a DOALL.
    if (!kind.named)
        return PrintPreparedText(m_shown.message(text), false, false);
    const int obj = m_s.flag(Flag::ReferencedObject);
    if (obj >= 0 && obj < m_s.O)
        return PrintPreparedText(shownWithName(text, obj), false, false);
    engine::PrintMarkupText(ExpandStoredNewlines(text).replace(u'_', QString()), false, false);
}

void Engine::MES(int n)
{
    if (!m_orvix && n >= 0 && n < m_s.M)
        printShown(m_s.strMessages[size_t(n)]); // without a copy
    else
        printShown(messageText(n));
}

void Engine::MESSAGE(int n)
{
    MES(n);
    NEWLINE();
}

void Engine::SYSMESS(int n)
{
    if (!m_orvix && n >= 0 && n < m_s.S)
        printShown(m_s.strSysMessages[size_t(n)][0]); // without a copy
    else
        printShown(sysMessageText(n));
}

void Engine::ShowSysMess(int n)
{
    // The engine's own texts are printed on every turn ("Taken." for each
    // object of GET ALL): a loaded one is printed without a copy.
    if (!m_orvix && n >= 0 && n < m_s.S)
        return printShown(m_s.strSysMessages[size_t(n)][0]);
    const QString text = engineSysMessText(n);
    if (!text.isEmpty())
        printShown(text);
}

void Engine::ShowCursor()
{
    if (m_brenn || !m_loaded)
        return;
    // Called by the window between turns: nothing may escape to its handler.
    try {
        // The cursor moves on with each key and is painted over: the screen's
        // line holds the typed command, and so does the transcript's.
        const ScreenOnlyOutput screenOnly;
        ShowSysMess(SysMsg::Cursor);
    } catch (const core::OrvixError &error) {
        core::prompts().message(error.message(), u"Error"_s);
    }
}

void Engine::NEWLINE()
{
    PrintPiece(u"\r\n"_s); // the transcript takes the line end from the screen
    const OutputState &o = outputState();
    INK(core::ColorIndex(o.AdventureTextColor, 1));
    PAPER(core::ColorIndex(o.AdventureBackColor, 0));
}

void Engine::NEWTEXT()
{
    m_s.EngineInputLine.clear();
}

void Engine::NOTDONE(bool &done)
{
    done = true;
    CLEAR(Flag::ActionRun);
}

void Engine::OKAction(bool &done)
{
    ShowSysMess(SysMsg::Ok);
    done = true;
}

void Engine::DESC(bool &done)
{
    SET(Flag::DescriptionDue);
    m_s.blnStopDoAll = true;
    done = true;
}

void Engine::PRINT(int f)
{
    const QString value = QString::number(m_s.flag(f));
    WriteScriptLine(value, true);
    PrintPiece(value);
}

void Engine::TURNS()
{
    ShowSysMess(SysMsg::TurnsBefore);
    // Worked out in 32 bits: a high part of 128 or more does not overflow.
    const int count = int(m_s.flag(Flag::TurnsHigh)) * 256 + int(m_s.flag(Flag::TurnsLow));
    const QString text = u' ' + QString::number(count);
    WriteScriptLine(text, true);
    PrintPiece(text);
    ShowSysMess(SysMsg::TurnsAfter);
    if (count > 1)
        ShowSysMess(SysMsg::TurnsPlural);
    ShowSysMess(SysMsg::FullStop);
}

void Engine::SCORE()
{
    ShowSysMess(SysMsg::ScoreBefore);
    PRINT(Flag::Score);
    ShowSysMess(SysMsg::ScoreAfter);
    ShowSysMess(SysMsg::FullStop);
}

void Engine::CLS()
{
    ClearScreen();
}

void Engine::END()
{
    if (m_s.flag(Flag::AnswerPending) == 0) {
        NEWLINE();
        ShowSysMess(SysMsg::PlayAgainQuestion);
        SET(Flag::AnswerPending);
        m_s.strAnswer.clear();
        return;
    }
    CLEAR(Flag::AnswerPending);
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    m_s.blnStopDoAll = true;
    SET(Flag::EndRequested);
    m_s.blnRestart = false;
    const bool finish = m_s.strAnswer.left(1) == engineSysMessText(SysMsg::NoLetter, 1).left(1);
    m_s.blnRestart = !finish;
}

void Engine::ANYKEY()
{
    if (m_s.flag(Flag::AnswerPending) == 0) {
        NEWLINE();
        ShowSysMess(SysMsg::PressAKey);
        SET(Flag::AnswerPending);
        SET(Flag::KeyPending);
        return;
    }
    m_s.intEntryNo = -1;
    m_s.intCANo = -1;
    CLEAR(Flag::AnswerPending);
    CLEAR(Flag::KeyPending);
}

void Engine::PARSE()
{
    static constexpr std::pair<int, int> kSaved[] = {
        {Flag::ParseSavedFirst, Flag::Verb},           {Flag::ParseSavedFirst + 1, Flag::Adverb},
        {Flag::ParseSavedFirst + 2, Flag::Noun},       {Flag::ParseSavedFirst + 3, Flag::Adjective},
        {Flag::ParseSavedFirst + 4, Flag::PronounNoun}, {Flag::ParseSavedFirst + 5, Flag::PronounAdjective}};
    for (const auto &[copy, from] : kSaved)
        if (m_s.flag(copy) == 0)
            m_s.setFlag(copy, m_s.flag(from));

    static const QString kMarker = u"^^^^^^"_s;
    QString phrase = core::GetField(1, u"\""_s, m_s.EngineInputLine);
    if (!phrase.isEmpty())
        m_s.EngineInputLine.replace(phrase, kMarker);
    bool result = false;
    if (!phrase.isEmpty())
        ParsePhrase(phrase, result);
    m_s.blnParseResult = result;
    if (phrase.isEmpty()) {
        m_s.EngineInputLine.remove(kMarker);
        m_s.EngineInputLine.remove(u'"');
        if (m_s.EngineInputLine.startsWith(u'\r'))
            m_s.EngineInputLine.remove(0, 1);
        if (!result) {
            for (const auto &[copy, from] : kSaved) {
                if (m_s.flag(copy) != 0) {
                    m_s.setFlag(from, m_s.flag(copy));
                    m_s.setFlag(copy, 0);
                }
            }
        }
    } else {
        m_s.EngineInputLine.replace(kMarker, phrase);
    }
}

void Engine::GOTO(int loc)
{
    if (!canEnter(loc))
        return;
    m_s.setFlag(Flag::Location, loc);
    m_lastLocation = loc;
}

bool Engine::MOVE(int f)
{
    // The player's own location flag never takes a location that does not exist.
    const bool player = f == Flag::Location;
    const int loc = player ? playerLocation() : m_s.flag(f);
    if (TraceOn())
        WriteTrace(u"Initial "_s + QString::number(loc) + u' ', TraceLog::Continued);
    const int count = m_s.exitItem(loc, 1);
    bool moved = false;
    for (int k = 2; k <= count + 1 && k + 1 < m_s.exitItems(); k += 2) {
        if (m_s.exitItem(loc, k) == m_s.flag(Flag::Verb)) {
            const int destination = m_s.exitItem(loc, k + 1);
            if (player && !canEnter(destination))
                break;
            m_s.setFlag(f, destination);
            if (player)
                m_lastLocation = destination;
            moved = true;
            break;
        }
    }
    if (TraceOn())
        WriteTrace((moved ? u"True"_s : u"False"_s) + u" final ="_s + QString::number(m_s.flag(f)) + u' ',
                   TraceLog::Continued);
    return moved;
}

void Engine::RESET(int loc, bool &done)
{
    if (!canEnter(loc)) // before any object moves
        return;
    for (int o = 0; o < m_s.O; ++o)
        if (PRESENT(o))
            m_s.setObject(o, ObjLocation, loc);
    GOTO(loc);
    DESC(done);
}

void Engine::MODE(int mode, int option)
{
    if (mode == 1 || mode == 4)
        m_s.setFlag(Flag::ScreenMode, 1);
    else if (mode == 0 || mode == 2 || mode == 3)
        m_s.setFlag(Flag::ScreenMode, 0);
}

void Engine::PROMPT(int n)
{
    m_s.setFlag(Flag::Prompt, n);
}

void Engine::TIME(int duration, int option)
{
    m_s.setFlag(Flag::Timeout, duration);
    // In 32 bits, so durations up to 255 give their full time.
    m_s.TimeOutInterval = duration > 0 ? duration * 1280 : 0;
    if (m_s.TimeOutEnabled) {
        if (m_s.TimeOutInterval > 0)
            m_host.startTimeoutTimer(m_s.TimeOutInterval);
        else
            m_host.stopTimeoutTimer();
    }
    m_s.setFlag(Flag::TimeoutOptions, option);
}

} // namespace orvix::engine
