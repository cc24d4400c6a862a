/*
 * Prints the listings of flags, messages, process descriptions and vocabulary, all on one pattern.
 * Each opens a shared slot with its filter and order, builds a ReportRun with the title and column
 * headings, and walks the rows until the end or until the run refuses a line. Long texts are cut
 * into pieces and given to PrintWrappedRows with a lambda that formats one piece. Leaving a loop
 * early still leads to run.finish(), whose page number is returned.
 */
#include "TableListings.h"

#include "ListingSupport.h"
#include "ReportRun.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// The description widths equal the dashes under their headings (60, 50 and 70); a change to one
// needs the same change in the heading templates.
constexpr int NotesDescriptionWidth = 60;
constexpr int FlagDescriptionWidth = 50;
constexpr int MessageWidth = 70;
// Without any process description the blank entries follow the three
// process tables every adventure has.
constexpr int FirstExtraEntryWithoutRows = 3;

// Built on the first call and kept, so the returned reference stays valid for the whole program.
const QString &messageHeading()
{
    static const QString line = FixedLine(u"!Number!%t10!Description"_s);
    return line;
}

const QString &messageUnderline()
{
    static const QString line = FixedLine(u"!%c6-!%t10!%c70-"_s);
    return line;
}

// The number is a QVariant so that continuation lines can pass an empty string and leave the
// column blank.
QString messageLine(const QVariant &number, const QString &text)
{
    return core::FormatTemplate(u"!%A!%t10!%a"_s, {number, text});
}

} // namespace

// A form to fill in: user flags up to highestFlag, with underscores where the use or the
// description is still to be written.
int PrintUserFlagNotes(const ReportArgs &args, int highestFlag)
{
    core::OpenTable(core::Slot::Flags, u"*"_s, u"flgmod>0 and flgnum<=?"_s, QString(), {highestFlag});
    core::Recordset &flags = core::SlotRecordset(core::Slot::Flags);
    ReportRun run(args, {u"Listing of User Flags"_s, QString(), QString(),
                         FixedLine(u"!Number!%T10!Use!%T20!Description"_s),
                         FixedLine(u"!%C6-!%T10!%c9-!%T20!%C60-"_s)});
    for (flags.moveFirst(); !flags.eof(); flags.moveNext()) {
        const QString use = flags.text(u"flguse"_s);
        const QString desc = flags.text(u"flgdesc"_s);
        const QVariant number = flags.value(u"flgnum"_s);
        // The 60 underscores are just as wide as the column, so the blank stays on one line.
        const QStringList pieces = ListingLines(desc.isEmpty() ? QString(60, u'_') : desc, NotesDescriptionWidth);
        // Nine underscores, as wide as the dashes under "Use".
        const QString shownUse = use == u"Unknown"_s ? QString(9, u'_') : use;
        const bool whole = PrintWrappedRows(run, pieces, false, [&](qsizetype i, const QString &piece) {
            // Number and use appear beside the first piece only; later pieces have just the
            // description.
            return core::FormatTemplate(u"!%a!%T10!%A!%t20!%a"_s, {i == 0 ? number : QVariant(QString()),
                                                                 i == 0 ? shownUse : QString(), piece});
        });
        // A blank line separates the flags, and a stop in it ends the loop like a stop in the
        // text.
        if (!whole || !run.emptyLines(1))
            break;
    }
    return run.finish();
}

int PrintFlagDescriptions(const ReportArgs &args)
{
    core::OpenTable(core::Slot::Flags, u"def"_s);
    core::Recordset &flags = core::SlotRecordset(core::Slot::Flags);
    ReportRun run(args, {u"Listing of Flag Descriptions"_s, QString(), QString(),
                         FixedLine(u"!Number!%T10!Type!%T20!Use!%t30!Description"_s),
                         FixedLine(u"!%C6-!%T10!%c6-!%T20!%c9-!%t30!%C50-"_s)});
    for (flags.moveFirst(); !flags.eof(); flags.moveNext()) {
        const QString desc = flags.text(u"flgdesc"_s);
        const QStringList pieces = desc.isEmpty() ? QStringList{u"Not Described"_s}
                                                  : ListingLines(desc, FlagDescriptionWidth);
        // Read once per row, so the lambda only chooses between these values and three empty ones.
        const QVariantList first = {flags.value(u"flgnum"_s), flags.value(u"flgtype"_s), flags.value(u"flguse"_s)};
        const bool whole = PrintWrappedRows(run, pieces, true, [&](qsizetype i, const QString &piece) {
            QVariantList values = i == 0 ? first : QVariantList{QString(), QString(), QString()};
            values << piece;
            return core::FormatTemplate(u"!%a!%T10!%A!%t20!%a!%t30!%a"_s, values);
        });
        if (!whole)
            break;
    }
    return run.finish();
}

// One routine for three tables that differ only in title and column names. Another number throws
// before any slot is opened or page begun.
int PrintMessageTable(const ReportArgs &args, int tableNumber)
{
    struct Kind
    {
        int table;
        QString title, number, text;
    };
    static const Kind kinds[] = {
        {2, u"Messages Table Listing"_s, u"msgnum"_s, u"msgmsg"_s},
        {7, u"System Messages Table Listing"_s, u"smsgnum"_s, u"smsgmsg"_s},
        {15, u"Process Descriptions Table Listing"_s, u"pmsgnum"_s, u"pmsgmsg"_s},
    };
    // Points into the static array, so it stays valid throughout; null after the search means the
    // number is not listed.
    const Kind *kind = nullptr;
    for (const Kind &k : kinds)
        if (k.table == tableNumber)
            kind = &k;
    if (!kind)
        throw core::OrvixError(u"The message listing lists tables 2, 7 and 15, not "_s + QString::number(tableNumber));

    core::OpenTable(kind->table, u"def"_s);
    core::Recordset &rows = core::SlotRecordset(kind->table);
    ReportRun run(args, {kind->title, QString(), QString(), messageHeading(), messageUnderline()});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QVariant number = rows.value(kind->number);
        // An empty text still gives one line, so the row shows its number.
        const QStringList pieces = ListingLines(rows.text(kind->text), MessageWidth);
        if (!PrintWrappedRows(run, pieces, true, [&](qsizetype i, const QString &piece) {
                return messageLine(i == 0 ? number : QVariant(QString()), piece);
            }))
            break;
    }
    return run.finish();
}

// Lists the process descriptions with room for notes, then adds extraEntries numbered blank
// entries after the last one.
int PrintProcDescNotes(const ReportArgs &args, int extraEntries)
{
    core::OpenTable(core::Slot::ProcDesc, u"def"_s);
    core::Recordset &rows = core::SlotRecordset(core::Slot::ProcDesc);
    // Shorter than MessageWidth, so a blank entry takes one line.
    const QString blankEntry(65, u'_');
    ReportRun run(args, {u"Process Descriptions Table User Listing"_s, QString(), QString(), messageHeading(),
                         messageUnderline()});
    int next = FirstExtraEntryWithoutRows;
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const QVariant number = rows.value(u"pmsgnum"_s);
        const QString text = rows.text(u"pmsgmsg"_s);
        const QStringList pieces = ListingLines(text.isEmpty() ? blankEntry : text, MessageWidth);
        if (!PrintWrappedRows(run, pieces, true, [&](qsizetype i, const QString &piece) {
                return messageLine(i == 0 ? number : QVariant(QString()), piece);
            }))
            break;
        if (!run.emptyLines(1, true))
            break;
        // Set only after the row and its blank line went through. If the last row has number 7,
        // the blank entries start at 8.
        next = number.toInt() + 1;
    }
    // The value of next stays fixed while n runs: with next 8 and three extras the numbers are 8,
    // 9 and 10, and without any rows 3, 4 and 5. A run that stopped above gets no blank entries.
    for (int n = next; !run.stopped() && n < next + extraEntries; ++n) {
        // Entry and blank line are tested as a pair, so they are printed or refused together.
        if (!run.testFirst(2))
            break;
        if (run.lineVisible()) {
            run.print(messageLine(n, blankEntry));
            run.print(QString());
        }
    }
    return run.finish();
}

// Any value other than the two named gets the title for type and word number, which is also the
// order PrintVocabulary falls back to.
QString VocabularyTitle(int printType)
{
    switch (printType) {
    case RegularSecond: return u"Vocabulary Listing by Type and Word"_s;
    case RegularThird: return u"Vocabulary Listing by Word and Type"_s;
    default: return u"Vocabulary Listing by Type and Word Num"_s;
    }
}

// A wordType of -1 lists every type, any other value just that one. The title follows printType
// alone, so the caller has to pass a sortOrder that agrees with it.
int PrintVocabulary(const ReportArgs &args, const QString &sortOrder, int wordType, int printType)
{
    // The order goes into the statement as written, so only a real sort order of the table is taken.
    const QString order = core::IsValidSortOrder(u"vocabulary"_s, sortOrder) ? sortOrder : u"voctypen,vocnum,word"_s;
    // The type is bound as a parameter; only the order, checked above, is joined in as text.
    if (wordType == -1)
        core::OpenTable(core::Slot::Vocabulary, u"*"_s, u"vocindex>=0"_s, order);
    else
        core::OpenTable(core::Slot::Vocabulary, u"*"_s, u"vocindex>=0 and voctypen=?"_s, order, {wordType});
    core::Recordset &words = core::SlotRecordset(core::Slot::Vocabulary);
    ReportRun run(args, {VocabularyTitle(printType), QString(), FixedLine(u"!%t20!Word!%t55!Word!%t65!Word"_s),
                         FixedLine(u"!%t20!Name!%t55!Num!%t65!Type"_s),
                         FixedLine(u"!%t20!%C30-!%t55!%c5-!%T65!%c11-"_s)});
    for (words.moveFirst(); !words.eof(); words.moveNext()) {
        // Every word is counted, shown or not, so page numbers stay right when only some pages are
        // printed.
        if (!run.countFirst(1))
            break;
        if (run.lineVisible())
            run.print(core::FormatTemplate(u"!%t20!%a!%t55!%a5!%t65!%a"_s,
                                           {words.value(u"word"_s), NaturalNumber(words.value(u"vocnum"_s)),
                                            words.value(u"voctype"_s)}));
    }
    return run.finish();
}

} // namespace orvix::printing
