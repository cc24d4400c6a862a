#pragma once

#include "core/FileEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;

namespace orvix::core {
class TextLineStream;
}

namespace orvix::formats {

struct LeftOutLine;

// What a reader or writer tells the window that runs it: status lines, the
// progress bar and the occasional message box. The import/export dialog
// implements it; tests record the calls. Nothing here may block for input
// other than `message`, which the window shows as a modal box.
class ImportReporter
{
public:
    virtual ~ImportReporter() = default;
    // Appends text to the status box without a line break; "CLS" in any case
    // clears the box instead.
    virtual void addToStatus(const QString &text) {}
    // Appends text and a line break.
    virtual void addToStatusCR(const QString &text) { addToStatus(text + QStringLiteral("\r\n")); }
    // The progress bar: shown or hidden, and its range and value.
    virtual void showProgress(bool visible) {}
    virtual void setProgress(int minimum, int maximum, int value) {}
    // A message box with an OK button; an empty title means the program's.
    virtual void message(const QString &text, const QString &title) {}
    // The User Flag Analysis: each condact as the source writes it ("SET 12"),
    // then, at the end of a successful read, the request to write the
    // analysis of the flags noted.
    virtual void checkForFlags(const QString &condactLine) {}
    virtual void printFlagAnalysis() {}
    // A writer's line, written to the status as it stands, that names the
    // texts it leaves out of its file, with those texts as data.
    virtual void textsLeftOut(const LeftOutLine &line) {}
};

// A reporter that drops everything, for callers without a window.
ImportReporter &silentReporter();

// The progress bar as the readers move it: each stored item advances it by
// one, and when fewer than 21 steps remain the maximum grows by 100, so a
// file with more items than it announced never runs the bar past its end.
class ProgressCounter
{
public:
    explicit ProgressCounter(ImportReporter &reporter) : m_reporter(reporter) {}
    void start(int maximum);
    void step();
    int value() const { return m_value; }
    int maximum() const { return m_maximum; }

private:
    ImportReporter &m_reporter;
    int m_value = 1;
    int m_maximum = 1;
};

// "Cannot export over the open adventure database <file>." when `target`
// lands on the open adventure's file (a link followed); "" otherwise.
QString ExportOverOpenAdventure(const QString &target);

// Refuses the open adventure's own file as a target; otherwise writes the
// lines `makeLines` gives as a Windows-1252 file with CR LF line
// ends through a work file, so a failure leaves an existing file as it was.
// `codePageOf` names the file in the status line about characters that became
// '?'; `done` is the closing message. Every failure, thrown or not, is shown
// through the reporter and left in `message`; false then.
bool WriteTextLinesFile(const QString &targetPath, const std::function<QStringList()> &makeLines,
                        const QString &codePageOf, const QString &done, ImportReporter &reporter,
                        QString &message);

// Lines kept as the bytes of the file they make (Windows-1252, CR LF after
// each) as they are added: a file of many lines is held at a byte a
// character, not as a text object a line.
class EncodedLines
{
public:
    EncodedLines() = default;
    // The bytes put on `file` a block at a time as they are made, never
    // held whole (buffers that large come fresh from the system at every
    // export and cost more to touch than the writing): for a writer that
    // writes into the work file itself. bytes() then holds the block not
    // yet put on the file.
    explicit EncodedLines(QIODevice *file);
    EncodedLines &operator<<(const QString &line);
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }
    const QByteArray &bytes() const { return m_bytes; }
    // Every character had its place in the code page (none became '?').
    bool lossless() const { return m_lossless; }
    // With a file: the last block put on it; false when a write failed.
    bool finish();

private:
    void flush();
    QByteArray m_bytes;
    QIODevice *m_file = nullptr;
    bool m_lossless = true, m_written = true;
};

// Puts an export's bytes on the file opened for it; clears `lossless` when a
// character became '?'. False when a write failed.
using ExportFileWriter = std::function<bool(QIODevice &file, bool &lossless)>;

// The one way an export file is written: refuses the open adventure's own
// file as a target; `make` builds what is written (before the file is
// opened) and returns its writer; the file goes through a work file, so a
// failure leaves an existing file as it was. Status, messages and `message`
// as WriteTextLinesFile.
bool WriteExportFile(const QString &targetPath, const std::function<ExportFileWriter()> &make,
                     const QString &codePageOf, const QString &done, ImportReporter &reporter, QString &message);

// WriteTextLinesFile for lines made as bytes.
bool WriteEncodedLinesFile(const QString &targetPath, const std::function<EncodedLines()> &makeLines,
                           const QString &codePageOf, const QString &done, ImportReporter &reporter,
                           QString &message);

// What an export of five-letter words names before the file is read
// anywhere: the words left out ("NORTHEAST (NORTH is an earlier word)")
// and the places whose word reads back as another ("location 3 (NORTHEAST
// as NORTH: word 2)"), each list a status line of its count and items.
struct FiveLetterWordLosses
{
    QStringList leftOut, exits, objects, entries;
    // Entries not written: a word of theirs reads back as no word of its kind.
    QStringList lostEntries;
    // Nouns written in the spelling of a verb ("CHEST as CHESTNUT (noun 52)").
    QStringList respelled;
};
void ReportFiveLetterWordLosses(ImportReporter &reporter, const FiveLetterWordLosses &losses);

// The one rule every reader opens its file by (core::ChooseEncoding): the
// UTF-8 byte-order mark or the line `findMark` finds naming the file's
// encoding, else its letters; a file that cannot be read so is refused
// naming its line, and so is a line longer than core::LongestTextLine.
// nullptr and *error when the file cannot be read; when a line is at fault,
// *faultLine is its number (else 0) and *error says what is wrong with it
// ("the line is longer than ...") for the reader to name at its place.
std::shared_ptr<core::TextLineStream> OpenImportFile(const QString &path, QString *error, int *faultLine,
                                                     const core::EncodingMarkFinder &findMark = {});
// The status line that says which reading a file was read by, when the
// file holds letters beyond ASCII.
void NoteEncoding(ImportReporter &reporter, const core::TextLineStream &stream);

// The line of a PC Orv or ACE source (comments begin with `comment`) or an
// Orv extract (comment ";") that names its encoding, and its finder among
// the lines before the first section (the first line beginning "/" in a
// source, "General data" or a line of dashes in an extract).
QString SourceEncodingMarkLine(const QString &comment);
core::EncodingMarkFinder SourceEncodingMark(const QString &comment);
core::EncodingMarkFinder ExtractEncodingMark();

} // namespace orvix::formats
