// What Verify says of an entry's reach is what play shows: the starting
// adventure's GO _ entry lets only nouns below 14 become the verb, so no
// sentence runs LAMP _ and Verify names it; a guard that lets LAMP through
// brings a sentence that runs it, and Verify names nothing.

#include "ExtractFixture.h"
#include "VerifierText.h"

#include "engine/EngineState.h"
#include "ide/AdventureFiles.h"
#include "support/PlayHarness.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class EntryReachPlay : public test::ExtractTest
{
protected:
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ExtractTest::TearDown();
    }
};

// The sentences a player might try to run LAMP _ with.
const QStringList tries = {u"LAMP"_s,     u"HEADLAMP"_s, u"LAMP LAMP"_s, u"GO LAMP"_s, u"WALK HEADLAMP"_s,
                           u"GET LAMP"_s, u"GO"_s,       u"N"_s,         u"GO N"_s};

TEST_F(EntryReachPlay, AnEntryVerifyNamesIsOneNoSentenceRuns)
{
    const struct
    {
        const char *type;
        QString goCondacts; // the starting GO _ entry's, changed
        bool reached;
    } cases[] = {
        {"ORV", {}, false},
        {"Orvix", {}, false},
        {"ORV", u"GT 34 40 COPYFF 34 33"_s, true},
        {"Orvix", u"GT 34 40 COPYFF 34 33"_s, true},
    };
    int round = 0;
    for (const auto &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        SCOPED_TRACE(type.toStdString() + " " + c.goCondacts.toStdString());
        const QString path = create(type, u"Reach"_s + QString::number(++round) + u".tqx"_s);
        exec(u"UPDATE Adventure SET charsets = 0"_s);
        ide::ReadAdventureSettings();
        // Flag 200 shows that the entry ran.
        addEntry(9000, 0, u"LAMP"_s, u"_"_s, 50, 255, u"SET 200 MESSAGE 1 DONE"_s);
        if (!c.goCondacts.isEmpty()) {
            bool ok = true;
            QString message;
            exec(u"UPDATE ProcessTables SET condacts = ?, numericcondacts = ? WHERE condacts = 'LT 34 14 COPYFF 34 33'"_s,
                 {c.goCondacts, adventure::CondActsToNumeric(c.goCondacts, ok, message)});
        }
        const auto [passed, findings] = test::VerifierText(QString());
        EXPECT_EQ(findings.contains(u"No sentence reaches this entry: LAMP is a noun"_s), !c.reached)
            << findings.toStdString();
        EXPECT_EQ(passed, c.reached) << findings.toStdString();
        core::CloseDatabase();

        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(path, &error)) << error.toStdString();
        QStringList ran;
        for (const QString &sentence : tries) {
            harness.type(sentence);
            if (engine::engineState().flag(200) != 0)
                ran << sentence;
            engine::engineState().setFlag(200, 0);
        }
        EXPECT_EQ(!ran.isEmpty(), c.reached) << ran.join(u", "_s).toStdString();
        core::CloseDatabase();
    }
}

} // namespace
