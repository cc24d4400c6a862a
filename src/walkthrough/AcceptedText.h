#pragma once

#include "Replay.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace orvix::walkthrough {

// The present answers Accept writes into a walkthrough: those of the turns
// that differ or have none recorded, in the order of their turns, each with
// what the game took its input as. Packed as UTF-8 in blocks that are filled
// and never copied, a long replay's answers take about the bytes the file
// gives them.
class AcceptAnswers
{
public:
    struct Answer
    {
        int turn = 0;
        StepKind kind = StepKind::Command;
        QString text;
    };

    // Turn `turn` (after every turn added before).
    void add(int turn, StepKind kind, const QString &text);
    qsizetype bytes() const { return m_bytes; }
    bool empty() const { return m_bytes == 0; }
    void clear();

    // The answers in the order of their turns.
    class Reader
    {
    public:
        explicit Reader(const AcceptAnswers &answers);
        // The answer at hand; null after the last.
        const Answer *current() const { return m_done ? nullptr : &m_answer; }
        void advance();

    private:
        const std::vector<QByteArray> &m_blocks;
        std::size_t m_block = 0;
        qsizetype m_at = 0;
        Answer m_answer;
        bool m_done = false;
    };

private:
    std::vector<QByteArray> m_blocks;
    qsizetype m_bytes = 0;
    int m_last = -1;
};

// What Accept makes of the walkthrough file `bytes` (the very bytes replayed:
// `heading`'s digest) with the present answers `answers`. The file is the
// author's to the byte: only the answers of the turns named are written
// (where the old answer's first line stood, else after the input); every
// other line is kept as it stands, its command as typed and its own line end.
// New lines take the file's most frequent line end. A file written by hand
// takes the full form (every turn of it is named): a heading before its
// lines (`heading`'s adventure, title, type and random start), and each input
// marked ("> ", ">> " for a question's answer) before the text the author
// typed. nullopt and *error when the bytes are not those the replay read.
// The file is read line by line as the new text is made: nothing of it is
// held per line.
std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const AcceptAnswers &answers,
                                       const Walkthrough &heading, QString *error);
// The same with the answers of a finished replay (`outcome`'s turns that
// differ or have none recorded, and its present walkthrough as the heading).
std::optional<QByteArray> AcceptedText(const QByteArray &bytes, const ReplayOutcome &outcome, QString *error);

} // namespace orvix::walkthrough
