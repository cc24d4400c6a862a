#include "Replay.h"

#include "AcceptedText.h"
#include "Recorder.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "engine/SaveGameFile.h"

#include <QFileInfo>

#include <map>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// The engine's host with no window: the screen goes to a recorder, every
// pause ends at once, and the time-out fires only where the walkthrough says.
class ReplayHost final : public engine::EngineHost
{
public:
    explicit ReplayHost(Recorder &recorder) : m_recorder(recorder) {}
    void setEngine(engine::Engine *engine) { m_engine = engine; }

    void runWaits()
    {
        // A game that pauses for ever would never end its turn.
        for (int limit = 1000000; m_pendingWait && m_engine && limit > 0; --limit) {
            m_pendingWait = false;
            m_engine->waitFinished();
        }
    }

    void printPiece(const QString &piece, bool) override { m_recorder.printed(piece); }
    void newLine() override { m_recorder.lineEnded(); }
    void clearScreen() override { m_recorder.screenCleared(); }
    void beginWait(int) override { m_pendingWait = true; }
    void startTimeoutTimer(int) override {}
    void stopTimeoutTimer() override {}
    void inputTaken(engine::TakenInput kind, const QString &text) override { m_recorder.inputTaken(kind, text); }

private:
    Recorder &m_recorder;
    engine::Engine *m_engine = nullptr;
    bool m_pendingWait = false;
};

// The games SAVE saves stay in the replay, in memory, under the files the
// recording saved them to: the author's files are never touched, nothing is
// written to a disk. At each dialog the replay does what the recording did
// there (the step's dialogs): a cancelled SAVE or LOAD is cancelled again,
// a game saved is kept as that file's, LOAD takes the game kept as the file
// loaded (none when the replay saved none to it: a game saved before the
// recording), and a file refused is refused again. A file is its name and
// which file of that name the recording met, so two files of one name in
// two folders stay apart. A step that recorded no dialog (one written by
// hand, or recorded before dialogs were) saves, and LOAD takes the game
// saved last (none before the first SAVE).
class ReplaySaves final : public engine::SavedGameKeeper
{
public:
    bool keep(const QByteArray &bytes) override
    {
        const std::size_t state = stateNow ? stateNow() : 0;
        if (!m_choices->empty()) {
            const engine::SavedGameChoice *choice = next(engine::SavedGameChoice::Dialog::Save);
            if (!choice || choice->outcome != engine::SavedGameChoice::Outcome::Done)
                return false;
            m_byFile[{choice->name, choice->file}] = bytes;
            m_stateByFile[{choice->name, choice->file}] = state;
        } else if (std::exchange(m_savedThisInput, true)) {
            return false;
        }
        m_lastSaved = bytes;
        m_lastState = state;
        return true;
    }
    // The state of each game saved, as the state of a game is told
    // (GameStateDigest when saved): a LOAD later gives it back, so two games
    // that stand alike but saved otherwise have not met.
    std::size_t savedDigest() const
    {
        std::size_t out = qHash(m_lastState.value_or(0));
        for (const auto &[file, state] : m_stateByFile)
            out = qHashMulti(out, file.first, file.second, state);
        return out;
    }
    // Tells the state of the game as it is saved.
    std::function<std::size_t()> stateNow;
    std::optional<QByteArray> kept() override
    {
        using Outcome = engine::SavedGameChoice::Outcome;
        if (!m_choices->empty()) {
            const engine::SavedGameChoice *choice = next(engine::SavedGameChoice::Dialog::Load);
            if (!choice || choice->outcome == Outcome::Nothing)
                return std::nullopt;
            if (choice->outcome == Outcome::Refused)
                return QByteArray(); // no saved game: refused as the file was
            const auto found = m_byFile.find({choice->name, choice->file});
            return found == m_byFile.end() ? std::nullopt : std::optional<QByteArray>(found->second);
        }
        if (!m_lastSaved || std::exchange(m_loadedThisInput, true))
            return std::nullopt;
        return m_lastSaved;
    }
    // A new input, with what the recording did at its dialogs. Without
    // them, one SAVE and one LOAD are answered for each input: a game whose
    // DESC after them runs a table that saves or loads again would
    // otherwise never end the turn; the next of the same input is
    // cancelled, as a player would cancel it.
    void inputGiven(const std::vector<engine::SavedGameChoice> &choices)
    {
        m_savedThisInput = m_loadedThisInput = false;
        m_choices = &choices;
        m_next = 0;
    }

private:
    // The recording's next dialog, when it is of this kind; none: the
    // recording opened no such dialog here, so none is answered.
    const engine::SavedGameChoice *next(engine::SavedGameChoice::Dialog dialog)
    {
        if (m_next >= m_choices->size() || (*m_choices)[m_next].dialog != dialog)
            return nullptr;
        return &(*m_choices)[m_next++];
    }

    static inline const std::vector<engine::SavedGameChoice> kNone;
    const std::vector<engine::SavedGameChoice> *m_choices = &kNone;
    std::size_t m_next = 0;
    bool m_savedThisInput = false, m_loadedThisInput = false;
    std::optional<QByteArray> m_lastSaved;
    // Each game by the file the recording saved it to: its name and which
    // file of that name (SavedGameChoice::file).
    using File = std::pair<QString, int>;
    std::map<File, QByteArray> m_byFile;
    std::optional<std::size_t> m_lastState;
    std::map<File, std::size_t> m_stateByFile;
};

// Questions of the game during a replay: a message is not shown (there is
// no one to read it). The games saved never ask (ReplaySaves keeps them); any
// other file (a SCRIPT's) is never chosen.
class ReplayPrompts final : public core::PromptService
{
public:
    core::PromptAnswer message(const QString &, const QString &, core::PromptButtons buttons,
                               core::PromptIcon) override
    {
        return buttons == core::PromptButtons::Ok ? core::PromptAnswer::Ok
               : buttons == core::PromptButtons::YesNo ? core::PromptAnswer::No
                                                       : core::PromptAnswer::Cancel;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return {}; }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    std::optional<unsigned int> chooseColour(const QString &, unsigned int) override { return {}; }
};

// What a replay changes of the program's shared state, put back when it ends.
class SharedStateKept
{
public:
    SharedStateKept()
        : m_prompts(&core::prompts()), m_runMode(core::coreState().RunMode),
          m_random(core::coreState().RandomGenerator), m_path(core::databaseState().DatabasePath),
          m_password(core::databaseState().DatabasePassword)
    {
        core::setPromptService(&m_quiet);
        m_keeper = engine::setSavedGameKeeper(&m_saves);
    }
    ~SharedStateKept()
    {
        core::CloseDatabase();
        core::setPromptService(m_prompts);
        engine::setSavedGameKeeper(m_keeper);
        core::coreState().RunMode = m_runMode;
        core::coreState().RandomGenerator = m_random;
        core::databaseState().DatabasePath = m_path;
        core::databaseState().DatabasePassword = m_password;
    }
    SharedStateKept(const SharedStateKept &) = delete;
    SharedStateKept &operator=(const SharedStateKept &) = delete;

private:
    ReplayPrompts m_quiet;
    ReplaySaves m_saves;
    engine::SavedGameKeeper *m_keeper = nullptr;
    core::PromptService *m_prompts;
    QString m_runMode;
    std::optional<std::mt19937> m_random;
    QString m_path;
    QString m_password;
};

// A database lent to the engine as the open adventure's for one replay,
// given back when it ends (before the replay's shared state is put back).
class DatabaseLent
{
public:
    DatabaseLent(std::unique_ptr<core::Connection> *lent, const QString &adventurePath)
        : m_lent(lent), m_folder(core::databaseState().AdventureFolder)
    {
        if (!m_lent)
            return;
        std::swap(core::databaseState().AdventureConnection, *m_lent);
        // What opening it would have set: its pictures stand beside its name.
        core::databaseState().AdventureFolder = QFileInfo(adventurePath).absolutePath();
    }
    ~DatabaseLent()
    {
        if (!m_lent)
            return;
        std::swap(core::databaseState().AdventureConnection, *m_lent);
        core::databaseState().AdventureFolder = m_folder;
    }
    DatabaseLent(const DatabaseLent &) = delete;
    DatabaseLent &operator=(const DatabaseLent &) = delete;

private:
    std::unique_ptr<core::Connection> *m_lent;
    QString m_folder;
};

// What the recording did at the dialogs of the input about to be given.
void GiveDialogs(const std::vector<engine::SavedGameChoice> &choices)
{
    if (auto *saves = dynamic_cast<ReplaySaves *>(engine::savedGameKeeper()))
        saves->inputGiven(choices);
}

// Gives the engine one step; true when it took it.
bool Feed(engine::Engine &engine, ReplayHost &host, const Recorder &recorder, const Step &step)
{
    const std::size_t before = recorder.stepCount();
    GiveDialogs(step.dialogs);
    switch (step.kind) {
    case StepKind::TimeOut: engine.timeoutFired(); break;
    case StepKind::Key:
        if (engine.awaitedInput() == engine::InputKind::AnyKey)
            engine.submitLine(QString());
        break;
    case StepKind::Command:
    case StepKind::Answer: engine.submitLine(step.input); break;
    }
    host.runWaits();
    return recorder.stepCount() > before;
}

QString NotTaken(const engine::Engine &engine, const Step &step)
{
    if (engine.gameOver())
        return u"[the game has ended]"_s;
    if (step.kind == StepKind::Key)
        return u"[the game does not wait for a key here]"_s;
    return u"[the game does not take this input here]"_s;
}

Turn TurnOf(int number, const Step &recordedStep, const Step &presentStep)
{
    Turn t;
    t.number = number;
    t.line = recordedStep.line;
    t.kind = recordedStep.kind;
    t.input = recordedStep.input;
    t.recorded = recordedStep.answer;
    t.recordedKnown = recordedStep.recorded;
    // An answer given again letter for letter is held once: a long
    // walkthrough's turns mostly play alike, and each keeps both answers.
    t.present = presentStep.answer == t.recorded ? t.recorded : presentStep.answer;
    t.differs = t.recordedKnown && !SameAnswer(t.recorded, t.present);
    return t;
}

// The positions a replay plays its steps from (ReplayOptions::from).
class PositionsPut
{
public:
    PositionsPut(engine::Engine &engine, const ReplayOptions &options) : m_engine(engine), m_options(options)
    {
        if (!options.from)
            return;
        m_reader.emplace(*options.from);
        // This game's own start beside the other's: what a change of the
        // settings or the objects gave it from the first turn.
        if (options.fromStart)
            m_ownStart = engine.position().numbers;
    }

    void before(std::size_t step)
    {
        if (!m_reader)
            return;
        const engine::GamePosition *from = m_reader->at(step);
        if (!from)
            return;
        engine::GamePosition put = *from;
        // The same layout (one adventure's) lines the numbers up one by one.
        if (const auto *start = m_options.fromStart;
            start && m_ownStart.size() == start->size() && put.numbers.size() == start->size())
            for (std::size_t i = 0; i < m_ownStart.size(); ++i)
                if (m_ownStart[i] != (*start)[i] && put.numbers[i] == (*start)[i])
                    put.numbers[i] = m_ownStart[i];
        if (!m_options.ownFlags.isEmpty()) {
            const std::vector<int32_t> own = engine::PositionFlags(m_engine.position());
            for (const int f : m_options.ownFlags)
                if (f >= 0 && std::size_t(f) < own.size())
                    engine::SetPositionFlag(put, f, own[std::size_t(f)]);
        }
        m_engine.putPosition(put);
    }

private:
    engine::Engine &m_engine;
    const ReplayOptions &m_options;
    std::optional<PositionTrail::Reader> m_reader;
    std::vector<int32_t> m_ownStart;
};

// The steps a replay plays, one at a time: a walkthrough's own, or those a
// reader makes as they are asked for.
struct StepSource
{
    const Walkthrough &walk; // its heading and opening (and its steps, when it holds them)
    std::size_t total = 0;
    std::function<const Step *()> next;
};

// Plays every step; the outcome's turns and present walkthrough.
void PlaySteps(const StepSource &steps, engine::Engine &engine, ReplayHost &host, Recorder &recorder,
               const ReplayOptions &options, const AdventureIdentity &who, ReplayOutcome &out)
{
    const Walkthrough &walk = steps.walk;
    recorder.closeAnswer();
    // Reserved whole: a long walkthrough's turns would otherwise be held
    // twice while the vector grows.
    if (!options.eachTurn)
        out.turns.reserve(steps.total + 1);
    // The state of a game as it is saved, for the turns' states.
    auto *saves = dynamic_cast<ReplaySaves *>(engine::savedGameKeeper());
    if (saves && options.states)
        saves->stateNow = [&options] { return GameStateDigest(options.stateFlags); };
    // Each turn to the caller's `eachTurn`, or kept.
    const auto take = [&options, &out, saves](Turn &&turn) {
        ++out.played;
        if (options.states)
            turn.state = qHashMulti(GameStateDigest(options.stateFlags), saves ? saves->savedDigest() : 0);
        if (options.eachTurn)
            options.eachTurn(turn);
        else
            out.turns.push_back(std::move(turn));
    };
    Step opening;
    opening.answer = walk.opening;
    opening.recorded = walk.openingRecorded;
    Step presentOpening;
    presentOpening.answer = recorder.opening();
    Turn first = TurnOf(0, opening, presentOpening);
    const bool openingDiffers = first.differs;
    take(std::move(first));
    const int total = int(steps.total);
    std::vector<Step> present;
    if (!options.withoutPresent)
        present.reserve(steps.total);
    PositionsPut put(engine, options);
    for (int i = 0; i < total; ++i) {
        const Step *next = steps.next();
        if (!next)
            break;
        const Step &step = *next;
        std::optional<engine::GamePosition> before;
        if (options.positions)
            before = engine.position();
        put.before(std::size_t(i));
        Step now;
        if (Feed(engine, host, recorder, step)) {
            recorder.closeAnswer();
            now = recorder.step(recorder.stepCount() - 1);
            // The turn keeps what it needs of the step: the recorder need not.
            recorder.forgetAllButLast();
        } else {
            // The input stays in the walkthrough as it was: the author decides.
            now = step;
            now.answer = NotTaken(engine, step);
        }
        now.recorded = true;
        const StepKind taken = now.kind;
        now.line = step.line;
        now.notes = step.notes; // the author's lines stay where they stood
        now.dialogs = step.dialogs;
        Turn turn = TurnOf(i + 1, step, now);
        turn.taken = taken;
        const bool differs = turn.differs;
        take(std::move(turn));
        if (before && (!options.keepPosition || options.keepPosition(std::size_t(i), now.answer)))
            options.positions->add(std::size_t(i), std::move(*before));
        if (options.withoutPresent) {
            if (options.progress && !options.progress(i + 1, total)) {
                out.cancelled = true;
                return;
            }
            continue;
        }
        // A turn that plays alike keeps the answer as the file lays it out,
        // so Accept changes only the turns that differ.
        if (step.recorded && !differs)
            now.answer = step.answer;
        // The same input held once: the walkthrough's.
        if (now.input == step.input)
            now.input = step.input;
        present.push_back(std::move(now));
        if (options.progress && !options.progress(i + 1, total)) {
            out.cancelled = true;
            return;
        }
    }
    out.present = walk;
    out.present.handWritten = false;
    out.present.adventure = who.baseName;
    out.present.title = who.title;
    out.present.type = who.type;
    out.present.opening = walk.openingRecorded && !openingDiffers ? walk.opening : recorder.opening();
    out.present.openingRecorded = true;
    out.present.steps = std::move(present);
}

} // namespace

int ReplayOutcome::differing() const
{
    return int(std::count_if(turns.begin(), turns.end(), [](const Turn &t) { return t.differs; }));
}

int ReplayOutcome::unrecorded() const
{
    return int(std::count_if(turns.begin(), turns.end(), [](const Turn &t) { return !t.recordedKnown; }));
}

QString ReplayOutcome::summary() const
{
    std::vector<int> numbers;
    for (const Turn &t : turns)
        if (t.differs && numbers.size() < std::size_t(SummaryTurns))
            numbers.push_back(t.number);
    return ReplaySummary({error, cancelled, played, differing(), unrecorded()}, numbers);
}

QString ReplaySummary(const ReplayCounts &counts, const std::vector<int> &firstDiffering)
{
    if (!counts.error.isEmpty())
        return counts.error;
    if (counts.cancelled)
        return u"cancelled after "_s + QString::number(std::max(0, counts.played - 1)) + u" turns"_s;
    QStringList parts;
    if (const int n = counts.differing; n > 0) {
        // A line, not a page: the window and the print list the turns.
        QStringList numbers;
        for (const int t : firstDiffering)
            if (numbers.size() < ReplayOutcome::SummaryTurns)
                numbers << (t == 0 ? u"the opening"_s : QString::number(t));
        const int more = n - int(numbers.size());
        parts << (n == 1 ? u"1 turn differs: "_s : QString::number(n) + u" turns differ: "_s) + numbers.join(u", "_s)
                     + (more > 0 ? u" and "_s + QString::number(more) + u" more"_s : QString());
    }
    if (const int n = counts.unrecorded; n > 0)
        parts << (n == 1 ? u"1 turn has"_s : QString::number(n) + u" turns have"_s) + u" no recorded answer"_s;
    return parts.isEmpty() ? u"plays as recorded"_s : parts.join(u"; "_s);
}

QString InputText(const Turn &turn)
{
    if (turn.number == 0)
        return u"(the opening)"_s;
    switch (turn.kind) {
    case StepKind::Command: return u"> "_s + turn.input;
    case StepKind::Answer: return u">> "_s + turn.input;
    case StepKind::Key: return u"[key]"_s;
    case StepKind::TimeOut: return u"[time-out]"_s;
    }
    return {};
}

bool SameAnswer(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // By words, without building the simplified texts.
    qsizetype i = 0, j = 0;
    const auto skip = [](const QString &s, qsizetype &k) {
        while (k < s.size() && s.at(k).isSpace())
            ++k;
    };
    for (;;) {
        skip(a, i);
        skip(b, j);
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        while (i < a.size() && j < b.size() && !a.at(i).isSpace() && !b.at(j).isSpace()) {
            if (a.at(i) != b.at(j))
                return false;
            ++i;
            ++j;
        }
        const bool endA = i == a.size() || a.at(i).isSpace();
        const bool endB = j == b.size() || b.at(j).isSpace();
        if (endA != endB)
            return false;
    }
}

namespace {

ReplayOutcome ReplaySteps(const StepSource &steps, const QString &adventurePath, const ReplayOptions &options)
{
    const Walkthrough &walk = steps.walk;
    ReplayOutcome out;
    const SharedStateKept kept;
    core::CloseDatabase();
    engine::resetEngineState();
    const DatabaseLent lent(options.database, adventurePath);
    Recorder recorder;
    ReplayHost host(recorder);
    engine::Engine engine(host);
    host.setEngine(&engine);
    engine.setKeptReading(options.reading);
    core::databaseState().DatabasePath = adventurePath;
    core::databaseState().DatabasePassword = core::DerivedPassword(adventurePath);
    core::setRandomStart(walk.randomStart);
    recorder.begin(walk.randomStart);
    engine::engineState().WordLettersRead = options.wordLetters;
    GiveDialogs(walk.openingDialogs);
    if (!engine.start()) {
        out.error = u"The adventure "_s + QFileInfo(adventurePath).fileName() + u" cannot be played."_s;
        return out;
    }
    host.runWaits();
    const AdventureIdentity who = LoadedAdventure(adventurePath);
    out.who = who;
    if (!options.anyAdventure)
        out.error = IdentityRefusal(walk, who, options.anyType);
    out.otherAdventure = !out.error.isEmpty();
    if (out.error.isEmpty())
        PlaySteps(steps, engine, host, recorder, options, who, out);
    // The options it tells the state by end with this replay.
    if (auto *saves = dynamic_cast<ReplaySaves *>(engine::savedGameKeeper()))
        saves->stateNow = {};
    engine.abort();
    return out;
}

} // namespace

ReplayOutcome Replay(const Walkthrough &walk, const QString &adventurePath, const ReplayOptions &options)
{
    std::size_t next = 0;
    return ReplaySteps({walk, walk.steps.size(),
                        [&]() -> const Step * { return next < walk.steps.size() ? &walk.steps[next++] : nullptr; }},
                       adventurePath, options);
}

ReplayOutcome Replay(StepReader &reader, const QString &adventurePath, const ReplayOptions &options)
{
    if (!reader.error().isEmpty()) {
        ReplayOutcome out;
        out.error = reader.error();
        return out;
    }
    // Nothing kept of the whole walkthrough: each turn goes to the caller.
    ReplayOptions own = options;
    own.withoutPresent = true;
    if (!own.eachTurn)
        own.eachTurn = [](const Turn &) {};
    Step step;
    return ReplaySteps(
        {reader.head(), reader.size(), [&]() -> const Step * { return reader.next(step) ? &step : nullptr; }},
        adventurePath, own);
}

ReplayOutcome ReplayFile(const QString &walkPath, const QString &adventurePath, const ReplayOptions &options)
{
    const ReadResult read = ReadWalkthrough(walkPath);
    if (!read.walk) {
        ReplayOutcome out;
        out.error = read.error;
        return out;
    }
    return Replay(*read.walk, adventurePath, options);
}

bool AcceptReplay(const QString &walkPath, const ReplayOutcome &outcome, QString *error)
{
    if (!outcome.error.isEmpty() || outcome.cancelled || outcome.present.steps.size() + 1 != outcome.turns.size()) {
        *error = u"There is no finished replay to accept."_s;
        return false;
    }
    const std::optional<QByteArray> bytes = ReadWalkthroughBytes(walkPath, error);
    if (!bytes)
        return false;
    const std::optional<QByteArray> text = AcceptedText(*bytes, outcome, error);
    return text && WriteWalkthroughText(walkPath, *text, error);
}

} // namespace orvix::walkthrough
