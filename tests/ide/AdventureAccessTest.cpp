// Opening an adventure another program has open, or one the program may not
// read or write: the user is told in the program's words, nothing is stored
// twice, and nothing is written where it may not be.

#include "FileLimit.h"
#include "IdeWindowFixture.h"
#include "LeftoverFiles.h"
#include "LockHolder.h"
#include "TestSupport.h"
#include "core/AdventureAccess.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Settings.h"
#include "upgrades/UpgradeDatabase.h"
#include "UpgradeLayouts.h"
#include "editors/ui/frmBothMessages.h"
#include "ide/frmOrvIDEMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The process number a lock file names, 0 when there is none.
qint64 lockPid(const QString &adventure)
{
    return fileBytes(core::AdventureLock::lockPath(adventure)).split('\n').value(0).toLongLong();
}

// A lock as another program on this host leaves it.
void writeLock(const QString &adventure, qint64 pid)
{
    test::writeFile(core::AdventureLock::lockPath(adventure),
                    QByteArray::number(pid) + "\norvix\n" + QSysInfo::machineHostName().toUtf8() + "\n\n\n");
}

class AdventureAccess : public test::IdeWindowFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(newAdventure(path, {u"ORV"_s, false, false}));
    }
    // File > Open of `file`, with the messages that follow the dialog.
    void open(const QString &file, const std::function<void(test::ScriptedPromptService &)> &then = {})
    {
        test::prompts().expectOpenFile(u"Open Existing Orvix Database"_s, file);
        if (then)
            then(test::prompts());
        w.action(u"mnuFileLoadAdv"_s)->trigger();
        test::prompts().verifyAllMet();
    }
    const QString path = tempPath(u"games/Shared.tqx"_s);
};

TEST_F(AdventureAccess, AnAdventureOpenInAnotherProgramIsNamedBeforeItOpens)
{
    // The program keeps its own lock while the adventure is open.
    EXPECT_EQ(lockPid(path), QCoreApplication::applicationPid());
    const QString mine = tempPath(u"games/Mine.tqx"_s);
    test::createAdventure(w, mine, {u"ORV"_s, false, false});
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(path)));

    // Declined: the open adventure stays, the other program's lock too.
    test::LockHolder program(path, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    const qint64 other = program.pid();
    open(path, [&](test::ScriptedPromptService &p) {
        p.expectMessage(path + u" is open in another program (orvix, process "_s + QString::number(other) + u")."_s,
                        core::PromptAnswer::No);
    });
    EXPECT_EQ(core::databaseState().DatabasePath, mine);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + mine);
    EXPECT_EQ(lockPid(path), other);

    // Opened anyway: the lock stays the other program's.
    open(path, [](test::ScriptedPromptService &p) { p.expectMessage(u"Open it anyway?"_s, core::PromptAnswer::Yes); });
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_EQ(lockPid(path), other);
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(mine)));
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    EXPECT_EQ(lockPid(path), other);

    // Reopened at start-up, it is asked about too; declined, nothing is open.
    core::SaveSetting(u"Startup"_s, u"File"_s, path);
    test::prompts().expectMessage(u"is open in another program"_s, core::PromptAnswer::No);
    {
        ide::frmOrvIDEMain second;
        ASSERT_TRUE(second.Form_Load());
        EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
        EXPECT_EQ(second.windowTitle(), u"Orvix IDE"_s);
    }
    test::prompts().verifyAllMet();

    // A lock whose program has ended is taken over without a word, and let go at the end.
    program.kill();
    writeLock(path, test::EndedProcessId());
    open(path);
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_EQ(lockPid(path), QCoreApplication::applicationPid());
    w.close();
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(path)));
}

// File > Save As and File > New Adventure onto an adventure another program
// has open (by its name or through a link) are refused naming that program,
// without asking to replace it: it would go on in a deleted file. The open
// adventure stays open, and the other program's file as it was.
TEST_F(AdventureAccess, SaveAsAndNewAdventureNeverReplaceAnAdventureAnotherProgramHasOpen)
{
    const QString other = tempPath(u"games/Other.tqx"_s);
    test::createAdventure(w, other, {u"ORV"_s, false, false});
    open(path);
    ASSERT_EQ(core::databaseState().DatabasePath, path);
    const QString link = tempPath(u"links/Other.tqx"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(other, link));
    test::LockHolder program(other, u"take"_s);
    ASSERT_TRUE(program.isReady());
    ASSERT_EQ(program.take(), u"held 0"_s);
    const QByteArray before = fileBytes(other);
    for (const QString &target : {other, link}) {
        SCOPED_TRACE(target.toStdString());
        const QString named = (target == other ? u"it is"_s : u"it leads to "_s + other + u", which is"_s)
                              + u" open in "_s + program.named();
        test::prompts()
            .expectSaveFile(u"Save as an Orvix Database"_s, target)
            .expectMessage(u"Cannot write "_s + target + u": "_s + named + u'.');
        w.action(u"mnuFileSave"_s)->trigger();
        test::prompts().verifyAllMet();
        test::chooseAdventureType({u"Orvix"_s, false, false});
        test::prompts()
            .expectNewFile(u"Create an Orvix Database"_s, target)
            .expectMessage(u"Cannot write "_s + target + u": "_s + named + u'.');
        w.action(u"mnuFileNewAdv"_s)->trigger();
        test::prompts().verifyAllMet();
        EXPECT_EQ(core::databaseState().DatabasePath, path);
        EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + path);
        EXPECT_TRUE(fileBytes(other) == before) << "the other program's adventure was replaced";
        EXPECT_EQ(lockPid(other), program.pid());
    }
}

// While another program upgrades an adventure (its work copy is to take the
// file's place), this one does not open it: it says the adventure is being
// upgraded, asks nothing and writes nothing, and an upgrade started here
// meanwhile is refused the same way. Once the other is done, it opens.
TEST_F(AdventureAccess, AnAdventureBeingUpgradedElsewhereIsNotOpened)
{
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    {
        core::Connection c;
        ASSERT_EQ(c.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
        test::TakeOutUpgrades(c, {49, 50});
    }
    const QByteArray before = fileBytes(path);
    test::LockHolder upgrader(path, u"upgrade"_s);
    ASSERT_TRUE(upgrader.isReady());
    ASSERT_EQ(upgrader.take(), u"held 0"_s);

    open(path, [&](test::ScriptedPromptService &p) { p.expectMessage(core::BeingUpgradedText(path)); });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(path)));
    QString refused;
    try {
        upgrades::UpgradeDatabase(path);
    } catch (const core::OrvixError &e) {
        refused = e.message();
    }
    core::CloseDatabase();
    core::resetDatabaseState();
    EXPECT_EQ(refused, core::BeingUpgradedText(path));
    EXPECT_TRUE(fileBytes(path) == before) << "the file was written while another upgraded it";
    const QStringList left = QDir(QFileInfo(path).path()).entryList({u".*upgrade*"_s}, QDir::Hidden | QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    upgrader.kill();
    open(path);
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_FALSE(fileBytes(path) == before) << "upgraded once the other was done";
}

// Every program that has the adventure open is seen by the next that opens
// it, whatever path it is opened by, also once the lock's holder has gone.
TEST_F(AdventureAccess, EveryProgramThatHasTheAdventureOpenIsSeenByTheNext)
{
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    const QString link = tempPath(u"elsewhere/Linked.tqx"_s);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(link).path()));
    ASSERT_TRUE(QFile::link(path, link));

    test::LockHolder first(path, u"take"_s);
    test::LockHolder second(path, u"hold"_s);
    ASSERT_TRUE(first.isReady() && second.isReady());
    ASSERT_EQ(first.take(), u"held 0"_s);
    open(link, [&](test::ScriptedPromptService &p) {
        p.expectMessage(link + u" is open in another program (orvix, process "_s + QString::number(first.pid())
                            + u")."_s,
                        core::PromptAnswer::No);
    });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());

    // The second opens it anyway; the first dies; the next to open it is asked about the second.
    ASSERT_EQ(second.take(), u"beside "_s + QString::number(first.pid()));
    first.kill();
    open(path, [&](test::ScriptedPromptService &p) {
        p.expectMessage(path + u" is open in another program (orvix, process "_s + QString::number(second.pid())
                            + u")."_s,
                        core::PromptAnswer::Yes);
    });
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_EQ(lockPid(path), QCoreApplication::applicationPid()); // the gone holder's lock is taken over
    w.close();
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(path)));
}

// A folder where the lock goes keeps any lock from being written: the user
// is told that other programs will not see the adventure open, and chooses.
TEST_F(AdventureAccess, AnAdventureWhoseLockCannotBeWrittenIsSaidSo)
{
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    const QString lockFile = core::AdventureLock::lockPath(path);
    ASSERT_TRUE(QDir().mkpath(lockFile));
    const QString said = lockFile + u" is not a regular file: no lock can be kept beside "_s + path
                         + u".\n\nOther programs will not see that it is open here.\n\nOpen it anyway?"_s;
    open(path, [&](test::ScriptedPromptService &p) { p.expectMessage(said, core::PromptAnswer::No); });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    open(path, [&](test::ScriptedPromptService &p) { p.expectMessage(said, core::PromptAnswer::Yes); });
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_TRUE(QFileInfo(lockFile).isDir());
}

// Two programs on one adventure both offer the next free number; the one
// that stores second is refused, and the number is stored once.
TEST_F(AdventureAccess, AnEntryNumberAnotherProgramStoredMeanwhileIsRefusedAtUpdate)
{
    w.action(u"mnuViewMess"_s)->trigger();
    const int before = core::AdventureConnection().scalar(u"SELECT count(*) FROM messages"_s).toInt();
    int offered = -1;
    whenShown<editors::frmBothMessages>([&](editors::frmBothMessages &e) {
        offered = e.lblMsgNo->text().toInt();
        {
            core::Connection other;
            ASSERT_EQ(other.open(path, core::DerivedPassword(path)), core::Connection::OpenStatus::Ok);
            other.execute(u"INSERT INTO messages (msgnum, msgmsg) VALUES (?, ?)"_s, {offered, u"Theirs."_s});
        }
        e.txtDEscription->setFocus();
        QTest::keyClicks(e.txtDEscription, u"Mine."_s);
        test::prompts().expectMessage(u"Message "_s + QString::number(offered)
                                      + u" has been stored meanwhile by another program"_s);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
        test::prompts().verifyAllMet();
        EXPECT_TRUE(e.isVisible()); // the entry stays, to be cancelled
        e.cmdExit->click();
    });
    w.action(u"mnufileAddEntry"_s)->trigger();
    test::prompts().verifyAllMet();
    ASSERT_GE(offered, 0);
    const core::QueryResult rows =
        core::AdventureConnection().query(u"SELECT msgmsg FROM messages WHERE msgnum = ?"_s, {offered});
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows.front().front().toString(), u"Theirs."_s);
    EXPECT_EQ(core::AdventureConnection().scalar(u"SELECT count(*) FROM messages"_s).toInt(), before + 1);
}

// A file the program may not write (or read) is named as such, at Open and
// at start-up alike, and left as it was.
TEST_F(AdventureAccess, AReadOnlyOrUnreadableAdventureIsNamed)
{
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    const QByteArray bytes = fileBytes(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    struct Restore
    {
        QString path;
        ~Restore() { ::chmod(QFile::encodeName(path).constData(), 0644); }
    } restore{path};
    if (QFile file(path); file.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "permission bits do not stop this user (root)";

    const QString readOnly = path + u" is read-only: changes cannot be stored in it."_s;
    open(path, [&](test::ScriptedPromptService &p) { p.expectMessage(readOnly); });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE"_s);

    core::SaveSetting(u"Startup"_s, u"File"_s, path);
    test::prompts().expectMessage(readOnly);
    {
        ide::frmOrvIDEMain second;
        ASSERT_TRUE(second.Form_Load());
        EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    }
    test::prompts().verifyAllMet();

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    open(path, [&](test::ScriptedPromptService &p) { p.expectMessage(path + u" cannot be read"_s); });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    ::chmod(QFile::encodeName(path).constData(), 0644);
    EXPECT_EQ(fileBytes(path), bytes);
    EXPECT_FALSE(QFile::exists(core::AdventureLock::lockPath(path)));
}

// File > Open through a link looks at the folder of the file the link leads
// to, where the work goes: a link in a read-only folder to an adventure in a
// writable one opens; a link in a writable folder to an adventure in a
// read-only one is refused at once naming that folder, with no question
// about a lock and nothing written beside it.
TEST_F(AdventureAccess, AnAdventureOpenedThroughALinkIsJudgedByTheFolderItLeadsTo)
{
    const QString tower = tempPath(u"locked/Tower.tqx"_s);
    test::createAdventure(w, tower, {u"ORV"_s, false, false});
    w.action(u"mnuFileCloseAdv"_s)->trigger();
    const QString locked = QFileInfo(tower).absolutePath();
    const QString linkInLocked = locked + u"/Shared.tqx"_s;
    const QString linkToLocked = QFileInfo(path).absolutePath() + u"/Tower.tqx"_s;
    ASSERT_TRUE(QFile::link(path, linkInLocked));
    ASSERT_TRUE(QFile::link(tower, linkToLocked));
    const QByteArray towerBytes = fileBytes(tower);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0555), 0);
    struct Restore
    {
        QString folder;
        ~Restore() { ::chmod(QFile::encodeName(folder).constData(), 0755); }
    } restore{locked};
    const test::PermissionsHeld asAUser; // root too
    ASSERT_NE(::faccessat(AT_FDCWD, QFile::encodeName(locked).constData(), W_OK, AT_EACCESS), 0);

    open(linkInLocked);
    EXPECT_EQ(core::databaseState().DatabasePath, linkInLocked);
    EXPECT_EQ(w.windowTitle(), u"Orvix IDE - "_s + linkInLocked);
    w.action(u"mnuFileCloseAdv"_s)->trigger();

    open(linkToLocked, [&](test::ScriptedPromptService &p) {
        p.expectMessage(u"The folder "_s + QFileInfo(locked).canonicalFilePath()
                        + u" is read-only: the work files of Tower.tqx cannot be kept beside it."_s);
    });
    EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
    EXPECT_EQ(fileBytes(tower), towerBytes);
    EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{u"Shared.tqx"_s, u"Tower.tqx"_s}));
}

// A remembered adventure that is now a pipe or a link to a device is named
// at start-up, as File > Open names it, and not opened.
TEST_F(AdventureAccess, ARememberedFileThatIsNoLongerAFileIsNamedAtStartUp)
{
    w.close();
    const QString pipe = tempPath(u"games/Pipe.tqx"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = tempPath(u"games/Device.tqx"_s);
    ASSERT_TRUE(QFile::link(u"/dev/null"_s, device));
    for (const QString &remembered : {pipe, device}) {
        SCOPED_TRACE(remembered.toStdString());
        core::SaveSetting(u"Startup"_s, u"File"_s, remembered);
        test::prompts().expectMessage(remembered + u" is not a regular file."_s);
        ide::frmOrvIDEMain second;
        ASSERT_TRUE(second.Form_Load());
        test::prompts().verifyAllMet();
        EXPECT_TRUE(core::databaseState().DatabasePath.isEmpty());
        EXPECT_EQ(second.windowTitle(), u"Orvix IDE"_s);
    }
}

// Anyone who may write to the adventure's folder may put a pipe at the
// name of its lock or of a mark: the start-up that opens the remembered
// adventure neither hangs nor waits, and says why no lock can be kept.
TEST_F(AdventureAccess, APipeAtTheLockOrAMarkHoldsNoStartUp)
{
    w.close();
    const QString lockFile = core::AdventureLock::lockPath(path);
    const auto pipe = [](const QString &name) { return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0; };
    core::SaveSetting(u"Startup"_s, u"File"_s, path);
    {
        ASSERT_TRUE(pipe(lockFile));
        test::prompts().expectMessage(lockFile + u" is not a regular file: no lock can be kept beside "_s + path
                                          + u".\n\nOther programs will not see that it is open here.\n\nOpen it anyway?"_s,
                                      core::PromptAnswer::Yes);
        QElapsedTimer timer;
        timer.start();
        ide::frmOrvIDEMain second;
        ASSERT_TRUE(second.Form_Load());
        EXPECT_LT(timer.elapsed(), 5000);
        test::prompts().verifyAllMet();
        EXPECT_EQ(core::databaseState().DatabasePath, path);
        second.close();
        ASSERT_TRUE(QFile::remove(lockFile));
    }
    // A lock left by an ended program, with pipes where a mark and an older
    // version's clearing mark go: taken over without a word.
    writeLock(path, test::EndedProcessId());
    ASSERT_TRUE(pipe(lockFile + u".rmlock"_s));
    ASSERT_TRUE(pipe(lockFile + u"-0000abcd"_s));
    QElapsedTimer timer;
    timer.start();
    ide::frmOrvIDEMain third;
    ASSERT_TRUE(third.Form_Load());
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(core::databaseState().DatabasePath, path);
    EXPECT_EQ(lockPid(path), QCoreApplication::applicationPid());
}

} // namespace
