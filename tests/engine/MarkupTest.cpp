// The mark-up printer and the text attributes, against the recording surface.

#include "EngineTestSupport.h"

#include "text/TextOutput.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Palette.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class EngineMarkupTest : public GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        AdventureFixture f;
        f.location(0, u"Room"_s);
        f.setting(u"defprintwidth"_s, 20);
        ASSERT_TRUE(load(f));
        engine::outputState().Transcript = [this](const QString &text, bool noLineEnd) {
            transcript += text + (noLineEnd ? QString() : u"|"_s);
        };
    }

    // With `prepared`, through a PreparedText, which must print the same.
    QString print(const QString &text, bool newScreen = false, bool restore = false)
    {
        if (prepared)
            engine::PrintPreparedText(engine::PreparedText(text), newScreen, restore);
        else
            engine::PrintMarkupText(text, newScreen, restore);
        return host.take();
    }

    bool prepared = false;

    QString transcript;
};

TEST_F(EngineMarkupTest, TabTagsPadToTheirStops)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *shown;
    };
    const Case cases[] = {
        {u"abc<half>x", u"abc             x"},    // column 3: 13 blanks
        {u"<tab>x", u"        x"},                // column 0: 8 blanks
        {u"abcdefghijklm<tab>x", u"abcdefghijklm   x"}, // column 13: 3 blanks
        {u"<center>ab", u"         ab"},          // (20 - 2) / 2
        {u"abc <nosuchtag>def", u"abc def"},       // an unknown tag disappears
        {u"<#=65>b", u"Ab"},
        {u"two  blanks", u"two  blanks"},
        {u"&lt;tag&gt; &amp; &sp;", u"<tag> &  "},
    };
    for (const bool kept : {false, true}) {
        prepared = kept;
        for (const Case &c : cases) {
            engine::outputState().OutputColumn = 0;
            EXPECT_EQ(print(QString::fromUtf16(c.text)), QString::fromUtf16(c.shown))
                << QString::fromUtf16(c.text).toStdString() << (kept ? " (prepared)" : "");
        }
        engine::outputState().OutputColumn = 0;
        EXPECT_EQ(print(u"abcdefghijklmnopqrst<half>x"_s), u"abcdefghijklmnopqrst\nx"_s); // column 20: a new line
    }
}

TEST_F(EngineMarkupTest, LinesBreakBeforeAWordThatDoesNotFit)
{
    for (const bool kept : {false, true}) {
        prepared = kept;
        engine::outputState().OutputColumn = 0;
        EXPECT_EQ(print(u"one two three four five six"_s), u"one two three four \nfive six"_s);
        EXPECT_EQ(print(u"\r\n"_s), u"\n"_s);
        EXPECT_EQ(print(u"abcdefghijklmnopqrstuvwxyz end"_s), u"\nabcdefghijklmnopqrstuvwxyz \nend"_s);
        EXPECT_EQ(print(u"\r\nA text ending in a break\r\n"_s), u"\nA text ending in a \nbreak\n"_s);
        print(u"\r\n"_s);
    }
}

// A character tag (the letter Oe is stored as one) is a letter of its word:
// the word goes to the next line whole, never parted at the character.
TEST_F(EngineMarkupTest, AWordWithACharacterTagBreaksWhole)
{
    const QString oe(QChar(0x152)), sharpS(QChar(0xDF));
    for (const bool kept : {false, true}) {
        prepared = kept;
        engine::outputState().OutputColumn = 0;
        EXPECT_EQ(print(u"abcdefghijklmno <#=140>uvre"_s), u"abcdefghijklmno \n"_s + oe + u"uvre"_s);
        print(u"\r\n"_s);
        EXPECT_EQ(print(u"abcdefghijklmn Stra<#=223>e ok"_s), u"abcdefghijklmn \nStra"_s + sharpS + u"e ok"_s);
        print(u"\r\n"_s);
        EXPECT_EQ(print(u"one <#=140>uvre two"_s), u"one "_s + oe + u"uvre two"_s);
        print(u"\r\n"_s);
    }
}

TEST_F(EngineMarkupTest, ALeadingBlankGoesBehindTheFirstWord)
{
    print(u"\r\n"_s);
    EXPECT_EQ(print(u" word"_s), u"word "_s);
    print(u"\r\n"_s);
    EXPECT_EQ(print(u"  two"_s), u"  two"_s);
}

// A character tag is a letter of its word and prints where it stands: a
// word that goes in front of a line's lone blank goes there whole, as a word
// without one does; elsewhere nothing moves.
TEST_F(EngineMarkupTest, ACharacterTagPrintsWhereItStands)
{
    const QString oe(QChar(0x152));
    struct Case
    {
        QString text, shown;
    };
    const Case cases[] = {
        {u" \u00E9t\u00E9"_s, u"\u00E9t\u00E9 "_s},
        {u" <#=65>BC"_s, u"ABC "_s},
        {u" <#=140>uvre"_s, oe + u"uvre "_s},
        {u" B<#=67>D"_s, u"BCD "_s},
        {u" <#=65><#=66>C"_s, u"ABC "_s},
        {u" <#=65>BC de"_s, u"ABC  de"_s}, // as " ABC de": the word in front, then the next
        {u"x <#=65>BC"_s, u"x ABC"_s},
        {u"  <#=65>BC"_s, u"  ABC"_s},
        {u"\r\n <#=65>BC"_s, u"\nABC "_s},
    };
    for (const bool kept : {false, true}) {
        prepared = kept;
        for (const Case &c : cases) {
            print(u"\r\n"_s);
            EXPECT_EQ(print(c.text), c.shown) << c.text.toStdString() << (kept ? " (prepared)" : "");
        }
    }
}

// The screen gets the words and blanks of a line in the order of the text:
// those in a row that fit on the line together as one piece, otherwise each
// word and each blank as a piece of its own, and a line break for each
// CR LF; the transcript the same words and blanks without the tags, and the
// same line ends ('|').
TEST_F(EngineMarkupTest, WordsAndBlanksThatFitTheLineGoTogether)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *pieces; // joined by '|'
        const char16_t *screen;
        const char16_t *transcript;
    };
    const Case cases[] = {
        {u"", u"", u"", u""},
        {u"word", u"word", u"word", u"word"},
        {u"a b", u"a b", u"a b", u"a b"},
        {u"a  b ", u"a  b ", u"a  b ", u"a  b "},
        {u" lead", u" |lead", u"lead ", u" lead"}, // the word goes in front of the lone blank
        {u"one\r\ntwo three\r\n", u"one|two three", u"one\ntwo three\n", u"one|two three|"},
        {u"\r\n\r\n", u"", u"\n\n", u"||"},
        {u"a<ink=2>b c", u"a|b c", u"ab c", u"ab c"},
        {u"x\r\n<center>ab cd", u"x|        |ab cd", u"x\n        ab cd", u"x|ab cd"}, // (20 - 5) / 2 to even
        {u"&lt;&gt; a&amp;b", u"<> a&b", u"<> a&b", u"&lt;&gt; a&amp;b"},
        // Too long for the line: word by word, and the line breaks where a word does not fit.
        {u"one two three four five", u"one| |two| |three| |four| |five", u"one two three four \nfive",
         u"one two three four |five"},
        // Written longer than shown: the entities count as written.
        {u"&lt;&lt;&lt;&lt;&lt; x", u"<<<<<| |x", u"<<<<< x", u"&lt;&lt;&lt;&lt;&lt; x"},
    };
    for (const bool kept : {false, true}) {
        for (const Case &c : cases) {
            prepared = kept;
            engine::outputState().OutputColumn = 0;
            transcript.clear();
            const size_t before = host.pieces().size();
            const QString text = QString::fromUtf16(c.text);
            const QString screen = print(text);
            QStringList pieces;
            for (size_t i = before; i < host.pieces().size(); ++i)
                pieces << host.pieces()[i].text;
            EXPECT_EQ(pieces.join(u'|'), QString::fromUtf16(c.pieces)) << text.toStdString();
            EXPECT_EQ(screen, QString::fromUtf16(c.screen)) << text.toStdString();
            EXPECT_EQ(transcript, QString::fromUtf16(c.transcript)) << text.toStdString();
        }
    }
}

TEST_F(EngineMarkupTest, TheTranscriptGetsWordsAndBlanksWithoutTags)
{
    print(u"<ink=2>Red&amp;ink<ink> <tab>here\r\nnext"_s);
    EXPECT_EQ(transcript, u"Red&amp;ink here|next"_s);
}

TEST_F(EngineMarkupTest, ColourTagsAndTheRestoreOfADescription)
{
    const int startInk = core::coreState().InkIndex;
    print(u"a <ink=2>red<ink> plain"_s);
    ASSERT_EQ(host.pieces().size(), 3u);
    EXPECT_EQ(host.pieces()[1].text, u"red"_s);
    EXPECT_EQ(host.pieces()[1].inkIndex, 2);
    EXPECT_EQ(host.pieces()[2].text, u" plain"_s);
    EXPECT_EQ(host.pieces()[2].inkIndex, startInk);

    print(u"<ink=4><bright>green"_s, true, true);
    EXPECT_EQ(host.pieces().back().inkColor, core::SpectrumColor(12));
    EXPECT_EQ(core::coreState().InkColor, core::SpectrumColor(startInk)); // restored
    EXPECT_EQ(core::coreState().AttrBright, 0);
    EXPECT_TRUE(host.screen().contains(u"[CLS]"_s));
}

TEST_F(EngineMarkupTest, AttributeSetters)
{
    core::CoreState &c = core::coreState();
    engine::PAPER(12);
    EXPECT_EQ(c.PaperIndex, 4);
    EXPECT_EQ(c.PaperColor, core::SpectrumColor(4));
    engine::INK(2);
    engine::INK(8);
    EXPECT_EQ(c.InkIndex, 8);
    EXPECT_EQ(c.InkColor, core::SpectrumColor(2));
    engine::INK(2);
    engine::BRIGHT(1);
    EXPECT_EQ(c.InkColor, core::SpectrumColor(10));
    EXPECT_EQ(c.InkIndex, 2);
    engine::BRIGHT(0);
    EXPECT_EQ(c.InkColor, core::SpectrumColor(2));
    engine::FNTSIZE(2);
    EXPECT_EQ(c.CurrentFontSize, 12);
    EXPECT_EQ(c.GlyphSize, 144);
    EXPECT_EQ(engine::outputState().PrintWidth, 20);
    engine::FNTSIZE(99); // no Codes row: the font stays
    EXPECT_EQ(c.CurrentFontSize, 12);
    engine::CHARSET(1);
    EXPECT_EQ(engine::CodeFontName(c.CurrentCharSet), u"Arial"_s);
}

TEST_F(EngineMarkupTest, BadTagValuesChangeNothing)
{
    const unsigned int ink = core::coreState().InkColor;
    EXPECT_EQ(print(u"<ink=red>a<size=abc>b<paper=>c"_s), u"abc"_s);
    EXPECT_EQ(core::coreState().InkColor, ink);
}

// A text kept and printed again follows the Codes table as it was last
// loaded: a tag renamed there stops working, and its new name works.
TEST_F(EngineMarkupTest, AKeptTextFollowsANewLoadOfTheCodes)
{
    engine::LoadTextCodes();
    const engine::PreparedText old(u"<ink=2>a"_s), renamed(u"<tint=2>b"_s);
    const int startInk = core::coreState().InkIndex;
    engine::PrintPreparedText(old, false, false);
    engine::INK(startInk);
    engine::PrintPreparedText(renamed, false, false);
    ASSERT_EQ(host.pieces().size(), 2u);
    EXPECT_EQ(host.pieces()[0].inkIndex, 2);
    EXPECT_EQ(host.pieces()[1].inkIndex, startInk); // "tint" is no tag yet

    core::AdventureConnection().execute(u"UPDATE codes SET orvixtag = 'TINT' WHERE lower(orvixtag) = 'ink'"_s);
    engine::LoadTextCodes();
    engine::INK(startInk);
    const size_t before = host.pieces().size();
    engine::PrintPreparedText(old, false, false);
    engine::PrintPreparedText(renamed, false, false);
    ASSERT_EQ(host.pieces().size(), before + 2);
    EXPECT_EQ(host.pieces()[before].inkIndex, startInk); // "ink" is no tag any more
    EXPECT_EQ(host.pieces()[before + 1].inkIndex, 2);
}

TEST_F(EngineMarkupTest, ANewScreenStartsAtColumnZeroEvenForEmptyText)
{
    print(u"abc"_s);
    EXPECT_EQ(print(QString(), true, false), u"\n[CLS]\n"_s);
    EXPECT_EQ(engine::outputState().OutputColumn, 0);
}

} // namespace
} // namespace orvix::test
