#include "ObjectListings.h"

#include "ListingLookups.h"
#include "ListingSupport.h"
#include "ReportRun.h"
#include "ReportTarget.h"

#include "core/AdoTypes.h"
#include "core/Database.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QVariant>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int DescriptionWidth = 40;
constexpr int DescriptionBlockCost = 3;
constexpr int RecordBlockCost = 4;
// 252 not created, 253 worn, 254 carried, 255 here: no room to describe.
constexpr int HighestRoom = 251;

// The fixed lines take one value that none of their directives uses.
QString fixedLine(const QString &templateText)
{
    return core::FormatTemplateOf(templateText, 0);
}

// The number and weight columns are as wide as the objects' numbers and
// weights need, so that the columns after them stay under their headings.
struct ObjectLines
{
    explicit ObjectLines(const core::Recordset &objects)
        : numberWidth(ColumnWidth(objects, objects.fieldIndex(u"objnum"_s), EntryNumberWidth())),
          weightWidth(ColumnWidth(objects, objects.fieldIndex(u"objweight"_s), 3, TextLength)),
          descriptionHeading(fixedLine(u"Num!%t"_s + QString::number(numberWidth + 2) + u"!Description"_s)),
          descriptionRule(fixedLine(u"%c"_s + QString::number(numberWidth) + u"-!  !%c40-"_s)),
          weightHeading(u"Wt."_s.rightJustified(weightWidth, u' ')), weightRule(weightWidth, u'-')
    {
    }

    int numberWidth;
    int weightWidth;
    QString descriptionHeading;
    QString descriptionRule;
    // "Wt." over the right of its column, and the column's rule.
    QString weightHeading;
    QString weightRule;

    QString weight(const QVariant &value) const { return RightAligned(value, weightWidth); }
};

// The number left-aligned in its column and then the text; a number wider
// than the column is printed whole, with a blank before the text.
QString descriptionLine(const ObjectLines &fixed, const QVariant &number, const QString &text)
{
    const QString shown = core::valueToText(number).leftJustified(fixed.numberWidth, u' ');
    return core::FormatTemplate(u"%a! !%a"_s, {shown, text});
}

void openObjects()
{
    core::OpenTable(core::Slot::Objects, u"*"_s);
}

const ReportHeader &objectHeader()
{
    static const ReportHeader header{u"Object Listing"_s};
    return header;
}

// The description block and its further lines; false when the run stops.
template <typename BreakTest>
bool printDescription(ReportRun &run, core::Recordset &objects, const ObjectLines &fixed, BreakTest test)
{
    // Laid out only for the pages drawn.
    const ListingText lines(objects.text(u"objdesc"_s), DescriptionWidth);
    if (!test(DescriptionBlockCost, true))
        return false;
    if (run.lineVisible()) {
        run.print(fixed.descriptionHeading);
        run.print(fixed.descriptionRule);
        run.print(descriptionLine(fixed, objects.value(u"objnum"_s), lines.line(0)));
    }
    for (int i = 1; i < lines.lineCount(); ++i) {
        if (!test(1, false))
            return false;
        if (run.lineVisible())
            run.print(descriptionLine(fixed, QString(), lines.line(i)));
    }
    return true;
}

// The description of the object's room laid out for its column; none for
// no room (a special location, a room without a row, no text).
std::optional<ListingText> roomDescription(ListingLookups &lookups, const QVariant &location)
{
    bool ok = false;
    const int room = location.toInt(&ok);
    if (!ok || location.isNull() || room > HighestRoom)
        return std::nullopt;
    const QString *text = lookups.text(core::Slot::Locations, room);
    if (!text || text->isEmpty())
        return std::nullopt;
    return lookups.wrapped(core::Slot::Locations, room, DescriptionWidth);
}

} // namespace

int PrintNonVerboseObjects(const ReportArgs &args)
{
    openObjects();
    core::Recordset &objects = core::SlotRecordset(core::Slot::Objects);
    const ObjectLines fixed(objects);
    const QString recordHeading = fixedLine(u"Noun!%c27 !Adj.!%c27 !"_s + fixed.weightHeading + u" Attr Initially At"_s);
    const QString recordRule = fixedLine(u"%c30-! !%c30-! "_s + fixed.weightRule + u" ---- !%c12-"_s);

    ReportRun run(args, objectHeader());
    // Only further description lines continue under the description heading.
    auto test = [&](int cost, bool blockStart) {
        return blockStart ? run.testFirst(cost, QString(), QString())
                          : run.testFirst(cost, fixed.descriptionHeading, fixed.descriptionRule);
    };
    const int lineWidth = ColumnsWithin(ListingInches, args.PrintObj->fontSize());
    for (objects.moveFirst(); !objects.eof(); objects.moveNext()) {
        if (!printDescription(run, objects, fixed, test))
            break;
        const QString start = core::FormatTemplate(u"!%a30! !%a30! !%a! !%a4! "_s,
                                                   {objects.value(u"objnoun"_s), objects.value(u"objadject"_s),
                                                    fixed.weight(objects.value(u"objweight"_s)),
                                                    objects.value(u"objattr"_s)});
        // A room text too long for the line goes on under itself, in the same block.
        const QString room = objects.text(u"objlocdesc"_s);
        const int roomWidth = std::max(12, lineWidth - int(start.size()) - 1);
        const QStringList at = room.size() <= roomWidth + 1 ? QStringList{room} : ListingLines(room, roomWidth);
        if (!run.testFirst(RecordBlockCost + int(at.size()) - 1, QString(), QString()))
            break;
        if (run.lineVisible()) {
            run.print(recordHeading);
            run.print(recordRule);
            for (qsizetype i = 0; i < at.size(); ++i)
                run.print((i == 0 ? start : QString(start.size(), u' ')) + at.at(i));
            run.print(QString());
        }
    }
    return run.finish();
}

int PrintVerboseObjects(const ReportArgs &args)
{
    openObjects();
    core::Recordset &objects = core::SlotRecordset(core::Slot::Objects);
    const ObjectLines fixed(objects);
    const QString recordHeading = fixedLine(u"Noun!%c27 !Adj.!%c27 !"_s + fixed.weightHeading
                                            + u" Attr Initially At!%t92!Room Description"_s);
    const QString recordRule = fixedLine(u"%c30-! !%c30-! "_s + fixed.weightRule + u" ---- !%c12-!%t92!%c40-"_s);
    static const QString recordTemplate = u"%a30! !%a30! !%a! !%a4! !%a12!%t90!%e! !%a"_s;

    ReportLookups lookups(args);
    ReportRun run(args, objectHeader());
    auto test = [&](int cost, bool) { return run.countFirst(cost, QString(), QString()); };
    for (objects.moveFirst(); !objects.eof(); objects.moveNext()) {
        if (!printDescription(run, objects, fixed, test))
            break;
        if (!run.countFirst(RecordBlockCost, QString(), QString()))
            break;
        if (run.lineVisible()) {
            run.print(recordHeading);
            run.print(recordRule);
            run.print(QString());
        }
        // No room shows as one empty line.
        const std::optional<ListingText> room = roomDescription(*lookups, objects.value(u"objloc"_s));
        const int roomLineCount = room ? room->lineCount() : 1;
        auto roomLine = [&](int i) { return room ? room->line(i) : QString(); };
        if (run.lineVisible())
            run.print(core::FormatTemplate(recordTemplate,
                                           {objects.value(u"objnoun"_s), objects.value(u"objadject"_s),
                                            fixed.weight(objects.value(u"objweight"_s)),
                                            objects.value(u"objattr"_s), objects.value(u"objlocdesc"_s), roomLine(0)}));
        for (int i = 1; i < roomLineCount; ++i) {
            if (!run.countFirst(1, recordHeading, recordRule))
                break;
            if (run.lineVisible())
                run.print(core::FormatTemplate(recordTemplate, {QString(), QString(), fixed.weight(QString()),
                                                                QString(), QString(), roomLine(i)}));
        }
        if (run.stopped())
            break;
    }
    return run.finish();
}

} // namespace orvix::printing
