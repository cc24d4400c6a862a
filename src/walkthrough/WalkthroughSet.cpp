#include "WalkthroughSet.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

WalkthroughSet::WalkthroughSet(const QString &adventurePath) : m_adventure(adventurePath)
{
    refresh();
}

void WalkthroughSet::refresh()
{
    m_entries.clear();
    const QString base = QFileInfo(m_adventure).completeBaseName();
    for (const QString &path : WalkthroughsOf(m_adventure)) {
        m_entries.push_back({path, WalkthroughName(path, base), std::nullopt});
        // A link, a folder or a pipe at a walkthrough's name is listed as refused at once.
        if (QString why = WalkthroughFileRefusal(path); !why.isEmpty()) {
            m_entries.back().outcome = ReplayOutcome{};
            m_entries.back().outcome->error = std::move(why);
        }
    }
}

bool WalkthroughSet::replayAll(const std::function<bool(int, int)> &progress, const ReplayOptions &options,
                               const QString &adventurePath)
{
    return replayAllAt([&](const Place &at) { return !progress || progress(at.done, at.total); }, options,
                       adventurePath);
}

bool WalkthroughSet::replayAllAt(const std::function<bool(const Place &)> &going, const ReplayOptions &options,
                                 const QString &adventurePath, const std::function<void(Entry &)> &ended)
{
    // The total is counted first and each walkthrough read again just before
    // it plays: only one walkthrough's text is held at a time.
    std::vector<int> stepsOf;
    int total = 0;
    for (Entry &e : m_entries) {
        e.outcome.reset();
        const ReadResult read = ReadWalkthrough(e.path);
        stepsOf.push_back(read.walk ? int(read.walk->steps.size()) : 0);
        total += stepsOf.back();
    }
    int done = 0;
    bool cancelled = false;
    for (std::size_t i = 0; i < m_entries.size() && !cancelled; ++i) {
        const ReadResult read = ReadWalkthrough(m_entries[i].path);
        if (!read.walk) {
            ReplayOutcome refused;
            refused.error = read.error;
            m_entries[i].outcome = std::move(refused);
            if (ended)
                ended(m_entries[i]);
            continue;
        }
        // A file changed since it was counted: its own count holds from here.
        const int steps = int(read.walk->steps.size());
        total += steps - stepsOf[i];
        // Told as each walkthrough starts too, so a bar stands at its start.
        if (going && !going(Place{int(i), int(m_entries.size()), 0, steps, done, total})) {
            cancelled = true;
            break;
        }
        ReplayOptions o = options;
        o.progress = [&, i, steps](int stepDone, int) {
            cancelled = going && !going(Place{int(i), int(m_entries.size()), stepDone, steps, done + stepDone, total});
            return !cancelled;
        };
        m_entries[i].outcome = Replay(*read.walk, adventurePath.isEmpty() ? m_adventure : adventurePath, o);
        done += steps;
        if (ended)
            ended(m_entries[i]);
    }
    return !cancelled;
}

bool WalkthroughSet::accept(std::size_t i, QString *error)
{
    if (i >= m_entries.size() || !m_entries[i].outcome) {
        *error = u"There is no finished replay to accept."_s;
        return false;
    }
    if (!AcceptReplay(m_entries[i].path, *m_entries[i].outcome, error))
        return false;
    // What was accepted is now what is recorded.
    for (Turn &t : m_entries[i].outcome->turns) {
        t.recorded = t.present;
        t.recordedKnown = true;
        t.differs = false;
    }
    return true;
}

namespace {

// A turn the results list: it differs, or it has no recorded answer.
bool Listed(const Turn &t)
{
    return t.differs || !t.recordedKnown;
}

} // namespace

WalkthroughSet::ListedTurns WalkthroughSet::listedTurns(std::size_t i, int limit) const
{
    ListedTurns out;
    if (i >= m_entries.size() || !m_entries[i].outcome)
        return out;
    for (const Turn &t : m_entries[i].outcome->turns) {
        if (!Listed(t))
            continue;
        if (int(out.turns.size()) < limit)
            out.turns.push_back(&t);
        else
            ++out.more;
    }
    return out;
}

QString WalkthroughSet::printFile() const
{
    const QFileInfo adventure(m_adventure);
    return adventure.absoluteDir().filePath(adventure.completeBaseName() + u" - Walkthroughs.pdf"_s);
}

QString WalkthroughSet::summary() const
{
    // A replay cancelled says nothing of whether the walkthrough plays as
    // recorded: it is counted apart.
    int clean = 0, other = 0, open = 0, refused = 0, cancelled = 0;
    for (const Entry &e : m_entries)
        (!e.outcome                  ? open
         : !e.outcome->error.isEmpty() ? refused
         : e.outcome->cancelled        ? cancelled
         : e.outcome->clean()          ? clean
                                       : other)++;
    if (m_entries.empty())
        return u"The adventure has no walkthroughs."_s;
    QStringList parts;
    if (clean > 0)
        parts << QString::number(clean) + (clean == 1 ? u" walkthrough plays"_s : u" walkthroughs play"_s)
                     + u" as recorded"_s;
    if (other > 0)
        parts << QString::number(other) + (other == 1 ? u" does not"_s : u" do not"_s);
    if (refused > 0)
        parts << QString::number(refused) + u" refused"_s;
    if (cancelled > 0)
        parts << QString::number(cancelled) + u" cancelled"_s;
    if (open > 0)
        parts << QString::number(open) + u" not replayed"_s;
    return parts.join(u"; "_s) + u'.';
}

QStringList WalkthroughSet::reportLines() const
{
    QStringList out;
    out << u"Walkthroughs of "_s + QFileInfo(m_adventure).fileName() << summary() << QString();
    const auto answer = [&out](const QString &label, const QString &text) {
        out << label;
        for (const QString &line : text.split(u'\n'))
            out << u"    "_s + line;
    };
    for (const Entry &e : m_entries) {
        out << e.name + u": "_s + (e.outcome ? e.outcome->summary() : u"not replayed"_s);
        if (!e.outcome)
            continue;
        for (const Turn &t : e.outcome->turns) {
            if (!Listed(t))
                continue;
            out << u"  Turn "_s + QString::number(t.number)
                       + (t.line > 0 ? u" (line "_s + QString::number(t.line) + u')' : QString()) + u": "_s
                       + InputText(t);
            if (t.recordedKnown)
                answer(u"  recorded:"_s, t.recorded);
            answer(u"  present:"_s, t.present);
        }
        out << QString();
    }
    return out;
}

QString ShownAnswer(const QString &answer)
{
    qsizetype cut = std::min(answer.size(), ShownAnswerCharacters);
    qsizetype at = -1;
    for (int line = 0; line < ShownAnswerLines; ++line) {
        at = answer.indexOf(u'\n', at + 1);
        if (at < 0 || at >= cut)
            break;
        if (line == ShownAnswerLines - 1)
            cut = at;
    }
    if (cut >= answer.size())
        return answer;
    return answer.left(cut) + u"\n[... "_s + QString::number(answer.size() - cut)
           + u" more characters: Print to PDF shows them all]"_s;
}

} // namespace orvix::walkthrough
