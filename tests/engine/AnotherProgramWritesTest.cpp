// The player while another program (the authoring program) writes the
// adventure: a turn waits for the write to end and shows its text whole; an
// adventure that cannot be read is said so in the program's words, and play
// goes on.

#include "EngineTestSupport.h"

#include "adventure/SystemNumbers.h"
#include "core/Database.h"
#include "text/TextOutput.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

class AnotherProgramWritesTest : public GameTest
{
protected:
    AdventureFixture game()
    {
        AdventureFixture f(u"Orvix"_s);
        for (int n = 0; n <= 3; ++n)
            f.location(n, u"A quiet room."_s);
        f.message(0, u"The bell rings."_s);
        f.entry(1, 255, 255, u"MES 0"_s); // every turn
        return f;
    }
    // A turn that describes the location, then runs process 1.
    QString turn()
    {
        setFlag(adventure::Flag::DescriptionDue, 1);
        engine.launch(engine.TurnCycle(-1, -1, -1));
        host.runWaits();
        return host.take();
    }
};

TEST_F(AnotherProgramWritesTest, ATurnWaitsOutAnotherProgramsLongWriteAndShowsItsTextWhole)
{
    ASSERT_TRUE(load(game()));
    ASSERT_TRUE(turn().contains(u"A quiet room."_s));
    const QString path = core::AdventureConnection().path();
    const QString key = core::DerivedPassword(path);

    std::atomic<int> stage{0}; // 1 writing, 2 failed
    std::thread writer([&] {
        core::Connection other;
        if (other.open(path, key) != core::Connection::OpenStatus::Ok) {
            stage = 2;
            return;
        }
        other.execute(u"BEGIN EXCLUSIVE"_s);
        other.execute(u"UPDATE locations SET locdesc = 'A bell tower.' WHERE locnum = 0"_s);
        other.execute(u"UPDATE messages SET msgmsg = 'The bell tolls.' WHERE msgnum = 0"_s);
        stage = 1;
        std::this_thread::sleep_for(std::chrono::seconds(3));
        other.execute(u"COMMIT"_s);
    });
    QElapsedTimer waiting;
    waiting.start();
    while (stage == 0 && waiting.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(stage, 1);

    const QString shown = turn();
    writer.join();
    EXPECT_GE(waiting.elapsed(), 2500);
    EXPECT_TRUE(shown.contains(u"A bell tower."_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"The bell tolls."_s)) << shown.toStdString();
    EXPECT_TRUE(prompts().shown().empty()) << prompts().shown().front().text.toStdString();
}

TEST_F(AnotherProgramWritesTest, AnAdventureThatCannotBeReadIsSaidSoAndPlayGoesOn)
{
    ASSERT_TRUE(load(game()));
    ASSERT_TRUE(turn().contains(u"The bell rings."_s));
    const QString path = core::AdventureConnection().path();
    auto otherProgram = [&](const QString &sql) {
        core::Connection other;
        ASSERT_EQ(other.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        other.execute(sql);
    };
    otherProgram(u"ALTER TABLE messages RENAME TO gone"_s);
    prompts().expectMessage(path + u" cannot be read (no such table: messages). The text is left out; play goes on."_s);
    EXPECT_FALSE(turn().contains(u"The bell"_s));
    prompts().verifyAllMet();
    // Play goes on, and reads the texts again once they are there.
    otherProgram(u"ALTER TABLE gone RENAME TO messages"_s);
    EXPECT_TRUE(turn().contains(u"The bell rings."_s));
}

// Texts are kept by number, the usual small numbers apart from the rest:
// each of a turn's messages shows its own text, again on the next turn,
// and the text another program wrote since.
TEST_F(AnotherProgramWritesTest, MessagesOfAnyNumberShowTheirOwnTextsAndTheirEdits)
{
    AdventureFixture f = game();
    const std::vector<std::pair<int, QString>> messages = {
        {7, u"Seven."_s}, {20000, u"Twenty."_s}, {32767, u"Last."_s}};
    QString condacts;
    for (const auto &[n, text] : messages) {
        f.message(n, text);
        condacts += u"MES "_s + QString::number(n) + u' ';
    }
    f.entry(1, 255, 255, condacts);
    ASSERT_TRUE(load(f));
    for (int round = 0; round < 2; ++round) {
        const QString shown = turn();
        for (const auto &[n, text] : messages)
            EXPECT_EQ(shown.count(text), 1) << n << ' ' << shown.toStdString();
    }
    const QString path = core::AdventureConnection().path();
    core::Connection other;
    ASSERT_EQ(other.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
    other.execute(u"UPDATE messages SET msgmsg = 'Changed.' WHERE msgnum = 20000"_s);
    const QString shown = turn();
    EXPECT_TRUE(shown.contains(u"Seven."_s) && shown.contains(u"Changed."_s) && shown.contains(u"Last."_s)
                && !shown.contains(u"Twenty"_s))
        << shown.toStdString();
}

} // namespace
} // namespace orvix::test
