// Damaged character-set files through the one mutation driver: a set is
// loaded whole or refused with a clear message and no row changed.

#include "CharSetFixture.h"
#include "FuzzDriver.h"

#include "core/Database.h"
#include "editors/CharSetTransfer.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// Flattens the table into one string, ordered by key, so that two states can be compared with ==.
// Set names and glyphs are both included, since a load replaces both.
QString characterRows()
{
    QStringList rows;
    for (const auto &r : core::AdventureConnection()
                             .query(u"SELECT charkey, charset, charnum, charsetname, charvals FROM characters "
                                    u"ORDER BY charkey"_s)
                             .rows) {
        QStringList cells;
        for (const QVariant &cell : r)
            cells << cell.toString();
        rows << cells.join(u'|');
    }
    return rows.join(u'\n');
}

TEST(CharSetFuzz, DamagedSetFilesLoadWholeOrNotAtAll)
{
    CreateCharSetAdventure();
    FuzzReader reader;
    reader.name = u"character-set file"_s;
    const QString saved = tempPath(u"saved.chr"_s);
    QString error;
    ASSERT_TRUE(editors::SaveCharacterSets(saved, {u"2 - Other"_s, u"0 - Default"_s, u"3 - Small"_s}, &error))
        << error.toStdString();
    // Two good inputs to damage: one saved just now from the fixture, one the stored golden file.
    for (const QString &path : {saved, dataPath(u"sets-1-and-0.chr"_s)}) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        reader.goodInputs << file.readAll();
    }
    const auto original = core::AdventureConnection().query(u"SELECT * FROM characters"_s);
    const QString path = tempPath(u"in.chr"_s);
    // Each input replaces the same file and goes through listing, then loading; a refusal at
    // either step is reported with its message.
    reader.read = [path](const QByteArray &bytes) {
        writeFile(path, bytes);
        QString error;
        const std::optional<QStringList> items = editors::LoadSetItems(path, &error);
        if (!items)
            return FuzzOutcome{false, error};
        // A file without sets is accepted here, with nothing to load.
        if (items->isEmpty())
            return FuzzOutcome{true, {}};
        // The file's first set into a set of the adventure; set 0 only from set 0.
        const QString &item = items->first();
        // Set 1 has characters 32, 33 and 65, the same as set 2, which comes first in the saved
        // file. Undamaged, that file therefore loads and really changes rows.
        const editors::LoadOutcome outcome =
            editors::LoadCharacterSetInto(path, item, item.startsWith(u"SET0000"_s) ? 0 : 1);
        return FuzzOutcome{outcome.ok, outcome.error};
    };
    reader.target = characterRows;
    const QString before = characterRows();
    // Captures by reference, which holds because RunFuzz is called while both locals are alive. If
    // nothing changed, the rewrite is skipped.
    reader.undo = [&original, &before] {
        if (characterRows() == before)
            return;
        auto &db = core::AdventureConnection();
        db.execute(u"DELETE FROM characters"_s);
        // SELECT * gave the five columns in table order, so they fit the five placeholders
        // unnamed.
        for (const auto &row : original.rows)
            db.execute(u"INSERT INTO characters VALUES (?, ?, ?, ?, ?)"_s, QVariantList(row.begin(), row.end()));
    };
    reader.ordinaryCases = 120;
    RunFuzz(reader);
    // Closed only after the run, because the read, target and undo steps use this connection.
    core::CloseDatabase();
}

} // namespace
