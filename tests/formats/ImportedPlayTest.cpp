// An imported source plays by the rules of its adventure type: the system
// messages the engine prints of its own hold its texts, whatever numbers the
// source leaves out, and what the import adds goes where the engine never
// looks.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "adventure/SystemNumbers.h"
#include "engine/AdventureLoader.h"
#include "formats/OrvExtractReader.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

QByteArray orvix::test::BrennListingWith(const char *from, const char *to, const QByteArray &part)
{
    QFile file(QString::fromUtf8(ORVIX_BRENN_LISTING_FIXTURE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    const qsizetype start = bytes.indexOf(from);
    const qsizetype end = bytes.indexOf(to);
    EXPECT_TRUE(start > 0 && end > start) << from << " to " << to;
    return bytes.replace(start, end - start, part);
}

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

// A TAB in a source's text is the tab tag: the game shows the gap the
// author typed, to the next tab stop, and the status names the line.
TEST_F(ImportedPlay, ATabInATextPlaysAsTheNextTabStop)
{
    QStringList lines = SourceWithSystemMessagesTo35();
    const qsizetype hall = lines.indexOf(u"A hall."_s);
    ASSERT_GT(hall, 0);
    lines[hall] = u"Lens:\tglass\tand brass."_s;
    const QString game = importSource(lines);
    EXPECT_TRUE(status.contains(u"old.sce line "_s + QString::number(hall + 1)
                                + u": a TAB in the text is stored as the tag <tab>"_s))
        << status.toStdString();
    PlayHarness harness;
    ASSERT_TRUE(harness.startFile(game));
    const QString transcript = harness.play({u"LOOK"_s});
    EXPECT_TRUE(transcript.contains(u"Lens:   glass   and brass."_s)) << transcript.toStdString();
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

// A PC Orv or ACE source whose system messages are those numbered.
QStringList SourceWithSystemMessages(const QList<int> &numbers)
{
    QStringList lines = SourceWithSystemMessagesTo35();
    const qsizetype from = lines.indexOf(u"/STX"_s) + 1;
    lines.erase(lines.begin() + from, lines.begin() + lines.indexOf(u"/MTX"_s));
    for (const int n : numbers) {
        lines.insert(lines.indexOf(u"/MTX"_s), u"/"_s + QString::number(n));
        lines.insert(lines.indexOf(u"/MTX"_s), u"System text "_s + QString::number(n) + u"."_s);
    }
    return lines;
}

// What one import gave: whether it was done, its status and its refusal.
struct Imported
{
    bool ok = false;
    QString status, message;
};

// The Brenn listing of the import tests with its system-message section
// holding `section` instead ("There are ..." and its entries).
QByteArray BrennListing(const QByteArray &section)
{
    return BrennListingWith("There are 23 System messages.", "User-defined graphics", section);
}

// Every reader gives an adventure whose system messages run without gaps:
// what the file leaves out below its highest gets the text of a new
// adventure of the type, named in the status, and the adventure verifies for
// play and starts. A gap no new adventure has a text for is refused, named.
// (The program's own export file holds every system message its writer
// found: it refuses one left out, see ProgramExportWholeTest.)
TEST_F(ImportedPlay, EveryReaderGivesSystemMessagesWithoutGaps)
{
    const auto pcSource = [this](formats::SourceKind kind, const QList<int> &numbers) {
        QStringList lines = SourceWithSystemMessages(numbers);
        if (kind == formats::SourceKind::Ace)
            lines = lines.mid(lines.indexOf(u"/VOC"_s)); // an ACE source has no control section
        const QString file = writeFile(tempPath(u"src/gaps.txt"_s), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        RecordingReporter r;
        const auto result = formats::ImportPcSource(file, tempPath(u"games/gaps.tqx"_s), kind, r);
        return Imported{result.ok(), r.status, result.message};
    };
    const auto extract = [this](bool far) {
        QStringList lines = SampleExtract();
        if (far) {
            const qsizetype at = lines.indexOf(u"System Message   5"_s);
            lines = lines.mid(0, at) + QStringList{u"System Message  60"_s, u"Far."_s, u""_s} + lines.mid(at);
        }
        RecordingReporter r;
        const auto result = formats::ImportOrvExtract(writeExtract(u"gaps.uno"_s, lines), tempPath(u"games/gaps.tqx"_s), r);
        return Imported{result.ok(), r.status, result.message};
    };
    const auto listing = [](bool far) {
        const QByteArray section = far ? QByteArray("There are 1 System messages.\r\n\r\n0060: System message 60\r\n"
                                                    "      Far.\r\n")
                                       : QByteArray("There are 0 System messages.\r\n\r\n");
        const QString file = writeFile(tempPath(u"src/gaps.unb"_s), BrennListing(section));
        import::StatusLog log;
        import::ImportOptions options;
        options.showLoadedMessage = false;
        const auto result = import::ImportBrennListing(file, tempPath(u"games/gaps.tqx"_s), log, options);
        return Imported{result.ok(), log.text, result.message};
    };
    const struct
    {
        const char *reader;
        std::function<Imported(bool far)> import;
        QString gaps, type, source;
        // What the engine says on starting the adventure, of the file's own
        // making (the extract has no location 0).
        QString startError = QString();
    } cases[] = {
        {"PC Orv", [&](bool far) { return pcSource(formats::SourceKind::PcOrv, far ? QList{0, 1, 6, 60} : QList{0, 1, 6}); },
         u"System messages 14 and 32"_s, u"ORV"_s, u"source"_s},
        {"ACE", [&](bool far) { return pcSource(formats::SourceKind::Ace, far ? QList{0, 1, 6, 60} : QList{0, 1, 6}); },
         u"System messages 14 and 32"_s, u"Orvix"_s, u"source"_s},
        {"Orv extract", extract, u"System messages 14 and 32"_s, u"ORV"_s, u"extract"_s,
         u"Location 0 does not exist in this adventure"_s},
        {"Brenn listing", listing, u"System messages 8 and 14"_s, u"Brenn"_s, u"listing"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reader);
        const Imported done = c.import(false);
        ASSERT_TRUE(done.ok) << done.message.toStdString() << done.status.toStdString();
        EXPECT_TRUE(done.status.contains(c.gaps + u" were not in "_s)) << done.status.toStdString();
        EXPECT_TRUE(done.status.contains(u"added with the texts of a new "_s + c.type
                                         + u" adventure, so that the system messages run without gaps."_s))
            << done.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT count(*) FROM SystemMessages"_s).toInt(),
                  scalar(u"SELECT max(smsgnum) + 1 FROM SystemMessages"_s).toInt());
        const engine::LoadOutcome check = engine::CheckAdventureData(core::AdventureConnection());
        EXPECT_TRUE(check.ok) << check.error.toStdString();
        const QString game = core::databaseState().DatabasePath;
        core::CloseDatabase();
        if (!c.startError.isEmpty())
            prompts().expectMessage(c.startError, core::PromptAnswer::Ok);
        {
            PlayHarness harness;
            QString error;
            EXPECT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        }
        core::CloseDatabase();
        QFile::remove(game);

        const Imported refused = c.import(true);
        EXPECT_FALSE(refused.ok);
        EXPECT_TRUE(refused.message.endsWith(
            u"System messages 54 to 59 are not in the "_s + c.source + u", and a new "_s + c.type
            + u" adventure has no text for them: the engine plays an adventure only when its system messages run "_s
              u"from 0 without gaps."_s))
            << refused.message.toStdString() << refused.status.toStdString();
        EXPECT_FALSE(QFile::exists(tempPath(u"games/gaps.tqx"_s)));
        core::CloseDatabase();
    }
}

} // namespace
