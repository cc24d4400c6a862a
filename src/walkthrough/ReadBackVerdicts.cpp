#include "ReadBackVerdicts.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/WorkFiles.h"
#include "engine/AdventureLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// The flags the entries of the adventure at `path` name as a flag parameter,
// and the location's: the flags whose values the game plays from.
QList<int> NamedFlags(const QString &path)
{
    // A condact parameter of kind 9 is a flag.
    constexpr int kFlagParameter = 9;
    QList<int> out{adventure::Flag::Location};
    core::Connection db;
    if (db.open(path, core::DerivedPassword(path)) != core::Connection::OpenStatus::Ok)
        return out;
    try {
        struct Kinds
        {
            int count = 0, first = 0, second = 0;
        };
        QHash<QString, Kinds> kinds;
        for (const auto &r : db.query(u"SELECT caname, canumparam, caparam1, caparam2 FROM CondActs"_s).rows)
            kinds.insert(r[0].toString().toUpper(), {std::clamp(r[1].toInt(), 0, 2), r[2].toInt(), r[3].toInt()});
        db.forEachRow(u"SELECT condacts FROM ProcessTables"_s, {}, [&](const std::vector<QVariant> &r) {
            const QStringList t = r[0].toString().split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < t.size();) {
                const Kinds k = kinds.value(t.at(i).toUpper());
                for (int p = 1; p <= k.count && i + p < t.size(); ++p)
                    if ((p == 1 ? k.first : k.second) == kFlagParameter)
                        out << t.at(i + p).toInt();
                i += 1 + k.count;
            }
        });
    } catch (const core::OrvixError &) {
        // The location alone: the objects still tell a parting.
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Whether a line changes the settings or how a word is read: the rules the
// game plays under.
bool ChangesSettings(const Cause &c)
{
    return c.wordLetters > 0 || std::any_of(c.onAdventure.begin(), c.onAdventure.end(), [](const core::RowChange &r) {
               return r.table.compare(u"adventure"_s, Qt::CaseInsensitive) == 0;
           });
}

QString Quoted(const QString &text, qsizetype longest)
{
    QString one = text.simplified();
    if (one.size() > longest)
        one = one.left(longest) + u"..."_s;
    return u"\""_s + one + u'"';
}

// Whether a word of a report's item stands for a word the player typed: the
// same, or the one the start of the other (a word of four letters that a
// longer typed word holds, LANT in LANTERN).
bool SameWord(const QString &named, const QString &typed)
{
    if (named.size() < 2 || typed.size() < 2)
        return false;
    return named == typed || (named.size() >= 4 && typed.startsWith(named))
           || (typed.size() >= 4 && named.startsWith(typed));
}

QStringList UpperWords(const QString &text)
{
    static const QRegularExpression apart(u"[^\\p{L}\\p{N}]+"_s);
    return text.toUpper().split(apart, Qt::SkipEmptyParts);
}

// A report line quoted in a verdict on the turn that typed `input`: whole
// when it is short; else its head and the items of its list that name a word
// the turn typed, so that the quote shows what covers the turn, however far
// down the list it stands.
QString QuotedFor(const QString &line, const QString &input, qsizetype longest)
{
    const QString one = line.simplified();
    const qsizetype colon = one.indexOf(u": "_s);
    if (one.size() <= longest || colon < 0)
        return Quoted(one, longest);
    const QStringList typed = UpperWords(input);
    const QStringList items = one.mid(colon + 2).split(u", "_s);
    QStringList chosen;
    for (const QString &item : items) {
        const QStringList named = UpperWords(item);
        const bool hit = std::any_of(named.begin(), named.end(), [&typed](const QString &n) {
            return std::any_of(typed.begin(), typed.end(), [&n](const QString &t) { return SameWord(n, t); });
        });
        if (hit)
            chosen << item;
    }
    if (chosen.isEmpty())
        return Quoted(one, longest);
    QString shown = chosen.join(u", "_s);
    if (shown.size() > longest)
        shown = shown.left(longest) + u"..."_s;
    const bool first = chosen.first() == items.first();
    const bool all = chosen.size() == items.size();
    const QString head = colon < longest ? one.left(colon + 1) : one.left(longest) + u"...:"_s;
    return u"\""_s + head + (first ? u" "_s : u" ... "_s) + shown + (all ? u""_s : u" ..."_s) + u'"';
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
        // Enough for every line alone on each side and a few sets of them.
        m_budget = 4 * int(m_causes.size()) + 64;
    }

    Verdict prove(std::size_t turn)
    {
        if (auto found = bestSingle(turn))
            return explained(*found);
        if (auto found = bestSet(turn))
            return explained(*found);
        return {Verdict::Kind::Unexplained, {}, 0};
    }

private:
    using Sets = std::vector<std::vector<int>>;
    using Pair = std::pair<std::vector<int>, std::vector<int>>; // lines applied to the adventure, undone on the read-back

    // One line alone on one side, those that change least first: most turns
    // need no more, and no other line is played.
    std::optional<Pair> bestSingle(std::size_t turn)
    {
        std::vector<Pair> singles;
        for (int c = 0; c < int(m_causes.size()); ++c) {
            if (!names(c, turn))
                continue;
            if (m_causes[size_t(c)].onAdventureSide())
                singles.push_back({{c}, {}});
            if (m_causes[size_t(c)].onReadBackSide())
                singles.push_back({{}, {c}});
        }
        std::stable_sort(singles.begin(), singles.end(),
                         [this](const Pair &a, const Pair &b) { return weight(a) < weight(b); });
        for (const Pair &single : singles)
            if (proves(single, turn))
                return single;
        return std::nullopt;
    }

    // The sets of lines tried on each side, fewest lines first: each line
    // applied to the adventure beside each undone on the read-back; then the
    // lines that change this turn on their side by twos and together, with
    // the settings (the rules the game plays under), and all of them.
    std::optional<Pair> bestSet(std::size_t turn)
    {
        Sets onAdventure{{}}, onReadBack{{}};
        std::vector<int> allA, allB, touchingA, touchingB, settings;
        for (int c = 0; c < int(m_causes.size()); ++c) {
            if (!names(c, turn))
                continue;
            for (const bool readBack : {false, true}) {
                if (!(readBack ? m_causes[size_t(c)].onReadBackSide() : m_causes[size_t(c)].onAdventureSide()))
                    continue;
                (readBack ? onReadBack : onAdventure).push_back({c});
                (readBack ? allB : allA).push_back(c);
                if (touches(c, readBack, turn))
                    (readBack ? touchingB : touchingA).push_back(c);
            }
            if (m_causes[size_t(c)].onAdventureSide() && ChangesSettings(m_causes[size_t(c)]))
                settings.push_back(c);
        }
        if (auto found = sameAnswer(onAdventure, onReadBack, turn))
            return found;
        AddSets(onAdventure, touchingA, allA, settings);
        AddSets(onReadBack, touchingB, allB, {});
        if (auto found = sameAnswer(onAdventure, onReadBack, turn))
            return smallest(*found, turn);
        return std::nullopt;
    }


    // Lines that change a turn are tried by twos up to this many of them.
    static constexpr std::size_t kPairedLines = 8;

    static void AddSets(Sets &sets, const std::vector<int> &touching, const std::vector<int> &all,
                        const std::vector<int> &settings)
    {
        if (touching.size() <= kPairedLines)
            for (std::size_t i = 0; i < touching.size(); ++i)
                for (std::size_t j = i + 1; j < touching.size(); ++j)
                    sets.push_back({touching[i], touching[j]});
        sets.push_back(touching);
        if (!settings.empty()) {
            std::vector<int> withSettings = touching;
            withSettings.insert(withSettings.end(), settings.begin(), settings.end());
            std::sort(withSettings.begin(), withSettings.end());
            withSettings.erase(std::unique(withSettings.begin(), withSettings.end()), withSettings.end());
            sets.push_back(withSettings);
        }
        sets.push_back(all);
    }

    static Verdict explained(const Pair &pair)
    {
        std::vector<int> lines = pair.first;
        lines.insert(lines.end(), pair.second.begin(), pair.second.end());
        std::sort(lines.begin(), lines.end());
        return {Verdict::Kind::Explained, lines, 0};
    }

    // How much a pair changes: its lines, then the rows they change (the
    // line that names the least is the one that says most of this turn).
    std::pair<std::size_t, std::size_t> weight(const Pair &pair) const
    {
        std::size_t rows = 0;
        for (const int c : pair.first)
            rows += m_causes[size_t(c)].onAdventure.size() + (m_causes[size_t(c)].wordLetters > 0 ? 1 : 0);
        for (const int c : pair.second)
            rows += m_causes[size_t(c)].undoOnReadBack.size();
        return {pair.first.size() + pair.second.size(), rows};
    }

    // The pair of sets, one of each side and no line in both, that changes
    // the least and gives the same answer to `turn` (not both none); the
    // first such in the report's order.
    std::optional<Pair> sameAnswer(const Sets &onAdventure, const Sets &onReadBack, std::size_t turn)
    {
        std::optional<Pair> best;
        for (const std::vector<int> &a : onAdventure) {
            for (const std::vector<int> &b : onReadBack) {
                const Pair pair{a, b};
                if ((a.empty() && b.empty()) || (best && weight(pair) >= weight(*best))
                    || std::any_of(a.begin(), a.end(), [&](int c) { return std::count(b.begin(), b.end(), c) > 0; }))
                    continue;
                if (proves(pair, turn))
                    best = pair;
            }
        }
        return best;
    }

    // The pair with each line left out where the rest do without it.
    Pair smallest(Pair pair, std::size_t turn)
    {
        for (std::vector<int> *side : {&pair.first, &pair.second}) {
            for (std::size_t i = 0; i < side->size() && pair.first.size() + pair.second.size() > 1;) {
                const int line = side->at(i);
                side->erase(side->begin() + std::ptrdiff_t(i));
                if (proves(pair, turn))
                    continue;
                side->insert(side->begin() + std::ptrdiff_t(i), line);
                ++i;
            }
        }
        return pair;
    }

    // Whether the adventure with the changes of `pair.first` applied and the
    // read-back with those of `pair.second` undone answer `turn` alike.
    bool proves(const Pair &pair, std::size_t turn)
    {
        const auto alone = [this](int c) { return m_causes[size_t(c)].standsAlone; };
        if (std::none_of(pair.first.begin(), pair.first.end(), alone)
            && std::none_of(pair.second.begin(), pair.second.end(), alone))
            return false;
        const QString *a = answer(pair.first, false, turn);
        const QString *b = answer(pair.second, true, turn);
        return a && b && SameAnswer(*a, *b);
    }

    // Whether line `c` names what `turn` typed, as a cause of its answer
    // must.
    bool names(int c, std::size_t turn) const
    {
        return turn < m_judged.written.turns.size() && m_causes[size_t(c)].names(m_judged.written.turns[turn].input);
    }

    // Whether line `c` alone changes the answer to `turn` on its side.
    bool touches(int c, bool readBack, std::size_t turn)
    {
        const QString *changed = answer({c}, readBack, turn);
        const QString *plain = answer({}, readBack, turn);
        return changed && plain && !SameAnswer(*changed, *plain);
    }

    // The answer to `turn` of the game with `set` applied on its side; null
    // when that game cannot be made or played.
    const QString *answer(const std::vector<int> &set, bool readBack, std::size_t turn)
    {
        if (set.empty()) {
            const ReplayOutcome &played = readBack ? m_judged.readBack : m_judged.written;
            return turn < played.turns.size() ? &played.turns[turn].present : nullptr;
        }
        const auto key = std::pair{readBack, set};
        auto found = m_played.find(key);
        if (found == m_played.end()) {
            if (m_budget <= 0)
                return nullptr; // no further proof is tried: the turn stays unexplained
            --m_budget;
            found = m_played.emplace(key, play(set, readBack)).first;
        }
        return turn < found->second.size() ? &found->second[turn] : nullptr;
    }

    std::vector<QString> play(const std::vector<int> &set, bool readBack)
    {
        ReadBackProof::Game &game = m_proof.game(readBack);
        if (!game.error.isEmpty())
            return {};
        std::vector<QString> out;
        try {
            // The changes stand for this replay only.
            const core::Connection::Transaction changed(*game.db);
            QString error;
            const std::vector<core::RowChange> changes = m_proof.changesOf(set, readBack);
            if (!core::ApplyRowChanges(*game.db, changes, &error))
                return out;
            // Only the tables the set changed are read again.
            if (game.reading) {
                QStringList tables;
                for (const core::RowChange &change : changes)
                    tables << change.table;
                game.reading->setChanged(tables);
            }
            ReplayOptions options;
            options.anyType = true;
            options.anyAdventure = true;
            options.database = &game.db;
            options.reading = game.reading.get();
            options.progress = [this](int done, int) { return m_proof.stillGoing() && done < m_lastTurn; };
            if (!readBack)
                for (const int c : set)
                    options.wordLetters = std::max(options.wordLetters, m_causes[size_t(c)].wordLetters);
            const ReplayOutcome outcome = Replay(m_walk, game.path, options);
            if (!outcome.error.isEmpty())
                return out;
            for (const Turn &t : outcome.turns)
                out.push_back(t.present);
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
    std::map<std::pair<bool, std::vector<int>>, std::vector<QString>> m_played;
    int m_budget = 0;
};

bool Judgement::unexplained() const
{
    return !error.isEmpty() || std::any_of(verdicts.begin(), verdicts.end(), [](const Verdict &v) {
               return v.kind == Verdict::Kind::Unexplained;
           });
}

ReadBackProof::ReadBackProof(const QString &writtenPath, const QString &readBackPath, std::vector<Cause> causes)
    : m_written(writtenPath), m_readBack(readBackPath), m_causes(std::move(causes)),
      m_namedFlags(NamedFlags(writtenPath))
{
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
    m_done = kPlayedShare / 2 * ((readBack ? 1 : 0) + game);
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
    ReplayOptions own;
    own.states = true;
    own.stateFlags = m_namedFlags;
    own.progress = [this](int done, int total) { return playedTurn(done, total, false); };
    out.written = Replay(walk, m_written, own);
    // The read-back is this adventure's by how it was made; the file's
    // format may carry neither its name nor its rules.
    ReplayOptions read = own;
    read.anyType = true;
    read.anyAdventure = true;
    read.progress = [this](int done, int total) { return playedTurn(done, total, true); };
    if (!m_cancelled)
        out.readBack = Replay(walk, m_readBack, read);
    out.cancelled = m_cancelled;
    if (out.cancelled)
        return out;
    out.error = out.written.error.isEmpty() ? out.readBack.error : out.written.error;
    if (!out.error.isEmpty())
        return out;
    const std::size_t turns = std::min(out.written.turns.size(), out.readBack.turns.size());
    std::vector<bool> differs(turns), parted(turns);
    for (std::size_t t = 0; t < turns; ++t) {
        differs[t] = !SameAnswer(out.written.turns[t].present, out.readBack.turns[t].present);
        parted[t] = out.written.turns[t].state != out.readBack.turns[t].state;
    }
    std::size_t last = 0;
    for (std::size_t t = 0; t < turns; ++t)
        if (differs[t])
            last = t;
    TurnProver prover(*this, walk, out, last);
    out.verdicts.resize(turns);
    for (std::size_t t = 0; t < turns; ++t) {
        m_done = kPlayedShare + (1 - kPlayedShare) * double(t) / double(turns);
        if (!differs[t])
            continue;
        // The turn the games parted at, when they have not met again since.
        std::size_t from = t;
        while (from > 0 && parted[from - 1])
            --from;
        if (from < t && differs[from]) {
            out.verdicts[t] = {Verdict::Kind::Follows, {}, out.written.turns[from].number};
            continue;
        }
        out.verdicts[t] = prover.prove(t);
        if (m_cancelled) {
            out.cancelled = true;
            out.verdicts.clear();
            return out;
        }
    }
    return out;
}

QString VerdictText(const Verdict &verdict, const Judgement &judged, std::size_t turn, const std::vector<Cause> &causes)
{
    switch (verdict.kind) {
    case Verdict::Kind::Same: return QString();
    case Verdict::Kind::Explained: {
        QStringList lines;
        for (const int c : verdict.causes)
            lines << QuotedFor(causes[size_t(c)].line, judged.written.turns[turn].input, 160);
        const QString last = lines.takeLast();
        return u"explained by "_s + (lines.isEmpty() ? last : lines.join(u", "_s) + u" and "_s + last);
    }
    case Verdict::Kind::Follows:
        return u"follows from turn "_s + QString::number(verdict.from);
    case Verdict::Kind::Unexplained: break;
    }
    return u"unexplained: the adventure answers "_s + Quoted(judged.written.turns[turn].present, 200)
           + u", the read-back "_s + Quoted(judged.readBack.turns[turn].present, 200);
}

} // namespace orvix::walkthrough
