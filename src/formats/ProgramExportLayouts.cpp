/*
 * Holds the layout-break lines in memory while the reader goes through the file, then matches each
 * against its text in the new database once the last row is stored.
 */
#include "ProgramExportLayouts.h"

#include "NumericForms.h"
#include "ProgramExport.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "adventure/LaidOutBreaks.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

QString ProgramExportLayouts::take(const QString &fields, int line)
{
    const QStringList f = fields.split(u'|');
    // After the prefix, "2|4|0,3" gives table 2, text 4 and breaks "0,3"; one "|" too many or too
    // few leaves both numbers unset, so the line is refused below.
    const auto slot = f.size() == 3 ? WholeNumber(f.at(0)) : std::nullopt;
    const auto number = f.size() == 3 ? WholeNumber(f.at(1)) : std::nullopt;
    if (!slot || !number || !adventure::IsLaidOutSlot(int(*slot)) || *number < 0)
        return u"not a line of the form 0|laidout|table|number|breaks naming a table of texts (1, 2, 4 or 7)"_s;
    for (const Layout &before : m_layouts)
        if (before.slot == *slot && before.number == *number)
            return u"the layout breaks of this text come again (first at line "_s + QString::number(before.line)
                   + u")"_s;
    // The breaks stay unparsed here, since only the stored text can tell whether they fit it.
    m_layouts.push_back({int(*slot), int(*number), line, f.at(2)});
    return QString();
}

QString ProgramExportLayouts::record() const
{
    auto &db = core::AdventureConnection();
    for (const Layout &l : m_layouts) {
        const auto text = adventure::StoredTextOf(db, l.slot, l.number);
        // A missing text leaves the breaks unset too, so one test catches both faults and the
        // message tells them apart by `text`.
        const auto breaks = text ? adventure::BreaksOf(*text, l.breaks) : std::nullopt;
        if (!breaks)
            return u"Line "_s + QString::number(l.line) + u": "_s
                   + (text ? u"the layout breaks \""_s + Quoted(l.breaks) + u"\" are not breaks its text holds"_s
                           : u"the layout breaks name a text the file does not hold"_s)
                   + u": \""_s + Quoted(ProgramExportLayoutPrefix() + QString::number(l.slot) + u'|'
                                       + QString::number(l.number) + u'|' + l.breaks)
                   + u"\""_s;
        // Lines before a refused one are already recorded by then; the reader abandons the whole
        // import on a refusal, so none of them outlasts it.
        adventure::RecordLaidOutBreaks(db, l.slot, l.number, {*text, *breaks});
    }
    return QString();
}

} // namespace orvix::formats
