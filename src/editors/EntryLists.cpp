/*
 * Builds, orders and searches the editors' lists, and answers two questions about the Locations
 * table. TextOrderLess is the one ordering rule: SortInTextOrder applies it, and NumberEntries
 * sorts through that. The location functions query the open adventure on each call and keep
 * nothing.
 */
#include "EntryLists.h"

#include "core/Database.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

// Punctuation, then digits, then letters, as a sorted list box orders them.
int characterClass(QChar ch)
{
    if (ch >= u'0' && ch <= u'9')
        return 1;
    if (ch.isLetter())
        return 2;
    return 0;
}

// Folds a-z only; an accented letter keeps its case.
QChar folded(QChar ch)
{
    return ch >= u'a' && ch <= u'z' ? QChar(ch.unicode() - (u'a' - u'A')) : ch;
}

} // namespace

bool TextOrderLess(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ca = folded(a.at(i));
        const QChar cb = folded(b.at(i));
        if (ca == cb)
            continue;
        // The first differing character decides, by class before code: "_" has a higher code than
        // "A" but sorts ahead of it.
        const int classA = characterClass(ca);
        const int classB = characterClass(cb);
        if (classA != classB)
            return classA < classB;
        return ca < cb;
    }
    // One text begins with the other, so the shorter comes first: "1" before "10".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // same letters in another case: a fixed order all the same
}

void SortInTextOrder(ListItems &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ListItem &a, const ListItem &b) { return TextOrderLess(a.text, b.text); });
}

ListItems NumberEntries(int highest)
{
    ListItems out;
    // A `highest` of -1, as HighestLocationNumber gives for no rows, reserves nothing and yields
    // an empty list.
    out.reserve(size_t(std::max(highest + 1, 0)));
    for (int n = 0; n <= highest; ++n)
        out.push_back({QString::number(n), n});
    SortInTextOrder(out);
    return out;
}

int LastIndexOfText(const ListItems &entries, const QString &text)
{
    for (int i = int(entries.size()) - 1; i >= 0; --i) {
        if (entries[size_t(i)].text == text)
            return i;
    }
    return -1;
}

bool ParseWholeNumber(const QString &text, int &value)
{
    const QString t = text.trimmed();
    int start = t.startsWith(u'-') ? 1 : 0;
    // Nine digits at most, so toInt cannot overflow: 999999999 fits an int. A refused text leaves
    // `value` untouched.
    if (t.size() == start || t.size() - start > 9)
        return false;
    for (int i = start; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    }
    value = t.toInt();
    return true;
}

int HighestLocationNumber()
{
    const QVariant v =
        core::AdventureConnection().scalar(u"SELECT max(locnum) FROM Locations WHERE locnum >= 0"_s);
    // max() over no rows gives null, which must not be read as location 0.
    return v.isNull() || !v.isValid() ? -1 : v.toInt();
}

bool LocationExists(int number)
{
    return core::AdventureConnection()
        .scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {number})
        .toInt() > 0;
}

} // namespace orvix::editors
