// Damaged template files through the one mutation driver: each is stored
// whole as one row or refused with a clear message and no row.

#include "FuzzDriver.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "core/Database.h"
#include "core/Error.h"
#include "adventure/Templates.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

TEST(TemplateFuzz, DamagedTemplatesAreStoredWholeOrNotAtAll)
{
    // The import, the row count and the clearing all work on this open adventure, so it comes
    // before the run.
    UseDatabase(CreateTestDatabase(tempPath(u"T.tqx"_s),
                                         {{u"Templates"_s, {Text(u"TempName"_s, 50), Memo(u"Commands"_s)}, {}}}));
    FuzzReader reader;
    reader.name = u"template"_s;
    const QDir shipped(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
    for (const QString &name : shipped.entryList({u"*.tpl"_s}, QDir::Files)) {
        QFile file(shipped.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        reader.goodInputs << file.readAll();
    }
    const QString path = tempPath(u"tpl/Fuzzed.tpl"_s);
    // The importer takes a path, not bytes, so each case first overwrites the same file. A normal
    // return counts as stored; only an OrvixError counts as a refusal, and any other exception
    // leaves the lambda.
    reader.read = [path](const QByteArray &bytes) {
        writeFile(path, bytes);
        try {
            adventure::ImportTemplateFile(path);
            return FuzzOutcome{true, {}};
        } catch (const core::OrvixError &e) {
            return FuzzOutcome{false, e.message()};
        }
    };
    reader.target = [] {
        return core::AdventureConnection().scalar(u"SELECT COUNT(*) FROM Templates"_s).toString();
    };
    // The import does not look for an existing row, so two stored cases would leave a count of 2;
    // emptying the table brings it back to 0.
    reader.undo = [] { core::AdventureConnection().execute(u"DELETE FROM Templates"_s); };
    reader.ordinaryCases = 100;
    RunFuzz(reader);
    // The target and undo steps query this connection, so it closes only after the run.
    core::CloseDatabase();
}

} // namespace
