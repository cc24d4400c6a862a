// The stored text of a PC ORV or ACE source's text entry, shared by the
// source reader and by the writer's check of what will read back.

#include "PcSource.h"
#include "PcSourceNotation.h"

#include "adventure/StoredText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

QString EscapeLoneBrackets(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The next ">" and "<" ahead, sought again only once passed: a text of
    // many lone "<" is read once.
    qsizetype close = -1, nextOpen = -1;
    bool sought = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            // A tag begins with a letter, "/" or "#" and ends before any other "<".
            if (!sought || (close >= 0 && close <= i))
                close = text.indexOf(u'>', i + 1);
            if (!sought || (nextOpen >= 0 && nextOpen <= i))
                nextOpen = text.indexOf(u'<', i + 1);
            sought = true;
            const QChar first = i + 1 < text.size() ? text.at(i + 1) : QChar();
            const bool opensTag = OpensSourceTag(first);
            if (opensTag && close > i + 1 && (nextOpen < 0 || close < nextOpen)) {
                out += QStringView(text).sliced(i, close - i + 1);
                i = close;
                continue;
            }
            out += u"&lt;"_s;
        } else if (c == u'>') {
            out += u"&gt;"_s;
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

bool onlyBlanks(const QString &line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' '; });
}

} // namespace

QString PcSourceText(const QStringList &lines, bool ace, const AceTagTable *tags)
{
    // A text that is nothing but blanks (the blank that stands for the
    // cursor) is its only line: an empty line would be a line break.
    if (lines.size() == 1 && !lines.first().isEmpty() && onlyBlanks(lines.first()))
        return lines.first();
    // Lines join with a blank; a blank line (or one holding only a TAB)
    // starts a new paragraph.
    QString text;
    int lineCount = 0;
    for (QString line : lines) {
        if ((line.trimmed().isEmpty() && !line.contains(u'\t')) || line == u"\t"_s) {
            text += u"\r\n"_s;
            lineCount = 0;
            continue;
        }
        ++lineCount;
        line.replace(u'\t', adventure::TabTag());
        line = SourceLineAsStored(line);
        if (lineCount >= 2)
            text += u' ';
        text += line;
    }
    // A "<" or ">" that opens or closes no tag shows as written.
    text = EscapeLoneBrackets(text);
    if (ace)
        text = tags ? ConvertACETags(text, *tags) : ConvertACETags(text);
    // The letter Œ is stored apart from the line break whose mark it is.
    return adventure::LinesAsStored(text, u"\r\n", true);
}

} // namespace orvix::formats
