// Upgrades 21 to 50 (the last three links) on databases that lack them, and
// the whole chain from the oldest layout to a database that plays.

#include "UpgradeTestBase.h"
#include "TestDatabase.h"
#include "support/PlayHarness.h"
#include "upgrades/UpgradesV21To31.h"
#include "upgrades/UpgradesV32To44.h"
#include "upgrades/UpgradesV45To50.h"

#include <QDir>
#include <QFile>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::core;
using namespace orvix::test;

namespace {

using LinkFunction = upgrades::LinkResult (*)();

// Runs upgrades 21 to 50 on databases that lack some of them, checks the data, the dictionary rows
// and the change lists, and at the end takes a database without any of the 50 upgrades through the
// whole chain. Most tests note the highest dictionary key, call runLaterLinks and compare what
// rowsAfter and column return with expected text. That route leaves out the corrections, so tests
// that need them call open. Where a link has to fail, the links are called one at a time and dumps
// of the closed file are compared.
class LastLinks : public UpgradeTest
{
protected:
    // Runs the three later links on the database, as the chain does after the
    // first two, without the corrections; returns what each link found.
    std::vector<upgrades::LinkResult> runLaterLinks(const QString &path)
    {
        databaseState().DatabasePath = path;
        ReKeyDatabase(path);
        // The elements of a braced list are evaluated from left to right, so the links run in
        // their order. Tests pick results by position: 0 for upgrades 21 to 31, 1 for 32 to 44 and
        // 2 for 45 to 50.
        return {upgrades::UpgradeV21To31(), upgrades::UpgradeV32To44(), upgrades::UpgradeV45To50()};
    }

    // Each statement with a question mark gets the full parameter list and the others get none. A
    // question mark inside a quoted text would count too, so such a text has to be passed as a
    // parameter.
    static void change(const QString &path, const QStringList &statements, const QVariantList &params = {})
    {
        Connection c;
        OpenOwn(c, path);
        for (const QString &sql : statements)
            c.execute(sql, sql.contains(u'?') ? params : QVariantList{});
    }

    // Turns values into text with valueToText, so a Boolean column read by itself comes out as
    // "True" or "False".
    static QStringList column(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        for (const auto &row : AdventureConnection().query(sql, params).rows)
            values << (row.at(0).isNull() ? u"<null>"_s : valueToText(row.at(0)));
        return values;
    }

    // Has to be called before the links run; rowsAfter then starts behind the rows that were
    // already there.
    static int highestKey(const QString &path)
    {
        Connection c;
        OpenOwn(c, path);
        return c.scalar(u"SELECT max(TableKey) FROM Tables"_s).toInt();
    }

    // The rows added after `afterKey`, in key order: number, field, type, size,
    // See, then Search, Expand, Export, the eleven permissions, AllowExp and
    // GridWidth run together, then TqbExp/AltName/AllowChgSort ("-" for Null).
    static std::string rowsAfter(int afterKey)
    {
        // The order here is the order of the characters in the expected strings, so a change here
        // means changing the kLink constants and the strings written out in the tests.
        static const QStringList attributes = {u"Search"_s, u"Expand"_s, u"Export"_s, u"AllowAdd"_s,
                                               u"AllowAddBef"_s, u"AllowDelete"_s, u"AllowEdit"_s, u"AllowLoad"_s,
                                               u"AllowSave"_s, u"AllowPrint"_s, u"AllowPrPre"_s, u"AllowKeyChg"_s,
                                               u"AllowImpExp"_s, u"AllowExp"_s, u"GridWidth"_s};
        auto text = [](const QVariant &v) { return v.isNull() ? u"-"_s : valueToText(v); };
        QStringList rows;
        int key = afterKey;
        // Selects columns that upgrades 27, 29, 36, 49 and 50 add, so it works only once those are
        // in the database.
        const QueryResult r = AdventureConnection().query(
            u"SELECT TableKey, TableNum, FieldName, FieldType, FieldSize, See, "_s + attributes.join(u", "_s)
                + u", TqbExp, AltName, AllowChgSort FROM Tables WHERE TableKey > ? ORDER BY TableKey"_s,
            {afterKey});
        for (const auto &row : r.rows) {
            // Keys run on one by one.
            EXPECT_EQ(row.at(0).toInt(), ++key);
            QString line;
            for (int i = 1; i <= 5; ++i)
                line += text(row.at(i)) + u' ';
            // Column 0 is the key and 1 to 5 are written with spaces between them. The fifteen
            // attributes take 6 to 20 and are run together, which puts the last three at 21 to 23.
            for (int i = 6; i < 6 + int(attributes.size()); ++i)
                line += text(row.at(i));
            const int last = 6 + int(attributes.size());
            line += u' ' + text(row.at(last)) + u'/' + text(row.at(last + 1)) + u'/' + text(row.at(last + 2));
            rows << line;
        }
        return rows.join(u'\n').toStdString();
    }

    // Replaces every occurrence of the text, so a caller has to pass enough of a line to match
    // only the one it means.
    static void editDefinitions(const QByteArray &from, const QByteArray &to)
    {
        QFile file(coreState().DefinitionsPath);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        text.replace(from, to);
        writeFile(coreState().DefinitionsPath, text);
    }
};

// The attributes of a new row: hidden (See 0) with five groups in the third
// link, six in the fourth (See 2 from upgrade 39 on), for developers with all
// eight in the last.
std::string lines(const QStringList &rows)
{
    // Makes one text of the list, in the form rowsAfter returns. Google Test shows a difference
    // between such texts line by line.
    return rows.join(u'\n').toStdString();
}

// The two dashes are AllowExp and GridWidth, which rows of this link leave Null although the
// columns may exist. The links after it fill both, with N and 0.
const QString kLink3 = u"0 NN0NNNNNNNNNN-- -/-/-"_s;
const QString kLink4Hidden = u"0 NN0NNNNNNNNNNN0 -/-/-"_s;
const QString kLink4Shown = u"2 NN0NNNNNNNNNNN0 -/-/-"_s;
// Unlike the earlier links, this one also fills the last three fields: TqbExp is 0, AltName is an
// empty text and AllowChgSort is N.
const QString kLink5 = u"2 NN0NNNNNNNNNNN0 0//N"_s;

// Takes out one upgrade at a time, so that each must be found, applied and recorded by itself
// while its neighbours are present.
TEST_F(LastLinks, EachColumnUpgradeAddsFillsAndRecordsItsFields)
{
    const struct
    {
        int upgrade;
        QString query; // values afterwards
        // A Boolean joined with || in SQL gives 0 or 1, but one read alone gives "True" or
        // "False". That is why upgrade 21 expects "000" and upgrade 28 "False".
        QStringList values;
        // The text starts with the table number, field name, type and size. For upgrade 23 it is
        // "5 AdvenType advarwchar 6 " followed by the attributes of its link.
        QStringList rows; // dictionary rows added, with the attribute string
    } cases[] = {
        {21, u"SELECT DISTINCT Orvix || Orv || Brenn FROM CondActs"_s, {u"000"_s},
         {u"10 Orvix adBoolean 0 "_s + kLink3, u"10 Orv adBoolean 0 "_s + kLink3, u"10 Brenn adBoolean 0 "_s + kLink3}},
        {23, u"SELECT AdvenType FROM Adventure"_s, {u"Orvix"_s}, {u"5 AdvenType advarwchar 6 "_s + kLink3}},
        {24, u"SELECT AdvenType || Graphics FROM Adventure"_s, {u"Unknwn0"_s}, {u"5 Graphics adboolean 0 "_s + kLink3}},
        {25, u"SELECT Sound FROM Adventure"_s, {u"True"_s}, {u"5 Sound adboolean 0 "_s + kLink3}},
        {27, u"SELECT DISTINCT AllowKeyChg FROM Tables"_s, {u"N"_s}, {u"12 AllowKeyChg advarwchar 1 "_s + kLink3}},
        {28, u"SELECT DISTINCT PCOrv FROM CondActs"_s, {u"False"_s}, {u"10 PCOrv adBoolean 0 "_s + kLink3}},
        {29, u"SELECT DISTINCT AllowImpExp FROM Tables"_s, {u"N"_s}, {u"12 AllowImpExp advarwchar 1 "_s + kLink3}},
        {30, u"SELECT IDEVersion || '|' || EngVersion FROM System"_s, {u" | "_s},
         {u"30 IDEVersion advarwchar 15 "_s + kLink3, u"30 EngVersion advarwchar 15 "_s + kLink3}},
        {31, u"SELECT Charsets FROM Adventure"_s, {u"True"_s}, {u"5 CharSets adboolean 0 "_s + kLink3}},
        {36, u"SELECT DISTINCT AllowExp || GridWidth FROM Tables"_s, {u"N0"_s},
         {u"12 AllowExp advarwchar 1 "_s + kLink4Hidden, u"12 GridWidth adsmallint 0 "_s + kLink4Hidden}},
        {38, u"SELECT HdrKey || '|' || HdrMess FROM Header"_s, {u"0|Dummy record"_s},
         {u"17 HdrKey advarwchar 20 1 NN1NNNNNNNNNNN0 0//N"_s, u"17 HdrMess advarwchar 255 1 NN0NNNNNNNNNNN0 0//N"_s}},
        {43, u"SELECT SortObjects || '|' || SortVocabulary || '|' || SortTables || '|' || SortCondActs || '|' || SortCommands FROM Adventure"_s,
         {u"objnum|voctypen, vocnum, word|tablenum, fieldname|canum|conum"_s},
         {u"5 SortObjects adVarWChar 0 "_s + kLink4Shown, u"5 SortVocabulary adVarWChar 0 "_s + kLink4Shown,
          u"5 SortTables adVarWChar 0 "_s + kLink4Shown, u"5 SortCondActs adVarWChar 0 "_s + kLink4Shown,
          u"5 SortCommands adVarWChar 0 "_s + kLink4Shown}},
        {44, u"SELECT CodeNum || ':' || OrvixTag || ':' || ACETag FROM Codes WHERE CodeNum < 2 ORDER BY CodeNum"_s,
         {u"0:#:chr"_s, u"1:ink:color"_s},
         {u"31 OrvixTag adVarWChar 0 "_s + kLink4Shown, u"31 ACETag adVarWChar 0 "_s + kLink4Shown}},
        {45, u"SELECT CodeNum || ':' || OrvixTagParam || ':' || OrvixTagVal FROM Codes WHERE CodeNum < 3 ORDER BY CodeNum"_s,
         {u"0:1:CH"_s, u"1:2:CO"_s, u"2:0:"_s},
         {u"31 OrvixTagParam adInteger 0 "_s + kLink5, u"31 OrvixTagVal adVarWChar 2 "_s + kLink5}},
        {46, u"SELECT Source FROM Adventure"_s, {u"Unknown"_s}, {u"5 Source adVarWChar 0 "_s + kLink5}},
        {47, u"SELECT DISTINCT FlgChg FROM Flags"_s, {u"True"_s}, {u"9 FlgChg adBoolean 0 "_s + kLink5}},
        {48, u"SELECT FlagChange FROM System"_s, {u"False"_s}, {u"30 FlagChange adBoolean 0 "_s + kLink5}},
        {49, u"SELECT DISTINCT TqbExp || '/' || AltName FROM Tables WHERE FieldName NOT IN ('TqbExp', 'AltName')"_s,
         {u"0/"_s}, {u"12 TqbExp adUnsignedTinyInt 0 "_s + kLink5, u"12 AltName adVarWChar 0 "_s + kLink5}},
        // The rows that were there get a lower-case "n"; the new row "N".
        {50, u"SELECT DISTINCT AllowChgSort FROM Tables WHERE FieldName <> 'AllowChgSort'"_s, {u"n"_s},
         {u"12 AllowChgSort adVarWChar 1 "_s + kLink5}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.upgrade);
        // The database of the previous case is still open at this point and has to be closed
        // before the next one is made.
        CloseDatabase();
        const QString path = fixture({c.upgrade}, u"V"_s + QString::number(c.upgrade) + u".tqx"_s);
        const int highest = highestKey(path);
        const std::vector<upgrades::LinkResult> found = runLaterLinks(path);
        // Just one of the three links may find something; the other two must report that they are
        // up to date.
        int missing = 0;
        for (const upgrades::LinkResult &r : found) {
            if (r.upToDate())
                continue;
            ++missing;
            EXPECT_EQ(r.highest, c.upgrade);
            EXPECT_TRUE(r.changeList.startsWith(QString::number(c.upgrade) + u" - "_s));
            // A single CR LF means a single line, so no other upgrade was applied along with the
            // one taken out.
            EXPECT_EQ(r.changeList.count(u"\r\n"_s), 1);
        }
        EXPECT_EQ(missing, 1);
        EXPECT_EQ(windows().updatingTexts, QStringList{u"Updating Database to Level V"_s + QString::number(c.upgrade)});
        EXPECT_EQ(lines(column(c.query)), lines(c.values));
        EXPECT_EQ(rowsAfter(highest), lines(c.rows));
        // Present from now on.
        EXPECT_TRUE(runLaterLinks(path).back().upToDate());
        // All three links have to be up to date on the same file. An upgrade whose dictionary row
        // was not recognised would be applied again here.
        for (const upgrades::LinkResult &r : runLaterLinks(path))
            EXPECT_TRUE(r.upToDate()) << r.changeList.toStdString();
    }
}

// Upgrade 22 has to give the same result whether the three columns exist already or not.
TEST_F(LastLinks, Upgrade22TakesTheColumnsACommandsTableAlreadyHas)
{
    // Columns left without their dictionary rows, and the same with the columns taken out.
    for (const bool keepColumns : {true, false}) {
        SCOPED_TRACE(keepColumns);
        CloseDatabase();
        const QString path = CreateCurrentDatabase(keepColumns ? u"Kept.tqx"_s : u"Gone.tqx"_s);
        // The columns are set to 1 and only their dictionary rows deleted. The expected "000"
        // therefore shows that existing columns are reset and not just left in place.
        if (keepColumns)
            change(path, {u"DELETE FROM Tables WHERE TableNum = 32 AND FieldName IN ('Orvix', 'Orv', 'Brenn')"_s,
                          u"UPDATE Commands SET Orvix = 1, Orv = 1, Brenn = 1"_s});
        else
            RemoveUpgrades(path, {22});
        const int highest = highestKey(path);
        EXPECT_EQ(runLaterLinks(path).front().changeList, u"22 - Add of Orvix, Orv & Brenn to Commands\r\n"_s);
        EXPECT_EQ(lines(column(u"SELECT DISTINCT Orvix || Orv || Brenn FROM Commands"_s)), lines({u"000"_s}));
        EXPECT_EQ(rowsAfter(highest), lines({u"32 Orvix adBoolean 0 "_s + kLink3, u"32 Orv adBoolean 0 "_s + kLink3,
                                                   u"32 Brenn adBoolean 0 "_s + kLink3}));
    }
}

TEST_F(LastLinks, ColumnsLeftWithoutTheirDetectionRowsAreTakenAsTheyAre)
{
    // What a run stopped before its dictionary step would leave: the columns
    // and some of the rows, but not the rows the upgrades are recognised by.
    const QString path = CreateCurrentDatabase();
    // Upgrades 39 and 49 keep the dictionary rows of their other fields, such as AdvPicGraphic and
    // TqbExp, so the links must add only the rows that are gone.
    change(path, {u"DELETE FROM Tables WHERE (TableNum = 12 AND FieldName IN ('AllowKeyChg', 'AltName')) OR "
                  "(TableNum = 5 AND FieldName = 'GraphicsAdded') OR (TableNum = 9 AND FieldName = 'FlgChg')"_s});
    const std::vector<upgrades::LinkResult> found = runLaterLinks(path);
    // A missing AllowKeyChg row points to upgrade 27, a missing GraphicsAdded row to 39, and the
    // FlgChg and AltName rows to 47 and 49.
    EXPECT_EQ(found[0].highest, 27);
    EXPECT_EQ(found[1].highest, 39);
    EXPECT_EQ(found[2].changeList,
              u"47 - Add of FldChg to Flags Table\r\n49 - Add of TqbExp & AltName to Tables table\r\n"_s);
    // Every field is described once, the ones that kept their rows included.
    EXPECT_EQ(lines(column(u"SELECT lower(FieldName) || ' ' || count(*) FROM Tables WHERE FieldName IN ('AllowKeyChg', "
                           "'AdvPicGraphic', 'GraphicsAdded', 'FlgChg', 'TqbExp', 'AltName') "
                           "GROUP BY TableNum, FieldName ORDER BY FieldName"_s)),
              lines({u"advpicgraphic 1"_s, u"allowkeychg 1"_s, u"altname 1"_s, u"flgchg 1"_s, u"graphicsadded 1"_s,
                     u"tqbexp 1"_s}));
    EXPECT_EQ(lines(column(u"SELECT DISTINCT FlgChg FROM Flags"_s)), lines({u"True"_s}));
    for (const upgrades::LinkResult &r : runLaterLinks(path))
        EXPECT_TRUE(r.upToDate()) << r.changeList.toStdString();
}

TEST_F(LastLinks, ALevel22AdventureIsLeftUntypedForTheCorrectionsToAsk)
{
    const QString path = fixture({23, 24, 25});
    // Even with a font number set, the type must come out as Unknwn and not be worked out from
    // other fields.
    change(path, {u"UPDATE Adventure SET Font = 3"_s});
    const int highest = highestKey(path);
    EXPECT_EQ(runLaterLinks(path).front().changeList,
              u"23 - Add of AdvenType to Adventure Table\r\n24 - Add of Graphics to Adventure Table\r\n"
              "25 - Add of Sound to Adventure Table\r\n"_s);
    // Graphics starts switched off and Sound switched on; inside the joined text they read as 0
    // and 1.
    EXPECT_EQ(lines(column(u"SELECT AdvenType || '|' || Graphics || '|' || Sound FROM Adventure"_s)), lines({u"Unknwn|0|1"_s}));
    EXPECT_EQ(rowsAfter(highest), lines({u"5 AdvenType advarwchar 6 "_s + kLink3,
                                               u"5 Graphics adboolean 0 "_s + kLink3,
                                               u"5 Sound adboolean 0 "_s + kLink3}));
    CloseDatabase();

    // The whole open ends in the corrections, which ask for the type.
    const QString again = fixture({23, 24, 25}, u"Again.tqx"_s);
    open(again);
    EXPECT_EQ(windows().adventureTypeShown, 1);
    EXPECT_EQ(windows().updatingTexts.front(), u"Updating Database to Level V25"_s);
}

TEST_F(LastLinks, AnEmptyAdventureTableStillGetsItsColumnsAndRows)
{
    // These upgrades all add columns to Adventure, so with the table emptied none of them has a
    // row to fill.
    const QString path = fixture({23, 24, 25, 31, 39, 41, 43, 46});
    change(path, {u"DELETE FROM Adventure"_s});
    const int highest = highestKey(path);
    runLaterLinks(path);
    // Filling the new columns must not create an Adventure row.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Adventure"_s).toInt(), 0);
    const std::string added = rowsAfter(highest);
    // By upgrade: one row each for 23, 24 and 25, one for 31, four for 39, two for 41, five for 43
    // and one for 46, 16 in all. The rows are joined without a final line break, hence the + 1.
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n') + 1, 3 + 1 + 4 + 2 + 5 + 1);
    for (const QString &c : {u"AdvenType"_s, u"Sound"_s, u"Charsets"_s, u"GraphicsAdded"_s, u"SortCommands"_s, u"Source"_s})
        EXPECT_TRUE(hasColumn(u"Adventure"_s, c)) << c.toStdString();
}

// Upgrades 26, 32, 33 and 34 change the types of existing columns, so here the data has to stay
// the same while the declared types and sizes change.
TEST_F(LastLinks, RebuildsKeepEveryTextAndWordAndRecordTheNewTypes)
{
    const QString path = fixture({26, 32, 33, 34});
    // A message with the work-file breakers: "|", the stored line mark, CR LF and text beyond one code page.
    const QString message = u"one|two\u0152three\r\nGr\u00FC\u00DFe \u65E5\u672C \U0001F600"_s;
    // The message is bound as a parameter, so its line break and special characters reach the
    // database unaltered.
    change(path, {u"UPDATE SystemMessages SET SMsgMsg = ? WHERE rowid = (SELECT min(rowid) FROM SystemMessages)"_s},
           {message});
    // Reads the four tables through its own connection, so it is called only while the database is
    // closed. The rowid is part of the text, so a rebuild that renumbered the rows would show up
    // as well.
    auto contents = [&] {
        QString text;
        for (const QString &t : {u"SystemMessages"_s, u"Vocabulary"_s, u"Objects"_s, u"ProcessTables"_s}) {
            Connection c;
            OpenOwn(c, path);
            for (const auto &row : c.query(u"SELECT rowid, * FROM "_s + t + u" ORDER BY rowid"_s).rows) {
                for (const QVariant &v : row)
                    text += (v.isNull() ? u"<null>"_s : valueToText(v)) + u'|';
                text += u'\n';
            }
        }
        return text;
    };
    const QString before = contents();

    const std::vector<upgrades::LinkResult> found = runLaterLinks(path);
    EXPECT_EQ(found[0].changeList, u"26 - Change of SystemMessage field SMsgMsg to adLongVarWChar\r\n"_s);
    EXPECT_EQ(found[1].changeList, u"32 - Change of Vocabulary word length to 30\r\n33 - Change of Object word length "
                                   "to 30\r\n34 - Change of Process Tables word length to 30\r\n"_s);
    EXPECT_EQ(lines(column(u"SELECT FieldType FROM Tables WHERE TableNum = 7 AND FieldName = 'smsgmsg'"_s)), lines({u"adlongvarwchar"_s}));
    // DISTINCT reduces the five word fields to a single 30; one field left at its old size would
    // add a second line.
    EXPECT_EQ(lines(column(u"SELECT DISTINCT FieldSize FROM Tables WHERE (TableNum = 8 AND FieldName = 'word') OR "
                     "(TableNum = 4 AND FieldName IN ('objnoun', 'objadject')) OR "
                     "(TableNum = 6 AND FieldName IN ('w1', 'w2'))"_s)), lines({u"30"_s}));
    // The dictionary only describes the columns, so the declared types of the tables themselves
    // are checked too.
    EXPECT_EQ(AdventureConnection().column(u"SystemMessages"_s, u"SMsgMsg"_s)->type.type, AdoType::LongVarWChar);
    EXPECT_EQ(AdventureConnection().column(u"Vocabulary"_s, u"Word"_s)->type.size, 30);
    // The links leave the database open, and contents needs it closed before it reads the file
    // again.
    CloseDatabase();
    EXPECT_EQ(contents(), before);
}

// Upgrade 33 covers two fields, and either of them still at 5 has to be enough for it to run.
TEST_F(LastLinks, AWordSizeLeftAt5InEitherColumnIsMendedInOneOpen)
{
    for (const QString &field : {u"ObjNoun"_s, u"ObjAdject"_s}) {
        SCOPED_TRACE(field.toStdString());
        CloseDatabase();
        const QString path = CreateCurrentDatabase(field + u".tqx"_s);
        // Only the size in the dictionary is altered, and for one field per pass; the other keeps
        // its 30.
        change(path, {u"UPDATE Tables SET FieldSize = 5 WHERE TableNum = 4 AND FieldName = ?"_s}, {field});
        EXPECT_EQ(runLaterLinks(path)[1].changeList, u"33 - Change of Object word length to 30\r\n"_s);
        EXPECT_EQ(lines(column(u"SELECT DISTINCT FieldSize FROM Tables WHERE TableNum = 4 AND FieldName IN ('objnoun', 'objadject')"_s)), lines({u"30"_s}));
        // With both sizes mended in one run, the next one has nothing left to find.
        EXPECT_TRUE(runLaterLinks(path)[1].upToDate());
    }
}

// Outside developer mode only the Char templates of the folder are loaded; in developer mode the
// other .tpl files are loaded as well.
TEST_F(LastLinks, Upgrade35LoadsTheFoldersTemplatesOnce)
{
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        CloseDatabase();
        const QString path = fixture({35}, developer ? u"Dev.tqx"_s : u"Castle.tqx"_s);
        const QString folder = QFileInfo(path).absolutePath();
        // Clears out templates already in the folder, such as those of the previous pass. They
        // would otherwise be loaded and add rows that are not expected.
        for (const QString &f : QDir(folder).entryList({u"*.tpl"_s, u"*.TPL"_s, u"*.Tpl"_s}, QDir::Files))
            QFile::remove(folder + u'/' + f);
        writeFile(folder + u"/Char1500.tpl"_s, "PAPER 1\r\n");
        writeFile(folder + u"/Else.tpl"_s, "INK 7\r\n");
        // Case-blind on every system, and the lines as the printing keeps them.
        writeFile(folder + u"/Char1125.TPL"_s, "! a comment\r\n  INK   0  \r\n\r\n");
        writeFile(folder + u"/notes.txt"_s, "INK 1\r\n");
        // A folder whose name ends in .tpl must not be taken for a template, and neither must the
        // .txt file above.
        QDir().mkpath(folder + u"/Folder.tpl"_s);
        coreState().DeveloperMode = developer;
        // In developer mode the upgrade also shows its change list, so that prompt has to be
        // announced before the links run.
        if (developer)
            test::prompts().expectMessage(u"35 - Add of Templates table"_s);
        const int highest = highestKey(path);
        EXPECT_EQ(runLaterLinks(path)[1].changeList, u"35 - Add of Templates table\r\n"_s);
        // Char1125 comes first although it was written last, so the rows follow the file names and
        // not the order in which the files were made.
        QStringList expected{u"Char1125|INK 0"_s, u"Char1500|PAPER 1"_s};
        if (developer)
            expected << u"Else|INK 7"_s;
        EXPECT_EQ(lines(column(u"SELECT TempName || '|' || Commands FROM Templates ORDER BY rowid"_s)), lines(expected));
        EXPECT_EQ(rowsAfter(highest), lines({u"35 TempName advarwchar 50 1 YN1NNNNNNNNNNN0 0//N"_s,
                                                   u"35 Commands adlongvarwchar 0 1 NN0NNNNNNNNNNN0 0//N"_s}));
        coreState().DeveloperMode = false;
        // The clean-up at the top of the loop lists files only and would leave this folder behind.
        QDir(folder + u"/Folder.tpl"_s).removeRecursively();
    }
}

// The dictionary rows of Templates are kept and only the table is dropped. Upgrade 35 must then
// create the table without describing it again.
TEST_F(LastLinks, TemplatesRecordedWithoutTheirTableGetAnEmptyTable)
{
    const QString path = CreateCurrentDatabase();
    change(path, {u"DROP TABLE Templates"_s});
    writeFile(QFileInfo(path).absolutePath() + u"/Char1500.tpl"_s, "PAPER 1\r\n");
    const int highest = highestKey(path);
    EXPECT_EQ(runLaterLinks(path)[1].changeList, u"35 - Add of Templates table\r\n"_s);
    // The template file written above must not be loaded in this case, so the table stays empty.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Templates"_s).toInt(), 0);
    EXPECT_TRUE(rowsAfter(highest).empty());
    EXPECT_TRUE(runLaterLinks(path)[1].upToDate());
}

TEST_F(LastLinks, Upgrade37ReloadsTheCatalogueOnlyFromAWholeSection)
{
    const QString path = fixture({37});
    // Made now, while the definitions file is still unedited. Upgrade 44 is missing as well, so
    // the failure of 37 has to stop the link before its later upgrade can leave anything behind.
    const QString broken = fixture({37, 44}, u"Broken.tqx"_s);
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // A tree name with an apostrophe is stored as it stands, bound and not spliced.
    editDefinitions("|Locations|", "|Player's Locations|");
    // A row that the definitions file does not list. It has to be gone afterwards, as the
    // catalogue is replaced and not added to.
    change(path, {u"INSERT INTO DataBases (DbNum, DBName) VALUES (3, 'Unlisted')"_s});
    const int highest = highestKey(path);
    runLaterLinks(path);
    EXPECT_EQ(lines(column(u"SELECT count(*) FROM DataBases WHERE DBName = 'Unlisted'"_s)), lines({u"0"_s}));
    // The doubled apostrophe is how SQL writes a single one inside a text, so the name looked for
    // is Player's Locations.
    EXPECT_EQ(lines(column(u"SELECT count(*) FROM DataBases WHERE dbtreename = 'Player''s Locations'"_s)), lines({u"1"_s}));
    EXPECT_EQ(lines(column(u"SELECT count(*) FROM DataBases WHERE TableType IS NULL OR TableType = ''"_s)), lines({u"0"_s}));
    EXPECT_EQ(rowsAfter(highest), (u"11 TableType advarwchar 5 "_s + kLink4Hidden).toStdString());
    CloseDatabase();

    // Without the section nothing of the link stays, the old catalogue included.
    writeFile(coreState().DefinitionsPath, original);
    editDefinitions("::ORVDATABASE\r\n", "::ORVDATABASES\r\n");
    const QString before = DumpDatabase(broken);
    databaseState().DatabasePath = broken;
    ReKeyDatabase(broken);
    // The links are called one by one because the second one throws, and runLaterLinks would then
    // return nothing to check. The first has nothing to do, as only 37 and 44 are missing.
    EXPECT_TRUE(upgrades::UpgradeV21To31().upToDate());
    try {
        upgrades::UpgradeV32To44();
        ADD_FAILURE() << "the link went through";
    } catch (const OrvixError &e) {
        EXPECT_TRUE(e.message().contains(u"37 - Add of TableType"_s)) << e.message().toStdString();
    }
    // The file is closed before it is dumped again, so the comparison shows what was really
    // stored.
    CloseDatabase();
    EXPECT_EQ(DumpDatabase(broken), before);
}

TEST_F(LastLinks, CodeLinesFindTheirRowsByNumberAndABadNumberStopsTheLink)
{
    const QString path = fixture({44, 45});
    const QByteArray original = FileBytes(coreState().DefinitionsPath);
    // A later line for the same code wins; a code no row has changes nothing.
    editDefinitions("0|Grand Piano|Courier New|8|#|chr|1|CH\r\n",
                    "0|Grand Piano|Courier New|8|#|chr|1|CH\r\n0|x|x|8|hash|sharp|2|SE\r\n"
                    "900|x|x|8|none|none|0|FO\r\n");
    // The opposite case to code 900: a row that no line of the definitions mentions. Its tags have
    // to stay Null.
    change(path, {u"INSERT INTO Codes (CodeNum, VoiceName) VALUES (901, 'unlisted')"_s});
    runLaterLinks(path);
    EXPECT_EQ(lines(column(u"SELECT OrvixTag || ACETag || OrvixTagParam || OrvixTagVal FROM Codes WHERE CodeNum = 0"_s)), lines({u"hashsharp2SE"_s}));
    EXPECT_EQ(lines(column(u"SELECT count(*) FROM Codes WHERE CodeNum = 900"_s)), lines({u"0"_s}));
    // COALESCE turns each Null into text, since one Null would otherwise make the whole joined
    // value Null.
    EXPECT_EQ(lines(column(u"SELECT COALESCE(OrvixTag, '<null>') || COALESCE(OrvixTagVal, '<null>') FROM Codes WHERE CodeNum = 901"_s)), lines({u"<null><null>"_s}));
    CloseDatabase();

    int n = 0;
    // None of these is a number. The first would match every row if it were put into a WHERE
    // clause as text, so it has to be refused instead of changing all the codes.
    for (const QByteArray &bad : {QByteArray("1 or 1=1"), QByteArray("x"), QByteArray("")}) {
        SCOPED_TRACE(bad.toStdString());
        writeFile(coreState().DefinitionsPath, original);
        // Each bad value gets a database of its own, from Broken1 to Broken3, so no pass meets the
        // file of an earlier one.
        const QString broken = fixture({44}, u"Broken"_s + QString::number(++n) + u".tqx"_s);
        // The line break in front ties the match to the start of a line, so a code such as 11
        // could not be caught by its last digit.
        editDefinitions("\r\n1|Bright Piano|", "\r\n" + bad + "|Bright Piano|");
        const QString before = DumpDatabase(broken);
        databaseState().DatabasePath = broken;
        ReKeyDatabase(broken);
        // Its result is not needed, but the first link runs before the second here just as it does
        // in the chain.
        upgrades::UpgradeV21To31();
        try {
            upgrades::UpgradeV32To44();
            ADD_FAILURE() << "the link went through";
        } catch (const OrvixError &e) {
            EXPECT_TRUE(e.message().contains(u"44 - Add of OrvixTag"_s)) << e.message().toStdString();
        }
        CloseDatabase();
        EXPECT_EQ(DumpDatabase(broken), before);
        writeFile(coreState().DefinitionsPath, original);
    }
}

TEST_F(LastLinks, PicturesInsideTheDatabaseStartAsNotStored)
{
    const QString path = fixture({39, 40, 41, 42});
    // The paths are set beforehand to show that they are kept, and that they are not copied into
    // the new Old fields.
    change(path, {u"UPDATE Adventure SET AdvPicLoc = 'about.png', DefPicLoc = 'def.png'"_s,
                  u"UPDATE Locations SET PicLoc = 'room.png'"_s});
    const int highest = highestKey(path);
    EXPECT_EQ(runLaterLinks(path)[1].highest, 42);
    // Reads as AdvPicGraphic 1, DefPicGraphic 1, GraphicsInDB 0 and GraphicsAdded 0, then two old
    // paths of one space each, then the two untouched paths.
    EXPECT_EQ(lines(column(u"SELECT AdvPicGraphic || DefPicGraphic || GraphicsInDB || GraphicsAdded || '|' || OldAdvPicLoc || "
                     "'|' || OldDefPicLoc || '|' || AdvPicLoc || DefPicLoc FROM Adventure"_s)), lines({u"1100| | |about.pngdef.png"_s}));
    EXPECT_EQ(lines(column(u"SELECT DISTINCT PicGraphic || '|' || OldPicLoc || '|' || PicLoc FROM Locations"_s)), lines({u"1| |room.png"_s}));
    // The rows follow the order of the upgrades: four for 39, the Locations field for 40, two for
    // 41 and the Locations field for 42.
    EXPECT_EQ(rowsAfter(highest),
              lines({u"5 AdvPicGraphic adlongvarbinary 0 "_s + kLink4Shown,
                           u"5 DefPicGraphic adlongvarbinary 0 "_s + kLink4Shown,
                           u"5 GraphicsInDB adboolean 0 "_s + kLink4Shown, u"5 GraphicsAdded adboolean 0 "_s + kLink4Shown,
                           u"1 PicGraphic adlongvarbinary 0 "_s + kLink4Shown, u"5 OldAdvPicLoc adVarWChar 0 "_s + kLink4Shown,
                           u"5 OldDefPicLoc adVarWChar 0 "_s + kLink4Shown, u"1 OldPicLoc adVarWChar 0 "_s + kLink4Shown}));
    // The corrections' test for text rows finds the mixed-case type names.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM Tables WHERE FieldType = 'advarwchar' AND FieldName LIKE 'Old%'"_s).toInt(), 3);
}

// The first part runs the links directly and checks what the last one hands on; the second goes
// through open, to see the messages and the corrections as well.
TEST_F(LastLinks, TheLastLinksChangeListAndItsHandOver)
{
    {
        const QString path = fixture({45, 49});
        const upgrades::LinkResult last = runLaterLinks(path).back();
        EXPECT_EQ(last.changeList,
                  u"45 - Add of OrvixTagParam & OrvixTagVal to Codes table\r\n49 - Add of TqbExp & AltName to Tables table\r\n"_s);
        // The marker carries the highest upgrade applied, so 45 and 49 together give V49.
        EXPECT_EQ(coreState().UpgradeMarker, u"V49"_s);
        CloseDatabase();
    }
    // Only 47: its line as the program has always spelled it, then the corrections once.
    const QString path = fixture({47}, u"Flags.tqx"_s);
    // The expected change list is shown as a message in developer mode. The flag is shared state,
    // so it is switched off again right after the open.
    coreState().DeveloperMode = true;
    test::prompts()
        .expectMessage(u"47 - Add of FldChg to Flags Table\r\n"_s)
        .expectMessage(u"50 - .Ini file changed"_s); // an old file's definitions date
    open(path);
    coreState().DeveloperMode = false;
    EXPECT_EQ(windows().updatingTexts.front(), u"Updating Database to Level V47"_s);
    EXPECT_FALSE(windows().updatingVisible);
}

// Takes out all 50 upgrades, opens the database once and compares the outcome with a newly made
// one, first by structure and dictionary, then by playing both.
TEST_F(LastLinks, TheOldestLayoutOpensInOneGoAsANewDatabaseAndPlays)
{
    // The same name in another folder: the adventure's save name comes from it.
    QDir().mkpath(tempPath(u"new"_s));
    const QString fresh = tempPath(u"new/Castle.tqx"_s);
    // QFile::rename fails when the target exists, so a copy from an earlier run has to go first.
    QFile::remove(fresh);
    ASSERT_TRUE(QFile::rename(CreateCurrentDatabase(), fresh));
    QList<int> all;
    for (int n = 1; n <= 50; ++n)
        all << n;
    const QString path = fixture(all);
    test::prompts().expectMessage(u"Your Database is being updated to Version 4."_s);
    // The corrections ask for the adventure type of the untyped database: the user picks the new one's.
    bool graphics = false;
    bool charSets = false;
    {
        Connection c;
        // The settings are read from the new database so that the simulated choice below gives the
        // old one the same values, and the two remain comparable.
        OpenOwn(c, fresh);
        graphics = c.scalar(u"SELECT Graphics FROM Adventure"_s).toBool();
        charSets = c.scalar(u"SELECT CharSets FROM Adventure"_s).toBool();
    }
    // Stands in for the user's choice in the type window. It refers to local variables of this
    // test, which is why it is taken away again after the open.
    windows().onChooseAdventureType = [&] {
        coreState().AdventureType = u"ORV"_s;
        coreState().AdventureTypeLower = u"orv"_s;
        coreState().UseGraphics = graphics;
        coreState().UseCharSets = charSets;
    };

    open(path);
    CloseDatabase();
    windows().onChooseAdventureType = {};
    // Every link that found something, then the corrections, once, last.
    EXPECT_EQ(windows().updatingTexts,
              (QStringList{u"Updating Database to Level V10"_s, u"Updating Database to Level V20"_s,
                           u"Updating Database to Level V31"_s, u"Updating Database to Level V44"_s,
                           u"Updating Database to Level V50"_s, u"Correcting Database"_s}));

    // Schema and dictionary as a projection: the tables and their columns,
    // and per field its attributes; the upgrades' own type names and sizes
    // are their own.
    auto project = [](const QString &file) {
        Connection c;
        OpenOwn(c, file);
        QStringList lines;
        for (const QString &table : c.tableNames()) {
            for (const ColumnInfo &col : c.columns(table))
                lines << table.toLower() + u"."_s + col.name.toLower();
        }
        // TableKey and FieldSize are left out on purpose, as both may differ between the two
        // databases. The field type has to stay last in the list, because the exception below
        // replaces the last value.
        for (const auto &row :
             c.query(u"SELECT TableNum, lower(FieldName), Search, See, Export, Expand, AllowAdd, AllowAddBef, "
                     "AllowDelete, AllowEdit, AllowLoad, AllowSave, AllowPrint, AllowPrPre, AllowKeyChg, AllowImpExp, "
                     "AllowExp, GridWidth, TqbExp, AltName, AllowChgSort, lower(TableName), lower(FieldType) FROM Tables"_s)
                 .rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << (v.isNull() ? u"<null>"_s : valueToText(v));
            // The codes' size fields keep the types their upgrades (15 and 45) have always given them.
            if (fields.at(0) == u"31"_s && (fields.at(1) == u"fontsize"_s || fields.at(1) == u"orvixtagparam"_s))
                fields.last() = u"*"_s;
            lines << u"dictionary: "_s + fields.join(u'|');
        }
        lines.sort();
        return lines;
    };
    const QStringList upgraded = project(path);
    const QStringList expected = project(fresh);
    // The differences are collected in both directions, so a failure shows what the upgrades added
    // too much and what they left out.
    QStringList onlyUpgraded;
    QStringList onlyNew;
    for (const QString &line : upgraded) {
        if (!expected.contains(line))
            onlyUpgraded << line;
    }
    for (const QString &line : expected) {
        if (!upgraded.contains(line))
            onlyNew << line;
    }
    EXPECT_TRUE(onlyUpgraded.isEmpty() && onlyNew.isEmpty())
        << "upgraded only:\n" << onlyUpgraded.join(u'\n').toStdString() << "\nnew only:\n"
        << onlyNew.join(u'\n').toStdString();

    // A second open finds nothing to do.
    windows().updatingTexts.clear();
    open(path);
    CloseDatabase();
    EXPECT_TRUE(windows().updatingTexts.isEmpty()) << windows().updatingTexts.join(u", "_s).toStdString();

    // And it plays as the new database does.
    auto play = [](const QString &file) {
        PlayHarness game;
        // The same prompts in both games.
        coreState().RandomGenerator.emplace(41u);
        databaseState().DatabasePath = file;
        // The engine is started without a call to open, so the path and the password derived from
        // it are set by hand.
        databaseState().DatabasePassword = DerivedPassword(file);
        EXPECT_TRUE(game.engine.start());
        game.host.runWaits();
        const QString transcript = game.play({u"LOOK"_s, u"I"_s, u"N"_s, u"S"_s, u"E"_s, u"W"_s, u"GET LAMP"_s});
        CloseDatabase();
        return transcript;
    };
    const std::string played = play(path).toStdString();
    // Two empty transcripts would be equal as well. Finding the first command in the text shows
    // that the game really took its input.
    EXPECT_NE(played.find("LOOK"), std::string::npos);
    EXPECT_EQ(played, play(fresh).toStdString());
}

} // namespace
