// The conversions of a source's texts and condacts: ACE tags and colours,
// condact parameter keywords as stored numbers.

#include "PcSource.h"

#include "core/Database.h"
#include "core/Error.h"

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats {

int ConvertACEColors(const QString &name)
{
    static const QStringList names{u"black"_s,        u"blue"_s,          u"red"_s,          u"magenta"_s,
                                   u"green"_s,        u"cyan"_s,          u"yellow"_s,       u"white"_s,
                                   u"bright black"_s, u"bright blue"_s,   u"bright red"_s,   u"bright magenta"_s,
                                   u"bright green"_s, u"bright cyan"_s,   u"bright yellow"_s, u"bright white"_s};
    return int(names.indexOf(name.toLower()));
}

AceTagTable AceTagTable::OfOpenAdventure()
{
    AceTagTable table;
    for (const auto &r : AdventureConnection().query(u"SELECT ACETag, OrvixTag, OrvixTagVal FROM Codes"_s).rows) {
        const QString name = r[0].toString().toLower();
        if (!name.isEmpty() && !table.byName.contains(name))
            table.byName.insert(name, {r[1].toString(), r[2].toString()});
    }
    return table;
}

QString ConvertACETags(const QString &source)
{
    return ConvertACETags(source, AceTagTable::OfOpenAdventure());
}

namespace {

// The program's form of a closing tag whose opening tag the table has but
// not the closing one: "</color>" ends the colour, which is the program's
// "<ink>", back to the ink the text began in. Empty when there is none.
QString ClosingForm(const QString &name, const AceTagTable &tags)
{
    if (!name.startsWith(u'/') || tags.byName.contains(name))
        return QString();
    const auto opening = tags.byName.constFind(name.mid(1));
    if (opening != tags.byName.constEnd() && opening->orvixTag.compare(u"ink"_s, Qt::CaseInsensitive) == 0)
        return u'<' + opening->orvixTag + u'>';
    return QString();
}

// A closing tag whose opening tag the table has but the program has no
// closing form of ("</bgcolor>": a paper colour holds until the next).
bool UncarriedClosingTag(const QString &name, const AceTagTable &tags)
{
    return name.startsWith(u'/') && !tags.byName.contains(name) && tags.byName.contains(name.mid(1))
           && ClosingForm(name, tags).isEmpty();
}

// What to write instead of a closing tag the program has no form of, by
// the kind of the tag it closes.
QString UntilTheNext(const QString &kind)
{
    if (kind == u"CO"_s)
        return u"a colour holds until the next: name the colour to go back to"_s;
    if (kind == u"SE"_s)
        return u"a character set holds until the next: name the set to go back to"_s;
    if (kind == u"FO"_s)
        return u"a size holds until the next: name the size to go back to"_s;
    return u"the tag acts where it stands and holds nothing to close: leave the closing tag out"_s;
}

// One tag "<...>" of an ACE text as the program writes it. Tag names and
// colour names are read whatever their case.
QString ConvertedTag(const QString &tag, const AceTagTable &tags)
{
    const QString inner = tag.mid(1, tag.size() - 2);
    const qsizetype eq = inner.indexOf(u'=');
    const QString name = (eq < 0 ? inner : inner.left(eq)).toLower();
    if (const QString closing = ClosingForm(name, tags); !closing.isEmpty())
        return closing;
    if (UncarriedClosingTag(name, tags))
        return QString(); // AceTagFindings names it
    const auto found = tags.byName.constFind(name);
    if (found == tags.byName.constEnd())
        return tag;
    if (eq < 0)
        return u'<' + found->orvixTag + u'>';
    QString value = inner.mid(eq + 1);
    if (found->kind == u"CO"_s && !value.isEmpty()) {
        // A colour the format does not name has no index: the tag
        // goes (AceTagFindings names it), as no colour can be shown.
        const int colour = ConvertACEColors(value);
        if (colour < 0)
            return QString();
        value = QString::number(colour);
    }
    return u'<' + found->orvixTag + u'=' + value + u'>';
}

} // namespace

QString ConvertACETags(const QString &source, const AceTagTable &tags)
{
    // One pass: each "<" pairs with the next ">" (a stray ">" before it is
    // left as it stands), and the text between tags is copied as it is.
    QString text;
    text.reserve(source.size());
    qsizetype from = 0;
    for (;;) {
        const qsizetype p1 = source.indexOf(u'<', from);
        const qsizetype p2 = p1 < 0 ? -1 : source.indexOf(u'>', p1);
        if (p2 < 0)
            break;
        text += QStringView(source).sliced(from, p1 - from);
        text += ConvertedTag(source.mid(p1, p2 - p1 + 1), tags);
        from = p2 + 1;
    }
    text += QStringView(source).sliced(from);
    return text;
}

std::vector<AceTagFinding> AceTagFindings(const QString &text)
{
    return AceTagFindings(text, AceTagTable::OfOpenAdventure());
}

std::vector<AceTagFinding> AceTagFindings(const QString &text, const AceTagTable &tags)
{
    std::vector<AceTagFinding> findings;
    // The next ">" and "<" found so far, searched again only once passed:
    // a text of many lone "<" is read once.
    qsizetype close = -1, nextOpen = -1;
    bool closeSought = false;
    for (qsizetype i = text.indexOf(u'<'); i >= 0; i = nextOpen) {
        if (!closeSought || (close >= 0 && close <= i)) {
            close = text.indexOf(u'>', i + 1);
            closeSought = true;
        }
        nextOpen = text.indexOf(u'<', i + 1);
        const QChar first = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (!first.isLetter() && first != u'/')
            continue; // "1 < 2" is no tag
        if (close < 0 || (nextOpen >= 0 && nextOpen < close)) {
            const qsizetype end = nextOpen < 0 ? text.size() : nextOpen;
            findings.push_back({u"the tag \""_s + core::QuotedStart(text.mid(i, end - i).trimmed()) + u"\" has no \">\""_s});
            continue;
        }
        const QString inner = text.mid(i + 1, close - i - 1);
        const qsizetype eq = inner.indexOf(u'=');
        const QString name = (eq < 0 ? inner : inner.left(eq)).toLower();
        if (!ClosingForm(name, tags).isEmpty())
            continue;
        if (UncarriedClosingTag(name, tags)) {
            findings.push_back({u"the tag <"_s + core::QuotedStart(inner) + u"> closes a tag this program has no closing "_s
                                + u"form of ("_s + UntilTheNext(tags.byName.value(name.mid(1)).kind) + u")"_s});
            continue;
        }
        const auto found = tags.byName.constFind(name);
        if (found == tags.byName.constEnd()) {
            findings.push_back({u"the tag <"_s + core::QuotedStart(inner) + u"> is not an ACE tag"_s, true, inner});
            continue;
        }
        const QString value = eq < 0 ? QString() : inner.mid(eq + 1);
        if (found->kind == u"CO"_s && !value.isEmpty() && ConvertACEColors(value) < 0)
            findings.push_back({u"the colour \""_s + core::QuotedStart(value) + u"\" of <"_s + core::QuotedStart(inner)
                                + u"> is not an ACE colour (black, blue, red, magenta, green, cyan, yellow or white, "_s
                                + u"each also \"bright\")"_s});
    }
    return findings;
}

QString ConvertCAs(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QString();
    QHash<QString, int> params;
    for (const auto &r : AdventureConnection().query(u"SELECT CaName, CaNumParam FROM CondActs"_s).rows)
        params.insert(r[0].toString().toUpper(), r[1].toInt());
    return ConvertCAs(text, params);
}

QString ConvertCAs(const QString &text, const QHash<QString, int> &params)
{
    if (text.trimmed().isEmpty())
        return QString();
    static const QStringList wordCondacts{u"PREP"_s, u"NOUN2"_s, u"ADJECT1"_s, u"ADVERB"_s, u"ADJECT2"_s};
    const QStringList tokens = text.split(u' ');
    QString out;
    for (qsizetype i = 0; i < tokens.size();) {
        const QString &name = tokens.at(i);
        out += name + u' ';
        const auto found = params.constFind(name.toUpper());
        if (found == params.constEnd())
            throw OrvixError(u"Condact ("_s + core::QuotedStart(name) + u") is not known"_s);
        const int n = *found;
        // A word parameter is a word, whatever place its letters spell.
        const bool wordParameter = wordCondacts.contains(name.toUpper());
        for (int k = 1; k <= n && i + k < tokens.size(); ++k) {
            const QString &p = tokens.at(i + k);
            const QString up = p.toUpper();
            QString replacement = p;
            if (wordParameter)
                replacement = p;
            else if (up == u"_"_s)
                replacement = u"252"_s;
            else if (up == u"CARRIED"_s)
                replacement = u"254"_s;
            else if (up == u"HERE"_s)
                replacement = u"255"_s;
            else if (up == u"WORN"_s)
                replacement = u"253"_s;
            out += replacement + u' ';
        }
        i += n + 1;
    }
    return out.trimmed();
}

} // namespace orvix::formats
