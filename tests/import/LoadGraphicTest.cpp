/*
 * Follows graphics records from a listing into the pictures of an adventure that already exists.
 * The plain tests need no database: they check how a typed record list is normalised, how the
 * window pairs records with targets, and how single drawing commands are translated. The
 * LoadGraphic tests first import the whole fixture and add two pictures, then run the load and
 * read the Pictures rows back. Expected message boxes are queued before the call that raises them.
 */
#include "ImportTestSupport.h"

#include "import/BrennGraphics.h"
#include "import/GraphicRecordList.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// One column holds either outcome, since a list is either accepted in normal form or refused with
// a message.
TEST(GraphicRecordList, TypedListsAreCheckedAndNormalised)
{
    struct Case
    {
        QString typed;
        QString result; // the normal form, or the refusal
    };
    // Blanks go, ranges are spelled out, and the result is sorted without repeats: "3, 7-9,4"
    // gives 3,4,7,8,9. Capitals matter, as ALL has its own refusal while all is merely not
    // numeric. In "5-" nothing follows the dash, so the message starts with the blank after an
    // empty name. 255 passes as the end of a range after another entry, but not alone, in a first
    // range or as a later single number.
    const Case cases[] = {
        {u"3, 7-9,4"_s, u"3,4,7,8,9"_s},
        {u"9-10"_s, u"9,10"_s},
        {u"5-5"_s, u"5"_s},
        {u"1,1,2"_s, u"1,2"_s},
        {u"1,250-255"_s, u"1,250,251,252,253,254,255"_s},
        {u""_s, u"No records specified for Listing"_s},
        {u"ALL"_s, u"Sorry, you can't do all of them."_s},
        {u"all"_s, u"all is not numeric"_s},
        {u"1.5"_s, u"Periods, Colons, or SemiColons not allowed"_s},
        {u"10-9"_s, u"Beginning range > ending range in 10-9"_s},
        {u"1-2-3"_s, u"Too many dashes in a row"_s},
        {u"1-2-x"_s, u"x is not numeric"_s},
        {u"5-"_s, u" is not numeric"_s},
        {u"255"_s, u"255 is outside range of Graphics Table"_s},
        {u"250-255"_s, u"255 is outside range of Graphics Table"_s},
        {u"1,255"_s, u"255 is outside range of  Graphics table"_s},
        {u"99999"_s, u"99999 is outside range of Graphics Table"_s},
    };
    for (const Case &c : cases) {
        const import::ListCheck check = import::NormaliseRecordList(c.typed);
        EXPECT_EQ(check.ok ? check.normalised : check.message, c.result) << c.typed.toStdString();
    }
}

TEST(GraphicRecordList, TargetsWindowLaysOutFivePairsARow)
{
    // Twelve records at five a row fill two rows and start a third. Positions count from zero, so
    // index 11 is in row 11 / 5 = 2 and column 11 % 5 = 1. A target starts out as its own record's
    // number.
    const import::NewLocsModel model(u"0,1,2,3,4,5,6,7,8,9,10,11"_s);
    EXPECT_EQ(model.count(), 12);
    EXPECT_EQ(model.rows(), 3);
    EXPECT_EQ(model.rowOf(11), 2);
    EXPECT_EQ(model.columnOf(11), 1);
    EXPECT_EQ(model.target(7), u"7"_s);
}

TEST(GraphicRecordList, CommandsTranslate)
{
    // The letters o and i are found by column, the seventh and eighth characters, and become two
    // digits: "PLOT  o" gives 10, blanks give 00 and "BSHADEoi" gives 11. PAPER and END carry no
    // such digits. An unknown command such as CIRCLE gives an empty piece.
    const std::pair<QString, QString> cases[] = {
        {u"PLOT  o  1 2"_s, u" PLOT 10 1 2"_s}, {u"FILL      9 9"_s, u" KFILL  9 9"_s},
        {u"PLOT     1 2"_s, u" PLOT 00 1 2"_s},
        {u"BSHADEoi 1 2 3"_s, u" BSHADE 11 1 2 3"_s},
        {u"PAPER     6"_s, u" PAPER 6"_s},
        {u"END"_s, u" END"_s},
        {u"CIRCLE   1 2"_s, QString()},
    };
    for (const auto &[line, piece] : cases)
        EXPECT_EQ(import::TranslateGraphicCommand(line), piece) << line.toStdString();
    // The byte is mirrored bit by bit, so the top bit 0x80 becomes 1. 0xff and 0x3c (00111100)
    // read the same both ways and stay 255 and 60.
    EXPECT_EQ(import::ReverseFont(0x80), 1);
    EXPECT_EQ(import::ReverseFont(0x01), 128);
    EXPECT_EQ(import::ReverseFont(0xff), 255);
    EXPECT_EQ(import::ReverseFont(0x3c), 60);
}

class LoadGraphic : public ImportTest
{
protected:
    void SetUp() override
    {
        // The base sets the definitions path and makes the games folder, both of which must be in
        // place before the import below.
        ImportTest::SetUp();
        // An adventure with pictures 5 and 6 to load into.
        ASSERT_TRUE(run(listing(fixture())).ok());
        // The two rows differ in name and room picture, so a test can tell what a load leaves
        // alone. Their drawstring is a bare END, which later marks a picture nothing was loaded
        // into.
        core::AdventureConnection().execute(
            u"INSERT INTO Pictures (locnum, picname, loctype, locink, locpaper, drawstring, roompicnum) "_s
            u"VALUES (5, 'p5.bmp', 'Picture', 0, 7, 'END', 3), (6, '', 'Picture', 0, 7, 'END', -1)"_s);
    }
};

TEST_F(LoadGraphic, RecordsGoToTheirTargets)
{
    import::StatusLog status;
    // Records and targets pair up by position: 1 goes to 5 and 2 goes to 6.
    ASSERT_TRUE(import::RunLoadGraphic(listing(fixture()), u"1,2"_s, u"5,6"_s, status)) << status.text.toStdString();
    // The GOSUB still names 2 although record 2 itself was loaded into 6: calls are not renumbered
    // to the new targets.
    EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 5"_s).toString(),
              u"ABSMOVE 10 20 LINE 10 0 50 INK 3 GOSUB SC=4 2 KFILL 5 5 KSHADE 00 5 5 85 BLOCK 1 2 3 4 RELMOVE 0 -8 END"_s);
    // Type, ink and paper come from the listing, while roompicnum and picname keep what the row
    // had. The name is empty, so the joined text ends in a blank.
    EXPECT_EQ(scalar(u"SELECT loctype || ' ' || locink || ' ' || locpaper || ' ' || roompicnum || ' ' || picname "_s
                     u"FROM Pictures WHERE locnum = 6"_s).toString(),
              u"Subroutine 8 8 -1 "_s);
    EXPECT_EQ(scalar(u"SELECT roompicnum FROM Pictures WHERE locnum = 5"_s).toInt(), 3);
    const QString expected = u"Load Status of Graphics Records 1,2 from file "_s + listing(fixture()) + u"\r\n\r\n"_s
                             u"UnBrenn Graphics Location 1 loaded into graphics location 5\r\n"_s
                             u"UnBrenn Graphics Location 2 loaded into graphics location 6\r\n"_s
                             u"GOSUBs using the following locations were used in the drawstring(s):\r\n"_s
                             u"           2\r\n"_s
                             u"UnBrenn Source record(s) 1,2 loaded into corresponding Graphics Record(s) \r\n"_s;
    EXPECT_EQ(status.text, expected);
}

TEST_F(LoadGraphic, RecordNamedTwiceGoesToTheLastTarget)
{
    import::StatusLog status;
    // The list goes in without NormaliseRecordList, which would have dropped the second 2. Picture
    // 5, the earlier target, stays untouched.
    ASSERT_TRUE(import::RunLoadGraphic(listing(fixture()), u"2,2"_s, u"5,6"_s, status));
    EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 6"_s).toString(), u"PLOT 01 0 0 END"_s);
    EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 5"_s).toString(), u"END"_s);
}

TEST_F(LoadGraphic, RefusalsChangeNothing)
{
    struct Case
    {
        QByteArray bytes;
        QString numbers;
        QString message;
    };
    const QByteArray whole = fixture();
    // The refusals run from a missing record, through a file with no graphics section and one that
    // isn't a listing, to a last record that has lost its END.
    const Case cases[] = {
        {whole, u"7"_s, u"Cannot find a graphics record 7 in this file."_s},
        {whole.left(whole.indexOf("0000  There are")), u"1"_s,
         u"This Unbrenn source file does not have graphics records."_s},
        {"Generated by UnBrenn 0.8.2\r\nnothing\r\n", u"1"_s, u"This is probably NOT an UnBrenn file."_s},
        {whole.left(whole.lastIndexOf("      END")), u"2"_s, u"runs into the end of the file"_s},
    };
    for (const Case &c : cases) {
        prompts().expectMessage(c.message);
        import::StatusLog status;
        EXPECT_FALSE(import::RunLoadGraphic(listing(c.bytes, u"graphic.unb"_s), c.numbers, u"5"_s, status));
        EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 5"_s).toString(), u"END"_s);
    }
    // A GOSUB to a record the adventure lacks fails the checker: nothing is kept.
    prompts().expectMessage(u"Graphics record 1"_s);
    import::StatusLog status;
    // Record 1 calls GOSUB 2, so without picture 2 the loaded drawstring would point at nothing.
    core::AdventureConnection().execute(u"DELETE FROM Pictures WHERE locnum = 2"_s);
    EXPECT_FALSE(import::RunLoadGraphic(listing(fixture()), u"1"_s, u"5"_s, status));
    EXPECT_EQ(scalar(u"SELECT drawstring FROM Pictures WHERE locnum = 5"_s).toString(), u"END"_s);
}

TEST_F(LoadGraphic, TargetsMustBePictures)
{
    // Blanks around a number are ignored, but a target of blanks alone counts as not filled in.
    EXPECT_TRUE(import::CheckGoesTo(u"1"_s, u" 5 "_s).ok);
    EXPECT_EQ(import::CheckGoesTo(u"1"_s, u" "_s).message,
              u"The Location you specified for GoesTo for location 1 is not filled in"_s);
    EXPECT_EQ(import::CheckGoesTo(u"1"_s, u"x"_s).message,
              u"The Location you specified for GoesTo for location 1 is not numeric"_s);
    EXPECT_EQ(import::CheckGoesTo(u"1"_s, u"9"_s).message,
              u"The Location you specified for GoesTo for location 1 is not a valid graphics location"_s);
    import::NewLocsModel model(u"1,2"_s);
    // Index 1 is the second pair, so the message speaks of Location 2.
    model.setTarget(1, u""_s);
    EXPECT_EQ(model.update().message, u"No GoesTo location specified for Location 2"_s);
    // The text is judged as a whole, so its leading 0 is not taken for a location.
    model.setTarget(1, u"0 or 1=1"_s);
    EXPECT_EQ(model.update().message, u"0 or 1=1 is an invalid location for this database"_s);
    model.setTarget(1, u"6"_s);
    // The answer lists the targets in record order. Record 1 was never given one and keeps its own
    // number, which is an imported picture and so passes.
    EXPECT_EQ(model.update().normalised, u"1,6"_s);
}

} // namespace
} // namespace orvix::test
