// An Orvix adventure exported to the Orv extract and imported again is an ORV
// adventure with words longer than the five letters the type reads: each is
// still understood typed in full, and those that cannot be told apart in five
// letters are the verifier's findings.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "engine/EngineState.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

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
    // The extract keeps a word longer than its column, but for those five
    // letters cannot tell from an earlier word: the verifier names none.
    for (const QString &longWord : {u"INVENTORY"_s, u"REMOVE"_s})
        EXPECT_TRUE(stored.contains(longWord)) << longWord.toStdString();
    EXPECT_FALSE(stored.contains(u"NORTHEAST"_s));
    ide::verifyState() = ide::VerifyState();
    QString findings;
    ide::VerifyAdventure(u"Verifying"_s, [&findings](const QString &text, bool) {
        if (text.startsWith(u"Table Vocabulary: "_s))
            findings += text + u'\n';
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.toStdString();
    core::CloseDatabase();

    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    harness.output();
    engine::EngineState &s = engine::engineState();
    for (const Word &w : words) {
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

// A word of `type` numbered `number` added to the open adventure.
void addWord(const QString &word, int number, int type, const QString &typeName)
{
    core::AdventureConnection().execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
                            u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
                            {number, word, type, typeName});
}

// Every entry of the open adventure as table, words and numeric form, but
// those that use a condact only Orvix adventures have (no export keeps them).
QStringList entryForms()
{
    QSet<QString> orvixOnly;
    for (const auto &row : core::AdventureConnection().query(u"SELECT caname FROM CondActs WHERE orvix AND NOT orv"_s).rows)
        orvixOnly.insert(row[0].toString().toUpper());
    QStringList forms;
    for (const auto &row :
         core::AdventureConnection().query(u"SELECT estype, w1num, w2num, numericcondacts, condacts FROM ProcessTables"_s).rows) {
        const QStringList names = row[4].toString().toUpper().split(u' ', Qt::SkipEmptyParts);
        if (std::any_of(names.begin(), names.end(), [&](const QString &n) { return orvixOnly.contains(n); }))
            continue;
        forms << row[0].toString() + u'|' + row[1].toString() + u'|' + row[2].toString() + u'|'
                     + row[3].toString().simplified();
    }
    forms.sort();
    return forms;
}

struct Through
{
    QString format;
    QString file;
};

// The Orvix starting adventure with an entry for each condact that takes a
// word, each word of six letters or more, through each five-letter format
// and back: every entry runs the same numbers and the game plays.
TEST_F(LongWords, EntriesWithLongWordParametersKeepTheirNumericFormThroughEachFormat)
{
    test::prompts().allowAnyMessage();
    for (const Through &through : {Through{u"UnOrv"_s, u"Words.orx"_s}, Through{u"PCORV"_s, u"Words.sce"_s}}) {
        SCOPED_TRACE(through.format.toStdString());
        create(u"Orvix"_s, u"Words"_s + through.format + u".tqx"_s);
        if (through.format == u"PCORV"_s)
            DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
        addWord(u"SHINING"_s, 10, 3, u"Adjective"_s);
        addWord(u"THROUGH"_s, 10, 4, u"Preposition"_s);
        int canum = scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
        for (const QString &condacts : {u"NOUN2 HEADLAMP OK"_s, u"ADJECT1 SHINING OK"_s, u"ADJECT2 SHINING OK"_s,
                                        u"ADVERB QUICKLY OK"_s, u"PREP THROUGH OK"_s})
            addEntry(canum++, 0, u"INSERT"_s, u"HEADLAMP"_s, 33, 50, condacts);
        const QStringList before = entryForms();
        ASSERT_EQ(before.filter(u"0|33|50|"_s).size(), 5);

        const QString file = tempPath(u"games/"_s + through.file);
        test::RecordingReporter reporter;
        ASSERT_TRUE(through.format == u"UnOrv"_s ? formats::ExportOrvExtract(file, reporter)
                                                 : formats::ExportPcSource(file, reporter))
            << reporter.status.toStdString();
        core::CloseDatabase();
        const QString game = tempPath(u"games/Back"_s + through.format + u".tqx"_s);
        const ide::RunOutcome imported = ide::ImportIt(through.format, file, game, reporter);
        ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << reporter.status.toStdString();
        const QStringList after = entryForms();
        for (const QString &form : before)
            EXPECT_TRUE(after.contains(form)) << form.toStdString();
        core::CloseDatabase();

        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        EXPECT_FALSE(harness.output().isEmpty());
        EXPECT_FALSE(harness.type(u"INSERT HEADLAMP"_s).isEmpty());
        EXPECT_FALSE(harness.type(u"LOOK"_s).isEmpty());
    }
}

// Words with letters beyond A-Z through every writer and its reader: the
// words keep their letters (cut to five in the PC Orv source), the
// entries that name them their numbers, and the game read back answers
// them typed in lower case.
TEST_F(LongWords, WordsWithLettersBeyondAsciiComeBackAndPlay)
{
    test::prompts().allowAnyMessage();
    for (const Through &through :
         {Through{u"UnOrv"_s, u"Letters.orx"_s}, Through{u"PCORV"_s, u"Letters.sce"_s}, Through{u"Orvix"_s, u"Letters.ext"_s}}) {
        SCOPED_TRACE(through.format.toStdString());
        create(u"Orvix"_s, u"Letters"_s + through.format + u".tqx"_s);
        if (through.format == u"PCORV"_s)
            DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
        addWord(u"\u00dcBERCOAT"_s, 66, 2, u"Noun"_s); // ÜBERCOAT
        addWord(u"CAF\u00c9"_s, 67, 2, u"Noun"_s);     // CAFÉ
        exec(u"UPDATE Objects SET objnoun = ?, objnumnoun = 66 WHERE objnum = 1"_s, {u"\u00dcBERCOAT"_s});
        const int message = scalar(u"SELECT max(msgnum) + 1 FROM Messages"_s).toInt();
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, 'The coat fits.'), (?, 'Coffee stains.')"_s,
             {message, message + 1});
        const int canum = scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
        addEntry(canum, 0, u"INSERT"_s, u"\u00dcBERCOAT"_s, 33, 66,
                 u"NOUN2 CAF\u00c9 MESSAGE "_s + QString::number(message + 1) + u" DONE"_s);
        addEntry(canum + 1, 0, u"INSERT"_s, u"\u00dcBERCOAT"_s, 33, 66,
                 u"MESSAGE "_s + QString::number(message) + u" DONE"_s);
        const QStringList before = entryForms();

        const QString file = tempPath(u"games/"_s + through.file);
        test::RecordingReporter reporter;
        ASSERT_TRUE(through.format == u"UnOrv"_s   ? formats::ExportOrvExtract(file, reporter)
                    : through.format == u"PCORV"_s ? formats::ExportPcSource(file, reporter)
                                                   : formats::ExportProgramFile(file, reporter))
            << reporter.status.toStdString();
        core::CloseDatabase();
        const QString game = tempPath(u"games/LettersBack"_s + through.format + u".tqx"_s);
        const ide::RunOutcome imported = ide::ImportIt(through.format, file, game, reporter);
        ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << reporter.status.toStdString();
        const bool five = through.format == u"PCORV"_s; // the extract keeps a word longer than its column
        EXPECT_EQ(scalar(u"SELECT word FROM Vocabulary WHERE vocnum = 66 AND voctypen = 2"_s).toString(),
                  five ? u"\u00dcBERC"_s : u"\u00dcBERCOAT"_s);
        EXPECT_EQ(scalar(u"SELECT word FROM Vocabulary WHERE vocnum = 67 AND voctypen = 2"_s).toString(), u"CAF\u00c9"_s);
        EXPECT_EQ(scalar(u"SELECT objnumnoun FROM Objects WHERE objnum = 1"_s).toInt(), 66);
        const QStringList after = entryForms();
        for (const QString &form : before)
            EXPECT_TRUE(after.contains(form)) << form.toStdString();
        core::CloseDatabase();

        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        harness.output();
        const QString fits = harness.type(u"insert \u00fcbercoat"_s);
        EXPECT_TRUE(fits.contains(u"The coat fits."_s)) << fits.toStdString();
        const QString stains = harness.type(u"insert \u00fcbercoat caf\u00e9"_s);
        EXPECT_TRUE(stains.contains(u"Coffee stains."_s)) << stains.toStdString();
    }
}

// A letter the export's code page cannot hold is named before writing, and
// the export does not go ahead.
TEST_F(LongWords, AnExportNamesAWordWithALetterItsCodePageCannotHold)
{
    create(u"Orvix"_s, u"Greek.tqx"_s);
    addWord(u"\u039b\u03a5\u03a1\u0391"_s, 68, 2, u"Noun"_s); // ΛΥΡΑ
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(format.toStdString());
        QString findings;
        ide::verifyState() = ide::VerifyState();
        ide::verifyState().SourceType = format;
        const bool passed =
            ide::VerifyAdventure(u"Verifying"_s, [&findings](const QString &text, bool) { findings += text + u'\n'; });
        ide::verifyState() = ide::VerifyState();
        EXPECT_FALSE(passed);
        EXPECT_TRUE(findings.contains(u"Table Vocabulary: the word \u039b\u03a5\u03a1\u0391 (Noun 68) holds the letter "
                                      u"\u039b, which the export's code page (Windows-1252) cannot hold"_s))
            << findings.toStdString();
    }
}

// Words that become one in the extract's five letters are named by the
// export's check, with what uses them; the object keeps its own noun.
TEST_F(LongWords, AnOrvixToExtractExportNamesWordsTheSameInFiveLetters)
{
    test::prompts().allowAnyMessage();
    create(u"Orvix"_s, u"Candles.tqx"_s);
    addWord(u"CANDLE"_s, 64, 2, u"Noun"_s);
    addWord(u"CANDLES"_s, 65, 2, u"Noun"_s);
    exec(u"UPDATE Objects SET objnoun = 'CANDLES', objnumnoun = 65 WHERE objnum = 1"_s);
    addEntry(scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt(), 0, u"INSERT"_s, u"CANDLES"_s, 33, 65,
             u"NOUN2 CANDLE OK"_s);

    QString findings;
    ide::verifyState() = ide::VerifyState();
    ide::verifyState().SourceType = u"UnOrv"_s;
    ide::VerifyAdventure(u"Verifying"_s, [&findings](const QString &text, bool) { findings += text + u'\n'; });
    ide::verifyState() = ide::VerifyState();
    EXPECT_TRUE(findings.contains(u"CANDLE (Noun 64) and CANDLES (Noun 65) are the same in their first 5 letters"_s))
        << findings.toStdString();
    EXPECT_TRUE(findings.contains(u"object 1 (CANDLES)"_s)) << findings.toStdString();
    EXPECT_TRUE(findings.contains(u" (INSERT CANDLES)"_s)) << findings.toStdString();
    // An export that keeps every letter names nothing.
    ide::verifyState().SourceType = u"Orvix"_s;
    QString whole;
    ide::VerifyAdventure(u"Verifying"_s, [&whole](const QString &text, bool) { whole += text + u'\n'; });
    ide::verifyState() = ide::VerifyState();
    EXPECT_FALSE(whole.contains(u"CANDLES (Noun 65)"_s)) << whole.toStdString();

    // The export writes CANDLE, names CANDLES as left out and what reads
    // back as CANDLE for it; the game read back verifies.
    const QString extract = tempPath(u"games/Candles.orx"_s);
    test::RecordingReporter reporter;
    ASSERT_TRUE(formats::ExportOrvExtract(extract, reporter)) << reporter.status.toStdString();
    EXPECT_TRUE(reporter.status.contains(u"CANDLES (CANDLE is an earlier word)"_s))
        << reporter.status.toStdString();
    EXPECT_TRUE(reporter.status.contains(u"object 1 (CANDLES as CANDLE: word 64)"_s)) << reporter.status.toStdString();
    EXPECT_TRUE(reporter.status.contains(u" INSERT CANDLES (CANDLES as CANDLE: word 64)"_s))
        << reporter.status.toStdString();
    core::CloseDatabase();
    const ide::RunOutcome imported = ide::ImportIt(u"UnOrv"_s, extract, tempPath(u"games/CandlesBack.tqx"_s), reporter);
    ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << reporter.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT objnumnoun FROM Objects WHERE objnum = 1"_s).toInt(), 64);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE word = 'CANDLES'"_s).toInt(), 0);
    ide::verifyState() = ide::VerifyState();
    EXPECT_TRUE(ide::VerifyAdventure(u"Verifying"_s, [](const QString &, bool) {}));
}

} // namespace
