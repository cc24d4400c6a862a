#include "KeptReplay.h"

#include <QStringTokenizer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// Where the window cuts an answer: after ShownAnswerLines lines, or
// ShownAnswerCharacters characters; its size when it is shown whole.
qsizetype ShownCut(const QString &answer)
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
    return cut;
}

// An answer cut where the window cuts it, with `note` and the characters left out.
QString CutAnswer(const QString &answer, const QString &note)
{
    const qsizetype cut = ShownCut(answer);
    if (cut >= answer.size())
        return answer;
    return answer.left(cut) + u"\n[... "_s + QString::number(answer.size() - cut) + note + u']';
}

// The bytes AnswerLines gives `answer` with line ends of `end` bytes.
qint64 AnswerLinesBytes(const QString &answer, int end)
{
    qint64 bytes = 0;
    for (QStringView line : qTokenize(answer, u'\n')) {
        qint64 text = 0;
        for (const QChar c : line)
            text += c == u'\r' ? 0 : c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
        bytes += 1 + (text > 0 ? 1 + text : 0) + end;
    }
    return bytes;
}

// A hash of an answer's words: answers that are the same answer
// (SameAnswer: where a line breaks depends on the screen) hash alike.
std::size_t WordsHash(const QString &answer)
{
    quint64 hash = 14695981039346656037ull;
    const auto put = [&hash](char16_t unit) { hash = (hash ^ unit) * 1099511628211ull; };
    bool inWord = false, any = false;
    for (const QChar c : answer) {
        if (c.isSpace()) {
            inWord = false;
            continue;
        }
        if (!inWord && std::exchange(any, true))
            put(u' ');
        inWord = true;
        put(c.unicode());
    }
    return std::size_t(hash);
}

} // namespace

QString ShownAnswer(const QString &answer)
{
    return CutAnswer(answer, u" more characters: Print to PDF shows them all"_s);
}

QString ListedRow::turnText() const
{
    return first == last ? QString::number(first) : QString::number(first) + u" to "_s + QString::number(last);
}

QString ListedRow::lineText() const
{
    if (firstLine <= 0)
        return {};
    return firstLine == lastLine ? QString::number(firstLine)
                                 : QString::number(firstLine) + u" to "_s + QString::number(lastLine);
}

QString ListedRow::inputText() const
{
    Turn shown;
    shown.number = first;
    shown.kind = kind;
    shown.input = input;
    return InputText(shown);
}

QString ListedRow::shownRecorded() const
{
    return cut ? recorded : ShownAnswer(recorded);
}

QString ListedRow::shownPresent() const
{
    return cut ? present : ShownAnswer(present);
}

QString KeptReplay::summary() const
{
    return ReplaySummary({error, cancelled, played, differing, unrecorded}, firstDiffering);
}

void KeptReplay::accepted()
{
    differing = unrecorded = more = 0;
    firstDiffering.clear();
    rows.clear();
    answers.clear();
    acceptRefusal.clear();
}

TurnKeeper::TurnKeeper(KeptReplay &kept, const Walkthrough &walk, qsizetype fileBytes)
    : m_kept(kept), m_acceptBytes(fileBytes)
{
    m_kept.heading = walk;
    m_kept.heading.steps.clear();
}

void TurnKeeper::take(const Turn &turn)
{
    ++m_kept.played;
    if (!turn.differs && turn.recordedKnown)
        return;
    if (turn.differs) {
        ++m_kept.differing;
        if (m_kept.firstDiffering.size() < std::size_t(ReplayOutcome::SummaryTurns))
            m_kept.firstDiffering.push_back(turn.number);
    } else {
        ++m_kept.unrecorded;
    }
    list(turn);
    keepForAccept(turn);
}

bool TurnKeeper::joins(const ListedRow &row, const Turn &turn) const
{
    if (row.first == 0 || row.last + 1 != turn.number || row.kind != turn.kind || row.input != turn.input
        || row.recordedKnown != turn.recordedKnown || row.differs != turn.differs)
        return false;
    // Answers kept whole are compared by their words; cut ones by their hash.
    if (!row.cut)
        return SameAnswer(row.recorded, turn.recorded) && SameAnswer(row.present, turn.present);
    return row.recordedHash == WordsHash(turn.recorded) && row.presentHash == WordsHash(turn.present);
}

void TurnKeeper::list(const Turn &turn)
{
    std::vector<ListedRow> &rows = m_kept.rows;
    if (!rows.empty() && joins(rows.back(), turn)) {
        rows.back().last = turn.number;
        rows.back().lastLine = turn.line;
        return;
    }
    if (rows.size() >= std::size_t(ListedRows)) {
        ++m_kept.more;
        return;
    }
    ListedRow row;
    row.first = row.last = turn.number;
    row.firstLine = row.lastLine = turn.line;
    row.kind = turn.kind;
    row.recordedKnown = turn.recordedKnown;
    row.differs = turn.differs;
    row.input = turn.input;
    // Whole while the rows hold little; then as the window shows them, and
    // the hashes of the whole answers for the turns after to be compared with.
    row.cut = m_characters + turn.recorded.size() + turn.present.size() > ListedCharacters;
    if (row.cut) {
        row.recordedHash = WordsHash(turn.recorded);
        row.presentHash = WordsHash(turn.present);
    }
    const QString note = u" more characters, not kept"_s;
    row.recorded = row.cut ? CutAnswer(turn.recorded, note) : turn.recorded;
    row.present = row.cut ? CutAnswer(turn.present, note) : turn.present;
    m_characters += row.recorded.size() + row.present.size();
    rows.push_back(std::move(row));
}

void TurnKeeper::keepForAccept(const Turn &turn)
{
    // The file Accept would write takes at least the file, with this answer
    // in place of the one recorded (its lines counted at their longest).
    m_acceptBytes += AnswerLinesBytes(turn.present, 1) - (turn.recordedKnown ? AnswerLinesBytes(turn.recorded, 2) : 0);
    if (m_tooLarge)
        return;
    if (m_acceptBytes > LargestWalkthrough || m_kept.answers.bytes() > LargestWalkthrough) {
        // More than the reader takes: Accept could not write it, so none is kept.
        m_acceptBytes = std::max(m_acceptBytes, qint64(m_kept.answers.bytes()));
        m_kept.answers.clear();
        m_tooLarge = true;
        return;
    }
    m_kept.answers.add(turn.number, turn.taken, turn.present);
}

void TurnKeeper::ended(const ReplayOutcome &outcome)
{
    m_kept.error = outcome.error;
    m_kept.cancelled = outcome.cancelled;
    m_kept.otherAdventure = outcome.otherAdventure;
    m_kept.heading.adventure = outcome.who.baseName;
    m_kept.heading.title = outcome.who.title;
    m_kept.heading.type = outcome.who.type;
    // A replay cancelled or refused is not accepted: nothing is kept for it.
    if (!outcome.error.isEmpty() || outcome.cancelled)
        m_kept.answers.clear();
    if (m_tooLarge)
        m_kept.acceptRefusal =
            u"The walkthrough with the present answers would take at least "_s
            + QString::number(double(m_acceptBytes) / (1024 * 1024), 'f', 1)
            + u" MB, more than the "_s + QString::number(LargestWalkthrough / (1024 * 1024))
            + u" MB a walkthrough may hold: it is not written. Split its commands into several walkthroughs."_s;
}

} // namespace orvix::walkthrough
