/*
 * Looks at single corrections and the inputs on which they could go wrong: NULL and empty
 * versions, unknown names, colours and actions, partly present rows and texts just at or over a
 * limit. The tests write rows by SQL, run the corrections, and compare the due markers, the rows
 * and the text handed to the recording host. Several show what must be left alone, such as an
 * entry that cannot be understood. The version comparison is tested by itself, since corrections
 * decide by it whether to convert.
 */
#include "RepairTestBase.h"

#include "repair/VersionText.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {

// Text order would get two of these wrong: 10.0.0 would come before 4.0.0 and 2.0.10 before 2.0.9.
// Missing fields count as zero, so "4" equals "4.0.0" and an empty version is older than 2.0.0.
TEST(VersionTextTest, ComparesFieldByFieldAsNumbers)
{
    struct Case { const char16_t *a, *b; int sign; };
    const Case cases[] = {
        {u"10.0.0", u"4.0.0", 1}, {u"3.9.9", u"4.0.0", -1}, {u"4.0.0", u"4.0.0", 0}, {u"4", u"4.0.0", 0},
        {u"", u"2.0.0", -1},      {u"2.0.10", u"2.0.9", 1}, {u"2.1.0", u"2.0.99", 1},
    };
    for (const Case &c : cases) {
        const int r = repair::CompareVersions(QString::fromUtf16(c.a), QString::fromUtf16(c.b));
        // Reduces the result to -1, 0 or 1, so that only its sign matters and not its size.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << QString::fromUtf16(c.a).toStdString();
    }
}

// First the stored values, then the ones wanted after the run. They are QVariants because a
// version or colour may also be NULL.
struct FontCase
{
    const char *name;
    QVariant version, font, fontSize, back, text;
    QVariant wantFont, wantSize, wantBack, wantText;
};

void PrintTo(const FontCase &c, std::ostream *os) { *os << c.name; }

class FontSettingsTest : public RepairTest, public ::testing::WithParamInterface<FontCase>
{
};

TEST_P(FontSettingsTest, ConvertsFontSizeAndColours)
{
    const FontCase &c = GetParam();
    // Brings the settings into the old form; the two updates after it then put in the values of
    // the case, so they have to follow.
    ApplyDamage(Damage::FontAsName);
    Sql(u"UPDATE system SET sysexportversion=?"_s, {c.version});
    Sql(u"UPDATE adventure SET font=?, fontsize=?, backcolor=?, textcolor=?"_s, {c.font, c.fontSize, c.back, c.text});
    EXPECT_TRUE(run().due.contains(u"V-14"_s));
    // Compared as text, because the column holds either a font's code, such as 10, or a name that
    // was kept.
    EXPECT_EQ(DbValue(u"SELECT font FROM adventure"_s).toString(), c.wantFont.toString());
    EXPECT_EQ(DbValue(u"SELECT fontsize FROM adventure"_s), c.wantSize);
    EXPECT_EQ(DbValue(u"SELECT backcolor FROM adventure"_s), c.wantBack);
    EXPECT_EQ(DbValue(u"SELECT textcolor FROM adventure"_s), c.wantText);
}

const int kWhite = 15132390; // 230, 230, 230
const int kBrightWhite = 16777215;

// Arial becomes code 10 for versions before the change, and an empty version counts as one; a NULL
// or later version, or a font without a code, keeps the name. Sizes and colours are converted in
// either case: 130 becomes 5 and the unknown 77 becomes 8. Bright white text is toned down to 230
// per channel, while an unknown or NULL colour becomes white for the background and 0 for the
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FontSettingsTest,
    ::testing::Values(
        FontCase{"BrightWhiteText", u"3.9.9"_s, u"Arial"_s, 130, 0, kBrightWhite, u"10"_s, 5, 0, kWhite},
        FontCase{"UnknownColours", u"3.9.9"_s, u"Arial"_s, 8, 123456, 654321, u"10"_s, 8, kWhite, 0},
        FontCase{"EmptyColours", u"3.9.9"_s, u"Arial"_s, 8, QVariant(), QVariant(), u"10"_s, 8, kWhite, 0},
        FontCase{"UnknownSizeCode", u"3.9.9"_s, u"Arial"_s, 77, 0, kWhite, u"10"_s, 8, 0, kWhite},
        FontCase{"LaterVersionKeepsName", u"10.0.0"_s, u"Arial"_s, 130, 0, 230, u"Arial"_s, 5, 0, 230},
        FontCase{"EmptyVersionConverts", u""_s, u"Arial"_s, 130, 0, 230, u"10"_s, 5, 0, 230},
        FontCase{"MissingVersionKeepsName", QVariant(), u"Arial"_s, 130, 0, 230, u"Arial"_s, 5, 0, 230},
        FontCase{"UnknownFontStays", u"3.9.9"_s, u"Nowhere"_s, 8, 0, kWhite, u"Nowhere"_s, 8, 0, kWhite}),
    [](const ::testing::TestParamInfo<FontCase> &info) { return std::string(info.param.name); });

TEST_F(RepairTest, EntryWithUnknownCondActIsReportedAndLeftAlone)
{
    // FROB has no row among the actions, so the entry cannot be translated with certainty. It is
    // kept whole, including the word CARRIED after PUTO.
    Sql(u"INSERT INTO processtables (canum, estype, w1, w2, condacts, numericcondacts) "
        u"VALUES (60, 3, 'GO', 'EAST', 'AT 5 FROB 2 PUTO CARRIED', '101 5 999 2 209 CARRIED')"_s);
    ApplyDamage(Damage::LocationWords);
    const auto report = run();
    ASSERT_EQ(report.notes.size(), 1);
    EXPECT_TRUE(report.notes.first().startsWith(u"process 3 entry 60 (GO EAST) names the unknown condact FROB"_s))
        << report.notes.first().toStdString();
    EXPECT_EQ(host.statusTitles(), QStringList{u"Correction Notes"_s});
    EXPECT_EQ(DbValue(u"SELECT condacts FROM processtables WHERE canum=60"_s), u"AT 5 FROB 2 PUTO CARRIED"_s);
    // The unknown action holds up its own entry only: entry 50 is still converted in the same run.
    EXPECT_EQ(DbValue(u"SELECT numericcondacts FROM processtables WHERE canum=50"_s), u"101 5 209 254"_s);
}

TEST_F(RepairTest, CatalogueWithoutPutoCharsetOrPaperOpens)
{
    Sql(u"DELETE FROM condacts WHERE caname IN ('PUTO', 'CHARSET', 'PAPER')"_s);
    ApplyDamage(Damage::OlderDefinitions); // every body runs
    // The three missing actions bring up no marker of their own, and the bodies that would adjust
    // them find no row to change.
    EXPECT_EQ(run().due, QStringList{u"V-50"_s});
}

TEST_F(RepairTest, BoldActionsAreReplacedAndTheirEntriesNamed)
{
    ApplyDamage(Damage::BoldActions);
    // The entry refers to BOLD by the code 284. After the run that code belongs to BRIGHT, so the
    // stored number quietly means something else and the author has to be told.
    Sql(u"INSERT INTO processtables (canum, estype, w1, w2, condacts, numericcondacts) "
        u"VALUES (61, 4, 'SHOUT', '*', 'BOLD 1 MESSAGE 2', '284 1 250 2')"_s);
    const auto report = run();
    // Four codes and four rows: the old row has made way for the new one and does not share its
    // number.
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM condacts WHERE canum>=284 and canum<=287"_s), 4);
    EXPECT_EQ(DbValue(u"SELECT caname FROM condacts WHERE canum=284"_s), u"BRIGHT"_s);
    EXPECT_EQ(report.notes, QStringList{u"process 4 entry 61 (SHOUT *) uses BOLD, an action removed by correction "
                                        u"V-17; its code now stands for another action."_s});
}

TEST_F(RepairTest, PartOfAnAdditionPresentAddsNoSecondCode)
{
    // Takes away two of the added actions and leaves their neighbours, among them FLASH at 285.
    // The repair has to fill the gaps without inserting the whole group again.
    Sql(u"DELETE FROM condacts WHERE caname IN ('OVER', 'INVERSE')"_s);
    run();
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM condacts WHERE canum=285"_s), 1);
    EXPECT_EQ(DbValue(u"SELECT caname FROM condacts WHERE canum=287"_s), u"OVER"_s);
}

TEST_F(RepairTest, RepeatedFieldNamesDifferingInCaseBothStay)
{
    Sql(u"INSERT INTO tables (tablekey, tablenum, tablename, fieldname) VALUES (900, 2, 'Messages', 'MsgNum')"_s);
    EXPECT_TRUE(run().due.isEmpty());
    // The query matches both spellings, so the database compares this column without regard to
    // case. The check for repeated names must not rely on that comparison, or it would delete one
    // of the two.
    EXPECT_EQ(DbCount(u"SELECT count(*) FROM tables WHERE tablenum=2 and fieldname='msgnum'"_s), 2);
}

TEST_F(RepairTest, OnlyTheFirstRowOfATableSetsItsLineDelimiters)
{
    // Location 2 is not the first row of its table, so its CR LF pair goes unnoticed.
    Sql(u"UPDATE locations SET locdesc=? WHERE locnum=2"_s, {u"A\r\nB"_s});
    EXPECT_TRUE(run().due.isEmpty());
    Sql(u"UPDATE flags SET flgdesc=? WHERE flgnum=0"_s, {u"Dark\r\nness"_s});
    EXPECT_EQ(run().due, QStringList{u"V-11"_s});
    EXPECT_EQ(DbValue(u"SELECT flgdesc FROM flags WHERE flgnum=0"_s), u"Dark"_s + QChar(0x0152) + u"ness"_s);
    // V-11 ran for the flags but treats each table by itself, so the locations keep their CR LF
    // even now.
    EXPECT_EQ(DbValue(u"SELECT locdesc FROM locations WHERE locnum=2"_s), u"A\r\nB"_s);
}

// The old break mark becomes the stored one, in a short description too,
// and nothing else of the row changes: a character Œ already stored there
// stays the character, every other column its value.
TEST_F(RepairTest, TheOldBreakMarkBecomesTheStoredOneAndTheRestStaysAsStored)
{
    // Spelled into the statement, so that no write path sees the values.
    Sql(u"UPDATE locations SET locdesc = 'Up' || char(127) || 'Down', "
        u"locshortdesc = char(338) || 'uvre' || char(127) || 'hall' WHERE locnum = 0"_s);
    // Takes all columns, so a change to one that the correction should not touch shows up too.
    const auto row = [] {
        return core::AdventureConnection().query(u"SELECT * FROM locations WHERE locnum = 0"_s).rows;
    };
    const auto before = row();
    ASSERT_EQ(before.size(), 1u);

    EXPECT_EQ(run().due, QStringList{u"V-18"_s});

    const QString mark = core::coreState().strCurChr;
    auto expected = before;
    for (QVariant &value : expected[0]) {
        // The literal is split because D is a hexadecimal digit and would otherwise be read as
        // part of the escape. The h of "hall" is not one, so the other text needs no split.
        if (value == u"Up\x7F" u"Down"_s)
            value = u"Up"_s + mark + u"Down"_s;
        else if (value == u"\u0152uvre\x7Fhall"_s)
            value = u"\u0152uvre"_s + mark + u"hall"_s;
    }
    // If neither text had been found, the expected row would equal the old one and the comparison
    // below would prove nothing.
    ASSERT_NE(expected, before);
    EXPECT_EQ(row(), expected);
}

// A word is too long past 30 UTF-16 units: 16 characters outside the basic
// plane are 32 of them.
TEST_F(RepairTest, AWordOverThirtyUnitsIsListedWhateverItsCharacters)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    // Both words have exactly 30 units and are still allowed, the accented letter counting as one.
    // Location 1 goes one over the limit with 31.
    Sql(u"UPDATE locations SET locdesc=? WHERE locnum=0"_s, {QString(30, u'x') + u" and "_s + QString(30, u'\u00e9')});
    Sql(u"UPDATE locations SET locdesc=? WHERE locnum=1"_s, {u"A "_s + QString(31, u'x')});
    Sql(u"UPDATE locations SET locdesc=? WHERE locnum=2"_s, {face.repeated(16) + u" here"_s});
    EXPECT_EQ(run().due, QStringList{u"V-21"_s});
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_TRUE(host.statuses[0].text.endsWith(u"\r\nLocations, location 1, Location Description\r\nLocations, location 2, Location Description\r\n"_s))
        << host.statuses[0].text.toStdString();
}

// The adventure's description is held to the 255 characters its box
// stores: one an older program kept longer is listed with its length.
TEST_F(RepairTest, ALongAdventureDescriptionIsListed)
{
    // The phrase has 18 characters, so 17 copies make 306; cutting to 305 takes off the last
    // space, and the text ends in a full stop.
    Sql(u"UPDATE adventure SET advdesc=?"_s, {u"A keeper's night. "_s.repeated(17).left(305)});
    EXPECT_EQ(run().due, QStringList{u"V-21"_s});
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_TRUE(host.statuses[0].text.contains(u"7. A text longer than its box stores"_s)) << host.statuses[0].text.toStdString();
    EXPECT_TRUE(host.statuses[0].text.endsWith(u"\r\nAdventure Settings, 'About' Settings page, Adventure Desc (305 characters for 255)\r\n"_s))
        << host.statuses[0].text.toStdString();
}

// A picture path an upgrade kept longer than its box is named where the
// author can choose it again, not by its column.
TEST_F(RepairTest, ALongAboutPictureIsNamedByItsBox)
{
    // Made in the store as an upgrade makes it: no box or reader lets it in.
    Sql(u"UPDATE adventure SET advpicloc = ? || '.bmp'"_s, {u"C:/Pictures/"_s + QString(284, u'p')});
    EXPECT_EQ(run().due, QStringList{u"V-21"_s});
    ASSERT_EQ(host.statuses.size(), 1u);
    const QString text = host.statuses[0].text;
    // The folder has 12 characters, the name 284 and ".bmp" 4, together 300.
    EXPECT_TRUE(text.endsWith(u"\r\nAdventure Settings, Pictures page, About Picture (300 characters for 255)\r\n"_s))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"advpicloc"_s, Qt::CaseInsensitive));
}

TEST_F(RepairTest, InvalidDescriptionsAreListedInTheStatusWindow)
{
    Sql(u"UPDATE locations SET locdesc='Salt & pepper', locshortdesc='a<b' WHERE locnum=1"_s);
    // The same tag is accepted in a message but not in a flag's description, which is why flag 60
    // is listed and message 1, with its tag and entity, is not.
    Sql(u"UPDATE flags SET flgdesc='<INK=2>Red' WHERE flgnum=60"_s);
    Sql(u"UPDATE messages SET msgmsg='<INK=2>Red &amp; fine' WHERE msgnum=1"_s);
    EXPECT_EQ(run().due, QStringList{u"V-21"_s});
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].title, u"Description Errors"_s);
    const QString expected =
        u"Below is a listing of descriptions which do not\r\n"
        u"meet current validation.\r\n"
        u"Possible reasons could be:\r\n"
        u"     1. Use of & without a matching ;.\r\n"
        u"     2. Use of < without matching > or a > by itself.\r\n"
        u"     3. An invalid tag (tags use <>).\r\n"
        u"     4. An invalid Entity (Entities use &;).\r\n"
        u"     5. A Tag used inproperly.\r\n"
        u"     6. A word which is too long (over 30 characters).\r\n"
        u"        (A word is anything delimited by spaces with the Tags\r\n"
        u"        and Entities removed.)\r\n"
        u"\r\n"
        u"For further information on the above, see the Help in Orvix.\r\n"
        u"\r\n"
        u"Locations, location 1, Location Description\r\n"
        u"Locations, location 1, Short Description\r\n"
        u"Flag Documentation, flag 60, Description\r\n"_s;
    // The whole text is compared, so the order of the list, by table and then by column, is fixed
    // along with its CR LF line ends.
    EXPECT_EQ(host.statuses[0].text, expected);
}

TEST_F(RepairTest, UnknownTypeIsAskedUntilChosenThenStored)
{
    ApplyDamage(Damage::UnknownType);
    // Closed without a choice: nothing is stored and the question comes again.
    const auto first = run();
    EXPECT_EQ(host.typeAsked, 1);
    EXPECT_EQ(DbValue(u"SELECT adventype FROM adventure"_s), u"Unknwn"_s);
    EXPECT_EQ(first.notes.size(), 1);

    // Graphics off and charsets on, the reverse of what a mix-up of the two fields would store.
    host.typeAnswer = RecordingHost::TypeChoice{u"Brenn"_s, false, true};
    EXPECT_EQ(run().due, QStringList{u"V-25"_s});
    EXPECT_EQ(host.typeAsked, 2);
    EXPECT_EQ(DbValue(u"SELECT adventype FROM adventure"_s), u"Brenn"_s);
    EXPECT_EQ(DbValue(u"SELECT graphics FROM adventure"_s), false);
    EXPECT_EQ(DbValue(u"SELECT charsets FROM adventure"_s), true);
    EXPECT_TRUE(run().due.isEmpty());
    // The count stays at 2: once a type is stored, the question is not put again.
    EXPECT_EQ(host.typeAsked, 2);
}

} // namespace orvix::test
