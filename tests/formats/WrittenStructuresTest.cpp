// What each writer writes, its own reader takes back as the same: a process
// no entry fills that another calls, words spelled like places as word
// parameters, and TABs in a description where tags are not allowed and in a
// message. Each read-back is played beside the adventure it came from.

#include "ExtractFixture.h"

#include "support/PlayHarness.h"

#include "adventure/StoredText.h"
#include "formats/ExportReadBack.h"
#include "formats/OrvExtract.h"
#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

struct Format
{
    const char *name;
    QString readBackName; // as the export's read-back names the format
    QString file;
    std::function<bool(const QString &, formats::ImportReporter &, QString *)> write;
    std::function<formats::ImportResult(const QString &, const QString &, formats::ImportReporter &)> read;
};

const std::vector<Format> &Formats()
{
    static const std::vector<Format> formats{
        {"extract", u"UnOrv"_s, u"game.orx"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportOrvExtract(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportOrvExtract(f, g, r);
         }},
        {"PC ORV", u"PCORV"_s, u"game.sce"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportPcSource(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportPcSource(f, g, formats::SourceKind::PcOrv, r);
         }},
        // The ACE target writes the PC ORV source, which is read as what it is.
        {"ACE", u"ACE"_s, u"game-ace.sce"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) {
             return formats::ExportPcSource(f, r, e, formats::SourceKind::Ace);
         },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportPcSource(f, g, formats::SourceKind::PcOrv, r);
         }},
        {"export file", u"Orvix"_s, u"game.ext"_s,
         [](const QString &f, formats::ImportReporter &r, QString *e) { return formats::ExportProgramFile(f, r, e); },
         [](const QString &f, const QString &g, formats::ImportReporter &r) {
             return formats::ImportProgramFile(f, g, r);
         }},
    };
    return formats;
}

class WrittenStructures : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        QDir().mkpath(tempPath(u"out"_s));
    }

    // Writes the open adventure (closed after) in `format` to a file of
    // round `n` and reads it into a new adventure, left closed; its path.
    QString round(const Format &format, int n)
    {
        const QString folder = u"out/"_s + QString::number(n) + u"-"_s + format.file + u"/"_s;
        QDir().mkpath(tempPath(folder));
        const QString file = tempPath(folder + format.file);
        RecordingReporter written;
        QString error;
        EXPECT_TRUE(format.write(file, written, &error)) << error.toStdString() << written.status.toStdString();
        core::CloseDatabase();
        writerStatus = written.status;
        const QString back = tempPath(folder + u"back.tqx"_s);
        RecordingReporter reporter;
        const formats::ImportResult result = format.read(file, back, reporter);
        EXPECT_TRUE(result.ok()) << result.message.toStdString() << "\n" << reporter.status.toStdString();
        core::CloseDatabase();
        readerStatus = reporter.status;
        return result.ok() ? back : QString();
    }

    static QString transcript(const QString &game, const QStringList &commands)
    {
        core::setRandomStart(1);
        PlayHarness harness;
        QString error;
        EXPECT_TRUE(harness.startFile(game, &error)) << error.toStdString();
        QString shown = harness.output() + harness.play(commands);
        harness.engine.abort();
        core::CloseDatabase();
        return shown;
    }

    // The game read back plays as the game written, command by command.
    static void expectPlaysAlike(const QString &written, const QString &read, const QStringList &commands)
    {
        // The blanks aside: a format may not carry the print width.
        static const QRegularExpression blanks(u"\\s+"_s);
        const QString before = transcript(written, commands);
        const QString after = transcript(read, commands);
        EXPECT_FALSE(before.contains(u"Error"_s)) << before.toStdString();
        EXPECT_EQ(QString(after).remove(blanks).toStdString(), QString(before).remove(blanks).toStdString())
            << after.toStdString();
    }

    static void open(const QString &path)
    {
        core::databaseState().DatabasePath = path;
    }

    static int nextCanum() { return scalar(u"SELECT coalesce(max(canum), 0) + 1 FROM ProcessTables"_s).toInt(); }

    QString writerStatus, readerStatus;
};

// Process 3 is described and called before every sentence, but holds no
// entry yet: every format writes it so that the call reads back.
TEST_F(WrittenStructures, AnEmptyCalledProcessReadsBackAndPlays)
{
    int made = 0;
    // Named by the author, or as the editor makes a new process: a blank.
    for (const QString &description : {u"Checks the lamp"_s, u" "_s}) {
        for (const Format &format : Formats()) {
            SCOPED_TRACE(std::string(format.name) + ", described \"" + description.toStdString() + "\"");
            const QString game = create(u"ORV"_s, u"called"_s + QString::number(++made) + u".tqx"_s);
            exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (3, ?)"_s, {description});
            addEntry(nextCanum(), 2, u"_"_s, u"_"_s, 255, 255, u"PROCESS 3"_s);
            core::CloseDatabase();
            open(game);
            const QString back = round(format, made);
            if (back.isEmpty())
                continue;
            open(back);
            EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcDesc WHERE PMsgNum = 3"_s).toInt(), 1);
            EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE CondActs LIKE '%PROCESS 3%'"_s).toInt(), 1);
            core::CloseDatabase();
            expectPlaysAlike(game, back, {u"LOOK"_s, u"I"_s, u"N"_s});
        }
    }
}

// A word spelled like each place (NOTCR, WORN, CARRIED, HERE)
// as a noun, adjective, adverb and preposition, each asked for by its word
// condition: every reader reads a word parameter as a word.
TEST_F(WrittenStructures, WordsSpelledLikePlacesReadBackAsWords)
{
    // One type of word per adventure: a source holds a text once.
    struct Kind
    {
        QStringList condacts;
        const char *type;
        int typeNumber;
    };
    const Kind kinds[] = {{{u"NOUN2"_s}, "Noun", 2},
                          {{u"ADJECT1"_s, u"ADJECT2"_s}, "Adjective", 3},
                          {{u"ADVERB"_s}, "Adverb", 1},
                          {{u"PREP"_s}, "Preposition", 4}};
    const QStringList places{u"HERE"_s, u"WORN"_s, u"CARRIED"_s, u"NOTCR"_s};
    int made = 0;
    for (const Format &format : Formats()) {
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(format.name) + ", " + kind.type);
            const QString game = create(u"ORV"_s, u"places"_s + QString::number(++made) + u".tqx"_s);
            int index = scalar(u"SELECT max(vocindex) + 1 FROM Vocabulary"_s).toInt();
            int message = scalar(u"SELECT max(msgnum) + 1 FROM Messages"_s).toInt();
            int number = 200;
            QStringList commands;
            for (const QString &place : places) {
                exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES (?, ?, ?, ?, ?)"_s,
                     {index++, ++number, place, QString::fromLatin1(kind.type), kind.typeNumber});
                for (const QString &condact : kind.condacts) {
                    exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
                         {message, condact + u" is "_s + place + u"."_s});
                    addEntry(nextCanum(), 0, u"GET"_s, u"_"_s, 20, 255,
                             condact + u' ' + place + u" MESSAGE "_s + QString::number(message++) + u" DONE"_s);
                }
                commands << u"GET "_s + place << u"GET LAMP "_s + place << u"GET "_s + place + u" LAMP "_s + place
                         << u"GET "_s + place + u" "_s + place + u" LAMP"_s;
            }
            // The entries of the word conditions by their numbers: a word
            // read back cut to five letters is the same word.
            const auto wordEntries = [] {
                QStringList entries;
                for (const auto &r : rows(u"SELECT numericcondacts FROM ProcessTables "
                                          u"WHERE numericcondacts GLOB '12[1-5] *' AND CondActs LIKE '%MESSAGE%' "
                                          u"ORDER BY canum"_s))
                    entries << r[0].toString();
                return entries.join(u", "_s).toStdString();
            };
            const std::string expected = wordEntries();
            core::CloseDatabase();
            open(game);
            const QString back = round(format, made);
            if (back.isEmpty())
                continue;
            EXPECT_FALSE(writerStatus.contains(u"left out"_s) || writerStatus.contains(u"cannot be written"_s))
                << writerStatus.toStdString();
            open(back);
            EXPECT_EQ(wordEntries(), expected);
            core::CloseDatabase();
            expectPlaysAlike(game, back, commands);
        }
    }
}

// A TAB in the descriptions the editors take without tags (a process's, a
// flag's): the formats that carry them read the TAB back as written.
TEST_F(WrittenStructures, ATabInADescriptionWithoutTagsReadsBack)
{
    const QString process = u"Checks\tthe lamp"_s, flag = u"Lamp\tcharge"_s;
    for (const Format &format : Formats()) {
        SCOPED_TRACE(format.name);
        const QString game = create(u"ORV"_s, u"described-"_s + QString::fromLatin1(format.name) + u".tqx"_s);
        exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (3, ?)"_s, {process});
        addEntry(nextCanum(), 3, u"_"_s, u"_"_s, 255, 255, u"MESSAGE 0"_s);
        exec(u"UPDATE Flags SET flgdesc = ? WHERE flgnum = 200"_s, {flag});
        core::CloseDatabase();
        open(game);
        const QString back = round(format, 1);
        if (back.isEmpty())
            continue;
        open(back);
        // The PC ORV source holds neither description (its report says so).
        if (format.readBackName == u"UnOrv"_s || format.readBackName == u"Orvix"_s) {
            EXPECT_EQ(scalar(u"SELECT PMsgMsg FROM ProcDesc WHERE PMsgNum = 3"_s).toString().toStdString(),
                      process.toStdString());
            EXPECT_EQ(scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 200"_s).toString().toStdString(),
                      flag.toStdString());
        }
        core::CloseDatabase();
        expectPlaysAlike(game, back, {u"LOOK"_s, u"I"_s});
    }
}

// A TAB in a message through three rounds of each format: the first reads
// it back as the tab tag and says so; every later round gives that text
// again, and the export's own read-back says what came back otherwise.
TEST_F(WrittenStructures, ATabInAMessageAgreesOverThreeRounds)
{
    const QString tagged = u"Score:"_s + adventure::TabTag() + u"none yet."_s;
    for (const Format &format : Formats()) {
        SCOPED_TRACE(format.name);
        QString game = create(u"ORV"_s, u"tab-"_s + QString::fromLatin1(format.name) + u".tqx"_s), first;
        exec(u"UPDATE Messages SET msgmsg = 'Score:\tnone yet.' WHERE msgnum = 0"_s);
        exec(u"UPDATE Locations SET locdesc = 'Score:\tnone yet.' WHERE locnum = 0"_s);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            open(game);
            // The export's read-back report of this round's file.
            const QString file = tempPath(u"out/rb"_s + QString::number(n) + format.file);
            RecordingReporter written;
            QString error;
            ASSERT_TRUE(format.write(file, written, &error)) << error.toStdString();
            const formats::ReadBackResult result = formats::ReadBackExport(format.readBackName, file);
            const QString report = formats::ReadBackReport(result).join(u'\n');
            ASSERT_TRUE(result.readable) << report.toStdString();
            core::CloseDatabase();
            // The first round names the texts; a later one has nothing to name.
            if (n == 1)
                EXPECT_TRUE(report.contains(u"texts read back changed: Message 0, Location 0"_s)) << report.toStdString();
            else
                EXPECT_FALSE(report.contains(u"gives another adventure"_s)) << report.toStdString();
            open(game);
            const QString back = round(format, n + 10 * int(&format - Formats().data()));
            ASSERT_FALSE(back.isEmpty());
            if (n == 1)
                EXPECT_TRUE(readerStatus.contains(adventure::TabNote())) << readerStatus.toStdString();
            open(back);
            EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString().toStdString(),
                      tagged.toStdString());
            EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString().toStdString(),
                      tagged.toStdString());
            core::CloseDatabase();
            game = back;
            if (n == 1)
                first = back;
        }
        expectPlaysAlike(first, game, {u"LOOK"_s});
    }
}

} // namespace
