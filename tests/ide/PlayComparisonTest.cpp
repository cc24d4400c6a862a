// The play comparison itself: which sentence an answer is judged by.

#include "GeneratedPlay.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

PlayedGame Game(const QStringList &answers, std::vector<bool> waited)
{
    PlayedGame g;
    g.answers = answers;
    g.waited = std::move(waited);
    g.wordLength = 5;
    g.words = QStringList{u"NORTHWEST"_s, u"GET"_s, u"BOOK"_s, u"Q"_s};
    return g;
}

// Both games given as played, so nothing is read from a file: from the
// first command, and from where they start again after parting.
PlayCache Played(const PlayedGame &written, const PlayedGame &read, qsizetype restart)
{
    PlayCache cache;
    cache[{u"written"_s, 0}] = written;
    cache[{u"read"_s, 0}] = read;
    cache[{u"written"_s, restart}] = Game({u"Opening."_s}, {false});
    cache[{u"read"_s, restart}] = Game({u"Opening."_s}, {false});
    return cache;
}

Excuse Words(const QStringList &words)
{
    Excuse e;
    e.line = u"- left out: "_s + words.join(u", "_s);
    e.words = words;
    return e;
}

TEST(PlayComparison, AnAnswerIsJudgedByTheSentenceThatPlayed)
{
    // The key typed at a wait is no sentence: the answer after it belongs to
    // the sentence that began the wait, which goes on.
    const QStringList commands{u"NORTHWEST"_s, u"GET BOOK"_s};
    const PlayedGame written = Game({u"Opening."_s, u"Welcome! Press a key."_s, u"The hall."_s}, {false, true, false});
    const PlayedGame read =
        Game({u"Opening."_s, u"Welcome! Press a key."_s, u"You cannot go that way."_s}, {false, true, false});
    struct Case
    {
        const char *what;
        QStringList named;
        bool explained;
    };
    for (const Case &c : {Case{"the pending sentence's word is named", {u"NORTHWEST"_s}, true},
                          Case{"only the key's word is named", {u"BOOK"_s}, false}}) {
        SCOPED_TRACE(c.what);
        PlayCache cache = Played(written, read, 2);
        const PlayComparison r = ComparePlay(u"written"_s, u"read"_s, commands, {Words(c.named)}, u"report"_s, &cache);
        EXPECT_EQ(r.failure.isEmpty(), c.explained) << r.failure.toStdString();
        if (!c.explained)
            EXPECT_TRUE(r.failure.contains(u"where the sentence(s) of \"NORTHWEST\" played"_s)) << r.failure.toStdString();
    }
}

// A pronoun stands for the noun of an earlier sentence: a word named there
// explains the pronoun's answer; a word named nowhere before it does not.
TEST(PlayComparison, APronounIsJudgedByTheSentenceItStandsFor)
{
    const QStringList commands{u"GET BOOK"_s, u"IT"_s};
    PlayedGame written = Game({u"Opening."_s, u"Taken."_s, u"You cannot do that."_s}, {false, false, false});
    PlayedGame read = Game({u"Opening."_s, u"Taken."_s, u"Sorry, I do not understand that."_s}, {false, false, false});
    for (const bool pronoun : {true, false})
        for (const QString &named : {u"BOOK"_s, u"NORTHWEST"_s}) {
            SCOPED_TRACE((named + (pronoun ? u" with IT a pronoun"_s : u""_s)).toStdString());
            written.pronouns = read.pronouns = pronoun ? QStringList{u"IT"_s} : QStringList();
            PlayCache cache = Played(written, read, 2);
            const PlayComparison r = ComparePlay(u"written"_s, u"read"_s, commands, {Words({named})}, u"report"_s, &cache);
            EXPECT_EQ(r.failure.isEmpty(), pronoun && named == u"BOOK"_s) << r.failure.toStdString();
        }
}

TEST(PlayComparison, ASentencesFirstWordIsTheFirstEitherGameKnows)
{
    // Both rules pass over a word they do not know: "NORMAL Q" begins with Q.
    const QStringList commands{u"NORMAL Q"_s};
    const PlayedGame written = Game({u"Opening."_s, u"Do you really want to stop?"_s}, {false, false});
    const PlayedGame read = Game({u"Opening."_s, u"You cannot do that."_s}, {false, false});
    Excuse nouns;
    nouns.line = u"- kept as nouns, being nouns of the game: Q"_s;
    nouns.firstWords = QStringList{u"Q"_s};
    PlayCache cache = Played(written, read, 1);
    const PlayComparison r = ComparePlay(u"written"_s, u"read"_s, commands, {nouns}, u"report"_s, &cache);
    EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
    EXPECT_EQ(r.restarts, 1);
}

} // namespace
// An object whose noun the report names as changed explains an answer that
// shows it in either game (a sentence without a noun may now name it), and
// the games part there; an answer that shows no such object is not.
TEST(PlayComparison, AnObjectWhoseNounChangesExplainsAnAnswerShowingIt)
{
    const std::vector<Excuse> excuses =
        ExcusesOfReport(u"Read back, the file gives another adventure in these points:\r\n"
                        u"  1 objects change their noun: Object 7 (163 as 255)\r\n"_s);
    ASSERT_EQ(excuses.size(), 1u);
    EXPECT_EQ(excuses[0].objects, QStringList{u"Object 7"_s});
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        PlayedGame written = Game({u"Opening."_s, u"You do not have that."_s}, {false, false});
        PlayedGame read = Game({u"Opening."_s, shown ? u"You put on the old Lamp."_s : u"You put it on."_s},
                               {false, false});
        PlayCache cache = Played(written, read, 1);
        for (auto &[key, game] : cache)
            game.shownTexts.insert(u"Object 7"_s, u"the\\s+old\\s+lamp"_s);
        const PlayComparison r = ComparePlay(u"written"_s, u"read"_s, {u"WEAR"_s}, excuses, u"report"_s, &cache);
        EXPECT_EQ(r.failure.isEmpty(), shown) << r.failure.toStdString();
        EXPECT_EQ(r.restarts, shown ? 1 : 0);
    }
}

} // namespace orvix::test
