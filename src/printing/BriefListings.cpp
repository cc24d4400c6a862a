/*
 * Builds the list of tables a whole-adventure listing goes through, and prints the
 * one-line-per-row listing of a single table. The printing is driven by data: a layout picked by
 * table number supplies the fields and templates, whose number column is then widened to fit the
 * rows. Rows come from the table's recordset slot, so the table has to be opened before anything
 * is measured or read. Each row is counted first and laid out only when its line is visible.
 */
#include "BriefListings.h"

#include "ListingLookups.h"
#include "ListingSupport.h"
#include "PrintRanges.h"
#include "ReportRun.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int ProcessTablesSet = 6;
constexpr int CleanTextLength = 80;
// The objects' description ends under its rule, so that the line fits the page.
constexpr int ObjectTextLength = 48;

// One table's fields and templates. The heading, rule and line have to agree column by column, and
// each has to begin with three characters for the number (Num, %c3, %s3), because the printing
// code inserts after or replaces exactly those.
struct BriefLayout
{
    int table;
    QString titleWord;
    QString numberField;
    QString textField;
    QString heading;
    QString rule;
    QString line;
};

const BriefLayout *layoutOf(int table)
{
    static const BriefLayout layouts[] = {
        {1, u"Location"_s, u"locnum"_s, u"locdesc"_s, u"Num Picture     Description!%c50 !Pic"_s,
         u"%c3-! !%c11-! !%c60-! ---"_s, u"%s3! !%a11! !%a60!  !%a1"_s},
        {2, u"Messages"_s, u"msgnum"_s, u"msgmsg"_s, u"Num Description"_s, u"%c3-! !%c80-"_s, u"%s3! !%a80"_s},
        {4, u"Object"_s, u"objnum"_s, u"objdesc"_s, u"Num Noun!%c27 !Adj.!%c27 !Initially At Description"_s,
         u"%c3-! !%c30-! !%c30-! !%c12-! !%c48-"_s, u"%s3! !%a74! !%a"_s},
        {7, u"System Messages"_s, u"smsgnum"_s, u"smsgmsg"_s, u"Num Description"_s, u"%c3-! !%c80-"_s,
         u"%s3! !%a80"_s},
        {9, u"Active Flags"_s, u"flgnum"_s, u"flgdesc"_s, u"Num  Description"_s, u"%c4-! !%c80-"_s, u"%s4! !%a80"_s},
    };
    for (const BriefLayout &layout : layouts)
        if (layout.table == table)
            return &layout;
    return nullptr;
}

// The text on one line: line breaks and stored newline marks as blanks, at most 80 characters.
QString cleanText(QString text)
{
    // The pair goes first, so that a Windows line end becomes one blank; replaced singly it would
    // become two.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(core::coreState().strCurChr, u" "_s);
    return text.left(CleanTextLength);
}

QString pictureName(const QString &picLoc)
{
    if (picLoc.isEmpty() || picLoc == u" "_s)
        return QString(10, u'_');
    QString path = picLoc;
    // QFileInfo splits paths at slashes, so a stored pics\hall.scr has to be turned round before
    // it gives hall.
    path.replace(u'\\', u'/');
    return QFileInfo(path).completeBaseName();
}

QString pictureFlag(ListingLookups &lookups, const QVariant &location)
{
    const std::optional<int> number = WholeNumber(location);
    return number && lookups.hasPicture(*number) ? u"Y"_s : u"N"_s;
}

} // namespace

std::vector<PrintTableEntry> BuildPrintTableList(const QString &kind, ListingLookups *lookups)
{
    std::vector<PrintTableEntry> list;
    QString tables;
    // Stays -1 unless process tables are wanted; at -1 the loop over them adds nothing.
    int highest = -1;
    if (kind == u"Complete"_s) {
        tables = u"5,8,1,4,2,7,9,15,6,33,34"_s;
        highest = lookups ? lookups->highestProcessTable() : HighestProcessTable();
    } else if (kind == u"Brief"_s) {
        tables = u"1,4,2,7,9"_s;
    }
    // With a highest process table of 2, "Complete" gives 13 entries: ten ordinary tables, and
    // process tables 0, 1 and 2 at the place where 6 stands.
    for (const QString &field : tables.split(u',', Qt::SkipEmptyParts)) {
        const int table = field.toInt();
        if (table == ProcessTablesSet) {
            // Without any process entry there is no process table to list.
            for (int j = 0; j <= highest; ++j)
                list.push_back({ProcessTablesSet, j, 0, 0});
            continue;
        }
        list.push_back({table, 0, 0, 0});
    }
    if (!list.empty())
        list.front().FirstPage = 1;
    return list;
}

int PrintBriefListing(const ReportArgs &args, int tableNum)
{
    const BriefLayout *layout = layoutOf(tableNum);
    if (!layout)
        throw core::OrvixError(u"There is no brief listing of table "_s + QString::number(tableNum));
    if (tableNum == 9)
        core::OpenTable(core::Slot::Flags, u"*"_s, u"flgdesc<>''"_s);
    else
        core::OpenTable(tableNum, u"def"_s);
    core::Recordset &rows = core::SlotRecordset(tableNum);
    ReportLookups lookups(args);
    // The number column: three digits (four for flags), five in an Orvix
    // adventure, and as wide as the widest number listed; the heading and
    // rule widen with it.
    const int usual = tableNum == 9 ? 4 : 3;
    const int width = ColumnWidth(rows, rows.fieldIndex(layout->numberField), std::max(usual, EntryNumberWidth()));
    // For messages and a width of 5, two blanks go in after Num and the rule's %c3 becomes %c5, so
    // the heading still stands over its column.
    const QString widening(width - usual, u' ');
    QString heading = layout->heading;
    heading.insert(3, widening);
    QString rule = layout->rule;
    rule.replace(0, 3, u"%c"_s + QString::number(width));
    ReportRun run(args, {u"Brief "_s + layout->titleWord + u" Listing "_s, QString(), QString(),
                         core::FormatTemplate(heading, {QString()}), FixedLine(rule)});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        // Counting comes before the visibility test, so that rows which are not shown still take
        // up their lines.
        if (!run.countFirst(1))
            break;
        if (!run.lineVisible())
            continue;
        const QString number = NumberColumn(rows.value(layout->numberField), width);
        QString text = cleanText(rows.text(layout->textField));
        QVariantList values = {number};
        if (tableNum == 1) {
            const QString shortText = cleanText(rows.text(u"locshortdesc"_s));
            if (!shortText.isEmpty())
                text = shortText;
            values << pictureName(rows.text(u"picloc"_s)) << text << pictureFlag(*lookups, rows.value(u"locnum"_s));
        } else if (tableNum == 4) {
            // The inner template lays out 30 + 1 + 30 + 1 + 12 = 74 characters, the width of %a74
            // in the line template, so noun, adjective and place pass as one value.
            values << core::FormatTemplate(u"%a30! !%a30! !%a12"_s, {rows.value(u"objnoun"_s), rows.value(u"objadject"_s),
                                                                    rows.value(u"objlocdesc"_s)})
                   << text.left(ObjectTextLength);
        } else {
            values << text;
        }
        // The number is laid out already, and whole: the template takes it as text.
        QString line = layout->line;
        line.replace(0, 3, u"%a"_s);
        run.print(core::FormatTemplate(line, values));
    }
    return run.finish();
}

} // namespace orvix::printing
