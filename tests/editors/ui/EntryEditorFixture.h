#pragma once

// A new adventure for the entry editors' window tests, and the helpers that
// drive an editor as the author does: open it, type, press keys and buttons,
// and read back what the database holds.

#include "TestSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "editors/ui/frmEntryEditor.h"
#include "text/TextOutput.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace orvix::test {

class EntryEditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        text::resetOutputState();
        create(QStringLiteral("Orvix"));
    }
    void TearDown() override
    {
        core::CloseDatabase();
        core::resetDatabaseState();
    }
    void create(const QString &type)
    {
        core::CoreState &state = core::coreState();
        state.DefinitionsPath = QString::fromUtf8(ORVIX_DEFINITIONS_FILE);
        state.AdventureType = type;
        state.AdventureTypeLower = type.toLower();
        state.UseGraphics = false;
        state.UseCharSets = false;
        static int made = 0;
        const auto result = dbcreate::CreateNewDatabase(
            false, tempPath(type + QString::number(++made) + QStringLiteral("Entries.tqx")));
        ASSERT_TRUE(result.created()) << result.message.toStdString();
        core::CloseDatabase();
    }
    static void open(editors::frmEntryEditor &w)
    {
        ASSERT_TRUE(w.Form_Load());
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    static core::Connection &db() { return core::AdventureConnection(); }
    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params);
    }
    // Counts the rewrites of `table` from now on (a trigger into a side table).
    static void countUpdates(const QString &table)
    {
        db().execute(QStringLiteral("CREATE TABLE IF NOT EXISTS rewrites (n INTEGER)"));
        db().execute(QStringLiteral("CREATE TRIGGER count_") + table + QStringLiteral(" AFTER UPDATE ON ") + table +
                     QStringLiteral(" BEGIN INSERT INTO rewrites VALUES (1); END"));
    }
    static int rewrites() { return scalar(QStringLiteral("SELECT count(*) FROM rewrites")).toInt(); }
    // The last message shown must be exactly this one.
    static void expectShown(const QString &title, const QString &text)
    {
        const auto &shown = prompts().shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().title, title);
        EXPECT_EQ(shown.back().text, text);
    }
};

} // namespace orvix::test
