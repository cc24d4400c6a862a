#pragma once

#include <QString>
#include <QVariantList>

namespace orvix::adventure {

// The word length of an adventure type: 4 Brenn, 5 ORV, 30 Orvix, 5 otherwise.
int WordLengthOfType(const QString &adventureType);

// The one rule for telling words apart. A type reads `length` letters of a
// word, so two words are the same word when they are the same in their first
// `length` letters, letter case aside as the database compares it (ASCII):
// in an ORV adventure HEADLAMP, headlight and HEADL are one word. Every
// look-up of a typed or stored word goes by this key.
QString WordKey(const QString &word, int length);

inline bool SameWord(const QString &a, const QString &b, int length)
{
    return WordKey(a, length) == WordKey(b, length);
}

// The rule as a statement's condition on a word column (`column` is fixed
// program text): the rows whose word is the same word as `word`. The
// condition's placeholders take `values`, in order.
struct WordCondition
{
    QString sql;
    QVariantList values;
};
WordCondition SameWordCondition(const QString &column, const QString &word, int length);

} // namespace orvix::adventure
