/*
 * Each check returns its reason as a string and an empty one for success, so checks can be
 * chained, as CharSetNameProblem does. The conversions return a changed copy and leave their
 * argument alone. The letter Œ and the stored line-break mark are the same character, so letters
 * are turned into tags before marks are written, and turned back only in a line that holds no
 * mark.
 */
#include "StoredText.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/StoredLetters.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString WeightProblem(qint64 weight)
{
    // Both ends count as weights. The comparison is made in 64 bits: cut to an int first,
    // 4294967296 would pass as 0.
    if (weight >= LightestWeight && weight <= HeaviestWeight)
        return QString();
    return u"the weight "_s + QString::number(weight) + u" is outside "_s + QString::number(LightestWeight) + u" to "_s
           + QString::number(HeaviestWeight) + u" that an object may weigh"_s;
}

std::optional<QChar> ControlCharacterIn(QStringView line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        // TAB passes, as it has a tag of its own; 0xA0, just past the range, passes too.
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            return c;
    }
    return std::nullopt;
}

QString ControlCharacterRefusal(QChar c)
{
    // Two digits at least: code 7 gives 0x07.
    return u"the text holds the control character 0x"_s
           + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0') + u", which no text may hold"_s;
}

QString TabTag()
{
    return u"<tab>"_s;
}

QString WithTabsAsTags(const QString &text)
{
    if (!text.contains(u'\t'))
        return text;
    return QString(text).replace(u'\t', TabTag());
}

QString TypedCharacterProblem(QStringView text, bool oneLine, bool tagsAllowed)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Breaks come before the control character test, which would otherwise refuse CR and LF in
        // a field of several lines.
        if (u == u'\r' || u == u'\n' || u == 0x2028 || u == 0x2029) {
            if (oneLine)
                return u"The text holds a line break, and this field takes one line: type it on one line"_s;
        } else if (u == u'\t') {
            if (!tagsAllowed)
                return u"The text holds a TAB, and this field takes no tags: type blanks instead"_s;
        } else if (ControlCharacterIn(QStringView(&c, 1))) {
            QString reason = ControlCharacterRefusal(c);
            // The refusal is worded for the middle of a sentence; here it opens one.
            reason[0] = reason[0].toUpper();
            return reason;
        }
    }
    return QString();
}

QString CharSetNameProblem(const QString &name)
{
    QString problem = TypedCharacterProblem(name, true, false);
    if (problem.isEmpty())
        problem = core::LetterOeProblem(u"Characters", u"charsetname", name);
    // The set file is written in Windows-1252: a letter it lacks would come
    // back as "?", another name.
    if (problem.isEmpty()) {
        // Whole code points are walked, so that a character made of two units is named whole. The
        // size test must come first: cut to 16 bits, 0x10041 would pass as the letter A.
        for (const char32_t u : name.toUcs4())
            if (u > 0xFFFF || core::ansiCode(QChar(char16_t(u))) < 0)
                return u"The text holds the "_s + (QChar::isLetter(u) ? u"letter "_s : u"character "_s)
                       + QString::fromUcs4(&u, 1)
                       + u", which no character-set file can hold: its code page (Windows-1252) lacks it"_s;
    }
    // The advice is the box's; a file's line and Verify say only what is wrong.
    if (const qsizetype advice = problem.indexOf(u": type"_s); advice > 0)
        problem.truncate(advice);
    if (problem.endsWith(u'.'))
        problem.chop(1);
    return problem;
}

QString TabNote()
{
    return u"a TAB in the text is stored as the tag "_s + TabTag() + u" (the next tab stop)"_s;
}

QString PrintCommaTag()
{
    return u"<half>"_s;
}

QString WithPrintCommasAsBlanks(const QString &text)
{
    QString out = text;
    // One blank for each tag: "a<HALF>b" becomes "a b".
    out.replace(PrintCommaTag(), u" "_s, Qt::CaseInsensitive);
    return out;
}

QString LetterOeTag()
{
    return core::LetterOeTag();
}

QString WithLetterOeAsTag(const QString &line)
{
    QString out = line;
    out.replace(QChar(core::StoredNewlineMark), LetterOeTag());
    return out;
}

QString LinesAsStored(const QString &text, QStringView lineEnd, bool markedUp)
{
    // The order matters: with the marks written first, every line break would become a letter's
    // tag.
    QString out = markedUp ? WithLetterOeAsTag(text) : text;
    out.replace(lineEnd.toString(), core::coreState().strCurChr);
    return out;
}

bool IsMarkedUpText(QStringView table, QStringView column)
{
    return core::TakesTags(table, column);
}

QString WithLetterOe(const QString &line)
{
    QString out = line;
    // Once the letter is back, nothing tells it from a stored mark, so the text must be split into
    // lines before this.
    out.replace(LetterOeTag(), QString(QChar(core::StoredNewlineMark)));
    return out;
}

} // namespace orvix::adventure
