/*
 * Checks how marked-up texts are judged, taken apart and escaped, against small databases built
 * for the purpose. The tag, word and text checks look tags up in the codes table of the current
 * database, so their tests call useCodes first, while the escaping tests build tables with texts
 * of their own. Database, flags and expected prompts are shared state: a test sets them before the
 * call that depends on them. Results are compared with whole messages, so a change of wording in
 * the checks shows up here.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// What an unknown tag's message adds: where the tags are listed.
const QString kTagsInHelp = u". The tags, and how a colour ends, are in Help under \"Marked-up texts\"."_s;

// Makes a database with the tag table the current one; the checks take no database argument and
// would otherwise have no tags to find.
void useCodes()
{
    const std::vector<ColumnDef> codes = {SmallInt(u"CodeNum"_s), Text(u"OrvixTag"_s, 20), SmallInt(u"OrvixTagParam"_s),
                                          Text(u"OrvixTagVal"_s, 4), Text(u"FontName"_s, 40)};
    // OrvixTagParam decides the equals sign: with 1 it is required (a bare ch fails), with 2
    // optional (INK and ink=2 both pass), and with 0 not needed. OrvixTagVal picks the check on
    // the value, and ZZ has none, so free=12345 passes. The rows without a tag are fonts looked up
    // by CodeNum: 10 has a FontName and is accepted by charset and size, 11 has none and is
    // refused. The row in characters matters only once UseCharSets is on.
    UseDatabase(CreateTestDatabase(tempPath(u"Tags.tqx"_s),
        {
            {u"codes"_s, codes,
             {{0, u"ch"_s, 1, u"CH"_s, QString()},
              {1, u"ink"_s, 2, u"CO"_s, QString()},
              {3, u"over"_s, 0, QString(), QString()},
              {4, u"charset"_s, 1, u"SE"_s, QString()},
              {5, u"size"_s, 1, u"FO"_s, QString()},
              {6, u"x'y"_s, 1, u"CO"_s, QString()},
              {7, u"free"_s, 1, u"ZZ"_s, QString()},
              {10, QString(), 0, QString(), u"Sans"_s},
              {11, QString(), 0, QString(), QString()}}},
            {u"characters"_s, {Integer(u"CharKey"_s), SmallInt(u"CharSet"_s), SmallInt(u"CharNum"_s)},
             {{1065, 1, 65}}},
        }));
}

// One word and the exact message it must give; an empty message doubles as the expectation that
// the word passes.
struct WordCase
{
    QString word;
    QString message; // "" when the word passes
    bool tagsAllowed = true;
};

TEST(Markup, WordsAndTheirMessages)
{
    useCodes();
    // Exactly the longest word allowed, so one more letter must fail.
    const QString thirty(30, u'w');
    // The first fault from the left decides: a>b<c> is refused for its stray > although a closed
    // tag follows. Messages give the tag in capitals whatever the case typed, so ink=abc comes
    // back as INK=ABC. Tags and entities do not count towards the length: thirty letters with a
    // tag before and an &amp; after still pass, while a 31st letter does not.
    const WordCase cases[] = {
        {u""_s, u""_s},
        {u"Tom&amp;Jerry"_s, u""_s},
        {u"&lt;&gt;&sp;"_s, u""_s},
        {u"Tom&Jerry"_s, u"Cannot use & by itself. Use the &amp; or 'and' (no quotes) format instead. "_s},
        {u"&amp;&"_s, u"Cannot use & by itself. Use the &amp; or 'and' (no quotes) format instead. "_s},
        {u"Tom&AMP;Jerry"_s, u"Invalid value for &<name>; Only &amp;, &gt;, &sp;, and &lt; allowed. "_s},
        {u"a<b"_s, u"< without matching >. If not a botched tag, use &lt;"_s},
        {u"a>b"_s, u"> without matching <. If not a botched tag, use &gt;"_s},
        {u"a>b<c>"_s, u"> without matching <. If not a botched tag, use &gt;"_s},
        {u"<ink=2>a<x"_s, u"< without matching >. If not a botched tag, use &lt;"_s},
        {u"<ink=2>a"_s, u"Tags not allowed in this Description"_s, false},
        {u"<ink=2>red"_s, u""_s},
        {u"<INK>plain"_s, u""_s},
        {u"<over=x>"_s, u""_s},
        {u"<free=12345>"_s, u""_s},
        {u"<x'y=3>"_s, u""_s},
        {u"<ink=16>"_s, u"Invalid color 16 for tag INK=16"_s},
        {u"<ink=99999>"_s, u"Invalid color 99999 for tag INK=99999"_s},
        {u"<ink=abc>"_s, u"Value is not numeric for INK=ABC"_s},
        {u"<ch=20>"_s, u"Invalid value of 20 for # tag"_s},
        {u"<ch=15><ch=32><ch=164>"_s, u""_s},
        {u"<ch=165>"_s, u"Invalid value of 165 for # tag"_s},
        {u"<ch=-70000>"_s, u"Invalid value of -70000 for # tag"_s},
        {u"<ch>"_s, u"CH MUST have an = sign"_s},
        {u"<nosuch=1>"_s, u"Invalid Tag: <NOSUCH=1>"_s + kTagsInHelp},
        {u"<>"_s, u"Invalid Tag: <>"_s + kTagsInHelp},
        {u"a<>b"_s, u"Invalid Tag: <>"_s + kTagsInHelp},
        {u"<=5>"_s, u"Invalid Tag: <=5>"_s + kTagsInHelp},
        // A closing tag written from habit: the message says where the tags are.
        {u"<ink=2>red</ink>"_s, u"Invalid Tag: </INK>"_s + kTagsInHelp},
        {u"<charset=10>"_s, u""_s},
        {u"<charset=11>"_s, u"Invalid Character Set 11"_s},
        {u"<charset=99>"_s, u"Invalid Character Set 99"_s},
        {u"<size=10>"_s, u""_s},
        {u"<size=99>"_s, u"Invalid fontsize of 99 for tag SIZE=99"_s},
        {thirty, u""_s},
        {thirty + u'w', u"A word (anything delimited by spaces) cannot be longer than 30 characters"_s},
        {u"<ink=2>"_s + thirty + u"&amp;"_s, u""_s},
    };
    for (const WordCase &c : cases) {
        // Fresh for each word, so a message left from the case before cannot satisfy the
        // comparison.
        QString message;
        const bool passed = ValidateWord(c.word, 1, c.tagsAllowed, false, &message);
        EXPECT_EQ(passed, c.message.isEmpty()) << c.word.toStdString();
        EXPECT_EQ(message, c.message) << c.word.toStdString();
    }
}

// With UseCharSets on, a set is valid when the characters table has it, and the fonts in codes no
// longer count: 1 passes, and 10, which passes with the flag off, is refused.
TEST(Markup, CharacterSetTagsLookInTheAdventuresOwnSets)
{
    useCodes();
    coreState().UseCharSets = true;
    QString message;
    EXPECT_TRUE(ValidateTag(u"CHARSET=1"_s, message)) << message.toStdString();
    EXPECT_FALSE(ValidateTag(u"CHARSET=10"_s, message));
    EXPECT_EQ(message, u"Invalid Character Set 10"_s);
}

// A memo answers each tag as the table did, the failures with their own
// reasons, and is forgotten when it ends.
TEST(Markup, AMemoAnswersAsTheTableAndEndsWithItsScope)
{
    useCodes();
    // Gives an empty string for a pass and the reason for a failure. The message starts as "stale"
    // so that a failure which left it unwritten would not go unnoticed.
    const auto answer = [](const QString &tag) {
        QString message = u"stale"_s;
        return ValidateTag(tag, message) ? QString() : message;
    };
    {
        // Two memos are alive at once, so nesting them must not disturb the answers; both end at
        // the closing brace.
        const TagCheckMemo memo;
        const TagCheckMemo inner;
        // The second round asks what the first has already answered, and must get the same reasons
        // word for word, not just the same verdicts.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(answer(u"INK=2"_s), QString());
            EXPECT_EQ(answer(u"INK=99"_s), u"Invalid color 99 for tag INK=99"_s);
            EXPECT_EQ(answer(u"NOPE"_s), u"Invalid Tag: <NOPE>"_s + kTagsInHelp);
        }
        AdventureConnection().execute(u"DELETE FROM codes WHERE orvixtag = 'ink'"_s);
        // Nothing writes the codes during a walk; here the memo still holds.
        EXPECT_EQ(answer(u"INK=2"_s), QString());
    }
    EXPECT_EQ(answer(u"INK=2"_s), u"Invalid Tag: <INK=2>"_s + kTagsInHelp);
}

// ValidateText returns true when it finds a fault, the reverse of ValidateWord and ValidateTag.
// Words are counted from 1 across line ends, so a<b after "one" and "two" is word 3, and Tom&Jerry
// behind it is never reported.
TEST(Markup, TextsStopAtTheFirstBadWordWithOneMessage)
{
    useCodes();
    EXPECT_FALSE(ValidateText(QString(), true, true));
    EXPECT_FALSE(ValidateText(u"   "_s, true, true));
    EXPECT_FALSE(ValidateText(u"The <ink=2>red door\r\nis shut."_s, true, true));

    orvix::test::prompts().expectMessage(u"Word: 3 < without matching >. If not a botched tag, use &lt;"_s);
    EXPECT_TRUE(ValidateText(u"one\r\ntwo a<b Tom&Jerry"_s, true, true));
    ASSERT_EQ(orvix::test::prompts().shown().size(), 1u);
    EXPECT_EQ(orvix::test::prompts().shown().front().title, QString());

    // A stored line-break mark ends a word as a blank does.
    EXPECT_TRUE(ValidateText(u"ok"_s + coreState().strCurChr + u"Tom&Jerry"_s, true, false));
}

// The editors' rule has two halves: the mark-up, which every reader and
// Verify hold a text to, and the length of a word, which they only name.
// A long word is never the mark-up's fault, nor a bad tag the length's.
TEST(Markup, TheMarkupRuleAndTheLongWordAreApart)
{
    useCodes();
    // Two characters over the limit and free of mark-up, so only the length can be at fault.
    const QString rule(32, u'-');
    struct Case
    {
        QString text;
        int markupWord; // the number of the word FirstMarkupFault gives (0: none)
        int longWord;   // and FirstLongWord
        // Where both kinds of fault occur, this is the earlier word: 2 and 1 give 1, and so do 1
        // and 2.
        int editorsWord; // and FirstWordFault
    };
    // In the last case the stored line-break mark must part the words, or the long one would be
    // number 1 instead of 2.
    const Case cases[] = {
        {rule, 0, 1, 1},
        {u"See https://www.example.org/games/hut/help now"_s, 0, 2, 2},
        {u"A "_s + QString(30, u'w') + u" <ink=2>"_s + QString(30, u'w') + u"&amp;&amp;<over>"_s, 0, 0, 0},
        {rule + u" a<b"_s, 2, 1, 1},
        {u"a<b "_s + rule, 1, 2, 1},
        {u"ok"_s + coreState().strCurChr + rule, 0, 2, 2},
    };
    // A check that finds nothing gives an empty result, turned into 0 here; that cannot be
    // mistaken for a word, since numbering starts at 1.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto markup = FirstMarkupFault(c.text, true);
        const auto longWord = FirstLongWord(c.text);
        const auto editors = FirstWordFault(c.text, true);
        EXPECT_EQ(markup ? markup->number : 0, c.markupWord);
        EXPECT_EQ(longWord ? longWord->number : 0, c.longWord);
        EXPECT_EQ(editors ? editors->number : 0, c.editorsWord);
        if (longWord)
            EXPECT_EQ(longWord->reason, u"A word (anything delimited by spaces) cannot be longer than 30 characters"_s);
    }
}

// An opening < without its > takes the rest of the text with it as a tag, so <x leaves the text
// and ends up in tags. The second call shows that tags is replaced, not added to.
TEST(Markup, StripTagsKeepsTheTagsInOrder)
{
    QString tags;
    EXPECT_EQ(StripTags(u"a<ink=2>b<x"_s, tags), u"ab"_s);
    EXPECT_EQ(tags, u"<ink=2><x"_s);
    EXPECT_EQ(StripTags(u"plain"_s, tags), u"plain"_s);
    EXPECT_EQ(tags, QString());
}

TEST(Markup, EscapeMarkupCharsRewritesOnlyTheBareCharacters)
{
    UseDatabase(CreateTestDatabase(tempPath(u"Old.tqx"_s),
        {
            {u"locations"_s, {SmallInt(u"LocNum"_s), Memo(u"LocDesc"_s), Memo(u"LocShortDesc"_s)},
             {{0, u"a<b & c>d"_s, QVariant()}, {1, u"quiet room"_s, u"x>y"_s}}},
            {u"messages"_s, {SmallInt(u"MsgNum"_s), Memo(u"MsgMsg"_s)}, {{0, u"Fish & chips"_s}}},
            {u"objects"_s, {SmallInt(u"ObjNum"_s), Memo(u"ObjDesc"_s)}, {{0, u"a lamp"_s}}},
            {u"adventure"_s, {Memo(u"AdvContactInfo"_s), Memo(u"AdvDesc"_s), Text(u"Author"_s)},
             {{u"<me@example.org>"_s, u"A & B"_s, u"Ann"_s}}},
            {u"systemmessages"_s, {SmallInt(u"SmsgNum"_s), Memo(u"SmsgMsg"_s)}, {{0, u">"_s}}},
        }));
    EscapeMarkupChars();

    // The slot number selects the table, as with 1 for locations and 5 for adventure, and an empty
    // condition reads the table's single row.
    auto text = [](int slot, const QString &where, const QString &field) {
        OpenTable(slot, u"*"_s, where);
        return SlotRecordset(slot).text(field);
    };
    // The result is a&lt;b and not a&amp;lt;b: an ampersand brought in by the rewriting must not
    // be escaped in turn.
    EXPECT_EQ(text(1, u"locnum=0"_s, u"locdesc"_s), u"a&lt;b &amp; c&gt;d"_s);
    EXPECT_EQ(text(1, u"locnum=0"_s, u"locshortdesc"_s), QString());
    EXPECT_EQ(text(1, u"locnum=1"_s, u"locdesc"_s), u"quiet room"_s);
    EXPECT_EQ(text(1, u"locnum=1"_s, u"locshortdesc"_s), u"x&gt;y"_s);
    EXPECT_EQ(text(2, QString(), u"msgmsg"_s), u"Fish &amp; chips"_s);
    EXPECT_EQ(text(4, QString(), u"objdesc"_s), u"a lamp"_s);
    EXPECT_EQ(text(5, QString(), u"advcontactinfo"_s), u"&lt;me@example.org&gt;"_s);
    EXPECT_EQ(text(5, QString(), u"advdesc"_s), u"A &amp; B"_s);
    EXPECT_EQ(text(7, QString(), u"smsgmsg"_s), u"&gt;"_s);
}

// Counts are of characters, summed over fields: <&&> gives two &, one < and one >, and the short
// description adds a second <. The other tables are empty and add nothing.
TEST(Markup, EscapeCountsAreReportedInDeveloperMode)
{
    UseDatabase(CreateTestDatabase(tempPath(u"Dev.tqx"_s),
        {
            {u"locations"_s, {SmallInt(u"LocNum"_s), Memo(u"LocDesc"_s), Memo(u"LocShortDesc"_s)},
             {{0, u"<&&>"_s, u"<"_s}}},
            {u"messages"_s, {SmallInt(u"MsgNum"_s), Memo(u"MsgMsg"_s)}, {}},
            {u"objects"_s, {SmallInt(u"ObjNum"_s), Memo(u"ObjDesc"_s)}, {}},
            {u"adventure"_s, {Memo(u"AdvContactInfo"_s), Memo(u"AdvDesc"_s), Text(u"Author"_s)}, {}},
            {u"systemmessages"_s, {SmallInt(u"SmsgNum"_s), Memo(u"SmsgMsg"_s)}, {}},
        }));
    coreState().DeveloperMode = true;
    orvix::test::prompts().expectMessage(u"& replaced: 2\r\n< replaced: 2\r\n> replaced: 1"_s);
    EscapeMarkupChars();
}

} // namespace
