/*
 * Google Test cases that build a database from a definitions text and then read the result back. A
 * test first sets its inputs, such as the adventure type, the definitions, the hooks or the flags
 * in coreState(), because the build reads them while it runs. It then calls create(), or
 * CreateNewDatabase() directly, and queries the new file through AdventureConnection(), scalar()
 * and count(). The open database and the settings are program-wide state, so tests that build
 * several files call CloseDatabase() in between.
 */
#include "DbCreateFixture.h"

#include "core/Routines.h"
#include "repair/DefinitionsFile.h"
#include "core/WorkFiles.h"
#include "core/WorkLists.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

// The mark is turned into a QString once so that it can be joined to the text literals below.
// Expected texts are put together from the constant, so they follow it if its value changes.
const QString kMark = QString(QChar(StoredNewlineMark));

using NewDatabase = DbCreateTest;

// Table names are compared as an ordered list, so a table created in another order fails here just
// as a missing one does.
TEST_F(NewDatabase, BuildsTheTwentyOneTablesKeyedWithTheDerivedPassword)
{
    const QString path = create();
    EXPECT_EQ(AdventureConnection().tableNames(),
              QStringList({u"Tables"_s, u"Locations"_s, u"Messages"_s, u"Sounds"_s, u"Objects"_s, u"Adventure"_s,
                           u"ProcessTables"_s, u"SystemMessages"_s, u"Vocabulary"_s, u"Flags"_s, u"CondActs"_s,
                           u"DataBases"_s, u"Package"_s, u"ProcDesc"_s, u"Header"_s, u"System"_s, u"Codes"_s,
                           u"Commands"_s, u"Characters"_s, u"Pictures"_s, u"Templates"_s}));
    EXPECT_EQ(databaseState().DatabasePath, QFileInfo(path).absoluteFilePath());
    // The key depends on the path of the finished file, so the same function applied to the
    // returned path has to give the stored password.
    EXPECT_EQ(databaseState().DatabasePassword, DerivedPassword(path));

    Connection probe;
    EXPECT_EQ(probe.open(path, DerivedPassword(path)), Connection::OpenStatus::Ok);
    // The probe is closed first so that the second attempt is a fresh open. An empty password must
    // be refused as a wrong key, which shows that the file is really encrypted and not merely
    // opened with a password that is ignored.
    probe.close();
    EXPECT_EQ(probe.open(path, QString()), Connection::OpenStatus::WrongKey);

    // Nothing but the database is left in its folder.
    EXPECT_EQ(QDir(tempPath(u"games"_s)).entryList(QDir::Files | QDir::Hidden),
              QStringList({u".keep"_s, u"Castle.tqx"_s}));
    // Besides the file itself, a build has effects on the program: the window caption gets the
    // path, the tree is loaded once, the corrections run once, and the shared text stream is left
    // null for the next user.
    EXPECT_EQ(caption, u"Orvix IDE - "_s + path);
    EXPECT_EQ(treeLoads, 1);
    EXPECT_EQ(corrections, 1);
    EXPECT_EQ(coreState().SharedTextStream, nullptr);
}

// Flags count from 0, so without gaps the number of distinct values equals the highest plus one.
// Flags 0 to 5 give 6 on both sides; if 3 were absent, the count would be 5 against 6.
TEST_F(NewDatabase, TheCorrectionsRunOnTheNewDatabase)
{
    // With the hook cleared, the builder's own corrections run instead of a test's replacement.
    // They may show messages, so any message is allowed before the build starts.
    dbcreate::builderHooks().RunCorrections = nullptr;
    test::prompts().allowAnyMessage();
    const QString path = create();
    EXPECT_EQ(databaseState().DatabasePath, path);
    // Whatever they add, the flags stay without gaps.
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT flgnum) FROM Flags"_s).toInt(),
              scalar(u"SELECT max(flgnum) FROM Flags"_s).toInt() + 1);
}

// The build and its closing corrections are one transaction: while the
// corrections run, another connection sees nothing of the new file's tables.
TEST_F(NewDatabase, TheCorrectionsRunInsideTheBuildsTransaction)
{
    // Starts at -1 because 0 is the passing value: if the hook is not called or the file cannot be
    // opened, the variable stays at -1 and the test fails.
    int tablesSeen = -1;
    // The hook gets the path of the work file, but the password is derived from the final path,
    // games/Castle.tqx. The work file is therefore already keyed for the name it will end up with,
    // and deriving the key from the work path would not open it.
    dbcreate::builderHooks().RunCorrections = [&](const QString &work) {
        // A separate connection is essential: SQLite shows uncommitted tables to the connection
        // that made them, while another one sees only what has been committed.
        Connection other;
        if (other.open(work, DerivedPassword(QFileInfo(tempPath(u"games/Castle.tqx"_s)).absoluteFilePath()))
            == Connection::OpenStatus::Ok)
            tablesSeen = other.scalar(u"SELECT count(*) FROM sqlite_master WHERE type='table'"_s).toInt();
    };
    create();
    EXPECT_EQ(tablesSeen, 0);
}

// A definitions file written in the second of the creation: the new
// database is still aligned with it, and records the file's date.
TEST_F(NewDatabase, IsAlignedEvenWhenTheDefinitionsFileIsFromTheSameSecond)
{
    // The alignment with the definitions file belongs to the real corrections, so the hook must
    // not replace them here.
    dbcreate::builderHooks().RunCorrections = nullptr;
    const QDateTime fileDate = QFileInfo(coreState().DefinitionsPath).lastModified();
    test::prompts().allowAnyMessage();
    create();
    // The file gives locnum "Y" to AllowAdd.
    EXPECT_EQ(scalar(u"SELECT allowadd FROM tables WHERE tablenum=1 and fieldname='locnum'"_s).toString(), u"Y"_s);
    // Both dates are compared as text down to whole seconds, so a fraction of a second in the file
    // system's time cannot make them differ.
    EXPECT_EQ(scalar(u"SELECT sysinidate FROM system"_s).toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s),
              fileDate.toString(u"yyyy-MM-dd HH:mm:ss"_s));
}

// A build the program could not finish (it ended in the middle) left its
// hidden work file and journal; the next build into that folder removes them
// and leaves nothing of its own registered.
TEST_F(NewDatabase, LeftoversOfAnInterruptedBuildAreRemovedByTheNextBuild)
{
    // The stale file is registered in the pending list and must go, together with its journal,
    // which has no entry of its own. The file ending in Mine shares the name prefix but is not
    // registered, so a clean-up that went by the prefix alone would delete it and fail the test.
    const QString folder = QFileInfo(tempPath(u"games"_s)).absoluteFilePath();
    const QString stale = writeFile(folder + u"/.Castle.tqx-new-Old123"_s, "half a database");
    writeFile(stale + u"-journal"_s, "journal");
    const QString users = writeFile(folder + u"/.Castle.tqx-new-Mine"_s, "the user's own file");
    // An entry has three fields parted by bars: a number, the identity of the file and its path.
    // The identity is taken from the stale file itself, so that file has to be written before the
    // entry is made.
    core::ChangeWorkList(core::WorkList::Pending, [&](QStringList &entries) {
        entries.append(u"999999999|"_s + core::FileIdentity(stale) + u"|"_s + stale);
        return true;
    });

    create();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u".Castle.tqx-new-Mine"_s, u".keep"_s, u"Castle.tqx"_s}));
    EXPECT_TRUE(QFileInfo::exists(users));
    // An empty list covers both the stale entry and whatever the build registered for its own work
    // file.
    EXPECT_TRUE(orvix::core::ReadWorkList(orvix::core::WorkList::Pending).isEmpty());

    // A failed build forgets its work file too.
    useDefinitions(QString(baseDefinitions).replace(u"Tables=20"_s, u"Tables=19"_s));
    // Castle.tqx exists from the build above, so a second build asks before replacing it. The
    // answer is Yes so that the failure comes from the definitions, whose count of 19 is below the
    // twenty tables needed, and not from a refused prompt.
    test::prompts().expectMessage(u"All information in "_s + folder + u"/Castle.tqx will be deleted."_s,
                                  PromptAnswer::Yes);
    EXPECT_EQ(dbcreate::CreateNewDatabase(false, folder + u"/Castle.tqx"_s).status, dbcreate::CreateStatus::Failed);
    EXPECT_TRUE(orvix::core::ReadWorkList(orvix::core::WorkList::Pending).isEmpty());
}

// These rows come from the ORV sections of the base definitions; the Brenn test further down reads
// the same tables and finds other texts.
TEST_F(NewDatabase, ContentTablesGetTheRowsOfTheChosenType)
{
    create();
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(),
              u"It is dark. "_s + kMark + u"You might be eaten. "_s + kMark); // the empty last line ends it
    EXPECT_EQ(scalar(u"SELECT locshortdesc FROM Locations"_s).toString(), u"A dark place"_s);
    EXPECT_EQ(scalar(u"SELECT oldpicloc FROM Locations"_s).toString(), u" "_s);
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), u"Welcome to ORV."_s);
    EXPECT_EQ(scalar(u"SELECT objloc FROM Objects WHERE objnoun = 'LAMP'"_s).toInt(), 254);

    // System messages: the text after header k is message k, lines joined by the mark.
    EXPECT_EQ(count(u"SystemMessages"_s), 3);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 0"_s).toString(), u"a"_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 1"_s).toString(), u"b"_s + kMark + u"c"_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 2"_s).toString(), u"d"_s);

    // Process entries are numbered by their line; the numeric form follows the text.
    const QueryResult entries = AdventureConnection().query(
        u"SELECT canum, estype, numericcondacts FROM ProcessTables ORDER BY canum"_s);
    // An ASSERT rather than an EXPECT, because the lines below index up to row 4 and would read
    // past the end of a shorter result.
    ASSERT_EQ(entries.rows.size(), 5u);
    // Numbering starts at 0, so the fifth entry has number 4. Sorting by canum makes the row index
    // equal to the entry number, which the loop below relies on.
    EXPECT_EQ(entries.rows[4][0].toInt(), 4);
    EXPECT_EQ(entries.rows[4][1].toInt(), 2);
    const QStringList numeric = {u"101 0 121 15 265"_s, u"265"_s, u"209 0 254"_s, u"123 255 265"_s, u"265"_s};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entries.rows[size_t(i)][2].toString(), numeric[i]) << i;
    EXPECT_EQ(count(u"Vocabulary"_s), 4);
    EXPECT_EQ(scalar(u"SELECT vocindex FROM Vocabulary WHERE Word = 'lamp'"_s).toInt(), 2);
}

// A section may hold several rows: each "/n" line starts the next one. A
// location's text line that merely begins with "/" stays text.
TEST_F(NewDatabase, ContentSectionsMayHoldSeveralRows)
{
    // Works on a copy, so the shared base text stays as it is for the other tests.
    QString text = baseDefinitions;
    // Inserts the rows just before the first ::END that follows the given header, which puts them
    // behind the section's existing rows. The lambda returns nothing, as the ASSERT macros require
    // of the function they stand in.
    auto add = [&text](const QString &after, const QString &rows) {
        const qsizetype at = text.indexOf(after);
        ASSERT_GE(at, 0) << after.toStdString();
        const qsizetype end = text.indexOf(u"::END"_s, at);
        text.insert(end, rows);
    };
    // The third field of the bar-separated line, "2 0", is what numericexits must hold. The two
    // text lines after it are joined by a space, not by the newline mark used for system messages,
    // and "/ and more" has no number after the slash, so it does not open a third row.
    add(u"::ORVLOCATIONS\r\n"_s, u"/1\r\n2|N 0|2 0|||A cellar\r\nDamp stone.\r\n/ and more\r\n"_s);
    add(u"::ORVMESSAGES\r\n"_s, u"/1\r\nA second message.\r\n"_s);
    // The last field, C, ends up in objattr, so checking it shows that the whole line was split at
    // the right places.
    add(u"::ORVOBJECT\r\n"_s, u"/1\r\nA wooden chest|CHEST|21|_|255|In Room 1.|1|50|1|C\r\n"_s);
    useDefinitions(text);
    create();
    EXPECT_EQ(count(u"Locations"_s), 2);
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(),
              u"It is dark. "_s + kMark + u"You might be eaten. "_s + kMark);
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 1"_s).toString(), u"Damp stone. / and more"_s);
    EXPECT_EQ(scalar(u"SELECT numericexits FROM Locations WHERE locnum = 1"_s).toString(), u"2 0"_s);
    EXPECT_EQ(count(u"Messages"_s), 2);
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString(), u"A second message."_s);
    EXPECT_EQ(count(u"Objects"_s), 2);
    EXPECT_EQ(scalar(u"SELECT objattr FROM Objects WHERE objnum = 1"_s).toString(), u"C"_s);
}

TEST_F(NewDatabase, SoundsAreTheComputedTones)
{
    create();
    EXPECT_EQ(count(u"Sounds"_s), 120);
    // Notes twelve apart differ by a factor of two, based on whole hertz values for notes 60 to
    // 71. Note 0 lies five octaves below 60, so 262 / 32 = 8.1875; note 119 lies four octaves
    // above 71, so 494 * 16 = 7904. Computing each note from 440 directly and rounding it would
    // give other values.
    const std::pair<int, double> tones[] = {{0, 8.1875}, {60, 262}, {69, 440}, {71, 494}, {72, 524}, {119, 7904}};
    for (const auto &[note, hertz] : tones)
        EXPECT_DOUBLE_EQ(scalar(u"SELECT sndfreq FROM Sounds WHERE sndnum = ?"_s, {note}).toDouble(), hertz) << note;
}

// Six rows are expected, numbered 0 to 5. Flag 0 carries its own description and may not be
// changed, while 2, 3 and 4 are filler rows with the type User, the use Unknown, no description
// and the change mark set.
TEST_F(NewDatabase, FlagsAreFilledUpToTheHighest)
{
    create();
    const QueryResult flags = AdventureConnection().query(
        u"SELECT flgnum, flgtype, flguse, flgmod, flgdesc, flgchg FROM Flags ORDER BY flgnum"_s);
    ASSERT_EQ(flags.rows.size(), 6u);
    // With the rows sorted by number, row n must be flag n; this also makes it valid to use the
    // flag number as the row index below.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(flags.rows[size_t(n)][0].toInt(), n);
    EXPECT_EQ(flags.rows[0][4].toString(), u"Darkness"_s);
    EXPECT_FALSE(flags.rows[0][5].toBool());
    for (int n : {2, 3, 4}) {
        const auto &row = flags.rows[size_t(n)];
        EXPECT_EQ(row[1].toString(), u"User"_s);
        EXPECT_EQ(row[2].toString(), u"Unknown"_s);
        EXPECT_EQ(row[3].toInt(), 2);
        EXPECT_EQ(row[4].toString(), QString());
        EXPECT_TRUE(row[5].toBool());
    }
    EXPECT_TRUE(flags.rows[5][5].toBool());
}

TEST_F(NewDatabase, AdventureRowHoldsTheFileAndTheChoices)
{
    // The two choices get opposite values so that a mix-up of the graphics and charsets columns
    // would show.
    coreState().UseGraphics = true;
    coreState().UseCharSets = false;
    coreState().AdventureTypeLower = u"ORV"_s; // the lower-case copy is made again from AdventureType
    // The day of the making: today, whichever side of midnight it fell.
    const QDate before = QDate::currentDate();
    create(u"Castle.tqx"_s);
    const QDate after = QDate::currentDate();
    const QueryResult row = AdventureConnection().query(
        u"SELECT advnum, advname, savename, DateCreated, source, unbrenned, graphicsindb, adventype, graphics, "
        "charsets, advcontactinfo, sortvocabulary, advpicgraphic, BackColor FROM Adventure"_s);
    ASSERT_EQ(row.rows.size(), 1u);
    const auto &r = row.rows.front();
    EXPECT_EQ(r[0].toInt(), 0);
    EXPECT_EQ(r[1].toString(), u"New ORV Adventure"_s);
    // The save name is the file name without its folder and extension: Castle.tqx gives Castle.
    EXPECT_EQ(r[2].toString(), u"Castle"_s);
    const QDate made = r[3].toDateTime().date();
    EXPECT_TRUE(made == before || made == after) << made.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(r[4].toString(), u"Unknown"_s);
    EXPECT_FALSE(r[5].toBool());
    EXPECT_FALSE(r[6].toBool());
    EXPECT_EQ(r[7].toString(), u"ORV"_s);
    EXPECT_TRUE(r[8].toBool());
    EXPECT_FALSE(r[9].toBool());
    EXPECT_EQ(r[10].toString(), u" "_s);
    EXPECT_EQ(r[11].toString(), u"voctypen, vocnum, word"_s);
    EXPECT_EQ(r[12].toLongLong(), 1);
    EXPECT_EQ(r[13].toInt(), 15132390);
    EXPECT_EQ(coreState().AdventureTypeLower, u"orv"_s);
}

TEST_F(NewDatabase, DictionaryHasARowPerColumnAndItsOwnRowsLast)
{
    create();
    // Keys start at 1, and as many distinct keys as rows means that no key is used twice.
    EXPECT_EQ(scalar(u"SELECT min(TableKey) FROM Tables"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT count(DISTINCT TableKey) FROM Tables"_s).toInt(), count(u"Tables"_s));
    // One row per declared column of every table, the dictionary's own included.
    int columns = 0;
    // Adds up the columns the database really has, so a column that was created without a
    // dictionary row, or a row without a column, makes the totals differ.
    for (const QString &table : AdventureConnection().tableNames())
        columns += int(AdventureConnection().columns(table).size());
    EXPECT_EQ(count(u"Tables"_s), columns);
    // Table 12 is the dictionary itself. Its smallest key must lie above the largest key of the
    // other tables, which holds only if its rows were all written after theirs.
    EXPECT_LT(scalar(u"SELECT max(TableKey) FROM Tables WHERE TableNum <> 12"_s).toInt(),
              scalar(u"SELECT min(TableKey) FROM Tables WHERE TableNum = 12"_s).toInt());

    // The first row: the first column of the first table, with the file's
    // attributes (as the alignment with the file would copy them) and no
    // grid width.
    const QueryResult first = AdventureConnection().query(
        u"SELECT TableName, TableNum, FieldName, FieldType, FieldSize, Search, See, Export, AllowAdd, AllowChgSort, "
        "GridWidth, TqbExp, AltName FROM Tables WHERE TableKey = 1"_s);
    // The list mixes texts and numbers, so both sides are compared as strings; a stored 1 and an
    // expected 1 match whatever integer type the column returns.
    const QVariantList expected = {u"Locations"_s, 1, u"locnum"_s, u"adsmallint"_s, 0, u"Y"_s, 1, 1,
                                   u"Y"_s, u"N"_s, 0, 1, u"locnum"_s};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(first.rows.front()[size_t(i)].toString(), expected[i].toString()) << i;
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Tables WHERE TableNum <> 12 AND GridWidth <> 0"_s).toInt(), 0);

    // The dictionary's own rows carry every field of their lines.
    EXPECT_EQ(scalar(u"SELECT AllowEdit || AltName || TqbExp FROM Tables WHERE TableNum = 12 AND FieldName = 'See'"_s)
                  .toString(),
              u"YSee1"_s);
    // A type name in mixed case declares the same column and is kept as written.
    EXPECT_EQ(scalar(u"SELECT FieldType FROM Tables WHERE FieldName = 'Word'"_s).toString(), u"AdVarWChar"_s);
    const auto word = AdventureConnection().column(u"Vocabulary"_s, u"Word"_s);
    // Stops the test if the column is not found, since reading an empty optional is undefined.
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(word->type.type, AdoType::VarWChar);
    EXPECT_EQ(word->type.size, 30);
}

TEST_F(NewDatabase, SystemTablesGetTheirRows)
{
    create();
    EXPECT_EQ(count(u"CondActs"_s), 5);
    EXPECT_TRUE(scalar(u"SELECT PCOrv FROM CondActs WHERE CaName = 'PLACE'"_s).toBool());
    // Package is created but gets no rows from these definitions even in a normal build, so its
    // zero in the import test is not particular to that mode.
    EXPECT_EQ(count(u"Package"_s), 0);
    EXPECT_EQ(scalar(u"SELECT PMsgMsg FROM ProcDesc WHERE PMsgNum = 1"_s).toString(), u"Process 1"_s);
    EXPECT_EQ(scalar(u"SELECT HdrMess FROM Header WHERE HdrKey = 'H1'"_s).toString(), u"A header text"_s);
    EXPECT_EQ(scalar(u"SELECT FontName FROM Codes WHERE CodeNum = 1"_s).toString(), u"Arial"_s);
    // Joining two columns checks both at once. In SQL a NULL on either side makes the whole result
    // NULL, so a missing value fails too.
    EXPECT_EQ(scalar(u"SELECT HTMLPage || DVal2 FROM Commands WHERE CONum = 301"_s).toString(), u"plot.htmY"_s);
    EXPECT_EQ(scalar(u"SELECT DbTreeName FROM DataBases WHERE DbNum = 34"_s).toString(), u"Pictures"_s);

    const QueryResult system = AdventureConnection().query(
        u"SELECT SystemNum, SysIniDate, SysExportVersion, IDEVersion, FlagChange FROM System"_s);
    ASSERT_EQ(system.rows.size(), 1u);
    EXPECT_EQ(system.rows[0][0].toInt(), 0);
    // The definitions file's date: the rows are the file's, so nothing is left to align.
    EXPECT_EQ(system.rows[0][1].toDateTime(), repair::DefinitionsFileDate());
    EXPECT_EQ(system.rows[0][2].toString(), u"4.0.0"_s);
    // Qt treats a null and an empty QString as equal, so this accepts both NULL and an empty text.
    EXPECT_EQ(system.rows[0][3].toString(), QString());
    EXPECT_FALSE(system.rows[0][4].toBool());

    const QueryResult glyphs = AdventureConnection().query(
        u"SELECT CharKey, CharSet, CharSetNum, CharNum, CharSetName, CharVals FROM Characters ORDER BY CharKey"_s);
    ASSERT_EQ(glyphs.rows.size(), 2u);
    EXPECT_EQ(glyphs.rows[0][0].toInt(), 65);
    EXPECT_EQ(glyphs.rows[0][2].toString(), u"SET 0000"_s);
    EXPECT_EQ(glyphs.rows[0][3].toInt(), 65);
    EXPECT_EQ(glyphs.rows[0][5].toString(), u"0 60 66 66 126 66 66 0"_s);
    EXPECT_EQ(glyphs.rows[1][0].toInt(), 2144);
    EXPECT_EQ(glyphs.rows[1][2].toString(), u"SET 0002"_s);
    EXPECT_EQ(glyphs.rows[1][5].toString(), u"255 129 129 129 129 129 129 255"_s);

    // The default picture subroutine: white paper and black ink of the palette.
    const QueryResult picture = AdventureConnection().query(
        u"SELECT LocNum, LocType, LocPaper, LocInk, DrawString, PicName, RoomPicNum FROM Pictures"_s);
    ASSERT_EQ(picture.rows.size(), 1u);
    const QVariantList expected = {0, u"Subroutine"_s, 7, 0, u"END"_s, QString(), -1};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(picture.rows[0][size_t(i)].toString(), expected[i].toString()) << i;
}

TEST_F(NewDatabase, SlotsAreFilledFromTheNewCatalogue)
{
    // Set before the build, to tell a slot that was left alone from one that was cleared or
    // overwritten.
    TableSlots(2).TableName = u"kept"_s;
    create();
    // Slots 1 and 21 both name Locations, so a table name does not identify a single slot.
    EXPECT_EQ(TableSlots(1).TableName, u"Locations"_s);
    EXPECT_EQ(TableSlots(21).TableName, u"Locations"_s);
    EXPECT_EQ(TableSlots(16).TreeCaption, u"Process Tables"_s);
    EXPECT_EQ(TableSlots(19).TreeCaption, u"Data Dictionary"_s);
    EXPECT_EQ(TableSlots(3).TreeCaption, u"Tones used in Beep"_s);
    EXPECT_EQ(TableSlots(2).TableName, u"kept"_s); // entries the catalogue does not name stay
    EXPECT_TRUE(SlotRecordset(11).isOpen());
}

// The type has to be chosen before create(), because it decides which content sections are read.
// The two text lines of the location become "A B", joined by a space as in an ORV adventure.
TEST_F(NewDatabase, BrennTakesItsOwnSectionsAndWordLength)
{
    chooseType(u"Brenn"_s);
    create();
    EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations"_s).toString(), u"A B"_s);
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages"_s).toString(), u"Welcome to Brenn."_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 1"_s).toString(), u"Brenn one"_s);
    // SHINY is cut to the four letters of a Brenn word before the look-up.
    EXPECT_EQ(scalar(u"SELECT numericcondacts FROM ProcessTables"_s).toString(), u"121 16 265"_s);
    // Colours outside the palette give white paper and black ink.
    EXPECT_EQ(scalar(u"SELECT LocPaper || ',' || LocInk FROM Pictures"_s).toString(), u"7,0"_s);
    EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), u"Brenn"_s);
}

// The second argument of create() switches on import mode. Tables with the adventure's own content
// stay empty, while the supporting tables get the same row counts as in a normal build, for
// example 120 sounds and 6 flags.
TEST_F(NewDatabase, ImportModeLeavesTheContentTablesEmpty)
{
    create(u"Imported.tqx"_s, true);
    for (const QString &table : {u"Locations"_s, u"Messages"_s, u"Objects"_s, u"ProcessTables"_s,
                                 u"SystemMessages"_s, u"Vocabulary"_s, u"Package"_s})
        EXPECT_EQ(count(table), 0) << table.toStdString();
    const std::pair<QString, int> filled[] = {
        {u"Sounds"_s, 120}, {u"Adventure"_s, 1}, {u"Flags"_s, 6}, {u"CondActs"_s, 5}, {u"DataBases"_s, 4},
        {u"ProcDesc"_s, 2}, {u"Header"_s, 1}, {u"System"_s, 1}, {u"Codes"_s, 2}, {u"Commands"_s, 1},
        {u"Characters"_s, 2}, {u"Pictures"_s, 1}};
    for (const auto &[table, rows] : filled)
        EXPECT_EQ(count(table), rows) << table.toStdString();
    EXPECT_EQ(scalar(u"SELECT savename FROM Adventure"_s).toString(), u"Imported"_s);
}

TEST_F(NewDatabase, FileStillBuildsWhenScrambledOrWithMoreTables)
{
    // Line 1 names the encoding (trimmed); every later line is decoded with it.
    QStringList lines = baseDefinitions.split(u"\r\n"_s);
    // The blanks around the name check the trimming, and the capitals check that the case of the
    // name does not matter.
    lines[0] = u"  SCRAMBLED  "_s;
    // Starts at 1 because the first line must stay readable: it tells the builder how to decode
    // the rest.
    for (int i = 1; i < lines.size(); ++i)
        lines[i] = StringFunctions(lines[i], u"scramble"_s);
    ASSERT_NE(lines.join(u"\r\n"_s), baseDefinitions);
    useDefinitions(lines.join(u"\r\n"_s));
    create(u"Scrambled.tqx"_s);
    EXPECT_EQ(scalar(u"SELECT smsgmsg FROM SystemMessages WHERE smsgnum = 1"_s).toString(), u"b"_s + kMark + u"c"_s);
    // The first database is closed before the next one is built in the same test.
    CloseDatabase();

    // A count above twenty builds the twenty tables.
    useDefinitions(QString(baseDefinitions).replace(u"Tables=20"_s, u"Tables=25"_s));
    // The result has 21 tables, the same number as a build with the count of 20, so the higher
    // count adds nothing.
    create(u"More.tqx"_s);
    EXPECT_EQ(AdventureConnection().tableNames().size(), 21);
}

TEST_F(NewDatabase, RelativePathIsMadeAbsolute)
{
    // The file is written so that the games folder exists before it becomes the current one.
    writeFile(tempPath(u"games/.keep"_s), QByteArray());
    QDir::setCurrent(tempPath(u"games"_s));
    // Calls the builder directly so that the bare file name reaches it. The stored database path
    // must then be absolute, although the caption still shows the name as it was given.
    const auto result = dbcreate::CreateNewDatabase(false, u"Relative.tqx"_s);
    ASSERT_TRUE(result.created()) << result.message.toStdString();
    EXPECT_EQ(databaseState().DatabasePath, tempPath(u"games/Relative.tqx"_s));
    EXPECT_EQ(caption, u"Orvix IDE - Relative.tqx"_s);
    EXPECT_EQ(scalar(u"SELECT savename FROM Adventure"_s).toString(), u"Relative"_s);
}

// Expected order is that of insertion: first the definitions folder by name, so a comes before b
// although b was written first, then its templates subfolder with c, then the database's folder
// with D.
TEST_F(NewDatabase, TemplatesComeFromTheDefinitionsAndTheDatabaseFolders)
{
    // The line starting with an exclamation mark is dropped, and runs of blanks and line ends
    // shrink to one space, so the remaining lines are stored as "-1 2 10 32 0 0".
    writeFile(tempPath(u"defs/b.tpl"_s), "! keypad\r\n-1 2\r\n   10  32\r\n0 0\r\n");
    // Else.tpl is left out of the first build and appears only in the second, where DeveloperMode
    // is on.
    writeFile(tempPath(u"defs/Else.tpl"_s), "-1 1\r\n");
    writeFile(tempPath(u"defs/a.tpl"_s), "-1 1\r\n");
    writeFile(tempPath(u"defs/templates/c.tpl"_s), "-1 3\r\n");
    writeFile(tempPath(u"games/b.tpl"_s), "-1 9\r\n"); // the shipped one of that name is kept
    // The capital extension must be recognised as well, and the name keeps its case, giving D.
    writeFile(tempPath(u"games/D.TPL"_s), "-1 4\r\n");
    create();
    const QueryResult rows = AdventureConnection().query(u"SELECT TempName, Commands FROM Templates ORDER BY rowid"_s);
    QStringList names;
    for (const auto &row : rows.rows)
        names.append(row[0].toString());
    EXPECT_EQ(names, QStringList({u"a"_s, u"b"_s, u"c"_s, u"D"_s}));
    // Row 1 is b. Its text also shows which of the two files of that name was taken, since the one
    // beside the database holds "-1 9".
    EXPECT_EQ(rows.rows[1][1].toString(), u"-1 2 10 32 0 0"_s);

    CloseDatabase();
    coreState().DeveloperMode = true;
    create(u"Developer.tqx"_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Templates WHERE TempName = 'else'"_s).toInt(), 1);
}

// The definitions file the program ships builds every adventure type, with
// the corrections that follow a creation.
TEST_F(NewDatabase, ShippedDefinitionsBuildEveryType)
{
    coreState().DefinitionsPath = dataPath(u"../../../data/Orvix.ini"_s);
    ASSERT_TRUE(QFileInfo::exists(coreState().DefinitionsPath));
    dbcreate::builderHooks().RunCorrections = nullptr;
    test::prompts().allowAnyMessage();
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        // Three types in two modes make six builds, each with a file name of its own such as
        // ORV-import.tqx, so no build replaces the file of an earlier one.
        for (const bool importMode : {false, true}) {
            // Adds the type and mode to a failure message, as the checks below are the same in all
            // six rounds.
            SCOPED_TRACE(type.toStdString() + (importMode ? " import" : ""));
            chooseType(type);
            create(type + (importMode ? u"-import.tqx"_s : u".tqx"_s), importMode);
            EXPECT_EQ(AdventureConnection().tableNames().size(), 21);
            EXPECT_EQ(count(u"Sounds"_s), 120);
            EXPECT_EQ(count(u"Locations"_s), importMode ? 0 : 3); // two rooms and the inside of a chest
            EXPECT_EQ(scalar(u"SELECT adventype FROM Adventure"_s).toString(), type);
            // No process entry may be left without its numeric form. In import mode the table is
            // empty, so the check carries weight only in the normal builds.
            EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE numericcondacts = ''"_s).toInt(), 0);
            CloseDatabase();
        }
    }
}

} // namespace
