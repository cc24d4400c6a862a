/*
 * Holds the walkthroughs found for one adventure, each with the outcome of its last replay, and
 * turns those outcomes into text. refresh() builds the list, and the constructor runs it so that
 * the other methods have entries to work on. A replay fills in the outcomes one walkthrough at a
 * time, accept() writes a finished one back to its walkthrough's file, and summary() and
 * reportLines() read whatever outcomes stand at that moment.
 */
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
            m_entries.back().outcome = KeptReplay{};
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
    // it plays: only one walkthrough's text is held at a time, never its steps.
    std::vector<int> stepsOf;
    int total = 0;
    for (Entry &e : m_entries) {
        // Results are dropped for the whole list before the first replay, so after a cancelled run
        // the walkthroughs not reached have no outcome instead of an old one.
        e.outcome.reset();
        stepsOf.push_back(int(StepReader(e.path).size()));
        total += stepsOf.back();
    }
    int done = 0;
    bool cancelled = false;
    for (std::size_t i = 0; i < m_entries.size() && !cancelled; ++i) {
        StepReader reader(m_entries[i].path);
        if (!reader.error().isEmpty()) {
            KeptReplay refused;
            refused.error = reader.error();
            m_entries[i].outcome = std::move(refused);
            if (ended)
                ended(m_entries[i]);
            continue;
        }
        // A file changed since it was counted: its own count holds from here.
        const int steps = int(reader.size());
        // With 10 and 20 steps counted the total is 30; if the second file now has 25, the total
        // becomes 35.
        total += steps - stepsOf[i];
        // Told as each walkthrough starts too, so a bar stands at its start.
        if (going && !going(Place{int(i), int(m_entries.size()), 0, steps, done, total})) {
            cancelled = true;
            break;
        }
        KeptReplay kept;
        TurnKeeper keeper(kept, reader.head(), reader.bytes());
        ReplayOptions o = options;
        // While a walkthrough plays, done stays at the sum of those before it: with 10 done, its
        // third turn is told as 13. A refusal to go on is stored in cancelled as well as handed to
        // the replay, since the outer loop must stop too.
        o.progress = [&, i, steps](int stepDone, int) {
            cancelled = going && !going(Place{int(i), int(m_entries.size()), stepDone, steps, done + stepDone, total});
            return !cancelled;
        };
        o.eachTurn = [&keeper](const Turn &turn) { keeper.take(turn); };
        // The keeper works on kept, so the end of the replay has to reach it before kept is moved
        // into the entry. A replay cancelled midway is stored here too, unlike one cancelled as it
        // starts, which leaves no outcome.
        keeper.ended(Replay(reader, adventurePath.isEmpty() ? m_adventure : adventurePath, o));
        m_entries[i].outcome = std::move(kept);
        done += steps;
        if (ended)
            ended(m_entries[i]);
    }
    return !cancelled;
}

bool WalkthroughSet::accept(std::size_t i, QString *error)
{
    // Null for an index out of range as well as for an entry not yet replayed, so the next test
    // covers both. It points into the entry, so accepted() below changes the stored outcome.
    KeptReplay *kept = i < m_entries.size() && m_entries[i].outcome ? &*m_entries[i].outcome : nullptr;
    if (!kept || !kept->error.isEmpty() || kept->cancelled) {
        *error = u"There is no finished replay to accept."_s;
        return false;
    }
    if (!kept->acceptRefusal.isEmpty()) {
        *error = kept->acceptRefusal;
        return false;
    }
    // The file is read afresh, and nothing is written until AcceptedText() has given the new text.
    // A failure at either step, or in the write, returns before accepted() marks the outcome.
    const std::optional<QByteArray> bytes = ReadWalkthroughBytes(m_entries[i].path, error);
    if (!bytes)
        return false;
    const std::optional<QByteArray> text = AcceptedText(*bytes, kept->answers, kept->heading, error);
    if (!text || !WriteWalkthroughText(m_entries[i].path, *text, error))
        return false;
    // What was accepted is now what is recorded.
    kept->accepted();
    return true;
}

QString WalkthroughSet::printFile() const
{
    const QFileInfo adventure(m_adventure);
    // completeBaseName() drops only the last suffix: Old.House.tqx gives "Old.House -
    // Walkthroughs.pdf".
    return adventure.absoluteDir().filePath(adventure.completeBaseName() + u" - Walkthroughs.pdf"_s);
}

QString WalkthroughSet::summary() const
{
    // A replay cancelled says nothing of whether the walkthrough plays as
    // recorded: it is counted apart.
    int clean = 0, other = 0, open = 0, refused = 0, cancelled = 0;
    // The order of the tests decides: a refused entry never gets as far as cancelled or clean(),
    // and each entry is counted once. The conditional yields the chosen counter itself, which the
    // ++ after the brackets raises.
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
    // Splitting at line breaks indents each line of a long answer under its label. An empty answer
    // still gives one indented line, since split() keeps empty parts.
    const auto answer = [&out](const QString &label, const QString &text) {
        out << label;
        for (const QString &line : text.split(u'\n'))
            out << u"    "_s + line;
    };
    for (const Entry &e : m_entries) {
        out << e.name + u": "_s + (e.outcome ? e.outcome->summary() : u"not replayed"_s);
        if (!e.outcome)
            continue;
        for (const ListedRow &row : e.outcome->rows) {
            // "Turn 3 (line 9): > LOOK", "Turns 4 to 9 (6 turns, lines 10 to 15): > LOOK"
            QStringList within;
            if (row.turns() > 1)
                within << QString::number(row.turns()) + u" turns"_s;
            if (const QString lines = row.lineText(); !lines.isEmpty())
                within << (row.firstLine == row.lastLine ? u"line "_s : u"lines "_s) + lines;
            out << (row.turns() == 1 ? u"  Turn "_s : u"  Turns "_s) + row.turnText()
                       + (within.isEmpty() ? QString() : u" ("_s + within.join(u", "_s) + u')') + u": "_s
                       + row.inputText();
            // A row without a known recorded answer shows the present one alone, so it cannot be
            // taken for a turn recorded with an empty answer.
            if (row.recordedKnown)
                answer(u"  recorded:"_s, row.recorded);
            answer(u"  present:"_s, row.present);
        }
        if (e.outcome->more > 0)
            out << u"  "_s + MoreTurnsText(e.outcome->more);
        out << QString();
    }
    return out;
}

QString MoreTurnsText(int more)
{
    return QString::number(more)
           + (more == 1 ? u" more turn differs or has no recorded answer: it is not listed."_s
                        : u" more turns differ or have no recorded answer: they are not listed."_s);
}

} // namespace orvix::walkthrough
