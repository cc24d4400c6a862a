#include "AcceptedText.h"

#include <QByteArrayView>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

void PutNumber(QByteArray &out, quint64 n)
{
    while (n >= 0x80) {
        out += char(0x80 | (n & 0x7F));
        n >>= 7;
    }
    out += char(n);
}

// A number put by PutNumber at `at` (moved past it); false past the end.
bool TakeNumber(const QByteArray &in, qsizetype &at, quint64 &n)
{
    n = 0;
    for (int shift = 0; at < in.size() && shift < 64; shift += 7) {
        const auto byte = quint8(in.at(at++));
        n |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// One line of the file as it stands: its text and its own end ("\n", "\r\n",
// or none for a last line the file ends inside).
struct RawLine
{
    QByteArrayView text;
    QByteArrayView end;
};

// The file's lines one after another.
class RawLines
{
public:
    explicit RawLines(QByteArrayView all) : m_all(all) {}
    bool next(RawLine &line)
    {
        if (m_at >= m_all.size())
            return false;
        const qsizetype newline = m_all.indexOf('\n', m_at);
        if (newline < 0) {
            line = {m_all.sliced(m_at), {}};
            m_at = m_all.size();
            return true;
        }
        const qsizetype cr = newline > m_at && m_all.at(newline - 1) == '\r' ? 1 : 0;
        line = {m_all.sliced(m_at, newline - m_at - cr), m_all.sliced(newline - cr, cr + 1)};
        m_at = newline + 1;
        return true;
    }

private:
    QByteArrayView m_all;
    qsizetype m_at = 0;
};

// The end most of the file's lines have; "\n" for a file with none.
QByteArray DominantEnd(QByteArrayView all)
{
    const qsizetype crlf = all.count("\r\n");
    const qsizetype lf = all.count('\n') - crlf;
    return crlf > lf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

// Builds the new text line by line, the file's inputs found by reading it
// again as the replay read it (the same bytes).
class Splice
{
public:
    Splice(QByteArrayView all, const AcceptAnswers &answers, StepReader &steps)
        : m_lines(all), m_end(DominantEnd(all)), m_answers(answers), m_steps(steps)
    {
        m_out.reserve(all.size() + answers.bytes() * 2);
    }

    std::optional<QByteArray> fullForm(QByteArrayView bom);
    std::optional<QByteArray> handWritten(QByteArrayView bom, const Walkthrough &heading);

private:
    // Whether the answer of `turn` is written anew.
    bool named(int turn) const { return m_answers.current() && m_answers.current()->turn == turn; }

    void answer()
    {
        m_out += AnswerLines(m_answers.current()->text, m_end);
        m_answers.advance();
    }

    // The line as it stands; a last line with no end gets one when more follows.
    void keep(const RawLine &line, bool more)
    {
        m_out += line.text;
        m_out += line.end.isEmpty() && more ? QByteArrayView(m_end) : line.end;
    }

    // The line of the next input (0 after the last), and whether its old
    // answer has lines.
    void nextInput()
    {
        Step step;
        m_input = m_steps.next(step) ? step.line : 0;
        m_inputAnswered = step.recorded;
    }

    // Every answer named went to its turn.
    std::optional<QByteArray> done()
    {
        return m_input == 0 && !m_answers.current() ? std::optional(m_out) : std::nullopt;
    }

    RawLines m_lines;
    const QByteArray m_end;
    AcceptAnswers::Reader m_answers;
    StepReader &m_steps;
    int m_input = 0;
    bool m_inputAnswered = false;
    QByteArray m_out;
};

std::optional<QByteArray> Splice::fullForm(QByteArrayView bom)
{
    m_out += bom;
    int turn = 0;
    bool rewrite = named(0);                               // the turn's answer is written anew
    bool hasAnswer = m_steps.head().openingRecorded;       // its old answer has lines
    bool written = false;                                  // the new one is written
    nextInput();
    RawLine line;
    for (int number = 1; m_lines.next(line); ++number) {
        if (number == m_input) {
            // An opening with no answer lines goes before the first input, after the heading's notes.
            if (turn == 0 && rewrite && !written && !hasAnswer)
                answer();
            ++turn;
            rewrite = named(turn);
            hasAnswer = m_inputAnswered;
            written = rewrite && !hasAnswer;
            keep(line, written);
            if (written)
                answer();
            nextInput();
            continue;
        }
        if (number > 1 && line.text.startsWith('|') && rewrite) {
            // The old answer's lines go; the new one stands where its first stood.
            if (!std::exchange(written, true))
                answer();
            continue;
        }
        keep(line, false);
    }
    if (turn == 0 && rewrite && !written && !hasAnswer) {
        if (!m_out.endsWith('\n'))
            m_out += m_end;
        answer();
    }
    return done();
}

std::optional<QByteArray> Splice::handWritten(QByteArrayView bom, const Walkthrough &heading)
{
    m_out += bom;
    for (const QString &line : {u"Orvix walkthrough"_s, u"adventure: "_s + heading.adventure,
                                u"title: "_s + heading.title, u"type: "_s + heading.type,
                                u"random start: "_s + QString::number(heading.randomStart)})
        m_out += line.toUtf8() + m_end;
    // Every turn of a file written by hand has its answer written.
    if (!named(0))
        return std::nullopt;
    answer();
    nextInput();
    RawLine line;
    for (int number = 1, turn = 1; m_lines.next(line); ++number) {
        if (number != m_input) {
            keep(line, false);
            continue;
        }
        if (!named(turn++))
            return std::nullopt;
        // The mark of the input's kind, then the text as the author typed it.
        const StepKind kind = m_answers.current()->kind;
        if (kind == StepKind::Answer)
            m_out += ">> ";
        else if (kind != StepKind::Key || line.text != "[key]")
            m_out += "> ";
        keep(line, true);
        answer();
        nextInput();
    }
    return done();
}

} // namespace

void AcceptAnswers::add(int turn, StepKind kind, const QString &text)
{
    // The turns are told in order: each is kept as the step from the last.
    QByteArray answer;
    PutNumber(answer, quint64(turn - m_last - 1) * 4 + quint64(kind));
    const QByteArray utf8 = text.toUtf8();
    PutNumber(answer, quint64(utf8.size()));
    answer += utf8;
    // A block is filled up to what it was given, then another begun.
    constexpr qsizetype block = 1024 * 1024;
    if (m_blocks.empty() || m_blocks.back().size() + answer.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(block, answer.size()));
    }
    m_blocks.back() += answer;
    m_bytes += answer.size();
    m_last = turn;
}

void AcceptAnswers::clear()
{
    m_blocks = {};
    m_bytes = 0;
    m_last = -1;
}

AcceptAnswers::Reader::Reader(const AcceptAnswers &answers) : m_blocks(answers.m_blocks)
{
    m_answer.turn = -1;
    advance();
}

void AcceptAnswers::Reader::advance()
{
    while (!m_done && m_block < m_blocks.size() && m_at >= m_blocks[m_block].size()) {
        ++m_block;
        m_at = 0;
    }
    quint64 head = 0, size = 0;
    if (m_done || m_block >= m_blocks.size() || !TakeNumber(m_blocks[m_block], m_at, head)
        || !TakeNumber(m_blocks[m_block], m_at, size) || size > quint64(m_blocks[m_block].size() - m_at)) {
        m_done = true;
        return;
    }
    m_answer.turn += int(head / 4) + 1;
    m_answer.kind = StepKind(head % 4);
    m_answer.text = QString::fromUtf8(QByteArrayView(m_blocks[m_block]).sliced(m_at, qsizetype(size)));
    m_at += qsizetype(size);
}

std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const AcceptAnswers &answers,
                                       const Walkthrough &heading, QString *error)
{
    const auto changed = [error] {
        *error = u"The walkthrough has changed since it was replayed: replay it again before Accept."_s;
        return std::nullopt;
    };
    if (heading.digest.isEmpty() || WalkthroughDigest(bytes) != heading.digest)
        return changed();
    // Read again as the replay read it: where each input stands.
    StepReader steps(bytes, u"walkthrough"_s);
    if (!steps.error().isEmpty())
        return changed();
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    Splice splice(QByteArrayView(bytes).sliced(bom), answers, steps);
    const QByteArrayView mark = QByteArrayView(bytes).first(bom);
    std::optional<QByteArray> text =
        steps.head().handWritten ? splice.handWritten(mark, heading) : splice.fullForm(mark);
    if (!text)
        return changed();
    return text;
}

std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const ReplayOutcome &outcome, QString *error)
{
    if (outcome.present.steps.size() + 1 != outcome.turns.size()) {
        *error = u"The walkthrough has changed since it was replayed: replay it again before Accept."_s;
        return std::nullopt;
    }
    AcceptAnswers answers;
    for (const Turn &t : outcome.turns)
        if (t.differs || !t.recordedKnown)
            answers.add(t.number, t.taken, t.present);
    return AcceptedText(bytes, answers, outcome.present, error);
}

} // namespace orvix::walkthrough
