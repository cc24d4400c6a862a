#include "LineReader.h"

#include "Cp1252.h"
#include "CoreState.h"
#include "Error.h"
#include "Routines.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch != u'\r' && ch != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

std::shared_ptr<TextLineStream> TextLineStream::open(const QString &path, QString *error, int *longLine,
                                                     qint64 largest)
{
    return openFile(path, error, longLine, largest, false);
}

std::shared_ptr<TextLineStream> TextLineStream::openText(const QString &path, QString *error)
{
    return openFile(path, error, nullptr, LargestTextFile, true);
}

namespace {

// Bytes beyond ASCII that decode as UTF-8 without a fault: a text in the
// ANSI code page almost never does.
bool IsUtf8BeyondAscii(const QByteArray &bytes)
{
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
    if (!beyondAscii)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

namespace {

// The lines of the bytes from `from` on, each decoded on its own: line ends
// are single bytes in both encodings, and the file is never held whole as
// text beside its bytes and lines.
QStringList splitByteLines(const QByteArray &bytes, qsizetype from, bool utf8)
{
    const auto decode = [&](qsizetype start, qsizetype end) {
        const QByteArrayView line(bytes.constData() + start, end - start);
        return utf8 ? QString::fromUtf8(line) : fromCp1252(line);
    };
    QStringList lines;
    qsizetype start = from;
    const qsizetype n = bytes.size();
    for (qsizetype i = from; i < n; ++i) {
        const char ch = bytes.at(i);
        if (ch != '\r' && ch != '\n')
            continue;
        lines.append(decode(start, i));
        if (ch == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(decode(start, n));
    return lines;
}

} // namespace

std::shared_ptr<TextLineStream> TextLineStream::openFile(const QString &path, QString *error, int *longLine,
                                                         qint64 largest, bool detectUtf8)
{
    std::optional<QByteArray> bytes = ReadBoundedFile(path, largest, error);
    if (!bytes)
        return nullptr;
    const bool bom = bytes->startsWith("\xEF\xBB\xBF");
    const bool utf8 = bom || (detectUtf8 && IsUtf8BeyondAscii(*bytes));
    auto stream = std::make_shared<TextLineStream>();
    stream->m_lines = splitByteLines(*bytes, bom ? 3 : 0, utf8);
    stream->m_sinceYield.start();
    stream->m_path = path;
    stream->m_utf8 = utf8;
    stream->m_endsMidLine = !bytes->isEmpty() && !bytes->endsWith('\n') && !bytes->endsWith('\r');
    bytes.reset();
    for (qsizetype i = 0; i < stream->m_lines.size(); ++i) {
        if (stream->m_lines.at(i).size() <= LongestTextLine)
            continue;
        if (error)
            *error = u"Line "_s + QString::number(i + 1) + u" of "_s + path + u" is longer than "_s
                     + QString::number(LongestTextLine) + u" characters."_s;
        if (longLine)
            *longLine = int(i + 1);
        return nullptr;
    }
    return stream;
}

std::shared_ptr<TextLineStream> TextLineStream::fromText(const QString &text)
{
    auto stream = std::make_shared<TextLineStream>();
    stream->m_lines = splitLines(text);
    stream->m_sinceYield.start();
    return stream;
}

int TextLineStream::firstLineWith(QChar ch) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).contains(ch))
            return int(i + 1);
    return 0;
}

QString TextLineStream::readLine()
{
    if (atEnd())
        throw OrvixError(u"Input past end of file"_s);
    return m_lines.at(m_next++);
}

void TextLineStream::yieldNowAndThen()
{
    // Drawing must go on during long reads, but only paints and timers:
    // commands typed meanwhile wait until the read has finished.
    if (!m_sinceYield.isValid() || m_sinceYield.elapsed() < 50)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sinceYield.restart();
}

QString ReadImportLine(const QString &encoding)
{
    auto &stream = coreState().SharedTextStream;
    if (!stream)
        throw OrvixError(u"Bad file name or number"_s);
    QString line = stream->readLine();
    if (!encoding.isEmpty()) {
        if (encoding == u"SCRAMBLED"_s)
            line = StringFunctions(line, u"unscramble"_s);
        else if (encoding == u"SCRAMBLECED"_s || encoding == u"ENCODED"_s)
            line = StringFunctions(line, u"unscramblec"_s);
        else if (encoding == u"CRYPTED"_s)
            line = StringFunctions(line, u"uncrypt"_s);
    }
    stream->yieldNowAndThen();
    return line;
}

QString NormalizeNewlines(const QString &text)
{
    const QString &mark = coreState().strCurChr;
    QString out = text;
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\n', mark);
    out.replace(u'\r', mark);
    return out;
}

QString StoredToDisplayNewlines(const QString &text)
{
    QString out = text;
    out.replace(coreState().strCurChr, u"\r\n"_s);
    return out;
}

} // namespace orvix::core
