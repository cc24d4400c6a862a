#include "TestSupport.h"
#include "core/Connection.h"
#include "core/PageKeys.h"

#include <QFile>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;
using namespace orvix::test;

namespace {

TEST(PageKeys, DerivationGivesTheStandardAnswers)
{
    struct Case
    {
        QByteArray password, salt;
        int iterations, length;
        QByteArray hex;
    };
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
        {"password", "salt", 4096, 20, "4b007901b765489abead49d926f721d065a429c1"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Pbkdf2Sha1(c.password, c.salt, c.iterations, c.length).toHex(), c.hex) << c.password.constData();
}

QByteArray saltOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(PageKeySaltBytes) : QByteArray();
}

// The rows of `path` counted through the engine alone, keyed with `key` the
// engine's own way; -1 when it refuses.
int bareCount(const QString &path, const QByteArray &key, const char *sql = nullptr)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_key(db, key.constData(), int(key.size()));
    sqlite3_exec(db, "PRAGMA kdf_iter = 4000", nullptr, nullptr, nullptr);
    if (sql)
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// The key is derived here once per file and given raw: the files stay what
// the engine itself writes and reads with the key phrase.
TEST(PageKeys, FilesKeyedHereAndByTheEngineOpenEitherWay)
{
    const QString ours = tempPath(u"Ours.tqx"_s), theirs = tempPath(u"Theirs.tqx"_s), second = tempPath(u"Second.tqx"_s);
    {
        Connection c;
        ASSERT_TRUE(c.create(ours, u"phrase one"_s));
        c.execute(u"CREATE TABLE t(x)"_s);
        c.execute(u"INSERT INTO t VALUES (1), (2)"_s);
        Connection d;
        ASSERT_TRUE(d.create(second, u"phrase one"_s));
    }
    EXPECT_EQ(bareCount(ours, "phrase one"), 2);
    EXPECT_NE(saltOf(ours), saltOf(second)) << "each new file has its own salt";
    EXPECT_EQ(bareCount(theirs, "phrase two", "CREATE TABLE t(x); INSERT INTO t VALUES (7);"), 1);

    for (int round = 0; round < 2; ++round) { // the second open takes the kept key
        Connection c;
        ASSERT_EQ(c.open(theirs, u"phrase two"_s), Connection::OpenStatus::Ok);
        EXPECT_EQ(c.query(u"SELECT x FROM t"_s).rows.at(0).at(0).toInt(), 7);
    }
    Connection wrong;
    EXPECT_EQ(wrong.open(ours, u"phrase two"_s), Connection::OpenStatus::WrongKey);
    // The key kept is the salt's, not the path's: a file copied into another's
    // place opens with its own key phrase.
    ASSERT_TRUE(QFile::remove(ours));
    ASSERT_TRUE(QFile::copy(theirs, ours));
    Connection replaced;
    EXPECT_EQ(replaced.open(ours, u"phrase two"_s), Connection::OpenStatus::Ok);
}

} // namespace
