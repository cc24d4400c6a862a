// An imported source plays by the rules of its adventure type: the system
// messages the engine prints of its own hold its texts, whatever numbers the
// source leaves out, and what the import adds goes where the engine never
// looks.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "adventure/SystemNumbers.h"
#include "formats/PcSource.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// A PC Orv source whose system messages are 0 to 35, as an older game's are.
QStringList SourceWithSystemMessagesTo35()
{
    QStringList lines{u"/CTL"_s, u"_"_s, u"/VOC"_s, u"NORTH 2 noun"_s, u"LAMP 50 noun"_s, u"GET 20 verb"_s,
                      u"REMOV 21 verb"_s, u"/STX"_s};
    for (int n = 0; n <= 35; ++n)
        lines << u"/"_s + QString::number(n) << u"System text "_s + QString::number(n) + u"."_s;
    lines << u"/MTX"_s << u"/0"_s << u"Nothing happens."_s << u"/OTX"_s << u"/0"_s << u"a brass lamp"_s
          << u"/LTX"_s << u"/0"_s << u"A hall."_s << u"/CON"_s << u"/0"_s << u"/OBJ"_s
          << u"/0 0 1 _ _ LAMP _"_s << u"/PRO 0"_s << u"GET LAMP GET 0"_s << u"         DONE"_s << u""_s
          << u"REMOV LAMP REMOVE 0"_s << u"         DONE"_s;
    return lines;
}

class ImportedPlay : public ExtractTest
{
protected:
    QString importSource(const QStringList &lines)
    {
        const QString file = writeFile(tempPath(u"src/old.sce"_s), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        const QString game = tempPath(u"games/old.tqx"_s);
        RecordingReporter r;
        const auto result = formats::ImportPcSource(file, game, formats::SourceKind::PcOrv, r);
        EXPECT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        status = r.status;
        return game;
    }

    QString status;
};

TEST_F(ImportedPlay, AnOrvSourceWithFewerSystemMessagesPlaysTheEnginesTexts)
{
    const QString game = importSource(SourceWithSystemMessagesTo35());
    // Every message the engine prints under the Orv rules holds a text, none
    // of them a script text; the script texts stand where it never looks.
    QSet<int> printed;
    for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages) {
        if (!m.usedUnder(false))
            continue;
        printed.insert(m.number);
        const QString text = scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {m.number}).toString();
        EXPECT_FALSE(text.isEmpty()) << m.number;
        EXPECT_FALSE(text.startsWith(u"Script IS"_s)) << m.number;
    }
    for (const QString &script : {u"Script IS on."_s, u"Script IS off."_s}) {
        const auto numbers = rows(u"SELECT smsgnum FROM SystemMessages WHERE smsgmsg = ?"_s, {script});
        ASSERT_EQ(numbers.size(), 1u) << script.toStdString();
        EXPECT_FALSE(printed.contains(numbers.front().front().toInt())) << script.toStdString();
    }
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 35"_s).toString(), u"System text 35."_s);
    EXPECT_TRUE(status.contains(u"System messages 36, 37, 38"_s)) << status.toStdString();

    PlayHarness harness;
    ASSERT_TRUE(harness.startFile(game));
    const QString transcript = harness.play({u"GET LAMP"_s, u"REMOVE LAMP"_s});
    EXPECT_TRUE(transcript.contains(u"You take the brass lamp."_s)) << transcript.toStdString();
    EXPECT_TRUE(transcript.contains(u"You are not wearing the brass lamp."_s)) << transcript.toStdString();
    EXPECT_FALSE(transcript.contains(u"Script"_s)) << transcript.toStdString();
}

// A source exported from an adventure that an earlier import gave the
// script texts on 36 and 37, where the Orv rules print their own: those
// numbers get the engine's texts back, the script texts move where the
// engine never looks, and the status says so.
TEST_F(ImportedPlay, ScriptTextsOnTheEnginesNumbersMove)
{
    QStringList lines = SourceWithSystemMessagesTo35();
    lines.insert(lines.indexOf(u"/MTX"_s), u"/36"_s);
    lines.insert(lines.indexOf(u"/MTX"_s), u"Script IS on."_s);
    lines.insert(lines.indexOf(u"/MTX"_s), u"/37"_s);
    lines.insert(lines.indexOf(u"/MTX"_s), u"Script IS off."_s);
    importSource(lines);
    const QString mark = core::coreState().strCurChr;
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 36"_s).toString(), u"You take the _."_s + mark);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 37"_s).toString(), u"You put on the _."_s + mark);
    EXPECT_EQ(scalar(u"SELECT group_concat(smsgnum) FROM SystemMessages WHERE smsgmsg LIKE 'Script IS %'"_s).toString(),
              u"54,55"_s);
    EXPECT_TRUE(status.contains(u"System messages 36 and 37 held a script text where the engine prints its own under "_s
                                u"the Orv rules: given the texts of a new ORV adventure."_s))
        << status.toStdString();
    EXPECT_TRUE(status.contains(u"system messages 54 and 55"_s)) << status.toStdString();
}

} // namespace
