#pragma once

#include <QString>

namespace orvix::formats {

// An extract text line (Spectrum control codes in braces, "^{7}" and "{13}"
// for new lines) as the program stores it: marked-up text with the stored
// newline mark, and "&", "<", ">" as entities. An entity already written
// ("&amp;", "&lt;", "&gt;", "&sp;") is kept, so a text this program wrote
// comes back as it was stored; "{123}", the code the writer gives a "{" of
// the text, is that "{" again.
QString UnOrvText(const QString &text);
// The same; `problem` gets why a code in braces is none the format has (no
// number in it, as in "{abc}"), naming the first, or stays empty.
QString UnOrvText(const QString &text, QString *problem);

// `text` with every "&" that starts none of the stored entities written as
// "&amp;".
QString EscapeAmpersands(const QString &text);

// The reverse, for the extract writer: a stored text with its tags turned
// into the codes UnOrvText reads, its entities as they are stored, and the
// stored newline mark into "^{7}". Tags the extract cannot express are
// dropped; a "{" of the text is written as its character code, "{123}",
// since the reader takes every pair of braces for a code.
QString OrvTextFromStored(const QString &text);

} // namespace orvix::formats
