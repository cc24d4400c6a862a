/*
 * Gathers the distinct letters past ASCII that a text uses and words a message about such letters,
 * naming for each the glyph its code draws or that it draws nothing.
 */
#include "CharSetLetters.h"

#include "core/CoreState.h"
#include "core/Cp1252.h"
#include "core/Markup.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString LettersDrawnAsGlyphs(const QString &text, bool breaksAreMarks)
{
    QString letters;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 || (breaksAreMarks && c.unicode() == core::StoredNewlineMark))
            continue;
        // The linear search keeps the order of first appearance and enters a repeated letter once,
        // so "éŒé" gives "éŒ".
        if (!letters.contains(c))
            letters += c;
    }
    return letters;
}

QString GlyphLettersNote(const QString &letters)
{
    QStringList each;
    for (const QChar c : letters) {
        // The range test comes first, so a code below 0x80 is reported as drawing nothing.
        const int code = core::ansiCode(c);
        // Only the codes a set holds a glyph for draw one; the rest draw none.
        each << (code >= 0x80 && core::GlyphTagValueFits(code) ? QString(c) + u" as glyph "_s + QString::number(code)
                                                               : QString(c) + u" as nothing"_s);
    }
    return u"The character sets draw "_s + each.join(u", "_s)
           + u", not as the letters: write the tag of a glyph the sets hold, <#=0> to <#=15> or <#=32> to <#=164>."_s;
}

} // namespace orvix::adventure
