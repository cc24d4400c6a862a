/*
 * Converts text between a source line, where a bare "&" can stand for itself, and the stored form,
 * where it becomes "&amp;". SourceLineAsStored goes one way and SourceTextLine the other, while
 * SourceCommentStart finds where a line's comment begins. They share one entity table, so a new
 * entry changes all three at once. No state is kept between calls.
 */
#include "PcSourceNotation.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// A null character marks an entity that has no plain form: SourceTextLine writes it out as the
// entity.
constexpr SourceEntity Entities[] = {
    {u"&amp;", u'&'},
    {u"&lt;", u'<'},
    {u"&gt;", u'>'},
    {u"&sp;", QChar()},
};

} // namespace

std::span<const SourceEntity> SourceEntities()
{
    return Entities;
}

const SourceEntity *SourceEntityAt(QStringView text, qsizetype at)
{
    for (const SourceEntity &e : Entities)
        if (text.sliced(at).startsWith(e.entity))
            return &e;
    return nullptr;
}

bool OpensSourceTag(QChar next)
{
    return next.isLetter() || next == u'/' || next == u'#';
}

// A mark that ends an entity starts no comment: with ";" as mark, "a&lt;b ;c" gives 7, not the 4
// that closes "&lt;". Without a comment the result is -1.
qsizetype SourceCommentStart(QStringView line, QChar mark)
{
    for (qsizetype at = line.indexOf(mark); at >= 0; at = line.indexOf(mark, at + 1)) {
        bool closesEntity = false;
        for (const SourceEntity &e : Entities) {
            const qsizetype start = at + 1 - e.entity.size();
            closesEntity = closesEntity || (start >= 0 && line.sliced(start, e.entity.size()) == e.entity);
        }
        if (!closesEntity)
            return at;
    }
    return -1;
}

QString SourceLineAsStored(QStringView line)
{
    QString out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) != u'&') {
            out += line.at(i);
        } else if (const SourceEntity *e = SourceEntityAt(line, i)) {
            out += e->entity;
            // The loop's own ++i takes the last step past the entity.
            i += e->entity.size() - 1;
        } else {
            out += u"&amp;"_s;
        }
    }
    return out;
}

// Counts both brackets, so "<ink>" gives 5; 0 means no tag, also when another "<" comes before the
// ">".
qsizetype SourceTagLength(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || text.at(at) != u'<' || !OpensSourceTag(text.at(at + 1)))
        return 0;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text.at(i) == u'<')
            return 0;
        if (text.at(i) == u'>')
            return i - at + 1;
    }
    return 0;
}

// Fails with a null string, and `unwritable` set if given, when the mark would stand in a tag or
// as plain text, since reading would cut the line there. A null `mark` turns this check off.
QString SourceTextLine(QStringView stored, QChar mark, QChar *unwritable)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size();) {
        // A tag of the mark-up is written as it stands: the reader keeps it.
        if (const qsizetype tag = SourceTagLength(stored, i); tag > 0) {
            const QStringView written = stored.sliced(i, tag);
            if (!mark.isNull() && written.contains(mark)) {
                if (unwritable)
                    *unwritable = mark;
                return QString();
            }
            out += written;
            i += tag;
            continue;
        }
        const SourceEntity *e = stored.at(i) == u'&' ? SourceEntityAt(stored, i) : nullptr;
        const qsizetype next = i + (e ? e->entity.size() : 1);
        i = next;
        if (e && e->character.isNull()) {
            out += e->entity;
            continue;
        }
        const QChar c = e ? e->character : stored.at(next - 1);
        if (!mark.isNull() && c == mark) {
            if (unwritable)
                *unwritable = c;
            return QString();
        }
        // What follows is written as stored up to its next entity, which is
        // written as "&" or begins with it: neither opens a tag or an entity.
        bool asEntity = false;
        // "&lt;b" keeps its entity, as "<b" could open a tag; "&lt; 2" becomes "< 2".
        if (c == u'<') {
            asEntity = next < stored.size() && stored.at(next) != u'&' && OpensSourceTag(stored.at(next));
        } else if (c == u'&') {
            // Stored "&amp;lt;" must stay so: a bare "&" before "lt;" would read back as "&lt;".
            for (const SourceEntity &x : Entities)
                asEntity = asEntity || stored.sliced(next).startsWith(x.entity.sliced(1));
        }
        if (!asEntity)
            out += c;
        else
            out += c == u'<' ? u"&lt;"_s : u"&amp;"_s;
    }
    return out;
}

} // namespace orvix::formats
