// What the PC ORV export holds at once: the file it makes, not every line of
// it as a text beside every entry of the adventure.

#include "ExtractFixture.h"

#include "formats/PcSource.h"

#include <QFileInfo>

#include <malloc.h>

#include <fstream>
#include <string>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// A field of /proc/self/status in KiB; -1 when it cannot be read.
long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long kib = -1;
    while (status >> key) {
        if (key == field) {
            status >> kib;
            break;
        }
        status.ignore(1 << 16, '\n');
    }
    return kib;
}

// Starts the high-water mark again from what the process holds now (the
// memory freed so far given back first); false where the system cannot.
bool restartPeak()
{
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

class ExportMemoryTest : public ExtractTest
{
};

TEST_F(ExportMemoryTest, PcSourceExportHoldsAboutItsFileAtOnce)
{
    create(u"ORV"_s, u"big.tqx"_s);
    constexpr int kEntries = 20000;
    {
        auto &db = core::AdventureConnection();
        core::Connection::Transaction transaction(db);
        core::Connection::Statement entry(db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, "
                                              u"numcas, CondActs, numericcondacts) "
                                              u"VALUES (?, 0, 'GET', 'LAMP', 20, 50, 4, ?, ?)"_s);
        for (int i = 0; i < kEntries; ++i)
            entry.run({1000 + i, u"AT %1 PLACE 1 %1 MESSAGE 1 DONE"_s.arg(i % 200),
                       u"0 %1 56 1 %1 38 1 62"_s.arg(i % 200)});
        transaction.commit();
    }
    if (!restartPeak())
        GTEST_SKIP() << "the high-water mark cannot be started again here";
    const long before = statusKiB("VmRSS:");
    RecordingReporter r;
    const QString file = tempPath(u"big.sce"_s);
    ASSERT_TRUE(formats::ExportPcSource(file, r)) << r.messages.join(u'\n').toStdString();
    const long grown = statusKiB("VmHWM:") - before;
    const long fileKiB = long(QFileInfo(file).size() / 1024);
    ASSERT_GT(fileKiB, 1000);
    // The file's bytes, room for their buffer to grow, the database's pages
    // read, and little else: not a text object a line beside every entry.
    EXPECT_LT(grown, 5 * fileKiB) << grown << " KiB more at the peak for a file of " << fileKiB << " KiB";
}

} // namespace
