#include "ImportTestSupport.h"

#include "core/Database.h"

#include <QElapsedTimer>

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// Damaged copies of the fixture: cut short, lines dropped, swapped, doubled or
// replaced by noise, bytes overwritten. None may crash or hang the reader,
// none may leave a file behind when it fails, and every failure names its line.
// Four shards of 500 variants each, so that the test runner can run them side by side.
class BrennFuzz : public ImportTest, public ::testing::WithParamInterface<int>
{
protected:
    static constexpr int Variants = 500;

    void SetUp() override
    {
        ImportTest::SetUp();
        // One empty import database, copied for every variant: the reader is
        // under test here, not the builder.
        templatePath = tempPath(u"template/Cave.tqx"_s);
        QDir().mkpath(tempPath(u"template"_s));
        core::coreState().AdventureTypeLower = u"brenn"_s;
        ASSERT_TRUE(dbcreate::CreateNewDatabase(true, templatePath).created());
        core::CloseDatabase();
        core::databaseState().AdventureConnection->close();
    }

    import::ImportOptions options() const
    {
        import::ImportOptions options;
        options.runCorrections = false;
        options.createDatabase = [this](const QString &path, QString *error) {
            if (!QFile::copy(templatePath, path)) {
                *error = u"copy failed"_s;
                return false;
            }
            core::DatabaseState &db = core::databaseState();
            db.DatabasePath = path;
            db.DatabasePassword = core::DerivedPassword(path);
            core::FillTableSlots();
            return true;
        };
        return options;
    }

    static QByteArray Mutate(const QByteArray &bytes, std::mt19937 &random)
    {
        QList<QByteArray> lines = bytes.split('\n');
        auto pick = [&random](qsizetype size) { return qsizetype(random() % quint32(std::max<qsizetype>(size, 1))); };
        switch (random() % 6) {
        case 0: return bytes.left(pick(bytes.size()));
        case 1: lines.removeAt(pick(lines.size())); break;
        case 2: lines.swapItemsAt(pick(lines.size()), pick(lines.size())); break;
        case 3: {
            const qsizetype at = pick(lines.size());
            lines.insert(at, lines.at(at));
            break;
        }
        case 4: lines[pick(lines.size())] = QByteArray(int(random() % 80), char(32 + random() % 95)); break;
        default: {
            QByteArray flipped = bytes;
            for (int k = 0, n = 1 + int(random() % 4); k < n; ++k)
                flipped[pick(flipped.size())] = char(random() % 256);
            return flipped;
        }
        }
        return lines.join('\n');
    }

    QString templatePath;
};

TEST_P(BrennFuzz, DamagedListingsFailCleanly)
{
    std::mt19937 random(20261212u + unsigned(GetParam()));
    const QByteArray whole = fixture();
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    for (int v = 0; v < Variants; ++v) {
        const QByteArray bytes = Mutate(whole, random);
        const QString path = listing(bytes, u"variant.unb"_s);
        QElapsedTimer one;
        one.start();
        const auto result = run(path, gamePath(), options());
        ASSERT_LT(one.elapsed(), 2000) << "variant " << v;
        if (result.ok()) {
            core::CloseDatabase();
            ASSERT_TRUE(QFile::remove(gamePath())) << "variant " << v;
        } else {
            ++failed;
            ASSERT_TRUE(result.message.startsWith(u"Line "_s)) << "variant " << v << ": " << result.message.toStdString();
            ASSERT_GT(result.line, 0) << "variant " << v;
        }
        ASSERT_TRUE(gameFiles().isEmpty()) << "variant " << v << ": " << gameFiles().join(u' ').toStdString();
        ASSERT_TRUE(QFile(path).exists());
    }
    EXPECT_GT(failed, Variants / 10);
    EXPECT_LT(clock.elapsed(), 240000);
}

INSTANTIATE_TEST_SUITE_P(Shards, BrennFuzz, ::testing::Range(0, 4));

} // namespace
} // namespace orvix::test
