// Every process entry of the starting adventures the program ships passes the
// checks and converts to the numeric form the builder stored, whatever the
// shipped definitions file holds today.

#include "NewAdventure.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "adventure/CondActText.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;

namespace {

TEST(ShippedProcessEntries, EveryEntryValidatesAndConvertsToItsStoredForm)
{
    ASSERT_TRUE(QFileInfo::exists(QString::fromUtf8(ORVIX_DEFINITIONS_FILE)));
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        const QString failed = test::MakeNewAdventure(type, type + u".tqx"_s, true);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

        const QueryResult entries =
            AdventureConnection().query(u"SELECT canum, condacts, numericcondacts, numcas FROM ProcessTables"_s);
        EXPECT_FALSE(entries.rows.empty());
        for (const auto &row : entries.rows) {
            const QString stored = row.at(1).toString();
            const std::string trace = row.at(0).toString().toStdString() + ": " + stored.toStdString();
            QString message;
            EXPECT_FALSE(adventure::ValidateCondAct(stored, message)) << trace << " - " << message.toStdString();
            // As the entry editor stores it.
            const QString text = adventure::LocationWordsToNumbers(StringFunctions(stored, u"compress,trim"_s).toUpper());
            bool ok = true;
            EXPECT_EQ(adventure::CondActsToNumeric(text, ok, message), row.at(2).toString()) << trace;
            EXPECT_TRUE(ok) << trace << " - " << message.toStdString();
            EXPECT_EQ(text.isEmpty() ? 0 : text.split(u' ').size(), row.at(3).toInt()) << trace;
        }
        CloseDatabase();
    }
}

} // namespace
