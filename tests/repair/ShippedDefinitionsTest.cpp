#include "RecordingHost.h"

#include "TestSupport.h"

#include "dbcreate/CreateNewDatabase.h"
#include "repair/CorrectDatabase.h"

#include "core/CoreState.h"
#include "core/Database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;

namespace orvix::test {

// A database made from the definitions file the program ships is complete:
// its creation's corrections report nothing, and the next open finds nothing due.
TEST(ShippedDefinitionsTest, NewDatabaseOfEveryTypeHasNothingDueAtItsNextOpen)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = dataPath(u"../../../data/Orvix.ini"_s);
    ASSERT_TRUE(QFileInfo::exists(cs.DefinitionsPath));
    RecordingHost host;
    core::setSharedWindows(&host);
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        for (const bool importMode : {false, true}) {
            SCOPED_TRACE(type.toStdString() + (importMode ? " import" : ""));
            cs.AdventureType = type;
            cs.AdventureTypeLower = type.toLower();
            cs.UseGraphics = true;
            cs.UseCharSets = true;
            const QString path = tempPath(type + (importMode ? u"-import.tqx"_s : u".tqx"_s));
            const auto result = dbcreate::CreateNewDatabase(importMode, path);
            ASSERT_TRUE(result.created()) << result.message.toStdString();
            for (const auto &s : host.statuses)
                ADD_FAILURE() << s.title.toStdString() << "\n" << s.text.toStdString();
            host.statuses.clear();
            const auto report = repair::RunCorrections(path, false);
            EXPECT_TRUE(report.due.isEmpty()) << report.listing.toStdString();
            core::CloseDatabase();
        }
    }
    core::setSharedWindows(nullptr);
}

namespace {

// Every row of every table, in the order stored, each value with its type.
QStringList allRows(core::Connection &db)
{
    QStringList rows;
    for (const QString &table : db.tableNames()) {
        const core::QueryResult r = db.query(u"SELECT * FROM "_s + core::QuoteIdentifier(table) + u" ORDER BY rowid"_s);
        for (const auto &row : r.rows) {
            QString text = table;
            for (const QVariant &v : row)
                text += u'|' + QString::fromLatin1(v.typeName() ? v.typeName() : "null") + u':' + v.toString();
            rows << text;
        }
    }
    return rows;
}

struct NewDatabaseCase
{
    QString definitions;
    QString type;
    bool importMode;
    QString path() const
    {
        return tempPath(QFileInfo(definitions).completeBaseName() + u'-' + type
                        + (importMode ? u"-import.tqx"_s : u".tqx"_s));
    }
};

// The shipped file with an export version whose alignment escapes the texts' mark-up.
QString oldExportVersionDefinitions()
{
    QFile shipped(dataPath(u"../../../data/Orvix.ini"_s));
    if (!shipped.open(QIODevice::ReadOnly))
        return QString();
    QByteArray text = shipped.readAll();
    text.replace("ExportVersion=4.0.0", "ExportVersion=2.0.5");
    return writeFile(tempPath(u"old/Orvix-2.0.5.ini"_s), text);
}

// The shipped definitions file, the tests' small one (which lacks what
// several corrections add) and one of an old export version, every type and
// both modes.
std::vector<NewDatabaseCase> newDatabaseCases()
{
    std::vector<NewDatabaseCase> cases;
    for (const QString &definitions : {dataPath(u"../../../data/Orvix.ini"_s),
                                       dataPath(u"../../dbcreate/data/Orvix-test.ini"_s),
                                       oldExportVersionDefinitions()}) {
        for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
            // The small file has no rows of the Orvix type.
            if (type == u"Orvix"_s && definitions.endsWith(u"-test.ini"_s))
                continue;
            for (const bool importMode : {false, true})
                cases.push_back({definitions, type, importMode});
        }
    }
    return cases;
}

QString createFor(const NewDatabaseCase &c)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = c.definitions;
    cs.AdventureType = c.type;
    cs.AdventureTypeLower = c.type.toLower();
    cs.UseGraphics = true;
    cs.UseCharSets = true;
    QFile::remove(c.path());
    const auto result = dbcreate::CreateNewDatabase(c.importMode, c.path());
    EXPECT_TRUE(result.created()) << result.message.toStdString();
    return c.path();
}

// Every correction and the whole realignment, as a database whose recorded
// date differs from its definitions file's gets them.
repair::CorrectionReport realign(const QString &path)
{
    core::AdventureConnection().execute(u"UPDATE System SET SysIniDate = '2001-02-03 04:05:06'"_s);
    return repair::RunCorrections(path, false);
}

void expectSameRows(const QStringList &expected, const QStringList &actual)
{
    EXPECT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(expected.at(i).toStdString(), actual.at(i).toStdString());
}

class NewDatabaseAlignment : public ::testing::Test
{
protected:
    void SetUp() override { core::setSharedWindows(&host); }
    void TearDown() override
    {
        dbcreate::builderHooks() = {};
        core::CloseDatabase();
        core::setSharedWindows(nullptr);
    }
    RecordingHost host;
};

} // namespace

// The builder writes what the alignment with the definitions file would
// write: the builder's rows alone, with every correction and the whole
// realignment run over them, stay as they were.
TEST_F(NewDatabaseAlignment, TheBuildersRowsAreThoseOfTheShippedDefinitionsFile)
{
    dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    for (const NewDatabaseCase &c : newDatabaseCases()) {
        if (!c.definitions.endsWith(u"/Orvix.ini"_s))
            continue;
        SCOPED_TRACE(c.type.toStdString() + (c.importMode ? " import" : ""));
        const QString path = createFor(c);
        const QStringList built = allRows(core::AdventureConnection());
        EXPECT_EQ(realign(path).due, QStringList{u"V-50"_s});
        expectSameRows(built, allRows(core::AdventureConnection()));
        core::CloseDatabase();
    }
}

// A new database needs no realignment when nothing else is due; when other
// corrections change it (the small file lacks rows they add), the
// realignment still runs after them. Either way it ends as it did when every
// new database was realigned.
TEST_F(NewDatabaseAlignment, ANewDatabaseEndsAsARealignedOne)
{
    for (const NewDatabaseCase &c : newDatabaseCases()) {
        SCOPED_TRACE(c.definitions.toStdString() + " " + c.type.toStdString() + (c.importMode ? " import" : ""));
        repair::CorrectionReport closing;
        dbcreate::builderHooks().RunCorrections = [&](const QString &path) {
            closing = repair::CorrectNewDatabase(path);
        };
        createFor(c);
        const QStringList made = allRows(core::AdventureConnection());
        core::CloseDatabase();
        // The shipped file's database needs nothing; the others are realigned last.
        if (c.definitions.endsWith(u"/Orvix.ini"_s))
            EXPECT_TRUE(closing.due.isEmpty()) << closing.listing.toStdString();
        else
            EXPECT_EQ(closing.due.value(closing.due.size() - 1), u"V-50"_s);

        dbcreate::builderHooks().RunCorrections = [](const QString &) {};
        const QString path = createFor(c);
        const auto report = realign(path);
        EXPECT_TRUE(report.due.contains(u"V-50"_s));
        expectSameRows(allRows(core::AdventureConnection()), made);
        core::CloseDatabase();
    }
}

} // namespace orvix::test
