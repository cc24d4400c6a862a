#include "ScreenLines.h"

#include "core/CoreState.h"
#include "core/LineReader.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

// The column a tab tag moves a line to, when it is not yet past it.
constexpr int TabColumn = 16;

// Where the tag that begins at `at` (a "<") ends, as the layout takes it:
// at its ">", or before the blank or the line break that ends its word
// (the layout parts words at blanks, and a tag runs at most to its word's
// end). It takes no column.
qsizetype TagEnd(const QString &text, qsizetype at, QChar mark)
{
    qsizetype i = at + 1;
    for (; i < text.size(); ++i) {
        if (text.at(i) == u'>')
            return i;
        if (text.at(i) == mark || text.at(i) == u' ')
            return i - 1;
    }
    return i - 1;
}

} // namespace

QString JoinScreenLines(const QString &stored)
{
    const auto &cs = core::coreState();
    if (cs.strCurChr.size() != 1)
        return stored;
    const QChar mark = cs.strCurChr.at(0);
    const QString text = core::NormalizeNewlines(stored).replace(cs.strOldChr, cs.strCurChr);
    QString out;
    out.reserve(text.size());
    bool joined = false;
    int column = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == mark) {
            // A line that fills the screen ends there of itself.
            if (column == BrennScreenColumns)
                joined = true;
            else
                out += c;
            column = 0;
            continue;
        }
        if (c == u'<') {
            const qsizetype end = TagEnd(text, i, mark);
            if (QStringView(text).mid(i, 4).compare(u"<TAB"_s, Qt::CaseInsensitive) == 0 && column < TabColumn)
                column = TabColumn;
            out += QStringView(text).mid(i, end - i + 1);
            i = end;
            continue;
        }
        out += c;
        ++column;
    }
    return joined ? out : stored;
}

} // namespace orvix::adventure
