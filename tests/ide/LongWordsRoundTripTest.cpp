// An Orvix adventure exported to the Orv extract and imported again is an ORV
// adventure with words longer than the five letters the type reads: each is
// still understood typed in full, and those that cannot be told apart in five
// letters are the verifier's findings.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "engine/EngineState.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

using LongWords = test::ExtractTest;

// The word flag a word of each type sets in a sentence of its own.
int flagOfType(int type)
{
    switch (type) {
    case 0: return engine::Flag::Verb;
    case 1: return engine::Flag::Adverb;
    case 2: return engine::Flag::Noun;
    case 3: return engine::Flag::Adjective;
    default: return engine::Flag::Preposition;
    }
}

TEST_F(LongWords, AnOrvixAdventureThroughTheOrvExtractUnderstandsEveryWordTypedInFull)
{
    test::prompts().allowAnyMessage();
    create(u"Orvix"_s, u"Start.tqx"_s);
    const QString extract = tempPath(u"games/Start.orx"_s);
    test::RecordingReporter reporter;
    ASSERT_TRUE(formats::ExportOrvExtract(extract, reporter)) << reporter.status.toStdString();
    core::CloseDatabase();
    const QString game = tempPath(u"games/Back.tqx"_s);
    const ide::RunOutcome imported = ide::ImportIt(u"UnOrv"_s, extract, game, reporter);
    ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << reporter.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), u"ORV"_s);

    struct Word
    {
        QString text;
        int type, number;
    };
    std::vector<Word> words;
    for (const auto &row :
         rows(u"SELECT word, voctypen, vocnum FROM Vocabulary WHERE voctypen <= 4 ORDER BY voctypen, vocnum"_s))
        words.push_back({row[0].toString(), row[1].toInt(), row[2].toInt()});
    QStringList stored;
    for (const Word &w : words)
        stored << w.text;
    // The extract keeps a word longer than its column.
    for (const QString &longWord : {u"INVENTORY"_s, u"REMOVE"_s, u"NORTHEAST"_s})
        EXPECT_TRUE(stored.contains(longWord)) << longWord.toStdString();

    // The words the verifier names as not to be typed apart.
    ide::verifyState() = ide::VerifyState();
    QString findings;
    ide::VerifyAdventure(u"Verifying"_s, [&findings](const QString &text, bool) {
        if (text.startsWith(u"Table Vocabulary: "_s))
            findings += text + u'\n';
    });
    EXPECT_TRUE(findings.contains(u"NORTHEAST (Noun 6)"_s)) << findings.toStdString();
    core::CloseDatabase();

    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    harness.output();
    engine::EngineState &s = engine::engineState();
    for (const Word &w : words) {
        if (findings.contains(w.text + u" ("_s))
            continue;
        QString line = w.text;
        bool understood = false;
        harness.engine.ParsePhrase(line, understood);
        EXPECT_EQ(s.flag(flagOfType(w.type)), w.number) << w.text.toStdString();
    }
    // And played: the inventory answers, not "I do not understand".
    const QString inventory = harness.type(u"INVENTORY"_s);
    EXPECT_TRUE(inventory.contains(u"You are carrying:"_s)) << inventory.toStdString();
    EXPECT_FALSE(inventory.contains(u"do not understand"_s)) << inventory.toStdString();
}

} // namespace
