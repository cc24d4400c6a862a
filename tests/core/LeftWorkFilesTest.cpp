// What a kill leaves beside the settings goes at the next start, and only
// that: a list's work file named between its naming and its rename, and the
// file Qt writes the settings to before its rename. Files of those names the
// user keeps stay.

#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

QString configFolder()
{
    return QFileInfo(SettingsFileName()).absolutePath();
}

QStringList namesIn(const QString &folder, const QString &filter)
{
    return QDir(folder).entryList({filter}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A file of the user's, as old as the day before: made before any write it could be taken for.
QString usersFile(const QString &path)
{
    writeFile(path, "the user's");
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    return path;
}

} // namespace

TEST(LeftWorkFiles, AListsWorkFileKilledBeforeItsRenameGoesAtTheNextStart)
{
    ChangeWorkList(WorkList::Pending, [](QStringList &) { return true; }); // the key and the list stand
    const QString folder = configFolder();
    const QString list = WorkListFileName(WorkList::Pending);
    // Names of the work files' kinds the program never made.
    const QStringList users{usersFile(list + u"-made-1-2"_s), usersFile(list + u"-Ab12Cd"_s),
                            usersFile(folder + u"/pending-temps.list-made-ff-ee"_s)};
    {
        const KilledChild child([&](const std::function<void()> &killHere) {
            SetWorkListsStepHook([&](const char *) { killHere(); });
            ChangeWorkList(WorkList::Pending, [](QStringList &entries) {
                entries << u"1|/nowhere/.x.tqx-Ab12Cd.tmp"_s;
                return true;
            });
        });
        ASSERT_TRUE(child.killedThere());
        const QStringList left = namesIn(folder, u"pending-files.list-made-*"_s);
        ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString(); // the user's and the kill's
        EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList()) << "the list was renamed over";
        CheckWorkLists();
    }
    for (const QString &file : users)
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_EQ(namesIn(folder, u"pending-files.list-made-*"_s), QStringList{u"pending-files.list-made-1-2"_s});
    for (const QString &file : users)
        QFile::remove(file);
}

TEST(LeftWorkFiles, TheSettingsWorkFileOfAKilledWriteGoesAtTheNextStart)
{
    const QString folder = configFolder();
    QDir().mkpath(folder);
    const QString kept = usersFile(SettingsFileName() + u".backup"_s);
    QString left;
    {
        const KilledChild child([&](const std::function<void()> &killHere) {
            // As the settings are written: registered, then Qt's file beside them.
            RegisterPendingTempFiles(SettingsFileName());
            writeFile(SettingsFileName() + u".Qw12Er"_s, "[General]\n");
            killHere();
        });
        ASSERT_TRUE(child.killedThere());
        left = SettingsFileName() + u".Qw12Er"_s;
        ASSERT_TRUE(QFileInfo::exists(left));
        {
            // Another program writes the settings now (Qt holds their lock
            // while it does): its file is not the kill's, and waits for a later start.
            QLockFile otherWrite(SettingsFileName() + u".lock"_s);
            ASSERT_TRUE(otherWrite.tryLock(0));
            const QString writing = writeFile(SettingsFileName() + u".Zx98Yu"_s, "[General]\n");
            RemoveStalePendingFiles();
            EXPECT_TRUE(QFileInfo::exists(writing));
            EXPECT_TRUE(QFileInfo::exists(left));
            ASSERT_TRUE(QFile::remove(writing)); // renamed over the settings as the write ends
        }
        RemoveStalePendingFiles();
    }
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(ReadWorkList(WorkList::PendingTemps), QStringList());
    // A setting saved whole leaves nothing beside the file.
    SaveSetting(u"Test"_s, u"Key"_s, u"value"_s);
    EXPECT_EQ(GetSetting(u"Test"_s, u"Key"_s), u"value"_s);
    EXPECT_EQ(namesIn(folder, QFileInfo(SettingsFileName()).fileName() + u".*"_s),
              QStringList{QFileInfo(kept).fileName()});
    EXPECT_EQ(ReadWorkList(WorkList::PendingTemps), QStringList());
    QFile::remove(kept);
}
