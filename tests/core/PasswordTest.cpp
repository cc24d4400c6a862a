/*
 * Exercises the keys that database files get from their own names: opening with a derived
 * password, switching between files, re-keying copies and plain files, and refusing files that are
 * damaged, locked or missing. The tests set a path in the shared databaseState(), and the first
 * OpenTable call then opens the connection and finds the password. CloseDatabase has to come
 * before a switch to another file, so that the next OpenTable starts from the new path. Byte
 * comparisons before and after show that a refused file is left as it was.
 */
#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/Database.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// Two rows, so a messageCount() of 2 proves that the file was opened and decrypted with its
// content intact.
const std::vector<TestTable> kTables = {{u"messages"_s, {SmallInt(u"MsgNum"_s)}, {{1}, {2}}}};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// OpenTable opens the database itself when none is open, so this one call runs the whole password
// search and then counts through slot 2.
int messageCount()
{
    OpenTable(2, u"*"_s);
    return SlotRecordset(2).RecordCount();
}

TEST(Password, DerivedFromTheNameAndNeverPlain)
{
    const QString path = CreateTestDatabase(tempPath(u"Castle.tqx"_s), kTables);
    // A plain SQLite file starts with this text; an encrypted one starts with its random salt
    // instead.
    EXPECT_FALSE(fileBytes(path).startsWith("SQLite format 3"));
    // The folder plays no part in the password, so a file can be moved elsewhere and still open.
    // Its name does, as the next check shows.
    EXPECT_EQ(DerivedPassword(path), DerivedPassword(u"/elsewhere/Castle.tqx"_s));
    EXPECT_NE(DerivedPassword(path), DerivedPassword(u"Castle2.tqx"_s));
    EXPECT_NE(DerivedPassword(path), u"Castle"_s);

    databaseState().DatabasePath = path; // no password known yet: found by the retries
    EXPECT_EQ(messageCount(), 2);
    EXPECT_EQ(databaseState().AdventureFolder, tempDir());
}

TEST(Password, SecondFileOpensAfterTheFirst)
{
    const QString first = CreateTestDatabase(tempPath(u"First.tqx"_s), kTables);
    const QString second = CreateTestDatabase(tempPath(u"Second.tqx"_s), kTables);
    const QString plain = CreateTestDatabase(tempPath(u"Plain.tqx"_s), kTables, true);
    UseDatabase(first);
    EXPECT_EQ(messageCount(), 2);
    // The order goes from keyed to plain and back to keyed, so a password left over from the file
    // before must not stop the next one from opening.
    for (const QString &next : {second, plain, first}) {
        CloseDatabase();
        databaseState().DatabasePath = next;
        EXPECT_EQ(messageCount(), 2) << next.toStdString();
    }
}

TEST(Password, RenamedFileIsRefusedThreeTimesAndTheProgramGoesOn)
{
    // The file is encrypted with the password derived from Old.tqx. After the rename the
    // derivation starts from New.tqx and gives a password that does not fit.
    const QString path = CreateTestDatabase(tempPath(u"Old.tqx"_s), kTables);
    const QString renamed = tempPath(u"New.tqx"_s);
    ASSERT_TRUE(QFile::rename(path, renamed));
    const QByteArray before = fileBytes(renamed);
    databaseState().DatabasePath = renamed;
    // The expected message has to be registered before OpenTable, which brings it up while the
    // call is still running.
    orvix::test::prompts().expectMessage(u"Tried opening DB three times with no results"_s);
    try {
        OpenTable(2, u"*"_s);
        FAIL() << "opened a file with a foreign key";
    } catch (const OrvixError &e) {
        // The user has already seen the message, and this flag lets a handler avoid showing it
        // twice.
        EXPECT_TRUE(e.wasShown());
    }
    EXPECT_EQ(orvix::test::prompts().shown().back().title, u"Error"_s);
    EXPECT_FALSE(databaseState().AdventureConnection->isOpen());
    EXPECT_EQ(fileBytes(renamed), before);
}

TEST(Password, CopyIsReKeyedUnderItsNewName)
{
    const QString original = CreateTestDatabase(tempPath(u"Castle.tqx"_s), kTables);
    UseDatabase(original);
    EXPECT_EQ(messageCount(), 2);
    CloseDatabase();
    const QString copy = tempPath(u"Keep.tqx"_s);
    ASSERT_TRUE(QFile::copy(original, copy));
    QString error;
    // The copy still carries the key derived from Castle.tqx; re-keying replaces it with the one
    // for Keep.tqx and leaves that password in the shared state.
    ASSERT_TRUE(ReKeyDatabase(copy, &error)) << error.toStdString();
    EXPECT_EQ(databaseState().DatabasePassword, DerivedPassword(copy));

    Connection c;
    EXPECT_EQ(c.open(copy, DerivedPassword(copy)), Connection::OpenStatus::Ok);
    EXPECT_EQ(c.open(copy, DerivedPassword(original)), Connection::OpenStatus::WrongKey);
    // The original keeps its own key.
    EXPECT_EQ(c.open(original, DerivedPassword(original)), Connection::OpenStatus::Ok);
}

TEST(Password, PlainFileGetsItsKeyAndKeepsItsRows)
{
    const QString path = CreateTestDatabase(tempPath(u"Fresh.tqx"_s), kTables, true);
    // Starts with no remembered password, as the file has no key yet.
    databaseState().DatabasePassword.clear();
    QString error;
    ASSERT_TRUE(ReKeyDatabase(path, &error)) << error.toStdString();
    EXPECT_FALSE(fileBytes(path).startsWith("SQLite format 3"));
    databaseState().DatabasePath = path;
    EXPECT_EQ(messageCount(), 2);
    // Nothing is left beside it.
    EXPECT_EQ(QDir(tempDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"Fresh.tqx"_s});
}

TEST(Password, BadFilesAreNotPasswordProblemsAndStayUntouched)
{
    const QString text = writeFile(tempPath(u"Notes.tqx"_s), "This is not a database.\n");
    const QString good = CreateTestDatabase(tempPath(u"Good.tqx"_s), kTables);
    const QString truncated = tempPath(u"Cut.tqx"_s);
    // 1500 bytes is not a whole number of 512-byte pages, the smallest size SQLite allows, so the
    // cut falls inside a page.
    writeFile(truncated, fileBytes(good).left(1500));
    // Whole pages of something else: no key can open them either.
    const QString longText = writeFile(tempPath(u"Story.tqx"_s), QByteArray("Once upon a time. ").repeated(512).left(8192));
    const QString zeros = writeFile(tempPath(u"Zeros.tqx"_s), QByteArray(4096, '\0'));
    // 2 + 1534 bytes make 1536, exactly three 512-byte pages, so the length alone does not give
    // this file away.
    const QString picture = writeFile(tempPath(u"Picture.tqx"_s), QByteArray("BM").append(QByteArray(1534, '\x7f')));

    for (const QString &path : {text, truncated, longText, zeros, picture}) {
        const QByteArray before = fileBytes(path);
        CloseDatabase();
        UseDatabase(path);
        try {
            OpenTable(2, u"*"_s);
            FAIL() << "opened " << path.toStdString();
        } catch (const OrvixError &e) {
            // Unlike the wrong-password case, no message has been shown yet; the text travels in
            // the exception.
            EXPECT_FALSE(e.wasShown());
            EXPECT_TRUE(e.message().contains(u"not an Orvix adventure"_s)) << e.message().toStdString();
        }
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(ReKeyDatabase(path));
        EXPECT_EQ(fileBytes(path), before);
    }

    // A file another program holds locked is reported as such, not as a password problem.
    {
        Connection holder;
        ASSERT_EQ(holder.open(good, DerivedPassword(good)), Connection::OpenStatus::Ok);
        // The exclusive lock is held until the ROLLBACK below, which also brings back the deleted
        // rows; the later count of 2 relies on that.
        holder.execute(u"BEGIN EXCLUSIVE"_s);
        holder.execute(u"DELETE FROM messages"_s);
        CloseDatabase();
        UseDatabase(good);
        try {
            OpenTable(2, u"*"_s);
            FAIL() << "opened a locked file";
        } catch (const OrvixError &e) {
            EXPECT_FALSE(e.wasShown());
            EXPECT_TRUE(e.message().contains(u"in use by another program"_s)) << e.message().toStdString();
        }
        holder.execute(u"ROLLBACK"_s);
    }
    CloseDatabase();
    UseDatabase(good);
    EXPECT_EQ(messageCount(), 2);

    CloseDatabase();
    // SQLite can create a file that is missing when it opens it. Here a wrong path must throw and
    // leave no empty database behind.
    UseDatabase(tempPath(u"Missing.tqx"_s));
    EXPECT_THROW(OpenTable(2, u"*"_s), OrvixError);
    EXPECT_FALSE(QFile::exists(tempPath(u"Missing.tqx"_s)));
}

} // namespace
