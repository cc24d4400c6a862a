/*
 * Scrambles and restores text by replacing characters through two alphabets, each a permutation of
 * the codes 32 to 126. An alphabet comes from the settings when valid, else from the built-in
 * pair; both become lookup tables on first use and stay cached in CoreState, so a changed setting
 * has no effect while that cache is filled. Modes 0 and 2 scramble and 1 and 3 undo them; mode 4
 * adds a random shift that mode 5 reads back from the first character.
 */
#include "Scramble.h"

#include "Cp1252.h"
#include "CoreState.h"
#include "Error.h"
#include "Routines.h"
#include "Settings.h"

#include <QTime>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// Frozen: every database password is derived through alphabet two.
const QString &builtInAlphabet(int which)
{
    static const QString one = QString::fromLatin1(R"~~(H$};jkX{W4?^[!@z>h&s3pU-%6cTDw,)~~")
                               + QString::fromLatin1(R"~~(2N*maxPZL+(|BA_o'I"vMC9RYdQq5r.0n)~~")
                               + QString::fromLatin1(R"~~(\yOi<7E~JK=8Gtbf:geF#VuS l1`/)])~~");
    static const QString two = QString::fromLatin1(R"~~(tDFJxj{>N!m(kvZV,:Ed`'Hr|sQ+4i;/c)~~")
                               + QString::fromLatin1(R"~~(ey5~Ga6T0o)n&^Mqw<SgY3@\IlR_$#Uf[)~~")
                               + QString::fromLatin1(R"~~(]P7Kh*W BO1"A-2z8}L?pCu=9%b.X)~~");
    return which == 1 ? one : two;
}

struct Tables
{
    char16_t forward[95];
    char16_t backward[95];
};

// Needs 95 different characters from 32 to 126, since `c - 32` is used as an index. With 'H' (72)
// in first place, forward[0] is 'H' and backward[40] is a blank.
Tables makeTables(const QString &alphabet)
{
    Tables t{};
    for (int i = 0; i < 95; ++i) {
        const char16_t c = alphabet.at(i).unicode();
        t.forward[i] = c;
        t.backward[c - 32] = char16_t(32 + i);
    }
    return t;
}

const Tables &tables(int which)
{
    auto &cache = coreState().ScrambleTables;
    if (!cache) {
        cache = std::make_shared<std::pair<Tables, Tables>>(makeTables(ScrambleAlphabet(1)),
                                                            makeTables(ScrambleAlphabet(2)));
    }
    // The cast must name exactly the pair type built above.
    auto *pair = static_cast<std::pair<Tables, Tables> *>(cache.get());
    return which == 1 ? pair->first : pair->second;
}

QString substitute(const QString &text, const char16_t *table)
{
    QString out = text;
    for (QChar &ch : out) {
        // Characters outside 32 to 126 pass unchanged, and the length stays the same.
        const char16_t u = ch.unicode();
        if (u >= 32 && u <= 126)
            ch = QChar(table[u - 32]);
    }
    return out;
}

} // namespace

bool IsValidScrambleAlphabet(const QString &alphabet)
{
    if (alphabet.size() != 95)
        return false;
    // 95 characters without a repeat fill all 95 places, so every code has a way back.
    bool seen[95] = {};
    for (QChar ch : alphabet) {
        const char16_t u = ch.unicode();
        if (u < 32 || u > 126 || seen[u - 32])
            return false;
        seen[u - 32] = true;
    }
    return true;
}

QString DefaultScrambleAlphabet(int which)
{
    return builtInAlphabet(which);
}

QString ScrambleAlphabet(int which)
{
    const QString key = which == 1 ? u"Alphabet1"_s : u"Alphabet2"_s;
    const QString configured = GetSetting(u"Scramble"_s, key, QString());
    return IsValidScrambleAlphabet(configured) ? configured : builtInAlphabet(which);
}

QString ScrambleText(const QString &text, int mode)
{
    if (mode < 0 || mode > 5 || text.isEmpty())
        return QString();

    switch (mode) {
    case 0: return substitute(text, tables(1).forward);
    case 1: return substitute(text, tables(1).backward);
    case 2: return substitute(text, tables(2).forward);
    case 3: return substitute(text, tables(2).backward);
    // The marker put in front carries k (1 to 15) as a letter, 'B' to 'P' or 'b' to 'p' by the
    // parity of the second. With k 3 and base 65, "Hi" becomes "DEf" before the substitution.
    case 4: {
        const int k = RandomInt(15);
        const int base = QTime::currentTime().second() % 2 == 0 ? 65 : 97;
        QString shifted;
        shifted.reserve(text.size() + 1);
        shifted.append(QChar(char16_t(base + k)));
        for (QChar ch : text) {
            const int code = ansiCode(ch);
            // A code below k would fall under 0, so it raises instead of wrapping: a tab (9) does
            // with k 12.
            if (code < k)
                throw OrvixError(u"Invalid procedure call or argument"_s);
            shifted.append(ansiChar(code - k));
        }
        return substitute(shifted, tables(1).forward);
    }
    // Only mode 5 gets here, and never with an empty text, so the marker exists. "DEf" gives 68 -
    // 65 = 3, and raising the rest by 3 restores "Hi".
    default: {
        const QString plain = substitute(text, tables(1).backward);
        const int marker = plain.at(0).unicode();
        const int k = marker <= 96 ? marker - 65 : marker - 97;
        QString out;
        out.reserve(plain.size());
        for (qsizetype i = 1; i < plain.size(); ++i) {
            const int code = ansiCode(plain.at(i));
            // A text that mode 4 did not make can yield any k, even a negative one, so both ends
            // are checked.
            if (code < 0 || code + k > 255 || code + k < 0)
                throw OrvixError(u"Invalid procedure call or argument"_s);
            out.append(ansiChar(code + k));
        }
        return out;
    }
    }
}

} // namespace orvix::core
