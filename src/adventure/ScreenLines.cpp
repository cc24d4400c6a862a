#include "ScreenLines.h"

#include "core/CoreState.h"
#include "core/LineReader.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

// The column a tab tag moves a line to, when it is not yet past it.
constexpr int TabColumn = 16;

// Whether the text from `at` (a "<") is a tag closed on its own line: the
// layout takes such a run as a tag, which takes no column.
qsizetype TagEnd(const QString &text, qsizetype at, QChar mark)
{
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text.at(i) == mark)
            return -1;
        if (text.at(i) == u'>')
            return i;
    }
    return -1;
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
            if (const qsizetype end = TagEnd(text, i, mark); end > i) {
                if (QStringView(text).mid(i, 4).compare(u"<TAB"_s, Qt::CaseInsensitive) == 0 && column < TabColumn)
                    column = TabColumn;
                out += QStringView(text).mid(i, end - i + 1);
                i = end;
                continue;
            }
        }
        out += c;
        ++column;
    }
    return joined ? out : stored;
}

} // namespace orvix::adventure
