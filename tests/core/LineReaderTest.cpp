#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using orvix::test::tempPath;
using orvix::test::writeFile;

namespace {

QStringList readAll(const QString &path, const QString &encoding)
{
    QString error;
    coreState().SharedTextStream = TextLineStream::open(path, &error);
    EXPECT_TRUE(coreState().SharedTextStream) << error.toStdString();
    QStringList lines;
    while (coreState().SharedTextStream && !coreState().SharedTextStream->atEnd())
        lines << ReadImportLine(encoding);
    coreState().SharedTextStream.reset();
    return lines;
}

TEST(LineReader, MixedLineEndsAndWindows1252Bytes)
{
    const QString path = writeFile(tempPath(u"mixed.txt"_s), QByteArray("one\r\ntwo\nthree\rfour\r\n\r\n\x80\x8c\x9f\xe9 end"));
    const QStringList lines = readAll(path, QString());
    const QStringList expected = {u"one"_s, u"two"_s, u"three"_s, u"four"_s, u""_s,
                                  u"\u20ac\u0152\u0178\u00e9 end"_s};
    EXPECT_EQ(lines, expected);
    // The byte of the stored newline mark is the mark in memory.
    EXPECT_EQ(lines.last().at(1), QChar(StoredNewlineMark));
}

TEST(LineReader, Utf8WithByteOrderMark)
{
    const QString path = writeFile(tempPath(u"utf8.txt"_s), QByteArray("\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\nx"));
    EXPECT_EQ(readAll(path, QString()), (QStringList{u"\u00e9t\u00e9"_s, u"x"_s}));
}

// openText takes UTF-8 without a byte-order mark too, and only when it is
// valid UTF-8 beyond ASCII; a cut last line and a NUL are told apart.
TEST(LineReader, OpenTextChoosesUtf8AndTellsWhatTheFileHolds)
{
    const struct
    {
        QByteArray bytes;
        QString firstLine;
        bool utf8, midLine;
        int nulLine;
    } cases[] = {
        {"Caf\xC3\xA9\r\n", u"Caf\u00e9"_s, true, false, 0},
        {"Caf\xE9\r\n", u"Caf\u00e9"_s, false, false, 0},
        {"plain\r\nlast", u"plain"_s, false, true, 0},
        {QByteArray("one\ntw\0o\n", 9), u"one"_s, false, false, 2},
        {"\xEF\xBB\xBF" "bom\n", u"bom"_s, true, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QString error;
        const auto stream = TextLineStream::openText(writeFile(tempPath(u"text.txt"_s), c.bytes), &error);
        ASSERT_TRUE(stream) << error.toStdString();
        EXPECT_EQ(stream->readLine(), c.firstLine);
        EXPECT_EQ(stream->usedUtf8(), c.utf8);
        EXPECT_EQ(stream->endsMidLine(), c.midLine);
        EXPECT_EQ(stream->firstLineWith(QChar(0)), c.nulLine);
    }
    // open() keeps the code page for UTF-8 without a mark, as before.
    const auto ansi = TextLineStream::open(writeFile(tempPath(u"text.txt"_s), "Caf\xC3\xA9\r\n"));
    ASSERT_TRUE(ansi);
    EXPECT_EQ(ansi->readLine(), u"Caf\u00c3\u00a9"_s);
    EXPECT_FALSE(ansi->usedUtf8());
}

// A line asked for once the file's bytes are let go is read again from the
// file exactly as it was read: every line end, a TAB, letters of either
// encoding, the last line without its line end, a line at the longest
// size, across the blocks it is read again in. A file changed since gives
// no line rather than another's text.
TEST(LineReader, LinesReadAgainFromTheFileAreTheLinesAsRead)
{
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "line " + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool utf8Chosen; // openText's choice; open() keeps the code page
    } cases[] = {
        {"line ends of every kind, TABs and code-page letters",
         "one\ttwo\r\n\tthree\nfour\rfive\r\n\r\n\x80\x8c\x9f\xe9 end", false},
        {"UTF-8 letters after a byte-order mark, the last line without its end",
         "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n\xC5\x92uvre\tx\r\n\xE2\x82\xAC last", true},
        {"UTF-8 letters without a mark", "Caf\xC3\xA9\r\n\xC3\x85NGEL\r\n", true},
        {"a line at the longest size between two", "a\r\n" + QByteArray(LongestTextLine, 'x') + "\r\nb", false},
        {"lines across many blocks, CR LF at a block's end", many + "tail", false},
        {"an empty line last", "a\r\n\r\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool text : {false, true}) {
            const QString path = writeFile(tempPath(u"again.txt"_s), c.bytes);
            QString error;
            const auto stream = text ? TextLineStream::openText(path, &error) : TextLineStream::open(path, &error);
            ASSERT_TRUE(stream) << error.toStdString();
            if (text)
                EXPECT_EQ(stream->usedUtf8(), c.utf8Chosen);
            QStringList read;
            while (!stream->atEnd())
                read << stream->readLine();
            stream->readLinesAgainFromFile();
            EXPECT_EQ(stream->lineCount(), read.size());
            for (int n = int(read.size()); n >= 1; --n)
                ASSERT_EQ(stream->lineAt(n), read.at(n - 1)) << "line " << n;
            EXPECT_EQ(stream->lineAt(0), QString());
            EXPECT_EQ(stream->lineAt(int(read.size()) + 1), QString());
        }
    }
    // Changed in its third block, its size and time kept: those lines are
    // none, the rest as read.
    const QString path = writeFile(tempPath(u"again.txt"_s), many);
    const auto stream = TextLineStream::open(path);
    ASSERT_TRUE(stream);
    const QString first = stream->lineAt(1), changed = stream->lineAt(140);
    stream->readLinesAgainFromFile();
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    QByteArray edited = many;
    edited.replace("line 140", "LINE 140");
    writeFile(path, edited);
    const auto setTime = [&](timespec modified) {
        const timespec times[2] = {before.st_atim, modified};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    setTime(before.st_mtim);
    EXPECT_EQ(stream->lineAt(1), first);
    EXPECT_EQ(changed, u"line 139"_s);
    EXPECT_EQ(stream->lineAt(140), QString());
    EXPECT_EQ(stream->lineAt(141), QString());
    EXPECT_EQ(stream->lineAsRead(140), std::nullopt);
    // Its time changed: no line is read again, though its bytes seem the same.
    writeFile(path, many);
    setTime({before.st_mtim.tv_sec + 5, before.st_mtim.tv_nsec});
    EXPECT_EQ(stream->lineAsRead(1), std::nullopt);
    QFile::remove(path);
    EXPECT_EQ(stream->lineAt(1), QString());
}

// A file swapped, after its reading, for a pipe or another file: its lines
// are none, and the pipe is never waited on (nothing ever writes to it).
TEST(LineReader, ALineIsReadAgainOnlyFromTheFileThatWasRead)
{
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    const QString path = tempPath(u"swapped.txt"_s);
    const struct
    {
        const char *what;
        std::function<void()> swap;
    } cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"another file of the same size", [&] { writeFile(path, QByteArray(bytes).replace("line", "LINE")); }},
        {"nothing", [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, bytes);
        const auto stream = TextLineStream::open(path);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->lineAsRead(70), u"line 69"_s);
        stream->readLinesAgainFromFile();
        EXPECT_EQ(stream->lineAsRead(70), u"line 69"_s);
        QFile::remove(path);
        c.swap();
        auto again = std::async(std::launch::async, [&] { return stream->lineAsRead(70); });
        if (again.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the read waits on the pipe";
            // A writer that comes and goes ends the wait.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(again.get(), std::nullopt);
        QFile::remove(path);
    }
}

// A file in two encodings is refused naming the first line that breaks
// the one the file otherwise holds; all Windows-1252 is still read as such.
TEST(LineReader, OpenTextRefusesAFileInTwoEncodings)
{
    const struct
    {
        QByteArray bytes;
        const char16_t *said; // empty: the file is read
    } cases[] = {
        {"\xEF\xBB\xBF" "one\r\ncaf\xE9\r\n", u"Line 2 of "},
        {"\xC3\x85NGEL\r\nok\r\ncaf\xE9\r\n", u"Line 3 of "},
        {"caf\xE9\r\n\xC3\x85NGEL\r\n", u"Line 1 of "},
        {"\xEF\xBB\xBF" "\xC3\xA9\n\xC3\r\n", u"Line 2 of "},
        {"caf\xE9\r\n\xC5NGEL \xE0 la\r\n", nullptr},
        {"caf\xC3\xA9\r\n\xC3\x85NGEL\r\n", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        QString error;
        const QString path = writeFile(tempPath(u"mixed.txt"_s), c.bytes);
        const auto stream = TextLineStream::openText(path, &error);
        if (!c.said) {
            EXPECT_TRUE(stream) << error.toStdString();
            continue;
        }
        EXPECT_FALSE(stream);
        EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.said) + path)) << error.toStdString();
        EXPECT_TRUE(error.contains(u"not UTF-8"_s)) << error.toStdString();
    }
}

TEST(LineReader, DecodesTheProgramsOwnEncodings)
{
    const QStringList plain = {u"::INFO"_s, u"  Tables=21  "_s, u"Delimiter=|"_s};
    const struct
    {
        QString encoding;
        QString function;
    } encodings[] = {
        {u"SCRAMBLED"_s, u"scramble"_s},
        {u"SCRAMBLECED"_s, u"scramblec"_s},
        {u"ENCODED"_s, u"encode"_s},
        {u"CRYPTED"_s, u"crypt"_s},
    };
    for (const auto &e : encodings) {
        QString text = e.encoding + u"\r\n"_s;
        for (const QString &line : plain)
            text += StringFunctions(line, e.function) + u"\r\n"_s;
        const QString path = writeFile(tempPath(e.encoding + u".ini"_s), text.toLatin1());
        QStringList lines = readAll(path, QString());
        ASSERT_EQ(lines.takeFirst(), e.encoding);
        // Read again with the encoding the first line names.
        coreState().SharedTextStream = TextLineStream::open(path);
        const QString encoding = ReadImportLine(QString()).trimmed();
        QStringList decoded;
        while (!coreState().SharedTextStream->atEnd())
            decoded << ReadImportLine(encoding);
        EXPECT_EQ(decoded, plain) << e.encoding.toStdString();
    }
}

TEST(LineReader, UnknownOrLowerCaseEncodingLeavesLinesAlone)
{
    const QString scrambled = StringFunctions(u"Hello  "_s, u"scramble"_s);
    for (const QString &encoding : {u"scrambled"_s, u""_s, u"PLAIN"_s}) {
        coreState().SharedTextStream = TextLineStream::fromText(scrambled + u"\n"_s);
        EXPECT_EQ(ReadImportLine(encoding), scrambled);
    }
}

// Lines are decoded as they are read: any line reads the same again,
// wherever the stream stands, from a file and from text alike.
TEST(LineReader, LinesReadTheSameAgainWhereverTheStreamStands)
{
    const QStringList expected{u"caf\u00e9"_s, u""_s, u"\u20ac two"_s, u"last"_s};
    const auto fromFile =
        TextLineStream::openText(writeFile(tempPath(u"again.txt"_s), "caf\xC3\xA9\r\n\n\xE2\x82\xAC two\rlast"));
    const auto fromText = TextLineStream::fromText(u"caf\u00e9\r\n\n\u20ac two\rlast"_s);
    for (const auto &stream : {fromFile, fromText}) {
        ASSERT_TRUE(stream);
        QStringList read;
        while (!stream->atEnd())
            read << stream->readLine();
        EXPECT_EQ(read, expected);
        EXPECT_EQ(stream->lineAt(3), expected.at(2));
        EXPECT_EQ(stream->lineAt(0), QString());
        EXPECT_EQ(stream->lineAt(5), QString());
        EXPECT_EQ(stream->firstLineWith(QChar(0x20ac)), 3);
        EXPECT_EQ(stream->firstLineWith(u't'), 3);
        stream->rewindTo(1);
        EXPECT_EQ(stream->readLine(), expected.at(1));
    }
}

// The longest line counts characters, not the bytes of their UTF-8 form.
TEST(LineReader, LongestLineCountsCharacters)
{
    QByteArray longest;
    for (qsizetype i = 0; i < LongestTextLine; ++i)
        longest += "\xC3\xA9";
    const auto taken = TextLineStream::openText(writeFile(tempPath(u"long.txt"_s), longest + "\nx"));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->readLine().size(), LongestTextLine);
    QString error;
    int line = 0;
    EXPECT_FALSE(TextLineStream::openText(writeFile(tempPath(u"long.txt"_s), "x\n" + longest + "\xC3\xA9"), &error, &line));
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(error.contains(u"longer than"_s)) << error.toStdString();
}

TEST(LineReader, ReadingPastTheEndOrWithoutAStreamIsAnError)
{
    coreState().SharedTextStream.reset();
    EXPECT_THROW(ReadImportLine(QString()), OrvixError);
    coreState().SharedTextStream = TextLineStream::fromText(u"only"_s);
    EXPECT_EQ(ReadImportLine(QString()), u"only"_s);
    EXPECT_THROW(ReadImportLine(QString()), OrvixError);
    QString error;
    EXPECT_EQ(TextLineStream::open(tempPath(u"missing.ini"_s), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
}

TEST(NormalizeNewlines, EveryLineBreakBecomesOneMark)
{
    const QString mark = QString(QChar(StoredNewlineMark));
    EXPECT_EQ(NormalizeNewlines(u"a\r\nb\nc\rd"_s), u"a"_s + mark + u"b"_s + mark + u"c"_s + mark + u"d"_s);
    EXPECT_EQ(NormalizeNewlines(u"a\n\rb"_s), u"a"_s + mark + mark + u"b"_s);
    EXPECT_EQ(NormalizeNewlines(u"no breaks"_s), u"no breaks"_s);
    EXPECT_EQ(StoredToDisplayNewlines(NormalizeNewlines(u"a\nb"_s)), u"a\r\nb"_s);
}

} // namespace
