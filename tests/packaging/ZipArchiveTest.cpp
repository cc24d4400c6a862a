// The zip writer: entry names, failures that leave no partial archive, and
// the error messages.

#include "FileLimit.h"
#include "LeftoverFiles.h"
#include "PackagingFixture.h"
#include "packaging/ZipArchive.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QFile>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::packaging;
using orvix::test::prompts;
using orvix::test::tempPath;
using orvix::test::writeFile;

namespace {

class ZipArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = tempPath(u"root"_s);
        writeFile(root + u"/a.txt"_s, QByteArray(5000, 'a'));
        writeFile(root + u"/sub/b.txt"_s, "bee");
        writeFile(tempPath(u"outside.txt"_s), "out");
        QDir().mkpath(tempPath(u"out"_s));
    }

    ZipJob job(const QStringList &names, const QString &archive = QString())
    {
        ZipJob j;
        j.root = root;
        j.archivePath = archive.isEmpty() ? tempPath(u"out/t.zip"_s) : archive;
        j.names = names;
        return j;
    }

    static QStringList outFiles() { return QDir(tempPath(u"out"_s)).entryList(QDir::Files); }

    QString root;
};

} // namespace

TEST_F(ZipArchive, EntryNamesAreRelativeToTheRootAndNeverLeaveIt)
{
    struct Case
    {
        QString name;
        QString entry;
    } cases[] = {
        {u"a.txt"_s, u"a.txt"_s},
        {u"sub\\b.txt"_s, u"sub/b.txt"_s},
        {u"sub/../a.txt"_s, u"a.txt"_s},
        {tempPath(u"root/sub/b.txt"_s), u"sub/b.txt"_s},
        {u"../outside.txt"_s, QString()},
        {tempPath(u"outside.txt"_s), QString()},
        {u"missing.txt"_s, QString()},
        {u"sub"_s, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZipEntryName(root, c.name), c.entry) << c.name.toStdString();
}

TEST_F(ZipArchive, WritesEveryNameDeflated)
{
    int calls = 0;
    ZipJob j = job({u"a.txt"_s, u"sub\\b.txt"_s});
    j.progress = [&calls] { ++calls; };
    ASSERT_EQ(ZipFiles(j).code, 0);
    EXPECT_EQ(orvix::test::zipEntries(j.archivePath), QStringList({u"a.txt:8"_s, u"sub/b.txt:8"_s}));
    EXPECT_EQ(orvix::test::zipEntry(j.archivePath, u"sub/b.txt"_s), QByteArray("bee"));
    EXPECT_GT(calls, 0);
    EXPECT_LT(QFile(j.archivePath).size(), 1000); // 5000 bytes of 'a' compress
}

TEST_F(ZipArchive, RefusalsLeaveNoArchive)
{
    struct Case
    {
        QStringList names;
        QString archive;
        int code;
    } cases[] = {
        {{}, {}, 12},
        {{u"a.txt"_s, u"gone.txt"_s}, {}, 18},
        {{u"../outside.txt"_s}, {}, 16},
        {{u"a.txt"_s}, tempPath(u"no/such/folder/t.zip"_s), 15},
    };
    for (const Case &c : cases) {
        const ZipResult r = ZipFiles(job(c.names, c.archive));
        EXPECT_EQ(r.code, c.code) << r.detail.toStdString();
        EXPECT_FALSE(r.detail.isEmpty() && c.code != 12);
    }
    EXPECT_TRUE(outFiles().isEmpty());
}

TEST_F(ZipArchive, AFileThatVanishesWhileTheArchiveIsWrittenLeavesTheOldArchive)
{
    writeFile(tempPath(u"out/t.zip"_s), "older");
    ZipJob j = job({u"a.txt"_s, u"sub/b.txt"_s});
    bool removed = false;
    j.progress = [&] {
        if (!removed)
            removed = QFile::remove(root + u"/sub/b.txt"_s);
    };
    const ZipResult r = ZipFiles(j);
    ASSERT_TRUE(removed);
    EXPECT_EQ(r.code, 18) << r.detail.toStdString();
    EXPECT_EQ(outFiles(), QStringList({u"t.zip"_s}));
    QFile old(tempPath(u"out/t.zip"_s));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older"));
}

// libzip writes the archive into "<work file>.XXXXXX" first. A packaging that was
// killed leaves it; the next packaging into the folder removes it, but not the
// work file of a packaging that still runs. While libzip writes, this one's
// own work file is registered, so a kill now would be cleaned up as well.
TEST_F(ZipArchive, TheWorkFileOfAKilledPackagingGoesWithTheNextOne)
{
    const QString folder = tempPath(u"out"_s);
    const QString dead = writeFile(folder + u"/.t.zip-Zz11Yy.tmp.Ab12Cd"_s, "half an archive");
    const QString live = writeFile(folder + u"/.u.zip-Xx22Ww.tmp.Cd34Ef"_s, "an archive being written");
    // A file of the user's named like libzip's, beside a file of the user's: never the program's own.
    const QString users = writeFile(folder + u"/t.zip.backup"_s, "the user's copy");
    orvix::test::RunningProcess running;
    orvix::test::RegisterLeftoverTemps(orvix::test::EndedProcessId(), dead.left(dead.size() - 7));
    orvix::test::RegisterLeftoverTemps(running.id(), live.left(live.size() - 7));
    orvix::test::RegisterLeftoverTemps(orvix::test::EndedProcessId(), folder + u"/t.zip"_s);

    ZipJob j = job({u"a.txt"_s, u"sub/b.txt"_s});
    QStringList whileWriting;
    j.progress = [&] {
        if (whileWriting.isEmpty())
            whileWriting = orvix::core::ReadWorkList(orvix::core::WorkList::PendingTemps);
    };
    ASSERT_EQ(ZipFiles(j).code, 0);
    EXPECT_EQ(outFiles(), QStringList({u"t.zip"_s, u"t.zip.backup"_s}));
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live));
    ASSERT_EQ(whileWriting.size(), 2) << whileWriting.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(users));
    EXPECT_TRUE(whileWriting.at(1).startsWith(QString::number(QCoreApplication::applicationPid()) + u'|'));
    // libzip writes beside the archive's own work file, which then takes the target's place.
    EXPECT_TRUE(whileWriting.at(1).contains(u"/out/.t.zip-"_s) && whileWriting.at(1).endsWith(u".tmp"_s))
        << whileWriting.at(1).toStdString();
    EXPECT_EQ(orvix::core::ReadWorkList(orvix::core::WorkList::PendingTemps).size(), 1);
}

// A packaging to a new name killed while libzip writes leaves libzip's work
// file beside no archive; the program recorded it as made when libzip began
// it, so the next start removes it, and nothing else.
TEST_F(ZipArchive, WhatAPackagingToANewNameKilledWhileWritingLeftGoesAtTheNextStart)
{
    const QString folder = QFileInfo(tempPath(u"new"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    const QString users = writeFile(folder + u"/.Pkg1.zip-Us3rs0.tmp.Us3rs1"_s, "the user's");
    ZipJob zip = job({u"a.txt"_s, u"sub/b.txt"_s}, folder + u"/Pkg1.zip"_s);
    const orvix::test::KilledChild packer([&](const std::function<void()> &killHere) {
        // The moment libzip reports, it is writing: the kill falls there.
        zip.progress = killHere;
        ZipFiles(zip);
    });
    ASSERT_TRUE(packer.killedThere());
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QFileInfo(users).fileName());
    ASSERT_EQ(left.size(), 1) << left.join(u", "_s).toStdString();
    EXPECT_TRUE(left.at(0).startsWith(u".Pkg1.zip-"_s) && left.at(0).contains(u".tmp."_s))
        << left.at(0).toStdString();

    const QStringList removed = orvix::core::RemoveStalePendingFiles();
    EXPECT_EQ(removed, QStringList{folder + u'/' + left.at(0)});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(users).fileName()});
    EXPECT_EQ(orvix::core::RemoveStalePendingFiles(), QStringList());
}

// libzip's last report comes once it has renamed its own work file onto the
// archive's: a packaging killed there leaves that whole archive under the
// work file's name. The program recorded it as libzip's file it made, so the
// next start removes it; a file of the user's named like it stays.
TEST_F(ZipArchive, APackagingKilledJustAfterLibzipsRenameLeavesNothingAfterTheNextStart)
{
    const QString folder = QFileInfo(tempPath(u"renamed"_s)).absoluteFilePath();
    QDir().mkpath(folder);
    const QString users = writeFile(folder + u"/.Pkg2.zip-Us3rs0.tmp"_s, "the user's");
    static const QRegularExpression workName(u"^\\.Pkg2\\.zip-[A-Za-z0-9]{6}\\.tmp$"_s);
    const auto left = [&] {
        QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        files.removeAll(QFileInfo(users).fileName());
        return files;
    };
    ZipJob zip = job({u"a.txt"_s, u"sub/b.txt"_s}, folder + u"/Pkg2.zip"_s);
    const orvix::test::KilledChild packer([&](const std::function<void()> &killHere) {
        zip.progress = [&] {
            const QStringList now = left();
            if (now.size() == 1 && workName.match(now.at(0)).hasMatch())
                killHere();
        };
        ZipFiles(zip);
    });
    ASSERT_TRUE(packer.killedThere());
    ASSERT_EQ(left().size(), 1);
    const QString archive = folder + u'/' + left().at(0);
    ASSERT_TRUE(workName.match(left().at(0)).hasMatch()) << archive.toStdString();

    EXPECT_EQ(orvix::core::RemoveStalePendingFiles(), QStringList{archive});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(users).fileName()});
    EXPECT_EQ(orvix::core::RemoveStalePendingFiles(), QStringList());
}

TEST_F(ZipArchive, AReadOnlyTargetFolderIsReportedAndLeavesNothing)
{
    const QString folder = tempPath(u"locked"_s);
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const ZipJob zip = job({u"a.txt"_s}, folder + u"/t.zip"_s);
    // Held to the folder's permissions as an ordinary user is, root too.
    const QStringList findings = orvix::test::InChildHeldToPermissions([&] {
        const ZipResult r = ZipFiles(zip);
        if (r.code != 15 || !r.detail.contains(u"cannot be written"_s))
            return QStringList{QString::number(r.code) + u": "_s + r.detail};
        return QStringList();
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An archive that fills the disk halfway is refused in the program's own
// words (a write that failed, naming the archive and why, never libzip's
// work file), and an earlier archive of that name is left whole.
TEST_F(ZipArchive, AnArchiveThatFillsTheDiskLeavesTheOldOneWhole)
{
    // Bytes that do not compress, the same at every run.
    QByteArray noise(256 * 1024, '\0');
    QRandomGenerator bytes(7);
    bytes.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / qsizetype(sizeof(quint32)));
    writeFile(root + u"/noise.bin"_s, noise);
    const QString archive = writeFile(tempPath(u"out/t.zip"_s), "older");
    const QStringList findings = orvix::test::InChildWithFileLimit(64 * 1024, [&] {
        const ZipResult r = ZipFiles(job({u"a.txt"_s, u"noise.bin"_s}));
        QStringList wrong;
        if (r.code != 14)
            wrong << u"code "_s + QString::number(r.code);
        const QString said = u"The archive "_s + archive + u" could not be written: File too large. The file is as it was."_s;
        if (r.detail != said)
            wrong << u"detail: "_s + r.detail;
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
    EXPECT_EQ(ZipErrorMessage(14), u"Zip Error code 14: Error Writing To A File"_s);
    EXPECT_EQ(QDir(tempPath(u"out"_s)).entryList(QDir::Files | QDir::Hidden), QStringList({u"t.zip"_s}));
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older"));
}

TEST_F(ZipArchive, ErrorMessagesNameTheCodeAndItsText)
{
    EXPECT_EQ(ZipErrorMessage(17), u"Zip Error code 17: "_s);
    EXPECT_EQ(ZipErrorMessage(12), u"Zip Error code 12: Nothing To Do Error"_s);
    EXPECT_EQ(ZipErrorMessage(15), u"Zip Error code 15: Could't Open To Write Error"_s);
    prompts().expectMessage(u"Zip Error code 18: Could Not Open A Specified File To Read Error\r\nx.bmp"_s);
    ShowZipError(18, u"x.bmp"_s);
    EXPECT_EQ(prompts().shown().back().title, u"Error"_s);
}
