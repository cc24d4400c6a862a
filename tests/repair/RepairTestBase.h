#pragma once

#include "RecordingHost.h"
#include "RepairFixture.h"

#include "TestDatabase.h"
#include "TestSupport.h"

#include "repair/CorrectDatabase.h"

#include "core/CoreState.h"
#include "core/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

// Readable texts in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace orvix::test {

// One value read from the open adventure database.
inline QVariant DbValue(const QString &sql, const QVariantList &params = {})
{
    return core::AdventureConnection().scalar(sql, params);
}

inline int DbCount(const QString &sql, const QVariantList &params = {})
{
    return DbValue(sql, params).toInt();
}

// A current adventure database beside its own copy of the test definitions
// file, with the recording host installed.
class RepairTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        definitions = tempPath(QStringLiteral("program/Orvix.ini"));
        QDir().mkpath(tempPath(QStringLiteral("program")));
        QFile::copy(dataPath(QStringLiteral("Orvix-repair.ini")), definitions);
        // A date of its own, so that the database records this copy's date.
        setDefinitionsDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        core::coreState().DefinitionsPath = definitions;
        database = tempPath(QStringLiteral("adventure/Test.tqx"));
        build();
        core::setSharedWindows(&host);
    }

    void TearDown() override
    {
        core::setSharedWindows(nullptr);
        core::CloseDatabase();
    }

    void build(const FixtureSize &size = {})
    {
        core::CloseDatabase();
        BuildCurrentDatabase(database, definitions, size);
        UseDatabase(database);
    }

    void setDefinitionsDate(const QDateTime &when)
    {
        QFile f(definitions);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    // Replaces text in the definitions file, keeping its date.
    void editDefinitions(const QString &from, const QString &to)
    {
        QFile f(definitions);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromLatin1(f.readAll());
        f.close();
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
        const QDateTime when = QFileInfo(definitions).lastModified();
        writeFile(definitions, text.toLatin1());
        setDefinitionsDate(when);
    }

    repair::CorrectionReport run(bool showProgress = false)
    {
        return repair::RunCorrections(database, showProgress);
    }

    QString definitions;
    QString database;
    RecordingHost host;
};

} // namespace orvix::test
