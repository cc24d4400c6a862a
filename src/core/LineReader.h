#pragma once

#include "BoundedFile.h"
#include "FileEncoding.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
    // number, and *error says what is wrong with it without naming it).
    static std::shared_ptr<TextLineStream> open(const QString &path, QString *error = nullptr,
                                                int *longLine = nullptr, qint64 largest = LargestTextFile);
    // The same, but the file is read by the one rule of every reader
    // (ChooseEncoding, FileEncoding.h): by the UTF-8 byte-order mark or the
    // line `findMark` finds naming the file's encoding, else by its letters.
    // A file that cannot be read so is refused; *faultLine, when given, is
    // then the 1-based line at fault (or of a line too long), and *error
    // says what is wrong with the line without naming it.
    static std::shared_ptr<TextLineStream> openText(const QString &path, QString *error = nullptr,
                                                    int *faultLine = nullptr);
    static std::shared_ptr<TextLineStream> openText(const QString &path, QString *error, int *faultLine,
                                                    const EncodingMarkFinder &findMark);
    // A stream over text already in memory (line ends as above).
    static std::shared_ptr<TextLineStream> fromText(const QString &text);

    bool atEnd() const { return m_next >= lineCount(); }
    // The next line; raises OrvixError past the end.
    QString readLine();
    // Starts again at the first line.
    void rewind() { m_next = 0; }
    // Goes back to where lineNumber() was `line` (a number it gave before).
    void rewindTo(int line) { m_next = qBound(qsizetype(0), qsizetype(line), lineCount()); }
    // The 1-based number of the line last read.
    int lineNumber() const { return int(m_next); }
    // How many lines the stream holds.
    qsizetype lineCount() const { return m_onDisk ? m_lineCount : qsizetype(m_starts.size()); }
    // Line `number` (1 first) as read, wherever the stream stands; empty
    // outside the file.
    QString lineAt(int number) const { return number >= 1 && number <= lineCount() ? line(number - 1) : QString(); }
    // The same, or nullopt where the line cannot be given as it was read:
    // outside the file, or read again from a file gone or changed since.
    std::optional<QString> lineAsRead(int number) const;
    const QString &path() const { return m_path; }
    // The file was decoded as UTF-8 (byte-order mark, or openText's choice).
    bool usedUtf8() const { return m_utf8; }
    // What the status says of openText's reading after the file's name
    // ("is read as UTF-8 text. ..."); empty when the file is ASCII alone.
    const QString &encodingReading() const { return m_reading; }
    // The last line has no line end: the file may have been cut off.
    bool endsMidLine() const { return m_endsMidLine; }
    // The 1-based number of the first line holding `ch`, 0 when none does.
    int firstLineWith(QChar ch) const;

    // Lets waiting paint and timer events through now and then during a long read.
    void yieldNowAndThen();

    // Once a file has been read through and only some of its lines will be
    // asked for again (to quote them): its bytes are let go, and a line is
    // read again from the file when asked for, a block of lines at a time.
    // A line is read again only while the file is the regular file that was
    // read (never waiting on what stands in its place), and each block is
    // known by a hash of its bytes: a line of a file gone or changed since is
    // empty (lineAsRead: none), never another line's text. Nothing changes
    // for a stream over text.
    void readLinesAgainFromFile();

private:
    static std::shared_ptr<TextLineStream> openFile(const QString &path, QString *error, int *longLine,
                                                    qint64 largest, bool detectUtf8,
                                                    const EncodingMarkFinder &findMark = {});
    // Where line `index` (0 first) ends: at its line end or the data's end.
    qsizetype lineEnd(qsizetype index) const;
    QString line(qsizetype index) const;
    // Line `index` read again from the file (readLinesAgainFromFile).
    std::optional<QString> lineFromFile(qsizetype index) const;
    QString m_path;
    FileIdentity m_identity; // the file the bytes were read from
    bool m_utf8 = false;
    QString m_reading;
    bool m_endsMidLine = false;
    // The file's bytes, or the text of a stream over text, held once with
    // where each line starts: a line is decoded as it is read, so a large
    // file is never held as a text object a line.
    QByteArray m_bytes;
    QString m_text;
    bool m_isText = false;
    std::vector<qsizetype> m_starts;
    // Once the bytes are let go: where every LinesPerBlock-th line starts
    // (and the end of the data, last), each block's hash, and the count.
    static constexpr qsizetype LinesPerBlock = 64;
    std::vector<qsizetype> m_blockStarts;
    std::vector<size_t> m_blockHashes;
    qsizetype m_lineCount = 0;
    bool m_onDisk = false;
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
