#pragma once

#include "BitHelpers.h"
#include "EngineHost.h"
#include "EngineState.h"
#include "GamePosition.h"
#include "SentenceParser.h"
#include "ShownTexts.h"
#include "SystemNumbers.h"
#include "Task.h"
#include "TraceLog.h"

#include <QFile>
#include <QStringList>
#include <QString>

#include <coroutine>
#include <memory>
#include <optional>
#include <vector>
#include <functional>
#include <set>

namespace orvix::engine {

class EngineError;
class KeptReading;
class MidiOutput;

// The adventure engine: plays the adventure of the open database
// (core::databaseState().DatabasePath) on the stores of engineState(),
// driven by its host.
//
// The host calls the entry points below from its event handlers. A turn runs
// until it needs the player (a prompt, a question, a key) or a timer (a pause,
// a note); then the entry point returns. A timer's wait is a resume point: the
// host calls waitFinished() when the time has passed and the turn goes on
// where it stopped. Input that arrives while a turn is still running (during a
// pause) starts no second turn: it is ignored. An engine error inside a turn
// (a number the adventure does not have) is reported in a message box titled
// "Error"; the turn ends and the engine waits for input again.
class Engine
{
public:
    explicit Engine(EngineHost &host);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // ---- Entry points of the host ---------------------------------------
    // Loads the adventure and plays its first turn. False (after a message
    // box titled "Error" naming what is wrong) when it cannot be played.
    bool start();
    // A typed character: true when the host should show it itself. A line
    // that holds LongestInputLine characters takes no more.
    bool keyTyped(QChar key);
    // Backspace: true when the line being typed lost a character.
    bool backspace();
    // The end of a typed line. False when ignored because a turn is running.
    bool enter();
    // keyTyped() for every character of `line`, then enter().
    bool submitLine(const QString &line);
    void timeoutFired();
    void waitFinished();
    // The toolbar's "Next Script Command".
    void nextScriptCommand();
    // The window is closing: a turn waiting for a timer is dropped.
    void abort();

    bool busy() const { return m_turn.valid() && !m_turn.done(); }
    bool loaded() const { return m_loaded; }
    bool gameOver() const { return m_gameOver; }
    // What the engine waits for when it is not busy.
    InputKind awaitedInput() const;

    // Runs a routine of the engine as a turn does (until it ends or waits),
    // reporting an engine error as a turn does. For tests and the IDE.
    void launch(Task<> routine);
    // Loads the adventure's data without playing (for tests and tools).
    bool loadOnly();
    // The loads from now on take what `kept` (not owned) holds of the
    // adventure's tables that did not change since it was read.
    void setKeptReading(const KeptReading *kept) { m_kept = kept; }

    // Where the game stands between two inputs, whole (see GamePosition.h).
    GamePosition position() const;
    // Puts a position taken of this adventure back; false, and nothing
    // changed, while a turn runs or when it was taken of a game of other
    // numbers of flags, objects or locations.
    bool putPosition(const GamePosition &position);

    // The MIDI output notes go to (not owned); none means no device.
    void setMidiOutput(MidiOutput *midi);
    TraceLog &traceLog() { return m_trace; }
    EngineHost &host() { return m_host; }

    // ---- Process-table interpreter ----------------------------------------
    Task<> ExecuteProcess(int procNum, int startX = -1, int startY = -1);
    static bool MatchOrvWords(int entryVerb, int entryNoun, int verb, int noun);
    static bool MatchBrennWords(int entryVerb, int entryNoun, int verb, int noun);

    // ---- Conditions -------------------------------------------------------
    bool AT(int l) const;
    bool NOTAT(int l) const { return !AT(l); }
    bool ATGT(int l) const;
    bool ATLT(int l) const;
    bool PRESENT(int o) const;
    bool ABSENT(int o) const { return !PRESENT(o); }
    bool WORN(int o) const { return ISAT(o, LocWorn); }
    bool NOTWORN(int o) const { return !WORN(o); }
    bool CARRIED(int o) const { return ISAT(o, LocCarried); }
    bool NOTCARR(int o) const { return !CARRIED(o); }
    bool ISAT(int o, int l) const
    {
        const int where = m_s.object(o, ObjLocation);
        return l == LocHere ? where == m_s.flag(Flag::Location) : where == l;
    }
    bool ISNOTAT(int o, int l) const { return !ISAT(o, l); }
    bool ZERO(int f) const;
    bool NOTZERO(int f) const { return !ZERO(f); }
    bool EQ(int f, int v) const;
    bool NOTEQ(int f, int v) const { return !EQ(f, v); }
    bool GT(int f, int v) const;
    bool LT(int f, int v) const;
    bool SAME(int f, int g) const;
    bool NOTSAME(int f, int g) const { return !SAME(f, g); }
    bool WordCondition(int flag, int w) const;
    bool CHANCE(int p) const;
    bool TIMEOUT() const;
    bool YESNO(int m);
    bool QUIT(bool &done);

    // ---- Flag and value actions ---------------------------------------------
    void SET(int f, int slot = 0) { m_s.setFlag(f, 255, slot); }
    void CLEAR(int f, int slot = 0) { m_s.setFlag(f, 0, slot); }
    void LET(int f, int v, int slot = 0) { m_s.setFlag(f, v, slot); }
    void PLUS(int f, int v);
    void MINUS(int f, int v);
    void ADD(int f, int g);
    void SUB(int f, int g);
    void COPYFF(int f, int g, int readSlot = 0, int writeSlot = 0);
    void RANDOM(int f);
    bool IsFlagBitSet(int f, int n) const { return IsBitSet(m_s.flag(f), n); }

    // ---- Object actions --------------------------------------------------------
    void SetObjectFlags(int obj);
    // `container`: the container whose contents the pass -1 searches; -1 for
    // every present container.
    bool FindObjectByWords(int &result, int loc1, int loc2, int loc3, int loc4, int container = -1);
    void PLACE(int obj, int loc);
    void GET(int obj, bool &done);
    void DROP(int obj, bool &done);
    void WEAR(int obj, bool &done);
    void REMOVE(int obj, bool &done);
    void CREATE(int obj) { PLACE(obj, LocHere); }
    void DESTROY(int obj) { PLACE(obj, LocNotCreated); }
    void SWAP(int obj1, int obj2);
    void PUTO(int loc) { PLACE(m_s.flag(Flag::ReferencedObject), loc); }
    void PUTIN(int obj, int loc, bool &done);
    void TAKEOUT(int obj, int loc, bool &done);
    void DROPALL();
    void AUTOG(bool &done);
    void AUTOD(bool &done);
    void AUTOW(bool &done);
    void AUTOR(bool &done);
    void AUTOP(int loc, bool &done);
    void AUTOT(int loc, bool &done);
    void COPYOO(int obj1, int obj2);
    void COPYOF(int obj, int f);
    void COPYFO(int f, int obj);
    void WHATO();
    void WEIGH(int obj, int f);
    void WEIGHT(int f);
    void ABILITY(int count, int weight);

    // ---- Object texts and listings -------------------------------------------
    // An object's text, and its name; each stays as it is until the next
    // call for any object (a caller that keeps it makes a copy).
    const QString &objectText(int obj);
    // Its text as its words (see EngineState::strObjWords); objectText but in a Brenn game.
    const QString &objectWords(int obj);
    const QString &ObjectDescription(int obj, int keepArticle);
    void PrintObjectDescription(int obj, int keepArticle);
    // `text` as shown with each "_" the name of object `obj`.
    const PreparedText &shownWithName(const QString &text, int obj);
    void LISTOBJ();
    void LISTAT(int loc);
    void INVEN();

    // ---- Text and turn-control actions ---------------------------------------
    void MES(int n);
    void MESSAGE(int n);
    void SYSMESS(int n);
    // The engine's own printing of a system message (a prompt, the input
    // mark, an object action's answer, ...): one the adventure lacks prints
    // nothing, and the author is told once for each number in a game.
    void ShowSysMess(int n);
    // The cursor after the typed characters on the character-set screen (the
    // window's key handlers); errors are shown, never passed on.
    void ShowCursor();
    void NEWLINE();
    void NEWTEXT();
    void DONE(bool &done) { done = true; }
    void NOTDONE(bool &done);
    void OKAction(bool &done);
    void DESC(bool &done);
    void PRINT(int f);
    void TURNS();
    void SCORE();
    void CLS();
    void END();
    void ANYKEY();
    void PARSE();
    void GOTO(int loc);
    bool MOVE(int f);
    void RESET(int loc, bool &done);
    void MODE(int mode, int option);
    void PROMPT(int n);
    void TIME(int duration, int option);
    QString messageText(int n);
    // Throws EngineError when the adventure has no system message n.
    QString sysMessageText(int n, int form = 0);
    // A system message the engine itself reads: empty when the adventure
    // lacks it (told once, as ShowSysMess does).
    QString engineSysMessText(int n, int form = 0);
    // The transcript (SCRIPT 1): the text without its tags, entities decoded.
    void WriteScriptLine(const QString &text, bool noLineEnd);

    // ---- Parser ----------------------------------------------------------------
    // Takes the first sentence off `command` and sets the word flags; result
    // false when the sentence gave neither a verb nor a noun.
    void ParsePhrase(QString &command, bool &result);
    void OOPS(int n);
    void AGAIN();
    int wordLength() const;

    // ---- Turn cycles -------------------------------------------------------------
    // Loads the adventure afresh and plays its first turn.
    Task<> Initialize();
    // The turn cycle of the adventure's type: (-1, -1, -1) a new input, else a
    // resume at the recorded table, entry and condact.
    Task<> TurnCycle(int skipToProcNum, int entryNo, int caNo);
    Task<> OrvProcessLoop(int skipToProcNum, int entryNo, int caNo);
    Task<> BrennProcessLoop(int skipToProcNum, int entryNo, int caNo);
    void Describe();
    void DescribeLocation(int locNo);
    void ProvidePrompt();
    void AskForInput();
    Task<> EndOfGame();
    int32_t turnNumber() const;
    // After a position put back (LOAD, RAMLOAD) changed the turn count: the
    // sentences played since the input began stay counted, so the engine
    // never takes the position's count for "no sentence was understood".
    void keepSentencesOfThisInput(int32_t turnBefore);
    // The sentences of a typed line, split at conjunctions and punctuation by CR.
    QString SplitSentences(QString line) const;

    // ---- Pauses, saved games -------------------------------------------------------
    // noSelector 0 lets flag 28 choose an effect in a Brenn adventure.
    Task<> PAUSE(int n, bool &done, int noSelector = 0);
    void SAVE(bool &done);
    void LOAD(bool &done);
    void RAMSAVE();
    void RAMLOAD(int n);

    // ---- Sound -------------------------------------------------------------------
    Task<> BEEP(int duration, int pitch, bool &done);
    void SOUND(int v);
    // A note relative to the base note for `length` ms; no note: a rest.
    Task<> PlayTone(std::optional<int> note, int length);

    // ---- Scripts and transcripts -----------------------------------------------------
    void SCRIPT(int n, bool &done);

    // ---- Pictures ----------------------------------------------------------------
    void GRAPHIC(int n);
    void ShowLocationPicture(int loc);
    QByteArray locationPicture(int loc, const QString &path);
    void PICTURE(int n);

    // ---- Movement and automatic flag steps -------------------------------------
    // Result 0 the player moved, 1 no exit and the verb is a direction (below
    // 14), 2 no exit and any other verb.
    void SearchConnections(int locNo, bool &done, int &result);
    // The player's location as a step of the turn uses it: flag 38 when it
    // names a location of the adventure; otherwise the author is told and
    // flag 38 goes back to where the player last was.
    int playerLocation();
    // True when `loc` is a location of the adventure; otherwise the author is
    // told and the player stays where they are.
    bool canEnter(int loc);
    void AUTODEC(int f, int code);
    void AUTOINC(int f, int code);
    void DoAutoFlags(bool desc);

    // ---- Trace log ----------------------------------------------------------
    bool TraceOn() const
    {
        return m_s.F > 1005 && m_s.flag(Flag::TraceSecond) != 0 && m_s.flag(Flag::TraceFirst) != 0;
    }
    void WriteTrace(const QString &text, TraceLog::Mode mode);

private:
    struct Run;
    struct TableWalk;
    struct WaitAwaiter;
    enum class AfterRun { Go, Describe, Ended };

    // Interpreter pieces.
    bool runCondacts(Run &run, int &code, int &count);
    bool actionEndsEntry(const Run &run, int code);
    Task<> runEntries(Run &run, int code, int count);
    bool startTable(TableWalk &walk, int procNum, int startX, int startY);
    bool walkTable(TableWalk &walk);
    Task<> continueTable(TableWalk &walk);
    bool entryEndsWalk(TableWalk &walk);
    bool leavesTable(const Run &run);
    [[noreturn]] void placeError(const EngineError &error, const Run &run);
    bool runCondition(Run &run, int code);
    bool runAction(Run &run, int code);
    Task<> runAsyncAction(Run &run, int code);
    Task<> PROCESS(Run &run, int n);
    Task<> DOALL(Run &run, int loc);
    Task<> pauseEffect(int selector, int n, bool &done);
    Task<> pauseNotes(int voice, int duration, std::vector<int> pitches, bool withPause, bool &done);
    void showSoundStatus();
    void loadSoundDefaults();
    void showScriptStatus();
    // The printer's transcript hook, set while the output script is open.
    void followScriptOutput();
    void closeInputScript();
    void refuse(int message, bool &done);
    void autoAction(int kind, int loc, bool &done);
    std::optional<QString> findSysMessage(int n, int form);
    // Prints a message as shown: its newline marks as line ends, each "_"
    // the name of the object flag 51 names.
    void printShown(const QString &text);
    int weighObject(int obj, std::set<int> &weighing);
    void followCarriedWeight(int obj, int from, int to, uint64_t before);
    void listObjectsAt(int loc, bool heading, int noneMessage);
    void recordResumePoint(const Run &run);
    bool commonChecksEndEntry(const Run &run);
    void traceCondact(int code, int p1, int p2);
    void traceHeader(int procNum, int startX, int startY, int last);
    void traceMatch(int verb, int noun);
    void emptyCallStack(const char16_t *why);
    // Where the player is: flag 38 when it names a location that exists,
    // else where they were last seen in one (the lowest location before that).
    int knownLocation() const;
    // Names a missing location once for each number in a game.
    void reportMissingLocation(int loc);

    Task<AfterRun> afterRunChecks(const QString &label, bool callersOnly);
    bool nextSentence();
    bool brennSentence();
    Task<AfterRun> runTopTable(int procNum);
    Task<AfterRun> runResponseTable();
    Task<AfterRun> brennMoveOrRespond();
    void moveWhenNothingWasDone();
    void beginInput();
    void resumeAt(int skipToProcNum, int entryNo, int caNo);
    Task<> timeOutTurn();
    void freshRun(int procNum);
    void clearFlag58ForFreshRun();
    void startTimeout();
    void stopTimeout();
    void traceSentence();
    void clearWordsForNewInput();
    // A question that waits is given up: flags 1017 and 1018 and the resume point cleared.
    void dropQuestion();
    // The answer in strAnswer continues the table that waits for it.
    void takeAnswer(bool echoLineEnd);

    // Loading: the data, then the screen, colours and font (no turn yet).
    bool loadAdventure();
    bool ScriptOutputOn() const;

    // Top level.
    void resumeTurn();
    void finishTurn();
    void reportEngineError(const QString &message);
    Task<> guarded(Task<> routine);

    // A wait on the host's timer (PAUSE, notes).
    WaitAwaiter waitFor(int milliseconds);

    EngineHost &m_host;
    EngineState &m_s;
    TraceLog m_trace;
    bool m_soundSwitchRead = false; // SoundOn is taken from the adventure once
    Task<> m_turn;
    std::coroutine_handle<> m_waiting;
    const KeptReading *m_kept = nullptr;
    bool m_loaded = false;
    bool m_gameOver = false;
    bool m_brenn = false;
    bool m_orvix = false;
    std::set<int> m_doAllTables; // tables with a DOALL running, which does not start again inside itself
    int m_descriptions = 0; // descriptions in the current input
    int m_lastLocation = 0;          // the last location flag 38 was seen to hold that exists
    std::set<int> m_missingReported; // missing locations the author has been told of
    std::set<int> m_missingSysMessages; // system messages the engine lacked, told once each
    int m_resumePointsRecorded = 0; // how often a waiting condact has recorded where it stands
    bool m_answerAwaited = false;   // the last wait for the player was AskForInput, not the prompt
    SentenceParser m_parser{m_s};
    ShownTexts m_shown;   // names and messages in their printed form
    StoredTexts m_stored; // an Orvix adventure's texts, read as they are shown
    QString m_readObjectText; // an Orvix object's text as objectText last read it
    // The text printShown last looked at and what it found, held so that its
    // characters stay as they were: a DOALL prints one message for each object.
    struct ShownKind
    {
        QString text;
        char16_t mark = 0;
        bool plain = false; // a plain word, without "_" or the mark
        bool named = false; // has a "_"
    };
    ShownKind m_lastShown;
    std::unique_ptr<QFile> m_scriptOut; // the transcript (SCRIPT 1)
    std::unique_ptr<QFile> m_scriptIn;  // the input script (SCRIPT 2)
    QStringList m_scriptLines;          // its lines, read whole when it is loaded
    qsizetype m_scriptLine = 0;         // the next line to read
};

} // namespace orvix::engine
