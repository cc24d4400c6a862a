#include "adventure/LaidOutBreaks.h"
#include "core/CoreState.h"
#include "import/BrennText.h"

#include <QRegularExpression>

#include <random>
#include <tuple>

#include <time.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// "¶" in the cases stands for the stored newline mark.
QString Marked(QString text)
{
    return text.replace(u'¶', QChar(core::StoredNewlineMark));
}

TEST(BrennText, Conversions)
{
    struct Case
    {
        QString version;
        QString listing;
        QString stored;
    };
    const Case cases[] = {
        // The margin of six blanks goes from every line; a character other
        // than a blank there is text, and a deeper indent keeps the rest.
        {u"0.8.1"_s, u"xxxxxxabc"_s, u"xxxxxxabc"_s},
        {u"0.8.1"_s, u"abc"_s, u"abc"_s},
        {u"0.8.1"_s, u"      one¶      two¶¶         three¶   four"_s, u"one¶two¶¶   three¶four"_s},
        {u"0.8.2"_s, u"      You are in a garden.¶      The hut is west, a well north."_s,
         u"You are in a garden.¶The hut is west, a well north."_s},
        {u"0.8.2"_s, QString(), QString()},
        // Entities are the characters they name, written once in our mark-up.
        {u"0.8.1"_s, u"      &copy; &pound; &lt;"_s, u"<#=127> <#=96> &lt;"_s},
        {u"0.8.1"_s, u"      &gt; &amp; &quot;x&quot; &apos;"_s, u"&gt; &amp; \"x\" '"_s},
        {u"0.8.1"_s, u"      &amp;gt; &sp;"_s, u"&amp;gt; &sp;"_s},
        // A bracket or an ampersand that opens nothing is itself.
        {u"0.8.2"_s, u"      >"_s, u"&gt;"_s},
        {u"0.8.1"_s, u"      a<b c"_s, u"a&lt;b c"_s},
        // A "<" opens a tag only where a tag name follows it.
        {u"0.8.1"_s, u"      a<b c and x > y <1> <-> </>"_s, u"a&lt;b c and x &gt; y &lt;1&gt; &lt;-&gt; &lt;/&gt;"_s},
        {u"0.8.1"_s, u"      1 < 2 > 0 <> & &foo; &amp"_s, u"1 &lt; 2 &gt; 0 &lt;&gt; &amp; &amp;foo; &amp;amp"_s},
        {u"0.8.1"_s, u"      &lt;BR&gt;"_s, u"&lt;BR&gt;"_s},
        // The notation's tags become ours.
        {u"0.8.1"_s, u"      a<BR>b<BLINK>c</BLINK>"_s, u"a¶b<FLASH>c</FLASH>"_s},
        {u"0.8.1"_s, u"      <bright>a<INK=2>b</BRIGHT>"_s, u"<BRIGHT>a<INK=2>b</BRIGHT>"_s},
        {u"0.8.1"_s, u"      %41;B%25;C%%25;"_s, u"<#=65>BC"_s},
        {u"0.8.1"_s, u"      a<TAB 3>b"_s, u"a   b"_s},
        // Not numbers: a percent sign is itself, a tag is handed on (and
        // checked against the adventure's tags).
        {u"0.8.1"_s, u"      <TAB x>50% off; %zz;"_s, u"<TAB X>50% off; %zz;"_s},
        {u"0.8.2"_s, u"      The door is locked.<ZZZ>"_s, u"The door is locked.<ZZZ>"_s},
        // The print comma: a tab stop at 16 before column 16, a new line after it.
        {u"0.8.2"_s, u"      Two<,>cols"_s, u"Two<half>cols"_s},
        {u"0.8.2"_s, u"      A long enough line<,>x"_s, u"A long enough line¶x"_s},
        // The 32-column layout breaks words where the screen does, and adds
        // no blank.
        {u"0.8.2"_s, u"      You are in a dark cave. A passage leads north."_s,
         u"You are in a dark cave. A passag¶e leads north."_s},
        {u"0.8.2"_s, u"      aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b"_s, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa¶ b"_s},
        {u"0.8.2"_s, u"      aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s},
        {u"0.8.2"_s, u"      s"_s, u"s"_s},
        {u"0.8.2"_s, u"       turn"_s, u" turn"_s},
        // An entity takes one column, as does a character code; other tags none.
        {u"0.8.2"_s, u"      "_s + QString(31, u'a') + u"&amp;b"_s, QString(31, u'a') + u"&amp;¶b"_s},
        {u"0.8.2"_s, u"      "_s + QString(31, u'a') + u"&pound;b"_s, QString(31, u'a') + u"<#=96>¶b"_s},
        {u"0.8.2"_s, u"      <BRIGHT>"_s + QString(32, u'a') + u"<INK=2>b"_s,
         u"<BRIGHT>"_s + QString(32, u'a') + u"<INK=2>¶b"_s},
        {u"0.8.2"_s, u"      one¶¶      two"_s, u"one¶¶two"_s},
        // A run longer than a line is broken at every line.
        {u"0.8.2"_s, u"      "_s + QString(70, u'z'), QString(32, u'z') + u"¶"_s + QString(32, u'z') + u"¶zzzzzz"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(import::ConvertUnBrennDesc(Marked(c.listing), c.version), Marked(c.stored))
            << c.listing.toStdString();
}

// The tags a text hands on to the program, each with the line it stands on
// and as the listing writes it, so a tag the program cannot show is refused
// there; the notation's own tags are not among them.
TEST(BrennText, HandedOnTagsNameTheirLines)
{
    const import::ReadListingText read = import::ReadBrennText(
        Marked(u"      <BR>&pound;<,><BLINK>x¶      Kept <X> & as is¶      %14;<ink=2>"_s), u"0.8.2"_s);
    std::vector<std::tuple<int, QString, QString>> tags;
    for (const auto &t : read.tags)
        tags.emplace_back(t.line, t.tag, t.written);
    EXPECT_EQ(tags, (std::vector<std::tuple<int, QString, QString>>{
                        {1, u"<X>"_s, u"<X>"_s}, {2, u"<#=20>"_s, u"%14;"_s}, {2, u"<INK=2>"_s, u"<ink=2>"_s}}));
    EXPECT_EQ(read.stored, Marked(u"¶<#=96><half><FLASH>x¶Kept <X> &amp; as is¶<#=20><INK=2>"_s));
    // A text kept as written: its percent signs are themselves, not laid out.
    EXPECT_EQ(import::ReadBrennText(Marked(u"      %25; &amp; "_s + QString(40, u'a')), u"0.8.2"_s, false).stored,
              Marked(u"%25; &amp; "_s + QString(40, u'a')));
}

// Texts near the longest line a listing may have cost time in proportion to
// their length, whatever they are made of: a word far wider than the screen,
// runs of tags, tab counts and escapes that never close. Timed by this
// thread's processor time, which other programs on a loaded machine barely
// change.
TEST(BrennText, LongTextsTakeTimeInProportionToTheirLength)
{
    constexpr int Size = 1000000;
    const QString prefix = u"      "_s;
    const QString texts[] = {
        QString(Size, u'z'),
        u"<BRIGHT>"_s.repeated(Size / 8),
        u"<BRIGHT"_s.repeated(Size / 7),
        u"<TAB"_s.repeated(Size / 4) + u">"_s,
        u"<TAB 1>"_s.repeated(Size / 7),
        QString(Size, u'%') + u";"_s,
        u"%41;"_s.repeated(Size / 4),
        u"ab "_s.repeated(Size / 3),
    };
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    for (const QString &text : texts) {
        const qint64 start = now();
        const QString stored = import::ConvertUnBrennDesc(prefix + text, u"0.8.2"_s);
        EXPECT_LT(now() - start, 3000) << text.left(10).toStdString(); // 0.1 to 0.3 s on this machine
        EXPECT_FALSE(stored.isEmpty());
    }
    // The wide word is broken at every 32nd column, and nothing is lost.
    const QString broken = import::ConvertUnBrennDesc(prefix + QString(Size, u'z'), u"0.8.2"_s);
    EXPECT_EQ(broken.count(QChar(core::StoredNewlineMark)), (Size - 1) / 32);
    EXPECT_EQ(broken.count(u'z'), Size);
}

// The words of a laid-out text: its breaks that the layout made (as the
// reading records them) joined again.
QString Joined(const QString &listing, const QString &version = u"0.8.2"_s)
{
    const import::ReadListingText read = import::ReadBrennText(listing, version);
    return adventure::JoinedAt(read.stored, read.layoutBreaks);
}

// A laid-out text joined again gives the words of the listing: the breaks
// the 32 columns made go, those the author wrote and a tab's stay.
TEST(BrennText, LaidOutTextsJoinAgainAsTheirWords)
{
    const struct
    {
        QString listing, joined;
    } cases[] = {
        // Inside a word, and after a word that fills the line.
        {u"      You strike a match and the lantern flares into life."_s,
         u"You strike a match and the lantern flares into life."_s},
        {u"      aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b"_s, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa b"_s},
        {u"      "_s + QString(70, u'z'), QString(70, u'z')},
        // A break the author wrote stays, the lines after it joined.
        {u"      You are inside the lighthouse.<BR>Stairs climb north to the lantern room."_s,
         u"You are inside the lighthouse.¶Stairs climb north to the lantern room."_s},
        {u"      one¶¶      two"_s, u"one¶¶two"_s},
        // Tags take no column; a print comma sets a short line to column 16,
        // and past it the break it made stays.
        {u"      <INK=2>A brass lantern hangs here on its hook.<INK=7>"_s,
         u"<INK=2>A brass lantern hangs here on its hook.<INK=7>"_s},
        {u"      <BLINK x>A brass lantern hangs here on its hook."_s,
         u"<BLINK X>A brass lantern hangs here on its hook."_s},
        {u"      Score<,>is kept here, on the wall of the lighthouse."_s,
         u"Score<half>is kept here, on the wall of the lighthouse."_s},
        {u"      A long enough line<,>x"_s, u"A long enough line¶x"_s},
        // The new line a print comma begins right after a full line is the author's too.
        {u"      This line is 32 characters long.<,>comma word."_s, u"This line is 32 characters long.¶comma word."_s},
        {u"      This line is 32 characters long.<BR><,>comma word."_s,
         u"This line is 32 characters long.¶<half>comma word."_s},
        // Entities and character codes take a column each.
        {u"      A sign: &lt;&lt; TOLL &pound;5 &amp; more &gt;&gt; on the gate of the lighthouse."_s,
         u"A sign: &lt;&lt; TOLL <#=96>5 &amp; more &gt;&gt; on the gate of the lighthouse."_s},
        // A text that was never laid out is as it was.
        {u"      short"_s, u"short"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Joined(Marked(c.listing)), Marked(c.joined)) << c.listing.toStdString();
    // A listing of another version is not laid out: every break is the
    // author's, after a line of 32 characters too.
    const QString full = u"Welcome to my little Brenn game!"_s;
    for (const QString &version : {u"0.8.3"_s, u"0.8.1"_s, u"1.0"_s}) {
        const import::ReadListingText read =
            import::ReadBrennText(Marked(u"      "_s + full + u"¶      which I typed.<BR>Bye."_s), version);
        EXPECT_EQ(read.stored, Marked(full + u"¶which I typed.¶Bye."_s)) << version.toStdString();
        EXPECT_TRUE(read.layoutBreaks.empty()) << version.toStdString();
    }
}

// A break the author wrote stays wherever it falls: after a line of 30, 31,
// 32 or 33 characters, as a <BR>, a new line or an empty line. Laid out, a
// line that fills the screen shows the empty line the Spectrum shows after
// it; joined again, the text is the author's.
TEST(BrennText, AnAuthorsBreakStaysAfterALineOfAnyLength)
{
    const QString walls = u"The clockwork hums behind walls"_s; // 31 characters
    const QString lines[] = {walls.left(30), walls, walls + u"."_s, walls + u".."_s};
    const struct
    {
        QString listing, author;
    } breaks[] = {
        {u"<BR>"_s, u"¶"_s},
        {u"¶      "_s, u"¶"_s},
        {u"¶¶      "_s, u"¶¶"_s},
    };
    for (const QString &line : lines) {
        for (const auto &b : breaks) {
            const QString listing = u"      "_s + line + b.listing + u"Gears turn."_s;
            const QString stored = import::ConvertUnBrennDesc(Marked(listing), u"0.8.2"_s);
            EXPECT_EQ(Joined(Marked(listing)), Marked(line + b.author + u"Gears turn."_s)) << listing.toStdString();
            const QString screen = line.size() == 32 ? line + u"¶"_s : line.size() == 33 ? line.left(32) + u"¶."_s : line;
            EXPECT_EQ(stored, Marked(screen + b.author + u"Gears turn."_s)) << listing.toStdString();
        }
    }
}

// Seeded sentences of every length, with breaks the author wrote: laid out
// and joined again, they hold the same words, none broken or run together.
TEST(BrennText, EveryLaidOutWordIsWholeAgain)
{
    std::mt19937 dice(7);
    const auto below = [&dice](int n) { return int(dice() % std::uint32_t(n)); };
    const QRegularExpression apart(u"[\\s"_s + QChar(core::StoredNewlineMark) + u"]+"_s);
    for (int t = 0; t < 500; ++t) {
        QString listing = u"      "_s;
        for (int w = 2 + below(40); w > 0; --w) {
            if (below(8) == 0)
                listing += below(2) == 0 ? u"<BRIGHT>"_s : u"<INK=3>"_s;
            listing += QString(1 + below(12), QChar(u'a' + below(26)));
            listing += below(10) == 0 ? u"<BR>"_s : u" "_s;
        }
        listing = listing.trimmed().prepend(u"      "_s);
        QString words = listing.mid(6);
        words.replace(u"<BR>"_s, u" "_s);
        static const QRegularExpression tags(u"<[^>]*>"_s);
        const auto plain = [](QString text) { return text.remove(tags); };
        const QString joined = Joined(listing);
        EXPECT_EQ(plain(joined).split(apart, Qt::SkipEmptyParts), plain(words).split(apart, Qt::SkipEmptyParts))
            << listing.toStdString();
    }
}

} // namespace
} // namespace orvix::test
