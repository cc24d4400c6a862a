/*
 * Checks how TempSizeSetupFor turns a mode, a table number and the previous answer into captions,
 * three options, a preselected index and a ready result. The first test covers modes whose outcome
 * follows from the arguments alone. The second covers Sort, which also reads the order stored for
 * the table in the shared database state, so it writes that state before a call and resets it at
 * the end.
 */
#include "TestSupport.h"

#include "core/Database.h"
#include "printing/TempSizeChoice.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::printing;

namespace {

TEST(TempSizeChoice, ModesSetCaptionsTagsAndFirstAnswer)
{
    const TempSizeSetup temp = TempSizeSetupFor(u"Temp"_s, 33, u"old"_s);
    EXPECT_EQ(temp.windowCaption, u"Keypad Size"_s);
    EXPECT_EQ(temp.frameCaption, u"Top Extended KeyPad Size"_s);
    EXPECT_EQ(temp.options[0].tag, u"Char1125"_s);
    EXPECT_EQ(temp.options[1].tag, u"Char1500"_s);
    EXPECT_EQ(temp.options[2].caption, u"Another size"_s);
    // QString() compares equal to an empty string, so a null and an empty tag both pass.
    EXPECT_EQ(temp.options[2].tag, QString());
    EXPECT_EQ(temp.selected, 0);
    // The old answer gives way to the tag of the preselected option, so the result is valid before
    // anything is clicked.
    EXPECT_EQ(temp.result, u"Char1125"_s);

    const TempSizeSetup exp = TempSizeSetupFor(u"Export"_s, 4, QString());
    EXPECT_EQ(exp.windowCaption, u"Record(s)?"_s);
    EXPECT_EQ(exp.frameCaption, u"Records to Select"_s);
    EXPECT_EQ((QStringList{exp.options[0].tag, exp.options[1].tag, exp.options[2].tag}),
              (QStringList{u"Current"_s, u"Selected"_s, u"All"_s}));
    EXPECT_EQ(exp.result, u"Current"_s);

    // An unknown mode (compared exactly) keeps the design and the answer.
    const TempSizeSetup other = TempSizeSetupFor(u"temp"_s, 4, u"kept"_s);
    EXPECT_EQ(other.windowCaption, u"Size of your KeyPad"_s);
    EXPECT_EQ(other.result, u"kept"_s);
    // Table 2 has no sort order to offer: the mode still sets the window caption, but the frame
    // caption is not a sort one and the answer passes through.
    const TempSizeSetup sortOther = TempSizeSetupFor(u"Sort"_s, 2, u"kept"_s);
    EXPECT_EQ(sortOther.windowCaption, u"Change Sort Sequence"_s);
    EXPECT_EQ(sortOther.frameCaption, u"Top Extended KeyPad Size"_s);
    EXPECT_EQ(sortOther.result, u"kept"_s);
}

TEST(TempSizeChoice, SortPreselectsTheOrderInUse)
{
    core::DatabaseState &db = core::databaseState();
    const struct
    {
        int table;
        // A pointer to member lets a row name the order field it sets, so one loop serves five
        // tables.
        QString core::DatabaseState::*order;
        QString current;
        QString frame;
        int selected;
        QString answer;
    } cases[] = {
        {8, &core::DatabaseState::VocabularyOrder, u"VocTypeN, VocNum, Word"_s,
         u"Sort Sequence for Vocabulary Table"_s, 0, u"VocTypeN, VocNum, Word"_s},
        // The lower-case order a new adventure stores is still the first.
        {8, &core::DatabaseState::VocabularyOrder, u"voctypen, vocnum, word"_s,
         u"Sort Sequence for Vocabulary Table"_s, 0, u"voctypen, vocnum, word"_s},
        // Any order that is not the first selects the second.
        {8, &core::DatabaseState::VocabularyOrder, u"Word"_s, u"Sort Sequence for Vocabulary Table"_s, 1,
         u"Word, VocTypeN"_s},
        {4, &core::DatabaseState::ObjectsOrder, u"ObjNoun, ObjAdject"_s,
         u"Sort Sequence for Objects Table"_s, 1, u"ObjNoun, ObjAdject"_s},
        {10, &core::DatabaseState::CondActsOrder, u"CANum"_s, u"Sort Sequence for CondActs Table"_s, 0,
         u"CANum"_s},
        {12, &core::DatabaseState::TablesOrder, u"TableNum, TableKey"_s, u"Sort Sequence for Tables Table"_s,
         1, u"TableNum, TableKey"_s},
        {32, &core::DatabaseState::CommandsOrder, u"CONum"_s, u"Sort Sequence for Commands Table"_s, 0,
         u"CONum"_s},
    };
    for (const auto &c : cases) {
        db.*c.order = c.current;
        // The previous answer is empty, so a result can only come from the stored order or from an
        // option.
        const TempSizeSetup s = TempSizeSetupFor(u"Sort"_s, c.table, QString());
        EXPECT_EQ(s.windowCaption, u"Change Sort Sequence"_s);
        EXPECT_EQ(s.frameCaption, c.frame);
        EXPECT_FALSE(s.options[2].visible);
        EXPECT_EQ(s.selected, c.selected) << c.current.toStdString();
        // A match with the first order returns the stored spelling, lower case included, while
        // "Word" becomes the second option's full "Word, VocTypeN".
        EXPECT_EQ(s.result, c.answer) << c.current.toStdString();
    }
    // The state is global; without the reset the orders set here would reach later tests.
    core::resetDatabaseState();
}

} // namespace
