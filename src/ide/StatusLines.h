#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace orvix::ide {

// The lines of a status log as its box shows them: one string of the lines
// joined by LF, and where each line starts. Appending costs in proportion to
// the text appended, and a line is reached by its number without a scan, so
// a box of many thousand lines shows any of them at once.
class StatusLines
{
public:
    // Appends `text` as the log has it. CR LF, a lone CR, LF and the Unicode
    // line and paragraph separators each end a line. A CR at the end is held
    // until the next text shows whether an LF follows it (one line break, not two).
    void append(QStringView text);
    // Empties the lines and drops a CR held back.
    void clear();

    // Always at least 1: an empty log is one empty line, and a log ending
    // with a line break has an empty last line (as a text box has).
    qsizetype lineCount() const { return m_starts.size(); }
    // Line `index` (0 to lineCount() - 1) without its line break.
    QStringView line(qsizetype index) const;
    // Lines `first` to `last` (clamped to the log) joined by LF; empty when
    // the range holds no line.
    QString linesText(qsizetype first, qsizetype last) const;
    // The whole log: the lines joined by LF.
    const QString &text() const { return m_text; }
    // The line with the most characters (the first of equals).
    qsizetype longestLine() const { return m_longest; }

private:
    void endLine();
    void noteLength(qsizetype index);

    QString m_text;
    QList<qsizetype> m_starts{0};
    qsizetype m_longest = 0;
    bool m_heldCr = false;
};

} // namespace orvix::ide
