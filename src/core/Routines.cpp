#include "Routines.h"

#include "Cp1252.h"
#include "CoreState.h"
#include "Error.h"
#include "Scramble.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

const QString kCrLf = u"\r\n"_s;

int codeOf(QChar ch)
{
    const int code = ansiCode(ch);
    return code < 0 ? 256 : code;
}

bool isBlankCode(int code)
{
    return code == 32 || (code >= 9 && code <= 13);
}

bool isVisibleCode(int code)
{
    return code >= 33 && code <= 125;
}

QChar requireOneChar(const QString &ch, const char *routine)
{
    if (ch.isEmpty())
        throw OrvixError(QString::fromLatin1(routine) + u": empty text"_s);
    return ch.at(0);
}

QStringView trimmedOfBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.sliced(first, last - first);
}

QString trimBlanks(const QString &text)
{
    return trimmedOfBlanks(text).toString();
}

std::mt19937 &generator()
{
    auto &state = coreState();
    if (!state.RandomGenerator)
        state.RandomGenerator.emplace(static_cast<unsigned int>(QDateTime::currentMSecsSinceEpoch()));
    return *state.RandomGenerator;
}

} // namespace

QString GetField(int index, const QString &separator, const QString &text)
{
    if (index < 0)
        throw OrvixError(u"GetField: negative field index"_s);
    if (text.isEmpty())
        return index == 0 ? QString() : separator;
    if (separator.isEmpty())
        return index == 0 ? text : separator;

    // Walk to the field without building the whole list: callers loop over long texts.
    qsizetype from = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            return separator == QStringView(u"\0", 1) ? QString() : separator;
        from = at + separator.size();
    }
    const qsizetype end = text.indexOf(separator, from);
    return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString SubStr(const QString &text, int start, int length)
{
    if (start < 0)
        throw OrvixError(u"SubStr: negative start"_s);
    if (start >= text.size())
        return QString();
    return length < 0 ? text.mid(start) : text.mid(start, length);
}

int FindText(const QString &search, const QString &text, int start)
{
    if (start < 1)
        throw OrvixError(u"FindText: start below 1"_s);
    if (start - 1 > text.size())
        return int(text.size());
    const qsizetype at = text.indexOf(search, start - 1);
    return at < 0 ? int(text.size()) : int(at);
}

bool ContainsText(const QString &search, const QString &text, int start)
{
    return FindText(search, text, start) != text.size();
}

int ItemIndex(const QString &item, const QString &separator, const QString &list)
{
    if (list.isEmpty())
        return -1;
    if (separator.isEmpty())
        return list == item ? 0 : -1;
    // Walk the list in place: the parser and the loader ask for every word.
    const QStringView items(list);
    qsizetype from = 0;
    for (int i = 0;; ++i) {
        const qsizetype at = list.indexOf(separator, from);
        if (items.mid(from, (at < 0 ? list.size() : at) - from) == item)
            return i;
        if (at < 0)
            return -1;
        from = at + separator.size();
    }
}

QString StringFunctions(const QString &text, const QString &names)
{
    static const QString kNames =
        u"LOWERCASE,UPCASE,TRIM,COLLAPSE,COMPRESS,SCRAMBLE,UNSCRAMBLE,SCRAMBLEC,UNSCRAMBLEC,CRYPT,UNCRYPT,ENCODE,UNENCODE,SCRAMBLERR,UNSCRAMBLERR"_s;
    static const QString kComma = u","_s;

    static const QStringList kNameList = kNames.split(kComma);

    QString result = text;
    for (const QString &name : names.toUpper().split(kComma)) {
        switch (kNameList.indexOf(name)) {
        case 0: result = result.toLower(); break;
        case 1: result = result.toUpper(); break;
        case 2: result = trimBlanks(result); break;
        case 3: result = CollapseText(result); break;
        case 4: result = CompressText(result); break;
        case 5: result = ScrambleText(result, 0); break;
        case 6: result = ScrambleText(result, 1); break;
        case 7: case 11: result = ScrambleText(result, 2); break;
        case 8: case 12: result = ScrambleText(result, 3); break;
        case 9: case 13: result = ScrambleText(result, 4); break;
        case 10: case 14: result = ScrambleText(result, 5); break;
        default: break;
        }
    }
    return result;
}

bool IsWordLetter(QChar ch)
{
    return ch.isLetter() && ch != QChar(StoredNewlineMark);
}

bool InputLineKeeps(QChar ch)
{
    const int code = codeOf(ch);
    return (code >= 32 && code <= 126) || IsWordLetter(ch);
}

QString CompressText(const QString &text)
{
    // Most texts are visible ASCII parted by single blanks already: they
    // come back as they are, shared, with nothing copied.
    bool changes = false;
    for (qsizetype i = 0; i < text.size() && !changes; ++i) {
        const char16_t u = text.at(i).unicode();
        changes = u < 32 || u > 126 || (u == u' ' && i > 0 && text.at(i - 1) == u' ');
    }
    if (!changes && !text.isNull())
        return text;
    QString out;
    out.reserve(text.size());
    bool lastBlank = false;
    for (QChar ch : text) {
        int code = codeOf(ch);
        if (!InputLineKeeps(ch)) {
            ch = u' ';
            code = 32;
        }
        const bool blank = isBlankCode(code);
        if (blank && lastBlank)
            continue;
        out.append(ch);
        lastBlank = blank;
    }
    return out;
}

QString FirstCharacters(const QString &text, int length)
{
    if (length <= 0)
        return text;
    qsizetype at = 0;
    for (int n = 0; n < length && at < text.size(); ++n)
        at += text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

QString FoldLetters(const QString &text)
{
    // Words are mostly upper-case ASCII already: handed back shared, not copied.
    const bool folded = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 && (c.unicode() < u'a' || c.unicode() > u'z');
    });
    if (folded)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(c, text.at(i + 1)));
            out += QString::fromUcs4(&up, 1);
            ++i;
            continue;
        }
        // One-for-one: the German sharp s stays one letter. A letter of the
        // code page whose capital the code page lacks (the micro sign's is
        // Greek) stays as it is: a word holds only what a file can write.
        const QChar up = c.toUpper();
        out += up != c && ansiCode(up) < 0 && ansiCode(c) >= 0 ? c : up;
    }
    return out;
}

QString CollapseText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        if (isVisibleCode(codeOf(ch)))
            out.append(ch);
    }
    return out;
}

bool IsBlankChar(const QString &ch)
{
    return isBlankCode(codeOf(requireOneChar(ch, "IsBlankChar")));
}

bool IsVisibleChar(const QString &ch)
{
    return isVisibleCode(codeOf(requireOneChar(ch, "IsVisibleChar")));
}

int RandomInt(int n)
{
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    return int(std::floor(uniform(generator()) * n)) + 1;
}

namespace {

// The first `c` in `text` from `from` on, or -1: a plain loop, as the words
// of a text are short and a search set up for long ones costs more per call.
qsizetype charAt(QStringView text, char16_t c, qsizetype from)
{
    const char16_t *data = text.utf16();
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i)
        if (data[i] == c)
            return i;
    return -1;
}

// Walks the wrapping of `text` (already trimmed of blanks), handing each
// stretch of the result to `add` in order. One walk serves the text and the
// count of its line ends, so that both always agree.
template <typename Add>
void walkWrap(QStringView whole, int width, Add &&add, qsizetype firstCr)
{
    // A line must hold at least one character and its closing blank, or the
    // wrapping would never move on.
    const qsizetype measure = qsizetype(std::max(width, 2)) + 1;
    const qsizetype end = whole.size();
    const QStringView crLf(kCrLf);
    // The line being built is the text from lineBegin to at; the rest of the
    // text starts at at. Walking by position keeps long texts linear.
    qsizetype at = 0;
    qsizetype lineBegin = 0;
    qsizetype nextCr = firstCr;

    for (;;) {
        const qsizetype lineLen = at - lineBegin;
        if (nextCr >= 0 && nextCr < at)
            nextCr = charAt(whole, u'\r', at);
        const qsizetype blank = charAt(whole, u' ', at);
        const qsizetype blankPos = blank < 0 ? 0 : blank - at + 1; // 1-based, 0 when none
        const qsizetype crPos = nextCr < 0 ? 0 : nextCr - at + 1;

        if (crPos != 0 && lineLen + crPos <= measure) {
            add(whole.sliced(lineBegin, lineLen + crPos));
            at += crPos;
            lineBegin = at;
            continue;
        }
        if (blankPos == 0) {
            // The last word: on the line when it fits, else on a line of its
            // own, and cut as any other word when even that cannot hold it.
            const qsizetype restLen = end - at;
            if (lineLen + restLen <= measure) {
                add(whole.sliced(lineBegin));
                return;
            }
            if (lineLen != 0) {
                add(whole.sliced(lineBegin, lineLen));
                add(crLf);
            } else {
                add(whole.sliced(at, measure));
                add(crLf);
                at += measure;
            }
            lineBegin = at;
            continue;
        }
        if (lineLen + blankPos <= measure) {
            at += blankPos;
        } else if (blankPos <= measure) {
            add(whole.sliced(lineBegin, lineLen));
            add(crLf);
            lineBegin = at;
        } else {
            // A word longer than a whole line: close the line being built, then
            // cut the word into lengths of a full line each.
            if (lineLen != 0) {
                add(whole.sliced(lineBegin, lineLen));
                add(crLf);
            }
            add(whole.sliced(at, measure));
            add(crLf);
            at += measure;
            lineBegin = at;
        }
    }
}

} // namespace

QString WrapText(const QString &text, int width)
{
    const QStringView whole = trimmedOfBlanks(text);
    QString result;
    result.reserve(whole.size() + whole.size() / 16 + 4);
    walkWrap(whole, width, [&](QStringView stretch) { result += stretch; }, charAt(whole, u'\r', 0));
    return result;
}

int WrapTextLineEnds(QStringView text, int width)
{
    // CR LF pairs of the result, those that two stretches make between them too.
    int count = 0;
    const QStringView whole = trimmedOfBlanks(text);
    const qsizetype firstCr = charAt(whole, u'\r', 0);
    if (firstCr < 0) {
        // A text without a CR of its own: its line ends are those the wrap adds.
        walkWrap(whole, width, [&](QStringView stretch) { count += stretch.data() == kCrLf.constData(); }, firstCr);
        return count;
    }
    bool afterCr = false;
    walkWrap(whole, width, [&](QStringView stretch) {
        if (stretch.isEmpty())
            return;
        if (afterCr && stretch.front() == u'\n')
            ++count;
        for (qsizetype cr = charAt(stretch, u'\r', 0); cr >= 0; cr = charAt(stretch, u'\r', cr + 1))
            if (cr + 1 < stretch.size() && stretch.at(cr + 1) == u'\n')
                ++count;
        afterCr = stretch.back() == u'\r';
    }, firstCr);
    return count;
}

int CountOccurrences(const QString &text, const QString &sub)
{
    if (sub.isEmpty())
        return int(text.size());
    int count = 0;
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + 1))
        ++count;
    return count;
}

QString RepeatText(int count, const QString &text)
{
    return count <= 0 ? QString() : text.repeated(count);
}

int16_t MaxArrayValue(const QVariantList &values)
{
    double best = -32768;
    for (const QVariant &v : values) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw OrvixError(u"MaxArrayValue: value is not a number: "_s + v.toString());
        if (d > best)
            best = d;
    }
    const double rounded = std::nearbyint(best);
    if (rounded > 32767)
        throw OrvixError(u"Overflow"_s);
    return int16_t(rounded);
}

void AddInt(int16_t &a, int b)
{
    const long sum = long(a) + long(b);
    if (sum < std::numeric_limits<int16_t>::min() || sum > std::numeric_limits<int16_t>::max())
        throw OrvixError(u"Overflow"_s);
    a = int16_t(sum);
}

void SubtractInt(int16_t &a, int b)
{
    AddInt(a, -b);
}

void AddLong(int32_t &a, int64_t b)
{
    const int64_t sum = int64_t(a) + b;
    if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max())
        throw OrvixError(u"Overflow"_s);
    a = int32_t(sum);
}

void AppendText(QString &s, const QString &t)
{
    s += t;
}

void AppendLine(QString &s, const QString &t)
{
    s += t;
    s += kCrLf;
}

} // namespace orvix::core
