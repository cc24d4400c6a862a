/*
 * Prepares stored text for showing through separate passes that each return a new string and leave
 * the argument alone. Only the newline pass depends on shared state, the mark held in the core
 * state.
 */
#include "Markup.h"

#include "core/CoreState.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::engine {

QString StripTags(const QString &text, QString *tags)
{
    QString rest = text;
    QString removed;
    // A second "<" before the ">" belongs to the same tag: "a<b<c>d" leaves "ad".
    for (qsizetype open = rest.indexOf(u'<'); open >= 0; open = rest.indexOf(u'<')) {
        const qsizetype close = rest.indexOf(u'>', open);
        const qsizetype end = close < 0 ? rest.size() : close + 1;
        removed += rest.mid(open, end - open);
        rest.remove(open, end - open);
    }
    if (tags)
        *tags = removed;
    return rest;
}

QString DecodeEntities(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    out.replace(u"&amp;"_s, u"&"_s);
    out.replace(u"&gt;"_s, u">"_s);
    out.replace(u"&lt;"_s, u"<"_s);
    out.replace(u"&sp;"_s, u" "_s);
    return out;
}

QString DecodeEntitiesForTranscript(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out = text;
    out.replace(u"&amp;"_s, u"&"_s);
    out.replace(u"&lt;"_s, u"<"_s);
    out.replace(u"&gt;"_s, u">"_s);
    out.replace(u"&sp;"_s, u" "_s);
    return out;
}

QString ExpandStoredNewlines(const QString &text)
{
    const QString &mark = core::coreState().strCurChr;
    // An empty mark must not reach replace, which would match it between all the characters and
    // insert a line break at each.
    if (mark.isEmpty() || !text.contains(mark))
        return text;
    QString out = text;
    out.replace(mark, u"\r\n"_s);
    return out;
}

} // namespace orvix::engine
