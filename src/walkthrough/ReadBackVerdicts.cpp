#include "ReadBackVerdicts.h"
#include "TurnProver.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/WorkFiles.h"
#include "engine/AdventureLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

bool Judgement::unexplained() const
{
    return !error.isEmpty() || std::any_of(distinct.begin(), distinct.end(), [](const Verdict &v) {
               return v.kind == Verdict::Kind::Unexplained;
           });
}

ReadBackProof::ReadBackProof(const QString &writtenPath, const QString &readBackPath, std::vector<Cause> causes)
    : m_written(writtenPath), m_readBack(readBackPath), m_causes(std::move(causes)),
      m_namedFlags(NamedFlags(writtenPath))
{
    // A line known only by its change undone on the read-back (a rule of
    // the rules the read-back plays under) is proven as every other: its
    // change made to the adventure, the other way round.
    for (std::size_t i = 0; i < m_causes.size(); ++i) {
        Cause &c = m_causes[i];
        if (c.conversion && m_converting < 0)
            m_converting = int(i);
        else if (c.onAdventure.empty() && c.wordLetters == 0 && !c.conversion)
            c.onAdventure = core::Inverse(c.undoOnReadBack);
    }
}

ReadBackProof::~ReadBackProof() = default;

bool ReadBackProof::stillGoing()
{
    m_cancelled = m_cancelled || (going && !going());
    return !m_cancelled;
}

namespace {
// The share of a walkthrough's proof its two plain games take: the proof
// of its turns, which plays the copies, takes the rest.
constexpr double kPlayedShare = 0.1;
} // namespace

bool ReadBackProof::playedTurn(int turn, int turns, bool readBack)
{
    const double game = turns > 0 ? double(turn) / turns : 1.0;
    m_done = kPlayedShare / 2 * ((readBack ? 0 : 1) + game); // the read-back is played first
    return stillGoing();
}

std::vector<core::RowChange> ReadBackProof::changesOf(const std::vector<int> &causes, Side side)
{
    std::vector<core::RowChange> changes;
    if (side == Side::ReadBack) {
        // Undone last first: a line that follows another on a row (a tag
        // lost after another) is undone from the text the read-back holds.
        for (auto c = causes.rbegin(); c != causes.rend(); ++c) {
            const std::vector<core::RowChange> &rows = m_causes[size_t(*c)].undoOnReadBack;
            changes.insert(changes.end(), rows.begin(), rows.end());
        }
        return changes;
    }
    Game &copy = game(side);
    const bool converted = side == Side::Converted;
    // Each row once, as the first line that names it makes it held.
    QSet<QString> done;
    for (const int c : causes) {
        if (c < 0) {
            const std::vector<core::RowChange> undone = core::Inverse(m_causes[size_t(-c - 1)].onAdventure);
            changes.insert(changes.end(), undone.begin(), undone.end());
            continue;
        }
        const Cause &cause = m_causes[size_t(c)];
        if (!converted && cause.besideConversionOnly)
            continue;
        auto held = copy.heldOf.find(c);
        if (held == copy.heldOf.end()) {
            if (!copy.held)
                throw core::OrvixError(u"The read-back cannot be read."_s);
            held = copy.heldOf.emplace(c, copy.held->changes(cause.onAdventure, converted)).first;
        }
        const QSet<QString> before = done;
        for (const HeldRows::Held &h : held->second)
            if (!before.contains(h.row)) {
                changes.push_back(h.change);
                done.insert(h.row);
            }
        // Beside the adventure's own rules a line's other rows are its own
        // changes, as it names them.
        if (!converted)
            for (const core::RowChange &r : cause.onAdventure)
                if (r.table.compare(u"vocabulary"_s, Qt::CaseInsensitive) != 0)
                    changes.push_back(r);
    }
    return changes;
}

QSet<QString> ReadBackProof::rowsTouched(const std::vector<int> &causes, Side side)
{
    // The changes made first: each line's held rows are then known.
    changesOf(causes, side);
    QSet<QString> out;
    for (const int c : causes)
        if (const auto held = game(side).heldOf.find(c); held != game(side).heldOf.end())
            for (const HeldRows::Held &h : held->second)
                out.insert(h.changed);
    return out;
}

ReadBackProof::Game &ReadBackProof::game(Side side)
{
    Game &game = m_games[int(side)];
    if (!game.error.isEmpty() || (game.db && game.db->isOpen()))
        return game;
    // A work folder the next start removes when a kill ends the proof.
    if (!m_folder)
        m_folder = std::make_unique<core::PendingWorkFolder>(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!m_folder->isValid()) {
        game.error = m_folder->errorString();
        return game;
    }
    if (side == Side::Converted && m_converting < 0) {
        game.error = u"No line changes the type."_s;
        return game;
    }
    // The copy keeps its file's name in a folder of its own: its key is
    // the one its name gives.
    const QString source = side == Side::ReadBack ? m_readBack : m_written;
    const QString folder = m_folder->filePath(QString::number(int(side) + 1));
    if (game.path.isEmpty()) {
        game.path = folder + u'/' + QFileInfo(source).fileName();
        if (!QDir().mkpath(folder) || !QFile::copy(source, game.path)) {
            game.error = u"The adventure cannot be copied to "_s + folder + u'.';
            return game;
        }
    }
    game.db = std::make_unique<core::Connection>();
    if (game.db->open(game.path, core::DerivedPassword(game.path), &game.error) != core::Connection::OpenStatus::Ok) {
        if (game.error.isEmpty())
            game.error = u"The adventure cannot be copied to "_s + folder + u'.';
        game.db.reset();
        return game;
    }
    if (side == Side::Converted) {
        // Converted once, as the writer converts the game: each set beside
        // the change of type is played on it. The flags only its entries
        // name are its own, as the read-back's would be.
        if (!m_causes[size_t(m_converting)].conversion->convert(*game.db, &game.error)) {
            game.db.reset();
            if (game.error.isEmpty())
                game.error = u"The adventure cannot be converted."_s;
            return game;
        }
        for (const int f : NamedFlags(*game.db))
            if (!m_namedFlags.contains(f))
                game.ownFlags << f;
    }
    try {
        // A copy of our own, its every change undone: nothing of it needs
        // to reach the disk, and its pages read once stay read.
        game.db->query(u"PRAGMA locking_mode = EXCLUSIVE"_s);
        game.db->query(u"PRAGMA journal_mode = MEMORY"_s);
        game.db->execute(u"PRAGMA synchronous = OFF"_s);
    } catch (const core::OrvixError &) {
        // Slower, not otherwise.
    }
    // Read once: each set's replay reads again only the tables it changed.
    game.reading = std::make_unique<engine::KeptReading>();
    if (!game.reading->read(*game.db).ok)
        game.reading.reset();
    // The lines' rows as the read-back holds them, against this copy.
    if (side != Side::ReadBack) {
        Game &back = this->game(Side::ReadBack);
        if (back.db) {
            std::function<std::optional<qint64>(qint64)> entryOf;
            if (side == Side::Converted)
                entryOf = [conversion = m_causes[size_t(m_converting)].conversion](qint64 canum) {
                    return conversion->entryOf(canum);
                };
            game.held = std::make_unique<HeldRows>(*game.db, *back.db, std::move(entryOf));
        }
    }
    return game;
}

namespace {

// What the comparison of two answers needs of one, by its words as
// SameAnswer compares them: a hash of them, and of the game's state after
// it.
struct TurnMark
{
    quint64 answer = 0, state = 0;
};

quint64 AnswerWordsHash(const QString &answer)
{
    size_t hash = 0;
    qsizetype from = -1;
    for (qsizetype i = 0; i <= answer.size(); ++i) {
        const bool blank = i == answer.size() || answer.at(i).isSpace();
        if (!blank && from < 0) {
            from = i;
        } else if (blank && from >= 0) {
            hash = qHashMulti(hash, QStringView(answer).mid(from, i - from));
            from = -1;
        }
    }
    return quint64(hash);
}

// The read-back's turns as marks, in a file of the proof's work folder, so
// that the adventure's game is compared with it turn by turn: neither
// game's answers are held, however many turns the walkthrough has.
class TurnMarks
{
public:
    explicit TurnMarks(const QString &path) : m_file(path) {}
    ~TurnMarks() { m_file.remove(); }
    bool open() { return m_file.open(QIODevice::ReadWrite | QIODevice::Truncate); }
    QString errorString() const { return m_file.errorString(); }
    void add(const TurnMark &mark)
    {
        m_ok = m_ok && m_file.write(reinterpret_cast<const char *>(&mark), sizeof mark) == qint64(sizeof mark);
        ++m_count;
    }
    std::size_t count() const { return m_count; }
    bool ok() const { return m_ok; }
    // From the first, once every mark is written.
    bool rewind() { return m_ok && m_file.flush() && m_file.seek(0); }
    bool next(TurnMark &mark)
    {
        return m_file.read(reinterpret_cast<char *>(&mark), sizeof mark) == qint64(sizeof mark);
    }

private:
    QFile m_file;
    std::size_t m_count = 0;
    bool m_ok = true;
};

} // namespace

Judgement ReadBackProof::judge(const Walkthrough &walk)
{
    return judged([&walk](const QString &path, const ReplayOptions &options) { return Replay(walk, path, options); });
}

Judgement ReadBackProof::judge(StepReader &steps)
{
    if (!steps.error().isEmpty()) {
        Judgement refused;
        refused.error = steps.error();
        return refused;
    }
    return judged([&steps](const QString &path, const ReplayOptions &options) {
        steps.rewind();
        return Replay(steps, path, options);
    });
}

ReplayOutcome ReadBackProof::played(const StepsPlayed &steps, bool readBack, ReplayOptions options)
{
    // Each game is played on the proof's copy of it, read once: that
    // reading then serves the replay of every set of changes besides. A
    // copy that cannot be made leaves the game played from its file.
    Game &copy = game(readBack ? Side::ReadBack : Side::Adventure);
    if (!copy.error.isEmpty() || !copy.reading)
        return steps(readBack ? m_readBack : m_written, options);
    copy.reading->setChanged({});
    options.database = &copy.db;
    options.reading = copy.reading.get();
    return steps(copy.path, options);
}

void ReadBackProof::readBackAnswers(const StepsPlayed &steps, ReplayOptions options, Judgement &out)
{
    // Played again up to the last turn answered otherwise.
    std::size_t next = 0;
    const std::size_t last = out.otherwise.back().turn;
    options.states = false;
    options.progress = [this, last](int done, int) { return stillGoing() && std::size_t(done) < last; };
    options.eachTurn = [&](const Turn &turn) {
        if (next < out.otherwise.size() && out.otherwise[next].turn == std::size_t(turn.number))
            out.otherwise[next++].readBack = turn.present;
    };
    played(steps, true, options);
}

bool ReadBackProof::compared(const StepsPlayed &steps, Judgement &out)
{
    game(Side::ReadBack);
    if (!m_folder || !m_folder->isValid()) {
        out.error = m_folder ? m_folder->errorString() : u"No work folder can be made."_s;
        return false;
    }
    TurnMarks marks(m_folder->filePath(u"turns"_s));
    if (!marks.open()) {
        out.error = u"The work file "_s + m_folder->filePath(u"turns"_s) + u" cannot be written: "_s
                    + marks.errorString();
        return false;
    }
    ReplayOptions read;
    read.states = true;
    read.stateFlags = m_namedFlags;
    read.withoutPresent = true;
    // The read-back is this adventure's by how it was made; the file's
    // format may carry neither its name nor its rules.
    read.anyType = true;
    read.anyAdventure = true;
    read.progress = [this](int done, int total) { return playedTurn(done, total, true); };
    read.eachTurn = [&marks](const Turn &turn) { marks.add({AnswerWordsHash(turn.present), turn.state}); };
    const ReplayOutcome readBack = played(steps, true, read);
    if (m_cancelled)
        return false;
    if (!readBack.error.isEmpty()) {
        out.error = readBack.error;
        return false;
    }
    if (!marks.rewind()) {
        out.error = u"The work file "_s + m_folder->filePath(u"turns"_s) + u" cannot be written: "_s
                    + marks.errorString();
        return false;
    }
    // The adventure's positions are kept only before the turns that a
    // proof plays from: those the read-back answers otherwise.
    ReplayOptions own = read;
    own.anyType = own.anyAdventure = false;
    own.positions = &out.positions;
    bool lastOtherwise = true; // the turn just played answered otherwise, or the read-back has none such
    own.keepPosition = [&lastOtherwise](std::size_t step, const QString &) { return step == 0 || lastOtherwise; };
    own.progress = [this](int done, int total) { return playedTurn(done, total, false); };
    std::size_t partedFrom = 0;
    bool parted = false;
    own.eachTurn = [&](const Turn &turn) {
        const auto t = std::size_t(turn.number);
        TurnMark mark;
        lastOtherwise = t >= marks.count() || !marks.next(mark);
        if (lastOtherwise)
            return;
        ++out.played;
        // The run of turns the games stand parted after begins at the
        // turn they parted at.
        if (t == 0 || !parted)
            partedFrom = t;
        parted = turn.state != mark.state;
        lastOtherwise = AnswerWordsHash(turn.present) != mark.answer;
        if (lastOtherwise)
            out.otherwise.push_back({t, turn.kind, turn.input, turn.present, QString(), 0, partedFrom});
    };
    const ReplayOutcome written = played(steps, false, own);
    if (m_cancelled)
        return false;
    if (!written.error.isEmpty()) {
        out.error = written.error;
        return false;
    }
    // The read-back's answers of those turns alone.
    if (!out.otherwise.empty())
        readBackAnswers(steps, read, out);
    return !m_cancelled;
}

Judgement ReadBackProof::judged(const StepsPlayed &steps)
{
    Judgement out;
    m_done = 0;
    out.cancelled = !stillGoing();
    if (out.cancelled)
        return out;
    const bool compares = compared(steps, out);
    PositionTrail::Reader first(out.positions); // the position read lives in the reader
    if (const engine::GamePosition *start = first.at(0))
        out.start = start->numbers;
    out.cancelled = m_cancelled;
    if (out.cancelled || !compares) {
        out.otherwise.clear();
        return out;
    }
    const std::size_t last = out.otherwise.empty() ? 0 : out.otherwise.back().turn;
    TurnProver prover(*this, steps, out, last);
    // Each verdict once: a run of turns that follow from one turn, or that
    // one line explains, takes one.
    std::map<Verdict, uint32_t> kept;
    const auto keep = [&](const Verdict &v) {
        const auto [at, made] = kept.try_emplace(v, uint32_t(out.distinct.size()));
        if (made)
            out.distinct.push_back(v);
        return at->second;
    };
    for (TurnOtherwise &turn : out.otherwise) {
        const std::size_t t = turn.turn;
        m_done = kPlayedShare + (1 - kPlayedShare) * double(t) / double(std::max<std::size_t>(out.played, 1));
        Verdict verdict = prover.prove(t);
        // The turn the games parted at, when they have not met again since:
        // whether that turn answered alike or not, what differs now and no
        // line gives plays from the states it left.
        if (turn.partedFrom < t && verdict.kind == Verdict::Kind::Unexplained)
            verdict = {Verdict::Kind::Follows, {}, {}, {}, int(turn.partedFrom)};
        turn.verdict = keep(verdict);
        if (m_cancelled) {
            out.cancelled = true;
            out.otherwise.clear();
            out.distinct.clear();
            return out;
        }
    }
    return out;
}

const TurnOtherwise *Judgement::at(std::size_t turn) const
{
    const auto found = std::lower_bound(otherwise.begin(), otherwise.end(), turn,
                                        [](const TurnOtherwise &o, std::size_t t) { return o.turn < t; });
    return found != otherwise.end() && found->turn == turn ? &*found : nullptr;
}

const Verdict &Judgement::verdict(std::size_t turn) const
{
    static const Verdict same;
    const TurnOtherwise *o = at(turn);
    return o && o->verdict < distinct.size() ? distinct[o->verdict] : same;
}

} // namespace orvix::walkthrough
