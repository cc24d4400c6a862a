#include "BrennText.h"

#include "ListingText.h"

#include "core/CoreState.h"
#include "core/Routines.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int ScreenColumns = 32;
// A tab count beyond a few screen lines is no layout but a damaged listing;
// it is left as written rather than grown into a huge text.
constexpr int LargestTabCount = 255;
const QString Crlf = u"\r\n"_s;

// Replaces each "<TAB n>" by n blanks. A tag whose count is not a number (such
// as a "<TAB>" the listing wrote itself) is left as it stands.
QString ExpandTabCounts(QString text)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(u"<TAB"_s, from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(u'>', start);
        if (end < 0)
            break;
        const auto count = ParseWhole(text.mid(start + 4, end - start - 4), 0, LargestTabCount);
        if (!count) {
            from = start + 1;
            continue;
        }
        text.replace(start, end - start + 1, QString(*count, u' '));
        from = start;
    }
    return text;
}

// Replaces each "%hh;" by the character-code tag "<#=n>". A "%" without a
// hexadecimal number before the next ";" is plain text.
QString ExpandPercentEscapes(QString text)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype start = text.indexOf(u'%', from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(u';', start);
        if (end < 0)
            break;
        const QString digits = text.mid(start + 1, end - start - 1);
        bool ok = digits.size() >= 1 && digits.size() <= 4;
        for (const QChar c : digits)
            ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
        if (!ok) {
            from = start + 1;
            continue;
        }
        const int code = digits.toInt(nullptr, 16);
        text.replace(start, end - start + 1, u"<#="_s + QString::number(code) + u">"_s);
        from = start;
    }
    return text;
}

// The layout's column counter and output text.
class Layout
{
public:
    QString run(const QString &text);

private:
    void place(QString piece);
    QString processTag(QString &word);

    int m_column = 0;
    QString m_out;
};

QString Layout::run(const QString &text)
{
    const QString mark = core::coreState().strCurChr;
    m_out.clear();
    m_column = 0;
    const QStringList lines = text.split(mark);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString &line = lines.at(l);
        if (!line.isEmpty()) {
            const QStringList words = line.split(u' ');
            for (qsizetype w = 0; w < words.size(); ++w) {
                QString word = words.at(w);
                while (word.contains(u'<')) {
                    if (word.startsWith(u'<')) {
                        m_out += processTag(word);
                    } else {
                        const qsizetype at = word.indexOf(u'<');
                        place(word.left(at));
                        word = word.mid(at);
                    }
                }
                if (!word.isEmpty())
                    place(word);
                if (m_column + 1 > ScreenColumns) {
                    m_out += Crlf + u" "_s;
                    m_column = 0;
                } else {
                    m_out += u" "_s;
                }
                if (w + 1 < words.size())
                    m_column += 1;
            }
        }
        if (l + 1 < lines.size()) {
            m_column = 0;
            m_out += Crlf;
        }
    }
    return m_out.replace(Crlf, mark);
}

// A piece that does not fit is broken at the last column, as the screen
// breaks it; a rest longer than a whole line is broken again.
void Layout::place(QString piece)
{
    while (piece.size() + m_column > ScreenColumns) {
        const int room = ScreenColumns - m_column;
        m_out += piece.left(room) + Crlf;
        piece = piece.mid(room);
        m_column = 0;
    }
    m_out += piece;
    m_column += int(piece.size());
}

QString Layout::processTag(QString &word)
{
    static const QString tags = u"<BRI,<CHA,<FNT,<INK,</BR,<FLA,</FL,<PAP,<INV,</IN,<OVE,</OV,<TAB"_s;
    QString output;
    while (word.startsWith(u'<')) {
        const qsizetype close = word.indexOf(u'>');
        const qsizetype length = close < 0 ? word.size() : close + 1;
        const QString tag = word.left(length).toUpper();
        word = word.mid(length);
        const int entry = core::ItemIndex(tag.left(4), u","_s, tags);
        if (entry >= 0 && entry <= 11) {
            output += tag;
        } else if (entry == 12) {
            if (m_column <= 15) {
                output += tag;
                m_column = 16;
            } else {
                output += Crlf;
                m_column = 0;
            }
        }
        if (tag.startsWith(u"<#"_s))
            output += tag;
    }
    return output;
}

} // namespace

QString ConvertTabs(const QString &text)
{
    Layout layout;
    return layout.run(text);
}

QString ConvertUnBrennDesc(const QString &input, const QString &listingVersion)
{
    QString text = input.size() > 6 ? input.mid(6) : input;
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
    if (listingVersion == u"0.8.2"_s)
        return ConvertTabs(text);
    return text;
}

} // namespace orvix::import
