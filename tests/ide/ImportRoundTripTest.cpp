// Every import format read as the dialog reads it, the new adventure
// exported as the program's own file, that file imported again, and every
// table of the two adventures compared: only what the export file cannot
// carry may differ.

#include "ExtractFixture.h"
#include "RoundTripLosses.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"
#include "packaging/PackageList.h"
#include "packaging/ReadMe.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class ImportRoundTrip : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        QDir().mkpath(tempPath(u"out"_s));
        QDir().mkpath(tempPath(u"src"_s));
        test::prompts().allowAnyMessage();
    }

    // A starting adventure of `type` with a few entries that name words,
    // locations and messages, written as `file` in `write`'s format.
    template<typename Write>
    QString sourceFrom(const QString &type, const QString &file, Write write)
    {
        create(type, u"Source"_s + type + u".tqx"_s);
        addEntry(500, 0, u"_"_s, u"_"_s, 255, 255, u"PRESENT 1 NOUN2 LAMP PLACE 1 254 DONE"_s);
        addEntry(501, 0, u"_"_s, u"_"_s, 255, 255, u"AT 0 PREP ON MESSAGE 2"_s);
        const QString path = tempPath(u"src/"_s + file);
        test::RecordingReporter r;
        EXPECT_TRUE(write(path, r)) << r.status.toStdString();
        core::CloseDatabase();
        return path;
    }

    // Imports `source` as `format`, exports the result as the program's
    // own file, imports that, and compares the two imported adventures.
    void roundTrip(const QString &format, const QString &source)
    {
        test::RecordingReporter r;
        ide::RunOutcome out = ide::ImportIt(format, source, tempPath(u"games/First"_s + format + u".tqx"_s), r);
        ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
        const test::DatabaseDump first = test::DumpOpenDatabase();
        const QString ext = tempPath(u"out/"_s + format + u".ext"_s);
        ASSERT_TRUE(formats::ExportProgramFile(ext, r)) << r.status.toStdString();
        core::CloseDatabase();
        out = ide::ImportIt(u"Orvix"_s, ext, tempPath(u"games/Second"_s + format + u".tqx"_s), r);
        ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
        const test::DatabaseDump second = test::DumpOpenDatabase();
        core::CloseDatabase();
        std::vector<test::Loss> losses = test::ExportFileLosses(first);
        losses.push_back(test::Becomes(u"system"_s, u"flagchange"_s,
                                       u"an import of the export file leaves the flag-change notice off"_s,
                                       [](const QString &, const test::DumpRow &) { return u"False"_s; }));
        const QStringList differences = test::CompareDumps(first, second, losses);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    }
};

TEST_F(ImportRoundTrip, BrennListing)
{
    const QString listing = tempPath(u"src/Cave.unb"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_SOURCE_DIR "/tests/import/data/fixture.unb"), listing));
    roundTrip(u"UnBrenn"_s, listing);
}

// A listing's condact naming an object, message or location the listing
// lacks refuses the import as the dialog runs it, at the line of the
// condact, as Verify would name it; the status names each such line, and
// nothing is left at the target.
TEST_F(ImportRoundTrip, BrennListingsMissingRowsAreRefusedAtTheirLines)
{
    QFile fixture(QString::fromUtf8(ORVIX_SOURCE_DIR "/tests/import/data/fixture.unb"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    for (const auto &[from, to] : {std::pair<QByteArray, QByteArray>{"PRESENT 0\r\n", "PRESENT 7\r\n"},
                                   {"    :               OK\r\n", "    :               MESSAGE 9\r\n"},
                                   {"    :               ZERO 12\r\n", "    :               PLACE 1 200\r\n"}}) {
        ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
        bytes.replace(from, to);
    }
    const QString listing = test::writeFile(tempPath(u"src/Missing.unb"_s), bytes);
    test::RecordingReporter r;
    const ide::RunOutcome out = ide::ImportIt(u"UnBrenn"_s, listing, tempPath(u"games/Missing.tqx"_s), r);
    ASSERT_FALSE(out.done) << r.status.toStdString();
    EXPECT_EQ(out.message, u"Line 7: the entry GET LAMP of process 0: PRESENT 7: Invalid number for parameter 1 "_s
                           u"(no object 7): \"    :               PRESENT 7\""_s);
    EXPECT_TRUE(r.status.contains(u"Line 21: the entry _ _ of process 1: PLACE 1 200: Invalid number for parameter 2 "_s
                                  u"(no location 200): \"    :               PLACE 1 200\""_s))
        << r.status.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"games/Missing.tqx"_s)));
}

TEST_F(ImportRoundTrip, OrvExtract)
{
    roundTrip(u"UnOrv"_s, sourceFrom(u"ORV"_s, u"Game.orx"_s, [](const QString &path, test::RecordingReporter &r) {
                  return formats::ExportOrvExtract(path, r);
              }));
}

// The PC import adds the script entries "PREP OFF SCRIPT 0" and "PREP ON
// SCRIPT 1": their numeric form must carry PREP's word.
TEST_F(ImportRoundTrip, PcOrvSource)
{
    roundTrip(u"PCORV"_s, sourceFrom(u"ORV"_s, u"Game.sce"_s, [](const QString &path, test::RecordingReporter &r) {
                  return formats::ExportPcSource(path, r);
              }));
}

TEST_F(ImportRoundTrip, AceSource)
{
    const QString ace = test::writeFile(
        tempPath(u"src/Tale.txt"_s),
        "# an ACE source\r\n/VOC\r\nNORTH 2 noun\r\nSOUTH 3 noun\r\nLANTERNS 51 noun\r\nTAKE 20 verb\r\n"
        "LOAD 21 verb\r\nON 5 preposition\r\n/STX\r\n/0\r\n<color=yellow>Ready</color> > \r\n/MTX\r\n/0\r\n"
        "A message.\r\n/OTX\r\n/0\r\nA lantern.\r\n/LTX\r\n/0\r\nA hall.\r\n/1\r\nA yard.\r\n/CON\r\n/0\r\n"
        "NORTH 1\r\n/1\r\nSOUTH 0\r\n/OBJ\r\n/0 1 1 Y _ LANTERNS _\r\n/PRO 0\r\nTAKE LANTERNS PRESENT 0\r\n"
        "                GET 0\r\n                PLACE 0 carried\r\n                DONE\r\n");
    roundTrip(u"ACE"_s, ace);
}

TEST_F(ImportRoundTrip, ExportFile)
{
    roundTrip(u"Orvix"_s, sourceFrom(u"Orvix"_s, u"Game.ext"_s, [](const QString &path, test::RecordingReporter &r) {
                  return formats::ExportProgramFile(path, r);
              }));
}

// An imported game is not the starting adventure the importer was built
// from: it is named after its source file and has no description, unless
// its source carries them (the export file does); the package's ReadMe says so.
TEST_F(ImportRoundTrip, AnImportIsNamedByItsSource)
{
    const QString starting = u"A New ORV Adventure"_s;
    const QString listing = tempPath(u"src/Cave.unb"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_SOURCE_DIR "/tests/import/data/fixture.unb"), listing));
    const QString pc = sourceFrom(u"ORV"_s, u"Workshop.sce"_s, [](const QString &path, test::RecordingReporter &r) {
        return formats::ExportPcSource(path, r);
    });
    const QString extract = sourceFrom(u"ORV"_s, u"Store.orx"_s, [](const QString &path, test::RecordingReporter &r) {
        return formats::ExportOrvExtract(path, r);
    });
    const QString ace = test::writeFile(tempPath(u"src/Tale.txt"_s), "/VOC\r\nLANTERNS 51 noun\r\n/STX\r\n/MTX\r\n"
                                                                      "/OTX\r\n/LTX\r\n/0\r\nA hall.\r\n/CON\r\n/OBJ\r\n/PRO 0\r\n");
    const QString ext = sourceFrom(u"Orvix"_s, u"Lost.ext"_s, [](const QString &path, test::RecordingReporter &r) {
        core::AdventureConnection().execute(u"UPDATE Adventure SET advname = 'The Lost Cave', advdesc = 'Dark.'"_s);
        return formats::ExportProgramFile(path, r);
    });
    struct Case
    {
        QString format, source, name, description;
    };
    const Case cases[] = {
        {u"PCORV"_s, pc, u"Workshop"_s, QString()},      {u"ACE"_s, ace, u"Tale"_s, QString()},
        {u"UnOrv"_s, extract, u"Store"_s, QString()},    {u"UnBrenn"_s, listing, u"Cave"_s, QString()},
        {u"Orvix"_s, ext, u"The Lost Cave"_s, u"Dark."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ImportIt(c.format, c.source, tempPath(u"games/Named"_s + c.format), r);
        ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
        const auto row = core::AdventureConnection().query(u"SELECT advname, advdesc FROM Adventure"_s).rows.at(0);
        EXPECT_EQ(row.at(0).toString(), c.name);
        EXPECT_EQ(row.at(1).toString(), c.description);
        packaging::PackageSession session;
        ASSERT_NE(packaging::OpenPackage(session, false), packaging::OpenOutcome::Refused);
        const QString readMe = packaging::BuildReadMe(session.adventure, false, QString(), {});
        EXPECT_TRUE(readMe.contains(u'"' + c.name + u'"')) << readMe.toStdString();
        EXPECT_FALSE(readMe.contains(starting) || readMe.contains(u"head lamp"_s)) << readMe.toStdString();
        core::CloseDatabase();
    }
}

} // namespace
