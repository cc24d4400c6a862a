#pragma once

// Games written by hand, imported through the program's own import, for the
// tests that export them again and play both.

#include "ExtractFixture.h"

#include "core/Database.h"
#include "ide/AdventureFiles.h"
#include "ide/ImportExportRun.h"

#include <QDir>

namespace orvix::test {

class ImportedGameTest : public ExtractTest
{
protected:
    void SetUp() override
    {
        ExtractTest::SetUp();
        prompts().allowAnyMessage();
        QDir().mkpath(tempPath(QStringLiteral("src")));
        QDir().mkpath(tempPath(QStringLiteral("out")));
    }

    // `source` written as `file` and imported in `format` as `name`: the
    // game's path, closed; `status`, when given, takes the import's status.
    static QString imported(const QString &format, const QString &file, const QByteArray &source, const QString &name,
                            QString *status = nullptr)
    {
        const QString path = writeFile(tempPath(QStringLiteral("src/") + file), source);
        const QString game = tempPath(QStringLiteral("games/") + name);
        RecordingReporter r;
        const ide::RunOutcome out = ide::ImportIt(format, path, game, r);
        EXPECT_TRUE(out.done) << out.message.toStdString() << r.status.toStdString();
        core::CloseDatabase();
        if (status)
            *status = r.status;
        return game;
    }

    // A picture drawn for each location of `game` that has none, as the Orv
    // extract needs.
    static void drawn(const QString &game)
    {
        const ide::FileResult opened = ide::OpenAdventure(game);
        ASSERT_TRUE(opened.ok) << opened.error.toStdString();
        for (const auto &r : rows(QStringLiteral("SELECT locnum FROM Locations WHERE locnum NOT IN "
                                                 "(SELECT locnum FROM Pictures)")))
            exec(QStringLiteral("INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) "
                                "VALUES (?, 'Picture', 7, 0, 'ABSMOVE 10 150 END')"),
                 {r[0]});
        core::CloseDatabase();
    }
};

} // namespace orvix::test
