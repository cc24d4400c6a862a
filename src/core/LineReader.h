#pragma once

#include "BoundedFile.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <memory>

namespace orvix::core {

// A text file read line by line. The file is decoded as Windows-1252 (as
// UTF-8 when it starts with a UTF-8 byte-order mark); a line ends at CR LF,
// LF or a lone CR, and the line end is not part of the line.
class TextLineStream
{
public:
    // Opens and decodes the whole file; nullptr and *error set when it cannot
    // be read: not a regular file, larger than `largest` bytes, or a line
    // longer than LongestTextLine (*longLine, when given, is then its 1-based
    // number).
    static std::shared_ptr<TextLineStream> open(const QString &path, QString *error = nullptr,
                                                int *longLine = nullptr, qint64 largest = LargestTextFile);
    // A stream over text already in memory (line ends as above).
    static std::shared_ptr<TextLineStream> fromText(const QString &text);

    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next line; raises OrvixError past the end.
    QString readLine();
    // Starts again at the first line.
    void rewind() { m_next = 0; }
    // Goes back to where lineNumber() was `line` (a number it gave before).
    void rewindTo(int line) { m_next = qBound(qsizetype(0), qsizetype(line), m_lines.size()); }
    // The 1-based number of the line last read.
    int lineNumber() const { return int(m_next); }
    const QString &path() const { return m_path; }

    // Lets waiting paint and timer events through now and then during a long read.
    void yieldNowAndThen();

private:
    QString m_path;
    QStringList m_lines;
    qsizetype m_next = 0;
    QElapsedTimer m_sinceYield;
};

// Splits text at CR LF, LF and lone CR.
QStringList splitLines(const QString &text);

// The next line of the shared stream, decoded when `encoding` names one of
// the program's own encodings ("SCRAMBLED", "SCRAMBLECED", "ENCODED",
// "CRYPTED", compared exactly). Raises OrvixError when no stream is set or
// none of its lines remain.
QString ReadImportLine(const QString &encoding);

// Every CR LF, lone LF and lone CR replaced by the stored line-break mark.
QString NormalizeNewlines(const QString &text);

// The stored line-break mark turned back into CR LF, for showing or editing.
QString StoredToDisplayNewlines(const QString &text);

} // namespace orvix::core
