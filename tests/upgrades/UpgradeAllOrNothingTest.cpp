// An open that upgrades is all or nothing: a failure anywhere (a link, the
// corrections after it) leaves the file byte for byte as it was and nothing
// beside it; and what an old file needs besides its upgrades (realignment
// with the definitions, a package key as wide as its SaveName) it gets.

#include "FileLimit.h"
#include "UpgradeLayouts.h"
#include "UpgradeTestBase.h"
#include "core/PromptService.h"
#include "packaging/PackageList.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// One definitions line that the realignment reads and no upgrade of the cases does.
const QByteArray kAttributeLine = "PkgPackage|advarwchar|50|N|1|0|";
const QByteArray kBrokenAttributeLine = "PkgPackage|advarwchar|50|N|x|0|";

class AllOrNothing : public UpgradeTest
{
protected:
    static void change(const QString &path, const QString &sql, const QVariantList &params = {})
    {
        Connection c;
        OpenOwn(c, path);
        c.execute(sql, params);
    }

    static void editDefinitions(const QByteArray &from, const QByteArray &to)
    {
        QFile file(coreState().DefinitionsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
        file.resize(0);
        file.seek(0);
        file.write(text);
    }

    static QStringList folderFiles(const QString &path)
    {
        return QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden);
    }

    static QList<int> range(int from, int to)
    {
        QList<int> numbers;
        for (int n = from; n <= to; ++n)
            numbers << n;
        return numbers;
    }

    struct FailureCase
    {
        const char *name;
        QList<int> missing;
        std::function<void(const QString &)> damage;
        std::function<void()> mend;
        QString messageStart;
        QString messageHas;
    };

    static std::vector<FailureCase> failureCases()
    {
        return {
            // A later link overflows after the first one has done its work.
            {"key overflow in the last link", {8, 45},
             [](const QString &path) {
                 change(path, u"UPDATE Tables SET TableKey = 32767 WHERE TableKey = (SELECT max(TableKey) FROM Tables)"_s);
             },
             {}, u"The upgrade \"45 - "_s, u"the database was left as it was."_s},
            {"a step of the last link", {3, 47},
             [](const QString &) {
                 upgrades::setUpgradeStepObserver([](int number, upgrades::UpgradePhase phase) {
                     if (number == 47 && phase == upgrades::UpgradePhase::Dictionary)
                         throw OrvixError(u"injected"_s);
                 });
             },
             [] { upgrades::setUpgradeStepObserver({}); }, u"The upgrade \"47 - "_s, u"injected"_s},
            // Every link passes; the corrections after them fail.
            {"the corrections after an upgrade", {9},
             [](const QString &) { editDefinitions(kAttributeLine, kBrokenAttributeLine); },
             [] { editDefinitions(kBrokenAttributeLine, kAttributeLine); }, u"Orvix could not apply the correction"_s,
             u"The adventure was left as it was before it was opened."_s},
            // Nothing to upgrade: the corrections alone, in one transaction.
            {"the corrections of a current file", {},
             [](const QString &path) {
                 change(path, u"UPDATE System SET SysIniDate = ?"_s, {OldDefinitionsDate()});
                 // A correction before the failing one that has work to do.
                 change(path, u"UPDATE SystemMessages SET SMsgMsg = 'Press any key to go on' WHERE SMsgNum = 16"_s);
                 editDefinitions(kAttributeLine, kBrokenAttributeLine);
             },
             [] { editDefinitions(kBrokenAttributeLine, kAttributeLine); }, u"Orvix could not apply the correction"_s,
             u"The adventure was left as it was before it was opened."_s},
        };
    }
};

TEST_F(AllOrNothing, AFailureAnywhereLeavesTheFileByteForByteAsItWas)
{
    const std::vector<FailureCase> cases = failureCases();
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixture(c.missing, u"Faulty.tqx"_s);
        c.damage(path);
        const QByteArray bytes = FileBytes(path);
        const QStringList files = folderFiles(path);
        try {
            open(path);
            ADD_FAILURE() << "the failure did not reach the caller";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().startsWith(c.messageStart)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.messageHas)) << e.message().toStdString();
        }
        CloseDatabase();
        EXPECT_TRUE(FileBytes(path) == bytes) << "the file changed";
        EXPECT_EQ(folderFiles(path), files);
        EXPECT_FALSE(windows().updatingVisible);

        if (c.mend) {
            c.mend();
            open(path);
            CloseDatabase();
            EXPECT_TRUE(FileBytes(path) != bytes) << "the open did not upgrade";
            EXPECT_EQ(folderFiles(path), files);
        }
        QFile::remove(path);
    }
}

// The copy replaces the file itself: a link to the adventure stays a link.
TEST_F(AllOrNothing, AnAdventureOpenedThroughALinkStaysALink)
{
    const QString path = fixture({9});
    QDir().mkpath(tempPath(u"links"_s));
    const QString link = tempPath(u"links/Castle.tqx"_s);
    ASSERT_TRUE(QFile::link(path, link));

    open(link);
    CloseDatabase();

    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).absoluteFilePath());
    Connection c;
    OpenOwn(c, path);
    EXPECT_TRUE(c.column(u"Locations"_s, u"LocShortDesc"_s).has_value());
    EXPECT_EQ(folderFiles(link), QStringList{u"Castle.tqx"_s});
    EXPECT_EQ(folderFiles(path), QStringList{u"Castle.tqx"_s});
}

// A disk that fills while the work copy is written (a limit on the size of
// a file stands in for it): the upgrade names the system's reason, and the
// file and its folder are as they were.
TEST_F(AllOrNothing, AFullDiskSaysTheSystemsReason)
{
    const QString path = fixture({9});
    const QByteArray bytes = FileBytes(path);
    const QStringList files = folderFiles(path);
    const QStringList findings = InChildWithFileLimit(rlim_t(bytes.size() / 2), [&] {
        try {
            open(path);
        } catch (const OrvixError &e) {
            if (e.message().contains(u" ("_s + qt_error_string(EFBIG) + u')') && !e.message().contains(u"Unknown"_s))
                return QStringList();
            return QStringList{u"said: "_s + e.message()};
        }
        return QStringList{u"the upgrade passed"_s};
    });
    EXPECT_EQ(findings, QStringList());
    EXPECT_TRUE(FileBytes(path) == bytes) << "the file changed";
    EXPECT_EQ(folderFiles(path), files);
}

// A real old file was last aligned with an old definitions file, so the
// corrections copy the condacts' and commands' availability in.
TEST_F(AllOrNothing, AFileFromAfterUpgrade20GetsTheAvailabilityOfANewOne)
{
    auto availability = [](const QString &file) {
        Connection c;
        OpenOwn(c, file);
        QStringList rows;
        for (const QString &sql : {u"SELECT CaNum, Orvix, Orv, Brenn, PCOrv FROM CondActs ORDER BY CaNum"_s,
                                   u"SELECT CoNum, Orvix, Orv, Brenn FROM Commands ORDER BY CoNum"_s}) {
            for (const auto &row : c.query(sql).rows) {
                QStringList values;
                for (const QVariant &v : row)
                    values << valueToText(v);
                rows << values.join(u'|');
            }
        }
        return rows;
    };
    const QString fresh = CreateCurrentDatabase(u"New.tqx"_s);
    const QString path = fixture(range(21, 50));
    AnswerAdventureTypeAsOrv();

    open(path);
    CloseDatabase();

    EXPECT_EQ(availability(path), availability(fresh));
}

// The oldest layout's package key held 12 characters; an adventure whose
// SaveName is longer packages once opened.
TEST_F(AllOrNothing, AnOldAdventureWithALongSaveNameCanBePackaged)
{
    const QString path = fixture(range(1, 50));
    change(path, u"UPDATE Adventure SET SaveName = 'TheCastleOfTheNorth'"_s);
    test::prompts().expectMessage(u"Your Database is being updated to Version 4."_s);
    AnswerAdventureTypeAsOrv();

    open(path);

    const auto key = AdventureConnection().column(u"Package"_s, u"PkgPackage"_s);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->type.size, 50);
    EXPECT_EQ(count(u"SELECT FieldSize FROM Tables WHERE TableNum = 14 AND FieldName = 'PkgPackage'"_s), 50);
    packaging::PackageSession session;
    session.minimumEngineVersion = u"6.0"_s;
    ASSERT_EQ(packaging::OpenPackage(session, false), packaging::OpenOutcome::Ready);
    QStringList rows;
    for (const packaging::PackageRow &row : packaging::PackageRows(u"TheCastleOfTheNorth"_s))
        rows << row.type + u':' + row.name;
    EXPECT_EQ(rows, (QStringList{u"DB:Castle.tqx"_s, u"ReadMe:TheCastleOfTheNorth.ReadMe"_s}));
    CloseDatabase();

    // Widened once: the next open has nothing to correct.
    const QByteArray bytes = FileBytes(path);
    open(path);
    CloseDatabase();
    EXPECT_TRUE(FileBytes(path) == bytes) << "the second open wrote to the file";
}

} // namespace
