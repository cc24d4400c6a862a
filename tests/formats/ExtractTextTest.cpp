// The text conversions of the extract and its version banners.

#include "core/CoreState.h"
#include "formats/ExtractSupport.h"
#include "formats/OrvExtractWriter.h"
#include "formats/UnOrvText.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::formats;

namespace {

// The mark is held as a string so that the case tables can join it to literals with +.
const QString NL = QString(QChar(orvix::core::StoredNewlineMark));

// Each case gives a text as an extract holds it and the stored text expected from it. Besides the
// plain codes the cases cover values that do not fit: {16} followed by {12345} gives a bare <INK>
// and a separate code tag, and {23} with a value that is no number yields nothing.
TEST(UnOrvText, ConvertsSpectrumCodesToMarkup)
{
    struct Case
    {
        QString in, out;
    };
    const Case cases[] = {
        {u"You see a {16}{2}red{16}{7} door.{13}It is {18}{1}open{18}{0}."_s,
         u"You see a <INK=2>red<INK=7> door."_s + NL + u"It is <FLASH>open</FLASH>."_s},
        {u"{23}{4}"_s, u"    "_s},
        {u"{127}"_s, u"<#=127>"_s},
        {u"{16}{12345}"_s, u"<INK><#=12345>"_s},
        {u"A & B"_s, u"A &amp; B"_s},
        // Entities as this program writes them stay; any other "&" is escaped.
        {u"It holds:&sp; &gt; &lt;b&gt; &amp;amp;"_s, u"It holds:&sp; &gt; &lt;b&gt; &amp;amp;"_s},
        {u"&nbsp; &sp &"_s, u"&amp;nbsp; &amp;sp &amp;"_s},
        {u"a < b > c"_s, u"a &lt; b &gt; c"_s},
        {u"one^{7}two{13}three"_s, u"one"_s + NL + u"two"_s + NL + u"three"_s},
        {u"{17}{5}x{6}y"_s, u"<PAPER=5>x<tab>y"_s}, // the tab tag as every reader spells it
        {u"{19}{1}b{19}{0}{20}{1}i{20}{0}{21}{1}o{21}{0}"_s,
         u"<BRIGHT>b</BRIGHT><INVERSE>i</INVERSE><OVER>o</OVER>"_s},
        {u""_s, u""_s},
        // Unbalanced braces end the conversion instead of looping.
        {u"a } b { c"_s, u"a } b { c"_s},
        {u"{23}{x}"_s, u""_s},
        // The writer's code of a "{" is the "{" again, wherever it stands.
        {u"a {123}b} {123}{123}{13}{16}{123}"_s, u"a {b} {{"_s + NL + u"<INK=123>"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnOrvText(c.in), c.out) << c.in.toStdString();
}

// Checks the writer alone first, then feeds the expected output to the reader. Because the second
// step starts from c.written and not from the writer's result, a fault in one direction cannot
// hide one in the other.
TEST(UnOrvText, WriterProducesWhatTheReaderTakesBack)
{
    struct Case
    {
        QString stored, written;
    };
    // The last case shows why a brace is written as a code: the stored "{123}" becomes
    // "{123}123}", which reads back as "{123}" and is not mistaken for a code.
    const Case cases[] = {
        {u"The <INK=2>red<INK=7> door is <BRIGHT>open</BRIGHT>"_s,
         u"The {16}{2}red{16}{7} door is {19}{1}open{19}{0}"_s},
        {u"a"_s + NL + u"b"_s + NL + u"c"_s, u"a^{7}b^{7}c"_s},
        {u"<INK>x"_s, u"{16}x"_s},
        {u"<PAPER=2>Blue"_s, u"{17}{2}Blue"_s},
        // Texts are written as stored: entities stay.
        {u"A &amp; B <FLASH>x</FLASH>"_s, u"A &amp; B {18}{1}x{18}{0}"_s},
        {u"It holds:&sp;"_s + NL + u"&gt; "_s, u"It holds:&sp;^{7}&gt; "_s},
        {u"<INVERSE>i</INVERSE><OVER>o</OVER><tab><#=127>"_s, u"{20}{1}i{20}{0}{21}{1}o{21}{0}{6}{127}"_s},
        {u"<CENTER>mid</CENTER> 1 &lt; 2"_s, u"mid 1 &lt; 2"_s},
        {u"raw\r\nbreak\nand\rmore"_s, u"raw^{7}break^{7}and^{7}more"_s},
        {u"{x} {123} <#=5>{"_s, u"{123}x} {123}123} {5}{123}"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OrvTextFromStored(c.stored), c.written) << c.stored.toStdString();
        // What the extract can express comes back as it was stored.
        if (!c.stored.contains(u"CENTER"_s) && !c.stored.contains(u"raw"_s)) {
            // Two cases go one way only. CENTER is dropped on writing, and the raw line breaks
            // \r\n, \n and \r all become ^{7}, which reads back as the stored mark.
            EXPECT_EQ(UnOrvText(c.written), c.stored) << c.stored.toStdString();
        }
    }
}

// A banner is judged by its program name as well as its version, so "ORVS 1.0" is level 2 while
// "ORVS v1.1" is level 3. Spaces at the end do not matter, and an unknown version gives 0 instead
// of the nearest level.
TEST(ExtractBanner, LevelsOfTheVersionLine)
{
    struct Case
    {
        QString line;
        int level;
    };
    const Case cases[] = {
        {u"Extracted by DiRodi 0.1 Beta"_s, 1},
        {u"Extracted in Dirodi format by Orvix Extract Version 2.0.0"_s, 1},
        {u"Extracted by DiRodi for ORVS 1.0"_s, 2},
        {u"Extracted in Dirodi format by Orvix Extract Version 2.1.0  "_s, 2},
        {u"Extracted by DiRodi for ORVS v1.1"_s, 3},
        {u"Extracted by DiRodi ORVS32 v1.1"_s, 3},
        {u"Extracted in Dirodi format by Orvix Extract Version 2.2.0"_s, 3},
        {u"Extracted in Dirodi format by Orvix Extract Version 4.0.0"_s, 3},
        {u"Extracted in Dirodi format by Orvix Extract Version 5.0.0"_s, 3},
        {u"Extracted by DiRodi v2.0beta"_s, 4},
        {u"Extracted by DiRodi ORVS v2.0"_s, 4},
        {u"Extracted by DiRodi ORVS32 v2.1"_s, 4},
        {u"Extracted by DiRodi 9.9"_s, 0},
        {u"Extracted in Dirodi format by Orvix Extract Version 9.9.9"_s, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(extract::LevelOfBanner(c.line), c.level) << c.line.toStdString();
}

// The levels agree with those the reader gives the matching banners above, so an extract is read
// by the same rules it was written by. If the two lists drift apart, a written file would be read
// at the wrong level.
TEST(ExtractBanner, WriterLevels)
{
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"2.0.0"_s), 1);
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"2.1.0"_s), 2);
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"2.2.0"_s), 3);
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"4.0.0"_s), 3);
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"5.0.0"_s), 3);
    EXPECT_EQ(OrvExtractWriter::LevelOfVersion(u"9.9.9"_s), 0);
}

} // namespace
