#pragma once

// A new adventure for the entry editors' window tests, and the helpers that
// drive an editor as the author does: open it, type, press keys and buttons,
// and read back what the database holds.

#include "EditingFixture.h"
#include "TestSupport.h"

#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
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
    void TearDown() override { closeAdventure(); }
    void create(const QString &type)
    {
        static int made = 0;
        ASSERT_NO_FATAL_FAILURE(
            makeAdventure(type, tempPath(type + QString::number(++made) + QStringLiteral("Entries.tqx"))));
        core::CloseDatabase();
    }
    // Opens record `record` of slot `set` as the authoring window does.
    static void at(int set, int record)
    {
        core::coreState().CurrentSet = set;
        core::coreState().CurrentRecord = record;
        core::CloseDatabase();
    }
    // Leaves the focused control for `next` as the author does, and lets its check run.
    static void leaveFor(QWidget *next)
    {
        QTest::mouseClick(next, Qt::LeftButton, {}, QPoint(4, 4));
        QTest::qWait(30);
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
