// The table browser's rules without the window: the tree chosen from the
// catalogue, the grid's columns from the dictionary, the captions and
// switches of the Edit menu, and the views of new adventures of each type.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"
#include "dbcreate/CreateNewDatabase.h"
#include "ide/AdventureFiles.h"
#include "ide/GridLayout.h"
#include "ide/IdeMenus.h"
#include "ide/TableTree.h"
#include "ide/TableViews.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// One row of the databases table. open() writes the name into both DBName and dbtreename and gives
// every row the same icon key, so a case sets only what the tree rules look at.
struct CatalogueRow
{
    // Not unique: the three process rows share 6. A row numbered 35 marks the catalogue as the
    // current one.
    int dbnum;
    QString name;
    // Key of the node this one hangs under. The Adventure row with parent 0_ becomes the root,
    // whose parentKey comes back empty and whose text is the adventure's name.
    QString parent;
    QString key;
    int sort;
    // Letters that decide who sees the row. Brenn shows KJZ but not KZ, while ORV and Orvix show
    // both; C needs character sets, G pictures and D developer mode, and X stays hidden even from
    // the developer.
    QString type;
};

// The catalogue of the definitions file, cut to the rows that show each rule.
std::vector<CatalogueRow> standardCatalogue()
{
    // Tests take rows out by position: the last two are dropped to make the older catalogue, and
    // the third, Objects, to test a table that is missing. Adding or moving rows here means
    // checking those places too.
    return {
        {5, u"Adventure"_s, u"0_"_s, u"1_"_s, 0, u"KJZ"_s},
        {1, u"Locations"_s, u"1_"_s, u"2_"_s, 1, u"KJZ"_s},
        {4, u"Objects"_s, u"1_"_s, u"3_"_s, 2, u"KJZ"_s},
        {6, u"Process 0 (Response)"_s, u"1_"_s, u"6_"_s, 5, u"KJZ"_s},
        {6, u"Process 2"_s, u"1_"_s, u"8_"_s, 7, u"KZ"_s},
        {6, u"Process 3 and above"_s, u"1_"_s, u"9_"_s, 8, u"KZ"_s},
        {15, u"Process Descriptions"_s, u"1_"_s, u"13_"_s, 12, u"KJZ"_s},
        {33, u"Character Sets"_s, u"1_"_s, u"14_"_s, 13, u"C"_s},
        {34, u"Graphics"_s, u"1_"_s, u"15_"_s, 14, u"G"_s},
        {12, u"Tables"_s, u"1_"_s, u"16_"_s, 15, u"D"_s},
        {35, u"Keyboard Templates"_s, u"1_"_s, u"23_"_s, 22, u"D"_s},
        {9, u"Never"_s, u"1_"_s, u"24_"_s, 23, u"X"_s},
    };
}

// One row of the tables table, the dictionary that describes a field of a data table. open()
// numbers the rows itself from 1 and writes 0 as their Export value.
struct DictionaryRow
{
    int tableNum;
    QString field;
    // 0 hides the column always, 1 shows it, and 2 shows it in developer mode only.
    int see;
    // Y lets the column have a width, stored or worked out from its data; with N the layout
    // reports a width of 0.
    QString expand;
    // Stored width in twips. 0 means none is stored, so an expandable column is measured from its
    // data.
    int gridWidth;
    // Caption of the column; when Null the field's own name is used.
    QString altName;
    QString search;
};

// What open() builds a database from. A test changes the parts its case turns on and may open the
// same fixture again after further changes.
struct Fixture
{
    QString type = u"ORV"_s;
    bool graphics = true;
    bool charSets = true;
    std::vector<CatalogueRow> catalogue = standardCatalogue();
    std::vector<DictionaryRow> dictionary;
    std::vector<QVariantList> objects;
    // Entries are numbered from 10, so the default 3 gives 10, 11 and 12, and the next free number
    // is 13.
    int processEntries = 3;
    QString sortObjects = u"objnum"_s;
};

// Writes the fixture to a new database, makes it the open one and sets the adventure type in the
// core state to match. Developer mode is left alone, so a test sets that itself.
void open(const Fixture &f)
{
    std::vector<QVariantList> catalogue;
    for (const CatalogueRow &r : f.catalogue)
        catalogue.push_back({r.dbnum, r.name, r.name, r.parent, r.key, u"Book17"_s, r.sort, r.type});
    std::vector<QVariantList> dictionary;
    int key = 1;
    for (const DictionaryRow &r : f.dictionary)
        dictionary.push_back({key++, r.tableNum, r.field, r.see, r.expand, r.gridWidth, r.altName, r.search, 0});
    // The key row of table 35 tells the current catalogue from the older one.
    if (std::any_of(f.catalogue.begin(), f.catalogue.end(), [](const CatalogueRow &r) { return r.dbnum == 35; }))
        dictionary.push_back({key++, 35, u"tempname"_s, 1, u"N"_s, 0, QString(), u"N"_s, 1});
    std::vector<QVariantList> process;
    // The second value is the process number, which runs through 0 to 3 in turn.
    for (int i = 0; i < f.processEntries; ++i)
        process.push_back({i + 10, i % 4});
    // Counts over the whole run, so that a second open() in one test gets a file name of its own.
    static int made = 0;
    core::CloseDatabase();
    // The order of the object columns matters: tests read them by index, from 0 for objnum and 1
    // for objdesc to 5 for objsecret and 6 for objnote. Vocabulary has no rows, which the tree
    // test relies on.
    UseDatabase(CreateTestDatabase(tempPath(u"Browse"_s + QString::number(++made) + u".tqx"_s),
        {{u"adventure"_s,
          {Text(u"AdvName"_s), Text(u"AdvenType"_s), Boolean(u"Graphics"_s), Boolean(u"CharSets"_s),
           Text(u"sortobjects"_s)},
          {{u"The Tale"_s, f.type, f.graphics, f.charSets, f.sortObjects}}},
         {u"databases"_s,
          {SmallInt(u"dbnum"_s), Text(u"DBName"_s), Text(u"dbtreename"_s), Text(u"dbtreeparent"_s),
           Text(u"dbtreekey"_s), Text(u"dbtreeiconkey"_s), SmallInt(u"dbtreesort"_s), Text(u"tabletype"_s)},
          catalogue},
         {u"tables"_s,
          {SmallInt(u"TableKey"_s), SmallInt(u"TableNum"_s), Text(u"FieldName"_s), TinyInt(u"See"_s),
           Text(u"Expand"_s), SmallInt(u"GridWidth"_s), Text(u"AltName"_s), Text(u"Search"_s),
           TinyInt(u"Export"_s)},
          dictionary},
         {u"processtables"_s, {SmallInt(u"CaNum"_s), SmallInt(u"estype"_s)}, process},
         {u"vocabulary"_s, {SmallInt(u"VocIndex"_s), Text(u"Word"_s)}, {}},
         {u"objects"_s,
          {SmallInt(u"objnum"_s), Text(u"objdesc"_s, 255), SmallInt(u"objweight"_s), Text(u"objadject"_s),
           Text(u"objattr"_s), Text(u"objsecret"_s), Text(u"objnote"_s, 255)},
          f.objects}}));
    core::FillTableSlots();
    // The type is held in two spellings, which have to change together.
    core::coreState().AdventureType = f.type;
    core::coreState().AdventureTypeLower = f.type.toLower();
}

// The keys in the order of the nodes, so a comparison checks the order of the tree as well as what
// is in it.
QStringList treeKeys(const ide::TableTreeResult &tree)
{
    QStringList keys;
    for (const ide::TreeNode &node : tree.nodes)
        keys << node.key;
    return keys;
}

// Developer mode belongs to the whole process, not to a test. It is switched off before and after
// each one, so a test that turns it on and then stops at a failed ASSERT does not change the next.
class TableBrowser : public ::testing::Test
{
protected:
    void SetUp() override { core::coreState().DeveloperMode = false; }
    void TearDown() override { core::coreState().DeveloperMode = false; }
};

TEST_F(TableBrowser, TreeFollowsTypeSwitchesAndDeveloperMode)
{
    struct Case
    {
        const char *name;
        QString type;
        // The first two go into the adventure's row through the fixture, the third into the core
        // state once the database is open.
        bool graphics, charSets, developer;
        QStringList keys;
    };
    const Case cases[] = {
        {"Brenn hides KZ", u"Brenn"_s, false, false, false, {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"13_"_s}},
        {"ORV shows KZ", u"ORV"_s, false, false, false,
         {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"8_"_s, u"9_"_s, u"13_"_s}},
        {"Orvix with switches", u"Orvix"_s, true, true, false,
         {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"8_"_s, u"9_"_s, u"13_"_s, u"14_"_s, u"15_"_s}},
        {"pictures only", u"Orvix"_s, true, false, false,
         {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"8_"_s, u"9_"_s, u"13_"_s, u"15_"_s}},
        {"developer", u"Brenn"_s, false, true, true,
         {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"13_"_s, u"14_"_s, u"16_"_s, u"23_"_s}},
        // A type the program does not know takes ORV's rows rather than losing the tree.
        {"unknown type", u"Quill"_s, false, false, false,
         {u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"8_"_s, u"9_"_s, u"13_"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.type = c.type;
        f.graphics = c.graphics;
        f.charSets = c.charSets;
        open(f);
        core::coreState().DeveloperMode = c.developer;
        // Values no count could give, so it shows whether LoadTreeView wrote to them.
        int nextCaNum = -5, nextVocIndex = -7;
        const ide::TableTreeResult tree = ide::LoadTreeView(nextCaNum, nextVocIndex);
        EXPECT_EQ(treeKeys(tree), c.keys);
        // Stops here on an empty tree, as front() below needs a node.
        ASSERT_FALSE(tree.nodes.empty());
        EXPECT_EQ(tree.nodes.front().text, u"The Tale"_s);
        EXPECT_TRUE(tree.nodes.front().parentKey.isEmpty());
        EXPECT_TRUE(tree.showProcDesc);
        EXPECT_TRUE(tree.skippedKeys.isEmpty());
        // One above the highest entry, 12.
        EXPECT_EQ(nextCaNum, 13);
        EXPECT_EQ(nextVocIndex, -7); // an empty Vocabulary leaves it
        // The fallback to ORV's rows does not rewrite the type: Quill is still Quill afterwards.
        EXPECT_EQ(core::coreState().AdventureType, c.type);
    }
}

TEST_F(TableBrowser, OlderCatalogueAndDamagedRows)
{
    // Without table 35 the older rules hold and only tree orders below 16 come.
    Fixture older;
    // Drops the Never row, which leaves Keyboard Templates last for the next line to take out.
    // With table 35 gone, open() adds no tempname row to the dictionary either.
    older.catalogue.pop_back();
    older.catalogue.erase(older.catalogue.end() - 1);
    // Order 16 is the first one too high, while Tables with order 15 still comes.
    older.catalogue.push_back({16, u"High"_s, u"1_"_s, u"30_"_s, 16, u"KJZ"_s});
    older.type = u"Brenn"_s;
    older.graphics = false;
    open(older);
    int a = 0, b = 0;
    ide::TableTreeResult tree = ide::LoadTreeView(a, b);
    EXPECT_FALSE(tree.showProcDesc);
    // Tables (16_) appears although developer mode is off, unlike under the current rules. The two
    // KZ rows are still hidden from Brenn, and Graphics is missing because pictures are off.
    EXPECT_EQ(treeKeys(tree), (QStringList{u"1_"_s, u"2_"_s, u"3_"_s, u"6_"_s, u"13_"_s, u"14_"_s, u"16_"_s}));

    // An orphan row and a key used twice are left out and named, the rest is built.
    Fixture damaged;
    // No row has the key 77_, so there is nothing to hang this one under.
    damaged.catalogue.push_back({2, u"Orphan"_s, u"77_"_s, u"40_"_s, 9, u"KJZ"_s});
    // The key 2_ already belongs to Locations.
    damaged.catalogue.push_back({7, u"Twice"_s, u"1_"_s, u"2_"_s, 10, u"KJZ"_s});
    damaged.processEntries = 0;
    open(damaged);
    int nextCaNum = 42;
    tree = ide::LoadTreeView(nextCaNum, b);
    EXPECT_EQ(tree.skippedKeys, (QStringList{u"40_"_s, u"2_"_s}));
    // The nine rows an ORV adventure shows with both switches on and developer mode off: 1_, 2_,
    // 3_, 6_, 8_, 9_, 13_, 14_ and 15_.
    EXPECT_EQ(tree.nodes.size(), 9u);
    EXPECT_EQ(nextCaNum, 42); // no process entries: left as it was
}

TEST_F(TableBrowser, ColumnsFollowTheDictionary)
{
    Fixture f;
    f.type = u"Brenn"_s;
    // objweight and objattr have no row here on purpose. They show under ORV further down, so a
    // missing dictionary row does not hide a column.
    f.dictionary = {
        {4, u"objnum"_s, 1, u"N"_s, 0, u"Object"_s, u"Y"_s},
        {4, u"objdesc"_s, 1, u"Y"_s, 0, u"Description"_s, u"Y"_s},
        {4, u"objadject"_s, 1, u"Y"_s, 0, QString(), u"N"_s},
        {4, u"objsecret"_s, 0, u"N"_s, 0, QString(), u"Y"_s},
        {4, u"objnote"_s, 2, u"Y"_s, 1500, QString(), u"N"_s},
    };
    // The lengths drive the widths below: objdesc is at most 50 characters long, objadject 3 and
    // objnote 70.
    f.objects = {{0, u"A lamp"_s, 1, u"OLD"_s, u"C"_s, u"x"_s, u"n"_s},
                 {1, QString(50, u'w'), 2, u"NEW"_s, QString(), u"y"_s, QString(70, u'n')}};
    open(f);

    // Opens the Objects slot afresh each time, so the layout follows the database open at that
    // moment and any width stored since. The -1 stands where a process view would give its process
    // number.
    auto layout = [](int currentSet) {
        core::OpenTable(core::Slot::Objects, u"*"_s);
        return ide::SetupGridLayout(core::SlotRecordset(core::Slot::Objects), currentSet, -1);
    };
    ide::GridLayout grid = layout(4);
    EXPECT_EQ(grid.tableNum, 4);
    EXPECT_EQ(grid.caption, u"Objects - 2 records"_s);
    QStringList hidden, captions;
    for (const ide::GridColumnLayout &c : grid.columns) {
        if (c.hidden)
            hidden << c.fieldName;
        captions << c.caption;
    }
    // See 0 always, See 2 outside developer mode, and Brenn's three object columns.
    EXPECT_EQ(hidden, (QStringList{u"objweight"_s, u"objadject"_s, u"objattr"_s, u"objsecret"_s, u"objnote"_s}));
    EXPECT_EQ(captions.first(), u"Object"_s);
    EXPECT_EQ(captions.at(1), u"Description"_s);
    EXPECT_EQ(captions.at(5), u"objsecret"_s);
    // The longest of 50 characters gives the most; a stored width is kept whatever the data.
    EXPECT_EQ(grid.columns.at(1).widthTwips, 4320);
    EXPECT_TRUE(grid.columns.at(1).computed);
    // Three characters would need 360 twips, which is raised to the least width of 960.
    EXPECT_EQ(grid.columns.at(3).widthTwips, 960);
    // Its 70 characters would give 4320 if they were measured.
    EXPECT_EQ(grid.columns.at(6).widthTwips, 1500);
    EXPECT_FALSE(grid.columns.at(6).computed);
    // objnum has N for Expand.
    EXPECT_EQ(grid.columns.at(0).widthTwips, 0);

    // Stays on for the rest of this test, through both later calls of open(). Developer mode
    // brings back objnote with its See of 2, and the ORV type brings back Brenn's three.
    core::coreState().DeveloperMode = true;
    f.type = u"ORV"_s;
    open(f);
    grid = layout(4);
    hidden.clear();
    for (const ide::GridColumnLayout &c : grid.columns) {
        if (c.hidden)
            hidden << c.fieldName;
    }
    EXPECT_EQ(hidden, QStringList{u"objsecret"_s});

    // Only expandable fields keep a width; it is read back the next time.
    EXPECT_TRUE(ide::StoreGridWidth(4, u"OBJDESC"_s, 2000));
    // objnum is refused for its N and nosuch for having no dictionary row. The call before found
    // objdesc although it was written in capitals.
    EXPECT_FALSE(ide::StoreGridWidth(4, u"objnum"_s, 2000));
    EXPECT_FALSE(ide::StoreGridWidth(4, u"nosuch"_s, 2000));
    grid = layout(4);
    EXPECT_EQ(grid.columns.at(1).widthTwips, 2000);
    EXPECT_EQ(grid.columns.at(0).widthTwips, 0);

    // A table the catalogue lacks is looked up under its own number; empty rows give 960.
    f.objects.clear();
    // The third row of the standard catalogue is Objects.
    f.catalogue.erase(f.catalogue.begin() + 2);
    open(f);
    grid = layout(4);
    EXPECT_EQ(grid.tableNum, 4);
    // Only the end is checked, since the catalogue no longer has a name for this table.
    EXPECT_TRUE(grid.caption.endsWith(u" - 0 records"_s));
    // The 2000 stored above went into the earlier database; this one is new and has no width for
    // objdesc.
    EXPECT_EQ(grid.columns.at(1).widthTwips, 960);
    EXPECT_EQ(grid.columns.at(3).widthTwips, 960);
}

TEST_F(TableBrowser, WidthsAndTwips)
{
    // A character counts 120 twips, held between 960 and 4320: 9 characters give 1080, 8 or fewer
    // the least, and 36 or more the most.
    EXPECT_EQ(ide::ExpandedWidthTwips(0), 960);
    EXPECT_EQ(ide::ExpandedWidthTwips(8), 960);
    EXPECT_EQ(ide::ExpandedWidthTwips(9), 1080);
    EXPECT_EQ(ide::ExpandedWidthTwips(36), 4320);
    EXPECT_EQ(ide::ExpandedWidthTwips(500), 4320);
    EXPECT_EQ(ide::TwipsToPixels(960, 15), 64);
    // 1000 / 15 is 66.67, so the result is rounded to the nearest pixel, not cut.
    EXPECT_EQ(ide::TwipsToPixels(1000, 15), 67);
    // With 0 twips to a pixel the width is returned as it came instead of being divided.
    EXPECT_EQ(ide::TwipsToPixels(960, 0), 960);
    EXPECT_EQ(ide::PixelsToTwips(64, 15), 960);
}

TEST_F(TableBrowser, ViewsTagsAndKeyRows)
{
    // Tags 0 and 10 both show the settings, 5-8 the four process views.
    EXPECT_EQ(ide::ViewOfTag(0)->menuName, u"mnuViewAdventure"_s);
    EXPECT_EQ(ide::ViewOfTag(10)->menuName, u"mnuViewAdventure"_s);
    EXPECT_EQ(ide::ViewOfTag(7)->menuName, u"mnuViewProcess2"_s);
    EXPECT_EQ(ide::ViewOfTag(7)->esNum, 2);
    EXPECT_EQ(ide::ViewOfTag(22)->menuName, u"mnuViewTemplate"_s);
    // A tag without a view gives an empty result, so a caller has to test it before using ->.
    EXPECT_FALSE(ide::ViewOfTag(23));
    EXPECT_FALSE(ide::ViewOfTag(-1));
    // Process number 7 has no view of its own and lands in the one for 3 and above.
    EXPECT_EQ(ide::ViewOf(6, 7)->menuName, u"mnuViewProcess3"_s);

    const auto rows = core::Recordset::fromRows({{u"canum"_s, core::AdoType::SmallInt}},
                                                {{3}, {QVariant()}, {9}, {5}});
    // The last two arguments are the key wanted and the one to fall back on. 5 is found in row 3
    // although the fallback 9 stands earlier, in row 2.
    EXPECT_EQ(ide::FindKeyRow(*rows, u"canum"_s, 5, 9), 3);
    // No row holds 4, so the fallback 9 decides.
    EXPECT_EQ(ide::FindKeyRow(*rows, u"canum"_s, 4, 9), 2);
    EXPECT_EQ(ide::FindKeyRow(*rows, u"canum"_s, 4, 0), -1); // a Null key is no 0
    // A column the records do not have, or an empty column name, finds no row and is no error.
    EXPECT_EQ(ide::FindKeyRow(*rows, u"locnum"_s, 3, 3), -1);
    EXPECT_EQ(ide::FindKeyRow(*rows, QString(), 3, 3), -1);
}

TEST_F(TableBrowser, EditCaptionsAndSwitches)
{
    std::array<bool, 11> allowed{};
    // With these two switches on, Add and Print come out allowed and Edit does not.
    allowed[0] = allowed[6] = true;
    // Indexes the states by menu entry, so the checks do not depend on the order they are returned
    // in.
    auto captions = [](int set, int es, const std::array<bool, 11> &a) {
        const auto states = ide::EditCommandStates(set, es, a);
        QHash<QString, ide::EditCommandState> byMenu;
        for (const ide::EditCommandState &s : states)
            byMenu.insert(s.menuEntry, s);
        return byMenu;
    };
    auto chars = captions(33, 0, allowed);
    // The entry name ends in "Set": the captions say it once.
    EXPECT_EQ(chars[u"mnufileAddEntry"_s].caption, u"&Add Character Set"_s);
    EXPECT_EQ(chars[u"mnufileAddEntry"_s].tip, u"Add Character Set (CTRL/N)"_s);
    EXPECT_EQ(chars[u"mnuFileSaveEntry"_s].caption, u"&Save Character Set"_s);
    EXPECT_EQ(chars[u"mnuFilePrintPre"_s].tip, u"Print Preview Character Set"_s);
    EXPECT_TRUE(chars[u"mnufileAddEntry"_s].allowed);
    EXPECT_TRUE(chars[u"mnuFilePrint"_s].allowed);
    EXPECT_FALSE(chars[u"mnuFileEditEntry"_s].allowed);
    auto voc = captions(8, 0, allowed);
    // The entry name for table 8 ends in a blank, which is why two blanks stand before the
    // shortcut and before Set below.
    EXPECT_EQ(voc[u"mnuFileEditEntry"_s].caption, u"&Edit Vocabulary "_s);
    EXPECT_EQ(voc[u"mnuFileEditEntry"_s].tip, u"Edit Vocabulary  (CTRL/E)"_s);
    EXPECT_EQ(voc[u"mnuFilePrint"_s].caption, u"&Print Vocabulary  Set"_s);
    EXPECT_EQ(voc[u"mnuFilePrint"_s].tip, u"Print Vocabulary  Set"_s);
    EXPECT_EQ(captions(6, 1, allowed)[u"mnuFilePrint"_s].caption, u"&Print Process Record 1 Set"_s);
    EXPECT_EQ(captions(2, 0, allowed)[u"mnuFilePrintPre"_s].caption, u"Print Previe&w Message Set"_s);
    // Process 7 is named by its group, while process 1 above is named by its number.
    EXPECT_EQ(captions(6, 7, allowed)[u"mnuFileEditEntry"_s].caption, u"&Edit Process Record 3 or above"_s);
    // A table without an entry name leaves the gap in the caption: nothing stands between the two
    // blanks.
    EXPECT_EQ(captions(14, 0, allowed)[u"mnuFilePrint"_s].caption, u"&Print  Set"_s);
    // Import, Export and Change Sort Sequence keep the design's texts.
    EXPECT_TRUE(captions(1, 0, allowed)[u"mnuEditSort"_s].caption.isEmpty());

    // Takes developer before graphics, the reverse of AdventureViewSwitches, so that most calls
    // can leave graphics out.
    auto switches = [](const QString &type, bool charSets, bool developer, bool graphics = false) {
        QHash<QString, ide::MenuSwitch> byName;
        for (const ide::MenuSwitch &s : ide::AdventureViewSwitches(type, charSets, graphics, developer))
            byName.insert(s.name, s);
        return byName;
    };
    EXPECT_FALSE(switches(u"Brenn"_s, true, false)[u"mnuViewProcess2"_s].enabled);
    EXPECT_FALSE(switches(u"Brenn"_s, true, false)[u"mnuViewProcess3"_s].enabled);
    EXPECT_TRUE(switches(u"ORV"_s, false, false)[u"mnuViewProcess3"_s].enabled);
    // Each editor follows its own setting: pictures without character sets
    // offer the Graphics Editor alone, and the other way round.
    const struct
    {
        bool charSets, graphics;
    } settings[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &s : settings) {
        const auto byName = switches(u"ORV"_s, s.charSets, false, s.graphics);
        EXPECT_EQ(byName[u"mnuViewCharacter"_s].enabled, s.charSets) << s.charSets << s.graphics;
        EXPECT_EQ(byName[u"mnuViewGraphic"_s].enabled, s.graphics) << s.charSets << s.graphics;
    }
    // Outside developer mode the entry is missing from the list altogether, not just switched off.
    // contains() asks without adding it, as [] on this hash would.
    EXPECT_FALSE(switches(u"Orvix"_s, true, false).contains(u"mnuViewTables"_s));
    EXPECT_TRUE(switches(u"Orvix"_s, true, true)[u"mnuViewTables"_s].show);
}

TEST_F(TableBrowser, SwitchesReadExactlyAndFindFieldsSorted)
{
    Fixture f;
    f.dictionary = {
        {4, u"objnum"_s, 1, u"N"_s, 0, QString(), u"Y"_s},
        {4, u"objdesc"_s, 1, u"N"_s, 0, QString(), u"Y"_s},
        {4, u"Objattr"_s, 1, u"N"_s, 0, QString(), u"Y"_s},
        {4, u"objnote"_s, 1, u"N"_s, 0, QString(), u"y"_s}, // the database compares without case
        {4, u"objweight"_s, 1, u"N"_s, 0, QString(), u"N"_s},
        {6, u"estype"_s, 1, u"N"_s, 0, QString(), u"Y"_s},
        {6, u"canum"_s, 1, u"N"_s, 0, QString(), u"Y"_s},
    };
    open(f);
    // Sorted by character code, so the capital O of Objattr comes before the small letters.
    // objweight is left out for its N.
    EXPECT_EQ(ide::SearchableFields(4, 0), (QStringList{u"Objattr"_s, u"objdesc"_s, u"objnote"_s, u"objnum"_s}));
    // Process 2 has a view of its own and is not offered estype; the view of 3 and above is.
    EXPECT_EQ(ide::SearchableFields(6, 2), QStringList{u"canum"_s});
    EXPECT_EQ(ide::SearchableFields(6, 3), (QStringList{u"canum"_s, u"estype"_s}));
    EXPECT_TRUE(ide::SearchableFields(9, 0).isEmpty());
}

TEST_F(TableBrowser, HostileSortOrderKeepsTheOrderInUse)
{
    Fixture f;
    f.sortObjects = u"objnum; drop table objects"_s;
    // Stored in the reverse of objnum order, so row 0 can hold objnum 0 below only if the sort was
    // applied.
    f.objects = {{1, u"b"_s, 0, QString(), QString(), QString(), QString()},
                 {0, u"a"_s, 0, QString(), QString(), QString(), QString()}};
    open(f);
    // The order in use before the settings are read, which has to survive a stored one that is not
    // a column of the table.
    core::databaseState().ObjectsOrder = u"objnum"_s;
    ide::ReadAdventureSettings();
    EXPECT_EQ(core::databaseState().ObjectsOrder, u"objnum"_s);
    const ide::OpenedView opened = ide::OpenView(*ide::ViewOf(4, -1));
    core::Recordset &rs = core::SlotRecordset(opened.slot);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.valueAt(0, 0).toInt(), 0);

    // A real column, with a direction, is taken.
    core::AdventureConnection().execute(u"UPDATE adventure SET sortobjects = 'objdesc desc'"_s);
    ide::ReadAdventureSettings();
    EXPECT_EQ(core::databaseState().ObjectsOrder, u"objdesc desc"_s);
    // The order is shared by the whole process and TearDown does not reset it, so it is put back
    // for the tests that follow.
    core::databaseState().ObjectsOrder = u"objnum"_s;
}

// Every view of a new adventure of each type shows its rows, each with a
// filled cell in a shown column.
TEST_F(TableBrowser, EveryViewOfANewAdventureShowsFilledRows)
{
    core::CoreState &cs = core::coreState();
    cs.DefinitionsPath = QString::fromUtf8(ORVIX_SOURCE_DIR "/data/Orvix.ini");
    // The views whose tables a new adventure leaves empty (package, pictures,
    // process 3 and above) are shown empty; the test names them.
    const QSet<QString> emptyInNew = {u"mnuViewPackage"_s, u"mnuViewGraphic"_s};
    for (const QString &type : {u"Brenn"_s, u"ORV"_s, u"Orvix"_s}) {
        SCOPED_TRACE(type.toStdString());
        // The type and both switches are set before the database is made, because the call itself
        // is given only a flag and a path.
        cs.AdventureType = type;
        cs.AdventureTypeLower = type.toLower();
        cs.UseGraphics = true;
        cs.UseCharSets = true;
        const auto created = dbcreate::CreateNewDatabase(false, tempPath(type + u".tqx"_s));
        ASSERT_TRUE(created.created()) << created.message.toStdString();
        cs.DeveloperMode = true; // every view, every column the dictionary lets it show
        core::FillTableSlots();
        ide::ReadAdventureSettings();
        for (const ide::TableView &view : ide::TableViews()) {
            SCOPED_TRACE(view.menuName.toStdString());
            const ide::OpenedView opened = ide::OpenView(view);
            const core::Recordset &rs = core::SlotRecordset(opened.slot);
            // The count in the caption has to be that of the records opened; the next check makes
            // sure a name stands before it.
            EXPECT_TRUE(opened.caption.endsWith(u" - "_s + QString::number(rs.RecordCount()) + u" records"_s));
            EXPECT_FALSE(opened.caption.startsWith(u" - "_s));
            // The cell loop below uses the field number as an index into the columns, so it must
            // not run unless the two counts agree.
            ASSERT_EQ(opened.layout.columns.size(), size_t(rs.fieldCount()));
            int shown = 0;
            for (const ide::GridColumnLayout &c : opened.layout.columns)
                shown += c.hidden ? 0 : 1;
            EXPECT_GT(shown, 0);
            // Takes in the views of process 2 and of 3 and above. Only the need for rows is
            // waived: any rows such a view does have are still checked below.
            const bool mayBeEmpty = emptyInNew.contains(view.menuName)
                                    || (view.currentSet == 6 && view.esNum >= 2);
            if (!mayBeEmpty) {
                EXPECT_GT(rs.RecordCount(), 0);
            }
            for (int row = 0; row < rs.RecordCount(); ++row) {
                bool filled = false;
                // Stops at the first shown cell with text. A filled cell in a hidden column does
                // not count, as the user would see a blank row.
                for (int i = 0; i < rs.fieldCount() && !filled; ++i)
                    filled = !opened.layout.columns[size_t(i)].hidden && !rs.valueAt(row, i).toString().isEmpty();
                EXPECT_TRUE(filled) << "row " << row;
            }
        }
        // Closes this type's database and leaves developer mode, so the next type is created from
        // the same state as the first.
        core::CloseDatabase();
        cs.DeveloperMode = false;
    }
}

} // namespace
