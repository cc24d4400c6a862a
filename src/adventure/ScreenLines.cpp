#include "ScreenLines.h"

#include "core/CoreState.h"
#include "core/LineReader.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

namespace {

// The column a tab tag moves a line to, when it is not yet past it.
constexpr int TabColumn = 16;
// The first character code the screen shows as a character.
constexpr int FirstShownCode = 32;

// Where the tag that begins at `at` (a "<") ends: at its ">", or before
// the "<" or the line break that comes first. It takes no column.
qsizetype TagEnd(const QString &text, qsizetype at, QChar mark)
{
    qsizetype i = at + 1;
    for (; i < text.size(); ++i) {
        if (text.at(i) == u'>')
            return i;
        if (text.at(i) == mark || text.at(i) == u'<')
            return i - 1;
    }
    return i - 1;
}

// The columns of the tag `tag` (brackets included): a character code shows
// one character, every other tag none.
int TagColumns(QStringView tag)
{
    if (!tag.startsWith(u"<#=") || !tag.endsWith(u'>'))
        return 0;
    bool ok = false;
    const int code = tag.mid(3, tag.size() - 4).toInt(&ok);
    return ok && code >= FirstShownCode ? 1 : 0;
}

// The length of the entity of ours at `at` (an "&"), or 0 when none stands
// there: it shows one character.
qsizetype EntityLength(const QString &text, qsizetype at)
{
    for (const QStringView entity : {u"&amp;", u"&lt;", u"&gt;", u"&sp;"})
        if (QStringView(text).mid(at, entity.size()) == entity)
            return entity.size();
    return 0;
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
            const QStringView tag = QStringView(text).mid(i, end - i + 1);
            if (tag.left(4).compare(u"<TAB"_s, Qt::CaseInsensitive) == 0 && column < TabColumn)
                column = TabColumn;
            column += TagColumns(tag);
            out += tag;
            i = end;
            continue;
        }
        if (c == u'&') {
            if (const qsizetype length = EntityLength(text, i); length > 0) {
                out += QStringView(text).mid(i, length);
                i += length - 1;
                ++column;
                continue;
            }
        }
        out += c;
        ++column;
    }
    return joined ? out : stored;
}

} // namespace orvix::adventure
