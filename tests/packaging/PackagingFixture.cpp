/*
 * Gives each packaging test a small adventure database of its own, and reads finished zip archives
 * back for comparison. SetUp sets the shared core state first, then creates the database and fills
 * its rows through setAdventure and exec, which work on the adventure connection. TearDown closes
 * that database and resets its state, so the next test starts afresh. The zip readers use libzip
 * directly and need no fixture.
 */
#include "PackagingFixture.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "dbcreate/CreateNewDatabase.h"
#include "packaging/EngineCheck.h"

#include <QDir>

#include <zip.h>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

void PackagingTest::SetUp()
{
    core::coreState().DefinitionsPath = QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini");
    core::coreState().AdventureType = u"ORV"_s;
    core::coreState().AdventureTypeLower = u"orv"_s;
    core::coreState().UseGraphics = false;
    core::coreState().UseCharSets = false;
    QDir().mkpath(folder());
    dbPath = inFolder(u"Castle.tqx"_s);
    const dbcreate::CreateResult made = dbcreate::CreateNewDatabase(false, dbPath);
    // A fatal failure here ends SetUp, and GoogleTest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(made.created()) << made.message.toStdString();
    setAdventure(u"AdvName"_s, u"The Castle"_s);
    setAdventure(u"SaveName"_s, u"Castle"_s);
    setAdventure(u"Version"_s, u"1.2"_s);
    setAdventure(u"Author"_s, u"Ann Smith"_s);
    setAdventure(u"AdvDesc"_s, QString());
    setAdventure(u"AdvContactInfo"_s, QString());
    setAdventure(u"DefPicLoc"_s, QString());
    setAdventure(u"AdvPicLoc"_s, QString());
    setAdventure(u"GraphicsInDB"_s, false);
    exec(u"UPDATE Locations SET PicLoc = ''"_s);
    exec(u"DELETE FROM Pictures"_s);
    exec(u"DELETE FROM Package"_s);
}

void PackagingTest::TearDown()
{
    core::CloseDatabase();
    core::resetDatabaseState();
}

void PackagingTest::setAdventure(const QString &field, const QVariant &value)
{
    // A column name cannot be bound as a parameter, so it is joined into the SQL and only the
    // value is bound. Without a WHERE the update reaches every row of Adventure.
    exec(u"UPDATE Adventure SET "_s + field + u" = ?"_s, {value});
}

void PackagingTest::exec(const QString &sql, const QVariantList &params)
{
    core::AdventureConnection().execute(sql, params);
}

QStringList PackagingTest::rowsOf(const QString &key)
{
    QStringList out;
    for (const packaging::PackageRow &row : packaging::PackageRows(key))
        out << row.type + u':' + row.name;
    return out;
}

QString PackagingTest::fakeEngine(const QString &path, const QString &version)
{
    QByteArray bytes(3000, 'x');
    // The zero byte ends the version before the filler that follows. An empty version leaves the
    // marker out too, giving 3500 bytes of plain filler.
    if (!version.isEmpty())
        bytes += QByteArray(packaging::EngineVersionMarker) + version.toLatin1() + '\0';
    bytes += QByteArray(500, 'y');
    return writeFile(path, bytes);
}

QStringList zipEntries(const QString &path)
{
    QStringList names;
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return {u"<cannot open>"_s};
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        names << QString::fromUtf8(st.name) + (st.comp_method == ZIP_CM_DEFLATE ? u":8"_s : u":other"_s);
    }
    zip_close(za);
    return names;
}

QByteArray zipEntry(const QString &path, const QString &name)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!za)
        return {};
    QByteArray data;
    zip_stat_t st;
    // A name not in the archive gives empty bytes, as an empty entry does.
    if (zip_stat(za, name.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t *f = zip_fopen(za, name.toUtf8().constData(), 0);
        data.resize(qsizetype(st.size));
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
    }
    zip_close(za);
    return data;
}

} // namespace orvix::test
