#include "TurnProver.h"

#include "core/Connection.h"
#include "core/Error.h"
#include "engine/AdventureLoader.h"

#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// Whether a line changes the settings or how a word is read: the rules the
// game plays under.
bool ChangesSettings(const Cause &c)
{
    return c.wordLetters > 0 || c.conversion
           || std::any_of(c.onAdventure.begin(), c.onAdventure.end(), [](const core::RowChange &r) {
                  return r.table.compare(u"adventure"_s, Qt::CaseInsensitive) == 0;
              });
}

} // namespace

TurnProver::TurnProver(ReadBackProof &proof, const ReadBackProof::StepsPlayed &steps, const Judgement &judged,
                       std::size_t lastTurn)
    : m_proof(proof), m_causes(proof.m_causes), m_steps(steps), m_judged(judged), m_lastTurn(int(lastTurn))
{
    m_implied.assign(m_causes.size(), false);
    if (proof.m_converting >= 0)
        for (const QString &line : m_causes[size_t(proof.m_converting)].namesBeside)
            for (std::size_t c = 0; c < m_causes.size(); ++c)
                m_implied[c] = m_implied[c] || (int(c) != proof.m_converting && m_causes[c].line == line);
    // Enough for every line alone on each side, the pairs and threes of a
    // few of them, a few larger sets and the check that each line of the
    // set found is needed.
    m_budget = 6 * int(m_causes.size()) + 192;
}

std::size_t TurnProver::otherwiseAt(std::size_t turn) const
{
    const TurnOtherwise *at = m_judged.at(turn);
    return at ? std::size_t(at - m_judged.otherwise.data()) : kAlike;
}

Verdict TurnProver::prove(std::size_t turn)
{
    std::optional<Set> found = bestSingle(turn);
    if (!found)
        found = bestSet(turn);
    if (!found)
        return {Verdict::Kind::Unexplained, {}, {}, {}, 0};
    return explained(*found, turn);
}

bool TurnProver::converts(const Set &set) const
{
    return m_proof.m_converting >= 0 && std::count(set.begin(), set.end(), m_proof.m_converting) > 0;
}

TurnProver::Set TurnProver::canonical(Set set) const
{
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    const bool converted = converts(set);
    set.erase(std::remove_if(set.begin(), set.end(),
                             [&](int c) {
                                 return converted ? bool(m_implied[size_t(c)]) : m_causes[size_t(c)].besideConversionOnly;
                             }),
              set.end());
    return set;
}

// One line alone, those that change least first: most turns need no more,
// and no other line is played.
std::optional<TurnProver::Set> TurnProver::bestSingle(std::size_t turn)
{
    Sets singles;
    for (int c = 0; c < int(m_causes.size()); ++c)
        if (names(c, turn) && m_causes[size_t(c)].onAdventureSide() && !m_causes[size_t(c)].besideConversionOnly)
            singles.push_back({c});
    std::stable_sort(singles.begin(), singles.end(), [this](const Set &a, const Set &b) { return weight(a) < weight(b); });
    for (const Set &single : singles)
        if (gives(single, turn) && allowed(single, turn))
            return single;
    return std::nullopt;
}

// The sets tried, fewest lines first: pairs of the lines that change this
// turn (applied to the adventure, or undone on the read-back), of the
// settings (the rules the game plays under, the change of type among them)
// and of either with the other, so that a note's change of type and a
// setting not carried are tried together; then threes of them; then those
// lines together, with the settings, and every line, with the change of
// type and without it. The first that gives the answer is brought down to
// the lines it needs.
std::optional<TurnProver::Set> TurnProver::bestSet(std::size_t turn)
{
    const int rules = m_proof.m_converting;
    Set all, touching, settings;
    for (int c = 0; c < int(m_causes.size()); ++c) {
        const Cause &cause = m_causes[size_t(c)];
        if (!names(c, turn) || !cause.onAdventureSide())
            continue;
        // A line whose change cannot be made to the adventure, or leaves
        // a game that cannot be played, gives nothing in a set either: it
        // would only spoil the sets it stands in. A change of type may need
        // a line to be played (the messages the reading adds), and a line
        // applied beside it alone is played with it.
        const bool alone = c != rules && !cause.besideConversionOnly;
        if (alone && !(answer({c}, false, turn) & Played))
            continue;
        all.push_back(c);
        if (alone && (touches(c, false, turn) || (cause.onReadBackSide() && touches(c, true, turn))))
            touching.push_back(c);
        if (ChangesSettings(cause))
            settings.push_back(c);
    }
    for (const Set &set : triedSets(all, touching, settings)) {
        if (set.size() < 2 || !gives(set, turn))
            continue;
        // A line kept only to stand beside a change of the rules is no
        // cause: the set is brought down by the answer alone.
        if (auto smallest = smallestOf(set, turn); smallest && allowed(*smallest, turn))
            return smallest;
    }
    return std::nullopt;
}

// The sets bestSet tries, in the order it tries them, each once.
TurnProver::Sets TurnProver::triedSets(const Set &all, const Set &touching, const Set &settings) const
{
    const int rules = m_proof.m_converting;
    // Every line, with the change of type and without it.
    Set most = canonical(all), mostWithout = most;
    mostWithout.erase(std::remove(mostWithout.begin(), mostWithout.end(), rules), mostWithout.end());
    mostWithout = canonical(std::move(mostWithout));
    // The lines tried by twos and threes: those that change the turn and
    // the settings, each once, the fewest rows first, up to a few of them
    // so that the plays stay few.
    Set paired = touching;
    for (const int c : settings)
        if (std::find(paired.begin(), paired.end(), c) == paired.end())
            paired.push_back(c);
    // The change of type first: a cap leaves it in.
    std::stable_sort(paired.begin(), paired.end(), [this, rules](int a, int b) {
        return std::pair(a != rules, weight({a})) < std::pair(b != rules, weight({b}));
    });
    if (paired.size() > kPairedLines)
        paired.resize(kPairedLines);
    Sets sets;
    for (std::size_t i = 0; i < paired.size(); ++i)
        for (std::size_t j = i + 1; j < paired.size(); ++j) {
            sets.push_back({paired[i], paired[j]});
            if (j < kTripledLines)
                for (std::size_t k = j + 1; k < std::min(paired.size(), kTripledLines); ++k)
                    sets.push_back({paired[i], paired[j], paired[k]});
        }
    sets.push_back(touching);
    Set withSettings = touching;
    withSettings.insert(withSettings.end(), settings.begin(), settings.end());
    sets.push_back(withSettings);
    sets.push_back(most);
    sets.push_back(mostWithout);
    for (Set &set : sets)
        set = canonical(std::move(set));
    std::stable_sort(sets.begin(), sets.end(), [this](const Set &a, const Set &b) { return weight(a) < weight(b); });
    sets.erase(std::unique(sets.begin(), sets.end()), sets.end());
    return sets;
}

// The set with each line left out that the rest do without, until every
// line left is needed: without any one, the answer is not given. None when
// that cannot be told (the proof's plays ran out).
std::optional<TurnProver::Set> TurnProver::smallestOf(Set set, std::size_t turn)
{
    // Passes over the lines until one leaves none out: a line kept in an
    // earlier pass is tried again beside fewer others.
    for (bool less = true; less;) {
        less = false;
        for (std::size_t i = 0; i < set.size() && set.size() > 1;) {
            Set without = set;
            without.erase(without.begin() + std::ptrdiff_t(i));
            without = canonical(std::move(without));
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

// The verdict naming `set`; beside a change of the rules, the notes of
// those rules that cover the turn; and the lines whose rows the set applies
// besides its own (the lines of the conversion beside a change of type, a
// word's other half).
Verdict TurnProver::explained(const Set &set, std::size_t turn)
{
    Verdict out{Verdict::Kind::Explained, set, {}, {}, 0};
    if (std::any_of(set.begin(), set.end(), [this](int c) { return !m_causes[size_t(c)].standsAlone; }))
        for (const int r : reasons(turn, converts(set)))
            if (std::find(set.begin(), set.end(), r) == set.end())
                out.reasons.push_back(r);
    out.causes.insert(out.causes.end(), out.reasons.begin(), out.reasons.end());
    const auto named = [&out](int b) { return std::find(out.causes.begin(), out.causes.end(), b) != out.causes.end(); };
    const auto beside = [&](int b) {
        if (!named(b)) {
            out.causes.push_back(b);
            out.beside.push_back(b);
        }
    };
    for (const int c : set) {
        // Of the lines the change of type applies by converting, those the
        // turn needs alone: without any one of them the converted copy does
        // not give the answer.
        if (c == m_proof.m_converting) {
            for (const int b : neededOfConversion(set, turn))
                beside(b);
            continue;
        }
        for (const QString &line : m_causes[size_t(c)].namesBeside)
            for (int b = 0; b < int(m_causes.size()); ++b)
                if (m_causes[size_t(b)].line == line)
                    beside(b);
    }
    // A row another line names that the set made hold what the read-back
    // holds and no line of the set names itself (a word's other half):
    // that line's change is applied too.
    try {
        const Side side = converts(set) ? Side::Converted : Side::Adventure;
        QSet<QString> touched = m_proof.rowsTouched(set, side);
        HeldRows *held = m_proof.game(side).held.get();
        for (const int c : set)
            for (const core::RowChange &r : m_causes[size_t(c)].onAdventure)
                if (held)
                    touched.remove(held->rowOf(r));
        for (int b = 0; held && !touched.isEmpty() && b < int(m_causes.size()); ++b) {
            const Cause &other = m_causes[size_t(b)];
            if (named(b) || (side == Side::Adventure && other.besideConversionOnly))
                continue;
            if (std::any_of(other.onAdventure.begin(), other.onAdventure.end(),
                            [&](const core::RowChange &r) { return touched.contains(held->rowOf(r)); }))
                beside(b);
        }
    } catch (const core::OrvixError &) {
        // The rows were read for the set's play: they read again.
    }
    std::sort(out.causes.begin(), out.causes.end());
    std::sort(out.beside.begin(), out.beside.end());
    return out;
}

// The lines of the conversion whose rows, made to hold what the adventure
// holds on the converted copy (the line dropped), lose the answer to `turn`
// that `set` gives; a line whose rows cannot be so made is not shown to be
// needed.
std::vector<int> TurnProver::neededOfConversion(const Set &set, std::size_t turn)
{
    std::vector<int> out;
    for (int b = 0; b < int(m_causes.size()); ++b) {
        if (!m_implied[size_t(b)] || m_causes[size_t(b)].onAdventure.empty())
            continue;
        Set without = set;
        without.push_back(Dropped(b));
        const uint8_t given = answer(without, false, turn);
        if ((given & Played) && !(given & GivesReadBack))
            out.push_back(b);
    }
    return out;
}

// The notes of the rules that cover `turn`; where none does, the lines that
// cover it beside a change of those rules; where none does either and the
// change of type is applied by converting (`converted`), the lines of the
// conversion whose own change alone shows in the turn's answer (a text it
// joins that the turn shows): they name what the turn showed.
std::vector<int> TurnProver::reasons(std::size_t turn, bool converted)
{
    std::vector<int> out;
    for (int c = 0; c < int(m_causes.size()); ++c)
        if (m_causes[size_t(c)].reason && m_causes[size_t(c)].namesInput && names(c, turn))
            out.push_back(c);
    if (const std::size_t at = otherwiseAt(turn); out.empty() && at != kAlike)
        for (int c = 0; c < int(m_causes.size()); ++c)
            if (const Cause &cause = m_causes[size_t(c)];
                cause.coversInput && cause.coversInput(m_judged.otherwise[at].input))
                out.push_back(c);
    if (out.empty() && converted)
        for (int c = 0; c < int(m_causes.size()); ++c)
            if (m_implied[size_t(c)] && names(c, turn) && m_causes[size_t(c)].onAdventureSide()
                && touches(c, false, turn))
                out.push_back(c);
    return out;
}

// How much a set changes: its lines, then the rows they change (the line
// that names the least is the one that says most of this turn; a change of
// type changes the whole game).
std::pair<std::size_t, std::size_t> TurnProver::weight(const Set &set) const
{
    std::size_t rows = 0;
    for (const int c : set)
        rows += m_causes[size_t(c)].onAdventure.size() + (m_causes[size_t(c)].wordLetters > 0 ? 1 : 0)
                + (m_causes[size_t(c)].conversion ? kWholeGame : 0);
    return {set.size(), rows};
}

// Whether `set` may be named: a set of changes of the rules alone only
// where a note of those rules covers the turn. Beside a change of type, a
// line it needs only to be played at all (a message the game lacks that
// the reading adds) says nothing of the turn.
bool TurnProver::allowed(const Set &set, std::size_t turn)
{
    const bool rules = converts(set) && set.size() > 1;
    for (const int c : set) {
        if (!m_causes[size_t(c)].standsAlone)
            continue;
        if (!rules)
            return true;
        Set without = set;
        without.erase(std::remove(without.begin(), without.end(), c), without.end());
        if (answer(canonical(std::move(without)), false, turn) & Played)
            return true;
    }
    return !reasons(turn, converts(set)).empty();
}

// Whether the adventure with the changes of `set` applied answers `turn` as
// the read-back does.
bool TurnProver::gives(const Set &set, std::size_t turn)
{
    return !set.empty() && (answer(set, false, turn) & GivesReadBack);
}

bool TurnProver::played(const Set &set, bool readBack) const
{
    return m_played.count(std::pair{readBack, set}) > 0;
}

// Whether line `c` names what `turn` typed, as a cause of its answer must.
bool TurnProver::names(int c, std::size_t turn) const
{
    const std::size_t at = otherwiseAt(turn);
    return at != kAlike && m_causes[size_t(c)].names(m_judged.otherwise[at].input);
}

// Whether line `c` alone changes the answer to `turn` on its side.
bool TurnProver::touches(int c, bool readBack, std::size_t turn)
{
    const uint8_t changed = answer({c}, readBack, turn);
    return (changed & Played) && !(changed & AsPlain);
}

// What the game with `set` applied on its side answers to `turn` (Played,
// GivesReadBack, AsPlain); 0 when that game cannot be made or played, or
// the turn is no turn the games answer otherwise.
uint8_t TurnProver::answer(const std::vector<int> &set, bool readBack, std::size_t turn)
{
    const auto key = std::pair{readBack, set};
    auto found = m_played.find(key);
    if (found == m_played.end()) {
        if (m_budget <= 0)
            return 0; // no further proof is tried: the turn stays unexplained
        --m_budget;
        found = m_played.emplace(key, play(set, readBack)).first;
    }
    const std::size_t at = otherwiseAt(turn);
    return at < found->second.size() ? found->second[at] : 0;
}

// Of a turn the games answer otherwise, what the game with a set applied
// answers (Answered), into `out` as the turn is played: a long
// walkthrough's proof keeps no answer.
void TurnProver::answered(const Turn &turn, bool readBack, std::vector<uint8_t> &out) const
{
    // By the turn's index among those answered otherwise: a set's answers
    // take no room for the turns answered alike.
    const std::size_t at = otherwiseAt(std::size_t(turn.number));
    if (at == kAlike)
        return;
    const TurnOtherwise &judged = m_judged.otherwise[at];
    if (out.size() <= at)
        out.resize(m_judged.otherwise.size(), 0);
    out[at] = Played | (SameAnswer(turn.present, judged.readBack) ? GivesReadBack : 0)
             | (SameAnswer(turn.present, readBack ? judged.readBack : judged.written) ? AsPlain : 0);
}

std::vector<uint8_t> TurnProver::play(const std::vector<int> &set, bool readBack)
{
    const Side side = readBack ? Side::ReadBack : converts(set) ? Side::Converted : Side::Adventure;
    ReadBackProof::Game &game = m_proof.game(side);
    if (!game.error.isEmpty() || !game.db)
        return {};
    std::vector<uint8_t> out;
    try {
        const std::vector<core::RowChange> changes = m_proof.changesOf(set, side);
        QStringList tables;
        for (const core::RowChange &change : changes)
            tables << change.table;
        // The changes stand for this replay only.
        const core::Connection::Transaction changed(*game.db);
        QString error;
        if (!core::ApplyRowChanges(*game.db, changes, &error))
            return out;
        // Only the tables the set changed are read again.
        if (game.reading)
            game.reading->setChanged(tables);
        ReplayOptions options;
        options.anyType = true;
        options.anyAdventure = true;
        options.database = &game.db;
        // Each turn from where the adventure stood before it: the changes
        // answer for that turn, not for the turns before it (a parting
        // there is a turn that follows), and the read-back's state is no
        // ground of a verdict. A setting changed gives the copy its own
        // start; the flags only the converted copy's entries name are its
        // own, as those entries keep them.
        if (!readBack) {
            options.from = &m_judged.positions;
            options.fromStart = &m_judged.start;
            options.ownFlags = game.ownFlags;
        }
        options.withoutPresent = true;
        options.reading = game.reading.get();
        options.progress = [this](int done, int) { return m_proof.stillGoing() && done < m_lastTurn; };
        if (!readBack)
            for (const int c : set)
                if (c >= 0)
                    options.wordLetters = std::max(options.wordLetters, m_causes[size_t(c)].wordLetters);
        std::vector<uint8_t> answers;
        options.eachTurn = [&](const Turn &turn) { answered(turn, readBack, answers); };
        const ReplayOutcome outcome = m_steps(game.path, options);
        if (!outcome.error.isEmpty())
            return out;
        out = std::move(answers);
    } catch (const core::OrvixError &) {
        out.clear(); // the copy cannot be changed: no answer
    }
    return out;
}

} // namespace orvix::walkthrough
