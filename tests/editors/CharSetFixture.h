#pragma once

// A small adventure for the glyph editor and the character-set files:
// set 0 with shades, a font letter, a block graphic and user-defined
// graphics; sets 1 and 2 with the same characters and other glyphs; set 3
// with fewer characters; the Commands rows of the typed commands; the
// Adventure row's font.

#include "TestDatabase.h"
#include "TestSupport.h"

#include <QString>

namespace orvix::test {

inline const QString kLetterA = QStringLiteral("24 36 66 126 66 66 66 0");

inline QString CreateCharSetAdventure(const QString &fileName = QStringLiteral("Sets.tqx"))
{
    using namespace Qt::Literals::StringLiterals;
    auto row = [](int set, int num, const QString &name, const QString &vals) {
        return QVariantList{set * 1000 + num, set, num, name, vals};
    };
    const QString path = CreateTestDatabase(
        tempPath(fileName),
        {{u"Characters"_s,
          {Integer(u"CharKey"_s), SmallInt(u"CharSet"_s), SmallInt(u"CharNum"_s), Text(u"CharSetName"_s, 40),
           Text(u"CharVals"_s, 31)},
          {row(0, 0, u"Default"_s, u"0 0 0 0 0 0 0 0"_s),
           row(0, 15, u"Default"_s, u"255 255 255 255 255 255 255 255"_s),
           row(0, 32, u"Default"_s, u"0 0 0 0 0 0 0 0"_s), row(0, 65, u"Default"_s, kLetterA),
           row(0, 143, u"Default"_s, u"255 255 255 255 255 255 255 255"_s),
           row(0, 144, u"Default"_s, u"1 2 3 4 5 6 7 8"_s), row(0, 150, u"Default"_s, u"128 64 32 16 8 4 2 1"_s),
           row(1, 32, u"Caf\u00e9 Set"_s, u"0 0 0 0 0 0 0 0"_s),
           row(1, 33, u"Caf\u00e9 Set"_s, u"16 16 16 16 0 16 0 0"_s),
           row(1, 65, u"Caf\u00e9 Set"_s, u"24 60 102 126 102 102 102 0"_s),
           row(2, 32, u"Other"_s, u"0 0 0 0 0 0 0 0"_s), row(2, 33, u"Other"_s, u"0 0 0 0 0 0 0 0"_s),
           row(2, 65, u"Other"_s, u"255 129 129 129 129 129 129 255"_s),
           row(3, 32, u"Small"_s, u"0 0 0 0 0 0 0 0"_s), row(3, 33, u"Small"_s, u"1 1 1 1 1 1 1 1"_s)}},
         {u"Commands"_s, {SmallInt(u"CONum"_s), Text(u"COName"_s, 10)},
          {{7, u"X"_s}, {401, u"R"_s}, {402, u"C"_s}, {403, u"Z"_s}}},
         {u"Adventure"_s, {SmallInt(u"Font"_s)}, {{0}}}});
    UseDatabase(path);
    return path;
}

} // namespace orvix::test
