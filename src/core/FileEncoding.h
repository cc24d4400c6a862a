#pragma once

// How a text file's bytes are read: by what the file says of its encoding
// (the UTF-8 byte-order mark, or a line of the format that names it), and
// for a file that says nothing by one rule, never by whether its bytes
// happen to form UTF-8 alone.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace orvix::core {

// The names of the two encodings a file is read in, as the program writes them.
const QString &Windows1252Name();
const QString &Utf8Name();

// A line of a file that names its encoding: its 1-based number and the name
// as written.
struct EncodingMark
{
    int line = 0;
    QString name;
};
// A format's look at a file's bytes for that line (nullopt: none).
using EncodingMarkFinder = std::function<std::optional<EncodingMark>(const QByteArray &bytes)>;

// The comment line that names a file's encoding in the formats whose
// comments begin with `comment`: "; This file is written in Windows-1252."
QString EncodingMarkLine(const QString &comment, const QString &name);
// The finder of that line among a file's first lines: those before the
// first line for which `headerEnds` is true (at most the first 64), each
// looked at trimmed. ASCII, so it reads the same in either encoding.
EncodingMarkFinder CommentedEncodingMark(const QString &comment,
                                         const std::function<bool(QByteArrayView line)> &headerEnds);

// How a file's bytes are to be read.
struct EncodingChoice
{
    bool utf8 = false;
    // Not empty: the file cannot be read; why, said of its line `faultLine`
    // ("the line holds ...") for the reader to name at its place.
    QString refusal;
    int faultLine = 0;
    // What the status says after the file's name ("is read as UTF-8
    // text. ..."); empty for a file of ASCII alone, read alike either way.
    QString reading;
};

// The one rule every reader takes a file by:
// - a UTF-8 byte-order mark, or a mark naming UTF-8: UTF-8, and a byte that
//   is not UTF-8 refuses the file naming the mark;
// - a mark naming Windows-1252: Windows-1252, but a file whose bytes
//   beyond ASCII are all UTF-8 and plainly so (below; what saving such a
//   file again in UTF-8 makes) is refused naming the mark and that line;
// - no mark: UTF-8 when its bytes beyond ASCII are all UTF-8 and one of
//   them plainly so: a letter Windows-1252 holds or one of the Latin
//   Extended-A, Greek or Cyrillic alphabets (é, €, ł, λ; in Windows-1252
//   such a letter is two or three odd characters, "Ã©"), else Windows-1252;
//   a file with such UTF-8 letters and a byte that is not UTF-8 is in two
//   encodings and refused naming a line of each.
// A UTF-16 byte-order mark, or a mark naming any other encoding, refuses.
EncodingChoice ChooseEncoding(const QByteArray &bytes, const std::optional<EncodingMark> &mark);

// The 1-based line of the byte at `at`: CR LF, LF and a lone CR end a line.
int LineOfByte(const QByteArray &bytes, qsizetype at);

} // namespace orvix::core
