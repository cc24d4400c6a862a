// Verify for an export target writes that target's file and reads it back
// with the export's own reader: what the reader refuses is a finding, said
// as the export says it, so Verify and the export agree. And what Verify
// passed before without the export reading it back now exports: a full
// object text holding a "{", and words the extract cannot tell apart.

#include "ExtractFixture.h"
#include "VerifierText.h"

#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"

#include "adventure/Words.h"

#include "engine/EngineState.h"
#include "support/PlayHarness.h"

#include <QScopeGuard>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

struct Target
{
    const char16_t *format, *extension;
};
const Target Targets[] = {{u"UnOrv", u"orx"}, {u"PCORV", u"sce"}, {u"ACE", u"txt"}, {u"Orvix", u"ext"}};

class TargetVerify : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        test::prompts().allowAnyMessage();
        QDir().mkpath(tempPath(u"out"_s));
    }
    void TearDown() override
    {
        ide::verifyState() = ide::VerifyState();
        test::ExtractTest::TearDown();
    }
    // A new adventure of `type` that every target takes: the starting
    // entries only Orvix runs are gone.
    static void createPortable(const QString &type, const QString &name)
    {
        create(type, name + u".tqx"_s);
        exec(u"DELETE FROM ProcessTables WHERE upper(w1) IN ('UNDO', 'AGAIN')"_s);
    }
    static void addWord(const QString &word, int number, int type)
    {
        exec(u"INSERT INTO Vocabulary (vocindex, word, vocnum, voctypen, voctype) "
             u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
             {word, number, type, adventure::StoredWordTypeName(type)});
    }
    // The text and numeric form of the entries of the verb MUSE, in order,
    // each on a line; a place as its number, whichever way the text names it.
    static QString addedEntries()
    {
        QStringList out;
        for (const auto &r : rows(u"SELECT condacts, numericcondacts FROM ProcessTables WHERE upper(w1) = 'MUSE' "
                                  u"ORDER BY canum"_s))
            out << adventure::LocationWordsToNumbers(r[0].toString()) + u" = "_s + r[1].toString();
        return out.join(u'\n');
    }
    struct Exported
    {
        ide::RunOutcome outcome;
        bool verified = false;
        QString findings, status;
    };
    // The export as the dialog runs it, to out/<file>; with `verify` false
    // its verification passes whatever it would find.
    static Exported exportAs(const QString &format, const QString &file, bool verify = true)
    {
        Exported e;
        test::RecordingReporter reporter;
        e.outcome = ide::ExportIt(format, tempPath(u"out/"_s + file), reporter, [&e, verify](const QString &f) {
            std::tie(e.verified, e.findings) = test::VerifierText(f);
            return e.verified || !verify;
        });
        e.status = reporter.status;
        return e;
    }
    // The file of out/ imported as a new adventure, which is then open.
    static void importBack(const QString &format, const QString &file)
    {
        core::CloseDatabase();
        test::RecordingReporter reporter;
        const ide::RunOutcome imported = ide::ImportIt(format == u"ACE"_s ? u"PCORV"_s : format,
                                                       tempPath(u"out/"_s + file),
                                                       tempPath(u"games/Back"_s + file + u".tqx"_s), reporter);
        ASSERT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
    }
    // The open adventure (of `type`) exported to every target as
    // `stem`<type>, each read back and open while `check` looks at it; the
    // adventure is the current one again after each.
    // Only the targets whose reader reads the file as an adventure of
    // `type`'s numbers where `sameNumbers` is set: an Orvix adventure's
    // location past 251 goes to the Orvix export file alone.
    template <typename Check>
    static void eachReadBack(const QString &stem, const QString &type, Check &&check, bool sameNumbers = false)
    {
        const QString game = core::databaseState().DatabasePath;
        for (const Target &t : Targets) {
            if (sameNumbers && type == u"Orvix"_s && QStringView(t.format) != u"Orvix")
                continue;
            const QString format = QString::fromUtf16(t.format);
            SCOPED_TRACE(format.toStdString());
            const QString file = stem + type + u'.' + QString::fromUtf16(t.extension);
            const Exported e = exportAs(format, file);
            ASSERT_TRUE(e.outcome.done) << e.outcome.message.toStdString() << '\n' << e.findings.toStdString();
            importBack(format, file);
            check(format, e);
            core::CloseDatabase();
            core::databaseState().DatabasePath = game;
            core::coreState().AdventureType = type;
        }
    }
};

// A text with a control character, which no reader takes: Verify for each
// target names it and leaves no work file behind; the export, let past its
// verification, fails at its own reader.
TEST_F(TargetVerify, WhatTheReaderRefusesIsAFindingAsTheExportSaysIt)
{
    // Work folders go to a temporary folder of this test's own: tests run
    // beside it leave theirs in the shared one while they run.
    const QString temporary = tempPath(u"tmp"_s);
    ASSERT_TRUE(QDir().mkpath(temporary));
    const test::ScopedEnvironmentVariable tmpdir("TMPDIR", temporary.toLocal8Bit());
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        createPortable(type, u"Bell"_s + type);
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {u"A bell\u0007 rings."_s});
        for (const Target &t : Targets) {
            const QString format = QString::fromUtf16(t.format);
            SCOPED_TRACE((type + u' ' + format).toStdString());
            const QString file = u"Bell"_s + type + u'.' + QString::fromUtf16(t.extension);
            const Exported e = exportAs(format, file, false);
            ASSERT_FALSE(e.verified) << e.findings.toStdString();
            const QString refused = u"The export failed: its own reader refuses the file. "_s;
            ASSERT_TRUE(e.outcome.message.startsWith(refused)) << e.outcome.message.toStdString();
            const QString reason = e.outcome.message.mid(refused.size());
            EXPECT_TRUE(reason.contains(u"the control character 0x07"_s)) << reason.toStdString();
            // Verify names the text before any file is written.
            EXPECT_TRUE(e.findings.contains(u", message 0: the text holds the control character 0x07"_s))
                << e.findings.toStdString() << "\nthe export: " << reason.toStdString();
            EXPECT_TRUE(QDir::temp().entryList({u".orvix-readback-*"_s}, QDir::AllEntries | QDir::Hidden).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(tempPath(u"out/"_s + file)));
        }
        // A finding before it stops the export first: the file is not tried.
        exec(u"UPDATE Objects SET objweight = 70 WHERE objnum = 0"_s);
        const auto [passed, findings] = test::VerifierText(u"UnOrv"_s);
        EXPECT_FALSE(passed);
        EXPECT_TRUE(findings.contains(u"The file is written and read back once the findings above are mended."_s))
            << findings.toStdString();
        EXPECT_FALSE(findings.contains(u"refuses its file"_s)) << findings.toStdString();
        core::CloseDatabase();
    }
}

// An object text as long as its column holds, with a "{" in it: the extract
// writes the "{" as a code, and every target gives the text back as written.
TEST_F(TargetVerify, AFullObjectTextWithABraceExportsAsWritten)
{
    createPortable(u"ORV"_s, u"Brace"_s);
    QString text = u"A box {with a lid} and a key"_s;
    while (text.size() < 255)
        text += u" and more"_s;
    text.truncate(255);
    exec(u"UPDATE Objects SET objdesc = ? WHERE objnum = 1"_s, {text});
    const QString written = core::databaseState().DatabasePath;
    for (const Target &t : Targets) {
        const QString format = QString::fromUtf16(t.format);
        SCOPED_TRACE(format.toStdString());
        const QString file = u"Brace."_s + QString::fromUtf16(t.extension);
        const Exported e = exportAs(format, file);
        ASSERT_TRUE(e.outcome.done) << e.outcome.message.toStdString() << '\n' << e.findings.toStdString();
        EXPECT_TRUE(e.findings.contains(u"Verifying that the file of the "_s + format + u" export reads back"_s));
        importBack(format, file);
        EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString(), text);
        core::CloseDatabase();
        core::databaseState().DatabasePath = written;
    }
}

// An Orvix adventure whose words the extract's five letters cannot tell
// apart from an earlier word of another kind. CHESTNUT, a verb, beside the
// starting noun CHEST (object 2, the entry EXAMINE CHEST): the noun is
// written in the verb's spelling with its own number, and after a verb the
// game read back reads it as that noun; an entry testing NOUN2 CHEST keeps
// it, as a condition finds the word of the type it asks for. CRAWLWAY, a noun, beside
// the adverb CRAWLINGLY: the object it names keeps no noun, and the exit
// and the entry that need it are left out. The export names each, and the
// game read back verifies.
TEST_F(TargetVerify, WordsTheExtractCannotTellApartExport)
{
    createPortable(u"Orvix"_s, u"Chest"_s);
    ASSERT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE vocnum = 19 AND voctypen = 2"_s).toInt(), 0);
    addWord(u"CHESTNUT"_s, 65, 0);
    addWord(u"CRAWLINGLY"_s, 40, 1);
    addWord(u"CRAWLWAY"_s, 19, 2);
    exec(u"UPDATE Locations SET exits = exits || ' CRAWLWAY 1', numericexits = numericexits || ' 19 1', "
         u"numexits = numexits + 2 WHERE locnum = 0"_s);
    exec(u"UPDATE Objects SET objnoun = 'CRAWLWAY', objnumnoun = 19 WHERE objnum = 1"_s);
    addEntry(900, 0, u"EXAMINE"_s, u"_"_s, 34, 255, u"NOUN2 CHEST MESSAGE 0 DONE"_s);
    addEntry(901, 0, u"EXAMINE"_s, u"CRAWLWAY"_s, 34, 19, u"MESSAGE 1 DONE"_s);

    const Exported e = exportAs(u"UnOrv"_s, u"Chest.orx"_s);
    ASSERT_TRUE(e.outcome.done) << e.outcome.message.toStdString() << '\n'
                                << e.findings.toStdString() << e.status.toStdString();
    EXPECT_TRUE(e.findings.contains(u"  1 objects change their noun: Object 1 (19 as 255)"_s))
        << e.findings.toStdString();
    for (const QString &named : {u"CHEST as CHESTNUT (noun 52)"_s,
                                 u"object 1 (CRAWLWAY as none: CRAWLINGLY is no noun)"_s,
                                 u"entry 901 EXAMINE CRAWLWAY (CRAWLWAY as none: CRAWLINGLY is no noun)"_s,
                                 u"location 0 (CRAWLWAY as none: CRAWLINGLY is no exit word)"_s})
        EXPECT_TRUE(e.status.contains(named)) << named.toStdString() << '\n' << e.status.toStdString();

    importBack(u"UnOrv"_s, u"Chest.orx"_s);
    EXPECT_EQ(scalar(u"SELECT objnumnoun FROM Objects WHERE objnum = 2"_s).toInt(), 52);
    EXPECT_EQ(scalar(u"SELECT objnumnoun FROM Objects WHERE objnum = 1"_s).toInt(), 255);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w2num = 52"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT numericcondacts FROM ProcessTables WHERE condacts LIKE 'NOUN2%'"_s).toString(),
              u"124 52 250 0 265"_s);
    EXPECT_FALSE(e.status.contains(u"which a condact reads as the verb"_s)) << e.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w2num = 19"_s).toInt(), 0);
    EXPECT_FALSE(scalar(u"SELECT exits FROM Locations WHERE locnum = 0"_s).toString().contains(u"CRAWL"_s));
    const auto [playable, findings] = test::VerifierText(QString());
    EXPECT_TRUE(playable) << findings.toStdString();
    const QString game = core::databaseState().DatabasePath;
    core::CloseDatabase();

    // Played: CHEST after a verb is the noun, alone the verb.
    test::PlayHarness harness;
    QString error;
    ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
    harness.output();
    harness.type(u"EXAMINE CHEST"_s);
    EXPECT_EQ(engine::engineState().flag(engine::Flag::Noun), 52);
    EXPECT_EQ(engine::engineState().flag(engine::Flag::Verb), 34);
    harness.type(u"CHEST"_s);
    EXPECT_EQ(engine::engineState().flag(engine::Flag::Verb), 65);
}

// A word spelled alike with several types is found, in a condition, as the
// word of the type the condition asks for: CHANC a verb and a preposition,
// PLUS a verb, an adverb and a noun, GOTO and LINE spelled like condacts. The
// entry editor's check and Verify take each entry; the extract and the
// program's own file write it so that their readers give back the same text
// and numeric form, and the PC Orv source, which holds a word once, leaves
// each out and names it.
TEST_F(TargetVerify, AConditionFindsTheWordOfTheTypeItAsks)
{
    struct Word
    {
        const char16_t *text;
        std::vector<std::pair<int, int>> types; // type, number
    };
    const Word words[] = {
        {u"CHANC", {{0, 69}, {4, 12}}},          {u"GOTO", {{2, 61}, {4, 13}}},
        {u"LIGHT", {{0, 70}, {3, 12}}},          {u"PAUSE", {{0, 73}, {2, 63}, {3, 14}}},
        {u"PLUS", {{0, 71}, {1, 12}, {2, 60}}},  {u"LINE", {{0, 72}, {2, 62}, {3, 13}}},
        {u"MINUS", {{0, 74}, {1, 13}, {4, 14}}},
    };
    const QString conditions[] = {u"PREP CHANC"_s,    u"PREP GOTO"_s,   u"PREP MINUS"_s,    u"ADJECT1 LIGHT"_s,
                                  u"ADJECT2 LIGHT"_s, u"ADJECT1 LINE"_s, u"ADJECT2 PAUSE"_s, u"ADVERB PLUS"_s,
                                  u"ADVERB MINUS"_s,  u"NOUN2 LINE"_s,   u"NOUN2 PAUSE"_s,   u"NOUN2 PLUS"_s};
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        createPortable(type, u"Words"_s + type);
        for (const Word &w : words)
            for (const auto &[wordType, number] : w.types)
                addWord(QString::fromUtf16(w.text), number, wordType);
        addWord(u"MUSE"_s, 91, 0);
        int canum = 900;
        for (const QString &condition : conditions) {
            const QString text = condition + u" MESSAGE 0 DONE"_s;
            QString refusal;
            EXPECT_FALSE(adventure::ValidateCondAct(text, refusal)) << refusal.toStdString();
            addEntry(canum++, 0, u"MUSE"_s, u"_"_s, 91, 255, text);
        }
        const QString written = addedEntries();
        EXPECT_TRUE(written.contains(u"PREP CHANC MESSAGE 0 DONE = 123 12 250 0 265"_s)) << written.toStdString();
        EXPECT_TRUE(written.contains(u"ADVERB PLUS MESSAGE 0 DONE = 122 12 250 0 265"_s)) << written.toStdString();
        const auto [playable, findings] = test::VerifierText(QString());
        EXPECT_TRUE(playable) << findings.toStdString();
        eachReadBack(u"Words"_s, type, [&](const QString &format, const Exported &e) {
            // A PC Orv source holds each word once: the entries that need
            // a word's later types are left out, and the export names them.
            if (format == u"PCORV"_s || format == u"ACE"_s)
                EXPECT_TRUE(e.status.contains(QString::number(std::size(conditions))
                                              + u" process entr(ies) cannot be written so that they read back"_s))
                    << e.status.toStdString();
            else
                EXPECT_EQ(addedEntries().toStdString(), written.toStdString()) << e.status.toStdString();
        });
        core::CloseDatabase();
    }
}

// The places a location parameter holds, alike in the entry editor's check,
// Verify, every writer and every reader: the locations from 0 to the type's
// last (251 where the classic rules read a location in a byte, 999 in an
// Orvix adventure) in GOTO, AT and PLACE, and 252 to 255 only as the places
// they stand for (not created, worn, carried, here), where the condact
// takes a place. No location takes those four numbers: Verify names one
// that does, and an export of it is refused by its own reader at its line.
TEST_F(TargetVerify, APlaceIsOneNumberInTheEditorVerifyAndEveryFormat)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        createPortable(type, u"Places"_s + type);
        const QString last = type == u"Orvix"_s ? u"999"_s : u"251"_s;
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) "
             u"VALUES (?, 'The far end.', 'Far end', 0, '', '')"_s,
             {last.toInt()});
        exec(u"INSERT INTO Pictures (locnum, locpaper, locink, loctype, drawstring, roompicnum) "
             u"VALUES (?, 0, 7, 'Subroutine', 'END', -1)"_s,
             {last.toInt()});
        addWord(u"MUSE"_s, 91, type == u"Brenn"_s ? 2 : 0);
        const QString entries[] = {u"AT 0 GOTO "_s + last + u" DESC"_s, u"AT "_s + last + u" GOTO 0 DESC"_s,
                                   u"PLACE 1 "_s + last + u" PLACE 1 0 PLACE 1 252 PLACE 1 253 PLACE 1 254 "
                                                           u"PLACE 1 255 DONE"_s};
        int canum = 900;
        for (const QString &text : entries) {
            QString refusal;
            EXPECT_FALSE(adventure::ValidateCondAct(text, refusal)) << text.toStdString() << ": " << refusal.toStdString();
            addEntry(canum++, 0, u"MUSE"_s, u"_"_s, 91, 255, text);
        }
        const QString written = addedEntries();
        {
            const auto [playable, findings] = test::VerifierText(QString());
            EXPECT_TRUE(playable) << findings.toStdString();
        }
        eachReadBack(
            u"Places"_s, type,
            [&](const QString &, const Exported &e) {
                EXPECT_EQ(addedEntries().toStdString(), written.toStdString()) << e.status.toStdString();
                EXPECT_EQ(scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {last.toInt()}).toInt(), 1);
            },
            true);

        // The place codes as locations: refused by the check even where a
        // location takes the number, named by Verify with that location.
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) "
             u"VALUES (252, 'A lost room.', 'Lost', 0, '', '')"_s);
        for (const QString &line : {u"GOTO 252"_s, u"AT 253"_s, u"GOTO 254"_s, u"AT 255"_s, u"GOTO NOTCR"_s}) {
            QString refusal;
            EXPECT_TRUE(adventure::ValidateCondActLine(line, refusal)) << line.toStdString();
            EXPECT_TRUE(refusal.startsWith(u"Invalid number for parameter 1"_s)) << refusal.toStdString();
        }
        exec(u"UPDATE ProcessTables SET condacts = 'AT 0 GOTO 252 DESC', numericcondacts = '101 0 234 252 263' "
             u"WHERE canum = 900"_s);
        const auto [passed, findings] = test::VerifierText(QString());
        EXPECT_FALSE(passed);
        EXPECT_TRUE(findings.contains(u"location 252 takes a number that stands for a place"_s)) << findings.toStdString();
        EXPECT_TRUE(findings.contains(u"GOTO 252: Invalid number for parameter 1"_s)) << findings.toStdString();
        // Written all the same, each export's reader refuses it at its line.
        for (const Target &t : Targets) {
            const QString format = QString::fromUtf16(t.format);
            SCOPED_TRACE(format.toStdString());
            const Exported e = exportAs(format, u"Lost"_s + type + u'.' + QString::fromUtf16(t.extension), false);
            EXPECT_FALSE(e.outcome.done);
            EXPECT_TRUE(e.outcome.message.contains(u"252"_s)) << e.outcome.message.toStdString();
        }
        core::CloseDatabase();
    }
}

// A text holding a word over 30 characters, as a ruled line or a web
// address or a row of "*": Verify for play and for every target passes, naming it as a
// note; each export writes it and its reader gives it back as written; and
// the game shows it whole.
TEST_F(TargetVerify, ATextWithAWordOverThirtyCharactersPassesEveryTargetAsWritten)
{
    const QString address = u"https://www.example.org/games/hut/help"_s;
    const QString text = u"A plain hall. See "_s + address + u" for more. "_s + QString(80, u'=');
    for (const QString &type : {u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        createPortable(type, u"Rule"_s + type);
        const int start = scalar(u"SELECT startloc FROM Adventure"_s).toInt();
        exec(u"UPDATE Locations SET locdesc = ? WHERE locnum = ?"_s, {text, start});
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 0"_s, {QString(32, u'*')});
        const auto [passed, findings] = test::VerifierText(QString());
        EXPECT_TRUE(passed) << findings.toStdString();
        for (const QString &named : {u"message 0"_s, u"location "_s + QString::number(start)})
            EXPECT_TRUE(findings.contains(named + u", the word \""_s)) << named.toStdString() << '\n'
                                                                      << findings.toStdString();
        EXPECT_EQ(findings.count(u"(a note, not an error)"_s), 2) << findings.toStdString();
        const QString game = core::databaseState().DatabasePath;
        eachReadBack(u"Rule"_s, type, [&](const QString &, const Exported &e) {
            EXPECT_TRUE(e.findings.contains(u"(a note, not an error)"_s)) << e.findings.toStdString();
            EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = ?"_s, {start}).toString(), text);
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), QString(32, u'*'));
        });
        core::CloseDatabase();
        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        const QString shown = harness.output();
        harness.engine.abort();
        core::CloseDatabase();
        // Every character shown.
        EXPECT_TRUE(shown.contains(address)) << shown.toStdString();
        EXPECT_EQ(shown.count(u'='), 80) << shown.toStdString();
    }
}

// Verify for a target holds the numbers of the type its reader reads the
// file as: an Orvix adventure's location 999 is a finding for the extract,
// PC Orv and ACE targets (read as ORV adventures), so no file is written
// that imports as a game Verify fails; the export file keeps the type and
// takes it.
TEST_F(TargetVerify, ATargetHoldsTheNumbersOfTheTypeItsReaderReads)
{
    createPortable(u"Orvix"_s, u"Far"_s);
    exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits) "
         u"VALUES (999, 'The far end.', 'Far end', 0, '', '')"_s);
    exec(u"INSERT INTO Pictures (locnum, locpaper, locink, loctype, drawstring, roompicnum) "
         u"VALUES (999, 0, 7, 'Subroutine', 'END', -1)"_s);
    EXPECT_TRUE(test::VerifierText(QString()).first);
    for (const Target &t : Targets) {
        const QString format = QString::fromUtf16(t.format);
        SCOPED_TRACE(format.toStdString());
        const auto [passed, findings] = test::VerifierText(format);
        if (format == u"Orvix"_s) {
            EXPECT_TRUE(passed) << findings.toStdString();
            continue;
        }
        EXPECT_FALSE(passed);
        EXPECT_TRUE(findings.contains(u"Extended location 999 not allowed in ORV type Adventure"_s))
            << findings.toStdString();
        const Exported e = exportAs(format, u"Far."_s + QString::fromUtf16(t.extension));
        EXPECT_FALSE(e.outcome.done);
        EXPECT_FALSE(QFileInfo::exists(tempPath(u"out/Far."_s + QString::fromUtf16(t.extension))));
    }
}

// A text holding a control character passes no export: Verify names it, at
// the text that holds it. A TAB, which every writer writes as the tab tag,
// is no finding.
TEST_F(TargetVerify, VerifyNamesATextHoldingAControlCharacter)
{
    createPortable(u"Orvix"_s, u"Controls"_s);
    for (const char16_t control : {u'\x01', u'\x07', u'\x1B', u'\u0081', u'\u008D'}) {
        exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 1"_s, {u"A bell"_s + QChar(control) + u" rings."_s});
        const auto [passed, findings] = test::VerifierText(QString());
        EXPECT_FALSE(passed);
        const QString hex = QString::number(int(control), 16).toUpper().rightJustified(2, u'0');
        EXPECT_TRUE(findings.contains(u", message 1: the text holds the control character 0x"_s + hex + u", which no text may hold"_s))
            << findings.toStdString();
    }
    exec(u"UPDATE Messages SET msgmsg = ? WHERE msgnum = 1"_s, {u"A bell\trings."_s});
    const auto [passed, findings] = test::VerifierText(QString());
    EXPECT_TRUE(passed) << findings.toStdString();
}

} // namespace
