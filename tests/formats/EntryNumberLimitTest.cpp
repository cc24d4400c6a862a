// The process entries' numbers are a 16-bit column: an import that would
// number an entry past 32767 is refused, naming the table, the entry and the
// limit, rather than giving an adventure no export can write.

#include "ExtractFixture.h"

#include "adventure/EntryNumbers.h"
#include "formats/OrvExtractReader.h"
#include "formats/PcSource.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

TEST(EntryNumbers, TheHighestNumberIsTheColumnsLimit)
{
    EXPECT_TRUE(adventure::EntryNumberRefusal(0, u"GET"_s, u"LAMP"_s, 0).isEmpty());
    EXPECT_TRUE(adventure::EntryNumberRefusal(32767, u"GET"_s, u"LAMP"_s, 0).isEmpty());
    EXPECT_EQ(adventure::EntryNumberRefusal(32768, u"GET"_s, u"LAMP"_s, 1),
              u"Table ProcessTables: the entry GET LAMP of process 1 would be entry number 32768, past 32767, "
              u"the highest number a process entry can have."_s);
}

class EntryNumberLimit : public ExtractTest
{
protected:
    // A new ORV adventure whose status table holds `count` more copies of
    // one entry of the starting adventure (numbered past the rest).
    void makeAdventure(int count)
    {
        create(u"ORV"_s, u"Many.tqx"_s);
        exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
             u"SELECT e.canum + 100 + n.i, 1, e.w1, e.w2, e.w1num, e.w2num, e.numcas, e.CondActs, e.numericcondacts "
             u"FROM n, (SELECT * FROM ProcessTables WHERE estype = 1 ORDER BY canum DESC LIMIT 1) e"_s,
             {count});
        ASSERT_GT(scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt(), count);
    }
};

TEST_F(EntryNumberLimit, AnImportPastTheLimitIsRefusedNamingTheEntry)
{
    // More entries than the column can number, whatever the new adventure
    // held when the entries began.
    makeAdventure(32800);
    const QString entryWords = rows(u"SELECT w1 || ' ' || w2 FROM ProcessTables WHERE estype = 1 "
                                    u"ORDER BY canum DESC LIMIT 1"_s)
                                   .front()
                                   .front()
                                   .toString();
    QDir().mkpath(tempPath(u"src"_s));
    const QString extract = tempPath(u"src/many.uno"_s);
    const QString source = tempPath(u"src/many.sce"_s);
    RecordingReporter written;
    QString error;
    ASSERT_TRUE(formats::ExportOrvExtract(extract, written, &error)) << error.toStdString();
    ASSERT_TRUE(formats::ExportPcSource(source, written)) << written.messages.join(u'\n').toStdString();
    core::CloseDatabase();

    struct Case
    {
        const char *format;
        std::function<formats::ImportResult(RecordingReporter &)> import;
    };
    const Case cases[] = {
        {"Orv extract",
         [&](RecordingReporter &r) { return formats::ImportOrvExtract(extract, tempPath(u"games/A.tqx"_s), r); }},
        {"PC Orv source",
         [&](RecordingReporter &r) {
             return formats::ImportPcSource(source, tempPath(u"games/B.tqx"_s), formats::SourceKind::PcOrv, r);
         }},
    };
    for (const Case &c : cases) {
        RecordingReporter reporter;
        const formats::ImportResult result = c.import(reporter);
        EXPECT_EQ(result.status, formats::ImportStatus::Failed) << c.format;
        // Numbers up to the limit were taken: the refusal is at the first past it.
        const QString expected = u"Table ProcessTables: the entry "_s + entryWords
                                 + u" of process 1 would be entry number 32768, past 32767"_s;
        EXPECT_TRUE(result.message.contains(expected)) << c.format << ": " << result.message.toStdString();
        EXPECT_TRUE(reporter.status.contains(u"Deleting bad database"_s)) << c.format;
        EXPECT_EQ(gamesFolder(), QStringList{u"Many.tqx"_s}) << c.format;
    }
}

} // namespace
