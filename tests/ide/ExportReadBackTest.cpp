// Every export reads its file back with the program's own reader and names
// what comes back otherwise: mutated adventures of the three types through
// every writer, and the files a reader refuses, which fail the export and
// leave the target as it was.

#include "ExtractFixture.h"

#include "core/Connection.h"
#include "formats/AdventureComparison.h"
#include "ide/ImportExportRun.h"

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using orvix::test::tempPath;

namespace {

class ExportReadBack : public test::ExtractTest
{
protected:
    void SetUp() override
    {
        test::ExtractTest::SetUp();
        QDir().mkpath(tempPath(u"out"_s));
        test::prompts().allowAnyMessage();
    }

    static void setMessage(int number, const QString &text)
    {
        exec(u"DELETE FROM Messages WHERE msgnum = ?"_s, {number});
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s, {number, text});
    }

    // The faults the writers had, all in one adventure: raw line ends before
    // "/", a text starting with "/", words longer than a line, tags, 1,001
    // messages and settings at their edges.
    static void mutate()
    {
        core::Connection::Transaction transaction(core::AdventureConnection());
        setMessage(50, u"Which way?\n/Which way now?\r\nNorth\r/South"_s);
        setMessage(51, u"/slash at the start"_s);
        setMessage(52, QString(58, u'y') + u"word zz"_s);
        setMessage(53, QString(130, u'x') + u"  and/or   "_s + QString(70, u'w') + u" /end"_s);
        setMessage(54, u"Go<ht>north"_s);
        for (int n = 55; n <= 1000; ++n)
            setMessage(n, u"Message "_s + QString::number(n) + u"."_s);
        exec(u"UPDATE Locations SET locdesc = ? WHERE locnum = 0"_s, {u"A hall.\r\n/North is dark."_s});
        exec(u"UPDATE Adventure SET maxobj = 42, defprintwidth = 40"_s);
        transaction.commit();
    }

    // The differences of the open adventure from the adventure at `path`.
    static formats::AdventureDifferences differencesFrom(const QString &path, const QString &key)
    {
        core::Connection written;
        EXPECT_EQ(written.open(path, key), core::Connection::OpenStatus::Ok);
        return formats::CompareAdventures(written, core::AdventureConnection());
    }
};

struct Route
{
    QString format, file, readAs;
};

// The ACE target gets the PC ORV source, which the ACE import sends to the
// PC ORV import.
const Route kRoutes[] = {{u"UnOrv"_s, u"orx"_s, u"UnOrv"_s},
                         {u"PCORV"_s, u"sce"_s, u"PCORV"_s},
                         {u"ACE"_s, u"txt"_s, u"PCORV"_s},
                         {u"Orvix"_s, u"ext"_s, u"Orvix"_s}};

// Each export either reads back equal or names every difference in its
// report, and its file is one its own import takes. The texts the writers
// broke now read back as they were.
TEST_F(ExportReadBack, MutatedAdventuresThroughEveryWriter)
{
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        for (const Route &route : kRoutes) {
            SCOPED_TRACE((type + u" as "_s + route.format).toStdString());
            const QString name = type + route.format;
            const QString game = create(type, name + u".tqx"_s);
            const QString key = core::databaseState().DatabasePassword;
            mutate();
            const QString target = tempPath(u"out/"_s + name + u"."_s + route.file);
            test::RecordingReporter r;
            const ide::RunOutcome out = ide::ExportIt(route.format, target, r, [](const QString &) { return true; });
            ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
            EXPECT_TRUE(r.status.contains(u"Reading the file back"_s)) << r.status.toStdString();
            EXPECT_EQ(core::databaseState().DatabasePath, game);
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Messages WHERE msgnum >= 50"_s).toInt(), 951);
            core::CloseDatabase();
            const QString report = r.status;

            test::RecordingReporter again;
            const ide::RunOutcome imported =
                ide::ImportIt(route.readAs, target, tempPath(u"games/"_s + name + u"Again.tqx"_s), again);
            ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << again.status.toStdString();
            const formats::AdventureDifferences d = differencesFrom(game, key);
            core::CloseDatabase();
            for (const formats::DifferenceGroup &g : d.groups()) {
                const QString named = QString::number(g.items.size()) + u' ' + g.kind + u": "_s + g.items.first();
                EXPECT_TRUE(report.contains(named)) << named.toStdString() << '\n' << report.toStdString();
            }
            // The writers' faults are mended: raw line ends, words longer
            // than a line and message numbers of four digits read back. A
            // source has no escape for a paragraph that begins with "/": it
            // is written after a blank, and named.
            const bool source = route.format == u"PCORV"_s || route.format == u"ACE"_s;
            const QStringList texts = d.itemsOfKind(u"text"_s);
            for (const QString &mended : {u"Message 50"_s, u"Message 51"_s, u"Message 52"_s, u"Message 53"_s,
                                          u"Location 0"_s}) {
                const formats::DifferenceGroup *blanks = d.group(u"texts change their blanks"_s);
                const bool slash = mended != u"Message 52"_s && mended != u"Message 53"_s;
                if (source && slash)
                    EXPECT_TRUE(blanks && blanks->items.contains(mended) && texts.count(mended) == 1)
                        << mended.toStdString() << '\n' << d.lines().join(u'\n').toStdString();
                else
                    EXPECT_FALSE(texts.contains(mended)) << mended.toStdString() << '\n' << d.lines().join(u'\n').toStdString();
            }
            EXPECT_EQ(d.group(u"messages not read back"_s), nullptr) << d.lines().join(u'\n').toStdString();
            EXPECT_EQ(d.group(u"messages the reading adds"_s), nullptr) << d.lines().join(u'\n').toStdString();
            if (route.format == u"Orvix"_s)
                EXPECT_TRUE(report.contains(u"Read back, the file gives the same adventure."_s)) << report.toStdString();
            if (route.format != u"Orvix"_s)
                EXPECT_TRUE(d.itemsOfKind(u"settings"_s).contains(u"most objects carried 42 as 6"_s))
                    << d.lines().join(u'\n').toStdString();
            if (route.format == u"UnOrv"_s) {
                EXPECT_EQ(d.itemsOfKind(u"<ht>"_s), QStringList{u"Message 54"_s}) << d.lines().join(u'\n').toStdString();
            }
        }
    }
}

// A file its own reader refuses fails the export: the report says why,
// naming the line, and the target keeps what it held.
TEST_F(ExportReadBack, ARefusedFileFailsTheExportAndKeepsTheTarget)
{
    struct Case
    {
        QString what, sql, reason, where; // `where`: the text or row the report names
    };
    const Case cases[] = {
        // The writer refuses before writing a number its reader cannot take.
        {u"a message number"_s, u"INSERT INTO Messages (msgnum, msgmsg) VALUES (40000, 'Far.')"_s,
         u"The extract cannot hold Message 40000"_s, QString()},
        // The reader refuses what the writer let through.
        {u"an exit"_s, u"UPDATE Locations SET exits = 'N 40000', numericexits = '2 40000', numexits = 2 WHERE locnum = 0"_s,
         u"the destination is not a number"_s, u"(in the exits of Location 0)"_s},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const QString game = create(u"ORV"_s, u"Refused"_s + QString::number(++n) + u".tqx"_s);
        exec(c.sql);
        const QString target = test::writeFile(tempPath(u"out/Kept"_s + QString::number(n) + u".orx"_s), "KEEP ME");
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ExportIt(u"UnOrv"_s, target, r, [](const QString &) { return true; });
        EXPECT_FALSE(out.done);
        EXPECT_TRUE(out.message.contains(c.reason)) << out.message.toStdString() << '\n' << r.status.toStdString();
        EXPECT_FALSE(out.message.contains(u".tmp"_s) || r.status.contains(u".tmp"_s)) << r.status.toStdString();
        EXPECT_TRUE(out.message.contains(c.where)) << out.message.toStdString();
        EXPECT_FALSE(r.messages.contains(u": UnOrv Export completed"_s)) << r.messages.join(u'\n').toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "KEEP ME");
        EXPECT_EQ(QDir(tempPath(u"out"_s)).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"_s), QStringList());
        EXPECT_EQ(core::databaseState().DatabasePath, game);
        core::CloseDatabase();
    }
}

} // namespace
