// What a killed import leaves beside its target goes with the next import
// into that folder.

#include "ExtractFixture.h"
#include "LeftoverFiles.h"

#include "formats/ProgramExport.h"
#include "core/WorkLists.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// Notes, at every line of the status, whether this import's work folder is
// registered: a kill at that moment would leave nothing unregistered.
class WatchingReporter : public RecordingReporter
{
public:
    void addToStatus(const QString &text) override
    {
        RecordingReporter::addToStatus(text);
        // The separator is part of the prefix, so process 12 matches "12|..." but not an entry of
        // process 123.
        const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
        // The list is read afresh at each status line, because the import's entry may be there
        // only while it runs.
        for (const QString &entry : orvix::core::ReadWorkList(orvix::core::WorkList::Pending))
            if (entry.startsWith(mine) && entry.contains(u"/.Out.tqx-import-"_s))
                registered = true;
    }
    // Once set it stays set, so the test can still check it after the import has ended.
    bool registered = false;
};

using ImportLeftovers = ExtractTest;

TEST_F(ImportLeftovers, AKilledImportsWorkFolderGoesWithTheNextImport)
{
    create(u"ORV"_s, u"Source.tqx"_s);
    const QString file = tempPath(u"src/source.ext"_s);
    QDir().mkpath(tempPath(u"src"_s));
    RecordingReporter exported;
    ASSERT_TRUE(formats::ExportProgramFile(file, exported));
    // The source database is closed and deleted so that it does not appear in the folder listing
    // compared below.
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/Source.tqx"_s));

    const QString dead = tempPath(u"games/.Out.tqx-import-Ab12Cd"_s);
    const QString live = tempPath(u"games/.Other.tqx-import-Cd34Ef"_s);
    writeFile(dead + u"/Out.tqx"_s, "half a database");
    writeFile(live + u"/Other.tqx"_s, "being imported now");
    // Must outlive the import: its process id marks the second folder as still in use.
    RunningProcess running;
    RegisterLeftover(EndedProcessId(), dead);
    RegisterLeftover(running.id(), live);

    WatchingReporter reporter;
    const auto result = formats::ImportProgramFile(file, tempPath(u"games/Out.tqx"_s), reporter);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    core::CloseDatabase();
    QStringList left = gamesFolder();
    // Sorting makes the comparison independent of listing order; the dot sorts before "O".
    left.sort();
    EXPECT_EQ(left, (QStringList{u".Other.tqx-import-Cd34Ef"_s, u"Out.tqx"_s}));
    EXPECT_TRUE(reporter.registered);
    // The one entry expected is the running process's; the ended process's and this import's own
    // must be gone.
    EXPECT_EQ(orvix::core::ReadWorkList(orvix::core::WorkList::Pending).size(), 1);
}

} // namespace
