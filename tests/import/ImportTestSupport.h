#pragma once

#include "TestSupport.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "import/ImportBrennListing.h"
#include "import/ImportReporter.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

namespace orvix::test {

// Imports listings with the shipped definitions file into tempDir()/games.
class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core::coreState().DefinitionsPath = QStringLiteral(ORVIX_DEFINITIONS_FILE);
        QDir().mkpath(gamesDir());
    }

    void TearDown() override
    {
        dbcreate::builderHooks() = {};
        core::CloseDatabase();
        core::resetDatabaseState();
    }

    static QString gamesDir() { return tempPath(QStringLiteral("games")); }
    static QString gamePath(const QString &name = QStringLiteral("Cave.tqx")) { return gamesDir() + u'/' + name; }

    static QByteArray fixture()
    {
        QFile file(dataPath(QStringLiteral("fixture.unb")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Writes a listing (bytes as given) into the test folder.
    static QString listing(const QByteArray &bytes, const QString &name = QStringLiteral("fixture.unb"))
    {
        return writeFile(tempPath(QStringLiteral("listings/") + name), bytes);
    }

    // The import without the closing message box.
    import::ImportResult run(const QString &listingPath, const QString &database = gamePath(),
                             import::ImportOptions options = {})
    {
        options.showLoadedMessage = false;
        log = import::StatusLog();
        return import::ImportBrennListing(listingPath, database, log, options);
    }

    // Closes the open adventure and its connection.
    static void closeAll()
    {
        core::CloseDatabase();
        if (core::databaseState().AdventureConnection)
            core::databaseState().AdventureConnection->close();
    }

    // Options whose new adventure is a copy of `templatePath`, an empty
    // adventure made once: the reader is under test, not the builder. As the
    // builder does, the open adventure is closed first.
    static import::ImportOptions copyTemplateOptions(const QString &templatePath)
    {
        import::ImportOptions options;
        options.runCorrections = false;
        options.createDatabase = [templatePath](const QString &path, QString *error) {
            closeAll();
            if (!QFile::copy(templatePath, path)) {
                *error = QStringLiteral("copy failed");
                return false;
            }
            core::DatabaseState &db = core::databaseState();
            db.DatabasePath = path;
            db.DatabasePassword = core::DerivedPassword(path);
            core::FillTableSlots();
            return true;
        };
        return options;
    }

    static QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return core::AdventureConnection().scalar(sql, params);
    }

    // The files of the games folder, hidden ones included.
    static QStringList gameFiles()
    {
        return QDir(gamesDir()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    import::StatusLog log;
};

} // namespace orvix::test
