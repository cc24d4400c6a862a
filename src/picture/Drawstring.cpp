/*
 * Splits drawstring text into tokens, inserts commands into a token list and checks a whole
 * drawstring before it is accepted. Text becomes tokens through NormaliseDrawstring and
 * DrawstringTokens, for the check and for insertion alike, so both part it in the same places.
 * CheckDrawstring then steps from command to command: PictureData supplies the row that gives the
 * parameter count and type codes, ParseDrawNumber turns each parameter into a number and checkCode
 * holds it to its code. The first refusal ends the check. No state is kept here; the token list
 * and its cursor belong to the caller.
 */
#include "Drawstring.h"

#include "PictureData.h"

#include "core/Error.h"
#include "core/Routines.h"

#include <QRegularExpression>

#include <cmath>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::picture {

QString NormaliseDrawstring(const QString &text)
{
    // A drawstring is commands and numbers only: every character beyond
    // ASCII parts its tokens as a blank does (the compression keeps letters,
    // for words).
    QString ascii = text;
    // This works on UTF-16 units, so a letter stored as a surrogate pair turns into two blanks,
    // which the compression then makes one.
    for (QChar &c : ascii)
        if (c.unicode() > 126)
            c = u' ';
    return core::StringFunctions(ascii, u"compress,trim"_s);
}

QStringList DrawstringTokens(const QString &text)
{
    const QString normalised = NormaliseDrawstring(text);
    // Splitting an empty string would give one empty token, not none, and callers take an empty
    // list to mean no command.
    if (normalised.isEmpty())
        return {};
    return normalised.split(u' ');
}

int RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5)
        return int(floor) + 1;
    if (fraction < 0.5)
        return int(floor);
    return std::fmod(floor, 2.0) == 0.0 ? int(floor) : int(floor) + 1;
}

DrawNumber ParseDrawNumber(const QString &token)
{
    static const QRegularExpression number(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    DrawNumber result;
    if (!number.match(token).hasMatch())
        return result;
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok)
        return result;
    // Bounds the value before the cast to int in RoundHalfEven. The exact halves are let through,
    // since only rounding decides them: -32768.5 becomes -32768 and is kept, 32767.5 becomes 32768
    // and is refused below.
    if (value < -32768.5 || value > 32767.5) {
        result.status = DrawNumber::Status::OutOfRange;
        return result;
    }
    const int rounded = RoundHalfEven(value);
    if (rounded < -32768 || rounded > 32767) {
        result.status = DrawNumber::Status::OutOfRange;
        return result;
    }
    result.status = DrawNumber::Status::Ok;
    result.value = rounded;
    return result;
}

QString IoText(int value)
{
    // Padding is for values from 0 up: 0 gives "00" and 1 gives "01", while -1 stays "-1".
    return value >= 0 ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
}

QString ScaleText(const QString &token)
{
    // "sc=4" gives "4". Without "=" the result is empty, which ParseDrawNumber reports as not
    // numeric.
    const int first = token.indexOf(u'=');
    if (first < 0)
        return QString();
    const int second = token.indexOf(u'=', first + 1);
    return second < 0 ? token.mid(first + 1) : token.mid(first + 1, second - first - 1);
}

QString AddToDrawstring(QStringList &tokens, int &cursor, const QString &param)
{
    const QStringList inserted = DrawstringTokens(param);
    // A cursor outside the list is pulled to its nearer end. With INK 2 END, cursor 2 and "PAPER
    // 7", the list becomes INK 2 PAPER 7 END and the cursor 4, so the next insertion follows this
    // one.
    const int at = std::clamp(cursor, 0, int(tokens.size()));
    for (int i = 0; i < inserted.size(); ++i)
        tokens.insert(at + i, inserted.at(i));
    cursor = at + int(inserted.size());
    return tokens.join(u' ');
}

namespace {


QString n(int v)
{
    return QString::number(v);
}

// Nothing means the value passed. The message is built by the caller in either case.
std::optional<QString> inRange(bool ok, const QString &message)
{
    return ok ? std::nullopt : std::optional<QString>(message);
}

// The refusal of `v` by type code `code`, or nothing when it passes. Unknown
// and empty codes pass.
std::optional<QString> checkCode(const QString &code, int v, const QString &c, const QString &previous,
                                 PictureData &data, bool editedIsSubroutine)
{
    if (code == u"BO")
        return inRange(v == 0 || v == 1, c + u" must have a value of 0 or 1"_s);
    if (code == u"CH") {
        if (!data.characterExists(v))
            return n(v) + u" is an invalid character number for command "_s + c;
        // The character set is the parameter just before this one. As a command's first parameter
        // there is none, so the empty text fails to parse and the character is refused.
        const DrawNumber set = ParseDrawNumber(previous);
        if (!set.ok() || !data.glyph(set.value, v))
            return n(v) + u" is an invalid character number for set "_s + core::QuotedStart(previous);
        return inRange(v >= 32 && v <= 164, u"Characters must be between 32 and 164 inclusive for command "_s + c);
    }
    if (code == u"CO")
        return inRange(v >= 0 && v <= 8, n(v) + u" is an invalid color for "_s + c);
    if (code == u"CX")
        return inRange(v >= 0 && v <= 31, n(v) + u" is an invalid Column number for command "_s + c);
    if (code == u"HE")
        return inRange(v >= 0 && v <= 21, n(v) + u" is an invalid height for command "_s + c);
    if (code == u"IO")
        return inRange(v == 0 || v == 1 || v == 10 || v == 11,
                       n(v) + u" is an invalid Inverse/Over value for command "_s + c);
    if (code == u"KS")
        return inRange(v >= 1 && v <= 255, n(v) + u" is an invalid Brenn Shade (1-255)"_s);
    if (code == u"LO")
        return inRange(data.picture(v).has_value(), n(v) + u" is an invalid location"_s);
    if (code == u"PA")
        return inRange(v >= 0 && v <= 255, n(v) + u" is an invalid pattern for command "_s + c);
    if (code == u"R1")
        return inRange(v >= -1 && v <= 1, n(v) + u" is an invalid value for RPLOT"_s);
    if (code == u"RO")
        return inRange(v >= 0 && v <= 21, n(v) + u" is an invalid row number for command "_s + c);
    if (code == u"RX")
        return inRange(v >= -255 && v <= 255, n(v) + u" is an invalid relative X number for command "_s + c);
    if (code == u"RY")
        return inRange(v >= -175 && v <= 175, n(v) + u" is an invalid relative Y number for command "_s + c);
    if (code == u"SC") {
        if (v < 0 || v > 7)
            return n(v) + u" is an invalid scale (0-7)"_s;
        // A subroutine may still give the scale 0; only 1 to 7 are refused there.
        return inRange(!(editedIsSubroutine && v != 0), u"Cannot specifiy a scale>0 in a subroutine"_s);
    }
    if (code == u"SE")
        return inRange(data.characterSetExists(v), n(v) + u" is an invalid number for Character Set"_s);
    if (code == u"SH")
        return inRange(v >= 0 && v <= 15, n(v) + u" is an invalid shade (0-15)"_s);
    if (code == u"WI")
        return inRange(v >= 0 && v <= 31, n(v) + u" is an invalid width for command "_s + c);
    if (code == u"XP")
        return inRange(v <= 255, n(v) + u" is an invalid relative X number for command "_s + c);
    if (code == u"YP")
        return inRange(v <= 175, n(v) + u" is an invalid relative Y number for command "_s + c);
    return std::nullopt;
}

DrawstringCheck refused(const QString &message)
{
    DrawstringCheck check;
    check.message = message;
    return check;
}

} // namespace

QString CommandNotOffered(const QString &name, const QString &adventureType)
{
    return name + u" is not a valid "_s + adventureType.trimmed() + u" Graphics command"_s;
}

DrawstringCheck CheckDrawstring(const QString &text, PictureData &data, bool editedIsSubroutine,
                                const QString &adventureType)
{
    data.beginDrawing();
    const QStringList tokens = DrawstringTokens(text);
    // A text of blanks, tabs or other unprintable characters only holds no command at all.
    if (tokens.isEmpty())
        return refused(u"Invalid DrawString. Must have an END"_s);
    // Only the last token is tested here; an END further forward is looked up in the loop like any
    // other command.
    if (tokens.last() != u"END")
        return refused(u"DrawString not terminated with END"_s);

    const int last = int(tokens.size()) - 1;
    int i = 0;
    while (i <= last) {
        const QString &c = tokens.at(i);
        const std::optional<CommandRow> row = data.command(c);
        if (!row)
            return refused(u"Invalid command: "_s + core::QuotedStart(c));
        if (!adventureType.isEmpty() && !row->offeredIn(adventureType))
            return refused(CommandNotOffered(c, adventureType));
        // A negative parameter count is taken as none, so the step below still moves forward by at
        // least the command itself.
        const int count = std::max(row->codrwparam, 0);
        for (int j = 1; j <= count; ++j) {
            // The END that closes every drawstring stops a command whose parameters run short.
            if (i + j > last)
                return refused(u"Non-numeric parameter for "_s + c + u" command"_s);
            QString p = tokens.at(i + j);
            if (c == u"GOSUB" && j == 1) {
                if (p.left(3).toUpper() != u"SC=")
                    return refused(u"First parameter for GOSUB must start with SC="_s);
                // Only the number goes on to the checks: "sc=4" is parsed as "4", and "sc=" as
                // empty text, which is refused as non-numeric.
                p = ScaleText(p);
            }
            const DrawNumber v = ParseDrawNumber(p);
            if (v.status == DrawNumber::Status::NotNumeric)
                return refused(u"Non-numeric parameter for "_s + c + u" command"_s);
            if (v.status == DrawNumber::Status::OutOfRange)
                return refused(core::QuotedStart(p) + u" is too large a number for command "_s + c);
            const QString previous = j > 1 ? tokens.at(i + j - 1) : QString();
            // The row holds type codes for five parameters; a later one must still be a number but
            // has no range of its own.
            const QString code = j <= 5 ? row->dval[size_t(j - 1)] : QString();
            if (const auto message = checkCode(code, v.value, c, previous, data, editedIsSubroutine))
                return refused(*message);
        }
        // Steps over the command and its parameters: from INK at 0 with one parameter to the token
        // at 2.
        i += count + 1;
    }
    DrawstringCheck check;
    check.ok = true;
    // The tokens are written back as typed, not as parsed: "2.5" stays "2.5" though it was checked
    // as 2.
    check.normalised = tokens.join(u' ');
    return check;
}

} // namespace orvix::picture
