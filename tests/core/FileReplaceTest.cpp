// Replacing a file keeps what it was: its mode, a link (or a chain of links)
// whose file gets the new content, and no work file left beside it. Refusals
// look at the file the write lands on.

#include "FileLimit.h"
#include "FileTargets.h"
#include "LeftoverFiles.h"
#include "TestSupport.h"
#include "core/BoundedFile.h"
#include "core/FileReplace.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

bool writeThrough(const QString &path, const QByteArray &bytes, QString *error)
{
    ReplacingFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    *error = file.errorString();
    return ok;
}

TEST(FileReplace, LandingPathFollowsEveryLink)
{
    const QString folder = QFileInfo(tempPath(u"land"_s)).absoluteFilePath();
    QDir().mkpath(folder + u"/sub"_s);
    writeFile(folder + u"/sub/real.txt"_s, "x");
    ASSERT_EQ(::symlink("sub/real.txt", QFile::encodeName(folder + u"/one"_s).constData()), 0);
    ASSERT_EQ(::symlink("one", QFile::encodeName(folder + u"/two"_s).constData()), 0);
    ASSERT_EQ(::symlink("../sub/new.txt", QFile::encodeName(folder + u"/sub/dangling"_s).constData()), 0);
    ASSERT_EQ(::symlink("sub", QFile::encodeName(folder + u"/dirlink"_s).constData()), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(folder + u"/loop"_s).constData()), 0);
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const struct
    {
        const char *path, *landing;
    } cases[] = {{"plain.txt", "plain.txt"},          {"one", "sub/real.txt"},
                 {"two", "sub/real.txt"},             {"sub/dangling", "sub/new.txt"},
                 {"dirlink/real.txt", "sub/real.txt"}, {"sub/../one", "sub/real.txt"},
                 {"loop", "loop"}};
    for (const auto &c : cases)
        EXPECT_EQ(LandingPath(folder + u'/' + QString::fromUtf8(c.path)),
                  canonical + u'/' + QString::fromUtf8(c.landing))
            << c.path;
}

// Every kind of target the user may have, through the one replace.
TEST(FileReplace, KeepsModeAndLinksAndLeavesNothing)
{
    for (const TargetKind &kind : TargetKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const QString folder = QFileInfo(tempPath(u"kinds/"_s + kind.name)).absoluteFilePath();
        const PreparedTarget target = PrepareTarget(kind, folder, u"out.txt"_s);
        QString error;
        ASSERT_TRUE(writeThrough(target.path, "new content", &error)) << error.toStdString();
        EXPECT_EQ(CheckReplacedTarget(target, "new content"), QStringList());
    }
}

TEST(FileReplace, ACopyKeepsTheTargetsModeOrTakesItsSources)
{
    const QString folder = QFileInfo(tempPath(u"copy"_s)).absoluteFilePath();
    const QString program = writeFile(folder + u"/from/player"_s, "#!/bin/sh\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
    QString error;
    ASSERT_TRUE(ReplaceWithCopy(program, folder + u"/new"_s, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::permissions(folder + u"/new"_s) & QFile::ExeOwner) << "a copied program stays one";

    const PreparedTarget target = PrepareTarget(TargetKinds().front(), folder + u"/old"_s, u"player"_s);
    ASSERT_TRUE(ReplaceWithCopy(program, target.path, &error)) << error.toStdString();
    EXPECT_EQ(CheckReplacedTarget(target, "#!/bin/sh\n"), QStringList());
}

// A write that fails, or is cancelled, leaves the target as it was and no
// work file; a folder or a pipe, also behind a link, is refused at once.
TEST(FileReplace, FailuresAndRefusalsLeaveEverythingAsItWas)
{
    const QString folder = QFileInfo(tempPath(u"fail"_s)).absoluteFilePath();
    const QString old = writeFile(folder + u"/old.txt"_s, "old");
    {
        ReplacingFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
    }
    {
        ReplacingFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("never committed");
    }
    QDir().mkpath(folder + u"/adir"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/pipe"_s).constData(), 0600), 0);
    ASSERT_EQ(::symlink("pipe", QFile::encodeName(folder + u"/topipe"_s).constData()), 0);
    ASSERT_EQ(::symlink("adir", QFile::encodeName(folder + u"/todir"_s).constData()), 0);
    const struct
    {
        const char *name, *refusal;
    } refused[] = {{"adir", "it is a folder"},
                   {"todir", "it is a folder"},
                   {"pipe", "it is not a regular file"},
                   {"topipe", "it is not a regular file"},
                   {"nofolder/x.txt", "does not exist"}};
    for (const auto &r : refused) {
        QString error;
        EXPECT_FALSE(writeThrough(folder + u'/' + QString::fromUtf8(r.name), "new", &error)) << r.name;
        EXPECT_TRUE(error.contains(QString::fromUtf8(r.refusal))) << r.name << ": " << error.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{u"adir"_s, u"old.txt"_s, u"pipe"_s, u"todir"_s, u"topipe"_s}));
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old");
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

// A file written only as the regular file at its name: a link there (in the
// folder, out of it, dangling) is refused and its file left as it was; read,
// nothing but a regular file at the name is taken, a pipe without blocking.
TEST(FileReplace, ALinkRefusedIsNeitherWrittenNorReadThrough)
{
    const QString folder = QFileInfo(tempPath(u"nolinks"_s)).absoluteFilePath();
    const QString own = writeFile(folder + u"/own.txt"_s, "own");
    const QString outside = writeFile(tempPath(u"outside/target.txt"_s), "outside");
    ASSERT_EQ(::symlink("own.txt", QFile::encodeName(folder + u"/inside"_s).constData()), 0);
    ASSERT_EQ(::symlink("../outside/target.txt", QFile::encodeName(folder + u"/out"_s).constData()), 0);
    ASSERT_EQ(::symlink("../outside/none.txt", QFile::encodeName(folder + u"/dangling"_s).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/pipe"_s).constData(), 0600), 0);
    QDir().mkpath(folder + u"/adir"_s);
    const struct
    {
        const char *name, *refusal;
    } refused[] = {{"inside", "it is a link to own.txt"},
                   {"out", "it is a link to ../outside/target.txt"},
                   {"dangling", "it is a link to ../outside/none.txt"},
                   {"adir", "it is a folder"},
                   {"pipe", "it is not a regular file"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.name);
        const QString path = folder + u'/' + QString::fromUtf8(r.name);
        EXPECT_TRUE(LandingRefusal(path, WriteKind::File, LinkRule::Refuse).contains(QString::fromUtf8(r.refusal)));
        ReplacingFile file(path, WriteKind::File, LinkRule::Refuse);
        EXPECT_FALSE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.errorString().contains(QString::fromUtf8(r.refusal))) << file.errorString().toStdString();
        QString error;
        EXPECT_FALSE(ReadRegularFileAt(path, 1024, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(tempPath(u"outside/none.txt"_s)));
    QString error;
    EXPECT_EQ(ReadRegularFileAt(own, 1024, &error).value_or("none"), "own") << error.toStdString();
    EXPECT_FALSE(ReadRegularFileAt(own, 2, &error));
    EXPECT_TRUE(error.contains(u"is larger than"_s)) << error.toStdString();
    // A regular file at the name is replaced as ever; other writers still write through links.
    ReplacingFile file(own, WriteKind::File, LinkRule::Refuse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(ReadRegularFileAt(own, 1024).value_or("none"), "new");
    EXPECT_EQ(ReadRegularFileAt(outside, 1024).value_or("none"), "outside");
    ASSERT_TRUE(writeThrough(folder + u"/out"_s, "through", &error)) << error.toStdString();
    EXPECT_EQ(ReadRegularFileAt(outside, 1024).value_or("none"), "through");
}

// A writer killed (-9) while its work file is open and still empty (as an
// Accept of a walkthrough is while it builds the text): the next start
// removes the work file, also while the killed process is not yet collected
// by its parent, and leaves the file it was to replace as it was. A file of
// the user's named like a work file beside it stays.
TEST(FileReplace, TheWorkFileOfAWriterKilledGoesAtTheNextStart)
{
    const QString folder = QFileInfo(tempPath(u"walks"_s)).absoluteFilePath();
    const QString target = writeFile(folder + u"/Castle - win.walk"_s, "recorded\n");
    const QString users = writeFile(folder + u"/.Castle - win.walk-Us3rs0.tmp"_s, "");
    QStringList removed;
    {
        const KilledChild writer([&](const std::function<void()> &killHere) {
            ReplacingFile file(target);
            if (file.open(QIODevice::WriteOnly))
                killHere();
        });
        ASSERT_TRUE(writer.killedThere());
        const QStringList left = QDir(folder).entryList({u".Castle - win.walk-*.tmp"_s}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(left.size(), 2) << left.join(u", "_s).toStdString();
        removed = RemoveStalePendingFiles();
    }
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(QFileInfo(removed.first()).absolutePath(), folder);
    EXPECT_NE(removed.first(), users);
    QStringList standing = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    standing.sort();
    EXPECT_EQ(standing, (QStringList{u".Castle - win.walk-Us3rs0.tmp"_s, u"Castle - win.walk"_s}));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "recorded\n");
    EXPECT_TRUE(ReadWorkList(WorkList::Pending).isEmpty());
}

} // namespace

// A write the disk takes only in part (here a file-size limit, as a full disk
// does) is a failed write, whatever the writer made of its count: the file is
// not put in place, the reason is the system's, and the old file stays as it
// was with no work file beside it. A one-block write the system cuts short,
// many small ones whose flush is cut short, an append and a copy.
TEST(FileReplace, AWriteCutShortFailsWhole)
{
    const QString folder = QFileInfo(tempPath(u"cutshort"_s)).absoluteFilePath();
    const QByteArray old(6000, 'o');
    const QString target = writeFile(folder + u"/target.txt"_s, old);
    const QByteArray big(64 * 1024, 'n');
    const QString source = writeFile(tempPath(u"cutshort-source/big.bin"_s), big);
    const struct
    {
        const char *name;
        std::function<bool(QString *)> write;
    } writers[] = {
        {"one block, its count unread",
         [&](QString *error) {
             ReplacingFile file(target);
             const bool opened = file.open(QIODevice::WriteOnly);
             file.write(big);
             const bool ok = opened && file.commit();
             *error = file.errorString();
             return ok;
         }},
        {"small blocks, their counts unread",
         [&](QString *error) {
             ReplacingFile file(target);
             const bool opened = file.open(QIODevice::WriteOnly);
             for (int i = 0; i < 64; ++i)
                 file.write(big.left(1000));
             const bool ok = opened && file.commit();
             *error = file.errorString();
             return ok;
         }},
        {"an append", [&](QString *error) { return AppendToFile(target, big, error); }},
        {"a copy", [&](QString *error) { return ReplaceWithCopy(source, target, error); }},
    };
    for (const auto &w : writers) {
        SCOPED_TRACE(w.name);
        writeFile(target, old);
        const QStringList findings = InChildWithFileLimit(20000, [&] {
            QString error;
            if (w.write(&error))
                return QStringList{u"put in place"_s};
            return error == qt_error_string(EFBIG) ? QStringList() : QStringList{u"said: "_s + error};
        });
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        EXPECT_TRUE(ReadBoundedFile(target, LargestTextFile, nullptr) == old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"target.txt"_s});
    }
}

// Under a file-size limit a write past it ends the process, with all the
// author had not saved, unless the programs say otherwise: they do at their
// start, and the write fails as too large.
TEST(FileReplace, AFileSizeLimitFailsTheWriteAndNotTheProgram)
{
    const QString target = tempPath(u"limit/out.txt"_s);
    QDir().mkpath(QFileInfo(target).path());
    const QStringList findings = InChildWithFileLimit(4096, [&] {
        std::signal(SIGXFSZ, SIG_DFL); // as a program is started under `ulimit -f`
        FailWritesPastSizeLimit();
        QString error;
        if (writeThrough(target, QByteArray(3 * 4096, 'x'), &error))
            return QStringList{u"put in place"_s};
        return error == qt_error_string(EFBIG) ? QStringList() : QStringList{u"said: "_s + error};
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
}
