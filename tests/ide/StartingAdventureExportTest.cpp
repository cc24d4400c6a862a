// A new adventure of each type goes out in the formats of its own kind as it
// stands: the verifier passes it for each, the file it writes imports again,
// and the imported game plays its first screen. A Brenn adventure goes out
// in the formats of the Orv rules and plays as it did.

#include "ExportFixture.h"
#include "VerifierText.h"

#include "adventure/SystemNumbers.h"
#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "ide/AdventureFiles.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"
#include "support/PlayHarness.h"
#include "support/RecordingHost.h"

#include <QFile>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class StartingAdventureExport : public test::ExportTest
{
protected:
    // The open adventure as the authoring window reads it, with its
    // character sets switched as given.
    static void useSettings(bool charSets)
    {
        exec(u"UPDATE Adventure SET charsets = ?"_s, {charSets});
        ide::ReadAdventureSettings();
    }

    // The verifier's lines for `format` ("" for play), and its outcome.
    static std::pair<bool, QString> verify(const QString &format)
    {
        return test::VerifierText(format);
    }

    static void playsAsItDidThroughThreeRounds(const QString &format, const QString &file);

    // The first screen of the open adventure, played in the engine.
    static QString firstScreen()
    {
        engine::resetEngineState();
        test::RecordingHost host;
        engine::Engine engine{host};
        host.setEngine(&engine);
        EXPECT_TRUE(engine.start());
        host.runWaits();
        return host.take();
    }
};

struct FormatCase
{
    const char *type;
    QString format;
    QString file;
};

TEST_F(StartingAdventureExport, EachPassesTheVerifierExportsImportsAndPlays)
{
    const FormatCase cases[] = {
        {"ORV", u"UnOrv"_s, u"Game.orx"_s},
        {"ORV", u"PCORV"_s, u"Game.sce"_s},
        {"ORV", u"ACE"_s, u"Game.txt"_s},
        {"Orvix", u"Orvix"_s, u"Game.ext"_s},
    };
    for (const FormatCase &c : cases) {
        for (const bool charSets : {false, true}) {
            const QString type = QString::fromLatin1(c.type);
            SCOPED_TRACE(type.toStdString() + " as " + c.format.toStdString()
                         + (charSets ? " with character sets" : " without character sets"));
            const QString name = type + c.format + (charSets ? u"Sets"_s : u"Plain"_s);
            create(type, name + u".tqx"_s);
            useSettings(charSets);
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Pictures"_s).toInt(),
                      scalar(u"SELECT count(*) FROM Locations"_s).toInt());

            const QString target = tempPath(u"out/"_s + name + u"-"_s + c.file);
            QString findings;
            test::RecordingReporter reporter;
            const ide::RunOutcome exported = ide::ExportIt(c.format, target, reporter, [&](const QString &format) {
                const auto [ok, text] = verify(format);
                findings = text;
                return ok;
            });
            ASSERT_TRUE(exported.done) << findings.toStdString() << exported.message.toStdString()
                                       << reporter.status.toStdString();
            EXPECT_TRUE(findings.contains(u"No Errors Found"_s)) << findings.toStdString();
            // The program's own texts all go out: none holds what a format cannot.
            EXPECT_FALSE(reporter.status.contains(u"text(s) left out"_s)) << reporter.status.toStdString();
            if (!charSets) {
                EXPECT_FALSE(findings.contains(u"UDGs"_s)) << findings.toStdString();
            }
            core::CloseDatabase();

            // The ACE target holds a PC Orv source, imported as one.
            const ide::RunOutcome imported =
                ide::ImportIt(c.format == u"ACE"_s ? u"PCORV"_s : c.format, target,
                              tempPath(u"games/"_s + name + u"Again.tqx"_s), reporter);
            ASSERT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
            const QString screen = firstScreen();
            EXPECT_TRUE(screen.contains(u"workshop"_s)) << screen.toStdString();
            core::CloseDatabase();
        }
    }
}

// An Orvix adventure goes out in the Orv extract, whose game reads five
// letters of a word: of NORTH, NORTHEAST and NORTHWEST, which five letters
// cannot tell apart, the export writes NORTH and names the others, and an
// exit by NORTHEAST goes out by NE. The game read back verifies and plays.
TEST_F(StartingAdventureExport, AnOrvixAdventureThroughTheExtractLeavesOutWordsItCannotTellApart)
{
    create(u"Orvix"_s, u"Compass.tqx"_s);
    useSettings(false);
    dropOrvixOnlyEntries();
    exec(u"UPDATE Locations SET exits = 'SOUTH 0 NORTHEAST 0', numericexits = '3 0 6 0', numexits = 4 "
         u"WHERE locnum = 1"_s);
    const QString target = tempPath(u"out/Compass.orx"_s);
    test::RecordingReporter reporter;
    QString findings;
    const ide::RunOutcome exported = ide::ExportIt(u"UnOrv"_s, target, reporter, [&](const QString &format) {
        const auto [ok, text] = verify(format);
        findings = text;
        return ok;
    });
    ASSERT_TRUE(exported.done) << findings.toStdString() << exported.message.toStdString();
    EXPECT_TRUE(reporter.status.contains(u"NORTHEAST (NORTH is an earlier word)"_s)) << reporter.status.toStdString();
    core::CloseDatabase();

    const QString game = tempPath(u"games/CompassBack.tqx"_s);
    const ide::RunOutcome imported = ide::ImportIt(u"UnOrv"_s, target, game, reporter);
    ASSERT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
    const auto [passed, lines] = verify(QString());
    EXPECT_TRUE(passed) << lines.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE word = 'NORTHEAST'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT numericexits FROM Locations WHERE locnum = 1"_s).toString(), u"3 0 6 0"_s);
    core::CloseDatabase();

    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    harness.output();
    harness.type(u"NORTH"_s);
    EXPECT_EQ(engine::engineState().flag(engine::Flag::Location), 1);
    harness.type(u"NE"_s);
    EXPECT_EQ(engine::engineState().flag(engine::Flag::Location), 0);
}

// The ACE target writes a PC Orv source: what that source cannot hold is
// refused as the PC Orv target refuses it.
TEST_F(StartingAdventureExport, TheAceTargetRefusesWhatThePcOrvTargetRefuses)
{
    create(u"Orvix"_s, u"Ace.tqx"_s);
    useSettings(false);
    for (const QString &format : {u"PCORV"_s, u"ACE"_s}) {
        SCOPED_TRACE(format.toStdString());
        test::RecordingReporter reporter;
        QString findings;
        const ide::RunOutcome exported =
            ide::ExportIt(format, tempPath(u"out/Ace-"_s + format + u".txt"_s), reporter, [&](const QString &f) {
                const auto [ok, text] = verify(f);
                findings = text;
                return ok;
            });
        EXPECT_TRUE(exported.refused);
        EXPECT_TRUE(findings.contains(u"Use of AGAIN Condition/Action. This is not a valid PCOrv Condition/Action."_s))
            << findings.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"out/Ace-"_s + format + u".txt"_s)));
    }
}

// What export.html and verify.html say of a new Orvix adventure and the Orv
// formats is what the export does: refused for its UNDO _ and AGAIN _
// entries until they are deleted, and the extract refused without a picture
// row per location.
TEST_F(StartingAdventureExport, TheHelpSaysWhatANewOrvixAdventureNeedsForTheOrvFormats)
{
    for (const char *name : {"export.html", "verify.html"}) {
        SCOPED_TRACE(name);
        QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/") + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll()).remove(QRegularExpression(u"<[^>]*>"_s)).simplified();
        for (const QString &said :
             {u"A new Orvix adventure cannot be written to"_s,
              u"as it stands: its own entries UNDO _ (OOPS 2 DESC) and AGAIN _ (AGAIN) use conditions and actions "
              u"only Orvix has"_s,
              u"(\"Use of AGAIN Condition/Action. This is not a valid &hellip; Condition/Action.\")"_s,
              u"Delete those two entries of process table 0 (the words UNDO and AGAIN may stay)"_s,
              u"also needs one picture row per location"_s,
              u"(\"There are not the same number of Graphics records as Location records\")"_s})
            EXPECT_TRUE(page.contains(said)) << said.toStdString() << "\n" << page.toStdString();
    }
    create(u"Orvix"_s, u"Help.tqx"_s);
    useSettings(false);
    const auto exportTo = [](const QString &format, const QString &file, QString &findings) {
        test::RecordingReporter reporter;
        const ide::RunOutcome outcome =
            ide::ExportIt(format, tempPath(u"out/"_s + file), reporter, [&](const QString &f) {
                const auto [ok, text] = test::VerifierText(f);
                findings = text;
                return ok;
            });
        return outcome.done;
    };
    const QStringList formats = {u"PCORV"_s, u"UnOrv"_s, u"ACE"_s};
    for (const QString &format : formats) {
        SCOPED_TRACE(format.toStdString());
        QString findings;
        EXPECT_FALSE(exportTo(format, u"Help-"_s + format + u".txt"_s, findings));
        for (const QString &name : {u"AGAIN"_s, u"OOPS"_s})
            EXPECT_TRUE(findings.contains(u"Use of "_s + name + u" Condition/Action. This is not a valid "_s))
                << findings.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"out/Help-"_s + format + u".txt"_s)));
    }
    dropOrvixOnlyEntries();
    for (const QString &format : formats) {
        SCOPED_TRACE(format.toStdString());
        QString findings;
        EXPECT_TRUE(exportTo(format, u"Help-"_s + format + u".txt"_s, findings)) << findings.toStdString();
    }
    exec(u"DELETE FROM Pictures WHERE locnum = (SELECT max(locnum) FROM Pictures)"_s);
    QString findings;
    EXPECT_FALSE(exportTo(u"UnOrv"_s, u"Help-Pictures.orx"_s, findings));
    EXPECT_TRUE(findings.contains(u"There are not the same number of Graphics records as Location records"_s))
        << findings.toStdString();
}

// A starting Brenn adventure has no format of its own to go out in: it
// passes the verifier for play and plays its first screen.
TEST_F(StartingAdventureExport, TheBrennAdventurePassesTheVerifierAndPlays)
{
    create(u"Brenn"_s, u"Brenn.tqx"_s);
    useSettings(false);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Pictures"_s).toInt(),
              scalar(u"SELECT count(*) FROM Locations"_s).toInt());
    const auto [ok, findings] = verify(QString());
    EXPECT_TRUE(ok) << findings.toStdString();
    const QString screen = firstScreen();
    EXPECT_TRUE(screen.contains(u"workshop"_s)) << screen.toStdString();
}

// Makes `game` the open adventure, as the authoring window opens it.
void Open(const QString &game)
{
    core::CloseDatabase();
    core::databaseState().DatabasePath = game;
    core::databaseState().DatabasePassword = core::DerivedPassword(game);
    ide::ReadAdventureSettings();
}

// What a game answers to each line, its first screen first, played in the
// engine. Each answer is cut where the prompt begins (the prompts are chosen
// at random, and the Orv rules add an input mark to them), its blanks and
// line breaks made single blanks.
QStringList Answers(const QString &game, const QStringList &lines)
{
    QStringList prompts;
    {
        Open(game);
        core::Connection &db = core::AdventureConnection();
        for (int n = adventure::SysMsg::FirstPrompt; n <= adventure::SysMsg::FirstPrompt + 3; ++n)
            prompts << db.scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = ?"_s, {n}).toString();
    }
    const auto answer = [&prompts](QString text, const QString &typed) {
        if (text.startsWith(typed))
            text.remove(0, typed.size());
        qsizetype cut = -1;
        for (const QString &prompt : std::as_const(prompts)) {
            const QString shown = prompt.section(core::coreState().strCurChr, 0, 0).trimmed();
            if (!shown.isEmpty())
                cut = std::max(cut, text.lastIndexOf(shown));
        }
        // The lines as the screen's width breaks them: a setting the PC Orv
        // source does not carry, which its report names.
        return (cut < 0 ? text : text.left(cut)).simplified();
    };
    engine::resetEngineState();
    test::PlayHarness harness;
    QString error;
    EXPECT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    QStringList out{answer(harness.output(), QString())};
    for (const QString &line : lines)
        out << answer(harness.type(line), line);
    return out;
}

// A new Brenn adventure exported in `format` and imported again, three
// rounds, answers the walkthrough as it does: its first words, its exits and
// its object lists written as the Orv rules need them, and the status says so.
void StartingAdventureExport::playsAsItDidThroughThreeRounds(const QString &format, const QString &file)
{
    const QStringList walkthrough{u"LOOK"_s,      u"HELP"_s, u"GET LAMP"_s,  u"INVE"_s,      u"NORT"_s,
                                  u"EXAM CHES"_s, u"WEST"_s, u"WEAR LAMP"_s, u"REMO LAMP"_s, u"SOUT"_s,
                                  u"DROP LAMP"_s, u"LOOK"_s, u"XYZZY"_s};
    const QString brenn = create(u"Brenn"_s, u"Walk.tqx"_s);
    const QStringList expected = Answers(brenn, walkthrough);
    ASSERT_TRUE(expected.at(5).contains(u"narrow storeroom"_s)) << expected.join(u"\n|"_s).toStdString();
    QString game = brenn;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Open(game);
        const QString target = tempPath(u"out/"_s + QString::number(round) + file);
        test::RecordingReporter reporter;
        // The verifier passes the adventure and each read-back for the format.
        QString findings;
        const ide::RunOutcome exported = ide::ExportIt(format, target, reporter, [&findings](const QString &f) {
            const auto [ok, text] = verify(f);
            findings = text;
            return ok;
        });
        ASSERT_TRUE(exported.done) << findings.toStdString() << exported.message.toStdString()
                                   << reporter.status.toStdString();
        EXPECT_FALSE(reporter.status.contains(u"text(s) left out"_s)) << reporter.status.toStdString();
        if (round == 1) {
            // The extract holds a word as a verb and a noun; the sources one type a word.
            const QString asVerbs =
                format == u"UnOrv"_s ? u"every word also written as a verb"_s : u"written as verbs"_s;
            for (const QString &change : {asVerbs, u"GOTO destination DESC"_s, u"LISTOBJ"_s})
                EXPECT_TRUE(reporter.status.contains(change)) << change.toStdString() << " in\n"
                                                              << reporter.status.toStdString();
        }
        core::CloseDatabase();
        game = tempPath(u"games/Walk"_s + format + QString::number(round) + u".tqx"_s);
        // The ACE target holds a PC Orv source, imported as one.
        const ide::RunOutcome imported =
            ide::ImportIt(format == u"ACE"_s ? u"PCORV"_s : format, target, game, reporter);
        ASSERT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
        const QStringList played = Answers(game, walkthrough);
        ASSERT_EQ(played.size(), expected.size());
        for (qsizetype i = 0; i < played.size(); ++i)
            EXPECT_EQ(played.at(i).toStdString(), expected.at(i).toStdString()) << (i == 0 ? "first screen" : walkthrough.at(i - 1).toStdString());
    }
}

TEST_F(StartingAdventureExport, ABrennAdventureThroughTheOrvExtractPlaysAsItDid)
{
    playsAsItDidThroughThreeRounds(u"UnOrv"_s, u"Walk.orx"_s);
}

TEST_F(StartingAdventureExport, ABrennAdventureThroughPcOrvPlaysAsItDid)
{
    playsAsItDidThroughThreeRounds(u"PCORV"_s, u"Walk.sce"_s);
}

TEST_F(StartingAdventureExport, ABrennAdventureThroughAcePlaysAsItDid)
{
    playsAsItDidThroughThreeRounds(u"ACE"_s, u"Walk.txt"_s);
}

} // namespace
