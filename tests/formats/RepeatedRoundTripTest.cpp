// An adventure exported and imported again, three times over through each
// format: after the first round, every round gives the same adventure,
// table by table. What an import adds of its own (the script entries, their
// words and messages) it adds once, where the source lacks it.

#include "ExtractFixture.h"
#include "TableDiff.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

enum class Format { Extract, PcSource, Ace, ExportFile };

class RepeatedRoundTrip : public ExtractTest
{
protected:
    // Writes the open adventure in `format` and reads the file into a new
    // adventure, which is then open. The file and the adventure have the same
    // names each round (in a folder of their own), as the import names the
    // adventure after them.
    void round(Format format, int n)
    {
        static const QString names[] = {u"game.orx"_s, u"game.sce"_s, u"game.txt"_s, u"game.ext"_s};
        const QString folder = u"round"_s + QString::number(n);
        QDir().mkpath(tempPath(folder + u"/out"_s));
        QDir().mkpath(tempPath(folder + u"/games"_s));
        const QString file = tempPath(folder + u"/out/"_s + names[int(format)]);
        RecordingReporter w;
        QString error;
        const bool written = format == Format::Extract    ? formats::ExportOrvExtract(file, w, &error)
                             : format == Format::ExportFile ? formats::ExportProgramFile(file, w, &error)
                                                            : formats::ExportPcSource(file, w, &error);
        ASSERT_TRUE(written) << error.toStdString() << w.status.toStdString();
        core::CloseDatabase();
        RecordingReporter r;
        const QString back = tempPath(folder + u"/games/game.tqx"_s);
        // The ACE target holds a PC ORV source, which the ACE import sends to
        // the PC ORV import: it is read as what it is.
        const auto result = format == Format::Extract      ? formats::ImportOrvExtract(file, back, r)
                            : format == Format::ExportFile ? formats::ImportProgramFile(file, back, r)
                                                           : formats::ImportPcSource(file, back, formats::SourceKind::PcOrv, r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        lastStatus = r.status;
    }
    QString lastStatus; // of the last import
};

// Each round's adventure is the one of the round before.
void ExpectRoundsAlike(const std::vector<DatabaseDump> &dumps)
{
    for (size_t i = 1; i < dumps.size(); ++i) {
        const QStringList differences = CompareDumps(dumps[i - 1], dumps[i], {});
        EXPECT_TRUE(differences.isEmpty()) << "round " << i + 1 << ":\n" << differences.join(u'\n').toStdString();
    }
}

TEST_F(RepeatedRoundTrip, EachRoundGivesTheSameAdventure)
{
    const struct
    {
        Format format;
        const char *type;
    } cases[] = {{Format::Extract, "ORV"},   {Format::Extract, "Brenn"},   {Format::PcSource, "ORV"},
                 {Format::PcSource, "Orvix"}, {Format::Ace, "Orvix"},        {Format::ExportFile, "ORV"},
                 {Format::ExportFile, "Orvix"}, {Format::ExportFile, "Brenn"}};
    int made = 0;
    for (const auto &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        SCOPED_TRACE(type.toStdString() + " format " + std::to_string(int(c.format)));
        create(type, type + QString::number(++made) + u".tqx"_s);
        if (c.format == Format::PcSource || c.format == Format::Ace)
            DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
        std::vector<DatabaseDump> dumps;
        for (int n = 1; n <= 3; ++n) {
            round(c.format, made * 10 + n);
            if (HasFatalFailure())
                return;
            dumps.push_back(AsPlayed(DumpOpenDatabase()));
        }
        core::CloseDatabase();
        ExpectRoundsAlike(dumps);
    }
}

// The words of the open adventure as "TEXT type", in capitals.
QStringList WordsOfOpenAdventure()
{
    QStringList words;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT upper(Word), voctypen FROM Vocabulary ORDER BY 1, 2"_s)
                             .rows)
        words << r[0].toString() + u' ' + r[1].toString();
    return words;
}

// A Brenn game's TURN beside the verb an import wants for its script
// entries: the import uses no second TURN, so the next export has every
// word to write and the rounds after keep them all.
TEST_F(RepeatedRoundTrip, ABrennGameLosesNoWordThroughTheSources)
{
    for (const Format format : {Format::PcSource, Format::Ace, Format::Extract}) {
        SCOPED_TRACE(int(format));
        create(u"Brenn"_s, u"Brenn"_s + QString::number(int(format)) + u".tqx"_s);
        ASSERT_TRUE(WordsOfOpenAdventure().contains(u"TURN 2"_s));
        const QStringList source = WordsOfOpenAdventure();
        std::vector<DatabaseDump> dumps;
        for (int n = 1; n <= 3; ++n) {
            round(format, 100 + int(format) * 10 + n);
            if (HasFatalFailure())
                return;
            // TURN begins an entry, so the export writes it as a verb, which
            // the import's script entries then use.
            EXPECT_FALSE(lastStatus.contains(u"cannot stand as an entry's first word"_s)) << lastStatus.toStdString();
            const QStringList words = WordsOfOpenAdventure();
            QStringList texts;
            for (const QString &w : words)
                texts << w.section(u' ', 0, 0);
            for (const QString &w : source)
                EXPECT_TRUE(texts.contains(w.section(u' ', 0, 0))) << "round " << n << " lost " << w.toStdString();
            // No word twice: the import added none beside one the source had.
            // (The extract writes each word of a Brenn game as a noun and as a
            // verb, as the game plays under the Orv rules; a text stands once
            // in each type.)
            EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), words.size())
                << "round " << n << ": " << words.join(u", "_s).toStdString();
            if (format != Format::Extract) {
                EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size())
                    << "round " << n << ": " << words.join(u", "_s).toStdString();
            }
            dumps.push_back(AsPlayed(DumpOpenDatabase()));
        }
        core::CloseDatabase();
        ExpectRoundsAlike(dumps);
    }
}

// Words spelled like condacts and drawing commands, as word parameters: each
// format writes and reads them as words, and the entries come back whole.
TEST_F(RepeatedRoundTrip, WordParametersSpelledLikeNamesComeBack)
{
    for (const Format format : {Format::Extract, Format::PcSource, Format::Ace, Format::ExportFile}) {
        SCOPED_TRACE(int(format));
        create(u"ORV"_s, u"Words"_s + QString::number(int(format)) + u".tqx"_s);
        const int index = scalar(u"SELECT max(vocindex) + 1 FROM Vocabulary"_s).toInt();
        exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctype, voctypen) VALUES "
             u"(?, 40, 'OVER', 'Preposition', 4), (?, 140, 'LINE', 'Noun', 2)"_s,
             {index, index + 1});
        addEntry(900, 0, u"GET"_s, u"_"_s, 20, 255, u"PREP OVER MESSAGE 0 DONE"_s);
        addEntry(901, 0, u"GET"_s, u"_"_s, 20, 255, u"NOUN2 LINE DONE"_s);
        round(format, 200 + int(format));
        if (HasFatalFailure())
            return;
        QStringList entries;
        for (const auto &r : rows(u"SELECT CondActs, numericcondacts FROM ProcessTables WHERE w1num = 20 "
                                  u"AND (CondActs LIKE '%OVER%' OR CondActs LIKE '%LINE%') ORDER BY canum"_s))
            entries << r[0].toString().simplified() + u" | "_s + r[1].toString();
        EXPECT_EQ(entries.join(u", "_s).toStdString(),
                  "PREP OVER MESSAGE 0 DONE | 123 40 250 0 265, NOUN2 LINE DONE | 124 140 265");
        core::CloseDatabase();
    }
}

} // namespace
