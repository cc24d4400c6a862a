#pragma once

#include "TestSupport.h"
#include "UpgradeFixtures.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/SharedWindows.h"
#include "upgrades/UpgradeDatabase.h"
#include "upgrades/UpgradeLink.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace orvix::test {

// The shipped definitions file, and databases built from it with chosen
// upgrades taken out.
class UpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseShippedDefinitions();
        // A file date well before any build: a new database is aligned with
        // the file when it is made, whatever second the copy and the build fall in.
        QFile definitions(core::coreState().DefinitionsPath);
        ASSERT_TRUE(definitions.open(QIODevice::ReadWrite));
        ASSERT_TRUE(definitions.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                            QFileDevice::FileModificationTime));
    }

    void TearDown() override
    {
        upgrades::setUpgradeStepObserver({});
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    // A current database without the given upgrades; nothing shown so far counts.
    QString fixture(const QList<int> &missing, const QString &name = QStringLiteral("Castle.tqx"))
    {
        const QString path = CreateCurrentDatabase(name);
        RemoveUpgrades(path, missing);
        windows().updatingTexts.clear();
        windows().adventureTypeShown = 0;
        core::coreState().UpgradeMarker.clear();
        return path;
    }

    static void open(const QString &path) { upgrades::UpgradeDatabase(path); }

    static core::HeadlessSharedWindows &windows() { return core::headlessSharedWindows(); }

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return core::AdventureConnection().scalar(sql, params);
    }
    static int count(const QString &sql, const QVariantList &params = {}) { return scalar(sql, params).toInt(); }
    static bool hasColumn(const QString &table, const QString &column)
    {
        return core::AdventureConnection().column(table, column).has_value();
    }
    // The dictionary rows (key, table number, field, type, size) added after `afterKey`, in key order.
    static QStringList dictionaryRowsAfter(int afterKey)
    {
        QStringList rows;
        const core::QueryResult r = core::AdventureConnection().query(
            QStringLiteral("SELECT TableKey, TableNum, FieldName, FieldType, FieldSize FROM Tables "
                           "WHERE TableKey > ? ORDER BY TableKey"),
            {afterKey});
        for (const auto &row : r.rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << v.toString();
            rows << fields.join(u' ');
        }
        return rows;
    }
};

} // namespace orvix::test
