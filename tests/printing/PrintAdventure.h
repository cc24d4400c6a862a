#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

namespace orvix::test {

// An adventure for the print options and the glyph listings: objects,
// process tables, vocabulary, flags, two character sets (with the keypad
// glyphs), the font size codes, templates and pictures.
struct PrintAdventure
{
    int objects = 3;
    std::vector<int> processTables = {0, 1, 3, 4, 7};
    // vocnum, word, voctypen, voctype
    std::vector<QVariantList> vocabulary = {
        {20, QStringLiteral("TAKE"), 0, QStringLiteral("Verb")},
        {21, QStringLiteral("O'BRIEN"), 0, QStringLiteral("Verb")},
        {13, QStringLiteral("UP"), 2, QStringLiteral("Noun")},
        {14, QStringLiteral("LAMP"), 2, QStringLiteral("Noun")},
        {2, QStringLiteral("_"), 7, QStringLiteral("Reserved")},
        {30, QStringLiteral("RED"), 3, QStringLiteral("Adjective")},
        {31, QStringLiteral("BLUE"), 3, QStringLiteral("Adjective")},
    };
    // flags 0-254 are described except these
    std::vector<int> undescribedFlags = {64, 70};
    int characterSets = 2;
    bool keypadGlyphs = true;
    bool templatesTable = true;
    // TempName, Commands
    std::vector<QVariantList> templates = {{QStringLiteral("Char1125"), QStringLiteral("- 2 3 65 0 0")}};
};

// Creates the adventure in the test's folder and opens it, with a fresh
// report state, the character store forgotten and the font size codes read.
void UsePrintAdventure(const PrintAdventure &adventure);

} // namespace orvix::test
