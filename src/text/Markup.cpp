#include "Markup.h"

#include "core/CoreState.h"

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::text {

QString DecodeEntities(const QString &text)
{
    if (FindChar(text, u'&') < 0)
        return text;
    // One pass: "&amp;gt;" is the characters "&gt;", not ">".
    static const std::pair<QStringView, QChar> entities[] = {
        {u"&amp;", u'&'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&sp;", u' '}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bool decoded = false;
        if (text.at(i) == u'&') {
            for (const auto &[entity, ch] : entities) {
                if (QStringView(text).mid(i, entity.size()) == entity) {
                    out += ch;
                    i += entity.size() - 1;
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += text.at(i);
    }
    return out;
}

bool HasStoredNewlines(const QString &text)
{
    const QString &mark = core::coreState().strCurChr;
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
