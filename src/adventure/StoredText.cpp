#include "StoredText.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString WeightProblem(qint64 weight)
{
    if (weight >= LightestWeight && weight <= HeaviestWeight)
        return QString();
    return u"the weight "_s + QString::number(weight) + u" is outside "_s + QString::number(LightestWeight) + u" to "_s
           + QString::number(HeaviestWeight) + u" that an object may weigh"_s;
}

std::optional<QChar> ControlCharacterIn(QStringView line)
{
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || (u >= 0x7F && u <= 0x9F))
            return c;
    }
    return std::nullopt;
}

QString ControlCharacterRefusal(QChar c)
{
    return u"the text holds the control character 0x"_s
           + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0') + u", which no text may hold"_s;
}

QString TabTag()
{
    return u"<tab>"_s;
}

QString TabNote()
{
    return u"a TAB in the text is stored as the tag "_s + TabTag() + u" (the next tab stop)"_s;
}

} // namespace orvix::adventure
