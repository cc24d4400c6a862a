#pragma once

#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"

#include <QFile>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace orvix::test {

// A copy of the test definitions file in the test's own folder ("defs/"),
// the adventure-type choices of an ORV adventure, and hooks that record what
// the builder tells the IDE window.
class DbCreateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using namespace Qt::Literals::StringLiterals;
        QFile file(dataPath(u"Orvix-test.ini"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        baseDefinitions = QString::fromLatin1(file.readAll());
        useDefinitions(baseDefinitions);
        chooseType(u"ORV"_s);
        core::coreState().UseGraphics = false;
        core::coreState().UseCharSets = true;
        dbcreate::builderHooks().SetCaption = [this](const QString &caption) { this->caption = caption; };
        dbcreate::builderHooks().LoadTreeView = [this] { ++treeLoads; };
        // The builder's own rows, without the corrections that follow it.
        dbcreate::builderHooks().RunCorrections = [this](const QString &path) {
            ++corrections;
            EXPECT_EQ(path, core::databaseState().DatabasePath);
        };
    }

    void TearDown() override
    {
        dbcreate::builderHooks() = {};
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    void useDefinitions(const QString &text)
    {
        using namespace Qt::Literals::StringLiterals;
        core::coreState().DefinitionsPath = writeFile(tempPath(u"defs/Orvix.ini"_s), text.toLatin1());
    }

    static void chooseType(const QString &type)
    {
        core::coreState().AdventureType = type;
        core::coreState().AdventureTypeLower = type.toLower();
    }

    // Creates tempDir()/games/<name>; fails the test unless it was created.
    QString create(const QString &name = QStringLiteral("Castle.tqx"), bool importMode = false)
    {
        const QString path = tempPath(QStringLiteral("games/") + name);
        writeFile(tempPath(QStringLiteral("games/.keep")), QByteArray());
        const dbcreate::CreateResult result = dbcreate::CreateNewDatabase(importMode, path);
        EXPECT_EQ(result.status, dbcreate::CreateStatus::Created) << result.message.toStdString();
        return path;
    }

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return core::AdventureConnection().scalar(sql, params);
    }
    static int count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
    }

    QString baseDefinitions;
    QString caption;
    int treeLoads = 0;
    int corrections = 0;
};

} // namespace orvix::test
