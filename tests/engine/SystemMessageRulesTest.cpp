// The engine's own list of the system messages it prints, and the rules
// under which it prints each, checked by play: a game that walks every path
// on which the engine prints or reads a system message of its own accord is
// played without any system message, and the messages the engine asked for
// (each named once in an "Error" box) must be exactly those the list gives
// for the game's rules.

#include "support/PlayHarness.h"

#include "EngineTestSupport.h"

#include "adventure/SystemNumbers.h"
#include "core/CoreState.h"

#include <QRegularExpression>

#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Objects of the game, by number.
enum { Torch, Hat, Box, Rock, Coin, Ring };

// A hall (0) holding a wearable hat, a box (a container) and a heavy rock; the
// coin lies in a cellar (1); a void (2) serves as the dark location and an
// empty room (3) as the empty list. The ring is carried, the torch (object 0,
// the light) does not exist. The words are four letters at most, so every
// type reads them alike, and the entries use the plain object actions, which
// both rules have; the rules' own extras are added by the caller.
AdventureFixture PathsGame(const QString &type)
{
    AdventureFixture f(type);
    f.sysMessages.clear();
    f.setting(u"maxobj"_s, 4).setting(u"maxweight"_s, 20);
    const QStringList verbs = {u"GET"_s,  u"DROP"_s, u"WEAR"_s, u"REMO"_s, u"PUT"_s,  u"OUT"_s, u"I"_s,
                               u"QUIT"_s, u"END"_s,  u"OK"_s,   u"KEY"_s,  u"TURN"_s, u"SCOR"_s, u"LIST"_s,
                               u"NONE"_s, u"DARK"_s, u"LITE"_s, u"FULL"_s, u"STOW"_s, u"TIME"_s, u"JUMP"_s,
                               u"RWEA"_s, u"Z"_s};
    for (int i = 0; i < verbs.size(); ++i)
        f.word(20 + i, verbs[i], 0);
    f.word(2, u"N"_s, 0);
    const QStringList nouns = {u"TORC"_s, u"HAT"_s, u"BOX"_s, u"ROCK"_s, u"COIN"_s, u"RING"_s, u"GEM"_s};
    for (int i = 0; i < nouns.size(); ++i)
        f.word(60 + i, nouns[i], 2);

    f.location(0, u"A hall."_s).location(1, u"A cellar."_s).location(2, u"A void."_s).location(3, u"A room."_s);
    f.object(Torch, u"A torch."_s, 252, 1, 0, 60);
    f.object(Hat, u"A hat."_s, 0, 1, 2, 61);
    f.object(Box, u"A box."_s, 0, 1, 1, 62);
    f.object(Rock, u"A rock."_s, 0, 50, 0, 63);
    f.object(Coin, u"A coin."_s, 1, 1, 0, 64);
    f.object(Ring, u"A ring."_s, 254, 1, 0, 65);

    const QStringList actions = {u"GET"_s, u"DROP"_s, u"WEAR"_s, u"REMOVE"_s};
    for (int a = 0; a < actions.size(); ++a)
        for (int o : {Hat, Box, Rock, Coin, Ring})
            f.entry(0, verbs[a], nouns[o], actions[a] + u' ' + QString::number(o) + u" DONE"_s);
    f.entry(0, u"I"_s, u"_"_s, u"INVEN DONE"_s);
    f.entry(0, u"QUIT"_s, u"_"_s, u"QUIT DONE"_s);
    f.entry(0, u"END"_s, u"_"_s, u"END"_s);
    f.entry(0, u"OK"_s, u"_"_s, u"OK"_s);
    f.entry(0, u"KEY"_s, u"_"_s, u"ANYKEY DONE"_s);
    f.entry(0, u"TURN"_s, u"_"_s, u"TURNS DONE"_s);
    f.entry(0, u"SCOR"_s, u"_"_s, u"SCORE DONE"_s);
    f.entry(0, u"DARK"_s, u"_"_s, u"SET 0 GOTO 2 DESC"_s);
    f.entry(0, u"LITE"_s, u"_"_s, u"CLEAR 0 GOTO 0 DESC"_s);
    f.entry(0, u"Z"_s, u"_"_s, u"DONE"_s);
    return f;
}

// The Orv rules' extras: the automatic actions, the containers, the running
// object list, LISTAT, the carrying limit and the time-out.
AdventureFixture OrvPathsGame(const QString &type)
{
    AdventureFixture f = PathsGame(type);
    f.entry(0, u"GET"_s, u"GEM"_s, u"AUTOG DONE"_s);
    f.entry(0, u"PUT"_s, u"_"_s, u"AUTOP 2 DONE"_s);
    f.entry(0, u"OUT"_s, u"ROCK"_s, u"TAKEOUT 3 2 DONE"_s);
    f.entry(0, u"OUT"_s, u"_"_s, u"AUTOT 2 DONE"_s);
    f.entry(0, u"STOW"_s, u"ROCK"_s, u"PLACE 3 2 DONE"_s);
    f.entry(0, u"STOW"_s, u"COIN"_s, u"PLACE 4 2 DONE"_s);
    f.entry(0, u"STOW"_s, u"RING"_s, u"PLACE 5 2 DONE"_s);
    f.entry(0, u"RWEA"_s, u"_"_s, u"PLACE 5 WORN DONE"_s);
    f.entry(0, u"FULL"_s, u"_"_s, u"ABILITY 1 20 DONE"_s);
    f.entry(0, u"LIST"_s, u"_"_s, u"LET 53 64 LISTOBJ DONE"_s);
    f.entry(0, u"NONE"_s, u"_"_s, u"LISTAT 3 DONE"_s);
    f.entry(0, u"TIME"_s, u"_"_s, u"TIME 2 1 DONE"_s);
    return f;
}

// The Brenn rules' way to a carrying limit of one: the PAUSE selector.
AdventureFixture BrennPathsGame(const QString &type)
{
    AdventureFixture f = PathsGame(type);
    f.entry(0, u"FULL"_s, u"_"_s, u"LET 28 11 PAUSE 1 DONE"_s);
    return f;
}

const QString kTimeout = u"<time-out>"_s;

// Enough turns for every prompt the engine picks at random.
QStringList waits()
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << u"Z"_s;
    return lines;
}

// Every turn below reaches a path that prints or reads a system message; the
// comments name the messages each is there for.
QStringList OrvPaths()
{
    return QStringList{
               u"FOO"_s, u"N"_s, u"JUMP"_s,                   // not understood, cannot go
               u"LIST"_s, u"NONE"_s, u"I"_s,                  // the running list, the empty LISTAT, inventory
               u"GET RING"_s, u"GET COIN"_s, u"GET GEM"_s,    // already have, not here, nothing to do
               u"GET ROCK"_s, u"GET HAT"_s, u"WEAR HAT"_s,    // too heavy, taken, put on
               u"I"_s, u"DROP HAT"_s, u"WEAR HAT"_s,          // worn mark, wearing it, worn already
               u"PUT HAT"_s, u"REMO HAT"_s, u"REMO HAT"_s,    // wearing it, taken off, not wearing
               u"DROP HAT"_s, u"DROP HAT"_s, u"WEAR HAT"_s,   // put down, not holding (twice)
               u"PUT HAT"_s, u"DROP COIN"_s, u"WEAR COIN"_s,  // not holding, not carried (twice)
               u"REMO COIN"_s, u"PUT COIN"_s, u"WEAR RING"_s, // not wearing that, not carried, cannot wear
               u"PUT RING"_s, u"I"_s,                         // put into, carrying nothing
               u"OUT RING"_s, u"OUT RING"_s,                  // taken, already have
               u"OUT COIN"_s, u"OUT ROCK"_s, u"STOW ROCK"_s,  // not in the box, in here
               u"OUT ROCK"_s, u"RWEA"_s, u"REMO RING"_s,      // too heavy, cannot take off
               u"GET HAT"_s, u"WEAR HAT"_s, u"FULL"_s,        // a limit of one object
               u"STOW COIN"_s, u"OUT COIN"_s, u"REMO HAT"_s,  // hands too full to take off
               u"STOW RING"_s, u"OUT RING"_s, u"GET BOX"_s,   // hands full (both ways)
               u"OK"_s, u"KEY"_s, u"x"_s, u"TURN"_s, u"SCOR"_s, u"DARK"_s, u"LITE"_s,
               u"TIME"_s, kTimeout, u"QUIT"_s, u"N"_s}
           + waits() + QStringList{u"END"_s, u"N"_s};
}

QStringList BrennPaths()
{
    return QStringList{
               u"FOO"_s, u"N"_s, u"JUMP"_s, u"I"_s,            // not understood, cannot go, inventory
               u"GET RING"_s, u"GET COIN"_s, u"GET HAT"_s,     // already have, not here
               u"WEAR HAT"_s, u"WEAR HAT"_s, u"I"_s,           // worn already, the worn mark
               u"DROP COIN"_s, u"WEAR COIN"_s, u"REMO COIN"_s, // not carried (twice), not wearing that
               u"FULL"_s, u"DROP HAT"_s, u"GET ROCK"_s,        // a limit of one: wearing it, hands full
               u"DROP RING"_s, u"REMO HAT"_s, u"DROP HAT"_s, u"I"_s, // carrying nothing
               u"OK"_s, u"KEY"_s, u"x"_s, u"TURN"_s, u"SCOR"_s, u"DARK"_s, u"LITE"_s, u"QUIT"_s, u"N"_s}
           + waits() + QStringList{u"END"_s, u"N"_s};
}

// The system messages the engine asked for while playing `lines`, from the
// "Error" boxes that name them; any other box fails the test.
std::set<int> askedFor(const AdventureFixture &f, const QStringList &lines)
{
    prompts().allowAnyMessage();
    const size_t shownBefore = prompts().shown().size();
    core::setRandomStart(3);
    PlayHarness game;
    QString error;
    EXPECT_TRUE(game.start(f, tempPath(u"paths.tqx"_s), &error)) << error.toStdString();
    for (const QString &line : lines) {
        if (line == kTimeout)
            EXPECT_TRUE(game.host.fireTimeout());
        else
            game.type(line);
    }
    static const QRegularExpression missing(u"^System message (\\d+) does not exist in this adventure$"_s);
    std::set<int> asked;
    const auto &shown = prompts().shown();
    for (size_t i = shownBefore; i < shown.size(); ++i) {
        const QRegularExpressionMatch m = missing.match(shown[i].text);
        if (shown[i].title == u"Error"_s && m.hasMatch())
            asked.insert(m.captured(1).toInt());
        else
            ADD_FAILURE() << shown[i].title.toStdString() << ": " << shown[i].text.toStdString();
    }
    return asked;
}

std::string listed(const std::set<int> &numbers)
{
    std::string text;
    for (int n : numbers)
        text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

TEST(EngineSystemMessageRules, TheListNamesExactlyWhatTheEngineAsksForUnderEachRules)
{
    struct Rules
    {
        const char16_t *type;
        bool brenn;
        AdventureFixture (*game)(const QString &);
        QStringList (*lines)();
    };
    const Rules kRules[] = {
        {u"ORV", false, OrvPathsGame, OrvPaths},
        {u"Orvix", false, OrvPathsGame, OrvPaths},
        {u"Brenn", true, BrennPathsGame, BrennPaths},
    };
    for (const Rules &rules : kRules) {
        const QString type = QString::fromUtf16(rules.type);
        SCOPED_TRACE(type.toStdString());
        std::set<int> listedForRules;
        for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages)
            if (m.usedUnder(rules.brenn))
                listedForRules.insert(m.number);
        const std::set<int> asked = askedFor(rules.game(type), rules.lines());
        std::set<int> unlisted, unasked;
        std::ranges::set_difference(asked, listedForRules, std::inserter(unlisted, unlisted.end()));
        std::ranges::set_difference(listedForRules, asked, std::inserter(unasked, unasked.end()));
        EXPECT_TRUE(unlisted.empty()) << "asked for but not listed: " << listed(unlisted);
        EXPECT_TRUE(unasked.empty()) << "listed but not asked for: " << listed(unasked);
    }
}

} // namespace
} // namespace orvix::test
