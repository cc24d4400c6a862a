#include "ReadBackVerdicts.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/WorkFiles.h"
#include "engine/AdventureLoader.h"
#include "engine/EntryLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// Whether a line changes the settings or how a word is read: the rules the
// game plays under.
bool ChangesSettings(const Cause &c)
{
    return c.wordLetters > 0 || std::any_of(c.onAdventure.begin(), c.onAdventure.end(), [](const core::RowChange &r) {
               return r.table.compare(u"adventure"_s, Qt::CaseInsensitive) == 0;
           });
}

} // namespace

// The proofs of the turns of one walkthrough: the games with causes applied
// are played once each, when a turn first needs them.
class TurnProver
{
public:
    // `lastTurn`: the last turn a proof may need; the games with causes
    // applied are played up to it.
    TurnProver(ReadBackProof &proof, const Walkthrough &walk, const Judgement &judged, std::size_t lastTurn)
        : m_proof(proof), m_causes(proof.m_causes), m_walk(walk), m_judged(judged), m_lastTurn(int(lastTurn))
    {
        // Where each turn answered otherwise stands among them, by turn.
        m_otherwise.assign(judged.played, kAlike);
        for (std::size_t i = 0; i < judged.otherwise.size(); ++i)
            if (judged.otherwise[i].turn < m_otherwise.size())
                m_otherwise[judged.otherwise[i].turn] = uint32_t(i);
        // Enough for every line alone on each side, a few sets of them and
        // the check that each line of the set found is needed.
        m_budget = 6 * int(m_causes.size()) + 96;
    }

    Verdict prove(std::size_t turn)
    {
        std::optional<Set> found = bestSingle(turn);
        if (!found)
            found = bestSet(turn);
        if (!found)
            return {Verdict::Kind::Unexplained, {}, {}, {}, 0};
        return explained(*found, turn);
    }

private:
    using Set = std::vector<int>; // lines applied to the adventure, in report order
    using Sets = std::vector<Set>;

    // One line alone, those that change least first: most turns need no
    // more, and no other line is played.
    std::optional<Set> bestSingle(std::size_t turn)
    {
        Sets singles;
        for (int c = 0; c < int(m_causes.size()); ++c)
            if (names(c, turn) && m_causes[size_t(c)].onAdventureSide())
                singles.push_back({c});
        std::stable_sort(singles.begin(), singles.end(), [this](const Set &a, const Set &b) { return weight(a) < weight(b); });
        for (const Set &single : singles)
            if (allowed(single, turn) && gives(single, turn))
                return single;
        return std::nullopt;
    }

    // The sets tried, fewest lines first: the lines that change this turn
    // (applied to the adventure, or undone on the read-back) by twos, each
    // with the settings (the rules the game plays under), together, with
    // the settings, and every line; the first that gives the answer is
    // brought down to the lines it needs.
    std::optional<Set> bestSet(std::size_t turn)
    {
        Set all, touching, settings;
        for (int c = 0; c < int(m_causes.size()); ++c) {
            const Cause &cause = m_causes[size_t(c)];
            // A line whose change cannot be made to the adventure, or leaves
            // a game that cannot be played, gives nothing in a set either:
            // it would only spoil the sets it stands in.
            if (!names(c, turn) || !cause.onAdventureSide() || !(answer({c}, false, turn) & Played))
                continue;
            all.push_back(c);
            if (touches(c, false, turn) || (cause.onReadBackSide() && touches(c, true, turn)))
                touching.push_back(c);
            if (ChangesSettings(cause))
                settings.push_back(c);
        }
        Sets sets;
        if (touching.size() <= kPairedLines)
            for (std::size_t i = 0; i < touching.size(); ++i)
                for (std::size_t j = i + 1; j < touching.size(); ++j)
                    sets.push_back({touching[i], touching[j]});
        for (const int c : touching)
            for (const int s : settings)
                if (c != s)
                    sets.push_back(Sorted({c, s}));
        sets.push_back(touching);
        Set withSettings = touching;
        withSettings.insert(withSettings.end(), settings.begin(), settings.end());
        sets.push_back(Sorted(withSettings));
        sets.push_back(all);
        // A change of the rules that takes the entries and rows the
        // conversion wrote stands with no line of those rows, which would
        // name them twice: each set that holds both is tried without the
        // one and without the other.
        for (std::size_t i = 0, made = sets.size(); i < made; ++i) {
            const Set set = sets[i];
            const auto rules = [this](int c) { return m_causes[size_t(c)].entriesOfReadBack; };
            const auto within = [this](int c) { return m_proof.m_withinRules[size_t(c)]; };
            if (std::none_of(set.begin(), set.end(), rules) || std::none_of(set.begin(), set.end(), within))
                continue;
            Set a, b;
            std::copy_if(set.begin(), set.end(), std::back_inserter(a), [&](int c) { return !within(c); });
            std::copy_if(set.begin(), set.end(), std::back_inserter(b), [&](int c) { return !rules(c); });
            sets.push_back(std::move(a));
            sets.push_back(std::move(b));
        }
        std::stable_sort(sets.begin(), sets.end(), [this](const Set &a, const Set &b) { return weight(a) < weight(b); });
        sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
        for (const Set &set : sets) {
            if (set.size() < 2 || !gives(set, turn))
                continue;
            // A line kept only to stand beside a change of the rules is no
            // cause: the set is brought down by the answer alone.
            if (auto smallest = smallestOf(set, turn); smallest && allowed(*smallest, turn))
                return smallest;
        }
        return std::nullopt;
    }

    // Lines that change a turn are tried by twos up to this many of them.
    static constexpr std::size_t kPairedLines = 12;

    static Set Sorted(Set set)
    {
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        return set;
    }

    // The set with each line left out that the rest do without, until every
    // line left is needed: without any one, the answer is not given. None
    // when that cannot be told (the proof's plays ran out).
    std::optional<Set> smallestOf(Set set, std::size_t turn)
    {
        // Passes over the lines until one leaves none out: a line kept in
        // an earlier pass is tried again beside fewer others.
        for (bool less = true; less;) {
            less = false;
            for (std::size_t i = 0; i < set.size() && set.size() > 1;) {
                Set without = set;
                without.erase(without.begin() + std::ptrdiff_t(i));
                if (gives(without, turn)) {
                    set = std::move(without);
                    less = true;
                    continue;
                }
                if (m_budget <= 0 && !played(without, false))
                    return std::nullopt;
                ++i;
            }
        }
        return set;
    }

    // The verdict naming `set` and, beside a change of the rules, the notes
    // of those rules that cover the turn.
    Verdict explained(const Set &set, std::size_t turn) const
    {
        Verdict out{Verdict::Kind::Explained, set, {}, {}, 0};
        if (std::any_of(set.begin(), set.end(), [this](int c) { return !m_causes[size_t(c)].standsAlone; }))
            for (const int r : reasons(turn))
                if (std::find(set.begin(), set.end(), r) == set.end())
                    out.reasons.push_back(r);
        out.causes.insert(out.causes.end(), out.reasons.begin(), out.reasons.end());
        // What a line applies is what its text says: the lines of the rows
        // it applies beside its own are named with it.
        for (const int c : set)
            for (const QString &line : m_causes[size_t(c)].namesBeside)
                for (int b = 0; b < int(m_causes.size()); ++b)
                    if (m_causes[size_t(b)].line == line
                        && std::find(out.causes.begin(), out.causes.end(), b) == out.causes.end()) {
                        out.causes.push_back(b);
                        out.beside.push_back(b);
                    }
        std::sort(out.causes.begin(), out.causes.end());
        std::sort(out.beside.begin(), out.beside.end());
        return out;
    }

    // The notes of the rules that cover `turn`; where none does, the lines
    // that cover it beside a change of those rules.
    std::vector<int> reasons(std::size_t turn) const
    {
        std::vector<int> out;
        for (int c = 0; c < int(m_causes.size()); ++c)
            if (m_causes[size_t(c)].reason && m_causes[size_t(c)].namesInput && names(c, turn))
                out.push_back(c);
        if (out.empty() && turn < m_otherwise.size() && m_otherwise[turn] != kAlike)
            for (int c = 0; c < int(m_causes.size()); ++c)
                if (const Cause &cause = m_causes[size_t(c)];
                    cause.coversInput && cause.coversInput(m_judged.otherwise[m_otherwise[turn]].input))
                    out.push_back(c);
        return out;
    }

    // How much a set changes: its lines, then the rows they change (the
    // line that names the least is the one that says most of this turn).
    std::pair<std::size_t, std::size_t> weight(const Set &set) const
    {
        std::size_t rows = 0;
        for (const int c : set)
            rows += m_causes[size_t(c)].onAdventure.size() + (m_causes[size_t(c)].wordLetters > 0 ? 1 : 0);
        return {set.size(), rows};
    }

    // Whether `set` may be named: a set of changes of the rules alone only
    // where a note of those rules covers the turn.
    bool allowed(const Set &set, std::size_t turn) const
    {
        return std::any_of(set.begin(), set.end(), [this](int c) { return m_causes[size_t(c)].standsAlone; })
               || !reasons(turn).empty();
    }

    // Whether the adventure with the changes of `set` applied answers `turn`
    // as the read-back does.
    bool gives(const Set &set, std::size_t turn)
    {
        return !set.empty() && (answer(set, false, turn) & GivesReadBack);
    }

    bool played(const Set &set, bool readBack) const { return m_played.count(std::pair{readBack, set}) > 0; }

    // Whether line `c` names what `turn` typed, as a cause of its answer
    // must.
    bool names(int c, std::size_t turn) const
    {
        return turn < m_otherwise.size() && m_otherwise[turn] != kAlike
               && m_causes[size_t(c)].names(m_judged.otherwise[m_otherwise[turn]].input);
    }

    // Whether line `c` alone changes the answer to `turn` on its side.
    bool touches(int c, bool readBack, std::size_t turn)
    {
        const uint8_t changed = answer({c}, readBack, turn);
        return (changed & Played) && !(changed & AsPlain);
    }

    // What the game with `set` applied on its side answers to `turn`
    // (Played, GivesReadBack, AsPlain); 0 when that game cannot be made or
    // played, or the turn is no turn the games answer otherwise.
    enum Answered : uint8_t { Played = 1, GivesReadBack = 2, AsPlain = 4 };
    uint8_t answer(const std::vector<int> &set, bool readBack, std::size_t turn)
    {
        const auto key = std::pair{readBack, set};
        auto found = m_played.find(key);
        if (found == m_played.end()) {
            if (m_budget <= 0)
                return 0; // no further proof is tried: the turn stays unexplained
            --m_budget;
            found = m_played.emplace(key, play(set, readBack)).first;
        }
        return turn < found->second.size() ? found->second[turn] : 0;
    }

    // Of a turn the games answer otherwise, what the game with a set
    // applied answers (Answered), into `out` as the turn is played: a long
    // walkthrough's proof keeps no answer.
    void answered(const Turn &turn, bool readBack, std::vector<uint8_t> &out) const
    {
        const std::size_t t = std::size_t(turn.number);
        if (t >= m_otherwise.size() || m_otherwise[t] == kAlike)
            return;
        const TurnOtherwise &judged = m_judged.otherwise[m_otherwise[t]];
        if (out.size() <= t)
            out.resize(m_otherwise.size(), 0);
        out[t] = Played | (SameAnswer(turn.present, judged.readBack) ? GivesReadBack : 0)
                 | (SameAnswer(turn.present, readBack ? judged.readBack : judged.written) ? AsPlain : 0);
    }

    std::vector<uint8_t> play(const std::vector<int> &set, bool readBack)
    {
        ReadBackProof::Game &game = m_proof.game(readBack);
        if (!game.error.isEmpty())
            return {};
        std::vector<uint8_t> out;
        try {
            const bool entries = !readBack && std::any_of(set.begin(), set.end(), [this](int c) {
                return m_causes[size_t(c)].entriesOfReadBack;
            });
            const std::vector<core::RowChange> changes = m_proof.changesOf(set, readBack);
            QStringList tables;
            for (const core::RowChange &change : changes)
                tables << change.table;
            const bool changesEntries = std::any_of(changes.begin(), changes.end(), [](const core::RowChange &c) {
                return c.table.compare(u"processtables"_s, Qt::CaseInsensitive) == 0;
            });
            if (entries && game.reading && !game.readingWithEntries)
                m_proof.readWithEntries(game);
            // With the read-back's entries taken, the reading made of them
            // is the one the set's other changes are read against.
            engine::KeptReading *reading = entries ? game.readingWithEntries.get() : game.reading.get();
            // The engine reads entries only as it loads: the read-back's
            // stand in the copy's table only where a load reads them there
            // (a set that changes them besides, whose rows no log names, is
            // read whole), kept in the copy once, before any set.
            const bool inTable = entries && (!reading || reading->readsEntriesAfter(tables));
            if (inTable && !m_proof.keepReadBackEntries(*game.db))
                return out;
            if (inTable && changesEntries)
                reading = nullptr;
            // The changes stand for this replay only.
            const core::Connection::Transaction changed(*game.db);
            QString error;
            if (inTable)
                m_proof.takeReadBackEntries(*game.db);
            if (!core::ApplyRowChanges(*game.db, changes, &error))
                return out;
            // Only the tables the set changed are read again.
            if (reading)
                reading->setChanged(tables);
            ReplayOptions options;
            options.anyType = true;
            options.anyAdventure = true;
            options.database = &game.db;
            // Each turn from where the adventure stood before it: the
            // changes answer for that turn, not for the turns before it
            // (a parting there is a turn that follows), and the read-back's
            // state is no ground of a verdict. A setting changed gives the
            // copy its own start; the flags only the read-back's entries
            // name are the copy's own, as those entries keep them.
            if (!readBack) {
                options.from = &m_judged.positions;
                options.fromStart = &m_judged.start;
                if (entries)
                    options.ownFlags = m_proof.entriesOwnFlags();
            }
            options.withoutPresent = true;
            options.reading = reading;
            options.progress = [this](int done, int) { return m_proof.stillGoing() && done < m_lastTurn; };
            if (!readBack)
                for (const int c : set)
                    options.wordLetters = std::max(options.wordLetters, m_causes[size_t(c)].wordLetters);
            std::vector<uint8_t> answers;
            options.eachTurn = [&](const Turn &turn) { answered(turn, readBack, answers); };
            const ReplayOutcome outcome = Replay(m_walk, game.path, options);
            if (!outcome.error.isEmpty())
                return out;
            out = std::move(answers);
        } catch (const core::OrvixError &) {
            out.clear(); // the copy cannot be changed: no answer
        }
        return out;
    }

    ReadBackProof &m_proof;
    const std::vector<Cause> &m_causes;
    const Walkthrough &m_walk;
    const Judgement &m_judged;
    const int m_lastTurn;
    std::map<std::pair<bool, std::vector<int>>, std::vector<uint8_t>> m_played;
    // By turn: its index in the judgement's turns answered otherwise, or
    // kAlike.
    std::vector<uint32_t> m_otherwise;
    static constexpr uint32_t kAlike = ~uint32_t(0);
    int m_budget = 0;
};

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
    for (Cause &c : m_causes)
        if (c.onAdventure.empty() && c.wordLetters == 0)
            c.onAdventure = core::Inverse(c.undoOnReadBack);
    // The lines whose rows a change of the rules takes whole: any of the
    // entries, or a row it changes itself.
    QSet<QString> taken;
    const auto rowOf = [](const core::RowChange &r) {
        QString key = r.table.toLower();
        for (auto it = r.key.cbegin(); it != r.key.cend(); ++it)
            key += u'|' + it.key().toLower() + u'=' + it.value().toString();
        return key;
    };
    bool entries = false;
    for (const Cause &c : m_causes)
        if (c.entriesOfReadBack) {
            entries = true;
            for (const core::RowChange &r : c.onAdventure)
                taken.insert(rowOf(r));
        }
    m_withinRules.assign(m_causes.size(), false);
    for (std::size_t i = 0; i < m_causes.size() && entries; ++i) {
        const Cause &c = m_causes[i];
        m_withinRules[i] = !c.entriesOfReadBack && std::any_of(c.onAdventure.begin(), c.onAdventure.end(), [&](const core::RowChange &r) {
                               return r.table.compare(u"processtables"_s, Qt::CaseInsensitive) == 0 || taken.contains(rowOf(r));
                           });
    }
}

ReadBackProof::~ReadBackProof() = default;

const QList<int> &ReadBackProof::entriesOwnFlags()
{
    if (!m_entriesOwnFlags) {
        QList<int> own;
        for (const int f : NamedFlags(m_readBack))
            if (!m_namedFlags.contains(f))
                own << f;
        m_entriesOwnFlags = own;
    }
    return *m_entriesOwnFlags;
}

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

std::vector<core::RowChange> ReadBackProof::changesOf(const std::vector<int> &causes, bool readBack) const
{
    std::vector<core::RowChange> changes;
    // Undone last first: a line that follows another on a row (a tag lost
    // after another) is undone from the text the read-back holds.
    std::vector<int> order = causes;
    if (readBack)
        std::reverse(order.begin(), order.end());
    for (const int c : order) {
        const Cause &cause = m_causes[size_t(c)];
        const auto &rows = readBack ? cause.undoOnReadBack : cause.onAdventure;
        changes.insert(changes.end(), rows.begin(), rows.end());
    }
    return changes;
}

namespace {
// The table of a copy of the adventure that keeps the read-back's entries.
const QString kReadBackEntries = u"orvix_proof_readback_entries"_s;
// The name the copy's own entries take while the read-back's stand in.
const QString kOwnEntries = u"orvix_proof_own_entries"_s;
} // namespace

bool ReadBackProof::keepReadBackEntries(core::Connection &db)
{
    // Written once, outside every set's transaction: each set then takes
    // them by one statement.
    if (m_readBackEntriesKept)
        return *m_readBackEntriesKept;
    m_readBackEntriesKept = false;
    core::Connection back;
    if (back.open(m_readBack, core::DerivedPassword(m_readBack)) != core::Connection::OpenStatus::Ok)
        return false;
    // The columns both games have.
    QSet<QString> own;
    for (const core::ColumnInfo &c : db.columns(u"processtables"_s))
        own.insert(c.name.toLower());
    QStringList names;
    for (const core::ColumnInfo &c : back.columns(u"processtables"_s))
        if (own.contains(c.name.toLower()))
            names << core::QuoteIdentifier(c.name);
    if (names.isEmpty())
        return false;
    const QString columns = names.join(u", "_s);
    core::Connection::Transaction writing(db);
    db.execute(u"CREATE TABLE "_s + kReadBackEntries + u" AS SELECT "_s + columns + u" FROM processtables WHERE 0"_s);
    const QString insert = u"INSERT INTO "_s + kReadBackEntries + u" ("_s + columns + u") VALUES (?"_s
                           + u", ?"_s.repeated(names.size() - 1) + u')';
    db.copyRowsFrom(back, u"SELECT "_s + columns + u" FROM processtables"_s, insert);
    // The order each load reads the entries in, kept with the table.
    db.execute(u"CREATE INDEX orvix_proof_readback_order ON "_s + kReadBackEntries + u" (estype, w1num, w2num, canum)"_s);
    writing.commit();
    m_readBackEntriesKept = true;
    return true;
}

void ReadBackProof::takeReadBackEntries(core::Connection &db)
{
    // Within the set's transaction, which its rollback undoes: the tables
    // trade names, and no row is written (the copy's own entries logged as
    // changed by none, the read-back's read by the reading made of them).
    db.execute(u"ALTER TABLE processtables RENAME TO "_s + kOwnEntries);
    db.execute(u"ALTER TABLE "_s + kReadBackEntries + u" RENAME TO processtables"_s);
}

void ReadBackProof::readWithEntries(Game &game)
{
    // The read-back's own reading holds its entries as read from the very
    // rows the copy would keep: they stand in the copy's reading, and
    // nothing is read.
    if (const Game &back = m_games[1]; game.reading && back.reading) {
        auto kept = std::make_unique<engine::KeptReading>();
        if (kept->keepWithEntriesOf(*game.reading, *back.reading)) {
            game.readingWithEntries = std::move(kept);
            return;
        }
    }
    if (!keepReadBackEntries(*game.db))
        return;
    // Read in a transaction of its own that is rolled back: the copy keeps
    // its own entries, and each set takes the read-back's again, in the
    // same rows.
    try {
        const core::Connection::Transaction reading(*game.db);
        takeReadBackEntries(*game.db);
        auto kept = std::make_unique<engine::KeptReading>();
        if (kept->read(*game.db).ok)
            game.readingWithEntries = std::move(kept);
    } catch (const core::OrvixError &) {
        // Each set with them then reads its entries whole.
    }
}

ReadBackProof::Game &ReadBackProof::game(bool readBack)
{
    Game &game = m_games[readBack ? 1 : 0];
    if (!game.error.isEmpty() || (game.db && game.db->isOpen()))
        return game;
    // A work folder the next start removes when a kill ends the proof.
    if (!m_folder)
        m_folder = std::make_unique<core::PendingWorkFolder>(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!m_folder->isValid()) {
        game.error = m_folder->errorString();
        return game;
    }
    // The copy keeps its file's name in a folder of its own: its key is
    // the one its name gives.
    const QString source = readBack ? m_readBack : m_written;
    const QString folder = m_folder->filePath(readBack ? u"2"_s : u"1"_s);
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
        return game;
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
    return game;
}

Judgement ReadBackProof::judge(const Walkthrough &walk)
{
    Judgement out;
    m_done = 0;
    out.cancelled = !stillGoing();
    if (out.cancelled)
        return out;
    // Each game is played on the proof's copy of it, read once: that
    // reading then serves the replay of every set of changes besides. A
    // copy that cannot be made leaves the game played from its file.
    const auto played = [this, &walk](bool readBack, ReplayOptions options) {
        Game &copy = game(readBack);
        if (!copy.error.isEmpty() || !copy.reading)
            return Replay(walk, readBack ? m_readBack : m_written, options);
        copy.reading->setChanged({});
        options.database = &copy.db;
        options.reading = copy.reading.get();
        return Replay(walk, copy.path, options);
    };
    ReplayOptions read;
    read.states = true;
    read.stateFlags = m_namedFlags;
    read.withoutPresent = true;
    // The read-back is this adventure's by how it was made; the file's
    // format may carry neither its name nor its rules.
    read.anyType = true;
    read.anyAdventure = true;
    read.progress = [this](int done, int total) { return playedTurn(done, total, true); };
    // Of the read-back's turns, the answers and states, until the adventure
    // has played: then only the turns answered otherwise keep an answer.
    std::vector<QString> backAnswers;
    std::vector<std::size_t> backStates;
    read.eachTurn = [&](const Turn &turn) {
        backAnswers.push_back(turn.present);
        backStates.push_back(turn.state);
    };
    const ReplayOutcome readBack = played(true, read);
    // The adventure's positions are kept only before the turns that a
    // proof plays from: those the read-back answers otherwise.
    ReplayOptions own = read;
    own.anyType = own.anyAdventure = false;
    own.positions = &out.positions;
    own.keepPosition = [&backAnswers](std::size_t step, const QString &answer) {
        return step == 0 || step + 1 >= backAnswers.size() || !SameAnswer(answer, backAnswers[step + 1]);
    };
    own.progress = [this](int done, int total) { return playedTurn(done, total, false); };
    std::vector<bool> parted;
    own.eachTurn = [&](const Turn &turn) {
        const auto t = std::size_t(turn.number);
        if (t >= backAnswers.size())
            return;
        parted.push_back(turn.state != backStates[t]);
        if (!SameAnswer(turn.present, backAnswers[t]))
            out.otherwise.push_back({t, turn.kind, turn.input, turn.present, backAnswers[t], 0});
    };
    ReplayOutcome written;
    if (!m_cancelled)
        written = played(false, own);
    std::vector<QString>().swap(backAnswers);
    std::vector<std::size_t>().swap(backStates);
    PositionTrail::Reader first(out.positions); // the position read lives in the reader
    if (const engine::GamePosition *start = first.at(0))
        out.start = start->numbers;
    out.cancelled = m_cancelled;
    if (out.cancelled)
        return out;
    out.error = written.error.isEmpty() ? readBack.error : written.error;
    if (!out.error.isEmpty()) {
        out.otherwise.clear();
        return out;
    }
    out.played = parted.size();
    const std::size_t last = out.otherwise.empty() ? 0 : out.otherwise.back().turn;
    TurnProver prover(*this, walk, out, last);
    // Each verdict once: a run of turns that follow from one turn, or that
    // one line explains, takes one.
    std::map<Verdict, uint32_t> kept;
    const auto keep = [&](const Verdict &v) {
        const auto [at, made] = kept.try_emplace(v, uint32_t(out.distinct.size()));
        if (made)
            out.distinct.push_back(v);
        return at->second;
    };
    // Where the run of turns the games stand parted after began: the turn
    // they parted at.
    std::size_t partedFrom = 0;
    for (std::size_t t = 0, next = 0; t < out.played && next < out.otherwise.size(); ++t) {
        if (t == 0 || !parted[t - 1])
            partedFrom = t;
        TurnOtherwise &turn = out.otherwise[next];
        if (turn.turn != t)
            continue;
        ++next;
        m_done = kPlayedShare + (1 - kPlayedShare) * double(t) / double(out.played);
        Verdict verdict = prover.prove(t);
        // The turn the games parted at, when they have not met again since:
        // whether that turn answered alike or not, what differs now and no
        // line gives plays from the states it left.
        if (partedFrom < t && verdict.kind == Verdict::Kind::Unexplained)
            verdict = {Verdict::Kind::Follows, {}, {}, {}, int(partedFrom)};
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
