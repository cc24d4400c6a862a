// A verdict as the export's status shows it: the report's lines quoted
// by what names the turn, or both answers.

#include "AnswerQuotes.h"
#include "ReadBackVerdicts.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

QString Quoted(const QString &text, qsizetype longest)
{
    QString one = text.simplified();
    if (one.size() > longest)
        one = one.left(longest) + u"..."_s;
    return u"\""_s + one + u'"';
}

// Whether a word of a report's item stands for a word the player typed: the
// same (N for N), or the one the start of the other (a word of four letters that a
// longer typed word holds, LANT in LANTERN).
bool SameWord(QStringView named, QStringView typed)
{
    if (named.isEmpty() || typed.isEmpty())
        return false;
    if (named.size() < 2 || typed.size() < 2)
        return named == typed; // N for N: a word of one letter is itself alone
    return named == typed || (named.size() >= 4 && typed.startsWith(named))
           || (typed.size() >= 4 && named.startsWith(typed));
}

// Calls `each` with every word of `text` (its runs of letters and digits)
// until it answers true; whether one did. Views, not copies: a report line
// may list thousands of items, and each verdict naming it looks at them all.
template <typename Each>
bool AnyWordOf(QStringView text, Each &&each)
{
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size();) {
        qsizetype width = 1;
        bool inWord = false;
        if (i < text.size()) {
            char32_t c = text[i].unicode();
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                width = 2;
            }
            inWord = QChar::isLetterOrNumber(c);
        }
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            if (each(text.mid(start, i - start)))
                return true;
            start = -1;
        }
        i += width;
    }
    return false;
}

// A report line quoted in a verdict on the turn that typed `input`: whole
// when it is short; else its head and the items of its list that name a word
// the turn typed, so that the quote shows what covers the turn, however far
// down the list it stands.
QString QuotedFor(const QString &line, const QString &input, qsizetype longest)
{
    const QString one = line.simplified();
    const qsizetype colon = one.indexOf(u": "_s);
    if (one.size() <= longest || colon < 0)
        return Quoted(one, longest);
    const QString typedUpper = input.toUpper();
    std::vector<QStringView> typed;
    AnyWordOf(typedUpper, [&typed](QStringView w) {
        typed.push_back(w);
        return false;
    });
    const auto itemsOf = [](QStringView list) {
        std::vector<QStringView> out;
        for (const QStringView item : list.tokenize(u", "_s))
            out.push_back(item);
        return out;
    };
    const std::vector<QStringView> items = itemsOf(QStringView(one).mid(colon + 2));
    // A word is put in upper case only where its first letter may match a
    // typed word's: a line may list thousands of items.
    const auto named = [&typed](QStringView word) {
        const QChar head = word.front();
        if (head.unicode() < 128
            && std::none_of(typed.begin(), typed.end(), [head](QStringView t) { return t.front() == head.toUpper(); }))
            return false;
        const QString upper = word.toString().toUpper();
        return std::any_of(typed.begin(), typed.end(), [&upper](QStringView t) { return SameWord(upper, t); });
    };
    std::vector<qsizetype> chosen;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (AnyWordOf(items[i], named))
            chosen.push_back(qsizetype(i));
    if (chosen.empty())
        return Quoted(one, longest);
    // Every item that names a typed word is kept, however long they make it.
    QString shown;
    for (const qsizetype i : chosen) {
        if (!shown.isEmpty())
            shown += u", "_s;
        shown += items[std::size_t(i)];
    }
    const bool first = chosen.front() == 0;
    // The marks stand where items are left out before or after those shown.
    const bool last = chosen.back() == qsizetype(items.size()) - 1;
    const QString head = colon < longest ? one.left(colon + 1) : one.left(longest) + u"...:"_s;
    return u"\""_s + head + (first ? u" "_s : u" ... "_s) + shown + (last ? u""_s : u" ..."_s) + u'"';
}

} // namespace

QString VerdictText(const Verdict &verdict, const TurnOtherwise &turn, const std::vector<Cause> &causes)
{
    switch (verdict.kind) {
    case Verdict::Kind::Same: return QString();
    case Verdict::Kind::Explained: {
        QStringList lines;
        for (const int c : verdict.causes)
            lines << QuotedFor(causes[size_t(c)].line, turn.input, 160);
        const QString last = lines.takeLast();
        return u"explained by "_s + (lines.isEmpty() ? last : lines.join(u", "_s) + u" and "_s + last);
    }
    case Verdict::Kind::Follows:
        return u"follows from turn "_s + QString::number(verdict.from);
    case Verdict::Kind::Unexplained: break;
    }
    const auto [written, readBack] = QuotedDifference(turn.written, turn.readBack);
    return u"unexplained: the adventure answers "_s + written + u", the read-back "_s + readBack;
}

} // namespace orvix::walkthrough
