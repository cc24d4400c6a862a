/*
 * Checks the realignment of a database with a changed definitions file, which the runs report as
 * V-50. A test first spoils stored rows, then runs the corrections and reads the rows back, to
 * show which columns the definitions own and which the author keeps. Setting sysinidate to another
 * date makes the alignment due again, and so shows that a repeat does no further harm. The
 * parameterised part covers the one-time escaping of texts, which depends on both the stored and
 * the file's version.
 */
#include "RepairTestBase.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

TEST_F(RepairTest, ChangedDefinitionsFileRealignsWhatBelongsToTheDefinitions)
{
    ApplyDamage(Damage::OlderDefinitions);
    // Two columns left NULL behave differently: search is filled in again as Y, while see stays
    // NULL. Likewise gridwidth keeps the author's 77, but allowkeychg goes back to Y.
    Sql(u"UPDATE tables SET search=NULL, see=NULL, gridwidth=77, allowkeychg='N' WHERE tablenum=1 and fieldname='locdesc'"_s);
    Sql(u"UPDATE flags SET flgdesc='Changed', flguse=NULL WHERE flgnum=0"_s);
    Sql(u"UPDATE flags SET flgdesc='Mine' WHERE flgnum=58"_s); // a system flag the author may describe
    Sql(u"UPDATE condacts SET casubname='Xyz', pagenum=99 WHERE canum=201"_s);
    Sql(u"UPDATE databases SET dbtreename='Old' WHERE dbnum=2"_s);
    Sql(u"UPDATE codes SET fontname='Old' WHERE codenum=10"_s);
    // The two trailing spaces belong to the tag and have to survive the alignment untrimmed.
    Sql(u"UPDATE codes SET orvixtag='INK  ' WHERE codenum=0"_s);
    Sql(u"UPDATE codes SET acetag='OLD', orvixtagparam=7 WHERE codenum=1"_s);
    Sql(u"UPDATE commands SET brenn=1 WHERE conum=302"_s);
    writeFile(tempPath(u"adventure/else.tpl"_s), "! not this one\nELSE\n");
    // Of the two templates only this one ends up in the table. Lines starting with ! are dropped
    // and runs of spaces and line ends shrink to one space, so the text is stored as "A B C".
    writeFile(tempPath(u"adventure/Char1125.tpl"_s), "! keypad\n  A   B  \n!x\nC\n");

    EXPECT_EQ(run().due, QStringList{u"V-50"_s});

    const auto locdesc = [](const QString &column) {
        return DbValue(u"SELECT "_s + column + u" FROM tables WHERE tablenum=1 and fieldname='locdesc'"_s);
    };
    EXPECT_EQ(locdesc(u"search"_s), u"Y"_s);
    EXPECT_TRUE(locdesc(u"see"_s).isNull());
    EXPECT_EQ(locdesc(u"gridwidth"_s), 77);
    EXPECT_EQ(locdesc(u"allowkeychg"_s), u"Y"_s);
    EXPECT_EQ(DbValue(u"SELECT flgdesc FROM flags WHERE flgnum=0"_s), u"Darkness"_s);
    EXPECT_EQ(DbValue(u"SELECT flguse FROM flags WHERE flgnum=0"_s), u"Flag"_s);
    EXPECT_EQ(DbValue(u"SELECT flgdesc FROM flags WHERE flgnum=58"_s), u"Mine"_s);
    EXPECT_EQ(DbValue(u"SELECT casubname FROM condacts WHERE canum=201"_s), u"Get"_s);
    EXPECT_EQ(DbValue(u"SELECT pagenum FROM condacts WHERE canum=201"_s), 7);
    EXPECT_EQ(DbValue(u"SELECT dbtreename FROM databases WHERE dbnum=2"_s), u"Messages"_s);
    EXPECT_EQ(DbValue(u"SELECT fontname FROM codes WHERE codenum=10"_s), u"Arial"_s);
    EXPECT_EQ(DbValue(u"SELECT orvixtag FROM codes WHERE codenum=0"_s), u"INK  "_s);
    EXPECT_EQ(DbValue(u"SELECT acetag FROM codes WHERE codenum=1"_s), u"PAPER"_s);
    EXPECT_EQ(DbValue(u"SELECT orvixtagparam FROM codes WHERE codenum=1"_s), 1);
    EXPECT_EQ(DbValue(u"SELECT brenn FROM commands WHERE conum=302"_s), false);
    EXPECT_EQ(DbValue(u"SELECT count(*) FROM templates"_s), 1);
    EXPECT_EQ(DbValue(u"SELECT commands FROM templates WHERE tempname='Char1125'"_s), u"A B C"_s);
    EXPECT_EQ(DbValue(u"SELECT sysexportversion FROM system"_s), u"4.0.0"_s);

    // A second alignment finds everything in place and loads no template again.
    Sql(u"UPDATE system SET sysinidate='2001-02-03 04:05:06'"_s);
    EXPECT_EQ(run().due, QStringList{u"V-50"_s});
    EXPECT_EQ(DbValue(u"SELECT count(*) FROM templates"_s), 1);
    EXPECT_TRUE(run().due.isEmpty());
}

struct EscapeCase
{
    const char *name;
    QVariant storedVersion;
    QString fileVersionLine;
    bool escaped;
    QString versionAfter;
};

// Lets GoogleTest name the case in its output instead of dumping the bytes of the struct.
void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.name; }

class EscapePassTest : public RepairTest, public ::testing::WithParamInterface<EscapeCase>
{
};

TEST_P(EscapePassTest, EscapesTextsOfOlderDatabasesOnce)
{
    const EscapeCase &c = GetParam();
    editDefinitions(u"ExportVersion=4.0.0"_s, c.fileVersionLine);
    ApplyDamage(Damage::OlderDefinitions);
    Sql(u"UPDATE system SET sysexportversion=?"_s, {c.storedVersion});
    Sql(u"UPDATE messages SET msgmsg='a<b & c>d' WHERE msgnum=1"_s);
    // An entity already in the text is escaped like any other ampersand, so &amp; grows to
    // &amp;amp;. A second pass would damage the texts further, hence the version check that allows
    // it once.
    Sql(u"UPDATE messages SET msgmsg='Tom&amp;Jerry' WHERE msgnum=2"_s);
    host.statuses.clear();

    run();
    const QString want = c.escaped ? u"a&lt;b &amp; c&gt;d"_s : u"a<b & c>d"_s;
    EXPECT_EQ(DbValue(u"SELECT msgmsg FROM messages WHERE msgnum=1"_s), want);
    EXPECT_EQ(DbValue(u"SELECT msgmsg FROM messages WHERE msgnum=2"_s),
              c.escaped ? u"Tom&amp;amp;Jerry"_s : u"Tom&amp;Jerry"_s);
    EXPECT_EQ(DbValue(u"SELECT sysexportversion FROM system"_s), c.versionAfter);

    // The next alignment leaves the texts as they are.
    Sql(u"UPDATE system SET sysinidate='2001-02-03 04:05:06'"_s);
    run();
    EXPECT_EQ(DbValue(u"SELECT msgmsg FROM messages WHERE msgnum=1"_s), want);
}

// Escaping needs an old stored version and a file version above 2.0.0. Versions compare as
// numbers: 10.0.0 is later than 2.0.9, although it sorts before it as text. A NULL stored version
// leaves the texts alone, and a file without a version leaves an empty one stored.
INSTANTIATE_TEST_SUITE_P(
    Versions, EscapePassTest,
    ::testing::Values(EscapeCase{"Older", u"2.0.9"_s, u"ExportVersion=4.0.0"_s, true, u"4.0.0"_s},
                      EscapeCase{"TenSortsAfterTwo", u"10.0.0"_s, u"ExportVersion=4.0.0"_s, false, u"4.0.0"_s},
                      EscapeCase{"FileNotAbove200", u"2.0.9"_s, u"ExportVersion=2.0.0"_s, false, u"2.0.0"_s},
                      EscapeCase{"MissingStoredVersion", QVariant(), u"ExportVersion=4.0.0"_s, false, u"4.0.0"_s},
                      EscapeCase{"FileWithoutVersion", u"2.0.9"_s, u"Comment=none"_s, false, u""_s}),
    [](const ::testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

} // namespace orvix::test
