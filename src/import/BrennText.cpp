#include "BrennText.h"

#include "ListingText.h"

#include "core/CoreState.h"
#include "core/Routines.h"
#include "repair/VersionText.h"

#include <QRegularExpression>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int ScreenColumns = 32;
// The listing writes every line of a text after a margin of six blanks.
constexpr qsizetype ListingMargin = 6;
// A tab count beyond a few screen lines is no layout but a damaged listing;
// it is left as written rather than grown into a huge text.
constexpr int LargestTabCount = 255;
const QString Crlf = u"\r\n"_s;

// A tab count or an escape's digits are a few characters: a longer stretch
// up to the closing mark is plain text, looked at no further.
constexpr qsizetype LongestTagBody = 32;

// Replaces each "<TAB n>" by n blanks. A tag whose count is not a number (such
// as a "<TAB>" the listing wrote itself) is left as it stands. One pass over
// the text, so a long line costs no more than its length.
QString ExpandTabCounts(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    qsizetype close = -1; // the first ">" at or after the last tag looked at
    while (true) {
        const qsizetype start = text.indexOf(u"<TAB"_s, from);
        if (start < 0)
            break;
        if (close < start)
            close = text.indexOf(u'>', start);
        if (close < 0)
            break;
        const qsizetype length = close - start - 4;
        const auto count = length <= LongestTagBody ? ParseWhole(text.mid(start + 4, length), 0, LargestTabCount)
                                                    : std::nullopt;
        if (!count) {
            from = start + 1;
            continue;
        }
        out += QStringView(text).mid(copied, start - copied);
        out += QString(*count, u' ');
        copied = close + 1;
        from = copied;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// Replaces each "%hh;" by the character-code tag "<#=n>". A "%" without a
// hexadecimal number before the next ";" is plain text.
QString ExpandPercentEscapes(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    qsizetype end = -1; // the first ";" at or after the last "%" looked at
    while (true) {
        const qsizetype start = text.indexOf(u'%', from);
        if (start < 0)
            break;
        if (end < start)
            end = text.indexOf(u';', start);
        if (end < 0)
            break;
        const QStringView digits = QStringView(text).mid(start + 1, end - start - 1);
        bool ok = digits.size() >= 1 && digits.size() <= 4;
        for (qsizetype i = 0; ok && i < digits.size(); ++i) {
            const QChar c = digits.at(i);
            ok = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        }
        if (!ok) {
            from = start + 1;
            continue;
        }
        out += QStringView(text).mid(copied, start - copied);
        out += u"<#="_s + QString::number(digits.toInt(nullptr, 16)) + u">"_s;
        copied = end + 1;
        from = copied;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

// The layout's column counter and output text. It walks the text by index
// and never copies what is still to come, so its work grows with the text's
// length alone, however long a line or a word is.
class Layout
{
public:
    QString run(const QString &text);

private:
    void layLine(QStringView line);
    void layWord(QStringView word);
    void place(QStringView piece);
    qsizetype takeTags(QStringView word, qsizetype at);

    int m_column = 0;
    QString m_out;
};

QString Layout::run(const QString &text)
{
    const QString mark = core::coreState().strCurChr;
    m_out.clear();
    m_column = 0;
    qsizetype lineStart = 0;
    while (true) {
        qsizetype lineEnd = mark.isEmpty() ? -1 : text.indexOf(mark, lineStart);
        const bool last = lineEnd < 0;
        if (last)
            lineEnd = text.size();
        if (lineEnd > lineStart)
            layLine(QStringView(text).mid(lineStart, lineEnd - lineStart));
        if (last)
            break;
        m_column = 0;
        m_out += Crlf;
        lineStart = lineEnd + mark.size();
    }
    return m_out.replace(Crlf, mark);
}

void Layout::layLine(QStringView line)
{
    qsizetype wordStart = 0;
    while (true) {
        qsizetype wordEnd = line.indexOf(u' ', wordStart);
        const bool last = wordEnd < 0;
        if (last)
            wordEnd = line.size();
        layWord(line.mid(wordStart, wordEnd - wordStart));
        if (m_column + 1 > ScreenColumns) {
            m_out += Crlf + u" "_s;
            m_column = 0;
        } else {
            m_out += u" "_s;
        }
        if (last)
            break;
        m_column += 1;
        wordStart = wordEnd + 1;
    }
}

// Text between tags is placed; each run of tags is taken as it comes.
void Layout::layWord(QStringView word)
{
    qsizetype at = 0;
    while (at < word.size()) {
        const qsizetype open = word.indexOf(u'<', at);
        if (open < 0) {
            place(word.mid(at));
            return;
        }
        if (open > at)
            place(word.mid(at, open - at));
        at = takeTags(word, open);
    }
}

// A piece that does not fit is broken at the last column, as the screen
// breaks it; a rest longer than a whole line is broken again.
void Layout::place(QStringView piece)
{
    qsizetype from = 0;
    while (piece.size() - from + m_column > ScreenColumns) {
        const int room = ScreenColumns - m_column;
        m_out += piece.mid(from, room);
        m_out += Crlf;
        from += room;
        m_column = 0;
    }
    m_out += piece.mid(from);
    m_column += int(piece.size() - from);
}

// Takes the tags that follow one another from `at` (a "<"); returns where
// the text after them starts.
qsizetype Layout::takeTags(QStringView word, qsizetype at)
{
    static const QString tags = u"<BRI,<CHA,<FNT,<INK,</BR,<FLA,</FL,<PAP,<INV,</IN,<OVE,</OV,<TAB"_s;
    while (at < word.size() && word.at(at) == u'<') {
        const qsizetype close = word.indexOf(u'>', at);
        const qsizetype length = close < 0 ? word.size() - at : close + 1 - at;
        const QString tag = word.mid(at, length).toString().toUpper();
        at += length;
        const int entry = core::ItemIndex(tag.left(4), u","_s, tags);
        if (entry >= 0 && entry <= 11) {
            m_out += tag;
        } else if (entry == 12) {
            if (m_column <= 15) {
                m_out += tag;
                m_column = 16;
            } else {
                m_out += Crlf;
                m_column = 0;
            }
        }
        if (tag.startsWith(u"<#"_s))
            m_out += tag;
    }
    return at;
}

} // namespace

QString ConvertTabs(const QString &text)
{
    Layout layout;
    return layout.run(text);
}

QString WithoutListingMargin(const QString &text)
{
    const QString mark = core::coreState().strCurChr;
    QStringList lines = mark.isEmpty() ? QStringList{text} : text.split(mark);
    for (QString &line : lines) {
        qsizetype blanks = 0;
        while (blanks < ListingMargin && blanks < line.size() && line.at(blanks) == u' ')
            ++blanks;
        line.remove(0, blanks);
    }
    return lines.join(mark);
}

QString ConvertUnBrennDesc(const QString &input, const QString &listingVersion)
{
    QString text = WithoutListingMargin(input);
    static const std::pair<QString, QString> replacements[] = {
        {u"%%25;"_s, QString()},     {u"%25;"_s, QString()},      {u"&pound;"_s, u"<#=96>"_s},
        {u"&copy;"_s, u"<#=127>"_s}, {u"<BR>"_s, QString()},      {u"<BLINK>"_s, u"<FLASH>"_s},
        {u"</BLINK>"_s, u"</FLASH>"_s}, {u"&"_s, u"&amp;"_s},
    };
    for (const auto &[found, replacement] : replacements)
        text.replace(found, found == u"<BR>"_s ? core::coreState().strCurChr : replacement);
    text = ExpandTabCounts(text);
    text.replace(u"<,>"_s, u"<TAB>"_s);
    text = ExpandPercentEscapes(text);
    // The version is read as numbers, field by field: 00.8.2 is 0.8.2.
    static const QRegularExpression numbers(u"^[0-9]+(\\.[0-9]+)*$"_s);
    const QString version = listingVersion.trimmed();
    if (numbers.match(version).hasMatch() && repair::CompareVersions(version, u"0.8.2"_s) == 0)
        return ConvertTabs(text);
    return text;
}

} // namespace orvix::import
