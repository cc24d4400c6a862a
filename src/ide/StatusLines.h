#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <vector>

namespace orvix::ide {

// A status log as written, and where each of its lines starts. A window
// keeps its log here and its box shows the lines from it. The text is held
// once, as UTF-8 (a log is mostly ASCII: half the memory of the same text in
// a QString), in blocks that are filled and never moved, so a long import
// touches each page of its log once; appending costs in proportion to the
// text appended, and a line is reached by its number without a scan, so a
// box of many thousand lines shows any of them at once.
class StatusLines
{
public:
    // Appends `text`. CR LF, a lone CR, LF and the Unicode line and paragraph
    // separators each end a line. A CR at the end starts no line until the
    // next text shows whether an LF follows it (one line break, not two).
    void append(QStringView text);
    void clear();

    // The log exactly as written.
    QString text() const;
    bool isEmpty() const { return m_chunks.size() == 1 && m_chunks.front().isEmpty(); }
    // Always at least 1: an empty log is one empty line, and a log ending
    // with a line break has an empty last line (as a text box has).
    qsizetype lineCount() const { return m_starts.size(); }
    // Line `index` (0 to lineCount() - 1) without its line break.
    QString line(qsizetype index) const { return QString::fromUtf8(lineBytes(index)); }
    // Lines `first` to `last` (clamped to the log) joined by LF; empty when
    // the range holds no line.
    QString linesText(qsizetype first, qsizetype last) const;
    // The whole log with its lines joined by LF, as a text box gives it.
    QString plainText() const { return linesText(0, lineCount() - 1); }
    // The line with the most bytes (the first of equals).
    qsizetype longestLine() const { return m_longest; }
    // The bytes of line `index` as held (UTF-8), without decoding it.
    qsizetype lineSize(qsizetype index) const { return lineBytes(index).size(); }
    // Counts the times the log was emptied, so a box knows its lines are new.
    quint64 clears() const { return m_clears; }

private:
    // Where a line starts: its block in the high bits, the offset in it below.
    static constexpr int kOffsetBits = 40;
    static qsizetype chunkOf(quint64 start) { return qsizetype(start >> kOffsetBits); }
    static qsizetype offsetOf(quint64 start) { return qsizetype(start & ((quint64(1) << kOffsetBits) - 1)); }

    void makeRoom(qsizetype bytes);
    QByteArrayView lineBytes(qsizetype index) const;
    qsizetype lineEnd(qsizetype index) const;
    void startLine(qsizetype at);
    QString decoded(qsizetype first, qsizetype last) const;

    // Whole lines only: a line never runs from one block into the next.
    std::vector<QByteArray> m_chunks{1};
    QList<quint64> m_starts{0};
    qsizetype m_longest = 0;
    quint64 m_clears = 0;
    bool m_heldCr = false; // the last block ends with a CR that starts no line yet
};

} // namespace orvix::ide
