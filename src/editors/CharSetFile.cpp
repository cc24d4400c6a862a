/*
 * Turns character sets into the text of a *.chr file and back, with no database access and no
 * state kept between calls. Writing goes from CharSetFileText through CharSetFileBytes. Reading
 * goes from ReadCharSetFile, which loads the lines, to ParseCharSetFile, which checks only the
 * structure and cuts out the blocks. The character lines stay raw text until CheckCharacterLines
 * is called on one block with the delimiter the parse found, so the sets of a file can be listed
 * even where a block holds bad values.
 */
#include "CharSetFile.h"

#include "adventure/StoredText.h"
#include "core/Cp1252.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/TemplateFormatter.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

const QString kCrLf = u"\r\n"_s;

// A character-set file is a few kilobytes; anything far larger is no such file.
constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

QString lineRef(const QString &fileName, int line)
{
    return fileName + u", line "_s + QString::number(line) + u": "_s;
}

} // namespace

// An empty `sets` still gives the marker and Delim lines, which ParseCharSetFile accepts as a file
// with no blocks. A refused name raises before any text is returned, so no caller gets half a
// file.
QString CharSetFileText(const std::vector<SavedSet> &sets)
{
    QString text = QString::fromUtf16(CharSetFileMarker) + kCrLf + u"Delim=|"_s + kCrLf;
    for (const SavedSet &set : sets) {
        text += core::FormatTemplate(u"SET!%z4"_s, {set.set}) + kCrLf;
        // Only a name the reader takes back as the same is written.
        if (const QString problem = adventure::CharSetNameProblem(set.name); !problem.isEmpty())
            throw core::OrvixError(u"The name of Character Set "_s + QString::number(set.set)
                                   + u" cannot be written: "_s + problem.at(0).toLower() + problem.mid(1)
                                   + u". Nothing was saved."_s);
        text += set.name + kCrLf;
        for (const SavedCharacter &c : set.characters) {
            // The blanks are replaced one for one: "24 36 66 126 66 66 66 0" of character 65
            // becomes "65|24|36|66|126|66|66|66|0". The stored text must therefore be eight values
            // parted by single blanks to give the nine fields CheckCharacterLines demands.
            QString values = c.charvals;
            values.replace(u' ', u'|');
            text += QString::number(c.charnum) + u'|' + values + kCrLf;
        }
        text += QString::fromUtf16(CharSetEndMarker) + kCrLf;
    }
    return text;
}

QByteArray CharSetFileBytes(const std::vector<SavedSet> &sets)
{
    return core::toCp1252(CharSetFileText(sets));
}

std::optional<CharSetFileContents> ParseCharSetFile(const QStringList &lines, const QString &fileName,
                                                    QString *error)
{
    // Lets each check below refuse in one statement; `error` may be null when the caller wants no
    // message.
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (lines.isEmpty() || lines.at(0) != QString::fromUtf16(CharSetFileMarker))
        return fail(fileName + u" is not a Character Set File"_s);
    if (lines.size() < 2)
        return fail(fileName + u" ends before its Delim line"_s);
    // The delimiter is what stands between the first "=" and the next one or the line's end, and
    // it may be longer than one character. "Delim=|" gives "|"; a line without "=" and the line
    // "Delim==" both give an empty text, which is refused because the character lines could not be
    // split by it.
    const qsizetype eq = lines.at(1).indexOf(u'=');
    CharSetFileContents contents;
    contents.delimiter = eq < 0 ? QString() : lines.at(1).mid(eq + 1).section(u'=', 0, 0);
    if (contents.delimiter.isEmpty())
        return fail(lineRef(fileName, 2) + u"the Delim line names no delimiter"_s);

    const QString end = QString::fromUtf16(CharSetEndMarker);
    qsizetype i = 2;
    while (i < lines.size()) {
        // Lines between blocks that do not start a set are skipped without an error.
        if (!lines.at(i).startsWith(u"SET"_s)) {
            ++i;
            continue;
        }
        CharSetBlock block;
        block.setLine = lines.at(i);
        if (i + 1 >= lines.size())
            return fail(fileName + u" ends before the name of "_s + core::QuotedStart(block.setLine));
        block.name = lines.at(i + 1);
        if (const QString problem = adventure::CharSetNameProblem(block.name); !problem.isEmpty())
            return fail(lineRef(fileName, int(i + 2)) + u"the name of "_s + block.setLine + u": "_s
                        + problem.at(0).toLower() + problem.mid(1));
        i += 2;
        block.firstCharacterLine = int(i + 1);
        while (i < lines.size() && lines.at(i) != end)
            block.characterLines.append(lines.at(i++));
        // The loop above ended without meeting ENDSET, so the block may be cut short and the whole
        // file is refused, including blocks already read.
        if (i >= lines.size())
            return fail(fileName + u" ends before the ENDSET of "_s + core::QuotedStart(block.setLine));
        ++i;
        contents.blocks.push_back(std::move(block));
    }
    return contents;
}

// The checks run from cheap to costly: whether the path can be read at all, then its size, then
// opening it. The size limit must come before the reading loop, since that loop holds the whole
// file in memory.
std::optional<CharSetFileContents> ReadCharSetFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (const QString refusal = core::FileRefusal(path); !refusal.isEmpty()) {
        if (error) // this reader's messages end without a full stop: its callers end them
            *error = refusal.chopped(1);
        return std::nullopt;
    }
    if (info.size() > MaxFileSize) {
        if (error)
            *error = name + u" is not a Character Set File"_s;
        return std::nullopt;
    }
    QString openError;
    const auto stream = core::TextLineStream::open(path, &openError);
    if (!stream) {
        if (error)
            *error = openError;
        return std::nullopt;
    }
    QStringList lines;
    while (!stream->atEnd())
        lines.append(stream->readLine());
    // The bare file name, not the path, is handed on, so it is what the messages show.
    return ParseCharSetFile(lines, name, error);
}

QString CharSetItem(const CharSetBlock &block)
{
    return block.setLine + u" - "_s + block.name;
}

// Undoes CharSetItem: "SET0002 - My Set 2" gives "SET0002". Hyphens in the set's name do no harm
// because only the text before the first one is taken.
QString ItemSetLine(const QString &item)
{
    return item.section(u'-', 0, 0).trimmed();
}

QString LoadedCharacter::charvals() const
{
    QStringList parts;
    for (uint8_t v : rows)
        parts.append(QString::number(v));
    return parts.join(u' ');
}

// The limit of three characters comes before the conversion, so "0255" is refused while "007"
// gives 7. The digit test refuses signs and digits of other scripts, leaving only the upper bound
// to check: "255" passes, "256" does not.
std::optional<int> ByteValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    for (QChar ch : t) {
        if (ch < u'0' || ch > u'9')
            return std::nullopt;
    }
    const int value = t.toInt();
    if (value > 255)
        return std::nullopt;
    return value;
}

// The result holds one entry per line in the same order, which LoadCharacterSetInto relies on to
// turn an index back into a line number. A block without lines gives an empty vector, not nullopt.
std::optional<std::vector<LoadedCharacter>> CheckCharacterLines(const CharSetBlock &block,
                                                                const QString &delimiter,
                                                                const QString &fileName, QString *error)
{
    std::vector<LoadedCharacter> result;
    for (qsizetype k = 0; k < block.characterLines.size(); ++k) {
        const QString &line = block.characterLines.at(k);
        const QString where = lineRef(fileName, block.firstCharacterLine + int(k));
        const QStringList fields = line.split(delimiter);
        // Empty fields are kept by the split, so a missing value between two delimiters still
        // counts here and is refused below as a row value.
        if (fields.size() != 9) {
            if (error)
                *error = where + u"a character needs its number and eight row values separated by \""_s
                         + core::QuotedStart(delimiter) + u"\", not \""_s + core::QuotedStart(line) + u'"';
            return std::nullopt;
        }
        LoadedCharacter c;
        const auto number = ByteValue(fields.at(0));
        if (!number) {
            if (error)
                *error = where + u"the character number \""_s + core::QuotedStart(fields.at(0))
                         + u"\" is not a whole number from 0 to 255"_s;
            return std::nullopt;
        }
        c.charnum = *number;
        // Field 0 is the character number, so row `r` is found in field r + 1.
        for (int r = 0; r < 8; ++r) {
            const auto value = ByteValue(fields.at(r + 1));
            if (!value) {
                if (error)
                    *error = where + u"the row value \""_s + core::QuotedStart(fields.at(r + 1))
                             + u"\" is not a whole number from 0 to 255"_s;
                return std::nullopt;
            }
            c.rows[size_t(r)] = uint8_t(*value);
        }
        result.push_back(c);
    }
    return result;
}

} // namespace orvix::editors
