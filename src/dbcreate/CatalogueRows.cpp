// Default rows of the table catalogue (DataBases): two lines per entry, a
// number line "/n" and a field line.

#include "BuildSteps.h"

#include "core/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::dbcreate {

void LoadCatalogue(BuildContext &context)
{
    DefinitionsReader &reader = context.reader;
    context.findPrefixSection(u"DATABASE"_s);
    RowWriter writer(context.connection, u"DataBases"_s);
    for (QString line = reader.readLine(); !DefinitionsReader::isEnd(line); line = reader.readLine()) {
        const int number = reader.headerNumber(line);
        // Every entry names a table slot; the slots run from 1 to 35.
        if (number < 1 || number > core::SlotCount)
            reader.fail(u"The table number "_s + QString::number(number) + u" is outside 1 to "_s
                        + QString::number(core::SlotCount) + u"."_s);
        RowValues values{{u"DbNum"_s, number}};
        values.append(FieldsOfLine(reader.readRowLine(u"the entry's field line"_s),
                                   {u"DBName", u"DbTreeName", u"DbTreeIconKey", u"DbTreeSort", u"DbTreeParent",
                                    u"DbTreeKey", u"DbTreeIconName", u"TableType"}));
        AddRow(reader, writer, values);
    }
}

} // namespace orvix::dbcreate
