/*
 * Scans each text for an entity or newline mark first, so that one with neither comes back as it
 * is, without a copy.
 */
#include "Markup.h"

#include "core/CoreState.h"
#include "core/Markup.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::text {

QString DecodeEntities(const QString &text)
{
    if (FindChar(text, u'&') < 0)
        return text;
    return core::DecodeEntities(text);
}

bool HasStoredNewlines(const QString &text)
{
    const QString &mark = core::coreState().strCurChr;
    // An empty mark must count as absent: contains() finds it in any text, and replace() would
    // then put CR LF around every character.
    return !mark.isEmpty() && (mark.size() == 1 ? FindChar(text, mark[0].unicode()) >= 0 : text.contains(mark));
}

QString ExpandStoredNewlines(const QString &text)
{
    if (!HasStoredNewlines(text))
        return text;
    QString out = text;
    out.replace(core::coreState().strCurChr, u"\r\n"_s);
    return out;
}

} // namespace orvix::text
