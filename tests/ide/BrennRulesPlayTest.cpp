// A Brenn game written by hand as a listing, imported, exported to the
// formats of the Orv rules, read back and played with whole words against
// the adventure: its status table reads the timers from the first turn, it
// sets the turn count itself, and the player types pronouns, conjunctions
// and words longer than the four letters the game reads.

#include "BrennListing.h"
#include "GeneratedPlay.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "formats/OrvRulesConversion.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"
#include "walkthrough/Replay.h"

#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;
using orvix::test::BrennRulesPlay;
using orvix::test::Entries;
using orvix::test::Listing;
using orvix::test::StoredText;
using orvix::test::Typed;

namespace {

QByteArray Replaced(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from.toStdString();
    return at < 0 ? bytes : bytes.replace(at, from.size(), to);
}

// The import tests' listing with these tables, words and messages: the
// status table prints flags 5 to 10, a tick while flag 5 counts, and its own
// count of turns; TIME sets the timers, BACK and SETT the turn count.
QByteArray TimersListing()
{
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const qsizetype from = bytes.indexOf("Response [Event] table");
    const qsizetype to = bytes.indexOf("There are 2 Objects.");
    EXPECT_TRUE(from > 0 && to > from);
    auto entry = [n = 0](const char *words, std::initializer_list<const char *> condacts) mutable {
        QByteArray out = QByteArray::number(n++).rightJustified(4, '0') + ": " + words + "\r\n";
        for (const char *c : condacts)
            out += QByteArray("    :               ") + c + "\r\n";
        return out;
    };
    QByteArray tables = "Response [Event] table\r\n";
    tables += entry("GET  LAMP", {"PRESENT 0", "GET 0", "OK"});
    tables += entry("GET  KEY", {"PRESENT 1", "GET 1", "OK"});
    tables += entry("GET  _", {"MESSAGE 0", "DONE"});
    tables += entry("DROP KEY", {"CARRIED 1", "DROP 1", "OK"});
    tables += entry("I    _", {"INVEN"});
    tables += entry("WAIT _", {"OK"});
    tables += entry("TIME _", {"LET 5 2", "LET 6 3", "LET 7 1", "LET 8 4", "OK"});
    tables += entry("BACK _", {"MINUS 31 1", "OK"});
    tables += entry("SETT _", {"LET 31 7", "OK"});
    tables += "Process [Status] table\r\n";
    tables += entry("_    _", {"PRINT 5", "PRINT 6", "PRINT 7", "PRINT 8", "PRINT 9", "PRINT 10", "NEWLINE"});
    tables += entry("_    _", {"NOTZERO 5", "MESSAGE 1"});
    tables += entry("_    _", {"PLUS 20 1", "PRINT 20", "NEWLINE"});
    bytes.replace(from, to - from, tables);
    bytes = Replaced(bytes, "      &copy; %41;BC &lt;x", "      Tick.");
    return Replaced(bytes, "0000: Word  21: I\r\n",
                    "0000: Word  21: I\r\n0000: Word  21: INVE\r\n0000: Word  23: WAIT\r\n0000: Word  24: TIME\r\n"
                    "0000: Word  25: BACK\r\n0000: Word  26: SETT\r\n0000: Word  27: DROP\r\n");
}

// The game answers through the extract and the PC Orv source as it does
// itself, turn by turn: the timers read 0 until TIME sets them, the status
// table runs after BACK and SETT, which set the turn count, and a pronoun or
// a conjunction changes nothing. The one word typed longer than the game
// reads (INVENTORY for INVE) answers otherwise, explained by a line of the
// report that names INVE, and the next turn follows from it.
TEST_F(BrennRulesPlay, TimersTurnCountPronounsAndConjunctionsPlayAlike)
{
    const QString game = imported(TimersListing(), u"timers"_s);
    const QStringList commands{u"WAIT"_s, u"WAIT"_s,        u"TIME"_s,   u"WAIT"_s, u"BACK"_s, u"WAIT"_s,
                               u"SETT"_s, u"WAIT"_s,        u"I"_s,      u"DROP AND KEY"_s, u"GET IT"_s, u"IT"_s,
                               u"AND"_s,  u"WAIT AND WAIT"_s, u"INVENTORY"_s, u"WAIT"_s};
    const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), game);
    ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    // What the Brenn rules answer: timers at 0 after the first turn, IT and
    // AND not read.
    EXPECT_TRUE(played.turns.at(1).present.contains(u"000000"_s)) << played.turns.at(1).present.toStdString();
    EXPECT_FALSE(played.turns.at(1).present.contains(u"Tick."_s)) << played.turns.at(1).present.toStdString();
    EXPECT_TRUE(played.turns.at(11).present.contains(u"Nothing happens."_s))
        << played.turns.at(11).present.toStdString();
    for (const auto &[format, file] :
         {std::pair{u"UnOrv"_s, u"timers.orx"_s}, std::pair{u"PCORV"_s, u"timers.sce"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, file);
        EXPECT_TRUE(back.report.contains(u"written as verbs"_s) || back.report.contains(u"also written as a verb"_s));
        EXPECT_TRUE(back.report.contains(u"so that process 2 knows a sentence was played whatever the game writes "_s
                                         u"to the turn count"_s))
            << back.report.toStdString();
        const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        walkthrough::ReadBackProof proof(game, back.path, back.causes);
        const walkthrough::Judgement judged = proof.judge(Typed(commands));
        for (std::size_t t = 0; t < judged.played; ++t) {
            const walkthrough::TurnOtherwise *turn = judged.at(t);
            const QString verdict = turn ? walkthrough::VerdictText(judged.verdict(*turn), *turn, back.causes) : QString();
            // INVENTORY finds no word where INVE is read in five letters or
            // not read back: the status table's count of turns parts there.
            if (t == 15)
                EXPECT_TRUE(verdict.startsWith(u"explained by \""_s) && verdict.contains(u"INVE"_s))
                    << verdict.toStdString();
            else if (t == 16)
                EXPECT_EQ(verdict, u"follows from turn 15"_s);
            else // the texts' layout joined shows them otherwise, and says so
                EXPECT_TRUE(verdict.isEmpty() || verdict.startsWith(u"explained by \"- written as their words"_s))
                    << "turn " << t << ": " << verdict.toStdString();
        }
    }
}

// A lighthouse game written as a listing: texts past the 32 columns of the
// screen (one with a break the author wrote), words of four letters its
// texts spell out whole (TOWE two ways), system messages that stop before
// 36, and a walkthrough typed in whole words.
QByteArray LighthouseListing()
{
    Listing l;
    Entries response;
    const QStringList nouns{u"LANT"_s, u"MATC"_s, u"KEY"_s, u"CHAI"_s, u"COAT"_s, u"TOWE"_s};
    for (qsizetype o = 0; o < nouns.size(); ++o) {
        const QString n = QString::number(o);
        response.add(u"GET"_s, nouns.at(o), {u"PRESENT "_s + n, u"GET "_s + n, u"OK"_s});
    }
    response.add(u"DROP"_s, u"CHAI"_s, {u"CARRIED 3"_s, u"DROP 3"_s, u"OK"_s});
    response.add(u"WEAR"_s, u"COAT"_s, {u"CARRIED 4"_s, u"WEAR 4"_s, u"MESSAGE 6"_s, u"DONE"_s});
    response.add(u"REMO"_s, u"COAT"_s, {u"WORN 4"_s, u"REMOVE 4"_s, u"OK"_s});
    response.add(u"UNLO"_s, u"DOOR"_s, {u"AT 0"_s, u"CARRIED 2"_s, u"SET 12"_s, u"MESSAGE 1"_s, u"DONE"_s});
    response.add(u"UNLO"_s, u"DOOR"_s, {u"AT 0"_s, u"MESSAGE 2"_s, u"DONE"_s});
    response.add(u"NORT"_s, u"_"_s, {u"AT 0"_s, u"NOTZERO 12"_s, u"GOTO 1"_s, u"DESC"_s});
    response.add(u"NORT"_s, u"_"_s, {u"AT 0"_s, u"MESSAGE 3"_s, u"DONE"_s});
    response.add(u"LIGH"_s, u"LANT"_s, {u"CARRIED 0"_s, u"CARRIED 1"_s, u"SET 13"_s, u"MESSAGE 4"_s, u"DONE"_s});
    response.add(u"LIGH"_s, u"BEAC"_s, {u"AT 2"_s, u"NOTZERO 13"_s, u"MESSAGE 5"_s, u"DONE"_s});
    response.add(u"I"_s, u"_"_s, {u"INVEN"_s});
    l.response = response.text;
    l.objects = {u"An unlit lantern."_s, u"A box of matches."_s, u"A brass key."_s,
                 u"A wooden chair."_s,   u"An oilskin coat."_s,   u"A towel."_s};
    l.nouns = nouns;
    l.starts = {0, 0, 0, 0, 0, 0};
    l.locations = {
        u"You stand on a rocky shore. A lighthouse towers over you to the north, its door shut fast."_s,
        u"You are inside the lighthouse.<BR>Stairs climb north to the lantern room."_s,
        u"The lantern room, high above the sea. A great beacon waits to be lit. Stairs lead south."_s};
    l.connections = {QString(), u"N    to 2\r\nS    to 0"_s, u"S    to 1"_s};
    l.messages = {u"Nothing happens."_s,
                  u"You turn the key in the lock. The door is unlocked now."_s,
                  u"The door is locked, and you have no key to it."_s,
                  u"The door is locked."_s,
                  u"You strike a match and the lantern flares into life."_s,
                  u"The beacon blazes out across the dark sea. You have won!"_s,
                  u"The oilskin coat keeps the spray off. Remove it when you are dry."_s};
    l.words = {{u"N"_s, 2},     {u"NORT"_s, 2},  {u"S"_s, 3},     {u"SOUT"_s, 3},  {u"GET"_s, 20},
               {u"TAKE"_s, 20}, {u"DROP"_s, 21}, {u"I"_s, 22},    {u"INVE"_s, 22}, {u"LIGH"_s, 23},
               {u"UNLO"_s, 24}, {u"WEAR"_s, 25}, {u"REMO"_s, 26}, {u"LANT"_s, 50}, {u"MATC"_s, 51},
               {u"KEY"_s, 52},  {u"CHAI"_s, 53}, {u"COAT"_s, 54}, {u"DOOR"_s, 55}, {u"BEAC"_s, 56},
               {u"TOWE"_s, 57}};
    return l.text();
}

// The lighthouse through the extract and the PC Orv source: the texts read
// back as their words, the break the author wrote kept; GET, DROP, WEAR and
// REMOVE say what they said, no more; and the walkthrough, typed in whole
// words, wins the read-back as it wins the adventure, the five-letter forms
// of the words named.
TEST_F(BrennRulesPlay, ALighthouseReadsAndPlaysInWholeWords)
{
    const QString game = imported(LighthouseListing(), u"lighthouse"_s);
    const QStringList commands{u"take lantern"_s, u"take matches"_s, u"take key"_s,     u"take chair"_s,
                               u"drop chair"_s,   u"take coat"_s,    u"wear coat"_s,    u"remove coat"_s,
                               u"unlock door"_s,  u"north"_s,        u"north"_s,        u"light lantern"_s,
                               u"light beacon"_s};
    {
        const ide::FileResult opened = ide::OpenAdventure(game);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        // The game as the listing laid it out, which the export leaves as it is.
        EXPECT_TRUE(StoredText(u"SELECT msgmsg FROM Messages WHERE msgnum = 4"_s).contains(u"the lante|rn"_s));
        EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT count(*) FROM SystemMessages WHERE smsgnum >= 36"_s),
                  0);
        // What the conversion changes, as data beside its report.
        const formats::OrvRulesConversion c = formats::ConvertToOrvRules(false);
        const auto change = [&c](formats::ConversionKind kind, const QString &item) {
            const auto it = std::find_if(c.changes.begin(), c.changes.end(), [&](const formats::ConversionChange &x) {
                return x.kind == kind && x.item == item;
            });
            return it == c.changes.end() ? formats::ConversionChange{kind, QString(), u"(none)"_s, u"(none)"_s} : *it;
        };
        EXPECT_EQ(change(formats::ConversionKind::TextJoined, u"Message 4"_s).after.trimmed(),
                  u"You strike a match and the lantern flares into life."_s);
        EXPECT_TRUE(change(formats::ConversionKind::SystemMessageEmptied, u"System Message 36"_s).before.isNull());
        EXPECT_EQ(change(formats::ConversionKind::WordFormAdded, u"LANTE"_s).before, u"LANT"_s);
        EXPECT_EQ(change(formats::ConversionKind::WordFormLeftOut, u"TOWE"_s).before, u"TOWERS TOWEL"_s);
        EXPECT_EQ(change(formats::ConversionKind::ObjectActionCalled, u"entry 7 WEAR COAT (process 0)"_s)
                      .before.simplified()
                      .toStdString(),
                  "CARRIED 4 WEAR 4 MESSAGE 6 DONE");
        // Each change names the report's line that lists it, the line a
        // verdict quotes when the change proves an answer.
        for (const auto &[kind, item, listed] :
             {std::tuple{formats::ConversionKind::TextJoined, u"Message 4"_s, u"Message 4"_s},
              std::tuple{formats::ConversionKind::SystemMessageEmptied, u"System Message 36"_s, u"36, 37"_s},
              std::tuple{formats::ConversionKind::WordFormAdded, u"LANTE"_s, u"LANTE (LANT)"_s},
              std::tuple{formats::ConversionKind::WordFormLeftOut, u"TOWE"_s, u"TOWE (spelled"_s}}) {
            const formats::ConversionChange named = change(kind, item);
            ASSERT_TRUE(named.line >= 0 && named.line < c.report.size()) << item.toStdString();
            EXPECT_TRUE(c.report.at(named.line).contains(listed)) << c.report.at(named.line).toStdString();
        }
        EXPECT_EQ(change(formats::ConversionKind::TextJoined, u"Message 4"_s).onAdventure.size(), 1u);
        core::CloseDatabase();
        const QString walk = test::writeFile(walkthrough::WalkthroughPath(game, u"whole"_s),
                                             commands.join(u'\n').toLatin1() + "\n");
        const walkthrough::ReplayOutcome first = walkthrough::ReplayFile(walk, game);
        ASSERT_TRUE(first.error.isEmpty()) << first.error.toStdString();
        QString error;
        ASSERT_TRUE(walkthrough::AcceptReplay(walk, first, &error)) << error.toStdString();
    }
    const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), game);
    ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    ASSERT_TRUE(played.turns.back().present.contains(u"You have won!"_s)) << played.turns.back().present.toStdString();
    for (const auto &[format, file] :
         {std::pair{u"UnOrv"_s, u"lighthouse.orx"_s}, std::pair{u"PCORV"_s, u"lighthouse.sce"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const auto [back, report, causes] = readBack(game, format, file);
        for (const QString &form : {u"LANTE (LANT)"_s, u"MATCH (MATC)"_s, u"UNLOC (UNLO)"_s, u"NORTH (NORT)"_s,
                                    u"SOUTH (SOUT)"_s, u"LIGHT (LIGH)"_s, u"BEACO (BEAC)"_s, u"CHAIR (CHAI)"_s,
                                    u"REMOV (REMO)"_s, u"TOWE (spelled TOWERS and TOWEL)"_s})
            EXPECT_TRUE(report.contains(form)) << form.toStdString() << "\n" << report.toStdString();
        // Every word of four letters is named as the rules' loss (some
        // longer word reads as a form the file does not hold), with the
        // forms that still find it.
        const QString fourLetters = report.section(u"which a word typed longer no longer finds: "_s, 1).section(u"\r\n"_s, 0, 0);
        const QStringList named = fourLetters.split(u", "_s);
        for (const QString &word : {u"INVE"_s, u"TOWE"_s, u"LANT (found only as LANTE)"_s, u"NORT (found only as NORTH)"_s})
            EXPECT_TRUE(named.contains(word)) << word.toStdString() << ": " << fourLetters.toStdString();
        const QString texts = report.section(u"(texts): "_s, 1).section(u"\r\n"_s, 0, 0);
        EXPECT_TRUE(texts.contains(u"Message 4"_s) && texts.contains(u"Location 1"_s)) << report.toStdString();
        EXPECT_TRUE(report.contains(u"answers on the read-back as on the adventure"_s)
                    || (report.contains(u"explained by"_s) && !report.contains(u"unexplained"_s)
                        && !report.contains(u"follows from"_s)))
            << report.toStdString();
        const ide::FileResult opened = ide::OpenAdventure(back);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        EXPECT_EQ(StoredText(u"SELECT msgmsg FROM Messages WHERE msgnum = 4"_s).trimmed(),
                  u"You strike a match and the lantern flares into life."_s);
        const QStringList lines = StoredText(u"SELECT locdesc FROM Locations WHERE locnum = 1"_s).split(u'|');
        EXPECT_EQ(lines.size(), 2);
        EXPECT_EQ(lines.value(0).trimmed(), u"You are inside the lighthouse."_s);
        EXPECT_EQ(lines.value(1).trimmed(), u"Stairs climb north to the lantern room."_s);
        for (int n = 36; n <= 39; ++n)
            EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {n}),
                      QString())
                << n;
        core::CloseDatabase();
        const test::PlayComparison compared =
            test::ComparePlay(game, back, commands, causes, report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        EXPECT_EQ(compared.restarts, 0);
    }
}

// A belfry whose words are spelled whole only in its two rooms' texts, each
// holding a ";", which the PC Orv and ACE sources leave out.
QByteArray BelfryListing()
{
    Listing l;
    Entries response;
    response.add(u"GET"_s, u"LANT"_s, {u"PRESENT 0"_s, u"GET 0"_s, u"OK"_s});
    response.add(u"LIGH"_s, u"LANT"_s, {u"CARRIED 0"_s, u"MESSAGE 1"_s, u"DONE"_s});
    l.response = response.text;
    l.objects = {u"An old lamp."_s};
    l.nouns = {u"LANT"_s};
    l.starts = {1};
    l.locations = {u"A cold hall; stairs climb north."_s, u"The belfry; light the lantern on its hook."_s};
    l.connections = {u"N    to 1"_s, u"S    to 0"_s};
    l.messages = {u"Nothing happens."_s, u"It glows. You have won!"_s};
    l.words = {{u"N"_s, 2},     {u"NORT"_s, 2},  {u"S"_s, 3},     {u"SOUT"_s, 3},
               {u"GET"_s, 20},  {u"LIGH"_s, 23}, {u"LANT"_s, 50}};
    return l.text();
}

// The belfry through every format of the Orv rules: the five-letter forms
// come from the game's texts as the author wrote them, whichever of them the
// format then leaves out, so the walkthrough typed in whole words wins the
// read-back as it wins the game.
TEST_F(BrennRulesPlay, WholeWordsSpelledOnlyInTextsLeftOutAreStillFound)
{
    const QString game = imported(BelfryListing(), u"belfry"_s);
    const QStringList commands{u"north"_s, u"get lantern"_s, u"light lantern"_s};
    const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), game);
    ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    ASSERT_TRUE(played.turns.back().present.contains(u"You have won!"_s)) << played.turns.back().present.toStdString();
    for (const auto &[format, file, readAs] :
         {std::tuple{u"UnOrv"_s, u"belfry.orx"_s, QString()}, std::tuple{u"PCORV"_s, u"belfry.sce"_s, QString()},
          std::tuple{u"ACE"_s, u"belfry.txt"_s, u"PCORV"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, file, readAs);
        for (const QString &form : {u"NORTH (NORT)"_s, u"LIGHT (LIGH)"_s, u"LANTE (LANT)"_s})
            EXPECT_TRUE(back.report.contains(form)) << form.toStdString() << "\n" << back.report.toStdString();
        const walkthrough::ReplayOutcome again = walkthrough::Replay(Typed(commands), back.path);
        ASSERT_TRUE(again.error.isEmpty()) << again.error.toStdString();
        EXPECT_TRUE(again.turns.back().present.contains(u"You have won!"_s))
            << again.turns.back().present.toStdString() << "\n" << back.report.toStdString();
        const test::PlayComparison compared = test::ComparePlay(game, back.path, commands, back.causes, back.report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
    }
}

// The lines of `text` as a screen `width` columns wide shows them: each
// line broken at its last blank that fits.
QStringList Wrapped(const QString &text, int width)
{
    QStringList out;
    for (const QString &line : text.split(u'\n')) {
        QString rest = line;
        while (rest.size() > width) {
            const qsizetype blank = rest.lastIndexOf(u' ', width);
            const qsizetype cut = blank > 0 ? blank : width;
            out << rest.left(cut);
            rest = rest.mid(blank > 0 ? cut + 1 : cut);
        }
        out << rest;
    }
    return out;
}

// A clockwork tower whose rooms each open with a line of 30, 31, 32 or 33
// characters, then a break the author wrote (an empty line or a <BR>) and a
// paragraph longer than the screen's line.
struct Tower
{
    static QString firstLine(int length)
    {
        const QString walls = u"The clockwork hums behind walls"_s; // 31 characters
        return length <= 31 ? walls.left(length) : walls + QString(length - 31, u'.');
    }
    static constexpr int Lengths[] = {30, 31, 32, 33};
    static inline const QString Paragraph = u"Gears turn slowly in the dark, and far above a bell begins to toll."_s;

    // The rooms' texts as the author wrote them, breaks as "\n".
    static QStringList texts()
    {
        QStringList out;
        for (const bool emptyLine : {true, false})
            for (const int length : Lengths)
                out << firstLine(length) + (emptyLine ? u"\n\n"_s : u"\n"_s) + Paragraph;
        return out;
    }

    static QByteArray listing()
    {
        Listing l;
        for (const QString &text : texts()) {
            // An empty line is written as one, a single break as <BR>.
            l.locations << (text.contains(u"\n\n"_s) ? text.split(u"\n\n"_s).join(u"\r\n\r\n      "_s)
                                                      : QString(text).replace(u"\n"_s, u"<BR>"_s));
        }
        for (qsizetype i = 0; i < l.locations.size(); ++i)
            l.connections << (i + 1 < l.locations.size() ? u"N    to "_s + QString::number(i + 1) : QString());
        l.objects = {u"A brass bell."_s};
        l.nouns = {u"BELL"_s};
        l.starts = {0};
        l.messages = {u"Nothing happens."_s};
        l.words = {{u"N"_s, 2}, {u"NORT"_s, 2}, {u"BELL"_s, 50}};
        return l.text();
    }
};

// The breaks the author wrote after lines of any length stay through the
// extract, the PC Orv source and the ACE source: the read-back stores each
// room's text as written and shows it at 40 and 80 columns with the break
// where the author put it, never run on.
TEST_F(BrennRulesPlay, TheAuthorsBreaksShowThroughEveryOrvFormat)
{
    const QString game = imported(Tower::listing(), u"tower"_s);
    const QStringList texts = Tower::texts();
    const QStringList commands(texts.size() - 1, u"N"_s);
    for (const auto &[format, file, readAs] :
         {std::tuple{u"UnOrv"_s, u"tower.orx"_s, QString()}, std::tuple{u"PCORV"_s, u"tower.sce"_s, QString()},
          std::tuple{u"ACE"_s, u"tower.txt"_s, u"PCORV"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const ReadBack back = readBack(game, format, file, readAs);
        const ide::FileResult opened = ide::OpenAdventure(back.path);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        for (qsizetype i = 0; i < texts.size(); ++i)
            EXPECT_EQ(StoredText(u"SELECT locdesc FROM Locations WHERE locnum = "_s + QString::number(i)).toStdString(),
                      QString(texts.at(i)).replace(u'\n', u'|').toStdString())
                << "location " << i;
        core::CloseDatabase();
        const walkthrough::ReplayOutcome played = walkthrough::Replay(Typed(commands), back.path);
        ASSERT_TRUE(played.error.isEmpty()) << played.error.toStdString();
        QString shown;
        for (const auto &turn : played.turns)
            shown += turn.present + u"\n"_s;
        for (const int width : {40, 80}) {
            const QStringList screen = Wrapped(shown, width);
            for (const QString &text : texts) {
                const QStringList room = Wrapped(text, width);
                bool found = false;
                for (qsizetype at = 0; !found && at + room.size() <= screen.size(); ++at)
                    found = screen.mid(at, room.size()) == room;
                EXPECT_TRUE(found) << width << " columns: " << text.toStdString() << "\n" << shown.toStdString();
            }
        }
    }
}

// A wardrobe of 255 garments, each with DROP, WEAR and REMOVE entries of its
// own: through the extract and the PC Orv source each plays as under the
// Brenn rules (WEAR then REMOVE takes it off, REMOVE of one dropped takes
// it, DROP of one worn drops it), and nothing is left out.
TEST_F(BrennRulesPlay, TwoHundredAndFiftyFiveGarmentsDropWearAndRemoveAlike)
{
    constexpr int Garments = 255, Nouns = 128;
    Listing l;
    l.carry = 255;
    Entries response;
    const auto noun = [](int i) {
        return u"G"_s + QChar(u'A' + i / 26 / 26 % 26) + QChar(u'A' + i / 26 % 26) + QChar(u'A' + i % 26);
    };
    // Two words of each action, so that 128 nouns name every garment.
    const auto verbs = [](int o) {
        return o < Nouns ? QStringList{u"DROP"_s, u"WEAR"_s, u"REMO"_s} : QStringList{u"DUMP"_s, u"DON"_s, u"DOFF"_s};
    };
    for (int o = 0; o < Garments; ++o) {
        const QString n = QString::number(o), w = noun(o % Nouns);
        const QStringList v = verbs(o);
        response.add(v.at(0), w, {u"DROP "_s + n, u"OK"_s});
        response.add(v.at(1), w, {u"WEAR "_s + n, u"OK"_s});
        response.add(v.at(2), w, {u"REMOVE "_s + n, u"OK"_s});
        l.objects << u"Garment number "_s + n + u"."_s;
        l.nouns << w;
        l.starts << 254;
    }
    response.add(u"I"_s, u"_"_s, {u"INVEN"_s});
    l.response = response.text;
    l.locations = {u"A cloakroom."_s};
    l.connections = {QString()};
    l.messages = {u"Nothing happens."_s};
    l.words = {{u"DROP"_s, 20}, {u"DUMP"_s, 21}, {u"WEAR"_s, 22}, {u"DON"_s, 23},
               {u"REMO"_s, 24}, {u"DOFF"_s, 25}, {u"I"_s, 26}};
    for (int i = 0; i < Nouns; ++i)
        l.words << QPair{noun(i), 100 + i};
    const QString game = imported(l.text(), u"wardrobe"_s);
    QStringList commands;
    for (const int o : {0, 1, 84, 95, 127, 128, 200, 254}) {
        const QStringList v = verbs(o);
        const QString w = u" "_s + noun(o % Nouns);
        commands << v.at(1) + w << v.at(2) + w << v.at(0) + w << v.at(2) + w << v.at(1) + w << v.at(0) + w
                 << v.at(0) + w << v.at(2) + w;
    }
    commands << u"I"_s;
    for (const auto &[format, file] :
         {std::pair{u"UnOrv"_s, u"wardrobe.orx"_s}, std::pair{u"PCORV"_s, u"wardrobe.sce"_s}}) {
        SCOPED_TRACE(format.toStdString());
        const auto [back, report, causes] = readBack(game, format, file);
        EXPECT_TRUE(report.contains(u"DROP, WEAR and REMOVE written as calls of process(es) 3 to 5"_s))
            << report.toStdString();
        EXPECT_FALSE(report.contains(u"answered otherwise under the Orv rules"_s)) << report.toStdString();
        EXPECT_FALSE(report.contains(u"left out, no process"_s)) << report.toStdString();
        const test::PlayComparison compared =
            test::ComparePlay(game, back, commands, causes, report);
        EXPECT_TRUE(compared.failure.isEmpty()) << compared.failure.toStdString();
        EXPECT_EQ(compared.restarts, 0);
    }
}

} // namespace
