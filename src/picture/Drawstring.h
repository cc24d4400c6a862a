#pragma once

#include <QString>
#include <QStringList>

namespace orvix::picture {

class PictureData;

// The drawstring text: blank-separated command names and parameters ending
// with END, e.g. "INK 2 ABSMOVE 10 20 LINE 0 50 0 GOSUB sc=4 12 END".

// Characters below 32 or above 126 become blanks, runs of blanks one blank,
// and leading and trailing blanks go.
QString NormaliseDrawstring(const QString &text);
// The tokens of the normalised text (none for an empty one).
QStringList DrawstringTokens(const QString &text);

// A parameter as a number: an optionally signed decimal number, a fraction
// rounded to the nearest whole number with an exact half going to the even
// one, kept within 16 bits.
struct DrawNumber
{
    enum class Status { Ok, NotNumeric, OutOfRange };
    Status status = Status::NotNumeric;
    int value = 0;
    bool ok() const { return status == Status::Ok; }
};
DrawNumber ParseDrawNumber(const QString &token);
// Rounds to the nearest whole number, an exact half to the even one.
int RoundHalfEven(double value);

// The io parameter (over x 10 + inverse) as its two-digit text, "01", "10".
QString IoText(int value);
// The scale of a GOSUB's first parameter: the text after its first "=" up to
// a second "=", if any.
QString ScaleText(const QString &token);

// Inserts the command text `param` (a name and its stored parameters) into
// `tokens` before `cursor`, and moves the cursor past it. Returns the tokens
// joined by single blanks, the text the drawstring box shows.
QString AddToDrawstring(QStringList &tokens, int &cursor, const QString &param);

// The outcome of checking a hand-edited drawstring: the first fault's message
// (shown titled "Error"), or the drawstring written back with single blanks.
struct DrawstringCheck
{
    bool ok = false;
    QString message;
    QString normalised;
};
// Checks every command name and stored parameter against table Commands and
// the type codes; `editedIsSubroutine` is true when the picture being edited
// is of type "Subroutine" (no GOSUB scale above 0 there). With an
// `adventureType` a command that type does not offer is refused as well (the
// editor's check; a reader keeps what its file holds).
DrawstringCheck CheckDrawstring(const QString &text, PictureData &data, bool editedIsSubroutine,
                                const QString &adventureType = QString());
// The refusal of command `name`, which an adventure of `adventureType` does
// not offer: "KSHADE is not a valid ORV Graphics command".
QString CommandNotOffered(const QString &name, const QString &adventureType);

} // namespace orvix::picture
