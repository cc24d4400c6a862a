#pragma once

#include "TestSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvix::test {

// A new adventure of `type` at `path`, built from the shipped definitions
// file without pictures or character sets; run it under
// ASSERT_NO_FATAL_FAILURE.
inline void makeAdventure(const QString &type, const QString &path)
{
    core::CoreState &state = core::coreState();
    state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
    state.AdventureType = type;
    state.AdventureTypeLower = type.toLower();
    state.UseGraphics = false;
    state.UseCharSets = false;
    const auto result = dbcreate::CreateNewDatabase(false, path);
    ASSERT_TRUE(result.created()) << result.message.toStdString();
}

// Each column of the first row of `table` that `where` selects, as
// "column=value" with the value as SQL quotes it: rows compared so are the
// same to the byte, storage class included.
inline QStringList wholeRow(const QString &table, const QString &where)
{
    core::Connection &db = core::AdventureConnection();
    QStringList columns;
    for (const core::ColumnInfo &c : db.columns(table))
        columns << c.name + QStringLiteral("=")
                       + db.scalar(QStringLiteral("SELECT quote(") + c.name + QStringLiteral(") FROM ") + table
                                   + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY rowid LIMIT 1"))
                             .toString();
    return columns;
}

// `row` with the value of `column` given as SQL quotes it.
inline QStringList withValue(QStringList row, const QString &column, const QString &quoted)
{
    for (QString &entry : row)
        if (entry.startsWith(column + QStringLiteral("="), Qt::CaseInsensitive))
            entry = entry.left(column.size() + 1) + quoted;
    return row;
}

// Closes the adventure and forgets its folder, as every editing test ends.
inline void closeAdventure()
{
    core::CloseDatabase();
    core::resetDatabaseState();
}

// A new adventure of one type, built from the shipped definitions file in a
// folder of its own ("Adv"), for the tests of the entry editors.
class EditingTest : public ::testing::Test
{
protected:
    void create(const QString &type)
    {
        QDir().mkpath(tempPath(QStringLiteral("Adv")));
        makeAdventure(type, tempPath(QStringLiteral("Adv/Adv.tqx")));
    }
    void TearDown() override { closeAdventure(); }

    core::Connection &db() { return core::AdventureConnection(); }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
    QString folder() const { return core::databaseState().AdventureFolder; }
};

} // namespace orvix::test
