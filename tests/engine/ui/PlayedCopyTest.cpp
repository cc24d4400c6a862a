// The copy a player plays of a game it may not write: played again as it
// stands while the game is the same, made again when a new version of the
// game is unzipped over the old (the saved games kept), never replaced
// under another player, and never left half made.

#include "FileLimit.h"
#include "LockHolder.h"
#include "TestSupport.h"

#include "core/AdventureAccess.h"
#include "core/LockFiles.h"
#include "engine/ui/PlayerFolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using test::tempPath;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A game file of one version: every version has the same size.
QByteArray version(char mark)
{
    return QByteArray(64 * 1024, mark);
}

// A new version unzipped over the old, its date the old one's.
void replaceKeepingTheDate(const QString &game, const QByteArray &bytes)
{
    const QDateTime date = QFileInfo(game).lastModified();
    test::writeFile(game, bytes);
    QFile f(game);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
}

class PlayedCopy : public ::testing::Test
{
protected:
    void TearDown() override { engine::LetGoOfPlayedCopy(); }

    test::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", tempPath(u"data"_s).toUtf8()};
    QString game = test::writeFile(tempPath(u"games/Castle.tqx"_s), version('1'));
};

} // namespace

TEST_F(PlayedCopy, IsMadeAgainOnlyForANewVersionOfTheGameAndTheSavedGamesStay)
{
    QString error;
    const QString copy = engine::CopyGameForPlay(game, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    EXPECT_TRUE(copy.startsWith(tempPath(u"data/Orvix/Played/"_s))) << copy.toStdString();
    EXPECT_EQ(readAll(copy), version('1'));
    // Another player sees that this one plays the copy.
    const core::LockState lock = core::InspectLockFile(core::AdventureLock::lockPath(copy), false);
    EXPECT_EQ(lock.look, core::LockLook::Live);
    EXPECT_EQ(lock.owner.pid, QCoreApplication::applicationPid());

    // The upgrade and the corrections write the copy; SAVE writes the player's own folder.
    test::writeFile(copy, "upgraded");
    const QString saved = test::writeFile(engine::PlayerGameFolder(game, &error) + u"/mine.sav"_s, "saved");
    EXPECT_EQ(engine::CopyGameForPlay(game, &error), copy) << error.toStdString();
    EXPECT_EQ(readAll(copy), "upgraded");

    replaceKeepingTheDate(game, version('2'));
    EXPECT_EQ(engine::CopyGameForPlay(game, &error), copy) << error.toStdString();
    EXPECT_EQ(readAll(copy), version('2'));
    EXPECT_EQ(readAll(saved), "saved");
    EXPECT_EQ(readAll(game), version('2'));
}

TEST_F(PlayedCopy, IsNeverReplacedUnderAnotherPlayerNorLeftHalfMade)
{
    QString error;
    const QString copy = engine::CopyGameForPlay(game, &error);
    ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
    engine::LetGoOfPlayedCopy();
    {
        test::LockHolder other(copy, u"hold"_s);
        ASSERT_TRUE(other.take().startsWith(u"held"_s));
        // The same version is played beside the other player.
        EXPECT_EQ(engine::CopyGameForPlay(game, &error), copy) << error.toStdString();
        replaceKeepingTheDate(game, version('2'));
        error.clear();
        EXPECT_EQ(engine::CopyGameForPlay(game, &error), QString());
        EXPECT_EQ(error, u"The game "_s + game + u" has changed since its copy "_s + copy
                             + u" was made, and the copy is played in "_s + other.named()
                             + u". Close it, then load the game again."_s);
        EXPECT_EQ(readAll(copy), version('1'));
    }

    // A disk that takes no more: the message names the copy and the cause,
    // and the earlier copy stays whole beside no work file.
    engine::LetGoOfPlayedCopy();
    const QDir played(QFileInfo(copy).absolutePath());
    const auto listing = [&played] { return played.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    QStringList before = listing();
    const QStringList findings = test::InChildWithFileLimit(16 * 1024, [&] {
        QString said;
        const QString got = engine::CopyGameForPlay(game, &said);
        if (!got.isEmpty())
            return QStringList{u"copied to "_s + got};
        const QString expected = u"The game "_s + game + u" cannot be copied to "_s + copy + u" to be played: "_s;
        if (!said.startsWith(expected) || !said.contains(qt_error_string(EFBIG)))
            return QStringList{u"said: "_s + said};
        return QStringList();
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(readAll(copy), version('1'));
    // Its record is gone: the copy is never taken for the new version's.
    before.removeOne(QFileInfo(copy).fileName() + u".played-from"_s);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(engine::CopyGameForPlay(game, &error), copy) << error.toStdString();
    EXPECT_EQ(readAll(copy), version('2'));
}

// The saved games' folder is the game folder's own: named after it, apart
// for two games of one name in two folders (also two folders of one name),
// shared by the games of one folder, the same when played again, made for
// the player alone and left at the mode the player gives it.
TEST_F(PlayedCopy, SavedGamesGoToTheGameFoldersOwn)
{
    QString error;
    const QString saves = tempPath(u"data/Orvix/Saved Games/"_s);
    const QString own = engine::PlayerGameFolder(game, &error);
    EXPECT_TRUE(own.startsWith(saves + u"games ("_s)) << own.toStdString() << error.toStdString();
    EXPECT_EQ(QFileInfo(own).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const QString elsewhere = test::writeFile(tempPath(u"other/games/Castle.tqx"_s), version('2'));
    const QString other = engine::PlayerGameFolder(elsewhere, &error);
    EXPECT_TRUE(other.startsWith(saves + u"games ("_s)) << other.toStdString();
    EXPECT_NE(other, own);
    const QString part2 = test::writeFile(tempPath(u"games/Castle part 2.tqx"_s), version('3'));
    EXPECT_EQ(engine::PlayerGameFolder(part2, &error), own);
    EXPECT_EQ(engine::PlayerGameFolder(game, &error), own);

    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    ASSERT_TRUE(QFile::setPermissions(own, shared));
    EXPECT_EQ(engine::PlayerGameFolder(game, &error), own);
    EXPECT_EQ(QFileInfo(own).permissions(), shared) << "the mode the player set was taken back";
}
