// What the editors take, every export carries and reads back: a flag past the
// adventure type's range is refused by the process entry editor and named by
// Verify for every target; a flag the type holds goes out and plays; a word
// deleted while a synonym stays leaves nothing an export cannot read back;
// Last Records lists as free only the word numbers the editor takes.

#include "ExportFixture.h"
#include "VerifierText.h"

#include "adventure/CondActText.h"
#include "editors/AdventureSettings.h"
#include "editors/EntryRow.h"
#include "editors/LocationEditing.h"
#include "editors/ProcessEntryEditing.h"
#include "editors/VocabularyEntry.h"
#include "engine/EngineState.h"
#include "ide/AdventureFiles.h"
#include "ide/EntryCommands.h"
#include "ide/ImportExportRun.h"
#include "ide/ToolCommands.h"
#include "support/PlayHarness.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class EditorsExport : public test::ExportTest
{
protected:
    // A new entry of the response table as the process entry editor's Update
    // stores it; with `checked` the editor's check first. The refusal, or
    // empty when the entry was stored.
    static QString addEntry(const QString &verb, const QString &noun, const QString &condacts, bool checked = true)
    {
        QString why;
        adventure::CondActPlace place;
        if (checked && adventure::ValidateCondAct(condacts, why, &place))
            return adventure::PlacedRefusal(place, why);
        const std::optional<editors::ProcessEntryFields> fields = editors::ProcessEntryFieldsOf(condacts, why);
        if (!fields)
            return why;
        const editors::ProcessEntryWords words = editors::ProcessEntryWordLists();
        const int v = editors::TypedWordIndex(words.verbs, verb);
        const int n = editors::TypedWordIndex(words.nouns, noun);
        if (v < 0 || n < 0)
            return u"no such word"_s;
        editors::ProcessEntryUpdate update;
        update.isNew = true;
        update.verb = *editors::StoredWordOf(words.verbs[size_t(v)].vocIndex);
        update.noun = *editors::StoredWordOf(words.nouns[size_t(n)].vocIndex);
        update.fields = *fields;
        const int canum = scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
        editors::EntryRow row;
        row.open(u"ProcessTables"_s, u"canum"_s, canum);
        const bool stored = editors::StoreEntry(row, true, [&] {
            editors::WriteProcessEntry(update, [&row](const QString &f, const QVariant &value) { row.setValue(f, value); });
        });
        return stored ? QString() : u"not stored"_s;
    }

    // A noun added as the vocabulary editor adds it; its VocIndex.
    static int addNoun(const QString &word, int number)
    {
        EXPECT_TRUE(editors::WordNumberRefusals(QString::number(number), word, u"Noun"_s).isEmpty());
        const int index = scalar(u"SELECT max(vocindex) + 1 FROM Vocabulary"_s).toInt();
        editors::EntryRow row;
        row.open(u"Vocabulary"_s, u"vocindex"_s, index);
        EXPECT_TRUE(editors::StoreEntry(row, true, [&] {
            row.setValue(u"vocindex"_s, index);
            row.setValue(u"vocnum"_s, number);
            row.setValue(u"word"_s, word);
            row.setValue(u"voctypen"_s, 2);
            row.setValue(u"voctype"_s, u"Noun"_s);
        }));
        return index;
    }

    // The export of the open adventure to `format`, its verifier's lines in `findings`.
    static ide::RunOutcome exportTo(const QString &format, const QString &target, QString &findings,
                                    test::RecordingReporter &reporter)
    {
        return ide::ExportIt(format, target, reporter, [&](const QString &f) {
            const auto [ok, text] = test::VerifierText(f);
            findings = text;
            return ok;
        });
    }

    // The export to `format` imported into a new adventure that passes Verify;
    // its path. `status` gets the export's report.
    static QString exportAndImport(const QString &format, const QString &name, QString *status = nullptr)
    {
        const QString source = core::databaseState().DatabasePath;
        const QString target = tempPath(u"out/"_s + name + u"."_s + format);
        test::RecordingReporter reporter;
        QString findings;
        const ide::RunOutcome exported = exportTo(format, target, findings, reporter);
        EXPECT_TRUE(exported.done) << findings.toStdString() << exported.message.toStdString()
                                   << reporter.status.toStdString();
        if (status)
            *status = reporter.status;
        core::CloseDatabase();
        const QString game = tempPath(u"games/"_s + name + format + u"Back.tqx"_s);
        // The ACE target writes a PC ORV source, imported as one.
        const QString reader = format == u"ACE"_s ? u"PCORV"_s : format;
        const ide::RunOutcome imported = ide::ImportIt(reader, target, game, reporter);
        EXPECT_TRUE(imported.done) << imported.message.toStdString() << reporter.status.toStdString();
        const auto [passed, lines] = test::VerifierText(QString());
        EXPECT_TRUE(passed) << lines.toStdString();
        core::CloseDatabase();
        // The written adventure is the open one again for the next format.
        core::databaseState().DatabasePath = source;
        core::databaseState().DatabasePassword = core::DerivedPassword(source);
        return game;
    }
};

const QString kOrvFlags = u"an ORV adventure has flags 0 to 255 and 1000 to 1024"_s;

TEST_F(EditorsExport, AFlagPastTheTypeIsRefusedByTheEditorAndNamedByVerifyForEveryTarget)
{
    create(u"ORV"_s, u"Flags.tqx"_s);
    EXPECT_EQ(addEntry(u"EXAMINE"_s, u"LAMP"_s, u"PLUS 300 1 MESSAGE 7 DONE"_s),
              u"Condition/Action 1, PLUS 300 1: Invalid number for parameter 1: "_s + kOrvFlags);
    // The parameter list offers only the flags the type holds.
    const QStringList offered = editors::SetupComboBox(9, -1, 226).entries;
    EXPECT_TRUE(offered.contains(u"255"_s));
    EXPECT_TRUE(offered.contains(u"1003"_s));
    EXPECT_FALSE(offered.contains(u"256"_s));
    EXPECT_FALSE(offered.contains(u"999"_s));

    // An adventure that holds one anyway (an older file) is named, for play
    // and for every target, and nothing is written.
    ASSERT_EQ(addEntry(u"EXAMINE"_s, u"LAMP"_s, u"PLUS 300 1 MESSAGE 7 DONE"_s, false), QString());
    const auto [playable, lines] = test::VerifierText(QString());
    EXPECT_FALSE(playable);
    EXPECT_TRUE(lines.contains(u"PLUS 300 1: Invalid number for parameter 1: "_s + kOrvFlags)) << lines.toStdString();
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s, u"ACE"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QString target = tempPath(u"out/Flags."_s + format);
        test::RecordingReporter reporter;
        QString findings;
        const ide::RunOutcome exported = exportTo(format, target, findings, reporter);
        EXPECT_TRUE(exported.refused) << exported.message.toStdString() << reporter.status.toStdString();
        EXPECT_TRUE(findings.contains(u"Condact (PLUS) has 300, outside the flags 0 to 255 and 1000 to 1024 that "
                                      u"an ORV adventure has: the "_s
                                      + format + u" export cannot carry it"_s))
            << findings.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
}

TEST_F(EditorsExport, FlagsTheTypeHoldsGoOutReadBackAndPlay)
{
    // Orvix: the author's flags run to 999; the export file carries them.
    create(u"Orvix"_s, u"Wide.tqx"_s);
    dropOrvixOnlyEntries();
    ASSERT_EQ(addEntry(u"EXAMINE"_s, u"LAMP"_s, u"PLUS 300 7 SET 1003 MESSAGE 7 DONE"_s), QString());
    const QString wide = exportAndImport(u"Orvix"_s, u"Wide"_s);
    // The Orv formats are read as an ORV adventure: Verify names flag 300 for them.
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s}) {
        test::RecordingReporter reporter;
        QString findings;
        EXPECT_TRUE(exportTo(format, tempPath(u"out/Wide-"_s + format), findings, reporter).refused);
        EXPECT_TRUE(findings.contains(u"Condact (PLUS) has 300"_s)) << findings.toStdString();
    }

    // ORV: the engine's own flags go out in every format of the type.
    create(u"ORV"_s, u"Engine.tqx"_s);
    ASSERT_EQ(addEntry(u"EXAMINE"_s, u"LAMP"_s, u"SET 1003 MESSAGE 7 DONE"_s), QString());
    QString extract;
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QString game = exportAndImport(format, u"Engine"_s);
        if (format == u"UnOrv"_s)
            extract = game;
    }

    for (const auto &[game, flag, value] : {std::tuple{wide, 300, 7}, std::tuple{extract, 1003, 255}}) {
        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        harness.output();
        harness.type(u"EXAMINE LAMP"_s);
        EXPECT_EQ(engine::engineState().flag(flag), value) << game.toStdString();
    }
}

// A text of several lines whose line ends are kept as typed (the author on
// the About page, a location's short description), stored by its editor,
// comes back from the program's export file byte for byte.
TEST_F(EditorsExport, TypedLinesOfTheAuthorAndAShortDescriptionComeBackFromTheExportFile)
{
    create(u"Orvix"_s, u"Lines.tqx"_s);
    editors::AdventureSettingsRow about = editors::ReadAdventureSettings();
    about.Author = u"Ann Author\nSecond line"_s;
    editors::StoreAdventureSettings(about, false);
    {
        editors::EntryRow row;
        editors::LocationEditing location(row);
        location.load(1);
        location.shortDescription = u"The storeroom.\nShelves."_s;
        location.changed = true;
        ASSERT_TRUE(location.update());
    }
    const QString author = scalar(u"SELECT author FROM Adventure"_s).toString();
    const QString shortDescription = scalar(u"SELECT locshortdesc FROM Locations WHERE locnum = 1"_s).toString();
    ASSERT_TRUE(author.contains(u"Second line"_s)) << author.toStdString();
    ASSERT_TRUE(shortDescription.contains(u"Shelves."_s)) << shortDescription.toStdString();
    QString status;
    const QString back = exportAndImport(u"Orvix"_s, u"Lines"_s, &status);
    EXPECT_FALSE(status.contains(u"settings change"_s)) << status.toStdString();
    ASSERT_TRUE(ide::OpenAdventure(back).ok);
    EXPECT_EQ(scalar(u"SELECT author FROM Adventure"_s).toString(), author);
    EXPECT_EQ(scalar(u"SELECT locshortdesc FROM Locations WHERE locnum = 1"_s).toString(), shortDescription);
    core::CloseDatabase();
}

TEST_F(EditorsExport, AWordDeletedWhileASynonymStaysLeavesEveryExportReadable)
{
    create(u"Orvix"_s, u"Notebook.tqx"_s);
    dropOrvixOnlyEntries();
    // BOOK is the new adventure's other word of noun 51; JOURNAL is the author's.
    addNoun(u"JOURNAL"_s, 51);
    const int notebook = scalar(u"SELECT vocindex FROM Vocabulary WHERE word = 'NOTEBOOK'"_s).toInt();
    const ide::WordDeletion done = ide::DeleteWord(notebook);
    EXPECT_FALSE(done.lastOfItsNumber);
    EXPECT_EQ(done.summary, u"NOTEBOOK is now shown as its synonym BOOK in 1 Object record(s), "
                            u"1 Event/Status Table record(s)."_s);
    EXPECT_EQ(scalar(u"SELECT objnoun FROM Objects WHERE objnum = 1"_s).toString(), u"BOOK"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w2 = 'BOOK' AND w2num = 51"_s).toInt(), 1);
    const auto [passed, lines] = test::VerifierText(QString());
    ASSERT_TRUE(passed) << lines.toStdString();

    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s, u"ACE"_s}) {
        SCOPED_TRACE(format.toStdString());
        QString status;
        const QString game = exportAndImport(format, u"Notebook"_s, &status);
        EXPECT_FALSE(status.contains(u"NOTEBOOK"_s)) << status.toStdString();
        test::PlayHarness harness;
        QString error;
        ASSERT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        harness.output();
        harness.type(u"N"_s);
        harness.type(u"GET BOOK"_s);
        const QString carried = harness.type(u"INVENTORY"_s).simplified();
        EXPECT_TRUE(carried.contains(u"notebook"_s)) << carried.toStdString();
    }
}

// The vocabulary editor takes word numbers from 2: Last Records lists none
// below as free, in a Brenn adventure (whose nouns start at 2) as in the others.
TEST_F(EditorsExport, LastRecordsListsFreeOnlyTheWordNumbersTheEditorTakes)
{
    for (const QString &type : {u"Brenn"_s, u"ORV"_s}) {
        SCOPED_TRACE(type.toStdString());
        create(type, type + u"Last.tqx"_s);
        EXPECT_FALSE(editors::WordNumberRefusals(u"1"_s, u"ZZZZ"_s, u"Noun"_s).isEmpty());
        exec(u"DELETE FROM Vocabulary WHERE voctypen = 2 AND vocnum = 3"_s);
        const QString report = ide::LastRecordsReport();
        static const QRegularExpression missing(u"Missing Noun: ([0-9, ]*)"_s);
        const QRegularExpressionMatch m = missing.match(report);
        ASSERT_TRUE(m.hasMatch()) << report.toStdString();
        EXPECT_TRUE(m.captured(1).startsWith(u"3"_s)) << report.toStdString();
        core::CloseDatabase();
    }
}

} // namespace
