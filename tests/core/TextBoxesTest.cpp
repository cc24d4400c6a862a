// A stored text is named to the author where it is typed: window, entry and
// box, never its table or column.

#include "core/AdoTypes.h"
#include "core/Error.h"
#include "core/TextBoxes.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace {

TEST(TextBoxes, ATextIsNamedByItsWindowEntryAndBox)
{
    const struct
    {
        const char16_t *table, *column, *entry, *place;
    } cases[] = {
        {u"Objects", u"objdesc", u"3", u"Objects, object 3, Description"},
        {u"locations", u"NUMERICEXITS", u"12", u"Locations, location 12, Combined Exits"},
        {u"flags", u"flgdesc", u"60", u"Flag Documentation, flag 60, Description"},
        {u"ProcDesc", u"PMsgMsg", u"0", u"Process Descriptions, process description 0, Text"},
        {u"systemmessages", u"smsgmsg", u"5", u"System Messages, system message 5, Text"},
        {u"adventure", u"advpicloc", u"", u"Adventure Settings, Pictures page, About Picture"},
        {u"Adventure", u"advdesc", u"", u"Adventure Settings, 'About' Settings page, Adventure Desc"},
        // The box without an entry, where the number is not known.
        {u"Objects", u"objdesc", u"", u"Objects, Description"},
        // A set's name by its set, a picture's room and a number by the box that shows them.
        {u"characters", u"charsetname", u"2", u"Character Sets, character set 2, Set Name"},
        {u"Pictures", u"RoomPicNum", u"4",
         u"Graphics Editor, picture 4, Save Picture Information, Save as a Room Picture for Room #"},
        {u"objects", u"objweight", u"3", u"Objects, object 3, Weight"},
        {u"processtables", u"w1num", u"12", u"Process Table Editor, entry 12, Verb"},
        // No box shows it: no place, for the caller to say otherwise.
        {u"adventure", u"nosuchcolumn", u"", u""},
        {u"vocabulary", u"objdesc", u"1", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextBoxPlace(QStringView(c.table), QStringView(c.column), QString::fromUtf16(c.entry)),
                  QString::fromUtf16(c.place))
            << QString::fromUtf16(c.column).toStdString();
}

// A text too long for its column, written to a table a box shows, names the
// box; one no box shows keeps the column's name, the only name it has.
TEST(TextBoxes, ATextTooLongForItsColumnNamesTheBox)
{
    const auto refusal = [](const QString &table, const QString &column) {
        try {
            coerceForColumn(QString(300, u'p'), ColumnType{AdoType::VarWChar, 255}, column, TextSize::Binds, table);
        } catch (const OrvixError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(u"Adventure"_s, u"advpicloc"_s),
              u"The box Adventure Settings, Pictures page, About Picture is too small to accept the amount of data "
              u"(300 characters for 255)."_s);
    EXPECT_EQ(refusal(u"Templates"_s, u"tempname"_s),
              u"The field tempname is too small to accept the amount of data (300 characters for 255)."_s);
    EXPECT_EQ(coerceForColumn(QString(300, u'p'), ColumnType{AdoType::VarWChar, 255}, u"advpicloc"_s,
                              TextSize::Carried, u"Adventure"_s)
                  .toString()
                  .size(),
              300);
}

} // namespace
