// Every export reads its file back with the program's own reader and names
// what comes back otherwise: mutated adventures of the three types through
// every writer, and the files a reader refuses, which fail the export and
// leave the target as it was.

#include "ExtractFixture.h"
#include "FileLimit.h"
#include "TableDiff.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/LineReader.h"
#include "core/TableCatalogue.h"
#include "formats/OrvExtractWriter.h"
#include "formats/ProgramExport.h"
#include "adventure/RuleActions.h"
#include "formats/AdventureComparison.h"
#include "formats/ExportReadBack.h"
#include "ide/AdventureVerifier.h"
#include "ide/ImportExportRun.h"

#include <algorithm>
#include <cerrno>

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
    // "/", a text starting with "/", words longer than a line, tags, the 256
    // messages an ORV adventure holds (the most every format's reader takes
    // back) and settings at their edges; and what only some formats
    // carry: drawn pictures, edited glyphs, short descriptions, flag and
    // process-table descriptions and every setting.
    static void mutate()
    {
        core::Connection::Transaction transaction(core::AdventureConnection());
        // The messages run from 0 without gaps, as the player and the source readers need.
        for (int n = 0; n < 50; ++n)
            if (scalar(u"SELECT count(*) FROM Messages WHERE msgnum = ?"_s, {n}).toInt() == 0)
                setMessage(n, u"Message "_s + QString::number(n) + u"."_s);
        setMessage(50, u"Which way?\n/Which way now?\r\nNorth\r/South"_s);
        setMessage(51, u"/slash at the start"_s);
        // A word holds at most 30 characters besides its entities: these make words longer than a line.
        const QString amp = u"&amp;"_s;
        setMessage(52, amp.repeated(7) + QString(23, u'y') + u"word zz"_s);
        setMessage(53, amp.repeated(21) + QString(25, u'x') + u"  and/or   "_s + amp.repeated(10) + QString(20, u'w')
                           + u" /end"_s);
        setMessage(54, u"Go<center>north"_s); // a tag the extract has no code of
        for (int n = 55; n <= 255; ++n)
            setMessage(n, u"Message "_s + QString::number(n) + u"."_s);
        exec(u"UPDATE Locations SET locdesc = ?, locshortdesc = 'Hall' WHERE locnum = 0"_s,
             {u"A hall.\r\n/North is dark."_s});
        exec(u"UPDATE Adventure SET maxobj = 42, defprintwidth = 40, maxweight = 33, advname = 'Mutant', "
             u"author = 'A. Writer', Version = '1.2', FontSize = 12, advdesc = 'A test.', "
             u"advcontactinfo = 'me@example.org', sound = 1, defpickey = 'K', sortobjects = 'objnum DESC'"_s);
        for (int n : {5, 6})
            exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES (?, 'Picture', 2, 7, ?)"_s,
                 {n, u"ABSMOVE 10 150 LINE 10 5 -12 INK 2 END"_s});
        exec(u"UPDATE Characters SET CharVals = '24 60 126 255 255 126 60 24' WHERE CharSet = 0 AND CharNum IN (91, 96)"_s);
        exec(u"UPDATE Flags SET flgdesc = 'Lamp charge' WHERE flgnum = 200"_s);
        for (int n : {3, 4}) {
            exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ?)"_s, {n, u"Named process "_s + QString::number(n)});
            addEntry(8000 + n, n, u"_"_s, u"_"_s, 255, 255, u"MESSAGE 0"_s);
        }
        transaction.commit();
    }

    // The differences of the open adventure from the adventure at `path`.
    static formats::AdventureDifferences differencesFrom(const QString &path, const QString &key,
                                                         const QString &format)
    {
        core::Connection written;
        EXPECT_EQ(written.open(path, key), core::Connection::OpenStatus::Ok);
        return formats::CompareAdventures(written, core::AdventureConnection(), formats::ReadBackScope(format, written));
    }

    // Exports the open adventure in `format` and imports the file again in
    // it (or with the reader `readAs`): the export's report and the path and
    // key of the game read back.
    struct Trip
    {
        QString report, back, backKey;
        int differences = 0;
    };
    static Trip RoundTrip(const QString &format, const QString &name, const QString &readAs = {})
    {
        Trip trip;
        const QString target = tempPath(u"out/"_s + name);
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ExportIt(format, target, r, [](const QString &) { return true; });
        EXPECT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
        trip.report = r.status;
        trip.differences = out.differences;
        core::CloseDatabase();
        test::RecordingReporter again;
        trip.back = tempPath(u"games/"_s + name + u"Again.tqx"_s);
        const ide::RunOutcome imported = ide::ImportIt(readAs.isEmpty() ? format : readAs, target, trip.back, again);
        EXPECT_TRUE(imported.done) << imported.message.toStdString() << '\n' << again.status.toStdString();
        trip.backKey = core::databaseState().DatabasePassword;
        core::CloseDatabase();
        return trip;
    }

    // The line of the report that names the group `kind`; empty when none does.
    static QString ReportLine(const QString &report, const QString &kind)
    {
        static const QRegularExpression count(u"^\\s+[0-9]+ "_s);
        for (const QString &line : report.split(u"\r\n"_s))
            if (count.match(line).hasMatch() && line.contains(u' ' + kind + u": "_s))
                return line;
        return QString();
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

// The comparer's own groups checked by SQL of the test's own: every table
// of the two adventures row by row, each that differs must be named in the
// report by the word its items carry. The vocabulary and the entries are
// numbered again by every reader and have their own comparisons.
QStringList TablesNotNamed(const test::DatabaseDump &written, const test::DatabaseDump &read, const QString &report)
{
    static const QHash<QString, QString> words{
        {u"adventure"_s, u"settings"_s},      {u"locations"_s, u"Location "_s}, {u"messages"_s, u"Message "_s},
        {u"systemmessages"_s, u"System Message "_s}, {u"objects"_s, u"Object "_s}, {u"flags"_s, u"Flag "_s},
        {u"procdesc"_s, u"Process "_s},       {u"characters"_s, u" of set "_s}, {u"pictures"_s, u"Picture "_s},
        {u"sounds"_s, u"Sound "_s},           {u"package"_s, u"package file"_s}, {u"condacts"_s, u"Condact "_s},
        {u"codes"_s, u"Special code "_s},     {u"commands"_s, u"Graphics command "_s},
        {u"databases"_s, u"Database row "_s}, {u"tables"_s, u"Dictionary row "_s}, {u"templates"_s, u"Template "_s},
        {u"header"_s, u"Header "_s},          {u"system"_s, u"System row "_s}};
    // What the readers rebuild from the columns compared, bookkeeping, and
    // the flag mark the import's closing steps set.
    static const QSet<QString> rebuilt{u"exits"_s,   u"numexits"_s,  u"oldpicloc"_s, u"objnoun"_s,  u"objadject"_s,
                                       u"objlocdesc"_s, u"objattr"_s, u"source"_s,    u"advnum"_s,   u"unbrenned"_s,
                                       u"graphicsindb"_s, u"graphicsadded"_s, u"oldadvpicloc"_s, u"olddefpicloc"_s,
                                       u"flagchange"_s};
    static const QHash<QString, QString> keys{
        {u"adventure"_s, u"advnum"_s},  {u"locations"_s, u"locnum"_s},   {u"messages"_s, u"msgnum"_s},
        {u"systemmessages"_s, u"smsgnum"_s}, {u"objects"_s, u"objnum"_s}, {u"flags"_s, u"flgnum"_s},
        {u"procdesc"_s, u"pmsgnum"_s},  {u"characters"_s, u"charkey"_s}, {u"pictures"_s, u"locnum"_s},
        {u"sounds"_s, u"sndnum"_s},     {u"condacts"_s, u"canum"_s},     {u"codes"_s, u"codenum"_s},
        {u"commands"_s, u"conum"_s},    {u"databases"_s, u"dbnum"_s},    {u"tables"_s, u"tablekey"_s},
        {u"templates"_s, u"tempname"_s}, {u"header"_s, u"hdrkey"_s},     {u"system"_s, u"systemnum"_s}};
    // A drawing's numbers are written padded ("010" for 10).
    const auto text = [](const QString &column, const QString &v) {
        // A stored picture's column holds 1 until a picture is stored.
        if (column.endsWith(u"picgraphic"_s) && v.trimmed() == u"1"_s)
            return QString();
        // A picture's room never given is none, -1, as every writer writes it.
        if (column == u"roompicnum"_s && v.isEmpty())
            return u"-1"_s;
        if (column != u"drawstring"_s)
            return core::NormalizeNewlines(v).trimmed();
        QStringList tokens = v.split(u' ', Qt::SkipEmptyParts);
        for (QString &t : tokens)
            if (bool ok = false; t.toInt(&ok), ok)
                t = QString::number(t.toInt());
        return tokens.join(u' ');
    };
    const auto keyOf = [](const QString &table, const test::DumpRow &r) {
        const auto k = r.find(keys.value(table));
        return k == r.end() ? r.begin()->second : k->second;
    };
    QStringList missed;
    for (const auto &[table, rows] : written) {
        // The tree of tables is rebuilt by the import's closing steps.
        if (table == u"vocabulary"_s || table == u"processtables"_s || table == u"databases"_s || !read.count(table))
            continue;
        std::map<QString, const test::DumpRow *> back;
        for (const test::DumpRow &r : read.at(table))
            back[keyOf(table, r)] = &r;
        QString differs = rows.size() != read.at(table).size() ? u"row count"_s : QString();
        for (const test::DumpRow &r : rows) {
            const auto found = back.find(keyOf(table, r));
            if (found == back.end()) {
                differs = u"row "_s + keyOf(table, r);
                continue;
            }
            for (const auto &[column, value] : r)
                if (!rebuilt.contains(column) && found->second->count(column)
                    && text(column, found->second->at(column)).compare(text(column, value), Qt::CaseInsensitive) != 0)
                    differs = column + u" of "_s + keyOf(table, r) + u": "_s + value + u" as "_s + found->second->at(column);
        }
        if (!differs.isEmpty() && !report.contains(words.value(table, table)))
            missed << table + u": "_s + differs;
    }
    return missed;
}

test::DatabaseDump DumpOf(const QString &path, const QString &key)
{
    core::CloseDatabase();
    core::databaseState().DatabasePath = path;
    core::databaseState().DatabasePassword = key;
    test::DatabaseDump dump = test::DumpOpenDatabase();
    core::CloseDatabase();
    return dump;
}

// Each export either reads back equal or names every difference in its
// report, every item of every group, and its file is one its own import
// takes. The texts the writers broke now read back as they were; what a
// format has no place for is named as not carried by it.
TEST_F(ExportReadBack, MutatedAdventuresThroughEveryWriter)
{
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        for (const Route &route : kRoutes) {
            SCOPED_TRACE((type + u" as "_s + route.format).toStdString());
            const QString name = type + route.format;
            const QString game = create(type, name + u".tqx"_s);
            const QString key = core::databaseState().DatabasePassword;
            mutate();
            if (route.readAs == u"PCORV"_s)
                DropEntriesTheTargetLacks(u"PCOrv"_s); // the Orvix starter's UNDO and AGAIN
            const QString target = tempPath(u"out/"_s + name + u"."_s + route.file);
            test::RecordingReporter r;
            const ide::RunOutcome out = ide::ExportIt(route.format, target, r, [](const QString &) { return true; });
            ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
            EXPECT_TRUE(r.status.contains(u"Reading the file back"_s)) << r.status.toStdString();
            EXPECT_EQ(core::databaseState().DatabasePath, game);
            EXPECT_EQ(scalar(u"SELECT count(*) FROM Messages WHERE msgnum >= 50"_s).toInt(), 206);
            core::CloseDatabase();
            const QString report = r.status;

            test::RecordingReporter again;
            const QString back = tempPath(u"games/"_s + name + u"Again.tqx"_s);
            const ide::RunOutcome imported = ide::ImportIt(route.readAs, target, back, again);
            ASSERT_TRUE(imported.done) << imported.message.toStdString() << '\n' << again.status.toStdString();
            const QString backKey = core::databaseState().DatabasePassword;
            const formats::AdventureDifferences d = differencesFrom(game, key, route.format);
            core::CloseDatabase();
            // Every item of every group, and the count the export ends with.
            for (const QString &line : d.lines())
                EXPECT_TRUE(report.contains(line)) << line.toStdString() << '\n' << report.toStdString();
            EXPECT_EQ(out.differences, d.itemCount());
            const QString closing = route.format == u"Orvix"_s ? u"Orvix Export completed"_s
                                    : route.format == u"UnOrv"_s ? u"UnOrv Export completed"_s
                                    : route.format == u"ACE"_s   ? u"ACE Export completed"_s
                                                                 : u"PC ORV Export completed"_s;
            EXPECT_TRUE(r.messages.contains(u": "_s + closing
                                            + (d.isEmpty() ? QString()
                                                           : u" with "_s + QString::number(d.itemCount())
                                                                 + u" differences, listed in the status"_s)))
                << r.messages.join(u'\n').toStdString();
            const QStringList missed = TablesNotNamed(DumpOf(game, key), DumpOf(back, backKey), report);
            EXPECT_TRUE(missed.isEmpty()) << missed.join(u", "_s).toStdString() << '\n' << report.toStdString();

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
            const QStringList all = d.itemsOfKind(QString());
            const auto named = [&d](const QString &kind, const QString &item) {
                const formats::DifferenceGroup *g = d.group(kind);
                return g && g->items.contains(item);
            };
            if (route.format == u"Orvix"_s) {
                // The export file carries all but the pictures stored in the
                // database; the texts beside word numbers it rebuilds.
                for (const formats::DifferenceGroup &g : d.groups())
                    EXPECT_TRUE(g.notCarried && (g.kind.endsWith(u" rebuilt from their numbers"_s)
                                                 || g.kind == u"stored location pictures are not carried by the export file"_s))
                        << d.lines().join(u'\n').toStdString();
                continue;
            }
            EXPECT_TRUE(d.itemsOfKind(u"settings"_s).contains(u"most objects carried 42 as 6"_s))
                << d.lines().join(u'\n').toStdString();
            // Each source is named as the author chose it.
            const QString carried = route.format == u"ACE"_s ? u" are not carried by the ACE source"_s
                                    : source                 ? u" are not carried by the PC Orv source"_s
                                                             : u" are not carried by the Orv extract"_s;
            EXPECT_TRUE(named(u"location short descriptions"_s + carried, u"Location 0"_s)) << d.lines().join(u'\n').toStdString();
            const formats::DifferenceGroup *settings = d.group(u"settings"_s + carried);
            EXPECT_TRUE(settings && settings->items.contains(u"name"_s)
                        && settings->items.contains(u"author A. Writer as \"\""_s))
                << d.lines().join(u'\n').toStdString();
            if (source) {
                for (const QString &item : {u"Picture 5"_s, u"Picture 6"_s})
                    EXPECT_TRUE(named(u"pictures"_s + carried, item)) << d.lines().join(u'\n').toStdString();
                for (const QString &item : {u"character 91 of set 0"_s, u"character 96 of set 0"_s})
                    EXPECT_TRUE(named(u"glyphs"_s + carried, item)) << d.lines().join(u'\n').toStdString();
                EXPECT_TRUE(named(u"flag descriptions"_s + carried, u"Flag 200"_s)) << d.lines().join(u'\n').toStdString();
                EXPECT_TRUE(named(u"process-table names"_s + carried, u"Process 3"_s)) << d.lines().join(u'\n').toStdString();
            } else {
                // The extract carries the pictures, the glyphs of the sets it
                // writes, the flag descriptions and the process-table names.
                EXPECT_EQ(d.group(u"pictures change their drawing"_s), nullptr) << d.lines().join(u'\n').toStdString();
                for (const QString &item : {u"character 91 of set 0"_s, u"character 96 of set 0"_s, u"Flag 200"_s,
                                            u"Process 3"_s, u"Process 4"_s})
                    EXPECT_FALSE(all.contains(item)) << item.toStdString() << '\n' << d.lines().join(u'\n').toStdString();
                EXPECT_EQ(d.itemsOfKind(u"<center>"_s), QStringList{u"Message 54"_s}) << d.lines().join(u'\n').toStdString();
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

// A new adventure of each type through its own export file: the file
// carries the words of entries, exits and objects as their numbers, and
// every text the reading gives otherwise, as the test's own comparison finds
// them, is named in the report under what the file cannot carry; nothing is
// called the same adventure, and nothing the file carries changes.
TEST_F(ExportReadBack, OwnExportFileNamesEveryTextItRebuilds)
{
    for (const QString &type : {u"Orvix"_s, u"ORV"_s, u"Brenn"_s}) {
        SCOPED_TRACE(type.toStdString());
        const QString game = create(type, u"Own"_s + type + u".tqx"_s);
        const QString key = core::databaseState().DatabasePassword;
        const Trip trip = RoundTrip(u"Orvix"_s, u"Own"_s + type + u".ext"_s);
        core::Connection written, read;
        ASSERT_EQ(written.open(game, key), core::Connection::OpenStatus::Ok);
        ASSERT_EQ(read.open(trip.back, trip.backKey), core::Connection::OpenStatus::Ok);
        struct Text
        {
            QString kind, sql; // the columns: the row's key, the numbers, the text
            int width;         // words to an item; 0: the row's text whole, named by its object
        };
        const Text texts[] = {
            {u"entry words"_s, u"SELECT canum, w1num, w1 FROM ProcessTables"_s, 1},
            {u"entry words"_s, u"SELECT canum, w2num, w2 FROM ProcessTables"_s, 1},
            {u"entry condact texts"_s, u"SELECT canum, numericcondacts, condacts FROM ProcessTables"_s, 1},
            {u"exit words"_s, u"SELECT locnum, numericexits, exits FROM Locations"_s, 2},
            {u"object nouns"_s, u"SELECT objnum, objnumnoun, objnoun FROM Objects"_s, 0},
            {u"object adjectives"_s, u"SELECT objnum, objnumadject, objadject FROM Objects"_s, 0},
            {u"object places"_s, u"SELECT objnum, objloc, objlocdesc FROM Objects"_s, 0},
        };
        int changed = 0;
        for (const Text &t : texts) {
            std::map<QString, std::pair<QString, QString>> back;
            for (const auto &r : read.query(t.sql).rows)
                back[r[0].toString()] = {r[1].toString().simplified(), r[2].toString().simplified()};
            const QString line = ReportLine(trip.report, t.kind + u" rebuilt from their numbers"_s);
            for (const auto &r : written.query(t.sql).rows) {
                const auto found = back.find(r[0].toString());
                ASSERT_NE(found, back.end()) << r[0].toString().toStdString();
                ASSERT_EQ(found->second.first, r[1].toString().simplified()) << "the numbers come back";
                const QString before = r[2].toString().simplified(), after = found->second.second;
                if (before.compare(after, Qt::CaseInsensitive) == 0)
                    continue;
                ++changed;
                QStringList items;
                if (t.width == 0) {
                    items << u"Object "_s + r[0].toString() + u" ("_s + before + u" as "_s + after + u')';
                } else {
                    const QStringList x = before.split(u' '), y = after.split(u' ');
                    ASSERT_EQ(x.size(), y.size()) << before.toStdString() << " as " << after.toStdString();
                    for (qsizetype i = 0; i < x.size(); i += t.width)
                        if (x.mid(i, t.width).join(u' ').compare(y.mid(i, t.width).join(u' '), Qt::CaseInsensitive))
                            items << x.mid(i, t.width).join(u' ') + u" as "_s + y.mid(i, t.width).join(u' ');
                }
                for (const QString &item : items)
                    EXPECT_TRUE(line.contains(item)) << t.kind.toStdString() << ": " << item.toStdString() << '\n'
                                                     << trip.report.toStdString();
            }
        }
        EXPECT_GT(changed, 0) << "the new adventure's words have synonyms the reading takes first";
        EXPECT_FALSE(trip.report.contains(u"the file gives the same adventure"_s)) << trip.report.toStdString();
        EXPECT_FALSE(trip.report.contains(u"the file gives another adventure"_s)) << trip.report.toStdString();
        EXPECT_TRUE(trip.report.contains(u"What the file's format cannot carry comes back otherwise:"_s));
        EXPECT_GT(trip.differences, 0);
    }
}

// What each format cannot carry follows what its writer writes: the export
// file has no line of a table or field its list names, and a line of every
// other field; what the extract's list names of glyphs, flags, process
// names and drawings comes back otherwise and is filed under it, never as a
// change, while what it carries comes back.
TEST_F(ExportReadBack, CannotCarryListsFollowTheWriters)
{
    create(u"Orvix"_s, u"Lists.tqx"_s);
    exec(u"UPDATE Sounds SET sndfreq = sndfreq + 1"_s);
    exec(u"UPDATE Header SET HdrMess = 'Changed'"_s);
    exec(u"UPDATE Templates SET Commands = 'Changed'"_s);
    exec(u"INSERT INTO Package (pkgtype, pkgname) VALUES ('Extra', 'readme.txt')"_s);
    const QStringList lines = formats::ProgramExportLines();
    const formats::ComparisonScope scope = formats::ReadBackScope(u"Orvix"_s, core::AdventureConnection());
    const auto hasLine = [&lines](int slot, const QString &field) {
        const QString start = QString::number(slot) + u'|' + field + u'|';
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString &l) { return l.startsWith(start, Qt::CaseInsensitive); });
    };
    QStringList written; // the tables the writer writes
    for (int slot : formats::ProgramExportTables())
        written << core::SlotTableLower(slot);
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const QString table = core::SlotTableLower(slot);
        if (table.isEmpty() || slot == 5)
            continue;
        const bool carried = scope.carriedTables.contains(table);
        EXPECT_EQ(carried, written.contains(table)) << table.toStdString();
        if (carried && !formats::ProgramExportTables().contains(slot))
            continue; // another slot of a table written under its own
        const bool hasRows = scalar(u"SELECT count(*) FROM "_s + core::QuoteIdentifier(table)).toInt() > 0;
        for (const auto &r : rows(u"SELECT FieldName, Export FROM Tables WHERE TableNum = ?"_s, {slot})) {
            const QString field = r[0].toString();
            const bool listed = std::any_of(scope.notCarried.begin(), scope.notCarried.end(), [&](const auto &n) {
                return n.table == table && n.column.compare(field, Qt::CaseInsensitive) == 0;
            });
            EXPECT_FALSE(carried && listed && hasLine(slot, field)) << table.toStdString() << '.' << field.toStdString();
            if (carried && hasRows && !listed && r[1].toInt() > 0) {
                EXPECT_TRUE(hasLine(slot, field)) << table.toStdString() << '.' << field.toStdString();
            }
            if (!carried) {
                EXPECT_FALSE(hasLine(slot, field)) << table.toStdString() << '.' << field.toStdString();
            }
        }
    }
    const Trip own = RoundTrip(u"Orvix"_s, u"Lists.ext"_s);
    for (const QString &kind : {u"sounds"_s, u"header rows"_s, u"templates"_s, u"package files"_s})
        EXPECT_FALSE(ReportLine(own.report, kind + u" are not carried by the export file"_s).isEmpty())
            << kind.toStdString() << '\n' << own.report.toStdString();
    EXPECT_FALSE(own.report.contains(u"the file gives another adventure"_s)) << own.report.toStdString();

    // The extract: glyphs 128 to 143 and past the 19th UDG, flag uses and
    // the names of processes 0 to 2 are not carried; glyph 91 and the
    // description of a changeable flag are.
    create(u"ORV"_s, u"ListsOrv.tqx"_s);
    exec(u"UPDATE Characters SET CharVals = '1 2 3 4 5 6 7 8' WHERE CharSet = 0 AND CharNum IN (91, 130)"_s);
    exec(u"DELETE FROM Characters WHERE CharSet = 0 AND CharNum = 163"_s);
    exec(u"INSERT INTO Characters (CharKey, CharSet, CharNum, CharVals, CharSetNum, CharSetName) "
         u"SELECT 163, 0, 163, '8 7 6 5 4 3 2 1', CharSetNum, CharSetName FROM Characters WHERE CharSet = 0 "
         u"AND CharNum = 40"_s);
    exec(u"UPDATE Flags SET flguse = 'Changed' WHERE flgnum = 201"_s);
    exec(u"UPDATE Flags SET flgdesc = 'Lamp charge' WHERE flgnum = 200"_s);
    ASSERT_GT(scalar(u"SELECT flgmod FROM Flags WHERE flgnum = 200"_s).toInt(), 0);
    exec(u"UPDATE ProcDesc SET PMsgMsg = 'Changed' WHERE PMsgNum = 1"_s);
    // INVERSE has no line in an extract; LINE has.
    exec(u"INSERT INTO Pictures (LocNum, LocType, LocInk, LocPaper, DrawString) VALUES (5, 'Picture', 2, 7, "
         u"'ABSMOVE 10 150 INVERSE LINE 10 5 -12 END'), (6, 'Picture', 2, 7, 'ABSMOVE 10 150 LINE 10 5 -12 END')"_s);
    ASSERT_EQ(scalar(u"SELECT count(*) FROM Characters WHERE CharSet = 0 AND CharNum = 130"_s).toInt(), 1);
    const Trip extract = RoundTrip(u"UnOrv"_s, u"Lists.orx"_s);
    const QStringList udgLines = readLines(tempPath(u"out/Lists.orx"_s));
    const qsizetype udg = udgLines.indexOf(u"static char udg_bits[] = {"_s);
    ASSERT_GE(udg, 0);
    EXPECT_TRUE(udgLines.at(udg + formats::ExtractUdgGlyphs.last - formats::ExtractUdgGlyphs.first + 1).endsWith(u"};"_s))
        << "the extract writes the UDGs it carries and no more";
    struct Named
    {
        QString kind, item;
    };
    const Named named[] = {
        {u"glyphs 128 to 143 of set 0"_s, u"character 130 of set 0"_s},
        {u"UDGs past the 19th (glyphs from 163 of set 0)"_s, u"character 163 of set 0"_s},
        {u"flag uses"_s, u"Flag 201"_s},
        {u"names of processes 0 to 2"_s, u"Process 1"_s},
        {u"drawings with commands the extract has no line for"_s, u"Picture 5"_s},
    };
    for (const Named &n : named)
        EXPECT_TRUE(ReportLine(extract.report, n.kind + u" are not carried by the Orv extract"_s).contains(n.item))
            << n.kind.toStdString() << '\n' << extract.report.toStdString();
    // The report's changes, before what the format cannot carry.
    const QString changes = extract.report.section(u"What the file's format cannot carry"_s, 0, 0);
    for (const QString &item : {u"character 130 of set 0"_s, u"character 163 of set 0"_s, u"Flag 201"_s, u"Process 1"_s})
        EXPECT_FALSE(changes.contains(item)) << item.toStdString() << '\n' << extract.report.toStdString();
    EXPECT_FALSE(ReportLine(extract.report, u"drawings with commands the extract has no line for"_s).contains(u"Picture 6"_s));
    EXPECT_FALSE(changes.contains(u"Picture 6"_s)) << extract.report.toStdString();
    for (const QString &item : {u"character 91 of set 0"_s, u"Flag 200"_s})
        EXPECT_FALSE(extract.report.contains(item)) << item.toStdString() << '\n' << extract.report.toStdString();
}

// A Brenn adventure comes back from the Orv extract as an ORV one: the
// report says that it plays under the Orv rules and names each action of the
// Brenn rules it loses. The ORV adventure gets no such note.
TEST_F(ExportReadBack, ABrennGameReadBackAsOrvNamesTheRulesItLoses)
{
    const auto noteOf = [](const QString &report) {
        const qsizetype at = report.indexOf(u"The game read back is an ORV adventure"_s);
        return at < 0 ? QString() : report.mid(at);
    };
    create(u"Brenn"_s, u"Rules.tqx"_s);
    const QString report = RoundTrip(u"UnOrv"_s, u"Rules.orx"_s).report;
    const QString note = noteOf(report);
    ASSERT_FALSE(note.isEmpty());
    EXPECT_TRUE(note.contains(u"it plays under the Orv rules, not the Brenn rules it was made for"_s))
        << note.toStdString();
    for (const char16_t *action : adventure::BrennOwnActions)
        EXPECT_TRUE(note.contains(QString::fromUtf16(action))) << note.toStdString();
    // The processes the conversion adds are named in their order.
    EXPECT_TRUE(report.contains(u"process tables the reading adds: Process 3, Process 4, Process 5"_s))
        << report.toStdString();

    create(u"ORV"_s, u"RulesOrv.tqx"_s);
    EXPECT_FALSE(RoundTrip(u"UnOrv"_s, u"RulesOrv.orx"_s).report.contains(u"plays under"_s));
}

// An ORV game with process 9 alone described beyond the first three: every
// writer writes the processes below it, and the read-back gains them. Each
// report lists them as rows the reading adds, never as rows its format
// cannot carry.
TEST_F(ExportReadBack, ProcessesTheReadBackGainsAreNamedAsGained)
{
    for (const Route &route : kRoutes) {
        SCOPED_TRACE(route.format.toStdString());
        create(u"ORV"_s, u"Gains"_s + route.format + u".tqx"_s);
        exec(u"DELETE FROM ProcDesc WHERE PMsgNum > 2"_s);
        exec(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (9, 'The clock')"_s);
        addEntry(9000, 9, u"_"_s, u"_"_s, 255, 255, u"MESSAGE 0"_s);
        const Trip trip = RoundTrip(route.format, u"Gains."_s + route.file, route.readAs);
        const QString gained = ReportLine(trip.report, u"process tables the reading adds"_s);
        if (route.format == u"Orvix"_s) {
            // The export file writes the processes the game has, no more.
            EXPECT_TRUE(gained.isEmpty()) << trip.report.toStdString();
            continue;
        }
        EXPECT_TRUE(gained.endsWith(u"Process 3, Process 4, Process 5, Process 6, Process 7, Process 8"_s))
            << trip.report.toStdString();
        for (const QString &line : trip.report.split(u"\r\n"_s))
            EXPECT_FALSE(line.contains(u" are not carried by "_s) && line.contains(u"Process 5"_s)) << line.toStdString();
    }
}

// What an export shows while it runs, with the files in the target's folder
// as each box is up.
class FolderWatchingReporter : public test::RecordingReporter
{
public:
    explicit FolderWatchingReporter(const QString &folder) : m_folder(folder) {}
    void message(const QString &text, const QString &title) override
    {
        test::RecordingReporter::message(text, title);
        standing << QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QStringList standing;

private:
    QString m_folder;
};

// An export that fills the disk halfway fails naming the file the user gave
// (never the hidden work file it was written in) and why, in each format, in
// one box, the one the window shows: no work file of the work file stands
// beside it meanwhile. An earlier file of that name keeps what it held and
// nothing is left beside it.
TEST_F(ExportReadBack, AnExportThatFillsTheDiskNamesTheTargetAndKeepsIt)
{
    create(u"ORV"_s, u"Full.tqx"_s);
    mutate();
    // Texts long enough that the file goes out in many blocks.
    exec(u"UPDATE Messages SET msgmsg = msgmsg || ' It is a long way to the sea, and longer back.' "
         u"WHERE msgnum >= 55"_s);
    for (const QString &format : {u"UnOrv"_s, u"PCORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(format.toStdString());
        const QString folder = tempPath(u"full/"_s + format);
        const QString whole = folder + u"/whole.out"_s;
        QDir().mkpath(folder);
        test::RecordingReporter first;
        ASSERT_TRUE(ide::ExportIt(format, whole, first, [](const QString &) { return true; }).done) << first.status.toStdString();
        const qint64 size = QFileInfo(whole).size();
        ASSERT_GT(size, 20000);
        const QString target = test::writeFile(folder + u"/Kept.out"_s, "KEEP ME");
        const QStringList findings = test::InChildWithFileLimit(rlim_t(size / 2), [&] {
            QStringList wrong;
            FolderWatchingReporter r(folder);
            const ide::RunOutcome out = ide::ExportIt(format, target, r, [](const QString &) { return true; });
            if (out.done)
                wrong << u"the export was reported as done"_s;
            if (!out.message.contains(target) || !out.message.contains(u"File too large"_s))
                wrong << u"message: "_s + out.message;
            if (out.message.contains(u".tmp"_s) || r.status.contains(u".tmp"_s))
                wrong << u"the work file is named: "_s + out.message + u" | "_s + r.status;
            // The box the writer shows is the outcome's: the window shows no second one.
            if (r.messages != QStringList{u"Error: "_s + out.message})
                wrong << u"boxes: "_s + r.messages.join(u" | "_s);
            for (const QString &name : std::as_const(r.standing))
                if (name.startsWith(u".."_s))
                    wrong << u"a work file of a work file: "_s + name;
            return wrong;
        });
        EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "KEEP ME");
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({u"Kept.out"_s, u"whole.out"_s}));
    }
}

// An export whose adventure is sound, where only the check's work copy
// finds no room (a file-size limit here, a full temporary folder the same),
// names that folder and the reason, not a failed verification; Verify's
// list says the adventure is not at fault. Nothing is written.
TEST_F(ExportReadBack, AWorkCopyWithoutRoomNamesItsFolderNotTheAdventure)
{
    create(u"ORV"_s, u"Sound.tqx"_s);
    const QString whole = tempPath(u"out/whole.sce"_s);
    test::RecordingReporter first;
    ASSERT_TRUE(ide::ExportIt(u"UnOrv"_s, whole, first, [](const QString &) { return true; }).done)
        << first.status.toStdString();
    const qint64 size = QFileInfo(whole).size();
    ASSERT_GT(size, 2000);
    const QString target = tempPath(u"out/Sound.sce"_s);
    const QStringList findings = test::InChildWithFileLimit(rlim_t(size / 2), [&] {
        QStringList wrong;
        QStringList listed;
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ExportIt(u"UnOrv"_s, target, r, [&listed](const QString &format) {
            ide::verifyState().SourceType = format;
            const bool passed =
                ide::VerifyAdventure(u"Verifying"_s, [&listed](const QString &line, bool) { listed << line; });
            ide::verifyState().SourceType.clear();
            return passed;
        });
        if (out.done)
            wrong << u"the export was reported as done"_s;
        const QString said = u"Cannot write the work copy in "_s + QDir::tempPath() + u"/.orvix-readback-"_s;
        const QStringList lines = r.status.split(u"\r\n"_s);
        const QStringList workCopy = lines.filter(said);
        if (workCopy.size() != 1 || !workCopy.first().endsWith(u": "_s + qt_error_string(EFBIG)
                                                                 + u": nothing was written."_s))
            wrong << u"status: "_s + r.status;
        if (r.status.contains(u"verification"_s))
            wrong << u"said to fail verification: "_s + r.status;
        const QStringList named = listed.filter(said);
        if (named.size() != 1 || !named.first().contains(u"The adventure is not at fault"_s))
            wrong << u"Verify's list: "_s + listed.join(u" | "_s);
        if (QFileInfo::exists(target))
            wrong << u"the target was written"_s;
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

// A location whose picture was never set holds a single blank (the location
// editor's "none"): no format names it among what it cannot carry; a
// picture file set is still named.
TEST_F(ExportReadBack, ABlankPictureNameIsNoPicture)
{
    const struct
    {
        QString format;
        bool carriesFiles;
    } cases[] = {{u"UnOrv"_s, false}, {u"PCORV"_s, false}, {u"ACE"_s, false}, {u"Orvix"_s, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        create(u"ORV"_s, u"Blank"_s + c.format + u".tqx"_s);
        exec(u"UPDATE Locations SET picloc = ' ' WHERE locnum = 1"_s);
        exec(u"UPDATE Locations SET picloc = 'room.bmp' WHERE locnum = 2"_s);
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ExportIt(c.format, tempPath(u"out/blank."_s + c.format), r,
                                                  [](const QString &) { return true; });
        EXPECT_TRUE(out.done) << out.message.toStdString();
        const QStringList named = r.status.split(u"\r\n"_s).filter(u"picture files are not carried"_s);
        EXPECT_EQ(named.size(), c.carriesFiles ? 0 : 1) << r.status.toStdString();
        for (const QString &line : named)
            EXPECT_TRUE(line.endsWith(u": Location 2"_s)) << line.toStdString();
    }
}

// The same where the work copy fits but the read-back's scratch adventure
// does not: Verify and the export name the temporary folder and the disk's
// reason, never the file's reader, and write nothing.
TEST_F(ExportReadBack, AReadBackWithoutRoomNamesItsFolderNotTheReader)
{
    const QString adventure = create(u"ORV"_s, u"Sound.tqx"_s);
    const QString whole = tempPath(u"out/whole.sce"_s);
    test::RecordingReporter first;
    ASSERT_TRUE(ide::ExportIt(u"PCORV"_s, whole, first, [](const QString &) { return true; }).done)
        << first.status.toStdString();
    // Room for the source, none for an adventure.
    const rlim_t limit = rlim_t(QFileInfo(whole).size() + 4096);
    ASSERT_GT(QFileInfo(adventure).size(), qint64(limit) * 2);
    const QString target = tempPath(u"out/Sound.sce"_s);
    const QString said = u"Cannot write the work copy in "_s + QDir::tempPath() + u"/.orvix-readback-"_s;
    const QString why = u": "_s + qt_error_string(EFBIG);
    const QStringList findings = test::InChildWithFileLimit(limit, [&] {
        QStringList wrong;
        QStringList listed;
        test::RecordingReporter r;
        const ide::RunOutcome verified = ide::ExportIt(u"PCORV"_s, target, r, [&listed](const QString &format) {
            ide::verifyState().SourceType = format;
            const bool passed =
                ide::VerifyAdventure(u"Verifying"_s, [&listed](const QString &line, bool) { listed << line; });
            ide::verifyState().SourceType.clear();
            return passed;
        });
        const QStringList workCopy = r.status.split(u"\r\n"_s).filter(said);
        if (verified.done || workCopy.size() != 1 || !workCopy.first().endsWith(why + u": nothing was written."_s)
            || r.status.contains(u"verification"_s))
            wrong << u"status: "_s + r.status;
        const QStringList named = listed.filter(said);
        if (named.size() != 1 || !named.first().contains(u"The adventure is not at fault"_s)
            || !listed.filter(u"reader refuses"_s).isEmpty())
            wrong << u"Verify's list: "_s + listed.join(u" | "_s);
        // Verify passed over: the export's own read-back says the same.
        test::RecordingReporter e;
        const ide::RunOutcome exported = ide::ExportIt(u"PCORV"_s, target, e, [](const QString &) { return true; });
        if (exported.done || !exported.message.startsWith(u"The export failed: "_s + said)
            || !exported.message.contains(why + u". The file is not at fault"_s) || e.status.contains(u"refuses"_s))
            wrong << u"export: "_s + exported.message + u" | "_s + e.status;
        if (QFileInfo::exists(target))
            wrong << u"the target was written"_s;
        return wrong;
    });
    EXPECT_TRUE(findings.isEmpty()) << findings.join(u'\n').toStdString();
}

} // namespace

namespace {

// An entry's place word comes back as its number from the formats that
// write the number, and a number as its word from the export file: the
// same place, named in every format's report as a text rebuilt from its
// number, never as another adventure.
TEST_F(ExportReadBack, APlaceWordOfAnEntryIsNamedInEveryFormat)
{
    const struct
    {
        QString format, item;
    } cases[] = {{u"UnOrv"_s, u"WORN as 253"_s}, {u"PCORV"_s, u"WORN as 253"_s}, {u"ACE"_s, u"WORN as 253"_s},
                 {u"Orvix"_s, u"253 as WORN"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        create(u"ORV"_s, u"Place"_s + c.format + u".tqx"_s);
        const int get = scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'GET' AND voctypen = 0"_s).toInt();
        const int lamp = scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'LAMP' AND voctypen = 2"_s).toInt();
        // As the entry editor stores it: the numeric form holds the number.
        const QString text = u"PLACE 0 WORN PLACE 1 253 DONE"_s;
        bool ok = true;
        QString message;
        const QString numeric = adventure::CondActsToNumeric(adventure::LocationWordsToNumbers(text), ok, message);
        ASSERT_TRUE(ok) << message.toStdString();
        exec(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
             u"VALUES (9001, 0, 'GET', 'LAMP', ?, ?, 7, ?, ?)"_s,
             {get, lamp, text, numeric});
        test::RecordingReporter r;
        const ide::RunOutcome out = ide::ExportIt(c.format, tempPath(u"out/Place"_s + c.format + u".out"_s), r,
                                                  [](const QString &) { return true; });
        ASSERT_TRUE(out.done) << out.message.toStdString() << '\n' << r.status.toStdString();
        EXPECT_TRUE(ReportLine(r.status, u"entry condact texts rebuilt from their numbers"_s).contains(c.item))
            << r.status.toStdString();
        EXPECT_FALSE(r.status.contains(u"entry condact texts read back otherwise"_s)) << r.status.toStdString();
        core::CloseDatabase();
    }
}

} // namespace
