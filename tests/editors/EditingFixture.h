#pragma once

#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvix::test {

// A new adventure of one type, built from the shipped definitions file in a
// folder of its own ("Adv"), for the tests of the entry editors.
class EditingTest : public ::testing::Test
{
protected:
    void create(const QString &type)
    {
        core::CoreState &state = core::coreState();
        state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
        state.AdventureType = type;
        state.AdventureTypeLower = type.toLower();
        state.UseGraphics = false;
        state.UseCharSets = false;
        QDir().mkpath(tempPath(QStringLiteral("Adv")));
        const auto result = dbcreate::CreateNewDatabase(false, tempPath(QStringLiteral("Adv/Adv.tqx")));
        ASSERT_TRUE(result.created()) << result.message.toStdString();
    }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    core::Connection &db() { return core::AdventureConnection(); }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    QString folder() const { return core::databaseState().AdventureFolder; }
};

} // namespace orvix::test
