// Every text the open and Verify can name as too long is named by the box
// the author types it in: a column added to the tables of texts without its
// box fails here.

#include "NewAdventure.h"
#include "adventure/TextLengths.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"
#include "core/TextBoxes.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;

namespace {

TEST(TextLengths, EveryTextColumnOfTheTextTablesHasItsBox)
{
    const QString failed = test::MakeNewAdventure(u"Orvix"_s, u"Boxes.tqx"_s, true);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    Connection &db = AdventureConnection();

    QSet<QString> columns; // "table.column" of the text tables, lower case
    int sized = 0;
    for (const int slot : StoredTextSlots()) {
        const QString table = SlotTableName(slot);
        for (const ColumnInfo &c : db.columns(table)) {
            columns.insert(table.toLower() + u'.' + c.name.toLower());
            if (adventure::LongestText(table, c.name, c.type) <= 0)
                continue;
            ++sized;
            const QString place = TextBoxPlace(table, c.name, u"7"_s);
            EXPECT_FALSE(place.isEmpty()) << table.toStdString() << "." << c.name.toStdString();
        }
    }
    EXPECT_GT(sized, 30);
    // The other tables a box shows a column of.
    for (const int slot : {Slot::ProcessTables, Slot::Vocabulary, Slot::Characters, Slot::Pictures})
        for (const ColumnInfo &c : db.columns(SlotTableName(slot)))
            columns.insert(SlotTableName(slot).toLower() + u'.' + c.name.toLower());
    // And every box names a column those tables hold.
    for (const TextBox &b : TextBoxes())
        EXPECT_TRUE(columns.contains(QString::fromUtf16(b.table) + u'.' + QString::fromUtf16(b.column)))
            << QString::fromUtf16(b.column).toStdString();
    CloseDatabase();
}

} // namespace
