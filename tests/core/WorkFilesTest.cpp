#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// A process number no system hands out: the process that wrote the file is gone.
const QString kEndedProcess = u"999999999|"_s;

TEST(PendingFiles, WhatEndedProcessesLeftIsRemovedAndNothingElse)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "half a database");
    const QString journal = writeFile(stale + u"-journal"_s, "journal");
    const QString copy = writeFile(folder + u"/.Castle-Xy34Zw.tmp"_s, "half a copy");
    const QString running = writeFile(folder + u"/.Keep.tqx-new-Running"_s, "being built now");
    const QString notHidden = writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString unregistered = writeFile(folder + u"/.Other-Qw56Er.tmp"_s, "not ours");
    const QString elsewhere = writeFile(tempPath(u"other/.Old.tqx-new-Zz99Zz"_s), "another folder");
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        entries = {kEndedProcess + stale, kEndedProcess + copy, kEndedProcess + notHidden,
                   kEndedProcess + QFileInfo(elsewhere).absoluteFilePath(),
                   kEndedProcess + folder + u"/.Gone.tqx-new-Aa00Aa"_s};
        return true;
    });
    RegisterPendingFile(running);

    QStringList removed = RemoveStalePendingFiles(folder);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{copy, stale, journal}));
    for (const QString &kept : {running, notHidden, unregistered, elsewhere})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(ReadWorkList(WorkList::Pending).size(), 2)
        << "the file being written and the one of another folder stay registered";

    // At start-up every folder is looked at.
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList{QFileInfo(elsewhere).absoluteFilePath()});
    ForgetPendingFile(running);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(running));
}

// What a killed import (its hidden work folder) and a killed packaging
// (libzip's "Game.zip.XXXXXX") leave goes when their process has ended; what
// a running process is writing stays, and so does a file of the user's that
// merely looks like a temporary file but is older than the packaging.
TEST(PendingFiles, WorkFoldersAndLibraryTempsOfEndedProcessesGo)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString deadImport = folder + u"/.Castle.tqx-import-Ab12Cd"_s;
    const QString liveImport = folder + u"/.Castle.tqx-import-Xy34Zw"_s;
    writeFile(deadImport + u"/Castle.tqx"_s, "half a database");
    writeFile(deadImport + u"/Castle.tqx-journal"_s, "journal");
    writeFile(liveImport + u"/Castle.tqx"_s, "being imported now");
    const QString userFile = writeFile(folder + u"/Game.zip.backup"_s, "the user's own copy");
    QFile old(userFile);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    const QString deadZip = writeFile(folder + u"/Game.zip.Qw12Er"_s, "half an archive");
    const QString liveZip = writeFile(folder + u"/Other.zip.Ty34Ui"_s, "an archive being written");
    const QString notATemp = writeFile(folder + u"/Game.zip.toolong1"_s, "not libzip's name");

    const qint64 ended = EndedProcessId();
    RunningProcess running;
    RegisterLeftover(ended, deadImport);
    RegisterLeftover(running.id(), liveImport);
    RegisterLeftoverTemps(ended, folder + u"/Game.zip"_s);
    RegisterLeftoverTemps(running.id(), folder + u"/Other.zip"_s);

    QStringList removed = RemoveStalePendingFiles(folder);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{deadImport, deadZip}));
    EXPECT_FALSE(QFileInfo::exists(deadImport));
    for (const QString &kept : {liveImport + u"/Castle.tqx"_s, userFile, liveZip, notATemp})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(ReadWorkList(WorkList::Pending).size(), 1);
    EXPECT_EQ(ReadWorkList(WorkList::PendingTemps).size(), 1);
}

// A work folder is registered while it exists and forgotten when it goes.
TEST(PendingFiles, AWorkFolderIsPendingForItsLifetime)
{
    QString path;
    {
        PendingWorkFolder work(tempPath(u".Castle.tqx-import-XXXXXX"_s));
        ASSERT_TRUE(work.isValid());
        path = work.path();
        writeFile(work.filePath(u"Castle.tqx"_s), "a database");
        const QStringList pending = ReadWorkList(WorkList::Pending);
        ASSERT_EQ(pending.size(), 1);
        EXPECT_TRUE(pending.first().endsWith(u"/.Castle.tqx-import-"_s + path.right(6)));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// The authoring program and a player change the pending list at the same
// time: each change is made on the list as the other left it, so no entry is lost.
TEST(PendingFiles, ProgramsRegisteringAtOnceLoseNoEntry)
{
    constexpr int kCount = 100;
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    const QString settingsFolder = QFileInfo(SettingsFileName()).absolutePath();
    const QString settingsRoot = QFileInfo(settingsFolder).absolutePath();
    std::vector<std::unique_ptr<QProcess>> others;
    for (const QString &tag : {u"first"_s, u"second"_s}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QString::fromUtf8(ORVIX_PENDING_REGISTRAR),
                       {settingsRoot, folder, tag, QString::number(kCount)});
        ASSERT_TRUE(process->waitForStarted());
        others.push_back(std::move(process));
    }
    // This process registers its own entries meanwhile.
    for (int i = 0; i < kCount; ++i)
        RegisterPendingFile(folder + u"/.own-"_s + QString::number(i));
    for (const auto &process : others) {
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
    }
    const QStringList pending = ReadWorkList(WorkList::Pending);
    for (const QString &tag : {u"first"_s, u"second"_s}) {
        for (int i = 0; i < kCount; ++i) {
            const QString tail = u"/."_s + tag + u"-"_s + QString::number(i);
            const bool kept = std::any_of(pending.begin(), pending.end(),
                                          [&](const QString &e) { return e.endsWith(tail); });
            EXPECT_EQ(kept, i % 2 == 1) << tail.toStdString();
        }
    }
    for (int i = 0; i < kCount; ++i)
        EXPECT_TRUE(pending.contains(QString::number(QCoreApplication::applicationPid()) + u'|' + folder + u"/.own-"_s
                                     + QString::number(i)))
            << i;
    EXPECT_EQ(pending.size(), kCount + kCount);
}

// Earlier versions kept the lists in the settings: what they registered is
// still found and swept, and moves to the lists' own files at the first change.
TEST(PendingFiles, ListsKeptInTheSettingsAreFoundSweptAndMoved)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "half a database");
    const QString running = writeFile(folder + u"/.Keep.tqx-new-Xy34Zw"_s, "being built now");
    const QString zipTemp = writeFile(folder + u"/Game.zip.Qw12Er"_s, "half an archive");
    const QString log = writeFile(folder + u"/trace.log"_s, "an old trace");
    QFile old(log);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
    old.close();
    const qint64 ended = EndedProcessId();
    RunningProcess other;
    const QString runningEntry = QString::number(other.id()) + u'|' + running;
    {
        QSettings settings = UserSettings();
        settings.setValue(u"WorkFiles/Pending"_s, QStringList{QString::number(ended) + u'|' + stale, runningEntry});
        settings.setValue(u"WorkFiles/PendingTemps"_s,
                          QStringList{QString::number(ended) + u'|'
                                      + QString::number(QDateTime::currentMSecsSinceEpoch() - 60000) + u'|' + folder
                                      + u"/Game.zip"_s});
        settings.setValue(u"WorkFiles/Files"_s, QStringList{log});
    }
    EXPECT_TRUE(IsRegisteredWorkFile(log));
    EXPECT_EQ(ReadWorkList(WorkList::Pending), (QStringList{QString::number(ended) + u'|' + stale, runningEntry}));

    QStringList removed = RemoveStalePendingFiles(folder);
    removed.sort();
    EXPECT_EQ(removed, (QStringList{stale, zipTemp}));
    EXPECT_TRUE(QFileInfo::exists(running));
    EXPECT_EQ(DeleteOldWorkFiles(folder), QStringList{u"trace.log"_s});

    const QString mine = folder + u"/.Mine.tqx-new-Aa00Aa"_s;
    RegisterPendingFile(mine);
    const QSettings settings = UserSettings();
    for (const char *key : {"WorkFiles/Pending", "WorkFiles/PendingTemps", "WorkFiles/Files"})
        EXPECT_FALSE(settings.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(ReadWorkList(WorkList::Pending),
              (QStringList{runningEntry, QString::number(QCoreApplication::applicationPid()) + u'|' + mine}));
    EXPECT_TRUE(ReadWorkList(WorkList::PendingTemps).isEmpty());
    EXPECT_TRUE(ReadWorkList(WorkList::Files).isEmpty());
    ForgetPendingFile(mine);
}

// A file name may hold any character but '/': each entry comes back as it
// went in. A damaged line (far too long) is dropped, not the list.
TEST(PendingFiles, TheListFileGivesBackEveryEntryAsWritten)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    const QStringList odd{u".two\nlines"_s, u".back\rslash\\"_s, u".100%25 %0A"_s, u".Zw\u00f6lf \u65e5"_s};
    QStringList expected;
    for (const QString &name : odd) {
        RegisterPendingFile(folder + u'/' + name);
        expected.append(QString::number(QCoreApplication::applicationPid()) + u'|' + folder + u'/' + name);
    }
    EXPECT_EQ(ReadWorkList(WorkList::Pending), expected);

    QFile file(WorkListFileName(WorkList::Pending));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(64 * 1024, 'x') + "\n");
    file.close();
    EXPECT_EQ(ReadWorkList(WorkList::Pending), expected);
    for (const QString &name : odd)
        ForgetPendingFile(folder + u'/' + name);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// What a copy or a work folder will be is on the list before anything of it
// stands in the folder, and off it when it is gone.
TEST(PendingFiles, ANameIsRegisteredBeforeItsFileIsMade)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    QString error;
    const QString reserved = ReservePendingFile(folder + u"/.Castle-XXXXXX.tmp"_s, &error);
    ASSERT_FALSE(reserved.isEmpty()) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(reserved));
    EXPECT_TRUE(QFileInfo(reserved).fileName().startsWith(u".Castle-"_s));
    EXPECT_EQ(ReadWorkList(WorkList::Pending),
              QStringList{QString::number(QCoreApplication::applicationPid()) + u'|' + reserved});
    ForgetPendingFile(reserved);

    // A folder that takes no file: nothing stays registered.
    const QString locked = folder + u"/locked"_s;
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(locked).isWritable()) { // as root every folder takes files
        EXPECT_TRUE(ReservePendingFile(locked + u"/.Castle-XXXXXX.tmp"_s, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        PendingWorkFolder refused(locked + u"/.Castle.tqx-import-XXXXXX"_s);
        EXPECT_FALSE(refused.isValid());
        EXPECT_FALSE(refused.errorString().isEmpty());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

} // namespace
