#include "ReadBackVerdicts.h"

#include "adventure/SystemNumbers.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/WorkFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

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

bool SameState(const GameState &a, const GameState &b, const QList<int> &flags)
{
    const size_t objects = std::min(a.objects.size(), b.objects.size());
    if (!std::equal(a.objects.begin(), a.objects.begin() + std::ptrdiff_t(objects), b.objects.begin()))
        return false;
    return std::all_of(flags.begin(), flags.end(), [&](int f) {
        return f < 0 || size_t(f) >= a.flags.size() || size_t(f) >= b.flags.size() || a.flags[size_t(f)] == b.flags[size_t(f)];
    });
}

// The causes of `set` that change the adventure (`readBack` false) or undo a
// rule of the read-back.
std::vector<int> SideOf(const std::vector<Cause> &causes, const std::vector<int> &set, bool readBack)
{
    std::vector<int> out;
    for (const int c : set)
        if (readBack ? causes[size_t(c)].onReadBackSide() : causes[size_t(c)].onAdventureSide())
            out.push_back(c);
    return out;
}

QString Quoted(const QString &text, qsizetype longest)
{
    QString one = text.simplified();
    if (one.size() > longest)
        one = one.left(longest) + u"..."_s;
    return u"\""_s + one + u'"';
}

} // namespace

// The proofs of the turns of one walkthrough: the games with causes applied
// are played once each, when a turn first needs them.
class TurnProver
{
public:
    TurnProver(ReadBackProof &proof, const Walkthrough &walk, const Judgement &judged)
        : m_proof(proof), m_walk(walk), m_judged(judged)
    {
        // Enough for every line alone and a few sets of them.
        m_budget = 2 * int(proof.m_causes.size()) + 24;
    }

    Verdict prove(std::size_t turn)
    {
        const int count = int(m_proof.m_causes.size());
        std::vector<int> touching, all;
        for (int c = 0; c < count; ++c) {
            if (!m_proof.m_causes[size_t(c)].onAdventureSide() && !m_proof.m_causes[size_t(c)].onReadBackSide())
                continue;
            all.push_back(c);
            if (proves({c}, turn))
                return {Verdict::Kind::Explained, {c}, 0};
            if (touches(c, turn))
                touching.push_back(c);
        }
        // Lines that act together: those that change this turn, then with
        // the settings (the rules the game plays under), then all of them.
        std::vector<int> withSettings = touching;
        for (const int c : all)
            if (changesSettings(m_proof.m_causes[size_t(c)]))
                withSettings.push_back(c);
        std::sort(withSettings.begin(), withSettings.end());
        withSettings.erase(std::unique(withSettings.begin(), withSettings.end()), withSettings.end());
        for (const std::vector<int> &set : {touching, withSettings, all})
            if (set.size() >= 2 && proves(set, turn))
                return {Verdict::Kind::Explained, smallest(set, turn), 0};
        return {Verdict::Kind::Unexplained, {}, 0};
    }

private:
    static bool changesSettings(const Cause &c)
    {
        return c.wordLetters > 0 || std::any_of(c.onAdventure.begin(), c.onAdventure.end(), [](const core::RowChange &r) {
                   return r.table.compare(u"adventure"_s, Qt::CaseInsensitive) == 0;
               });
    }

    // The lines of `set` that still give the read-back's answer, each left
    // out where the rest do without it.
    std::vector<int> smallest(std::vector<int> set, std::size_t turn)
    {
        for (std::size_t i = 0; i < set.size() && set.size() > 1;) {
            std::vector<int> fewer = set;
            fewer.erase(fewer.begin() + std::ptrdiff_t(i));
            if (proves(fewer, turn))
                set = std::move(fewer);
            else
                ++i;
        }
        return set;
    }

    // Whether the adventure with the changes of `set` applied and the
    // read-back with its rules of `set` undone answer `turn` alike.
    bool proves(const std::vector<int> &set, std::size_t turn)
    {
        const QString *a = answer(SideOf(m_proof.m_causes, set, false), false, turn);
        const QString *b = answer(SideOf(m_proof.m_causes, set, true), true, turn);
        return a && b && SameAnswer(*a, *b);
    }

    // Whether line `c` alone changes the answer to `turn` on its side.
    bool touches(int c, std::size_t turn)
    {
        const bool readBack = !m_proof.m_causes[size_t(c)].onAdventureSide();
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
        const auto &copy = m_proof.copyWith(set, readBack);
        if (!copy.error.isEmpty())
            return {};
        ReplayOptions options;
        options.anyType = true;
        options.anyAdventure = true;
        for (const int c : set)
            options.wordLetters = std::max(options.wordLetters, m_proof.m_causes[size_t(c)].wordLetters);
        const ReplayOutcome outcome = Replay(m_walk, copy.path, options);
        std::vector<QString> out;
        if (!outcome.error.isEmpty())
            return out;
        for (const Turn &t : outcome.turns)
            out.push_back(t.present);
        return out;
    }

    ReadBackProof &m_proof;
    const Walkthrough &m_walk;
    const Judgement &m_judged;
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

const ReadBackProof::Copy &ReadBackProof::copyWith(const std::vector<int> &causes, bool readBack)
{
    const auto key = std::pair{readBack, causes};
    if (const auto found = m_copies.find(key); found != m_copies.end())
        return found->second;
    Copy &copy = m_copies[key];
    std::vector<core::RowChange> changes;
    for (const int c : causes) {
        const Cause &cause = m_causes[size_t(c)];
        const auto &rows = readBack ? cause.undoOnReadBack : cause.onAdventure;
        changes.insert(changes.end(), rows.begin(), rows.end());
    }
    // A work folder the next start removes when a kill ends the proof.
    if (!m_folder)
        m_folder = std::make_unique<core::PendingWorkFolder>(QDir::tempPath() + u"/.orvix-readback-XXXXXX"_s);
    if (!m_folder->isValid()) {
        copy.error = m_folder->errorString();
        return copy;
    }
    // The copy keeps its file's name in a folder of its own: its key is
    // the one its name gives.
    const QString source = readBack ? m_readBack : m_written;
    const QString folder = m_folder->filePath(QString::number(++m_made));
    copy.path = folder + u'/' + QFileInfo(source).fileName();
    if (!QDir().mkpath(folder) || !QFile::copy(source, copy.path)) {
        copy.error = u"The adventure cannot be copied to "_s + folder + u'.';
        return copy;
    }
    core::Connection db;
    QString error;
    if (db.open(copy.path, core::DerivedPassword(copy.path), &error) != core::Connection::OpenStatus::Ok
        || !core::ApplyRowChanges(db, changes, &error))
        copy.error = error.isEmpty() ? u"The changes cannot be applied."_s : error;
    return copy;
}

Judgement ReadBackProof::judge(const Walkthrough &walk)
{
    Judgement out;
    ReplayOptions own;
    own.states = true;
    out.written = Replay(walk, m_written, own);
    // The read-back is this adventure's by how it was made; the file's
    // format may carry neither its name nor its rules.
    ReplayOptions read = own;
    read.anyType = true;
    read.anyAdventure = true;
    out.readBack = Replay(walk, m_readBack, read);
    out.error = out.written.error.isEmpty() ? out.readBack.error : out.written.error;
    if (!out.error.isEmpty())
        return out;
    const std::size_t turns = std::min(out.written.turns.size(), out.readBack.turns.size());
    std::vector<bool> differs(turns), parted(turns);
    for (std::size_t t = 0; t < turns; ++t) {
        differs[t] = !SameAnswer(out.written.turns[t].present, out.readBack.turns[t].present);
        parted[t] = !SameState(out.written.turns[t].state, out.readBack.turns[t].state, m_namedFlags);
    }
    TurnProver prover(*this, walk, out);
    out.verdicts.resize(turns);
    for (std::size_t t = 0; t < turns; ++t) {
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
            lines << Quoted(causes[size_t(c)].line, 160);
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
