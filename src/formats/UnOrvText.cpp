#include "UnOrvText.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "core/LineReader.h"

#include <QRegularExpression>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// The entities a stored text may hold.
const QString kEntities[] = {u"&amp;"_s, u"&lt;"_s, u"&gt;"_s, u"&sp;"_s};

// The number of a "{n}" parameter that directly follows position `at`, and
// the length it takes; the closing brace must come within four characters.
std::pair<QString, qsizetype> braceParameter(const QString &text, qsizetype at)
{
    if (at >= text.size() || text.at(at) != u'{')
        return {QString(), 0};
    const QString window = text.mid(at + 1, 4);
    const qsizetype close = window.indexOf(u'}');
    if (close < 0)
        return {QString(), 0};
    return {window.left(close), close + 2};
}

} // namespace

QString EscapeAmpersands(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text.at(i);
        if (text.at(i) != u'&')
            continue;
        bool entity = false;
        for (const QString &e : kEntities)
            entity = entity || QStringView(text).sliced(i).startsWith(e);
        if (!entity)
            out += u"amp;"_s;
    }
    return out;
}

QString UnOrvText(const QString &input)
{
    return UnOrvText(input, nullptr);
}

QString UnOrvText(const QString &input, QString *problem)
{
    // The letter Œ is the character code 140, as the writer writes it: its
    // character is the stored line-break mark.
    QString text = input;
    text.replace(QChar(core::StoredNewlineMark), u"{140}"_s);
    // A code's number is read whole: {07} is the code {7}.
    static const QRegularExpression padded(u"\\{0+(?=[0-9])"_s);
    text.replace(padded, u"{"_s);
    text.replace(u"^{7}"_s, u"\r\n"_s);
    text = EscapeAmpersands(text);
    text.replace(u"<"_s, u"&lt;"_s);
    text.replace(u">"_s, u"&gt;"_s);
    text.replace(u"{13}"_s, u"\r\n"_s);
    static const std::array<std::pair<QString, QString>, 8> pairs{{
        {u"{18}{0}"_s, u"</FLASH>"_s}, {u"{18}{1}"_s, u"<FLASH>"_s},
        {u"{19}{0}"_s, u"</BRIGHT>"_s}, {u"{19}{1}"_s, u"<BRIGHT>"_s},
        {u"{20}{0}"_s, u"</INVERSE>"_s}, {u"{20}{1}"_s, u"<INVERSE>"_s},
        {u"{21}{0}"_s, u"</OVER>"_s}, {u"{21}{1}"_s, u"<OVER>"_s},
    }};
    for (const auto &[code, tag] : pairs)
        text.replace(code, tag);

    // Each pass replaces one brace pair and goes on after what replaced it
    // (a "{" may stand for itself), so the loop ends.
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(u'{', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open);
        if (close < 0)
            break;
        const QString token = text.mid(open, close - open + 1);
        const qsizetype end = close + 1;
        QString replacement;
        qsizetype length = token.size();
        if (token == u"{6}"_s) {
            // The tab tag as every reader makes it of a TAB: a text written
            // again reads back the same.
            replacement = adventure::TabTag();
        } else if (token == u"{16}"_s || token == u"{17}"_s) {
            const QString name = token == u"{16}"_s ? u"INK"_s : u"PAPER"_s;
            const auto [n, taken] = braceParameter(text, end);
            replacement = taken ? u"<"_s + name + u"="_s + n + u">"_s : u"<"_s + name + u">"_s;
            length += taken;
        } else if (token == u"{23}"_s) {
            const auto [n, taken] = braceParameter(text, end);
            bool ok = false;
            const int count = n.toInt(&ok);
            if (problem && problem->isEmpty() && taken && (!ok || count < 0))
                *problem = u"the code \"{23}{"_s + n + u"}\" gives no count of blanks: it is a number"_s;
            replacement = QString(ok && count > 0 ? count : 0, u' ');
            length += taken;
        } else {
            const QString code = token.mid(1, token.size() - 2);
            bool number = false;
            code.toInt(&number);
            if (problem && problem->isEmpty() && (!number || code.startsWith(u'+')))
                *problem = u"the code \""_s + token.left(40) + u"\" holds no character number: each code in "_s
                           u"braces is a number"_s;
            // The writer's code of a "{" of the text: the character itself,
            // as long as the author wrote it.
            replacement = code == u"123"_s ? u"{"_s : u"<#="_s + code + u">"_s;
        }
        text.replace(open, length, replacement);
        from = open + replacement.size();
    }
    text.replace(u"\r\n"_s, core::coreState().strCurChr);
    return text;
}

namespace {

// The extract code of one tag, or an empty text for a tag the format lacks.
QString codeOfTag(const QString &tag)
{
    const QString key = tag.left(5).toUpper();
    const auto valueAfterEquals = [&tag] {
        const qsizetype eq = tag.indexOf(u'=');
        return tag.mid(eq + 1, tag.size() - eq - 2);
    };
    struct Simple
    {
        const char16_t *key;
        const char16_t *code;
    };
    static const Simple simple[] = {
        {u"<BRIG", u"{19}{1}"}, {u"</BRI", u"{19}{0}"}, {u"<FLAS", u"{18}{1}"}, {u"</FLA", u"{18}{0}"},
        {u"<INVE", u"{20}{1}"}, {u"</INV", u"{20}{0}"}, {u"<OVER", u"{21}{1}"}, {u"</OVE", u"{21}{0}"},
        {u"<INK>", u"{16}"},    {u"<TAB>", u"{6}"},
    };
    for (const Simple &s : simple)
        if (key == QStringView(s.key))
            return QString::fromUtf16(s.code);
    if (key == u"<INK="_s)
        return u"{16}{"_s + valueAfterEquals() + u"}"_s;
    if (key == u"<PAPE"_s)
        return tag.contains(u'=') ? u"{17}{"_s + valueAfterEquals() + u"}"_s : u"{17}"_s;
    if (key.startsWith(u"<#="_s))
        return u"{"_s + valueAfterEquals() + u"}"_s;
    return QString();
}

} // namespace

QString OrvTextFromStored(const QString &stored)
{
    // The extract has no print comma: a blank keeps apart the words it parts.
    QString text = adventure::WithPrintCommasAsBlanks(stored);
    text.replace(u"{"_s, u"{123}"_s);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open);
        if (close < 0)
            break;
        const QString code = codeOfTag(text.mid(open, close - open + 1));
        text.replace(open, close - open + 1, code);
        from = open + code.size();
    }
    // Entities stay as they are stored: the reader keeps them.
    // A line break of any kind would end the text's one line early.
    text = core::NormalizeNewlines(text);
    text.replace(core::coreState().strOldChr, core::coreState().strCurChr);
    text.replace(core::coreState().strCurChr, u"^{7}"_s);
    return text;
}

} // namespace orvix::formats
