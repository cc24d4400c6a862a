/*
 * Imports a Brenn listing into a new database and checks what comes of it: the rows, the status
 * log, the prompts and the files left in the games folder. A test takes the bytes of fixture(),
 * often damages or extends them with Edited, writes them out with listing() and hands the path to
 * run(), whose target is gamePath() unless another is given. A successful import leaves the new
 * database open, and Column and scalar read it through that connection. A test that imports again
 * therefore closes the database first, and removes the file where the target is the same.
 */
#include "ImportTestSupport.h"
#include "LeftoverFiles.h"

#include "core/Database.h"
#include "core/Error.h"
#include "import/FlagAnalysis.h"
#include "picture/PictureData.h"
#include "picture/PictureDrawer.h"
#include "core/WorkLists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// The stored line break as a string, for joining into expected texts. In location 0 it falls
// inside a word: "You are in a dark cave. A passag" is exactly 32 characters, the width at which
// this listing version breaks its lines.
const QString Mark = QString(QChar(core::StoredNewlineMark));

// Returns one string per row with the row's cells joined by a bar, so a query for several columns
// can be compared with a plain list. A null cell and an empty text look alike in the result. SQL
// promises no order of its own, so a query that yields several rows needs an ORDER BY.
QStringList Column(const QString &sql)
{
    QStringList values;
    for (const auto &row : core::AdventureConnection().query(sql).rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << cell.toString();
        values << cells.join(u'|');
    }
    return values;
}

// Checks that the text to be replaced is there, since an edit that missed would hand the importer
// the good fixture and the test would be judging the wrong listing. The replacement applies to
// every occurrence, not just the first, and the caller's bytes stay as they were because they are
// passed by value.
QByteArray Edited(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
    return bytes.replace(from, to);
}

using BrennImport = ImportTest;

TEST_F(BrennImport, FixtureFillsEveryTable)
{
    const auto result = run(listing(fixture()));
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << log.text.toStdString();
    // The one command no drawstring knows is left out, and named.
    EXPECT_EQ(result.warnings, QStringList{u"Line 199: graphics record 1: the drawing command \"WIBBLE   1\" is none "_s
                                           u"the drawstring knows; it was left out."_s});
    // The import has switched the program to the new database under its absolute path, and the
    // queries below depend on that open connection.
    EXPECT_EQ(core::databaseState().DatabasePath, QFileInfo(gamePath()).absoluteFilePath());
    // The database is alone in the folder: the work folder it was built in has gone.
    EXPECT_EQ(gameFiles(), QStringList{u"Cave.tqx"_s});

    // The numeric form holds a code for each command followed by its arguments, and numcas counts
    // all those numbers. In row 3, AT 0 gives 101 0, PLUS 11 1 gives 226 11 1 and SET 11 gives 224
    // 11, seven in all. Rows 0 to 4 come from the listing and keep a trailing space in CondActs;
    // rows 5 to 10 are added by the import and have none. LOAD keeps its listing number 40 while
    // SCRI takes the new number 23.
    EXPECT_EQ(Column(u"SELECT canum, estype, w1, w2, w1num, w2num, CondActs, numericcondacts, numcas "_s
                     u"FROM ProcessTables ORDER BY canum"_s),
              (QStringList{
                  u"0|0|GET|LAMP|20|50|PRESENT 0 GET 0 OK |105 0 201 0 267|5"_s,
                  u"1|0|I|_|21|255|INVEN |262|1"_s,
                  u"2|0|PUT|INTO|22|60|MESSAGE 0 DONE |250 0 265|3"_s,
                  u"3|1|*|_|255|255|AT 0 PLUS 11 1 SET 11 |101 0 226 11 1 224 11|7"_s,
                  u"4|1|_|_|255|255|ZERO 12 |113 12|2"_s,
                  u"5|0|SCRI|OFF|23|25|SCRIPT 0|281 0|2"_s,
                  u"6|0|SCRI|ON|23|24|SCRIPT 1|281 1|2"_s,
                  u"7|0|LOAD|SCRI|40|23|SCRIPT 2|281 2|2"_s,
                  u"8|0|GRAP|OFF|26|25|LET 28 19 PAUSE 255 DESC|228 28 19 273 255 263|6"_s,
                  u"9|0|GRAP|ON|26|24|LET 28 19 PAUSE 1 DESC|228 28 19 273 1 263|6"_s,
                  u"10|0|GRAP|NORM|26|27|LET 28 19 PAUSE 0 DESC|228 28 19 273 0 263|6"_s,
              }));
    // The noun and its number are joined from the object words and the vocabulary: LAMP is word
    // 50, KEY word 51. The listing has no adjectives or weights, so these are filled with _ and 0.
    // Location 254 is described as carried, not as a room.
    EXPECT_EQ(Column(u"SELECT objnum, objdesc, objloc, objlocdesc, objnoun, objnumnoun, objadject, objweight "_s
                     u"FROM Objects ORDER BY objnum"_s),
              (QStringList{u"0|A brass lamp.|0|In Room 0.|LAMP|50|_|0"_s,
                           u"1|A small key.|254|Carried.|KEY|51|_|0"_s}));
    // The exits are kept twice, as words and as numbers: N 1 becomes 2 1 because N is word 2 of
    // the vocabulary. numexits counts the numbers, so a single exit gives 2.
    EXPECT_EQ(Column(u"SELECT locnum, locdesc, exits, numericexits, numexits FROM Locations ORDER BY locnum"_s),
              (QStringList{u"0|You are in a dark cave. A passag"_s + Mark + u"e leads north.|N 1|2 1|2"_s,
                           u"1|A narrow passage."_s + Mark + u"Light comes from the south.|S 0|3 0|2"_s}));
    EXPECT_EQ(Column(u"SELECT msgnum, msgmsg FROM Messages ORDER BY msgnum"_s),
              (QStringList{u"0|Nothing happens."_s, u"1|<#=127> <#=65>BC &lt;x"_s, u"2|Two<half>cols   x"_s}));
    EXPECT_EQ(Column(u"SELECT smsgnum, smsgmsg FROM SystemMessages WHERE smsgnum < 3 ORDER BY smsgnum"_s),
              (QStringList{u"0|It is too dark to see."_s, u"1|I can also see:"_s, u"2|System text number 2."_s}));
    EXPECT_EQ(Column(u"SELECT smsgnum, smsgmsg FROM SystemMessages WHERE smsgnum >= 21 ORDER BY smsgnum"_s),
              (QStringList{u"21|System text number 21."_s,
                           // Its entities read, without the listing's margin.
                           u"22|xxxxxxKept &amp; as is"_s,
                           // What the engine reads under the Brenn rules and the listing lacks.
                           u"23|You are not wearing it."_s + Mark, u"24|You are wearing it."_s + Mark,
                           u"25|You have it already."_s + Mark, u"26|You cannot see that here."_s + Mark,
                           u"27|Your hands are full."_s + Mark, u"28|You do not have that."_s + Mark,
                           u"29|You are wearing it already."_s + Mark, u"30|Y"_s, u"31|N"_s,
                           // The script texts, where the engine never looks under those rules.
                           u"32|Script IS on."_s, u"33|Script IS off."_s}));
    EXPECT_TRUE(log.text.contains(u"System messages 23, 24, 25, 26, 27, 28, 29, 30 and 31, which the engine uses "_s
                                  u"under the Brenn rules, were not in the listing: added with the texts of a new "_s
                                  u"Brenn adventure.\r\n"_s))
        << log.text.toStdString();
    EXPECT_TRUE(log.text.contains(u"The script texts were added as system messages 32 and 33, which the engine does "_s
                                  u"not print under the Brenn rules.\r\n"_s))
        << log.text.toStdString();

    // The vocabulary is the listing's, every word a noun, and then the
    // reserved word _ for no word, and the words the control entries need,
    // on numbers no word of the listing holds (I and PUT stand on 21 and
    // 22), each named in the status.
    EXPECT_EQ(Column(u"SELECT Word, vocnum, voctypen, voctype FROM Vocabulary ORDER BY vocindex"_s),
              (QStringList{u"N|2|2|Noun"_s, u"S|3|2|Noun"_s, u"GET|20|2|Noun"_s, u"I|21|2|Noun"_s, u"PUT|22|2|Noun"_s,
                           u"LOAD|40|2|Noun"_s, u"LAMP|50|2|Noun"_s, u"KEY|51|2|Noun"_s, u"INTO|60|2|Noun"_s,
                           u"_|255|7|RESERVED"_s, u"SCRI|23|2|Noun"_s, u"ON|24|2|Noun"_s, u"OFF|25|2|Noun"_s, u"GRAP|26|2|Noun"_s,
                           u"NORM|27|2|Noun"_s}));
    for (const QString &line :
         {u"The word SCRI, which the listing does not hold, was added as noun 23, a number no word of the listing "_s
          u"holds, for the entries SCRI OFF, SCRI ON and LOAD SCRI that control the script.\r\n"_s,
          u"The word ON, which the listing does not hold, was added as noun 24, a number no word of the listing "_s
          u"holds, for the entries SCRI ON and GRAP ON that control the script and the pictures.\r\n"_s,
          u"The word NORM, which the listing does not hold, was added as noun 27, a number no word of the listing "_s
          u"holds, for the entry GRAP NORM that controls the pictures.\r\n"_s})
        EXPECT_TRUE(log.text.contains(line)) << line.toStdString() << "\n---\n" << log.text.toStdString();
    // The five are SCRI, ON, OFF, GRAP and NORM. LOAD is in the listing and must not be among
    // them, and the count also catches an added word that the loop above does not look for.
    EXPECT_EQ(log.text.count(u", which the listing does not hold, was added"_s), 5);

    // Character set 0: the bytes reversed, the rows top first.
    EXPECT_EQ(Column(u"SELECT charnum, charvals FROM Characters WHERE charset = 0 AND charnum IN (65, 144, 147, 150) "_s
                     u"ORDER BY charnum"_s),
              (QStringList{u"65|255 0 0 0 0 0 0 0"_s, u"144|1 60 0 0 0 0 0 0"_s, u"147|0 0 0 0 0 0 128 0"_s,
                           u"150|0 0 0 0 0 0 0 0"_s}));
    // Row 0 is the new database's own placeholder; the listing's two records are 1 and 2. The
    // unknown WIBBLE command is missing from picture 1, while the commands around it are kept in
    // their order.
    EXPECT_EQ(Column(u"SELECT locnum, loctype, locink, locpaper, drawstring, roompicnum FROM Pictures ORDER BY locnum"_s),
              (QStringList{u"0|Subroutine|0|7|END|-1"_s,
                           u"1|Picture|2|7|ABSMOVE 10 20 LINE 10 0 50 INK 3 GOSUB SC=4 2 KFILL 5 5 KSHADE 00 5 5 85 "_s
                           u"BLOCK 1 2 3 4 RELMOVE 0 -8 END|-1"_s,
                           u"2|Subroutine|8|8|PLOT 01 0 0 END|-1"_s}));

    EXPECT_EQ(Column(u"SELECT adventype, maxobj, graphics, charsets, unbrenned, defprintwidth, source FROM Adventure"_s),
              QStringList{u"Brenn|4|true|true|false|35|UnBrenn"_s});
    // The import also sets this value in the System table, which none of the queries above would
    // show.
    EXPECT_EQ(scalar(u"SELECT flagchange FROM System"_s).toBool(), true);
}

// The help's example listing, door.unb, as its page gives it.
QByteArray HelpDoorListing()
{
    // The page is found from the definitions file's path, which the build supplies as a macro, so
    // the test does not depend on the directory it is started in.
    QFile file(QFileInfo(QStringLiteral(ORVIX_DEFINITIONS_FILE)).absolutePath() + u"/help/format-brenn-listing.html"_s);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    const QString open = u"<pre class=\"file\">\n"_s;
    // The opening text is 19 characters long. If it is not on the page, indexOf gives -1 and from
    // becomes 18, which the expectation below catches; any real match gives 19 or more.
    const qsizetype from = page.indexOf(open) + open.size();
    EXPECT_GE(from, open.size());
    // The ampersand is restored last. Done first, it would turn a written &amp;lt; into &lt;, and
    // the next step would make that a < which the page never meant.
    return page.mid(from, page.indexOf(u"</pre>"_s, from) - from)
        .replace(u"&lt;"_s, u"<"_s)
        .replace(u"&gt;"_s, u">"_s)
        .replace(u"&amp;"_s, u"&"_s)
        .toUtf8();
}

// The help's door.unb imported holds the words its listing gives, each a
// noun of at most four letters, and besides only the words its status names
// as added, each for an entry the import adds, and the reserved word _ for
// no word: no preposition, adverb, pronoun or conjunction of a new adventure
// of another type, and no verb.
TEST_F(BrennImport, TheHelpsDoorListingKeepsItsOwnWords)
{
    const QByteArray door = HelpDoorListing();
    ASSERT_TRUE(run(listing(door, u"door.unb"_s), gamePath(u"door.tqx"_s)).ok()) << log.text.toStdString();
    QStringList expected;
    // Takes lines such as "0000: Word  60: INTO", which becomes the expected row INTO|60|2. The
    // lines are trimmed before matching, so a carriage return at the end would do no harm.
    static const QRegularExpression wordLine(u"^\\d{4}: Word +(\\d+): (\\S+)$"_s);
    for (const QString &line : QString::fromUtf8(door).split(u'\n')) {
        if (const auto m = wordLine.match(line.trimmed()); m.hasMatch())
            expected << m.captured(2) + u'|' + m.captured(1) + u"|2"_s;
    }
    // Were the pattern to match nothing, the comparisons below would be made against an almost
    // empty list. The count shows that the page's words were really read.
    ASSERT_EQ(expected.size(), 10);
    EXPECT_TRUE(log.text.contains(u"The word _ (255), which the listing writes for no word, was added as the reserved "_s
                                  u"word every adventure holds.\r\n"_s));
    expected << u"_|255|7"_s;
    // The sentence is in the singular or the plural according to how many entries need the word.
    // It must end with the script alone: a word added for the pictures as well would not be
    // collected here, and the comparison with the vocabulary would then fail.
    static const QRegularExpression addedLine(
        u"The word (\\S+), which the listing does not hold, was added as noun (\\d+), a number no word of the "_s
        u"listing holds, for the entr(y|ies) .+? that controls? the script\\."_s);
    // The words are appended in the order the log names them, after the reserved word _. The later
    // comparison sorts by vocindex, so log and vocabulary have to agree on that order as well as
    // on the numbers.
    QStringList added;
    for (auto it = addedLine.globalMatch(log.text); it.hasNext();) {
        const auto m = it.next();
        added << m.captured(1);
        expected << m.captured(1) + u'|' + m.captured(2) + u"|2"_s;
    }
    // The script's entries: door.unb has no LOAD, so it is added and named, and so is LOAD SCRI.
    EXPECT_EQ(added, (QStringList{u"SCRI"_s, u"ON"_s, u"OFF"_s, u"LOAD"_s}));
    EXPECT_TRUE(log.text.contains(u"was added as noun "_s + QString::number(scalar(
                                      u"SELECT vocnum FROM Vocabulary WHERE Word = 'LOAD'"_s).toInt())
                                  + u", a number no word of the listing holds, for the entry LOAD SCRI that "_s
                                    u"controls the script."_s))
        << log.text.toStdString();
    // A word that an entry needs must have been added, not merely reported as lacking.
    EXPECT_FALSE(log.text.contains(u"is not in the vocabulary"_s)) << log.text.toStdString();
    EXPECT_EQ(Column(u"SELECT Word, vocnum, voctypen FROM Vocabulary ORDER BY vocindex"_s), expected);
    EXPECT_EQ(Column(u"SELECT w1 || ' ' || w2 FROM ProcessTables WHERE CondActs LIKE 'SCRIPT%' ORDER BY canum"_s),
              (QStringList{u"SCRI OFF"_s, u"SCRI ON"_s, u"LOAD SCRI"_s}));
    EXPECT_TRUE(log.text.contains(u"All words set to Nouns."_s));
}

// The IDE hears of the new database at its own path only, or of the old one
// again after a failure.
TEST_F(BrennImport, CaptionNamesTheFinalPath)
{
    // The hooks below capture these two locals by reference, so they can be called only as long as
    // this test is running.
    QStringList captions;
    int trees = 0;
    dbcreate::builderHooks().SetCaption = [&captions](const QString &caption) { captions << caption; };
    dbcreate::builderHooks().LoadTreeView = [&trees] { ++trees; };
    ASSERT_TRUE(run(listing(fixture())).ok());
    // The database is built in a hidden work folder and then put in place. A single caption with
    // the target's path shows that the work path was never announced.
    EXPECT_EQ(captions, QStringList{u"Orvix IDE - "_s + gamePath()});
    EXPECT_EQ(trees, 1);
    // The first import's connection and captions are cleared so that the second half counts its
    // own. The path is then set by hand to stand for the adventure that was open before the
    // failing import.
    core::CloseDatabase();
    captions.clear();
    core::databaseState().DatabasePath = gamePath();
    // The word number x cannot be read, so the import fails part way through the listing. The
    // caption must name the earlier adventure again and not New.tqx.
    const auto failed = run(listing(Edited(fixture(), "0000: Word   3: S", "0000: Word   x: S")), gamePath(u"New.tqx"_s));
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(captions, QStringList{u"Orvix IDE - "_s + gamePath()});
    EXPECT_EQ(core::databaseState().DatabasePath, gamePath());
}

TEST_F(BrennImport, StatusLogTellsEachStep)
{
    ASSERT_TRUE(run(listing(fixture())).ok()) << log.text.toStdString();
    // The texts are looked for one at a time, so the test fixes their wording but not their order.
    // Doubled and trailing spaces, as in "Brenn  Locations", are part of the wording.
    for (const QString &line : {
             u"Loaded Max Objects Carried.\r\n"_s,
             u"Loaded Brenn Response Table.\r\n"_s,
             u"Loaded Brenn Status Table.\r\n"_s,
             u"Loaded Brenn Objects.\r\n"_s,
             u"Loaded Brenn  Locations.\r\n"_s,
             u"Loaded Brenn Messages.\r\n"_s,
             u"Loaded Brenn Location Connections.\r\n"_s,
             u"Loaded Brenn Vocabulary. \r\nAll words set to Nouns. \r\n"_s,
             u"Loaded Brenn Object Initial Locations.\r\n"_s,
             u"Loaded Brenn Object Words. \r\nObjects given a weight of 0 and no Object Adjective. \r\n"_s,
             u"Loaded Brenn System Messages.\r\n"_s,
             u"Loaded 21 Brenn UDG Characters\r\n"_s,
             u"Loaded 96 Brenn Font Characters\r\n"_s,
             u"2 Graphics records loaded.\r\n"_s,
             u"Added 2 Directions Words numbers from Vocabulary\r\n"_s,
             u"Added 2 Object Word numbers from Vocabulary\r\n"_s,
             u"Added 5 Process record word numbers from Vocabulary\r\n"_s,
             u"Commands have been added in the Status Table to control SCRIPT (SCRI) and GRAPHICS (GRAP).\r\n"_s,
             u"Check the R (REDE) command to be sure it does a SET 29 before the DESC so the Room Graphic will "_s
             u"show on a REDESCRIBE.\r\n"_s,
             u"\r\nUser Flag Analysis\r\n\r\nThe commands used for each flag are shown below\r\n\r\n"_s
             u"Flag 11: SET PLUS \r\nFlag 12: ZERO \r\nAll flags in the above list which can be used by the User "_s
             u"have been denoted as 'Used by this Adventure' in the Flag Description.\r\n"_s,
         })
        EXPECT_TRUE(log.text.contains(line)) << line.toStdString() << "\n---\n" << log.text.toStdString();
    EXPECT_FALSE(log.barVisible);
    // The used user flags are marked in their descriptions.
    EXPECT_TRUE(scalar(u"SELECT flgdesc FROM Flags WHERE flgnum = 11"_s).toString().endsWith(u"Used by the Adventure."_s));
}

TEST_F(BrennImport, LoadedMessageNamesTheListing)
{
    prompts().expectMessage(u"fixture.unb Loaded"_s);
    import::StatusLog quiet;
    // Calls the importer directly, with a log of its own, in place of going through run().
    const auto result = import::ImportBrennListing(listing(fixture()), gamePath(), quiet);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(prompts().shown().back().title, QString()); // the program's name
}

// Refused files: the reason in the log and the result, nothing made.
TEST_F(BrennImport, RefusedHeadersMakeNothing)
{
    struct Case
    {
        QByteArray bytes;
        int line;
        QString logged;
    };
    // The rest of the fixture begins after its two header lines. The cases that append it are
    // sound from there on, so their refusal can come from the header alone.
    const QByteArray rest = fixture().mid(fixture().indexOf("Listing of"));
    const Case cases[] = {
        {"UnBrenn 0.8.2\r\n Player can carry 4 objects.\r\n" + rest, 1, u"This may not be the proper version"_s},
        {QByteArray(), 1, u"'Generated by UnBrenn 0.8.2' (or higher version). \r\nAny version"_s},
        {"Generated by UnBrenn 0.8.2\r\n", 1, u"This is probably NOT an UnBrenn file.\r\nThe second line"_s},
        {"Generated by UnBrenn 0.8.2\r\nPlayer can carry four objects.\r\n" + rest, 2,
         u"does not contain number of objects the player can carry."_s},
        {"Generated by UnBrenn 0.8.2\r\n Player can carry 1/**/or/**/1=1 objects.\r\n" + rest, 2,
         u"This is probably NOT an UnBrenn file."_s},
    };
    for (const Case &c : cases) {
        const auto result = run(listing(c.bytes));
        EXPECT_EQ(result.status, import::ImportResult::Status::Failed);
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(c.line) + u":"_s))
            << result.message.toStdString();
        EXPECT_TRUE(log.text.contains(c.logged)) << log.text.toStdString();
        EXPECT_TRUE(gameFiles().isEmpty());
    }
}

// A fault in the middle: the line is named, the half-built database goes,
// and a database that stood at the target is untouched.
TEST_F(BrennImport, FailureKeepsTheUsersFiles)
{
    const QByteArray old("an older game the user keeps");
    // These bytes are no database, so a kept file can be told from a rebuilt one by comparing its
    // contents.
    writeFile(gamePath(), old);
    // No such file is opened. The path stands for the adventure in use before the import, which
    // the failure has to put back.
    core::databaseState().DatabasePath = u"/somewhere/Before.tqx"_s;
    // The user agrees to the overwrite, and the old file must survive all the same, because the
    // target may be replaced only after an import has succeeded.
    prompts().expectMessage(u"will be deleted."_s, core::PromptAnswer::Yes);
    // The line end is part of the search text so that the entry number is matched whole: without
    // it, "Object 1" would also match the start of a longer number.
    const QByteArray bad = Edited(fixture(), "0001: Object 1\r\n", "0001: Object x1\r\n");
    const auto result = run(listing(bad));
    ASSERT_EQ(result.status, import::ImportResult::Status::Failed);
    EXPECT_EQ(result.line, 26);
    EXPECT_EQ(result.message, u"Line 26: The entry number \"x1\" is not a whole number from 0 to 255: \"0001: Object x1\"."_s);
    // The log says the file at the target is unchanged.
    EXPECT_TRUE(log.text.endsWith(u"\r\nDeleting bad database: the new database was removed; the existing adventure "_s
                                  + QFileInfo(gamePath()).absoluteFilePath() + u" is unchanged."_s))
        << log.text.toStdString();
    EXPECT_EQ(gameFiles(), QStringList{u"Cave.tqx"_s});
    QFile kept(gamePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old);
    EXPECT_EQ(core::databaseState().DatabasePath, u"/somewhere/Before.tqx"_s);
}

// A killed import leaves its hidden work folder beside the target. The next
// import into the folder removes it, but not the work folder of an import
// that still runs; its own work folder is registered while it exists.
TEST_F(BrennImport, AKilledImportsWorkFolderGoesWithTheNextImport)
{
    const QString dead = gamesDir() + u"/.Cave.tqx-import-Ab12Cd"_s;
    const QString live = gamesDir() + u"/.Other.tqx-import-Cd34Ef"_s;
    writeFile(dead + u"/Cave.tqx"_s, "half a database");
    writeFile(live + u"/Other.tqx"_s, "being imported now");
    // Held in a local until the end of the test: its process id has to belong to a living process
    // while the import decides which work folders to clear.
    RunningProcess running;
    RegisterLeftover(EndedProcessId(), dead);
    RegisterLeftover(running.id(), live);

    QStringList whileImporting;
    import::ImportOptions options;
    // This callback runs in the middle of the import, when its work folder exists, which is the
    // one moment the list can show that folder. It then builds the database as usual and reports
    // through the error text and the return value.
    options.createDatabase = [&whileImporting](const QString &path, QString *error) {
        whileImporting = orvix::core::ReadWorkList(orvix::core::WorkList::Pending);
        const dbcreate::CreateResult created = dbcreate::CreateNewDatabase(true, path);
        *error = created.message;
        return created.created();
    };
    ASSERT_TRUE(run(listing(fixture()), gamePath(), options).ok());
    EXPECT_EQ(gameFiles(), (QStringList{u".Other.tqx-import-Cd34Ef"_s, u"Cave.tqx"_s}));
    // The two entries are the folder of the running process and this import's own. The dead one
    // has already been dropped by the time the database is created.
    ASSERT_EQ(whileImporting.size(), 2) << whileImporting.join(u' ').toStdString();
    // An entry is the owner's process id, a bar and the folder's path. The id is what tells a
    // later import whether the owner still runs.
    EXPECT_TRUE(whileImporting.at(1).startsWith(QString::number(QCoreApplication::applicationPid()) + u'|'));
    EXPECT_TRUE(whileImporting.at(1).contains(u"/.Cave.tqx-import-"_s));
    // This import has taken its own entry out again and left the other process's entry alone.
    EXPECT_EQ(orvix::core::ReadWorkList(orvix::core::WorkList::Pending).size(), 1);
}

// A line longer than any real listing has is refused before anything is
// built, at once and naming the line; a long line within the limit is read.
TEST_F(BrennImport, AnOverlongLineIsRefusedAndALongOneRead)
{
    const QByteArray line = "      Nothing happens.\r\n";
    // Ten times the limit: 10485760 characters against 1048576, with the margin and the line end
    // on top.
    const QByteArray huge = "      " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n";
    QElapsedTimer clock;
    clock.start();
    const auto refused = run(listing(Edited(fixture(), line, huge)));
    // Generous for a loaded machine: reading the whole line or scanning it
    // repeatedly takes minutes, not seconds.
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_EQ(refused.status, import::ImportResult::Status::Failed);
    EXPECT_EQ(refused.line, 37);
    EXPECT_EQ(refused.message, u"Line 37: the line is longer than 1048576 characters."_s);
    EXPECT_TRUE(gameFiles().isEmpty());

    // Five characters repeated 200000 times make 1000000, and the margin adds 6, which stays just
    // under the limit of 1048576.
    const QByteArray words = QByteArray("word ").repeated(200000);
    const auto read = run(listing(Edited(fixture(), line, "      " + words + "\r\n")));
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    const QString stored = scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString();
    // Counts the letter w, which occurs once in a word, and not the whole word: in a 32-column
    // line six words with their spaces fill 30 columns, so the seventh is broken after "wo".
    EXPECT_EQ(stored.count(u'w'), 200000); // every word, some broken at the 32nd column
}

TEST_F(BrennImport, DecliningTheOverwriteChangesNothing)
{
    writeFile(gamePath(), "keep me");
    prompts().expectMessage(u"All information in "_s + gamePath() + u" will be deleted."_s, core::PromptAnswer::No);
    const auto result = run(listing(fixture()));
    // A refusal by the user has a status of its own, so a caller can tell it from an import that
    // went wrong.
    EXPECT_EQ(result.status, import::ImportResult::Status::Declined);
    EXPECT_EQ(gameFiles(), QStringList{u"Cave.tqx"_s});
    QFile kept(gamePath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(BrennImport, AcceptedOverwriteReplacesTheDatabase)
{
    writeFile(gamePath(), "old");
    prompts().expectMessage(u"will be deleted."_s, core::PromptAnswer::Yes);
    ASSERT_TRUE(run(listing(fixture())).ok()) << log.text.toStdString();
    // The old file held three letters and no tables, so two objects can be read only if the new
    // database has taken its place.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Objects"_s).toInt(), 2);
    EXPECT_EQ(gameFiles(), QStringList{u"Cave.tqx"_s});
}

TEST_F(BrennImport, MissingPathsAreRefused)
{
    EXPECT_EQ(run(listing(fixture()), QString()).message, u"Database file not specified"_s);
    // Here the target is good and the listing does not exist. It must be missed before anything is
    // created, so the games folder stays empty.
    const auto missing = run(tempPath(u"listings/none.unb"_s));
    EXPECT_EQ(missing.status, import::ImportResult::Status::Failed);
    EXPECT_TRUE(missing.message.contains(u"cannot be read"_s));
    EXPECT_TRUE(gameFiles().isEmpty());
}

// Two imports in one run number their rows alike: nothing of the first
// reader survives into the second.
TEST_F(BrennImport, EachImportStartsAfresh)
{
    ASSERT_TRUE(run(listing(fixture()), gamePath(u"One.tqx"_s)).ok());
    // The values are copied into the list, so they remain after the first database is closed and
    // can be compared with those of the second.
    const QStringList first = Column(u"SELECT canum, w1, w2, CondActs FROM ProcessTables ORDER BY canum"_s);
    core::CloseDatabase();
    ASSERT_TRUE(run(listing(fixture()), gamePath(u"Two.tqx"_s)).ok());
    EXPECT_EQ(Column(u"SELECT canum, w1, w2, CondActs FROM ProcessTables ORDER BY canum"_s), first);
}

// A listing whose game has a script entry of its own keeps it and gets no
// second one; the entries it lacks are added.
TEST_F(BrennImport, ScriptEntriesAreAddedWhereTheListingLacksThem)
{
    // The status table's entries move up: a header's number counts the entries.
    QByteArray bytes = Edited(fixture(), "0004: _    _", "0005: _    _");
    // With the edit before it, this moves the two status entries from 3 and 4 to 4 and 5 and frees
    // number 3 for the entry inserted next.
    bytes = Edited(bytes, "0003: *    _", "0004: *    _");
    bytes = Edited(bytes, "    :               MESSAGE 0\r\n    :               DONE\r\n",
                   "    :               MESSAGE 0\r\n    :               DONE\r\n"
                   "0003: SCRI OFF\r\n    :               SCRIPT 0\r\n");
    // The new entry's words have to be in the vocabulary. As the listing now holds SCRI and OFF
    // itself, the import can use numbers 70 and 71 for them.
    bytes = Edited(bytes, "0000: Word  60: INTO\r\n", "0000: Word  60: INTO\r\n0000: Word  70: SCRI\r\n0000: Word  71: OFF\r\n");
    ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
    // SCRI OFF appears once and comes first, from its place in the listing; the two entries the
    // listing lacks follow. A second SCRI OFF would make a fourth row.
    EXPECT_EQ(Column(u"SELECT w1 || ' ' || w2 || ' ' || numericcondacts FROM ProcessTables WHERE condacts LIKE 'SCRIPT%' "_s
                     u"ORDER BY canum"_s),
              (QStringList{u"SCRI OFF 281 0"_s, u"SCRI ON 281 1"_s, u"LOAD SCRI 281 2"_s}));
}

// Listing shapes the reader must take as they come.
TEST_F(BrennImport, ListingVariants)
{
    // Without object words the initial locations lead to the system messages.
    {
        // The blocks of this test import to the same path. Those that succeed close the database
        // and remove the file, or the next import would ask about overwriting it.
        QByteArray bytes = fixture();
        bytes.replace("0000: Object   0 named LAMP\r\n0001: Object   1 named KEY\r\n", "");
        ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
        EXPECT_FALSE(log.text.contains(u"Loaded Brenn Object Words."_s));
        EXPECT_EQ(Column(u"SELECT objnoun FROM Objects ORDER BY objnum"_s), (QStringList{u"_"_s, u"_"_s}));
        // The sum is the listing's 23 messages 0 to 22, the nine texts added as 23 to 31 and the
        // two script texts 32 and 33. Reading all of them shows that the jump past the missing
        // section lost none.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM SystemMessages"_s).toInt(), 34);
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // Another version: no 32-column layout.
    {
        const QByteArray bytes = Edited(fixture(), "UnBrenn 0.8.2\r\n", "UnBrenn 0.8.1\r\n");
        ASSERT_TRUE(run(listing(bytes)).ok());
        // The same text as in FixtureFillsEveryTable, but with no break after its 32nd character:
        // the layout depends on the version in the first line.
        EXPECT_EQ(scalar(u"SELECT locdesc FROM Locations WHERE locnum = 0"_s).toString(),
                  u"You are in a dark cave. A passage leads north."_s);
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // Long lines: cut to 44 columns in the tables, whole in the texts and
    // the words (a word of 30 letters runs to column 46).
    {
        QByteArray bytes = Edited(fixture(), "0000: Word  60: INTO\r\n",
                                  "0000: Word  60: INTO\r\n0000: Word  61: " + QByteArray(30, 'W') + "\r\n");
        bytes = Edited(bytes, "      A small key.\r\n", "      A small key with a long, long story, longer than the screen.\r\n");
        ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
        // The number and its punctuation take 16 columns, so the 30 letters end at column 46. A
        // cut at 44 would leave 28 of them.
        EXPECT_EQ(scalar(u"SELECT Word FROM Vocabulary WHERE vocnum = 61"_s).toString(), QString(30, u'W'));
        // With its margin of 6 the 60-character text ends at column 66. Its last word would be
        // lost if texts were cut at 44 like the table lines.
        EXPECT_TRUE(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString().contains(u"screen."_s));
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // Two headers in a row: the first entry lost its text, and the listing is refused.
    {
        const QByteArray bytes = Edited(fixture(), "0000: Message 0\r\n      Nothing happens.\r\n",
                                        "0000: Message 0\r\n0005: Message 5\r\n      Nothing happens.\r\n");
        const auto refused = run(listing(bytes));
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.message, u"Line 36: Message 0 has no line of text: a line is missing: \"0000: Message 0\"."_s);
    }
    // A text whose one line is empty is an empty text.
    {
        // Unlike the case before, a line does stand under the header; it is merely empty. That is
        // enough for the entry to count as complete.
        const QByteArray bytes = Edited(fixture(), "0000: Message 0\r\n      Nothing happens.\r\n",
                                        "0000: Message 0\r\n\r\n");
        ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), QString());
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // No messages at all: the count line is followed at once by the connections
    // (and no entry names a message).
    {
        // The entry that prints message 0 is changed first, so that no entry refers to a message
        // the shortened listing no longer has.
        QByteArray bytes = Edited(fixture(), "    :               MESSAGE 0\r\n", "    :               INVEN\r\n");
        const qsizetype from = bytes.indexOf("There are 3 Messages.");
        const qsizetype to = bytes.indexOf("0000: Connections from 0");
        // Joins the part before the message count to the part from the first connections header,
        // with a count of zero between them, so count and contents agree.
        bytes = bytes.left(from) + "There are 0 Messages.\r\n" + bytes.mid(to);
        ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Messages"_s).toInt(), 0);
        EXPECT_EQ(Column(u"SELECT exits FROM Locations ORDER BY locnum"_s), (QStringList{u"N 1"_s, u"S 0"_s}));
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // Without the word LOAD, LOAD is added on a free number for LOAD SCRI, and named.
    {
        const QByteArray bytes = Edited(fixture(), "0000: Word  40: LOAD\r\n", "");
        ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
        // The entry's number is compared with the one in the vocabulary and not with a fixed
        // value, so the test holds whichever free number is chosen.
        EXPECT_EQ(Column(u"SELECT w1 || ' ' || w2 || ' ' || w1num FROM ProcessTables WHERE w1 = 'LOAD'"_s),
                  QStringList{u"LOAD SCRI "_s + scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'LOAD'"_s).toString()});
        EXPECT_TRUE(log.text.contains(u"The word LOAD, which the listing does not hold, was added as noun"_s))
            << log.text.toStdString();
        EXPECT_FALSE(log.text.contains(u"The word LOAD is not in the vocabulary"_s));
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
    // A word with an apostrophe is a word like any other.
    {
        const QByteArray bytes = Edited(fixture(), "0000: Word  51: KEY\r\n", "0000: Word  51: K'Y\r\n");
        ASSERT_TRUE(run(listing(bytes)).ok());
        // The word is bound as a parameter, since its apostrophe would end a quoted SQL string.
        // The object word KEY now matches nothing in the vocabulary, yet both objects are still
        // stored, as the next check shows.
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = ?"_s, {u"K'Y"_s}).toInt(), 1);
        EXPECT_EQ(scalar(u"SELECT count(*) FROM Objects"_s).toInt(), 2);
        core::CloseDatabase();
        QFile::remove(gamePath());
    }
}

TEST_F(BrennImport, NumbersThatAreNotNumbersFailTheImport)
{
    // Four of the edits leave good digits in front of something else, such as 0x or 7'. A reader
    // that stopped at the first non-digit would accept them, so the number has to be judged as a
    // whole. The fifth has no digits at all.
    const std::pair<QByteArray, QByteArray> edits[] = {
        {"0000: Connections from 0\r\n", "0000: Connections from 1/**/or/**/1=1\r\n"},
        {"0000: Object   0 is initially in room 0.", "0000: Object   0 is initially in room 0x."},
        {"      Ink 2 Paper 7", "      Ink 2 Paper 7'"},
        {"There are 2 Locations.", "There are two Locations."},
        {"      N    to 1\r\n", "      N    to 1;\r\n"},
    };
    for (const auto &[from, to] : edits) {
        const auto result = run(listing(Edited(fixture(), from, to)));
        EXPECT_EQ(result.status, import::ImportResult::Status::Failed) << to.toStdString();
        EXPECT_GT(result.line, 2);
        EXPECT_TRUE(result.message.startsWith(u"Line "_s)) << result.message.toStdString();
        EXPECT_TRUE(gameFiles().isEmpty());
    }
}

TEST_F(BrennImport, ListingThatEndsEarly)
{
    const QByteArray whole = fixture();
    // Ending in the objects is refused, naming where it ended.
    const auto early = run(listing(whole.left(whole.indexOf("There are 2 Locations."))));
    // The text is cut just before the count of locations, when the objects have been read. A
    // section is missing that a game cannot do without, so this is a failure and not a shorter
    // game.
    EXPECT_EQ(early.status, import::ImportResult::Status::Failed);
    EXPECT_TRUE(early.message.contains(u"ends in its objects section"_s)) << early.message.toStdString();
    EXPECT_TRUE(gameFiles().isEmpty());
    // Ending before the objects too.
    const auto none = run(listing(whole.left(whole.indexOf("There are 2 Objects."))));
    EXPECT_EQ(none.status, import::ImportResult::Status::Failed);
    EXPECT_TRUE(none.message.contains(u"ends in its status table section"_s)) << none.message.toStdString();
    EXPECT_TRUE(gameFiles().isEmpty());
    // No graphics section at all.
    const auto noPictures = run(listing(whole.left(whole.indexOf("0000  There are 2 graphics")) + "The end.\r\n"));
    // The picture section may be absent, unlike the two above: the import succeeds and the log
    // says that no graphics records were made.
    ASSERT_TRUE(noPictures.ok());
    EXPECT_TRUE(log.text.contains(u"Start of Graphics records not found.No graphics records created.\r\n"_s));
    EXPECT_FALSE(scalar(u"SELECT graphics FROM Adventure"_s).toBool());
    // The GRAP entries switch pictures on and off, so they are not added to a game that has none.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w1 = 'GRAP'"_s).toInt(), 0);
    // The full stop directly after (SCRI) is what matters: with pictures the same sentence goes on
    // to name GRAPHICS (GRAP).
    EXPECT_TRUE(log.text.contains(u"control SCRIPT (SCRI).\r\n"_s));
}

// A drawstring the picture checker refuses is reported and drawn as nothing.
TEST_F(BrennImport, DrawstringsPassTheChecker)
{
    const QByteArray bytes = Edited(fixture(), "      INK       3\r\n", "      INK       99\r\n");
    const auto result = run(listing(bytes));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    ASSERT_EQ(result.warnings.size(), 2); // the fixture's unknown command, then the refused drawstring
    EXPECT_TRUE(result.warnings.back().contains(u"graphics record 1"_s)) << result.warnings.back().toStdString();
    EXPECT_TRUE(result.warnings.back().contains(u"replaced by END"_s)) << result.warnings.back().toStdString();
    // One refused value costs the whole picture, whose drawstring becomes just END. An unknown
    // command, in contrast, is left out alone and the rest of the picture stays.
    EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 1"_s).toString(), u"END"_s);
}

// The imported pictures draw in the picture editor's interpreter, and the
// listing's record 0 takes the place of the new database's placeholder.
TEST_F(BrennImport, ImportedPicturesDraw)
{
    // The count is raised from 2 to 3 together with the added record, because the listing states
    // how many records follow. The new record calls picture 2, so drawing it also reaches a second
    // imported picture.
    QByteArray bytes = Edited(fixture(), "0000  There are 2 graphics records.\r\n",
                              "0000  There are 3 graphics records.\r\n"
                              "0000  Location 0 graphics flag: Set: Location graphic.\r\n"
                              "      Ink 1 Paper 6\r\n      GOSUB  SC=0 2\r\n      END\r\n");
    ASSERT_TRUE(run(listing(bytes)).ok()) << log.text.toStdString();
    EXPECT_EQ(Column(u"SELECT loctype, locink, locpaper, drawstring FROM Pictures WHERE locnum = 0"_s),
              QStringList{u"Picture|1|6|GOSUB SC=0 2 END"_s});
    picture::DatabasePictureData data;
    picture::PictureDrawer drawer(data);
    for (const int number : {0, 1, 2}) {
        const auto row = data.picture(number);
        ASSERT_TRUE(row.has_value());
        // The single drawer is pointed at the row before it draws. The fields are filled by
        // position with paper before ink, the reverse of the order in which the query above reads
        // them.
        drawer.state.picture = picture::EditedPicture{row->locnum, row->loctype, row->locpaper, row->locink};
        const picture::DrawResult drawn = drawer.CommDraw(row->drawstring, 0, 0, 9999, u"Test"_s);
        EXPECT_TRUE(drawn.ok) << number << ": " << drawn.message.toStdString();
    }
}

// The analysis counts on the new database's own flags: marks, missing rows.
TEST_F(BrennImport, FlagAnalysisMarksAndAddsFlags)
{
    core::coreState().AdventureTypeLower = u"brenn"_s;
    ASSERT_TRUE(dbcreate::CreateNewDatabase(true, gamePath()).created());
    core::Connection &db = core::AdventureConnection();
    // The three rows differ in description and flgmod: flag 11 has a text and 1, flag 12 no text
    // and 0, flag 13 no text and 1. The result below depends on both columns.
    db.execute(u"UPDATE Flags SET flgdesc = 'Counter', flgmod = 1 WHERE flgnum = 11"_s);
    db.execute(u"UPDATE Flags SET flgdesc = '', flgmod = 0 WHERE flgnum = 12"_s);
    db.execute(u"UPDATE Flags SET flgdesc = '', flgmod = 1 WHERE flgnum = 13"_s);
    // Read before the analysis, which adds rows: afterwards the highest number would no longer
    // mark where the new database's own flags end.
    const int top = scalar(u"SELECT max(flgnum) FROM Flags"_s).toInt();
    import::FlagAnalysis analysis;
    analysis.Build();
    // Besides plain uses, the lines hold a doubled space, which still counts, two commands whose
    // numbers are not counted as flags, an argument that is no number, and a number far out of
    // range. The last one names a flag two past the highest row, leaving a gap of one.
    for (const QString &line : {u"PLUS 11 1"_s, u"PLUS  11 2"_s, u"SET 11"_s, u"ZERO 12"_s, u"SET 13"_s,
                                u"RAMLOAD 14"_s, u"MESSAGE 15"_s, u"SET x"_s, u"SET 99999"_s,
                                u"ZERO "_s + QString::number(top + 2)})
        analysis.CheckForFlags(line);
    // Two PLUS and one SET, added up over the commands.
    EXPECT_EQ(analysis.totalUses(11), 3);
    EXPECT_EQ(analysis.totalUses(14), 0);
    import::StatusLog status;
    analysis.PrintFlagAnal(status);
    // The commands of a flag appear in an order of the analysis's own: SET stands before PLUS for
    // flag 11, though PLUS was met first.
    EXPECT_TRUE(status.text.contains(u"Flag 11: SET PLUS \r\nFlag 12: ZERO \r\nFlag 13: SET \r\nFlag "_s
                                     + QString::number(top + 2) + u": ZERO \r\n"_s))
        << status.text.toStdString();
    // Flag 11 keeps its text and has the sentence appended, flag 13 had none and gets a slightly
    // different one, and flag 12 stays empty although it is used, because its flgmod is 0.
    EXPECT_EQ(Column(u"SELECT flgnum, flgdesc FROM Flags WHERE flgnum IN (11, 12, 13) ORDER BY flgnum"_s),
              (QStringList{u"11|Counter Used by the Adventure."_s, u"12|"_s, u"13|Used by this Adventure."_s}));
    // The row for top + 1 is made as well, so that the flags stay without a gap, but it is not
    // marked as used. Flag 99999 has made no row. Column takes no parameters, so the number is
    // written into the SQL text.
    EXPECT_EQ(Column(u"SELECT flgnum, flgtype, flguse, flgmod, flgdesc FROM Flags WHERE flgnum > ? ORDER BY flgnum"_s
                         .replace(u"?"_s, QString::number(top))),
              (QStringList{QString::number(top + 1) + u"|User|Unknown|2|"_s,
                           QString::number(top + 2) + u"|User|Unknown|2|Used by this Adventure."_s}));
}

} // namespace
} // namespace orvix::test
