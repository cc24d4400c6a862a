// The PC Orv and ACE source reader: comments, linked files, the control
// section and the section loop, and the import that runs it.

#include "ImportTarget.h"
#include "PcSource.h"
#include "PcSourceNotation.h"
#include "PcSourceReading.h"

#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/BoundedFile.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

namespace pcsource {

QString CompressTrim(const QString &text) { return core::StringFunctions(text, u"compress,trim"_s); }

QString FieldOf(const QStringList &fields, int n) { return n < fields.size() ? fields.at(n) : QString(); }

std::optional<int> Number16(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= -32768 && n <= 32767 ? std::optional<int>(n) : std::nullopt;
}

QString SourceReader::rdSrcFile()
{
    if (m_stream->atEnd())
        return QString();
    QString line = nextLine();
    m_blankBefore = false;
    while (m_skipBlank && line.trimmed().isEmpty() && !m_stream->atEnd()) {
        line = nextLine();
        m_blankBefore = true;
    }
    return line;
}

QString EndMarkPromise(const QString &comment)
{
    return comment + u" This file ends with \""_s + comment + u" /END\"."_s;
}

QString SourceReader::nextLine()
{
    QString line = m_stream->readLine();
    const QString trimmed = line.trimmed();
    noteRepeatedLine(line, trimmed);
    // The end mark is the source's last line: one after it (a stray line, the
    // file appended again) would be read into the last process unseen.
    if (m_sawEndMark && !trimmed.isEmpty() && !trimmed.startsWith(m_comment))
        fail(u"a line follows the end mark \""_s + m_comment + u" /END\""_s);
    if (trimmed.compare(m_comment + u" /END"_s, Qt::CaseInsensitive) == 0)
        m_sawEndMark = true;
    else if (trimmed.compare(EndMarkPromise(m_comment), Qt::CaseInsensitive) == 0)
        m_endMarkPromised = true;
    else if (m_stream->lineNumber() == 1 && trimmed.startsWith(m_comment + u" Exported in PC ORV format by Orvix"_s))
        m_writtenHere = true;
    return line;
}

void SourceReader::cutReadComment(QString &line)
{
    // Inside a text section every line but a header is a line of a text,
    // where the ";" that closes one of the program's entities is no comment.
    const bool textLine = m_state >= 3 && m_state <= 6 && !line.startsWith(u'/');
    const qsizetype at = textLine ? SourceCommentStart(line, m_comment.at(0)) : line.indexOf(m_comment);
    if (at < 0)
        return;
    if (textLine)
        report(QFileInfo(m_stream->path()).fileName() + u" line "_s + QString::number(m_stream->lineNumber())
               + u": \""_s + m_comment + u"\" begins a comment in "_s + (m_ace ? u"an ACE"_s : u"a PC Orv"_s)
               + u" source: the text keeps \""_s + core::QuotedStart(line.left(at).trimmed())
               + u"\" and leaves out \""_s + core::QuotedStart(line.mid(at).trimmed()) + u"\""_s);
    line.truncate(at);
}

void SourceReader::noteRepeatedLine(const QString &line, const QString &trimmed)
{
    // Texts, exits and condacts hold no count of their lines, and two equal
    // lines one after the other may be meant (two NEWLINEs, a repeated line
    // of a text): read as written, but never taken in unnamed, since a line
    // written twice by mistake reads the same way.
    const bool counted = m_state < 3 || m_state == 8;
    // An empty line counts only inside a text: elsewhere empty lines part entries.
    const bool inText = m_state >= 3 && m_state <= 6;
    // In a text only a "/" at the line's start begins a header: " /END" is a line of the text.
    const bool header = inText ? line.startsWith(u'/') : trimmed.startsWith(u'/');
    if (!counted && (inText || !trimmed.isEmpty()) && !header && !trimmed.startsWith(m_comment)
        && trimmed == m_previousLine && m_previousLineNumber == m_stream->lineNumber() - 1)
        report(QFileInfo(m_stream->path()).fileName() + u" line "_s + QString::number(m_stream->lineNumber())
               + u": the same as line "_s + QString::number(m_stream->lineNumber() - 1)
               + u"; both are read, as written"_s);
    m_previousLine = trimmed;
    m_previousLineNumber = m_stream->lineNumber();
}

QString PrintableOnly(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t' || (c.isPrint() && c != QChar::ReplacementCharacter))
            out += c;
    return out;
}

void SourceReader::checkWhole(core::TextLineStream &stream) const
{
    const QString name = QFileInfo(stream.path()).fileName();
    // A NUL would be stored inside a text, where the engine's texts end.
    if (const int at = stream.firstLineWith(QChar(0)))
        throw ReadFailure{name + u" line "_s + QString::number(at) + u": "_s
                          + verify::QuotingLine(u"the line holds a NUL character, which no line of a source may hold"_s,
                                                stream.lineAt(at).trimmed())};
    if (!stream.endsMidLine())
        return;
    QString last;
    while (!stream.atEnd())
        last = stream.readLine();
    const int lastNumber = stream.lineNumber();
    stream.rewind();
    const QString written = last.trimmed();
    cutComment(last);
    if (!last.trimmed().isEmpty())
        throw ReadFailure{name + u" line "_s + QString::number(lastNumber) + u": "_s
                          + verify::QuotingLine(u"the file ends in the middle of this line (no line end follows it): "_s
                                                u"it may have been cut off"_s,
                                                written)};
}

void SourceReader::noteEncoding(const core::TextLineStream &stream)
{
    NoteEncoding(m_reporter, stream);
}

bool SourceReader::run(std::shared_ptr<core::TextLineStream> stream, const QString &path)
{
    m_stream = std::move(stream);
    m_fileName = QFileInfo(m_stream->path()).fileName();
    m_lines.readFrom(m_stream, m_fileName);
    m_opened.insert(QFileInfo(path).canonicalFilePath());
    while (!m_stream->atEnd()) {
        m_stream->yieldNowAndThen();
        QString line = m_comment;
        while (line.startsWith(m_comment))
            line = rdSrcFile();
        cutReadComment(line);
        // A link as the last line of a file still leads on to the vocabulary.
        if (line.startsWith(u"/LNK"_s))
            link(line);
        if (m_stream->atEnd() && m_state == 1) {
            m_refusal = place() + u": "_s
                        + verify::QuotingLine(u"the file ends here without its /VOC section"_s, lastWritten());
            m_reporter.addToStatusCR(u"\r\n\r\nERROR: Invalid file.\r\nCannot find /VOC keyword\r\n"_s
                                     + u"Add it at the start of your vocabulary\r\nImport aborted."_s);
            return false;
        }
        route(line);
    }
    if (m_state == 0) {
        m_refusal = place() + u": "_s
                    + verify::QuotingLine(u"the file ends here without its /CTL section"_s, lastWritten());
        m_reporter.addToStatusCR(u"\r\n\r\nERROR: Invalid file.\r\nCannot find /CTL keyword\r\n"_s
                                 + u"Add it at the start of your source\r\nImport aborted."_s);
        return false;
    }
    if (m_state < 2) {
        m_refusal = place() + u": "_s
                    + verify::QuotingLine(u"the file ends here without its /VOC section"_s, lastWritten());
        m_reporter.addToStatusCR(u"\r\n\r\nERROR: Invalid file.\r\nCannot find /VOC keyword\r\n"_s
                                 + u"Add it at the start of your vocabulary\r\nImport aborted."_s);
        return false;
    }
    if (m_state < 9)
        failIncomplete();
    QString empty;
    process(empty);
    if (!m_sawEndMark && m_endMarkPromised)
        fail(u"the file ends before its end mark \""_s + m_comment + u" /END\": it may have been cut off"_s);
    if (!m_sawEndMark)
        m_reporter.addToStatusCR(u"The source has no end mark (\""_s + m_comment
                                 + u" /END\"): it cannot be checked for completeness."_s);
    closingSteps();
    return true;
}

namespace {

// The sections of a source in the one order they must come in, the
// processes last; the reader's state after reading section k is k + 1.
const QStringList &Sections()
{
    static const QStringList sections{u"/CTL"_s, u"/VOC"_s, u"/STX"_s, u"/MTX"_s, u"/OTX"_s,
                                      u"/LTX"_s, u"/CON"_s, u"/OBJ"_s, u"/PRO"_s};
    return sections;
}

} // namespace

void SourceReader::checkSectionOrder(const QString &line) const
{
    // A section out of its place would be read as the one expected there:
    // object texts stored as messages, a vocabulary line made of "/MTX".
    if (m_state < 2 || !line.startsWith(u'/'))
        return;
    const QString keyword = line.left(4);
    const qsizetype at = Sections().indexOf(keyword);
    if (at < 0 || (m_state == 9 && keyword == u"/PRO"_s))
        return;
    if (m_state < 9 && at == m_state)
        return;
    fail(u"section "_s + keyword + u" comes where "_s
         + (m_state < 9 ? u"section "_s + Sections().at(m_state) + u" is expected"_s
                        : u"only process tables (/PRO) may follow"_s)
         + u": the sections of a source come in the order "_s + Sections().join(u", "_s));
}

void SourceReader::failIncomplete() const
{
    // Every source the program writes has every section, the processes last.
    const QStringList &sections = Sections();
    QStringList missing;
    for (int s = m_state; s < 9; ++s)
        missing << sections.at(s);
    fail(u"the file ends in section "_s + sections.at(m_state - 1) + u" before the section(s) "_s
         + missing.join(u", "_s) + u": it may have been cut off"_s);
}

void SourceReader::link(QString &line)
{
    const QString name = FieldOf(CompressTrim(line).split(u' '), 1);
    // Only a bare name of the source's own folder: no folder part, no "..".
    const bool bare = !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != u"."_s
                      && name != u".."_s && !name.contains(u':');
    if (!bare)
        fail(u"ERROR: linked file not allowed: "_s + core::QuotedStart(name));
    QString file = name;
    if (!file.contains(u'.'))
        file += u'.' + m_extension;
    const QFileInfo info(m_folder.filePath(file));
    const QString canonical = info.canonicalFilePath();
    if (!info.exists() && !info.isSymLink())
        fail(u"ERROR: linked file not found: "_s + core::QuotedStart(name));
    // In the words every reader uses: a folder, a pipe or a device is no
    // file to read, and a link may not lead out of the adventure's folder.
    if (canonical.isEmpty() || !QFileInfo(canonical).isFile())
        fail(u"ERROR: "_s + core::FileRefusal(info.absoluteFilePath()));
    if (QFileInfo(canonical).dir() != QDir(m_folder.canonicalPath()))
        fail(u"ERROR: "_s + core::OutsideFolderRefusal(file));
    if (m_opened.contains(canonical))
        fail(u"ERROR: linked file not allowed: "_s + core::QuotedStart(name));
    QString error;
    int faultLine = 0;
    auto next = OpenImportFile(info.absoluteFilePath(), &error, &faultLine, SourceEncodingMark(m_comment));
    if (faultLine > 0)
        throw ReadFailure{info.fileName() + u" line "_s + QString::number(faultLine) + u": "_s + error};
    if (!next)
        fail(u"Cannot read "_s + info.absoluteFilePath() + u": "_s + error);
    checkWhole(*next);
    m_opened.insert(canonical);
    m_stream = next;
    m_fileName = QFileInfo(m_stream->path()).fileName();
    m_lines.readFrom(m_stream, m_fileName);
    m_reporter.addToStatus(u"\r\nLoading "_s + m_typeName + u" Source "_s + info.absoluteFilePath() + u"\r\n"_s);
    noteEncoding(*m_stream);
    line = m_comment;
    while (line.startsWith(m_comment))
        line = rawLine();
    cutReadComment(line);
}

void SourceReader::route(QString &line)
{
    checkSectionOrder(line);
    // The sections of words and numbers: each field is checked as written,
    // before the compression parts a field at a character no word may hold.
    if (m_state == 2 || (m_state >= 7 && m_state <= 9))
        if (const QString problem = adventure::FieldCharacterProblem(line); !problem.isEmpty())
            fail(problem);
    switch (m_state) {
    case 0: {
        // Without /CTL the first section would be taken for it.
        if (!line.startsWith(u"/CTL"_s))
            fail(u"ERROR: Invalid file.\r\nCannot find /CTL keyword\r\nAdd it at the start of your source"_s);
        const QString next = CompressTrim(rawLine());
        m_nullWord = next.left(1);
        m_state = 1;
        break;
    }
    case 1:
        if (m_ace && line.startsWith(u"/CTL"_s))
            m_sawControlSection = true;
        if (line.startsWith(u"/VOC"_s)) {
            m_state = 2;
            m_progress.start(255);
        } else if (!m_ace && !line.startsWith(u'/') && !CompressTrim(line).isEmpty()) {
            // The control section holds its null word only: a word here lost its /VOC.
            fail(u"this line stands in the section /CTL, which holds the null word only (is /VOC missing?)"_s);
        }
        break;
    case 2: vocabulary(line); break;
    case 3: case 4: case 5: case 6:
        m_skipBlank = false;
        text(line);
        break;
    case 7: connections(line); break;
    case 8: objects(line); break;
    case 9: process(line); break;
    default: break;
    }
}

} // namespace pcsource

using pcsource::ReadFailure;
using pcsource::SourceReader;

bool PcSourceReader::read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter)
{
    m_error.clear();
    const ImportResult result = ImportPcSource(sourcePath, targetDatabase, m_kind, reporter);
    m_declined = result.status == ImportStatus::Declined;
    m_error = result.message;
    return result.ok();
}

ImportResult ImportPcSource(const QString &sourcePath, const QString &targetDatabase, SourceKind kind,
                            ImportReporter &reporter, const std::function<void()> &finish)
{
    const bool ace = kind == SourceKind::Ace;
    const QString typeName = ace ? u"ACE"_s : u"PCORV"_s;
    const auto failed = [&reporter](const QString &message) {
        reporter.addToStatusCR(message);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    const QString absolute = QFileInfo(sourcePath).absoluteFilePath();
    QString error;
    int faultLine = 0;
    auto stream = OpenImportFile(absolute, &error, &faultLine, SourceEncodingMark(ace ? u"#"_s : u";"_s));
    if (!stream)
        return failed(faultLine > 0 ? QFileInfo(absolute).fileName() + u" line "_s + QString::number(faultLine)
                                          + u": "_s + error
                                    : u"Cannot read "_s + sourcePath + u": "_s + error);
    reporter.showProgress(true);
    auto &state = core::coreState();
    const QString previousType = state.AdventureType;
    const bool previousGraphics = state.UseGraphics, previousCharSets = state.UseCharSets;
    const auto restore = [&] {
        state.AdventureType = previousType;
        state.AdventureTypeLower = previousType.toLower();
        state.UseGraphics = previousGraphics;
        state.UseCharSets = previousCharSets;
    };
    state.AdventureType = ace ? u"Orvix"_s : u"ORV"_s;
    state.AdventureTypeLower = state.AdventureType.toLower();
    state.UseGraphics = false;
    state.UseCharSets = false;
    reporter.addToStatus(u"cls"_s);
    reporter.addToStatusCR(u"Creating default database for "_s + targetDatabase + u"\r\n"_s
                           + u"This will take a few minutes."_s);
    ImportTarget target;
    switch (target.create(targetDatabase, &error)) {
    case ImportTarget::Status::Declined:
        restore();
        reporter.addToStatusCR(u"Import cancelled"_s);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Declined, QString()};
    case ImportTarget::Status::Failed:
        restore();
        return failed(error);
    case ImportTarget::Status::Ready: break;
    }
    reporter.addToStatus(u"Loading "_s + typeName + u" Source "_s + sourcePath + u"\r\n"_s);
    reporter.addToStatus(u"Look for a User Flag Analysis at end of Status\r\n"_s);
    SourceReader reader(kind, absolute, reporter);
    // An ACE read that stumbles on a PC ORV source (the ACE target is one)
    // says how to read it.
    const auto hint = [&] {
        return reader.sawControlSection() ? u"This file is a PC ORV source (it has a /CTL section): import it as "_s
                                                + u"a PC ORV .sce source file."_s
                                          : QString();
    };
    const auto withHint = [&](const QString &message) {
        return hint().isEmpty() ? message : message + u"\r\n"_s + hint();
    };
    // `shown`: the reader wrote the refusal into the status already.
    const auto abandon = [&](const QString &message, bool shown = false) {
        reader.releaseStatements(); // before the database goes
        if (!shown)
            reporter.addToStatusCR(message);
        else if (!hint().isEmpty())
            reporter.addToStatusCR(hint());
        reporter.addToStatusCR(target.discardNote());
        target.discard();
        restore();
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    try {
        auto &db = AdventureConnection();
        {
            core::Connection::Transaction transaction(db);
            reader.checkWhole(*stream);
            reader.noteEncoding(*stream);
            if (!reader.run(stream, absolute))
                return abandon(withHint(reader.refusal() + u"\r\nImport aborted."_s), true);
            db.execute(u"UPDATE Adventure SET adventype = ?, graphics = 0, charsets = 0, source = ?"_s,
                       {state.AdventureType, ace ? u"ACE"_s : u"PCOrv"_s});
            transaction.commit();
        }
        reader.releaseReadState();
        // Only the lines a finding quotes are wanted from here on: the
        // file's bytes go, and those lines are read from it again.
        reader.lines().readLinesAgainFromFiles();
        if (finish)
            finish();
        if (const QString refused = StoredRowsRefusal(reader.lines(), reporter); !refused.isEmpty())
            return abandon(refused, true);
        if (!target.commit(&error)) {
            restore();
            return failed(error);
        }
    } catch (const ReadFailure &e) {
        return abandon(withHint(e.message));
    } catch (const OrvixError &e) {
        return abandon(withHint(e.message()));
    } catch (const std::exception &e) {
        return abandon(withHint(QString::fromLocal8Bit(e.what())));
    }
    reporter.showProgress(false);
    reporter.message(QFileInfo(sourcePath).fileName() + u" Loaded"_s, QString());
    return ImportResult{ImportStatus::Imported, QString()};
}

} // namespace orvix::formats
