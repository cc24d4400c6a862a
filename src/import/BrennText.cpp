#include "BrennText.h"

#include "ListingText.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "repair/VersionText.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace orvix::import {

namespace {

constexpr int ScreenColumns = 32;
// The print comma moves a line not yet half full to this column.
constexpr int TabColumn = 16;
// The listing writes every line of a text after a margin of six blanks.
constexpr qsizetype ListingMargin = 6;
// A tab count beyond a few screen lines is no layout but a damaged listing;
// it is handed on as written rather than grown into a huge text.
constexpr int LargestTabCount = 255;
// An entity's name and a percent escape's digits are a few characters.
constexpr qsizetype LongestEntityName = 8;
constexpr qsizetype LongestEscapeDigits = 4;
// The first character code the screen shows as a character, taking a column.
constexpr int FirstShownCode = 32;

// One piece of a text as the screen takes it.
struct Unit
{
    enum Kind : quint8 { Char, Blank, Tag, Tab, Break } kind = Char;
    QChar ch;       // of a Char
    QString stored; // a Tag as stored, or a Char whose stored form is an entity of ours
    int width = 0;  // the columns a Tag takes
};

// The entities the notation writes: the character each names, or the
// program's tag of a Spectrum character.
struct Entity
{
    QStringView name;
    QChar ch;
    QStringView tag;
};
constexpr Entity Entities[] = {
    {u"lt", u'<', {}},        {u"gt", u'>', {}},    {u"amp", u'&', {}}, {u"quot", u'"', {}},
    {u"apos", u'\'', {}},     {u"pound", {}, u"<#=96>"}, {u"copy", {}, u"<#=127>"},
};

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The columns a tag of ours takes: a character code shows a character.
int TagWidth(const QString &tag)
{
    if (!tag.startsWith(u"<#="_s) || !tag.endsWith(u'>'))
        return 0;
    const auto code = ParseWhole(tag.mid(3, tag.size() - 4), 0, 65535);
    return code && *code >= FirstShownCode ? 1 : 0;
}

// Reads the notation of one text into units. Each "<" and "&" looks only a
// short way ahead, or up to the next ">" found once for the line, so a long
// line costs no more than its length.
class NotationReader
{
public:
    NotationReader(bool escapes, const QSet<QString> &programTags, std::vector<Unit> &units,
                   std::vector<HandedOnTag> &tags)
        : m_escapes(escapes), m_programTags(programTags), m_units(units), m_tags(tags) {}

    void readLine(QStringView line, int lineIndex);

private:
    qsizetype percent(QStringView line, qsizetype at);
    qsizetype entity(QStringView line, qsizetype at);
    qsizetype bracket(QStringView line, qsizetype at);
    // True when the text between a "<" and its ">" is a tag: a name of the
    // notation's or the program's follows the "<", or the whole of it is
    // shaped as a tag ("ZZZ", "ZZZ=1"), which the checks of tags refuse.
    bool isTag(QStringView body) const;
    void character(QChar c) { m_units.push_back({c == u' ' ? Unit::Blank : Unit::Char, c, {}, 0}); }
    void tag(const QString &stored, const QString &written)
    {
        m_units.push_back({Unit::Tag, {}, stored, TagWidth(stored)});
        m_tags.push_back({m_line, stored, written});
    }

    bool m_escapes;
    const QSet<QString> &m_programTags;
    std::vector<Unit> &m_units;
    std::vector<HandedOnTag> &m_tags;
    int m_line = 0;
    qsizetype m_close = -1; // the first ">" at or after the last "<" looked at (-2: none left)
    qsizetype m_open = -1;  // the first "<" after the last "<" looked at (-2: none left)
};

void NotationReader::readLine(QStringView line, int lineIndex)
{
    m_line = lineIndex;
    m_close = m_open = -1;
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line.at(i);
        qsizetype next = i + 1;
        if (c == u'%' && m_escapes)
            next = percent(line, i);
        else if (c == u'&')
            next = entity(line, i);
        else if (c == u'<')
            next = bracket(line, i);
        else
            character(c);
        i = next;
    }
}

// "%hh;" is the character code hh; "%25;" and "%%25;" are no character of
// the text. A "%" that opens no escape is itself.
qsizetype NotationReader::percent(QStringView line, qsizetype at)
{
    const QStringView rest = line.mid(at);
    if (rest.startsWith(u"%%25;"))
        return at + 5;
    if (rest.startsWith(u"%25;"))
        return at + 4;
    qsizetype end = 1;
    while (end < rest.size() && end <= LongestEscapeDigits && IsHexDigit(rest.at(end)))
        ++end;
    if (end == 1 || end >= rest.size() || rest.at(end) != u';') {
        character(u'%');
        return at + 1;
    }
    const int code = rest.mid(1, end - 1).toInt(nullptr, 16);
    tag(u"<#="_s + QString::number(code) + u">"_s, rest.left(end + 1).toString());
    return at + end + 1;
}

// An entity the notation writes is the character it names; an "&" that
// opens none is itself.
qsizetype NotationReader::entity(QStringView line, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < line.size() && end - at <= LongestEntityName && line.at(end).isLetter())
        ++end;
    if (end < line.size() && line.at(end) == u';') {
        const QStringView name = line.mid(at + 1, end - at - 1);
        for (const Entity &e : Entities) {
            if (name != e.name)
                continue;
            if (e.tag.isEmpty())
                character(e.ch);
            else
                m_units.push_back({Unit::Tag, {}, e.tag.toString(), TagWidth(e.tag.toString())});
            return end + 1;
        }
        if (name == u"sp") { // the program's own hard blank
            m_units.push_back({Unit::Char, u' ', u"&sp;"_s, 0});
            return end + 1;
        }
    }
    character(u'&');
    return at + 1;
}

bool NotationReader::isTag(QStringView body) const
{
    const qsizetype slash = body.startsWith(u'/') ? 1 : 0;
    qsizetype end = slash;
    if (end < body.size() && (body.at(end) == u'#' || body.at(end) == u','))
        ++end;
    else if (end < body.size() && body.at(end).isLetter())
        while (end < body.size() && body.at(end).isLetterOrNumber())
            ++end;
    if (end == slash)
        return false;
    static const QSet<QString> notation{u"br"_s, u"blink"_s, u"/blink"_s, u"tab"_s, u","_s};
    const QString name = body.first(end).toString().toLower();
    return notation.contains(name) || m_programTags.contains(name) || end == body.size() || body.at(end) == u'=';
}

// A "<" opens a tag when a ">" closes it on the line, with no "<" between,
// and what stands between them is a tag (see isTag); otherwise it is itself.
qsizetype NotationReader::bracket(QStringView line, qsizetype at)
{
    if (m_close != -2 && m_close < at)
        m_close = line.indexOf(u'>', at);
    if (m_close < 0)
        m_close = -2;
    if (m_open != -2 && m_open <= at)
        m_open = line.indexOf(u'<', at + 1);
    if (m_open < 0)
        m_open = -2;
    const bool closed = m_close >= 0 && (m_open < 0 || m_open > m_close);
    const QStringView body = closed ? line.mid(at + 1, m_close - at - 1) : QStringView();
    if (!closed || !isTag(body)) {
        character(u'<');
        return at + 1;
    }
    const QString name = body.toString().toUpper();
    const qsizetype next = m_close + 1;
    if (name == u"BR"_s) {
        m_units.push_back({Unit::Break, {}, {}, 0});
    } else if (name == u"BLINK"_s || name == u"/BLINK"_s) {
        const QString flash = name.startsWith(u'/') ? u"</FLASH>"_s : u"<FLASH>"_s;
        m_units.push_back({Unit::Tag, {}, flash, 0});
    } else if (name == u","_s || name == u"TAB"_s) {
        m_units.push_back({Unit::Tab, {}, {}, 0});
    } else if (const auto count = name.startsWith(u"TAB"_s) ? ParseWhole(name.mid(3), 0, LargestTabCount)
                                                            : std::nullopt) {
        for (int k = 0; k < *count; ++k)
            character(u' ');
    } else {
        tag(u"<"_s + name + u">"_s, line.mid(at, next - at).toString());
    }
    return next;
}

// The stored form of a character: "&", "<" and ">" as our entities.
void AppendChar(QString &out, const Unit &u)
{
    if (!u.stored.isEmpty())
        out += u.stored;
    else if (u.ch == u'&')
        out += u"&amp;"_s;
    else if (u.ch == u'<')
        out += u"&lt;"_s;
    else if (u.ch == u'>')
        out += u"&gt;"_s;
    else
        out += u.ch;
}

QString Plain(const std::vector<Unit> &units, const QString &mark)
{
    QString out;
    for (const Unit &u : units) {
        switch (u.kind) {
        case Unit::Char:
        case Unit::Blank: AppendChar(out, u); break;
        case Unit::Tag: out += u.stored; break;
        case Unit::Tab: out += adventure::PrintCommaTag(); break;
        case Unit::Break: out += mark; break;
        }
    }
    return out;
}

// The Spectrum screen breaks a line where it fills the 32 columns, inside a
// word too; a blank that comes at the last column starts the next line. A
// line that fills the columns and ends where the author ends it is followed
// by the screen's own break, so the author's break shows an empty line, as
// on the screen. Nothing else is added. `made` gets the number of each
// break the screen made, counted among the text's breaks from 0 (the new
// line a print comma begins is the author's).
QString LaidOut(const std::vector<Unit> &units, const QString &mark, std::vector<int> &made)
{
    QString out;
    out.reserve(qsizetype(units.size()) + qsizetype(units.size()) / ScreenColumns + 8);
    int column = 0;
    int breaks = 0;
    const auto newLine = [&](bool screens) {
        if (screens)
            made.push_back(breaks);
        ++breaks;
        out += mark;
        column = 0;
    };
    for (const Unit &u : units) {
        switch (u.kind) {
        case Unit::Blank:
        case Unit::Char:
        case Unit::Tag: {
            const int width = u.kind == Unit::Tag ? u.width : 1;
            if (width > 0 && column >= ScreenColumns)
                newLine(true);
            if (u.kind == Unit::Tag)
                out += u.stored;
            else
                AppendChar(out, u);
            column += width;
            break;
        }
        case Unit::Tab:
            if (column < TabColumn) {
                out += adventure::PrintCommaTag();
                column = TabColumn;
            } else {
                newLine(false);
            }
            break;
        case Unit::Break:
            if (column >= ScreenColumns)
                newLine(true);
            newLine(false);
            break;
        }
    }
    return out;
}

bool LaysOut(const QString &listingVersion)
{
    // The version is read as numbers, field by field: 00.8.2 is 0.8.2.
    static const QRegularExpression numbers(u"^[0-9]+(\\.[0-9]+)*$"_s);
    const QString version = listingVersion.trimmed();
    return numbers.match(version).hasMatch() && repair::CompareVersions(version, u"0.8.2"_s) == 0;
}

ReadListingText Read(const QString &text, bool escapes, bool layout, const QSet<QString> &programTags)
{
    const QString mark = core::coreState().strCurChr;
    ReadListingText read;
    std::vector<Unit> units;
    units.reserve(size_t(text.size()));
    NotationReader reader(escapes, programTags, units, read.tags);
    qsizetype start = 0;
    for (int index = 0;; ++index) {
        const qsizetype end = mark.isEmpty() ? -1 : text.indexOf(mark, start);
        reader.readLine(QStringView(text).mid(start, end < 0 ? -1 : end - start), index);
        if (end < 0)
            break;
        units.push_back({Unit::Break, {}, {}, 0});
        start = end + mark.size();
    }
    read.stored = layout ? LaidOut(units, mark, read.layoutBreaks) : Plain(units, mark);
    return read;
}

} // namespace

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

ReadListingText ReadBrennText(const QString &text, const QString &listingVersion, bool escapesAndLayout,
                              const QSet<QString> &programTags)
{
    return Read(WithoutListingMargin(text), escapesAndLayout, escapesAndLayout && LaysOut(listingVersion),
                programTags);
}

QString ConvertUnBrennDesc(const QString &text, const QString &listingVersion)
{
    return ReadBrennText(text, listingVersion).stored;
}

QString ConvertTabs(const QString &text)
{
    return LayOut(text).stored;
}

ReadListingText LayOut(const QString &text)
{
    return Read(text, true, true, {});
}

} // namespace orvix::import
