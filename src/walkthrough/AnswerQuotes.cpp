#include "AnswerQuotes.h"

#include "core/Cp1252.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::walkthrough {

namespace {

// `text` from `from` (a word's start), cut after about `longest`
// characters, with the marks of what is left out.
QString Cut(const QString &text, qsizetype from, qsizetype longest)
{
    QString out = text.mid(from, longest);
    const bool after = from + longest < text.size();
    return u"\""_s + (from > 0 ? u"..."_s : QString()) + out + (after ? u"..."_s : QString()) + u'"';
}

} // namespace

std::pair<QString, QString> QuotedDifference(const QString &a, const QString &b, qsizetype longest)
{
    const QString one = a.simplified(), two = b.simplified();
    qsizetype same = 0;
    while (same < one.size() && same < two.size() && one.at(same) == two.at(same))
        ++same;
    // A little of what both say before the place they differ, from the
    // start of a word; the start itself where the place falls early enough.
    qsizetype from = 0;
    const qsizetype before = longest / 4;
    if (same > longest - before) {
        from = same - before;
        const qsizetype blank = one.lastIndexOf(u' ', from);
        if (blank >= 0 && blank < same && from - blank < before)
            from = blank + 1;
    }
    return {Cut(one, from, longest), Cut(two, from, longest)};
}

QString LettersBecomeQuestionMarks(const QString &was, const QString &now)
{
    const QString one = was.simplified(), two = now.simplified();
    if (one.size() != two.size())
        return {};
    QString letters;
    for (qsizetype i = 0; i < one.size(); ++i) {
        if (one.at(i) == two.at(i))
            continue;
        if (two.at(i) != u'?' || core::ansiCode(one.at(i)) >= 0)
            return {};
        if (!letters.contains(one.at(i)))
            letters += one.at(i);
    }
    return letters;
}

} // namespace orvix::walkthrough
