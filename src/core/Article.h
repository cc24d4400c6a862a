#pragma once

#include <QString>

namespace orvix::core {

// `noun` after its article, as a sentence names it: "an" before a vowel
// letter ("an ORV", "an Orvix", "an Adjective", "an UnORV"), "a" otherwise
// ("a Brenn", "a Noun", "a DB").
inline QString WithArticle(const QString &noun)
{
    const bool vowel = !noun.isEmpty() && QStringLiteral("AEIOU").contains(noun.at(0).toUpper());
    return (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + noun;
}

} // namespace orvix::core
