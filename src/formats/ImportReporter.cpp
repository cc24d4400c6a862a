/*
 * Carries text to exported files and carries news of the work to the window. The three write
 * functions form a chain: a list of strings is encoded into EncodedLines, wrapped as a writer, and
 * handed to WriteExportFile, which alone opens and commits the target. Loss of characters is
 * gathered while encoding and reported there once for the whole file. The rest moves the progress
 * bar, opens imports with their encoding mark, and words the losses of five-letter exports.
 */
#include "ImportReporter.h"

#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/LineReader.h"

#include <QFileInfo>


#include <exception>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

// One instance, built at the first call, serves every caller; it can be shared because the base
// reporter's methods keep nothing.
ImportReporter &silentReporter()
{
    static ImportReporter reporter;
    return reporter;
}

void ProgressCounter::start(int maximum)
{
    m_value = 1;
    // An announced count of zero or less still gives the bar a range of 1 to 1.
    m_maximum = maximum < 1 ? 1 : maximum;
    m_reporter.setProgress(1, m_maximum, m_value);
}

// Growth is tested at every step, but the bar is told only at multiples of ten. After start(30),
// the step to 10 leaves 20, so the maximum becomes 130 and the bar receives 1, 130, 10.
void ProgressCounter::step()
{
    ++m_value;
    if (m_maximum - m_value < 21)
        m_maximum += 100;
    if (m_value % 10 == 0)
        m_reporter.setProgress(1, m_maximum, m_value);
}

// Both paths go through LandingPath, so a link to the open database is caught as well as its own
// name. With no database open there is nothing to protect and the answer is empty.
QString ExportOverOpenAdventure(const QString &target)
{
    const QString database = core::databaseState().DatabasePath;
    if (database.isEmpty() || core::LandingPath(target) != core::LandingPath(database))
        return QString();
    return u"Cannot export over the open adventure database "_s + database + u"."_s;
}

namespace {
constexpr qsizetype kEncodedBlock = 64 * 1024;
}

EncodedLines::EncodedLines(QIODevice *file)
    : m_file(file)
{
    // The extra 1024 bytes leave room for the line that carries the buffer past a block, since
    // flushing happens only after a whole line is added.
    if (m_file)
        m_bytes.reserve(kEncodedBlock + 1024);
}

EncodedLines &EncodedLines::operator<<(const QString &line)
{
    bool lossless = true;
    m_bytes += core::toCp1252(line, &lossless);
    m_bytes += "\r\n";
    // One lossy line marks the whole set for good; later clean lines do not restore it.
    m_lossless = m_lossless && lossless;
    if (m_file && m_bytes.size() >= kEncodedBlock)
        flush();
    return *this;
}

// After a failed or short write the later blocks are dropped rather than written behind a hole,
// and finish() reports the failure. Without a file the bytes stay put for bytes() to return.
void EncodedLines::flush()
{
    if (m_file && !m_bytes.isEmpty()) {
        m_written = m_written && m_file->write(m_bytes) == m_bytes.size();
        // Emptied by resize, which keeps the allocation for the next block, where clear() would
        // give it up.
        m_bytes.resize(0);
    }
}

bool EncodedLines::finish()
{
    flush();
    return m_written;
}

bool WriteTextLinesFile(const QString &targetPath, const std::function<QStringList()> &makeLines,
                        const QString &codePageOf, const QString &done, ImportReporter &reporter,
                        QString &message)
{
    return WriteEncodedLinesFile(
        targetPath,
        [&] {
            QStringList lines = makeLines();
            EncodedLines encoded;
            qsizetype size = 0;
            // A character takes one byte in Windows-1252 and CR LF two more: the lines "AB" and ""
            // need 4 + 2 = 6 bytes.
            for (const QString &line : std::as_const(lines))
                size += line.size() + 2;
            encoded.reserve(size);
            // Each line let go once encoded: the file is never held whole
            // as text beside its bytes.
            for (QString &line : lines) {
                encoded << line;
                line = QString();
            }
            return encoded;
        },
        codePageOf, done, reporter, message);
}

bool WriteEncodedLinesFile(const QString &targetPath, const std::function<EncodedLines()> &makeLines,
                           const QString &codePageOf, const QString &done, ImportReporter &reporter,
                           QString &message)
{
    return WriteExportFile(
        targetPath,
        [&]() -> ExportFileWriter {
            // Held by shared pointer because std::function may copy its closure; copies then share
            // one set of bytes.
            auto lines = std::make_shared<const EncodedLines>(makeLines());
            return [lines](QIODevice &file, bool &lossless) {
                lossless = lines->lossless();
                return file.write(lines->bytes()) == lines->bytes().size();
            };
        },
        codePageOf, done, reporter, message);
}

bool WriteExportFile(const QString &targetPath, const std::function<ExportFileWriter()> &make,
                     const QString &codePageOf, const QString &done, ImportReporter &reporter, QString &message)
{
    if (const QString refusal = ExportOverOpenAdventure(targetPath); !refusal.isEmpty()) {
        message = refusal;
        reporter.message(message, u"Error"_s);
        return false;
    }
    try {
        // Built before the target is opened, so an exception while making the lines ends in the
        // handlers below with no file begun.
        const ExportFileWriter write = make();
        bool lossless = true;
        core::ReplacingFile file(targetPath);
        // The order matters: commit is reached only when the open and the complete write
        // succeeded.
        const bool written = file.open(QIODevice::WriteOnly) && write(file, lossless) && file.commit();
        // Told before the result is looked at, so the note about '?' also appears when the write
        // or commit fails.
        if (!lossless)
            reporter.addToStatusCR(u"Some characters have no place in "_s + codePageOf
                                   + u"'s code page and became '?'."_s);
        if (!written) {
            message = u"Cannot write "_s + targetPath + u": "_s + file.errorString();
            reporter.message(message, u"Error"_s);
            return false;
        }
    } catch (const core::OrvixError &e) {
        message = e.message();
        reporter.message(message, u"Error"_s);
        return false;
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
        reporter.message(message, u"Error"_s);
        return false;
    }
    reporter.message(done, QString());
    return true;
}

std::shared_ptr<core::TextLineStream> OpenImportFile(const QString &path, QString *error, int *faultLine,
                                                     const core::EncodingMarkFinder &findMark)
{
    *faultLine = 0;
    return core::TextLineStream::openText(path, error, faultLine, findMark);
}

void NoteEncoding(ImportReporter &reporter, const core::TextLineStream &stream)
{
    if (!stream.encodingReading().isEmpty())
        reporter.addToStatusCR(QFileInfo(stream.path()).fileName() + u' ' + stream.encodingReading());
}

// Must agree with what EncodedLines produces: if the encoding there changes, the name given here
// has to change too.
QString SourceEncodingMarkLine(const QString &comment)
{
    // The writers write Windows-1252 alone (EncodedLines).
    return core::EncodingMarkLine(comment, core::Windows1252Name());
}

core::EncodingMarkFinder SourceEncodingMark(const QString &comment)
{
    // The predicate marks where the search ends, so a comment after the first line beginning "/"
    // is not taken for the mark.
    return core::CommentedEncodingMark(comment, [](QByteArrayView line) { return line.startsWith('/'); });
}

// The match on "General data" is case-sensitive, and a single leading dash is enough to end the
// search.
core::EncodingMarkFinder ExtractEncodingMark()
{
    return core::CommentedEncodingMark(u";"_s, [](QByteArrayView line) {
        return line.startsWith("General data") || line.startsWith('-');
    });
}

// Each list that is not empty gives one status line, such as "2 word(s) will be left out: A, B";
// empty lists say nothing.
void ReportFiveLetterWordLosses(ImportReporter &reporter, const FiveLetterWordLosses &losses)
{
    const auto report = [&reporter](const QStringList &items, const QString &what) {
        if (!items.isEmpty())
            reporter.addToStatusCR(QString::number(items.size()) + u" "_s + what + u": "_s + items.join(u", "_s));
    };
    report(losses.leftOut, u"word(s) will be left out"_s);
    report(losses.respelled, u"noun(s) will be written in the spelling of the verb five letters cannot tell them "_s
                                 u"from, and read as that noun after a verb"_s);
    const QString why = u"will read back changed (no word of the same number and type keeps it in five letters)"_s;
    report(losses.exits, u"exit(s) "_s + why);
    report(losses.objects, u"object(s) "_s + why);
    report(losses.entries, u"process entr(ies) "_s + why);
    report(losses.lostEntries, u"process entr(ies) cannot be written so that they read back (a word of theirs "_s
                                   u"reads back as no word of its kind)"_s);
}

} // namespace orvix::formats
