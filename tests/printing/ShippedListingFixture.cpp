/*
 * Builds a throwaway adventure database from the shipped definitions for each listing test, and
 * compares recorded pages with golden files. SetUp copies the definitions and templates into a
 * temporary folder and points the shared core state at the copy; createAdventure then builds the
 * database and exec changes it. TearDown undoes the shared state, since hooks, connection and
 * database state outlive a single test.
 */
#include "ShippedListingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "printing/ReportState.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

void ShippedListingTest::SetUp()
{
    QDir().mkpath(tempPath(u"defs"_s));
    const QString definitions = tempPath(u"defs/Orvix.ini"_s);
    // QFile::copy does not overwrite an existing file, so the temporary folder must be fresh for
    // each test.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ORVIX_DEFINITIONS_FILE), definitions));
    const QDir templates(QString::fromUtf8(ORVIX_TEMPLATES_FOLDER));
    for (const QString &name : templates.entryList({u"*.tpl"_s}, QDir::Files))
        ASSERT_TRUE(QFile::copy(templates.filePath(name), tempPath(u"defs/"_s + name)));
    core::coreState().DefinitionsPath = definitions;
    QDir().mkpath(tempPath(u"games"_s));
}

void ShippedListingTest::TearDown()
{
    // Removes the hook that createAdventure may have set, so a later test does not run with it.
    dbcreate::builderHooks() = {};
    core::CloseDatabase();
    core::resetDatabaseState();
}

// A failed build ends this helper but not the calling test, because ASSERT only returns from the
// function it stands in.
void ShippedListingTest::createAdventure(const QString &type, bool importMode, bool corrections)
{
    core::CoreState &cs = core::coreState();
    cs.AdventureType = type;
    cs.AdventureTypeLower = type.toLower();
    cs.UseGraphics = true;
    cs.UseCharSets = false;
    // An empty function replaces the corrections and stays in place until TearDown.
    if (!corrections)
        dbcreate::builderHooks().RunCorrections = [](const QString &) {};
    const dbcreate::CreateResult created
        = dbcreate::CreateNewDatabase(importMode, tempPath(u"games/"_s + type + u".tqx"_s));
    ASSERT_TRUE(created.created()) << created.message.toStdString();
    // A fixed creation day: a listing that prints it reads the same on any day
    // and in any time zone.
    exec(u"UPDATE Adventure SET advname='The Listing Test', DateCreated='2001-02-03 00:00:00'"_s);
}

void ShippedListingTest::exec(const QString &sql, const QVariantList &params)
{
    core::AdventureConnection().execute(sql, params);
}

QStringList PagesText(const printing::RecordingTarget &target)
{
    QStringList lines;
    for (size_t k = 0; k < target.pages().size(); ++k) {
        lines << u"--- page "_s + QString::number(k + 1);
        lines << target.pages().at(k);
    }
    return lines;
}

// In write mode the file is replaced and nothing is compared, so a run with the variable set says
// nothing about the listing.
void ExpectGolden(const QStringList &lines, const QString &name)
{
    const QString path = dataPath(name);
    if (qEnvironmentVariableIsSet("ORVIX_WRITE_GOLDEN")) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write((lines.join(u'\n') + u'\n').toUtf8());
        return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList expected = QString::fromUtf8(in.readAll()).split(u'\n');
    // The final newline leaves one empty piece after splitting, which is dropped. A listing that
    // itself ends in an empty line keeps it: "a\n\n" splits into "a" and two empty pieces, and one
    // of them goes.
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    // Equal sizes must be certain before the loop, which indexes both lists.
    ASSERT_EQ(lines.size(), expected.size()) << name.toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines.at(i), expected.at(i)) << name.toStdString() << " line " << i + 1;
}

} // namespace orvix::test
