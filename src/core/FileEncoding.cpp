/*
 * Chooses whether a text file's bytes are decoded as UTF-8 or Windows-1252, or refuses them with a
 * reason. ChooseEncoding takes the mark that a finder from CommentedEncodingMark returns, checks
 * it against the byte-order marks, surveys the bytes beyond ASCII in one pass, and leaves the
 * verdict to NamedUtf8, NamedWindows1252 or Unnamed. The survey keeps the first offset of each
 * kind, enough both to decide and to quote the place in a message. A file that cannot be read
 * comes back as a refusal in the EncodingChoice, not as an exception.
 */
#include "FileEncoding.h"

#include "Cp1252.h"
#include "Error.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

const QString &Windows1252Name()
{
    static const QString name = u"Windows-1252"_s;
    return name;
}

const QString &Utf8Name()
{
    static const QString name = u"UTF-8"_s;
    return name;
}

namespace {

// Shared by EncodingMarkLine and the finder, so that a line written by one is recognised by the
// other.
const QString &MarkWords()
{
    static const QString words = u" This file is written in "_s;
    return words;
}

// The byte range of each line, from `from`, handed to `each` with its
// 1-based number until it returns false.
void ForEachLine(const QByteArray &bytes, qsizetype from,
                 const std::function<bool(int number, qsizetype start, qsizetype end)> &each)
{
    int number = 1;
    qsizetype start = from;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\r' && bytes.at(end) != '\n')
            ++end;
        // Empty lines are handed over too, which keeps the numbers true; the last line may end
        // with the bytes, without a break.
        if (!each(number, start, end))
            return;
        start = end + (end + 1 < bytes.size() && bytes.at(end) == '\r' && bytes.at(end + 1) == '\n' ? 2 : 1);
        ++number;
    }
}

} // namespace

QString EncodingMarkLine(const QString &comment, const QString &name)
{
    return comment + MarkWords() + name + u'.';
}

EncodingMarkFinder CommentedEncodingMark(const QString &comment,
                                         const std::function<bool(QByteArrayView line)> &headerEnds)
{
    // Trimmed because the lines are compared trimmed, and lower-cased to match in any case. The
    // finder holds its own copy, so it can outlive the argument.
    const QByteArray prefix = (comment + MarkWords()).trimmed().toLatin1().toLower();
    return [prefix, headerEnds](const QByteArray &bytes) {
        std::optional<EncodingMark> found;
        const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        ForEachLine(bytes, from, [&](int number, qsizetype start, qsizetype end) {
            const QByteArrayView line = QByteArrayView(bytes.constData() + start, end - start).trimmed();
            if (number > 64 || headerEnds(line))
                return false;
            if (line.size() <= prefix.size() || line.first(prefix.size()).toByteArray().toLower() != prefix)
                return true;
            QByteArrayView name = line.sliced(prefix.size()).trimmed();
            if (name.endsWith('.'))
                name.chop(1);
            // Just one full stop is dropped. If nothing else follows the prefix, the mark has an
            // empty name, which ChooseEncoding refuses as unknown.
            found = EncodingMark{number, fromCp1252(name.trimmed())};
            return false;
        });
        return found;
    };
}

int LineOfByte(const QByteArray &bytes, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at && i < bytes.size(); ++i) {
        const char ch = bytes.at(i);
        if (ch == '\n' || (ch == '\r' && (i + 1 >= bytes.size() || bytes.at(i + 1) != '\n')))
            ++line;
    }
    return line;
}

namespace {

// The length of the UTF-8 sequence at `at` (2 to 4), or 0 when the bytes
// there are none: a stray continuation byte, a lead byte cut short, an
// overlong form, a surrogate or a code point past U+10FFFF.
int Utf8SequenceAt(const QByteArray &bytes, qsizetype at)
{
    // Past the end reads as 0, which is outside the continuation range, so a sequence cut off by
    // the end of the file fails the tests below.
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes.at(i)) : 0; };
    const uchar lead = byte(at);
    int length = 0;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    // 0xC0 and 0xC1 are left out because they could begin nothing but overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0, a second byte below 0xA0 would spell a code under U+0800, which fits in two
        // bytes; after 0xED, one above 0x9F would spell a surrogate.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0, a second byte below 0x90 spells a code under U+10000; after 0xF4, one above
        // 0x8F lies past U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (byte(at + k) < 0x80 || byte(at + k) > 0xBF)
            return 0;
    return length;
}

// Whether the UTF-8 letter of `length` bytes at `at` plainly says UTF-8: a
// letter Windows-1252 holds (a C1 control is none), or one of the Latin
// Extended-A, Greek or Cyrillic alphabets. In Windows-1252 each reads as two
// or three odd characters ("Ã©", "Î»"), where the Windows-1252 bytes of a
// text that happen to form UTF-8 ("É–", C9 96) form rarer letters (ɖ).
bool PlainlyUtf8(const QByteArray &bytes, qsizetype at, int length)
{
    // Four bytes decode to a surrogate pair, so the single unit looked at below would be half a
    // letter.
    if (length == 4)
        return false;
    const QString letter = QString::fromUtf8(bytes.constData() + at, length);
    const char16_t u = letter.at(0).unicode();
    if ((u >= 0x0100 && u <= 0x017F) || (u >= 0x0370 && u <= 0x04FF))
        return true;
    return !(u >= 0x80 && u <= 0x9F) && ansiCode(letter.at(0)) >= 0;
}

// Where the bytes beyond ASCII from `from` on stand: the first that is no
// part of a UTF-8 letter, the first UTF-8 letter that plainly says UTF-8
// and the first that does not (-1 each when none).
struct Utf8Survey
{
    qsizetype firstFault = -1;
    qsizetype firstPlain = -1;
    qsizetype firstOdd = -1;
    // False means ASCII alone, where both encodings agree and the choice's reading stays empty.
    bool beyondAscii() const { return firstFault >= 0 || firstPlain >= 0 || firstOdd >= 0; }
};

Utf8Survey SurveyUtf8(const QByteArray &bytes, qsizetype from)
{
    Utf8Survey survey;
    for (qsizetype i = from; i < bytes.size();) {
        if (uchar(bytes.at(i)) < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8SequenceAt(bytes, i);
        if (length == 0) {
            if (survey.firstFault < 0)
                survey.firstFault = i;
            // Steps one byte on, not a guessed length, so a letter starting right after the fault
            // is still found.
            ++i;
            continue;
        }
        // Refers to one of the two fields, so the test and assignment below keep the first offset
        // of that kind.
        qsizetype &first = PlainlyUtf8(bytes, i, length) ? survey.firstPlain : survey.firstOdd;
        if (first < 0)
            first = i;
        i += length;
    }
    return survey;
}

// The blank-parted word of the line around the byte at `at`, as read in
// UTF-8 or in Windows-1252, for a message to quote.
QString WordAround(const QByteArray &bytes, qsizetype at, bool utf8)
{
    const auto parts = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
    qsizetype start = at, end = at;
    while (start > 0 && !parts(bytes.at(start - 1)))
        --start;
    while (end < bytes.size() && !parts(bytes.at(end)))
        ++end;
    // The word ends at ASCII blanks, so the cut does not split a valid UTF-8 letter, and the same
    // bytes can be quoted in both readings.
    const QByteArrayView word(bytes.constData() + start, end - start);
    return QuotedStart(utf8 ? QString::fromUtf8(word) : fromCp1252(word));
}

QString ByteName(const QByteArray &bytes, qsizetype at)
{
    return u"0x"_s + QString::number(uchar(bytes.at(at)), 16).toUpper().rightJustified(2, u'0');
}

QString LineName(const QByteArray &bytes, qsizetype at)
{
    return u"line "_s + QString::number(LineOfByte(bytes, at));
}

EncodingChoice Refused(int line, const QString &why)
{
    // utf8 stays false and reading empty, so a caller must test refusal before it relies on utf8.
    EncodingChoice choice;
    choice.refusal = why;
    choice.faultLine = line;
    return choice;
}

const QString &TwoEncodings()
{
    static const QString why = u": a file in two encodings cannot be read without garbling one of them."_s;
    return why;
}

// A file whose byte-order mark or marked line names UTF-8.
EncodingChoice NamedUtf8(const QByteArray &bytes, const Utf8Survey &survey, const std::optional<EncodingMark> &mark)
{
    // One fault is enough, however many letters are valid. The mark is empty here when the
    // byte-order mark alone speaks for UTF-8.
    if (survey.firstFault >= 0)
        return Refused(LineOfByte(bytes, survey.firstFault),
                       u"the line holds the byte "_s + ByteName(bytes, survey.firstFault) + u", which is not UTF-8, though "_s
                           + (mark ? u"line "_s + QString::number(mark->line) + u" names UTF-8 as the file's encoding"_s
                                   : u"the file starts with the UTF-8 byte-order mark"_s)
                           + TwoEncodings());
    EncodingChoice choice;
    choice.utf8 = true;
    if (survey.beyondAscii())
        choice.reading = u"is read as UTF-8 text. "_s
                         + (mark ? u"Its line "_s + QString::number(mark->line) + u" names that encoding."_s
                                 : u"It starts with the UTF-8 byte-order mark."_s);
    return choice;
}

// A byte that is not UTF-8 settles for Windows-1252, as do odd letters alone. C3 A9 with no fault
// anywhere is refused, quoted as "Ã©" and as "é".
EncodingChoice NamedWindows1252(const QByteArray &bytes, const Utf8Survey &survey, const EncodingMark &mark)
{
    // Saved again in UTF-8, the file holds UTF-8 letters alone.
    if (survey.firstFault < 0 && survey.firstPlain >= 0) {
        const QString markLine = u"line "_s + QString::number(mark.line);
        return Refused(LineOfByte(bytes, survey.firstPlain),
                       u"the line holds \""_s + WordAround(bytes, survey.firstPlain, false) + u"\" in "_s
                           + Windows1252Name() + u", which "_s + markLine
                           + u" names as the file's encoding, yet its letters are UTF-8 (\""_s
                           + WordAround(bytes, survey.firstPlain, true) + u"\"): the file was saved again in UTF-8; save it in "_s
                           + Windows1252Name() + u", or remove "_s + markLine + u" to have it read as UTF-8."_s);
    }
    EncodingChoice choice;
    if (survey.beyondAscii())
        choice.reading = u"is read as Windows-1252 text. Its line "_s + QString::number(mark.line)
                         + u" names that encoding."_s;
    return choice;
}

EncodingChoice Unnamed(const QByteArray &bytes, const Utf8Survey &survey)
{
    EncodingChoice choice;
    // Must come first: the branches below test one kind at a time and count on plain letters and
    // faults not both being there.
    if (survey.firstPlain >= 0 && survey.firstFault >= 0)
        return Refused(LineOfByte(bytes, survey.firstFault),
                       u"the line holds the byte "_s + ByteName(bytes, survey.firstFault)
                           + u", which is not UTF-8, though the file's other letters beyond ASCII are UTF-8 ("_s
                           + LineName(bytes, survey.firstPlain) + u": \""_s + WordAround(bytes, survey.firstPlain, true)
                           + u"\")"_s + TwoEncodings());
    if (survey.firstPlain >= 0) {
        choice.utf8 = true;
        choice.reading = u"is read as UTF-8 text. Its bytes beyond ASCII are all UTF-8, and form letters (the "_s
                         u"first at "_s + LineName(bytes, survey.firstPlain) + u": \""_s
                         + WordAround(bytes, survey.firstPlain, true) + u"\")."_s;
    } else if (survey.firstFault >= 0) {
        // Odd letters may stand beside the fault; they do not make the file one in two encodings.
        choice.reading = u"is read as Windows-1252 text. Its bytes beyond ASCII are not all UTF-8 ("_s
                         + LineName(bytes, survey.firstFault) + u" holds the byte "_s
                         + ByteName(bytes, survey.firstFault) + u")."_s;
    } else if (survey.firstOdd >= 0) {
        // A file whose bytes beyond ASCII are just C9 96 lands here, quoted first as "É–" and then
        // as "ɖ".
        choice.reading = u"is read as Windows-1252 text. Its bytes beyond ASCII would also read as UTF-8, but only "_s
                         u"as odd letters ("_s
                         + LineName(bytes, survey.firstOdd) + u": \""_s
                         + WordAround(bytes, survey.firstOdd, false) + u"\" would read \""_s
                         + WordAround(bytes, survey.firstOdd, true)
                         + u"\"); a file in UTF-8 is read so when it starts with the UTF-8 byte-order mark."_s;
    }
    return choice;
}

} // namespace

EncodingChoice ChooseEncoding(const QByteArray &bytes, const std::optional<EncodingMark> &mark)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return Refused(1, u"the line starts with the UTF-16 byte-order mark: the file is in UTF-16, which is read "_s
                          u"neither as Windows-1252 nor as UTF-8; save it in one of those"_s);
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const bool namesUtf8 = mark && mark->name.compare(Utf8Name(), Qt::CaseInsensitive) == 0;
    const bool namesWindows1252 = mark && mark->name.compare(Windows1252Name(), Qt::CaseInsensitive) == 0;
    if (mark && !namesUtf8 && !namesWindows1252)
        return Refused(mark->line, u"the line names the encoding \""_s + QuotedStart(mark->name)
                                       + u"\", where a file is read in "_s + Windows1252Name() + u" or "_s
                                       + Utf8Name());
    // Refused even when the rest is ASCII, because the two signs contradict each other.
    if (bom && namesWindows1252)
        return Refused(mark->line, u"the file names "_s + Windows1252Name()
                                       + u", yet it starts with the UTF-8 byte-order mark: it was saved again in "_s
                                         u"another encoding; save it in "_s
                                       + Windows1252Name() + u", or remove this line"_s);
    // The byte-order mark is itself a valid UTF-8 sequence; surveyed, it would make a file of
    // ASCII alone count as beyond ASCII. Offsets still count from the start of the bytes, as
    // LineOfByte needs.
    const Utf8Survey survey = SurveyUtf8(bytes, bom ? 3 : 0);
    // By now a mark names one of the two encodings, and a byte-order mark rules out Windows-1252.
    // When both signs say UTF-8, the messages cite the line.
    if (bom || namesUtf8)
        return NamedUtf8(bytes, survey, namesUtf8 ? mark : std::nullopt);
    if (namesWindows1252)
        return NamedWindows1252(bytes, survey, *mark);
    return Unnamed(bytes, survey);
}

} // namespace orvix::core
