#include "AcceptedText.h"

#include <QByteArrayView>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// One line of the file as it stands: its text and its own end ("\n", "\r\n",
// or none for a last line the file ends inside).
struct RawLine
{
    QByteArrayView text;
    QByteArrayView end;
};

std::vector<RawLine> RawLines(QByteArrayView all)
{
    std::vector<RawLine> out;
    qsizetype at = 0;
    while (at < all.size()) {
        const qsizetype newline = all.indexOf('\n', at);
        if (newline < 0) {
            out.push_back({all.sliced(at), {}});
            break;
        }
        const qsizetype cr = newline > at && all.at(newline - 1) == '\r' ? 1 : 0;
        out.push_back({all.sliced(at, newline - at - cr), all.sliced(newline - cr, cr + 1)});
        at = newline + 1;
    }
    return out;
}

// The end most of the file's lines have; "\n" for a file with none.
QByteArray DominantEnd(const std::vector<RawLine> &lines)
{
    qsizetype crlf = 0, lf = 0;
    for (const RawLine &line : lines) {
        if (line.end.size() == 2)
            ++crlf;
        else if (line.end.size() == 1)
            ++lf;
    }
    return crlf > lf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// Builds the new text line by line.
class Splice
{
public:
    Splice(const std::vector<RawLine> &lines, const ReplayOutcome &outcome)
        : m_lines(lines), m_outcome(outcome), m_end(DominantEnd(lines)), m_turnAt(lines.size(), -1)
    {
    }

    // Which line each turn's input stands on; false when the turns name lines
    // the file does not hold (then it is not the file replayed).
    bool placeTurns()
    {
        for (std::size_t k = 1; k < m_outcome.turns.size(); ++k) {
            const int line = m_outcome.turns[k].line;
            if (line < 1 || std::size_t(line) > m_lines.size() || m_turnAt[std::size_t(line - 1)] >= 0)
                return false;
            m_turnAt[std::size_t(line - 1)] = int(k);
        }
        return true;
    }

    bool rewritten(std::size_t turn) const
    {
        const Turn &t = m_outcome.turns[turn];
        return t.differs || !t.recordedKnown;
    }

    void answer(std::size_t turn) { m_out += AnswerLines(m_outcome.turns[turn].present, m_end); }

    // The line as it stands; a last line with no end gets one when more follows.
    void keep(std::size_t i, bool more)
    {
        m_out += m_lines[i].text;
        m_out += m_lines[i].end.isEmpty() && more ? QByteArrayView(m_end) : m_lines[i].end;
    }

    QByteArray fullForm(QByteArrayView bom);
    QByteArray handWritten(QByteArrayView bom);

private:
    static bool isAnswer(std::size_t i, const RawLine &line) { return i > 0 && line.text.startsWith('|'); }

    const std::vector<RawLine> &m_lines;
    const ReplayOutcome &m_outcome;
    const QByteArray m_end;
    std::vector<int> m_turnAt; // per line: the turn whose input it is, or -1
    QByteArray m_out;
};

QByteArray Splice::fullForm(QByteArrayView bom)
{
    const std::size_t turns = m_outcome.turns.size();
    // Each turn's old answer begins at its first "|" line (-1: it has none).
    std::vector<qsizetype> firstAnswer(turns, -1);
    std::size_t current = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_turnAt[i] >= 0)
            current = std::size_t(m_turnAt[i]);
        else if (isAnswer(i, m_lines[i]) && firstAnswer[current] < 0)
            firstAnswer[current] = qsizetype(i);
    }
    m_out.reserve(qsizetype(m_lines.size()) * 16);
    m_out += bom;
    current = 0;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_turnAt[i] >= 0) {
            current = std::size_t(m_turnAt[i]);
            // An opening with no answer lines goes before the first input, after the heading's notes.
            if (current == 1 && rewritten(0) && firstAnswer[0] < 0)
                answer(0);
            keep(i, rewritten(current) && firstAnswer[current] < 0);
            if (rewritten(current) && firstAnswer[current] < 0)
                answer(current);
            continue;
        }
        if (isAnswer(i, m_lines[i]) && rewritten(current)) {
            // The old answer's lines go; the new one stands where its first stood.
            if (qsizetype(i) == firstAnswer[current])
                answer(current);
            continue;
        }
        keep(i, false);
    }
    if (turns == 1 && rewritten(0) && firstAnswer[0] < 0) {
        if (!m_out.endsWith('\n'))
            m_out += m_end;
        answer(0);
    }
    return m_out;
}

QByteArray Splice::handWritten(QByteArrayView bom)
{
    const Walkthrough &present = m_outcome.present;
    m_out.reserve(qsizetype(m_lines.size()) * 64);
    m_out += bom;
    for (const QString &line : {u"Orvix walkthrough"_s, u"adventure: "_s + present.adventure,
                                u"title: "_s + present.title, u"type: "_s + present.type,
                                u"random start: "_s + QString::number(present.randomStart)})
        m_out += line.toUtf8() + m_end;
    answer(0);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const int turn = m_turnAt[i];
        if (turn < 0) {
            keep(i, false);
            continue;
        }
        // The mark of the input's kind, then the text as the author typed it.
        const StepKind kind = present.steps[std::size_t(turn - 1)].kind;
        if (kind == StepKind::Answer)
            m_out += ">> ";
        else if (kind != StepKind::Key || m_lines[i].text != "[key]")
            m_out += "> ";
        keep(i, true);
        answer(std::size_t(turn));
    }
    return m_out;
}

} // namespace

std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const ReplayOutcome &outcome, QString *error)
{
    const auto changed = [error] {
        *error = u"The walkthrough has changed since it was replayed: replay it again before Accept."_s;
        return std::nullopt;
    };
    if (outcome.present.digest.isEmpty() || WalkthroughDigest(bytes) != outcome.present.digest
        || outcome.present.steps.size() + 1 != outcome.turns.size())
        return changed();
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const std::vector<RawLine> lines = RawLines(QByteArrayView(bytes).sliced(bom));
    Splice splice(lines, outcome);
    if (!splice.placeTurns())
        return changed();
    const QByteArrayView mark = QByteArrayView(bytes).first(bom);
    return HoldsFullForm(bytes) ? splice.fullForm(mark) : splice.handWritten(mark);
}

} // namespace orvix::walkthrough
