#pragma once

// How the characters of a text stand in a PC ORV or ACE source: the one
// table the source reader reads texts by and the source writer writes them
// by, so that what the writer writes is what the reader gives back.

#include <QChar>
#include <QString>
#include <QStringView>

#include <span>

namespace orvix::formats {

// An entity of the program's mark-up, which a source's text may hold as
// it is stored: the reader keeps it, and the ";" that closes it begins no
// comment.
struct SourceEntity
{
    QStringView entity; // "&lt;"
    QChar character;    // the character it shows; none for the hard blank, written as its entity always
};
std::span<const SourceEntity> SourceEntities();

// The entity of SourceEntities() that begins `text` at `at`, or null.
const SourceEntity *SourceEntityAt(QStringView text, qsizetype at);

// True when a "<" followed by `next` opens a tag in a source (a letter,
// "/" or "#"; the tag then runs to the next ">" when no "<" comes first):
// such a "<" of the text is written as its entity.
bool OpensSourceTag(QChar next);

// Where the comment that `mark` begins in a line of a text starts: at the
// first mark that closes none of the entities; -1 when none does.
qsizetype SourceCommentStart(QStringView line, QChar mark);

// A text line's characters as stored: an entity of the table stays, every
// other "&" becomes "&amp;".
QString SourceLineAsStored(QStringView line);

// The length of the tag that begins `text` at `at`, as the reader takes
// one: a "<" that opens a tag (see OpensSourceTag) up to the next ">" when
// no "<" comes first; 0 when none begins there.
qsizetype SourceTagLength(QStringView text, qsizetype at);

// A stored paragraph (the tab tag a TAB) as a line of a source whose
// comments `mark` begins (none: a comment line, which nothing reads back):
// each tag as it stands, which the reader keeps, and each entity as the
// character it shows where the reader gives that character back, otherwise
// as itself. A character the source cannot hold (the mark, also inside a
// tag) gives an empty text and *unwritable (when given) set to it.
QString SourceTextLine(QStringView stored, QChar mark, QChar *unwritable = nullptr);

} // namespace orvix::formats
