// A new adventure of each type goes out in the formats of its own kind as it
// stands: the verifier passes it for each, the file it writes imports again,
// and the imported game plays its first screen.

#include "ExtractFixture.h"
#include "VerifierText.h"

#include "engine/Engine.h"
#include "engine/EngineState.h"
#include "ide/AdventureFiles.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"
#include "support/RecordingHost.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class StartingAdventureExport : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        QDir().mkpath(tempPath(u"out"_s));
        test::prompts().allowAnyMessage();
    }
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ExtractTest::TearDown();
    }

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
            if (!charSets) {
                EXPECT_FALSE(findings.contains(u"UDGs"_s)) << findings.toStdString();
            }
            core::CloseDatabase();

            const ide::RunOutcome imported =
                ide::ImportIt(c.format, target, tempPath(u"games/"_s + name + u"Again.tqx"_s), reporter);
            ASSERT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
            const QString screen = firstScreen();
            EXPECT_TRUE(screen.contains(u"workshop"_s)) << screen.toStdString();
            core::CloseDatabase();
        }
    }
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

} // namespace
