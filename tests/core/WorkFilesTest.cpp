#include "FileLimit.h"
#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/Settings.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// The pending list without the time each name was registered at ("pid|~msecs|path" read as "pid|path").
QStringList PendingNames()
{
    QStringList names = ReadWorkList(WorkList::Pending);
    static const QRegularExpression time(u"^([0-9]+\\|)~[0-9]+\\|"_s);
    for (QString &name : names)
        name.replace(time, u"\\1"_s);
    return names;
}

// A process number no system hands out: the process that wrote the file is gone.
const QString kEndedProcess = u"999999999|"_s;

TEST(PendingFiles, WhatEndedProcessesLeftIsRemovedAndNothingElse)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "half a database");
    const QString journal = writeFile(stale + u"-journal"_s, "journal");
    const QString copy = writeFile(folder + u"/.Castle.tqx-Xy34Zw.tmp"_s, "half a copy");
    const QString running = writeFile(folder + u"/.Keep.tqx-new-Running"_s, "being built now");
    const QString notHidden = writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString unregistered = writeFile(folder + u"/.Other-Qw56Er.tmp"_s, "not ours");
    const QString elsewhere = writeFile(tempPath(u"other/.Old.tqx-new-Zz99Zz"_s), "another folder");
    writeFile(tempPath(u"other/Old.tqx"_s), "the adventure of another folder");
    const qint64 ended = EndedProcessId();
    for (const QString &path : {stale, copy, notHidden, QFileInfo(elsewhere).absoluteFilePath(),
                                folder + u"/.Gone.tqx-new-Aa00Aa"_s})
        RegisterLeftover(ended, path);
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
    const QString work = folder + u"/.Game.zip-Aa11Bb.tmp"_s;
    const QString userFile = writeFile(work + u".backup"_s, "the user's own copy");
    QFile old(userFile);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    old.close();
    const QString deadZip = writeFile(work + u".Qw12Er"_s, "half an archive");
    const QString liveZip = writeFile(folder + u"/.Other.zip-Cc22Dd.tmp.Ty34Ui"_s, "an archive being written");
    const QString notATemp = writeFile(work + u".toolong1"_s, "not libzip's name");
    writeFile(folder + u"/Castle.tqx"_s, "the adventure imported into");
    writeFile(folder + u"/Game.zip"_s, "the archive packed into");

    const qint64 ended = EndedProcessId();
    RunningProcess running;
    RegisterLeftover(ended, deadImport);
    RegisterLeftover(running.id(), liveImport);
    RegisterLeftoverTemps(ended, work);
    RegisterLeftoverTemps(running.id(), folder + u"/.Other.zip-Cc22Dd.tmp"_s);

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
    const QStringList pending = PendingNames();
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

// Lines no program wrote: lists written by hand (with the real identity of
// what they name, a dead process's number, a signature made up), the list of
// old work files no program writes any more, and the lists earlier versions
// kept in the settings. Nothing they name is deleted, by the start-up sweep or
// the sweep of a folder, and none of them is an entry; the same entries, once
// a program records them, do sweep what the program makes.
TEST(PendingFiles, LinesNoProgramWroteSweepNothing)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString readBack = folder + u"/.orvix-readback-Qw12Er"_s;
    const QString users = writeFile(readBack + u"/r.txt"_s, "the user's");
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "the user's too");
    const QString zipTemp = writeFile(folder + u"/.Game.zip-Aa11Bb.tmp.Qw12Er"_s, "the user's as well");
    writeFile(folder + u"/Game.zip"_s, "an archive");
    QStringList saved;
    for (const auto &[name, days] : {std::pair{u"old.sav"_s, 400}, std::pair{u"old.log"_s, 30}}) {
        saved << writeFile(folder + u'/' + name, "the user's");
        QFile file(saved.last());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }
    const QString ended = QString::number(EndedProcessId()) + u'|';
    const QString recent = QString::number(QDateTime::currentMSecsSinceEpoch() - 60000) + u'|';
    const QString settingsFolder = QFileInfo(SettingsFileName()).absolutePath();
    // A program has made the lists' key already: hand-written lines stand beside signed ones.
    RegisterPendingFile(folder + u"/.Mine.tqx-new-Aa00Aa"_s);
    const QByteArray pendingLines = (ended + FileIdentity(readBack) + u'|' + readBack + u'\n' + ended
                                     + FileIdentity(stale) + u'|' + stale + u'\n' + QString(32, u'0') + u' '
                                     + ended + FileIdentity(stale) + u'|' + stale + u'\n')
                                        .toUtf8();
    for (const auto &[list, lines] :
         {std::pair{WorkList::Pending, pendingLines},
          std::pair{WorkList::PendingTemps, (ended + recent + folder + u"/.Game.zip-Aa11Bb.tmp\n"_s).toUtf8()}}) {
        QFile file(WorkListFileName(list));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(lines);
    }
    QByteArray oldList;
    for (const QString &path : saved)
        oldList += (FileIdentity(path) + u':' + QString::number(QFileInfo(path).size()) + u':'
                    + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch() * 1000000) + u'|' + path
                    + u'\n')
                       .toUtf8();
    writeFile(settingsFolder + u"/work-files.list"_s, oldList);
    {
        QSettings settings = UserSettings();
        settings.setValue(u"WorkFiles/Pending"_s, QStringList{ended + FileIdentity(readBack) + u'|' + readBack});
        settings.setValue(u"WorkFiles/Files"_s, saved);
    }

    EXPECT_EQ(CheckWorkLists(), QString());
    EXPECT_FALSE(UserSettings().contains(u"WorkFiles/Pending"_s));
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
    EXPECT_EQ(RemoveStalePendingFiles(folder), QStringList());
    for (const QString &kept : QStringList{users, stale, zipTemp} + saved)
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_EQ(PendingNames(), QStringList{QString::number(QCoreApplication::applicationPid()) + u'|' + folder
                                          + u"/.Mine.tqx-new-Aa00Aa"_s});
    EXPECT_EQ(ReadWorkList(WorkList::PendingTemps), QStringList());
    ForgetPendingFile(folder + u"/.Mine.tqx-new-Aa00Aa"_s);

    // Recorded by a program that has ended since, the same sweep.
    const qint64 gone = EndedProcessId();
    RegisterLeftover(gone, readBack);
    RegisterLeftover(gone, stale);
    RegisterLeftoverTemps(gone, folder + u"/.Game.zip-Aa11Bb.tmp"_s);
    QStringList removed = RemoveStalePendingFiles();
    removed.sort();
    EXPECT_EQ(removed, (QStringList{stale, zipTemp, readBack}));
    for (const QString &kept : saved)
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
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
    EXPECT_EQ(PendingNames(), expected);

    QFile file(WorkListFileName(WorkList::Pending));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(QByteArray(64 * 1024, 'x') + "\n");
    file.close();
    EXPECT_EQ(PendingNames(), expected);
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
    EXPECT_EQ(PendingNames(), QStringList{QString::number(QCoreApplication::applicationPid()) + u'|' + reserved});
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

// A name reserved for a file the program makes itself goes on the list
// only when the file is made, with what was made, before its name stands;
// a file made at a name nobody reserved stays off the list.
TEST(PendingFiles, AReservedNameIsRecordedWhenItsFileIsMade)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    QString error;
    const QString reserved = ReservePendingName(folder + u"/.Castle.tqx-new-XXXXXX"_s, &error);
    ASSERT_FALSE(reserved.isEmpty()) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(reserved));
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());

    const int made = MakePendingFile(reserved);
    ASSERT_GE(made, 0);
    ::close(made);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList{pid + u'|' + FileIdentity(reserved) + u'|' + reserved});
    // Recording what is recorded already leaves the entry as it is.
    RecordPendingFile(reserved);
    EXPECT_EQ(ReadWorkList(WorkList::Pending).size(), 1);
    ForgetPendingFile(reserved);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());

    // Forgotten, the name is no longer reserved: a file made there again is not listed.
    QFile::remove(reserved);
    const int again = MakePendingFile(reserved);
    ASSERT_GE(again, 0);
    ::close(again);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

} // namespace

namespace {

QString identityEntry(const QString &path)
{
    return FileIdentity(path) + u'|';
}

void ageFile(const QString &path, int days)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
}

} // namespace

// Entries (as a program of another version may leave them) that name files
// of the user's: a hidden folder with what it holds, copies named like a
// library's temporary files, a log, a saved game, a file named like a work
// file of the program's but made after it (not the file it recorded), and one
// whose name is a work file's but for its leading dot. Nothing of them is
// deleted; the entries are only forgotten.
TEST(PendingFiles, EntriesNamingTheUsersFilesDeleteNothing)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString hidden = folder + u"/.stuff"_s;
    const QStringList users{writeFile(hidden + u"/notes.txt"_s, "the user's"),
                            writeFile(folder + u"/Game.zip.backup"_s, "the user's copy"),
                            writeFile(folder + u"/report.backup"_s, "the user's report"),
                            writeFile(folder + u"/notes.log"_s, "the user's notes"),
                            writeFile(folder + u"/mygame.sav"_s, "the user's game"),
                            writeFile(folder + u"/.Castle.tqx-Ab12Cd.tmp"_s, "made after the program's went"),
                            writeFile(folder + u"/Xorvix-readback-Ab12Cd"_s, "the user's, named almost so")};
    ageFile(users.at(3), 30);
    ageFile(users.at(4), 100);
    // What the program made under that name was another file, since removed.
    const QString made = writeFile(folder + u"/.made"_s, "the program's");
    const QString madeIdentity = identityEntry(made);
    QFile::remove(made);
    const QString ended = QString::number(EndedProcessId()) + u'|';
    const QString earlier = QString::number(QDateTime::currentMSecsSinceEpoch() - 60000) + u'|';
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        entries = {ended + hidden, ended + identityEntry(hidden) + hidden, ended + users.at(4),
                   ended + identityEntry(users.at(4)) + users.at(4), ended + users.at(5),
                   ended + madeIdentity + users.at(5), ended + identityEntry(users.at(6)) + users.at(6)};
        return true;
    });
    ChangeWorkList(WorkList::PendingTemps, [&](QStringList &entries) {
        entries = {ended + earlier + folder + u"/Game.zip"_s, ended + earlier + folder + u"/report"_s};
        return true;
    });

    EXPECT_EQ(RemoveStalePendingFiles(folder), QStringList());
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
    for (const QString &path : users)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    for (const WorkList list : {WorkList::Pending, WorkList::PendingTemps})
        EXPECT_EQ(ReadWorkList(list), QStringList()) << int(list);
}

// A work file the program registered as it made it goes once its process has
// ended; one put in its place since (another file under the same name) stays.
TEST(PendingFiles, OnlyTheFileMadeIsRemoved)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    const QString ours = folder + u"/.Castle.tqx-new-Ab12Cd"_s;
    const QString replaced = folder + u"/.Castle.tqx-Cd34Ef.tmp"_s;
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    RegisterPendingFile(ours);
    RegisterPendingFile(replaced);
    writeFile(ours, "half a database");
    writeFile(replaced, "half a copy");
    RecordPendingFile(ours);
    RecordPendingFile(replaced);
    QFile::remove(replaced);
    writeFile(replaced, "the user's file under that name");
    // As a program that was killed leaves them: entries of a process that has ended.
    const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
    const QString ended = QString::number(EndedProcessId()) + u'|';
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        for (QString &entry : entries)
            entry.replace(0, mine.size(), ended);
        return true;
    });
    EXPECT_EQ(RemoveStalePendingFiles(folder), QStringList{ours});
    EXPECT_TRUE(QFileInfo::exists(replaced));
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// A name registered with its time alone: a program killed before it recorded
// what it made there, or a signed line of an old list put back. Whatever
// stands at that name now (a folder and files made within minutes of that
// time, others an hour before or after) may be the user's: nothing of it
// goes, and the entries are forgotten.
TEST(PendingFiles, ANameRegisteredWithItsTimeAloneDeletesNothing)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString part = writeFile(folder + u"/.Castle.tqx-import-Ab12Cd/part"_s, "the user's");
    const QString soon = writeFile(folder + u"/.Castle.tqx-Ab12Cd.tmp"_s, "the user's, made at once");
    const QString empty = writeFile(folder + u"/.Castle.tqx-new-Gh78Ij"_s, "");
    const QString later = writeFile(folder + u"/.Castle.tqx-Cd34Ef.tmp"_s, "made an hour after");
    const QString before = writeFile(folder + u"/.Castle.tqx-Ef56Gh.tmp"_s, "made an hour before");
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString ended = QString::number(EndedProcessId()) + u'|';
    const QString at = u'~' + QString::number(now) + u'|';
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        entries = {ended + at + QFileInfo(part).absolutePath(), ended + at + soon, ended + at + empty,
                   ended + u'~' + QString::number(now - 3600000) + u'|' + later,
                   ended + u'~' + QString::number(now + 3600000) + u'|' + before};
        return true;
    });
    EXPECT_EQ(RemoveStalePendingFiles(folder), QStringList());
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
    for (const QString &kept : {part, soon, empty, later, before})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// A program killed between making its work folder and recording it: the
// folder stands empty, made at the moment its name was registered, and
// the next start takes it. A folder of that name holding anything, made
// long before or after the registration, or a file stays.
TEST(PendingFiles, AnEmptyWorkFolderMadeAsItsNameWasRegisteredGoes)
{
    const QString folder = QFileInfo(tempPath(u"made"_s)).absoluteFilePath();
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString readBack = folder + u"/.orvix-readback-Ab12Cd"_s, import = folder + u"/.Castle.tqx-import-Cd34Ef"_s;
    const QString full = folder + u"/.orvix-readback-Ef56Gh"_s, file = folder + u"/.orvix-replay-Gh78Ij"_s;
    const QString early = folder + u"/.orvix-replay-Ij90Kl"_s;
    for (const QString &made : {readBack, import, full, early})
        ASSERT_TRUE(QDir().mkpath(made));
    writeFile(full + u"/part"_s, "the user's");
    writeFile(file, "");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString ended = QString::number(EndedProcessId()) + u'|';
    const QString at = u'~' + QString::number(now) + u'|';
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        entries = {ended + at + readBack, ended + at + import, ended + at + full, ended + at + file,
                   ended + u'~' + QString::number(now + 3600000) + u'|' + early};
        return true;
    });
    QStringList removed = RemoveStalePendingFiles();
    removed.sort();
    EXPECT_EQ(removed, (QStringList{import, readBack}));
    for (const QString &kept : {full + u"/part"_s, file, early})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// Entries with the real identity of what they name, under the names the
// program gives its locks and work files: a lock goes only as a regular
// file beside the adventure it is the lock of. A folder named as a lock (or
// as any work file the program makes as a file) with what it holds, a lock
// beside a file that is no adventure, and one beside a folder stay.
TEST(PendingFiles, AnEntryDeletesOnlyTheKindOfFileTheProgramMakesThere)
{
    const QString folder = QFileInfo(tempPath(u"kinds"_s)).absoluteFilePath();
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    writeFile(folder + u"/notes"_s, "the user's notes");
    writeFile(folder + u"/photos/cat.jpg"_s, "a photo");
    const QString lock = writeFile(folder + u"/.Castle.tqx.lock"_s, "4242\norvix\nhost\n\n\n");
    const QString mark = writeFile(folder + u"/.Castle.tqx.lock-0a1b2c3d"_s, "4243\norvix\nhost\n\n\n");
    const QStringList kept{writeFile(folder + u"/.photos.lock/album/dog.jpg"_s, "the user's photo"),
                           writeFile(folder + u"/.notes.lock"_s, "the user's lock of notes"),
                           writeFile(folder + u"/.Castle.tqx.lock-0f0f0f0f/keep.txt"_s, "the user's"),
                           writeFile(folder + u"/.Castle.tqx-Ab12Cd.tmp/keep.txt"_s, "the user's")};
    const QString ended = QString::number(EndedProcessId()) + u'|';
    ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
        entries.clear();
        for (const QString &path : {lock, mark, folder + u"/.photos.lock"_s, folder + u"/.notes.lock"_s,
                                    folder + u"/.Castle.tqx.lock-0f0f0f0f"_s, folder + u"/.Castle.tqx-Ab12Cd.tmp"_s})
            entries << ended + identityEntry(path) + path;
        return true;
    });
    QStringList removed = RemoveStalePendingFiles();
    removed.sort();
    EXPECT_EQ(removed, (QStringList{lock, mark}));
    for (const QString &path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList()) << "the entries are forgotten";
}

// A list file that is a link (to a file of the user's) is never written
// through: a change leaves the file it leads to and the link as they were,
// and says why; so does the look at the lists at start-up.
TEST(PendingFiles, AListThatIsALinkIsNeverWrittenThrough)
{
    const QString list = WorkListFileName(WorkList::Pending);
    const QString notes = writeFile(QFileInfo(list).absolutePath() + u"/notes.txt"_s, "the user's lines\n");
    ASSERT_TRUE(QFile::link(notes, list));
    RegisterPendingFile(tempPath(u"games/.Castle.tqx-new-Ab12Cd"_s));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's lines\n");
    EXPECT_TRUE(QFileInfo(list).isSymLink());
    const QString said = QDir::toNativeSeparators(list)
                         + u" is not a regular file: the list of work files in it is neither read nor written. Remove it."_s;
    EXPECT_EQ(WorkListsProblem(), said);
    EXPECT_EQ(CheckWorkLists(), said);
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// Something that is no key at the key's name (a link to a file of the
// user's, a file of another length): the lists are neither read nor written,
// and the start-up says why; the file the link leads to stays as it was.
TEST(PendingFiles, NoKeyNoLists)
{
    const QString key = QFileInfo(WorkListFileName(WorkList::Pending)).absolutePath() + u"/work-lists.key"_s;
    const QString notes = writeFile(tempPath(u"notes.txt"_s), "the user's notes, longer than a key is\n");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(key).absolutePath()));
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "a link" : "a short file");
        if (link)
            ASSERT_TRUE(QFile::link(notes, key));
        else
            writeFile(key, "short");
        RegisterPendingFile(tempPath(u"games/.Castle.tqx-new-Ab12Cd"_s));
        EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList());
        EXPECT_FALSE(QFileInfo::exists(WorkListFileName(WorkList::Pending)));
        EXPECT_EQ(CheckWorkLists(), QDir::toNativeSeparators(key)
                                        + u" is not the programs' key: the lists of work files are neither read nor "
                                          u"written. Remove it."_s);
        ASSERT_TRUE(QFile::remove(key));
    }
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's notes, longer than a key is\n");
}

// A key others may read, one known by a second name (a hard link, to or from
// a file of the user's), and another user's: whoever can read it can sign
// lines the sweep acts on. Each is no key: the start says so, the lists are
// neither read nor written, and the work file an entry signed with it names
// stays; the key made the user's alone again sweeps it.
TEST(PendingFiles, AKeyOthersMayReachIsNoKey)
{
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    writeFile(folder + u"/Castle.tqx"_s, "the adventure");
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s, "half a database");
    RegisterLeftover(EndedProcessId(), stale);
    const QString key = QFileInfo(WorkListFileName(WorkList::Pending)).absolutePath() + u"/work-lists.key"_s;
    const QByteArray encodedKey = QFile::encodeName(key);
    const QString said = QDir::toNativeSeparators(key)
                         + u" is not the programs' key: the lists of work files are neither read nor written. "
                           u"Remove it."_s;
    const QByteArray secondName = QFile::encodeName(folder + u"/notes.txt"_s);
    struct Case
    {
        const char *name;
        std::function<bool()> spoil; // false when this user cannot make the case
        std::function<void()> mend;
    };
    const std::vector<Case> cases = {
        {"readable by others", [&] { return ::chmod(encodedKey.constData(), 0644) == 0; },
         [&] { ::chmod(encodedKey.constData(), 0600); }},
        {"a second name", [&] { return ::link(encodedKey.constData(), secondName.constData()) == 0; },
         [&] { ::unlink(secondName.constData()); }},
        // Only root may give a file away: an ordinary user has no other user's key to try.
        {"another user's",
         [&] {
             ChangeOwnerToAnotherUser(key);
             struct stat info{};
             return ::stat(encodedKey.constData(), &info) == 0 && info.st_uid != ::geteuid();
         },
         [&] { (void)::lchown(encodedKey.constData(), ::geteuid(), ::getegid()); }},
    };
    const QByteArray listBefore = [] {
        QFile file(WorkListFileName(WorkList::Pending));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(listBefore.isEmpty());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.spoil())
            continue;
        EXPECT_EQ(CheckWorkLists(), said);
        EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList());
        EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(stale));
        RegisterPendingFile(folder + u"/.Castle.tqx-Cd34Ef.tmp"_s);
        QFile list(WorkListFileName(WorkList::Pending));
        ASSERT_TRUE(list.open(QIODevice::ReadOnly));
        EXPECT_EQ(list.readAll(), listBefore) << "the list was written";
        c.mend();
    }
    EXPECT_EQ(CheckWorkLists(), QString());
    EXPECT_EQ(RemoveStalePendingFiles(), QStringList{stale});
}

// Entries carrying the time a name was registered name files and a folder
// under work names that were never recorded as made: where the adventure or
// archive those names stand beside does not exist, they are the user's, made
// there since, and nothing of them goes. A file recorded as made goes whether
// its target came to be or not (a write to a new name killed midway).
TEST(PendingFiles, OnlyWhatWasRecordedAsMadeGoesWhereTheTargetIsAbsent)
{
    for (const bool targetsThere : {false, true}) {
        SCOPED_TRACE(targetsThere ? "targets there" : "no targets");
        const QString folder = QFileInfo(tempPath(targetsThere ? u"with"_s : u"without"_s)).absoluteFilePath();
        const QString file = writeFile(folder + u"/.Notes.txt-Ab12Cd.tmp"_s, "the user's");
        const QString hidden = folder + u"/.Notes.tqx-import-Cd34Ef"_s;
        writeFile(hidden + u"/letter.txt"_s, "the user's");
        const QString recorded = writeFile(folder + u"/.Diary.tqx-new-Ef56Gh"_s, "the program's");
        const QString temp = writeFile(folder + u"/.Book.zip-Gh78Ij.tmp.Qw12Er"_s, "the user's");
        if (targetsThere)
            for (const char *target : {"Notes.txt", "Notes.tqx", "Diary.tqx", "Book.zip"})
                writeFile(folder + u'/' + QString::fromLatin1(target), "a target");
        const QString ended = QString::number(EndedProcessId()) + u'|';
        const QString now = QString::number(QDateTime::currentMSecsSinceEpoch());
        ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
            entries = {ended + u'~' + now + u'|' + file, ended + u'~' + now + u'|' + hidden,
                       ended + identityEntry(recorded) + recorded};
            return true;
        });
        ChangeWorkList(WorkList::PendingTemps, [&](QStringList &entries) {
            entries = {ended + now + u'|' + folder + u"/.Book.zip-Gh78Ij.tmp"_s};
            return true;
        });
        QStringList removed = RemoveStalePendingFiles();
        removed.sort();
        // A name with its time alone names nothing the program recorded as made.
        QStringList gone{recorded};
        if (targetsThere)
            gone << temp;
        gone.sort();
        EXPECT_EQ(removed, gone);
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_TRUE(QFileInfo::exists(hidden + u"/letter.txt"_s));
        EXPECT_EQ(QFileInfo::exists(temp), !targetsThere);
        EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList());
        EXPECT_EQ(ReadWorkList(WorkList::PendingTemps), QStringList());
    }
}

// A Save As (or a New Adventure) to a new name killed while it wrote leaves
// its work file and the database's journal beside a name that never came to
// be. The next start removes both and forgets them; a second start finds
// nothing. An entry without the time of making (as a file system that keeps
// none records it) does not prove the file beside no target the program's: it stays.
TEST(PendingFiles, AWriteToANewNameKilledMidwayLeavesNothingAfterTheNextStart)
{
    for (const bool timeKept : {true, false}) {
        SCOPED_TRACE(timeKept ? "time of making kept" : "no time of making");
        const QString folder = QFileInfo(tempPath(timeKept ? u"killed"_s : u"killed-untimed"_s)).absoluteFilePath();
        QDir().mkpath(folder);
        QString error;
        const QString work = ReservePendingName(folder + u"/.SA4.tqx-XXXXXX.tmp"_s, &error);
        ASSERT_FALSE(work.isEmpty()) << error.toStdString();
        const int handle = MakePendingFile(work);
        ASSERT_GE(handle, 0);
        ::close(handle);
        const QString journal = writeFile(work + u"-journal"_s, "a journal");
        // The writer is gone: its entry names a process that has ended.
        const QString mine = QString::number(QCoreApplication::applicationPid()) + u'|';
        ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
            for (QString &entry : entries) {
                if (entry.startsWith(mine))
                    entry.replace(0, mine.size(), QString::number(EndedProcessId()) + u'|');
                if (!timeKept) // "#dev:ino" alone, as such a file system records it
                    entry.replace(QRegularExpression(u"@[0-9]+\\|"_s), u"|"_s);
            }
            return true;
        });
        QStringList removed = RemoveStalePendingFiles();
        removed.sort();
        if (timeKept) {
            EXPECT_EQ(removed, (QStringList{work, journal}));
            EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList());
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        } else {
            EXPECT_EQ(removed, QStringList());
            EXPECT_TRUE(QFileInfo::exists(work));
        }
        EXPECT_EQ(RemoveStalePendingFiles(), QStringList());
        ChangeWorkList(WorkList::Pending, [](QStringList &entries) {
            entries.clear();
            return true;
        });
    }
}

// A replace of a work file makes a work file of its own beside it; a kill
// after the inner one was renamed over the outer leaves it beside the user's
// file alone, or beside nothing when the file it was finally made for never
// came to be. It goes either way, and nothing else does.
TEST(PendingFiles, AWorkFileOfAWorkFileGoes)
{
    for (const bool targetThere : {false, true}) {
        SCOPED_TRACE(targetThere ? "target there" : "no target");
        const QString folder = QFileInfo(tempPath(targetThere ? u"nested-with"_s : u"nested-without"_s)).absoluteFilePath();
        const QString inner = writeFile(folder + u"/..Game.ext-Ab12Cd.tmp-Cd34Ef.tmp"_s, "made");
        if (targetThere)
            writeFile(folder + u"/Game.ext"_s, "the export");
        const QString ended = QString::number(EndedProcessId()) + u'|';
        ChangeWorkList(WorkList::Pending, [&](QStringList &entries) {
            entries = {ended + identityEntry(inner) + inner};
            return true;
        });
        EXPECT_EQ(RemoveStalePendingFiles(), QStringList{inner});
        EXPECT_FALSE(QFileInfo::exists(inner));
        EXPECT_EQ(QFileInfo::exists(folder + u"/Game.ext"_s), targetThere);
        EXPECT_EQ(ReadWorkList(WorkList::Pending), QStringList());
    }
}

// Anyone may put something at the name of the lists' lock: a pipe (which
// would never answer a read), a folder, a file of garbage. A change of the
// lists neither waits on it for long nor hangs: it says why it went on
// without the lock, or takes over a lock no program holds.
TEST(WorkListsLock, NothingAtItsNameHoldsAChangeUp)
{
    const QString lock = SettingsFileName() + u".lists-lock"_s;
    QDir().mkpath(QFileInfo(lock).absolutePath());
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    struct Case
    {
        const char *name;
        std::function<void()> make;
        bool said; // the reason is said (or the lock taken over)
    };
    const std::vector<Case> cases = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0); }, true},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(lock)); }, true},
        {"garbage", [&] { writeFile(lock, "garbage\n"); }, false},
        // No process keeps it locked: whatever it names, it is taken over.
        {"a lock naming another host", [&] { writeFile(lock, "4242\norvix\nelsewhere\n"); }, false},
        {"a lock naming a process that runs",
         [&] { writeFile(lock, "1\norvix\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n"); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        QElapsedTimer timer;
        timer.start();
        const QString entry = folder + u"/.Castle.tqx-new-Ab12Cd"_s;
        RegisterPendingFile(entry);
        EXPECT_LT(timer.elapsed(), 5000);
        EXPECT_EQ(WorkListsProblem().contains(u"is not a regular file"_s), c.said)
            << WorkListsProblem().toStdString();
        EXPECT_EQ(ReadWorkList(WorkList::Pending).size(), 1) << "the change is made";
        ForgetPendingFile(entry);
        if (!c.said) {
            EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock is taken over";
            EXPECT_TRUE(WorkListsProblem().isEmpty()) << WorkListsProblem().toStdString();
        }
        ::rmdir(QFile::encodeName(lock).constData());
        QFile::remove(lock);
    }
}

// A program that hangs while it holds the lists' lock holds up one change
// for seconds, said in the program's words; the changes after it do not
// wait on it again, so a start-up that makes many takes no longer.
TEST(WorkListsLock, AHolderThatHangsHoldsUpOneChangeOnly)
{
    const QString lock = SettingsFileName() + u".lists-lock"_s;
    writeFile(lock, QByteArray::number(QCoreApplication::applicationPid()) + "\norvix\n"
                        + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
    const int holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < 4; ++n) {
        RegisterPendingFile(folder + u"/.Castle.tqx-new-"_s + QString::number(n));
        EXPECT_TRUE(WorkListsProblem().startsWith(QDir::toNativeSeparators(lock) + u" has been held for 4 seconds:"_s))
            << WorkListsProblem().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 6000);
    EXPECT_EQ(ReadWorkList(WorkList::Pending).size(), 4) << "every change is made";
    ::close(holder);
    QFile::remove(lock);
    RegisterPendingFile(folder + u"/.Castle.tqx-new-4"_s);
    EXPECT_TRUE(WorkListsProblem().isEmpty()) << WorkListsProblem().toStdString();
}

// Another user's lock there, which this user may not read (mode 000): no wait
// frees it, so the change goes on at once and says that it cannot be read.
TEST(WorkListsLock, ALockThatCannotBeReadIsSaidAtOnce)
{
    const QString lock = SettingsFileName() + u".lists-lock"_s;
    writeFile(lock, "1\norvix\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
    ChangeOwnerToAnotherUser(lock);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QStringList findings = InChildHeldToPermissions([&] {
        QStringList wrong;
        QElapsedTimer timer;
        timer.start();
        RegisterPendingFile(folder + u"/.Castle.tqx-new-Ab12Cd"_s);
        if (timer.elapsed() >= 5000)
            wrong << u"took "_s + QString::number(timer.elapsed()) + u" ms"_s;
        const QString said = QDir::toNativeSeparators(lock) + u" cannot be read ("_s;
        if (!WorkListsProblem().startsWith(said))
            wrong << u"said: "_s + WorkListsProblem();
        if (ReadWorkList(WorkList::Pending).size() != 1)
            wrong << u"the change was not made"_s;
        return wrong;
    });
    EXPECT_EQ(findings, QStringList());
    ::chmod(QFile::encodeName(lock).constData(), 0644);
    QFile::remove(lock);
}
