/*
 * Fills in what a three-option choice dialog shows, for one of the modes "Temp", "Export" or
 * "Sort". Each set-up starts from the plain design and the caller's previous answer, and the mode
 * then overwrites captions, tags and answer. "Sort" also looks up the current table in a fixed
 * list of sort orders and compares the order the IDE holds now with the first one offered, to
 * decide which option starts selected.
 */
#include "TempSizeChoice.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// One table that can be sorted two ways: its number, the frame caption, and a caption with its
// column list for each order.
struct SortChoice
{
    int table;
    const char16_t *frame;
    const char16_t *caption0;
    const char16_t *tag0;
    const char16_t *caption1;
    const char16_t *tag1;
    // A member pointer, so that one loop can read whichever order field of the shared database
    // state belongs to the table.
    QString core::DatabaseState::*order;
};

const SortChoice SortChoices[] = {
    {4, u"Sort Sequence for Objects Table", u"by ObjNum", u"ObjNum", u"by ObjNoun then ObjAdject",
     u"ObjNoun, ObjAdject", &core::DatabaseState::ObjectsOrder},
    {8, u"Sort Sequence for Vocabulary Table", u"by VocTypeN then VocNum then Word", u"VocTypeN, VocNum, Word",
     u"by Word then VocTypeN", u"Word, VocTypeN", &core::DatabaseState::VocabularyOrder},
    {10, u"Sort Sequence for CondActs Table", u"by CANum", u"CANum", u"by CAType then CAName",
     u"CAType, CAName", &core::DatabaseState::CondActsOrder},
    {12, u"Sort Sequence for Tables Table", u"by TableNum then FieldName", u"TableNum, FieldName",
     u"by TableNum then TableKey", u"TableNum, TableKey", &core::DatabaseState::TablesOrder},
    {32, u"Sort Sequence for Commands Table", u"by CONum", u"CONum", u"by COName", u"COName",
     &core::DatabaseState::CommandsOrder},
};

// Two sort orders name the same columns in the same order.
bool sameOrder(const QString &a, const QString &b)
{
    // Commas and column order still count: "VocTypeN, VocNum, Word" and "voctypen,vocnum,word"
    // match, while "Word, VocTypeN" does not.
    auto plain = [](QString text) { return text.remove(u' ').toLower(); };
    return plain(a) == plain(b);
}

} // namespace

TempSizeSetup TempSizeDesign()
{
    TempSizeSetup s;
    s.windowCaption = u"Size of your KeyPad"_s;
    s.frameCaption = u"Top Extended KeyPad Size"_s;
    s.options = {{{u"About 1 1/8 inches"_s, QString()}, {u"About 1 1/2 inches"_s, QString()},
                  {u"Another size"_s, QString()}}};
    return s;
}

TempSizeSetup TempSizeSetupFor(const QString &mode, int currentSet, const QString &previousResult)
{
    TempSizeSetup s = TempSizeDesign();
    s.result = previousResult;
    if (mode == u"Temp"_s) {
        s.windowCaption = u"Keypad Size"_s;
        s.options = {{{u"About 1 1/8 inches"_s, u"Char1125"_s}, {u"About 1 1/2 inches"_s, u"Char1500"_s},
                      {u"Another size"_s, QString()}}};
        // Agrees with option 0, which stays selected, so accepting at once gives the tag of the
        // option shown.
        s.result = u"Char1125"_s;
    } else if (mode == u"Export"_s) {
        s.windowCaption = u"Record(s)?"_s;
        s.frameCaption = u"Records to Select"_s;
        s.options = {{{u"Current Record"_s, u"Current"_s}, {u"Selected Records"_s, u"Selected"_s},
                      {u"All Records"_s, u"All"_s}}};
        s.result = u"Current"_s;
    } else if (mode == u"Sort"_s) {
        s.windowCaption = u"Change Sort Sequence"_s;
        for (const SortChoice &c : SortChoices) {
            if (c.table != currentSet)
                continue;
            s.frameCaption = QString::fromUtf16(c.frame);
            // The third option keeps its design caption but is hidden, because a table has just
            // two orders here.
            s.options = {{{QString::fromUtf16(c.caption0), QString::fromUtf16(c.tag0)},
                          {QString::fromUtf16(c.caption1), QString::fromUtf16(c.tag1)},
                          {s.options[2].caption, QString(), false}}};
            const QString current = core::databaseState().*c.order;
            s.result = current;
            // The first order keeps it whatever the letter case and blanks
            // (new adventures store it in lower case); any other order
            // selects the second, whose tag becomes the answer.
            if (!sameOrder(current, s.options[0].tag)) {
                // An empty stored order also ends here, as it differs from the first tag.
                s.selected = 1;
                s.result = s.options[1].tag;
            }
        }
    }
    return s;
}

} // namespace orvix::printing
