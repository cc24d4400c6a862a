/*
 * Compares the slot catalogue in core with a freshly built database and with the definitions text
 * it was built from. The adventure type and the switches are set before the build, and
 * DatabasePath before the connection is taken; then the slots are walked from 1 to SlotCount.
 */
#include "TestSupport.h"

#include "dbcreate/CreateNewDatabase.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/SharedWindows.h"
#include "core/TableCatalogue.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace orvix::test {

// Every table, key, text column and default order the catalogue names is
// there in a database built from the shipped definitions, and every slot
// opens on it without a statement error.
TEST(TableCatalogueTest, NamesOnlyWhatANewDatabaseHas)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = dataPath(u"../../../data/Orvix.ini"_s);
    ASSERT_TRUE(QFileInfo::exists(cs.DefinitionsPath));
    cs.AdventureType = u"Orvix"_s;
    cs.AdventureTypeLower = u"orvix"_s;
    cs.UseGraphics = true;
    cs.UseCharSets = true;
    QFile file(cs.DefinitionsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Line ends are reduced to a line feed, so the section search below can ask for a header at
    // the start of a line.
    const QString definitions = QString::fromLatin1(file.readAll()).replace(u"\r\n"_s, u"\n"_s);
    const QString path = tempPath(u"catalogue.tqx"_s);
    ASSERT_TRUE(dbcreate::CreateNewDatabase(false, path).created());
    core::databaseState().DatabasePath = path;
    core::Connection &db = core::AdventureConnection();

    for (int n = 1; n <= core::SlotCount; ++n) {
        SCOPED_TRACE(n);
        const core::SlotInfo &s = core::SlotCatalogue(n);
        EXPECT_EQ(s.number, n);
        if (!s.table) {
            // A slot without a table must be marked as opening nothing or lie in the range Free1
            // to Free4. Other slots need a table.
            EXPECT_TRUE(s.opensNothing || (n >= core::Slot::Free1 && n <= core::Slot::Free4));
            continue;
        }
        const QString table = core::SlotTableName(n);
        ASSERT_TRUE(db.hasTable(table)) << table.toStdString();
        // Each of these columns is optional, and a null pointer means the slot names none.
        for (const char16_t *c : {s.keyColumn, s.contentColumn, s.textColumns[0], s.textColumns[1]}) {
            if (c) {
                EXPECT_TRUE(db.column(table, QString::fromUtf16(c))) << QString::fromUtf16(c).toStdString();
            }
        }
        const QString order = core::DefaultSortOrder(n);
        if (!order.isEmpty()) {
            EXPECT_TRUE(core::IsValidSortOrder(table, order)) << order.toStdString();
        }
        if (s.layoutWord) {
            const QString word = QString::fromUtf16(s.layoutWord);
            EXPECT_TRUE(definitions.contains(u"\n::ORV"_s + word + u"DB"_s)) << word.toStdString();
            // The word is looked up in lower case and must still lead back to the same slot.
            EXPECT_EQ(core::SlotOfLayoutWord(word.toLower()), n);
        }
        EXPECT_NO_THROW(core::OpenTable(n, u"def"_s));
    }
    for (int n : core::UniqueKeySlots())
        EXPECT_TRUE(core::SlotCatalogue(n).uniqueKey) << n;
    for (int n : core::DescriptionSlots())
        EXPECT_TRUE(core::SlotCatalogue(n).kind && core::SlotCatalogue(n).textColumns[0]) << n;
    // One past the last slot must throw instead of reading beyond the catalogue.
    EXPECT_THROW(core::SlotCatalogue(core::SlotCount + 1), core::OrvixError);
    core::CloseDatabase();
}

} // namespace orvix::test
