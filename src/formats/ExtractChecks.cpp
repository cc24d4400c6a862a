// The extract reader's framing and checks: each section found by its
// header, every entry as long as its kind, every object in every object
// section, and the drawstrings held to the picture editor's check.

#include "ExtractSupport.h"

#include "adventure/Words.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "ImportChecks.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats::extract {

namespace {

// The names do two jobs: HeaderSection recognises a header by them, and ReadSectionHeader joins
// them into the order its refusal quotes. "PROCESS n" stands there only for that message, so
// HeaderSection shuts it out and matches real process headers by pattern.
const QStringList &SectionOrder()
{
    static const QStringList order{u"Vocabulary"_s,      u"MESSAGES"_s,     u"SYSTEM MESSAGES"_s,
                                   u"LOCATIONS"_s,       u"CONNECTIONS"_s,  u"OBJECT NAMES"_s,
                                   u"OBJECT WORDS"_s,    u"INITIALLY AT"_s, u"OBJECT WEIGHT AND TYPE"_s,
                                   u"RESPONSE TABLE"_s,  u"PROCESS n"_s,    u"GRAPHICS DATA"_s,
                                   u"Charset 0"_s};
    return order;
}

// The section a header line names, or none.
QString HeaderSection(const QString &line)
{
    static const QRegularExpression process(u"^PROCESS +[0-9]+$|^PROCESS TABLE$"_s);
    if (process.match(line).hasMatch())
        return line;
    // This spelling is accepted beside the listed "INITIALLY AT", and is returned as it stands in
    // the file.
    if (line == u"INITIALY AT"_s)
        return line;
    return SectionOrder().contains(line) && line != u"PROCESS n"_s ? line : QString();
}

// `line` without the blanks and tabs after it.
QString WithoutTrailingBlanks(const QString &line)
{
    // Only the end is cut: leading blanks stay, so an indented header name does not turn into a
    // header, and a line of blanks alone becomes empty.
    qsizetype end = line.size();
    while (end > 0 && (line.at(end - 1) == u' ' || line.at(end - 1) == u'\t'))
        --end;
    return line.left(end);
}

// The underline is optional. One of exactly the header's length (8 dashes for "MESSAGES") is
// consumed; any other line is given back by rewinding, so that the section's reader meets it as
// its first line.
void PassUnderline(ReadState &s, const QString &header)
{
    if (s.atEnd())
        return;
    const int at = s.stream->lineNumber();
    const QString underline(header.size(), u'-');
    const QString line = s.stream->readLine();
    if (line == underline)
        return;
    // `at` was taken before the read, so the line just read is number at + 1. The check comes
    // before the rewind, or an underline with a blank after it would reach the section as an
    // entry.
    RefuseBlanksAfterFraming(s, at + 1, line, underline, u"the underline of the header "_s + header);
    s.stream->rewindTo(at);
}

} // namespace

// Returns quietly when the line equals the framing and also when it differs by more than trailing
// blanks, so callers can try one candidate after another. For "MESSAGES", the line "MESSAGES " is
// refused while "MESSAGES 2" passes on to the caller's own comparison.
void RefuseBlanksAfterFraming(const ReadState &s, int lineNumber, const QString &line, const QString &framing,
                              const QString &what)
{
    if (line != framing && WithoutTrailingBlanks(line) == framing)
        s.failAt(lineNumber, line,
                 what + u" has a blank after it: a header, its underline, the line of 74 dashes and \"Charset 0\" "_s
                        u"are read as written, with nothing after them"_s);
}

void RefuseBlanksAfterDashes(const ReadState &s, const QString &what)
{
    const QString framing = WithoutTrailingBlanks(s.line);
    // The test for empty is needed because a line of blanks alone trims to nothing, where zero
    // dashes equal zero characters and it would count as an underline.
    if (framing != s.line && !framing.isEmpty() && framing.count(u'-') == framing.size())
        RefuseBlanksAfterFraming(s, s.here(), s.line, framing, what);
}

void RefuseBlanksAfterCharSetFraming(const ReadState &s, const QString &header)
{
    RefuseBlanksAfterFraming(s, s.here(), s.line, DashLine(), u"the line of 74 dashes that ends the character sets"_s);
    for (const QString &framing : {u"UDG data"_s, u"Shade data"_s, u"; FLAG DESCRIPTIONS"_s,
                                   u"; PROCESS TABLE DESCRIPTIONS"_s})
        RefuseBlanksAfterFraming(s, s.here(), s.line, framing, u"the header "_s + framing);
    // "CharSet 3 ": the writer pads a set's header to the ten characters of its underline.
    static const QRegularExpression setHeader(u"^CharSet +[0-9]+$"_s);
    const QString set = WithoutTrailingBlanks(s.line);
    // "CharSet 3" has nine characters, so one blank of padding makes ten and passes, while a
    // second makes eleven and is refused. "CharSet 10" already fills the ten, so a single blank
    // after it is refused.
    if (set != s.line && setHeader.match(set).hasMatch() && s.line.size() > std::max<qsizetype>(set.size(), 10))
        s.failAt(s.here(), s.line,
                 u"the header "_s + set
                     + u" has a blank after it: a header, its underline, the line of 74 dashes and \"Charset 0\" "_s
                       u"are read as written, with nothing after them"_s);
    // This comes last because it takes dashes of any length: run earlier, it would report the line
    // of 74 dashes as a header's underline.
    RefuseBlanksAfterDashes(s, u"the underline of the header "_s + header);
}

void RefuseBlanksAfterDescriptionFraming(const ReadState &s, const QString &header)
{
    for (const QString &framing : {u"; FLAG DESCRIPTIONS"_s, u"; PROCESS TABLE DESCRIPTIONS"_s})
        RefuseBlanksAfterFraming(s, s.here(), s.line, framing, u"the header "_s + framing);
    static const QRegularExpression underline(u"^; -+$"_s);
    if (const QString framing = WithoutTrailingBlanks(s.line); framing != s.line && underline.match(framing).hasMatch())
        RefuseBlanksAfterFraming(s, s.here(), s.line, framing, u"the underline of the header "_s + header);
}

// Returns the index in `headers` of the header found, so a caller can offer several and learn
// which one came. The first of them is the one the refusals name as expected.
int ReadSectionHeader(ReadState &s, const QStringList &headers)
{
    const qsizetype pending = headers.indexOf(s.pendingHeader);
    // The pending header is used up whether or not it matches, so it cannot answer for a later
    // section. When it matches, no header line is read, only its underline.
    s.pendingHeader.clear();
    if (pending >= 0) {
        PassUnderline(s, headers.at(pending));
        return int(pending);
    }
    do
        s.next(u"the header "_s + headers.first());
    while (s.line.isEmpty());
    for (const QString &header : headers)
        RefuseBlanksAfterFraming(s, s.here(), s.line, header, u"the header "_s + header);
    const qsizetype at = headers.indexOf(s.line);
    if (at >= 0) {
        PassUnderline(s, headers.at(at));
        return int(at);
    }
    const QString other = HeaderSection(s.line);
    // A process section more or fewer than the count: the count is named.
    QString count;
    // The count is added when either the section found or the one expected is a process section,
    // which covers both one too many and one too few.
    if (s.procCountLine > 0 && (other.startsWith(u"PROCESS"_s) || headers.first().startsWith(u"PROCESS"_s)))
        count = u" (line "_s + QString::number(s.procCountLine) + u" counts "_s + QString::number(s.procCount)
                + u" processes, each a section)"_s;
    if (!other.isEmpty())
        s.fail(u"the section "_s + other + u" comes where the section "_s + headers.first() + u" is expected"_s + count
               + u": the sections of an extract come in the order "_s + SectionOrder().join(u", "_s));
    s.fail(u"the section "_s + headers.first() + u" must begin with its header \""_s + headers.first() + u"\""_s);
}

QString CompressedFields(const ReadState &s)
{
    // The check must see the line before CompressText changes it.
    if (const QString problem = adventure::FieldCharacterProblem(s.line); !problem.isEmpty())
        s.failAt(s.here(), s.line.trimmed(), problem);
    return core::CompressText(s.line);
}

bool IsHeaderLine(const QString &line)
{
    // Even a single dash counts as a header line here, whereas ReadsAsUnderline asks for at least
    // eight.
    static const QRegularExpression underline(u"^-+$"_s);
    return !HeaderSection(line).isEmpty() || underline.match(line).hasMatch();
}

bool ReadsAsUnderline(const QString &line)
{
    // "MESSAGES" and "UDG data", the shortest headers.
    constexpr qsizetype ShortestHeader = 8;
    return line.size() >= ShortestHeader && line.count(u'-') == line.size();
}

// Does not return: each path ends in a refusal, tried from the most exact reason to the general
// one. Trailing blanks go first, since such a line would otherwise match no header and get only
// the last message.
void RefuseStrayLine(ReadState &s, const QString &section, const QString &expected)
{
    RefuseBlanksAfterFraming(s, s.here(), s.line, DashLine(), u"the line of 74 dashes that ends "_s + section);
    if (const QString framing = WithoutTrailingBlanks(s.line); framing != s.line && IsHeaderLine(framing))
        RefuseBlanksAfterFraming(s, s.here(), s.line, framing,
                                 HeaderSection(framing).isEmpty() ? u"the line of dashes"_s
                                                                  : u"the header "_s + framing);
    const QString other = HeaderSection(s.line);
    if (other == section)
        s.fail(u"the header of the section "_s + section + u" comes again: a header line is no entry"_s);
    if (other.isEmpty() && IsHeaderLine(s.line))
        s.fail(u"the underline of the header "_s + section + u" comes again: a header line is no entry"_s);
    if (!other.isEmpty())
        s.fail(u"the header of the section "_s + other + u" stands inside the section "_s + section
               + u" (its dash line is missing)"_s);
    s.fail(u"this line is no line of the section "_s + section + u", where "_s + expected + u" is expected"_s);
}

bool EndOfTextEntry(ReadState &s, const QString &entry, int entryLine, const QString &section)
{
    // Reads one line: the dash line closes the whole section and gives true, an empty line closes
    // just this entry and gives false, and anything else is refused.
    s.next(u"the end of "_s + section);
    if (s.line == DashLine())
        return true;
    if (!s.line.isEmpty())
        s.fail(u"the entry "_s + entry + u" of line "_s + QString::number(entryLine)
               + u" has an empty text, which is an empty line, then the empty line that ends it: a line of the "_s
                 u"entry was dropped or added"_s);
    return false;
}

void CheckEveryObjectListed(ReadState &s, const QString &kind, const QString &section)
{
    QList<int> objects = s.keysOf(QString::fromUtf16(ObjectKey()));
    // Sorted so that the lowest missing number is named: with objects 2 and 7 absent, the refusal
    // gives 2.
    std::sort(objects.begin(), objects.end());
    for (const int n : std::as_const(objects))
        if (s.keyLine(kind, n) == 0)
            s.fail(u"the section "_s + section + u" ends without object "_s + QString::number(n)
                   + u" (OBJECT NAMES gives it at line "_s + QString::number(s.keyLine(QString::fromUtf16(ObjectKey()), n))
                   + u"): every object section lists every object"_s);
}

void CheckExtractDrawstrings(ReadState &s)
{
    // The picture lines are gathered by OpenPicture as the records are read, so this check belongs
    // after LoadUnOrvGraphics.
    if (const QString problem = PicturesDrawingProblem(s.pictureLines, *s.stream); !problem.isEmpty())
        throw ExtractError(problem);
}

} // namespace orvix::formats::extract
