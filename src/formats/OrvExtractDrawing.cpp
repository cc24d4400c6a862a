// The lines an Orv extract gives a picture's drawing commands and the
// colour numbers of its general data.

#include "OrvExtractDrawing.h"
#include "OrvExtractWriter.h"

#include "core/Error.h"
#include "core/Palette.h"
#include "core/TemplateFormatter.h"
#include "picture/Drawstring.h"

using namespace Qt::Literals::StringLiterals;
using orvix::core::FormatTemplateOf;

namespace orvix::formats {

namespace {

// A drawing parameter as the drawstring check reads it ("010", "+3" and
// "2.5" are numbers there too).
int DrawingNumber(const QString &value)
{
    const picture::DrawNumber n = picture::ParseDrawNumber(value.trimmed());
    if (!n.ok())
        throw core::OrvixError(u"The drawing parameter "_s + value + u" is not a number"_s);
    return n.value;
}

QString OIConvert(const QString &bits)
{
    // The over/inverse value is over x 10 + inverse in whatever form the
    // check takes ("1", "01", "010"); each digit becomes its mark, as the
    // reader takes any mark in a column for 1.
    const int v = DrawingNumber(bits);
    if (v != 0 && v != 1 && v != 10 && v != 11)
        throw core::OrvixError(u"The over/inverse value "_s + bits + u" is not 0, 1, 10 or 11"_s);
    return QString(v >= 10 ? u'o' : u' ') + QString(v % 10 == 1 ? u'i' : u' ');
}

QString ConvRel(const QString &value)
{
    const int n = DrawingNumber(value);
    return (n >= 0 ? u" "_s : u"-"_s) + FormatTemplateOf(u"%z3"_s, n < 0 ? -n : n);
}

} // namespace

int ExtractColourNumber(unsigned int colour, int kind)
{
    // The palette first, so the colours the reader itself stores come back.
    for (int i = 0; i < 16; ++i)
        if (core::SpectrumColor(i) == colour)
            return i == 8 ? 0 : i % 8;
    switch (colour) {
    case 0: return 0;
    case 0xFF0000: return 1;
    case 0xFF: return 2;
    case 0xFF00FF: return 3;
    case 0xFF00: return 4;
    case 0xFFFF00: return 5;
    case 0xFFFF: return 6;
    case 0xFFFFFF: return 7;
    default: return kind == 1 ? 0 : 7;
    }
}

// The line of one drawing command (`t` is the command and its parameters),
// or a null text for a command the extract has no line for.
QString ExtractCommandLine(int number, const QStringList &t)
{
    const auto p = [&t](int k) { return t.at(k); };
    const auto z3 = [&p](int k) { return FormatTemplateOf(u"%z3"_s, DrawingNumber(p(k))); };
    const auto rel = [&p](int k) { return ConvRel(p(k)); };
    const auto oi = [&p](int k) { return OIConvert(p(k)); };
    QString label = t.at(0);
    QString params;
    switch (number) {
    case 301: label = u"ABS MOVE"_s; params = u"    "_s + z3(1) + u"  "_s + z3(2); break;
    case 302: case 304: case 328: // PLOT, LINE, RPLOT
        params = FormatTemplateOf(u"%a2! !%a4! !%a4"_s, oi(1), rel(2), rel(3));
        break;
    case 303: label = u"REL MOVE"_s; params = u"   "_s + rel(1) + u" "_s + rel(2); break;
    case 305: case 329: params = u"   "_s + rel(1) + u" "_s + rel(2); break; // FILL, KFILL
    case 306: case 327: case 330: // SHADE, KSHADE, BSHADE
        params = FormatTemplateOf(u"%a2! !%a4! !%a4"_s, oi(1), rel(2), rel(3)) + u"  "_s + z3(4);
        break;
    case 307:
        params = FormatTemplateOf(u"%a2"_s, oi(1)) + u"  "_s + z3(2) + u"  "_s + z3(3) + u"  "_s + z3(4) + u"  "_s
                 + z3(5);
        break;
    case 308: params = u"    "_s + z3(1) + u"  "_s + z3(2) + u"  "_s + z3(3) + u"  "_s + z3(4); break;
    case 309: case 310: case 311: case 313: params = u"    "_s + z3(1); break;
    case 315: params = u" "_s + p(1) + u"  "_s + z3(2); break;
    case 325: break;
    default: return QString();
    }
    return FormatTemplateOf(u"%t6!%a8!%a"_s, label, params);
}

bool ExtractDrawsCommand(int number)
{
    // The writer's own answer, for a command with parameters of every kind at zero.
    return !ExtractCommandLine(number, QStringList(8, u"0"_s)).isNull();
}

} // namespace orvix::formats
