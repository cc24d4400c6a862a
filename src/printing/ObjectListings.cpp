#include "ObjectListings.h"

#include "ListingLookups.h"
#include "ReportRun.h"

#include "core/Database.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QVariant>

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

struct ObjectLines
{
    QString descriptionHeading = fixedLine(u"Num!%t5!Description"_s);
    QString descriptionRule = fixedLine(u"%c3-!  !%c40-"_s);
};

QString descriptionLine(const QVariant &number, const QString &text)
{
    return core::FormatTemplate(u"!%a!%t5!%a"_s, {number, text});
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
    const QStringList lines = ListingLines(objects.text(u"objdesc"_s), DescriptionWidth);
    if (!test(DescriptionBlockCost, true))
        return false;
    if (run.lineVisible()) {
        run.print(fixed.descriptionHeading);
        run.print(fixed.descriptionRule);
        run.print(descriptionLine(objects.value(u"objnum"_s), lines.first()));
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!test(1, false))
            return false;
        run.print(descriptionLine(QString(), lines.at(i)));
    }
    return true;
}

QString roomDescription(ListingLookups &lookups, const QVariant &location)
{
    bool ok = false;
    const int room = location.toInt(&ok);
    if (!ok || location.isNull() || room > HighestRoom)
        return QString();
    // A room without a row has no text to show.
    return lookups.textOrEmpty(core::Slot::Locations, room);
}

} // namespace

int PrintNonVerboseObjects(const ReportArgs &args)
{
    openObjects();
    const ObjectLines fixed;
    const QString recordHeading = fixedLine(u"Noun!%c27 !Adj.!%c27 !Wt. Attr Initially At"_s);
    const QString recordRule = fixedLine(u"%c30-! !%c30-! --- ---- !%c12-"_s);
    core::Recordset &objects = core::SlotRecordset(core::Slot::Objects);

    ReportRun run(args, objectHeader());
    // Only further description lines continue under the description heading.
    auto test = [&](int cost, bool blockStart) {
        return blockStart ? run.testFirst(cost, QString(), QString())
                          : run.testFirst(cost, fixed.descriptionHeading, fixed.descriptionRule);
    };
    for (objects.moveFirst(); !objects.eof(); objects.moveNext()) {
        if (!printDescription(run, objects, fixed, test))
            break;
        if (!run.testFirst(RecordBlockCost, QString(), QString()))
            break;
        if (run.lineVisible()) {
            run.print(recordHeading);
            run.print(recordRule);
            run.print(core::FormatTemplate(u"!%a30! !%a30! !%r3! !%a4! !%a"_s,
                                           {objects.value(u"objnoun"_s), objects.value(u"objadject"_s),
                                            objects.value(u"objweight"_s), objects.value(u"objattr"_s),
                                            objects.value(u"objlocdesc"_s)}));
            run.print(QString());
        }
    }
    return run.finish();
}

int PrintVerboseObjects(const ReportArgs &args)
{
    openObjects();
    const ObjectLines fixed;
    const QString recordHeading = fixedLine(u"Noun!%c27 !Adj.!%c27 !Wt. Attr Initially At!%t92"_s
                                            u"!Room Description"_s);
    const QString recordRule = fixedLine(u"%c30-! !%c30-! --- ---- !%c12-!%t92!%c40-"_s);
    static const QString recordTemplate = u"%a30! !%a30! !%r3! !%a4! !%a12!%t90!%e! !%a"_s;
    core::Recordset &objects = core::SlotRecordset(core::Slot::Objects);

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
        const QString room = roomDescription(*lookups, objects.value(u"objloc"_s));
        const QStringList roomLines = room.isEmpty() ? QStringList{QString()} : ListingLines(room, DescriptionWidth);
        if (run.lineVisible())
            run.print(core::FormatTemplate(recordTemplate,
                                           {objects.value(u"objnoun"_s), objects.value(u"objadject"_s),
                                            objects.value(u"objweight"_s), objects.value(u"objattr"_s),
                                            objects.value(u"objlocdesc"_s), roomLines.first()}));
        for (qsizetype i = 1; i < roomLines.size(); ++i) {
            if (!run.countFirst(1, recordHeading, recordRule))
                break;
            run.print(core::FormatTemplate(recordTemplate, {QString(), QString(), QString(), QString(),
                                                            QString(), roomLines.at(i)}));
        }
        if (run.stopped())
            break;
    }
    return run.finish();
}

} // namespace orvix::printing
