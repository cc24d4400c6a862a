// The saves an earlier version kept in one folder for every game of a file
// name (Saved Games/<name>) reach only a game that version played from a
// copy, every one of them (one of a name taken beside the other), each whole
// or not at all whatever kill cuts the carry, once: a save the player
// deletes stays gone, whatever record is lost or cannot be read.

#include "FileLimit.h"
#include "LeftoverFiles.h"
#include "TestSupport.h"

#include "core/FileReplace.h"
#include "core/WorkFiles.h"
#include "engine/ui/EarlierSaves.h"
#include "engine/ui/PlayerFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using test::tempPath;
using test::writeFile;

namespace {

using Saves = QMap<QString, QByteArray>;

// The files a player sees in `folder` (no hidden one), with what each holds.
Saves savesIn(const QString &folder)
{
    Saves saves;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::System)) {
        QFile f(file.absoluteFilePath());
        saves[file.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return saves;
}

class EarlierSaves : public ::testing::Test
{
protected:
    void TearDown() override { engine::SetEarlierSavesStepHook({}); }

    // A game the earlier version played from a copy: the copy stands, as it left it.
    QString playedEarlier(const QString &path)
    {
        const QString game = writeFile(path, "a game");
        writeFile(engine::PlayedCopyFolder(core::LandingPath(game)) + u'/' + QFileInfo(game).fileName(), "its copy");
        return game;
    }

    QString oldSave(const QString &name, const QString &file, const QByteArray &bytes)
    {
        return writeFile(oldFolders + name + u'/' + file, bytes);
    }

    QString load(const QString &game, QStringList *passedOver = nullptr)
    {
        QString error;
        const QString folder = engine::PlayerGameFolder(game, &error, passedOver);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return folder;
    }

    test::ScopedEnvironmentVariable dataHome{"XDG_DATA_HOME", tempPath(u"data"_s).toUtf8()};
    const QString oldFolders = tempPath(u"data/Orvix/Saved Games/"_s);
};

} // namespace

// Whose saves the old folder held no file says: a game first played now, in
// any folder, gets none; the one the earlier version played gets its saved
// games (no other file, no link), and the old folder stays as it was.
TEST_F(EarlierSaves, GoOnlyToAGameTheEarlierVersionPlayed)
{
    oldSave(u"Castle"_s, u"one.sav"_s, "one");
    oldSave(u"Castle"_s, u"two.SAV"_s, "two");
    oldSave(u"Castle"_s, u"notes.txt"_s, "notes");
    ASSERT_TRUE(QFile::link(oldFolders + u"Castle/one.sav"_s, oldFolders + u"Castle/link.sav"_s));
    const Saves old = savesIn(oldFolders + u"Castle"_s);

    const QString fresh = writeFile(tempPath(u"new/Castle.tqx"_s), "another game");
    QString error;
    ASSERT_FALSE(engine::CopyGameForPlay(fresh, &error).isEmpty()) << error.toStdString();
    EXPECT_EQ(savesIn(load(fresh)), Saves());
    engine::LetGoOfPlayedCopy();
    // Looked at before its copy is made, too; and again after.
    const QString unplayed = writeFile(tempPath(u"unplayed/Castle.tqx"_s), "a third game");
    EXPECT_EQ(savesIn(load(unplayed)), Saves());
    ASSERT_FALSE(engine::CopyGameForPlay(unplayed, &error).isEmpty()) << error.toStdString();
    EXPECT_EQ(savesIn(load(unplayed)), Saves());
    engine::LetGoOfPlayedCopy();

    const QString game = playedEarlier(tempPath(u"games/Castle.tqx"_s));
    const QString own = load(game);
    EXPECT_EQ(savesIn(own), (Saves{{u"one.sav"_s, "one"}, {u"two.SAV"_s, "two"}}));
    EXPECT_EQ(savesIn(oldFolders + u"Castle"_s), old);
}

// A save the player deletes stays gone: once the saves were carried, the
// record beside the played copy and the list in the saves folder each say so.
TEST_F(EarlierSaves, ADeletedSaveStaysGoneWhicheverRecordIsLost)
{
    oldSave(u"Castle"_s, u"one.sav"_s, "one");
    oldSave(u"Castle"_s, u"two.sav"_s, "two");
    const QString game = playedEarlier(tempPath(u"games/Castle.tqx"_s));
    const QString own = load(game);
    ASSERT_TRUE(QFile::remove(own + u"/two.sav"_s));
    const QString record = engine::PlayedCopyFolder(core::LandingPath(game)) + u"/Castle.tqx.earlier-saves"_s;
    const QString list = own + u"/.earlier saves copied"_s;
    for (const QString &lost : {QString(), list, record}) {
        SCOPED_TRACE(lost.toStdString());
        if (!lost.isEmpty())
            ASSERT_TRUE(QFile::remove(lost));
        EXPECT_EQ(savesIn(load(game)), (Saves{{u"one.sav"_s, "one"}}));
    }
}

// The parts of one adventure share a saves folder, but each had an old folder
// of its own: a save of a name taken there by another save is kept beside it,
// under a name that says whose it was, once.
TEST_F(EarlierSaves, TwoPartsOfOneNamedSaveAreBothOffered)
{
    oldSave(u"Part1"_s, u"x.sav"_s, "part one's");
    oldSave(u"Part2"_s, u"x.sav"_s, "part two's");
    oldSave(u"Part2"_s, u"y.sav"_s, "y");
    const QString part1 = playedEarlier(tempPath(u"saga/Part1.tqx"_s));
    const QString part2 = playedEarlier(tempPath(u"saga/Part2.tqx"_s));
    const Saves both{{u"x.sav"_s, "part one's"}, {u"x (from Part2).sav"_s, "part two's"}, {u"y.sav"_s, "y"}};
    const QString own = load(part1);
    EXPECT_EQ(load(part2), own);
    EXPECT_EQ(savesIn(own), both);
    // A carry cut short before its records is done again without a second copy.
    ASSERT_TRUE(QFile::remove(engine::PlayedCopyFolder(core::LandingPath(part2)) + u"/Part2.tqx.earlier-saves"_s));
    ASSERT_TRUE(QFile::remove(own + u"/.earlier saves copied"_s));
    EXPECT_EQ(load(part2), own);
    EXPECT_EQ(savesIn(own), both);
}

// A save that cannot be read is named and passed over; the others are
// carried, and the records are written, so that a deleted save stays gone.
TEST_F(EarlierSaves, AnUnreadableOneIsNamedAndPassedOver)
{
    const QString bad = oldSave(u"Castle"_s, u"bad.sav"_s, "bad");
    oldSave(u"Castle"_s, u"good.sav"_s, "good");
    ASSERT_TRUE(QFile::setPermissions(bad, QFileDevice::WriteOwner));
    const QString game = playedEarlier(tempPath(u"games/Castle.tqx"_s));
    QStringList passedOver;
    QString own;
    {
        const test::PermissionsHeld asAUser;
        own = load(game, &passedOver);
    }
    ASSERT_EQ(passedOver.size(), 1);
    EXPECT_TRUE(passedOver.at(0).startsWith(QDir::toNativeSeparators(bad) + u": "_s)) << passedOver.at(0).toStdString();
    EXPECT_EQ(savesIn(own), (Saves{{u"good.sav"_s, "good"}}));
    ASSERT_TRUE(QFile::remove(own + u"/good.sav"_s));
    ASSERT_TRUE(QFile::setPermissions(bad, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(savesIn(load(game, &passedOver)), Saves());
    EXPECT_EQ(passedOver, QStringList());
}

// A kill at any step of the carry leaves every save whole or absent, and the
// next load carries the rest: no empty save, none twice, no work file left.
TEST_F(EarlierSaves, AKillAtAnyStepLeavesNoSaveCutShort)
{
    const Saves old{{u"a.sav"_s, QByteArray(3000, 'a')}, {u"b.sav"_s, QByteArray(5000, 'b')},
                    {u"c.sav"_s, QByteArray(7000, 'c')}};
    int cases = 0;
    for (const char *at : {"made", "half", "written", "named", "recorded"}) {
        for (int nth = 1; nth <= 3; ++nth) {
            const QString home = tempPath(u"kill-%1-%2"_s.arg(QLatin1StringView(at)).arg(nth));
            SCOPED_TRACE(home.toStdString());
            const test::ScopedEnvironmentVariable data{"XDG_DATA_HOME", home.toUtf8()};
            for (auto it = old.cbegin(); it != old.cend(); ++it)
                writeFile(home + u"/Orvix/Saved Games/Castle/"_s + it.key(), it.value());
            const QString game = playedEarlier(home + u"/games/Castle.tqx"_s);
            const test::KilledChild child([&](const std::function<void()> &killHere) {
                int hits = 0;
                engine::SetEarlierSavesStepHook([&](const char *step) {
                    if (qstrcmp(step, at) == 0 && ++hits == nth)
                        killHere();
                });
                QString error;
                engine::PlayerGameFolder(game, &error);
            });
            if (!child.killedThere())
                continue;
            ++cases;
            const QString own = QDir(home + u"/Orvix/Saved Games"_s).entryInfoList({u"games (*"_s}, QDir::Dirs).value(0).absoluteFilePath();
            const Saves after = savesIn(own);
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                EXPECT_EQ(it.value(), old.value(it.key())) << it.key().toStdString() << " is not whole";
            core::RemoveStalePendingFiles();
            EXPECT_EQ(load(game), own);
            EXPECT_EQ(savesIn(own), old);
            EXPECT_EQ(QDir(own).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      (QStringList{u".earlier saves copied"_s, u"a.sav"_s, u"b.sav"_s, u"c.sav"_s}));
        }
    }
    EXPECT_EQ(cases, 3 * 4 + 1);
}
