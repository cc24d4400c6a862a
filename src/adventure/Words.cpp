#include "Words.h"

#include "CondActLookup.h"

#include "core/Cp1252.h"
#include "core/Routines.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::adventure {

QString StoredWordTypeName(int type)
{
    static const char16_t *const names[] = {u"Verb",        u"Adverb",      u"Noun",    u"Adjective",
                                            u"Preposition", u"Conjugation", u"Pronoun", u"RESERVED"};
    return type >= 0 && type < 8 ? QString::fromUtf16(names[type]) : QString();
}

int WordLengthOfType(const QString &adventureType)
{
    if (adventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0)
        return 4;
    if (adventureType.compare(u"Orvix"_s, Qt::CaseInsensitive) == 0)
        return 30;
    return 5;
}

QString CutWord(const QString &word, int length)
{
    return core::FirstCharacters(word, length);
}

QString WordKey(const QString &word, int length)
{
    return core::FoldLetters(CutWord(word, length));
}

bool FitsCp1252(const QString &word, QString *missing)
{
    for (const QChar c : word)
        if (core::ansiCode(c) < 0) {
            if (missing)
                *missing = QString(c);
            return false;
        }
    return true;
}

WordCondition SameWordCondition(const QString &column, const QString &word, int length)
{
    // substr counts characters as CutWord does; upperword() folds letters as the key does.
    return {u"upperword(substr("_s + column + u", 1, ?)) = ?"_s,
            {length > 0 ? length : 1000000, WordKey(word, length)}};
}

} // namespace orvix::adventure
