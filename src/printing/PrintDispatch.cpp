/*
 * Turns a print choice into one report run with its arguments and font size. A table maps listing
 * kind, table number and print type to a procedure; small adapters give reports with differing
 * arguments one common signature. RunListing() picks the row through chosenReport(), works out the
 * font size in force at that point, sets it on the target and calls the procedure.
 * HasPageToPrint() takes the same path. The stored printer font size is state shared between runs.
 */
#include "PrintDispatch.h"

#include "BriefListings.h"
#include "CharacterListings.h"
#include "GraphicsListings.h"
#include "ListingLookups.h"
#include "LocationListings.h"
#include "ObjectListings.h"
#include "ProcessListings.h"
#include "ReportTarget.h"
#include "SettingsListing.h"
#include "TableListings.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

using K = ListingKind;

// Gives a report that takes only the protocol arguments the ReportProc signature. The report is a
// template argument, not a captured value, because the table stores plain function pointers.
template <int (*Proc)(const ReportArgs &)>
int plain(const ReportArgs &args, const ReportParams &)
{
    return Proc(args);
}

int briefOfTable(const ReportArgs &args, const ReportParams &p)
{
    return PrintBriefListing(args, p.TableNum);
}

int briefObjects(const ReportArgs &args, const ReportParams &)
{
    return PrintBriefListing(args, 4);
}

int briefFlags(const ReportArgs &args, const ReportParams &)
{
    return PrintBriefListing(args, 9);
}

int messagesOfTable(const ReportArgs &args, const ReportParams &p)
{
    return PrintMessageTable(args, p.TableNum);
}

int processDescriptions(const ReportArgs &args, const ReportParams &)
{
    return PrintMessageTable(args, 15);
}

int userFlagNotes(const ReportArgs &args, const ReportParams &p)
{
    return PrintUserFlagNotes(args, p.Count);
}

int procDescNotes(const ReportArgs &args, const ReportParams &p)
{
    return PrintProcDescNotes(args, p.Count);
}

// A whole process table; the special listing narrows it to a verb and noun.
int nonVerboseProcess(const ReportArgs &args, const ReportParams &p)
{
    return PrintNonVerboseProcessTable(args, p.ProcNum, -1, -1);
}

int verboseProcess(const ReportArgs &args, const ReportParams &p)
{
    return PrintVerboseProcessTable(args, p.ProcNum, -1, -1);
}

int nonVerboseProcessWords(const ReportArgs &args, const ReportParams &p)
{
    return PrintNonVerboseProcessTable(args, p.ProcNum, p.Verb, p.Noun);
}

int verboseProcessWords(const ReportArgs &args, const ReportParams &p)
{
    return PrintVerboseProcessTable(args, p.ProcNum, p.Verb, p.Noun);
}

// The vocabulary in one sort order, every type or the special listing's one.
template <const char16_t *Order, bool OfType>
int vocabulary(const ReportArgs &args, const ReportParams &p)
{
    // The order is a compile-time argument, and with OfType false the chosen word type is ignored
    // and -1 passed instead.
    return PrintVocabulary(args, QString::fromUtf16(Order), OfType ? p.WordType : -1, p.PrintType);
}

// Sort columns, most significant first. They are named arrays because a string literal cannot be a
// template argument.
constexpr char16_t ByTypeNumberWord[] = u"voctypen,vocnum,word";
constexpr char16_t ByTypeWord[] = u"voctypen,word";
constexpr char16_t ByWordType[] = u"word,voctypen";
constexpr char16_t ByNumberWord[] = u"vocnum,word";
constexpr char16_t ByWord[] = u"word";

int gosubExtraction(const ReportArgs &args, const ReportParams &p)
{
    return PrintGosubExtraction(args, p.Records);
}

// Returns the first column of the first matching row; the word is bound to the placeholder in sql,
// not pasted into it. No match raises OrvixError, for instance "The noun LAMP is not in the
// vocabulary".
int wordNumber(const QString &sql, const QString &word, const QString &what)
{
    const core::QueryResult r = core::AdventureConnection().query(sql, {word});
    if (r.rows.empty())
        throw core::OrvixError(what + u' ' + word + u" is not in the vocabulary"_s);
    return r.rows.front().front().toInt();
}

// The report the choice runs, with its own arguments.
struct ChosenReport
{
    // Stays null when no row matches, which RunListing() takes as a listing without pages.
    const ReportEntry *entry = nullptr;
    ReportParams params;
};

// A count typed in the range box, rounded half to even; the range check
// has refused what is not a number.
int typedCount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // "2.5" gives 2 and "3.5" gives 4; text that is not a number, an empty box included, gives 0.
    return ok ? int(std::nearbyint(value)) : 0;
}

// Tries three cases in this order: an entry of the list, the special listing, the regular listing.
// Parameters a case does not set keep their defaults, such as -1 for verb and noun.
ChosenReport chosenReport(const PrintChoice &choice, int entryIndex)
{
    ChosenReport chosen;
    ReportParams &p = chosen.params;
    p.PrintType = choice.PrintType;
    const std::vector<PrintTableEntry> &list = choice.Tables;
    if (entryIndex >= 0) {
        if (size_t(entryIndex) >= list.size())
            return chosen;
        const PrintTableEntry &entry = list[size_t(entryIndex)];
        p.TableNum = entry.TableNum;
        p.ProcNum = entry.ProcNum;
        chosen.entry = choice.Complete ? FindReport(K::Complete, entry.TableNum, choice.PrintType)
                                       : FindReport(K::Regular, entry.TableNum, choice.PrintType);
        return chosen;
    }
    p.TableNum = choice.CurrentSet;
    p.ProcNum = choice.CurrentESNum;
    if (choice.Special) {
        // Process tables 0 to 2 are listed as shown; from 3 on the number comes from
        // SpecialProcess, since that view stands for several tables.
        p.ProcNum = choice.CurrentESNum <= 2 ? choice.CurrentESNum : choice.SpecialProcess;
        p.Verb = choice.Verb;
        p.Noun = choice.Noun;
        p.WordType = choice.WordType;
        p.Records = choice.TxtNum;
        chosen.entry = FindReport(K::Special, choice.CurrentSet, choice.PrintType);
        return chosen;
    }
    // The typed number is added to 60 here and used alone for table 15: "5" gives 65 for table 9
    // and 5 for table 15. An empty box gives 60 here.
    if (choice.CurrentSet == 9)
        p.Count = 60 + typedCount(choice.TxtNum);
    else if (choice.CurrentSet == 15)
        p.Count = typedCount(choice.TxtNum);
    chosen.entry = FindReport(K::Regular, choice.CurrentSet, choice.PrintType);
    return chosen;
}

} // namespace

// The listings each table offers. A listing not in the table prints nothing.
const std::vector<ReportEntry> &ListingReports()
{
    constexpr int R2 = RegularFirst;
    constexpr int R3 = RegularSecond;
    constexpr int R4 = RegularThird;
    constexpr int C0 = CompleteNonVerbose;
    constexpr int C1 = CompleteVerbose;
    constexpr int C5 = CompleteBrief;
    // Built once, on the first call, and never changed, so the pointers FindReport() returns stay
    // valid. Each row reads kind, table, print type, font size, procedure. Combinations left out,
    // such as Regular table 15 with R3 or Complete table 6 with C5, run no report.
    static const std::vector<ReportEntry> reports = {
        {K::Regular, 1, R2, 0, plain<PrintNonVerboseLocations>},
        {K::Regular, 1, R3, 0, plain<PrintVerboseLocations>},
        {K::Regular, 1, R4, 0, briefOfTable},
        {K::Regular, 2, R2, 0, messagesOfTable},
        {K::Regular, 2, R3, 0, briefOfTable},
        {K::Regular, 4, R2, 0, plain<PrintNonVerboseObjects>},
        {K::Regular, 4, R3, 7, plain<PrintVerboseObjects>},
        // The brief objects' columns fit the page at 7 points only.
        {K::Regular, 4, R4, 7, briefObjects},
        // The settings listing loads its own look-ups at every run.
        {K::Regular, 5, R2, 0, plain<PrintAdventureSettings>},
        {K::Regular, 5, R3, 0, plain<PrintAdventureSettings>},
        {K::Regular, 5, R4, 0, plain<PrintAdventureSettings>},
        {K::Regular, 6, R2, 0, nonVerboseProcess},
        {K::Regular, 6, R3, 7, verboseProcess},
        {K::Regular, 7, R2, 0, messagesOfTable},
        {K::Regular, 7, R3, 0, briefOfTable},
        {K::Regular, 8, R2, 0, vocabulary<ByTypeNumberWord, false>},
        {K::Regular, 8, R3, 0, vocabulary<ByTypeWord, false>},
        {K::Regular, 8, R4, 0, vocabulary<ByWordType, false>},
        {K::Regular, 9, R2, 0, plain<PrintFlagDescriptions>},
        {K::Regular, 9, R3, 0, briefFlags},
        {K::Regular, 9, R4, 0, userFlagNotes},
        {K::Regular, 15, R2, 0, processDescriptions},
        {K::Regular, 15, R4, 0, procDescNotes},
        {K::Regular, 33, R2, 12, plain<PrintCharacterSets>},
        {K::Regular, 33, R3, 0, plain<PrintCharacterSetsFull>},
        {K::Regular, 34, R2, 0, plain<PrintGraphicsTable>},
        {K::Regular, 34, R3, 0, plain<PrintGraphicsTable>},
        {K::Regular, 34, R4, 0, plain<PrintGraphicsTable>},

        // The objects' 30-column noun and adjective fit the page at 7 points.
        {K::Special, 1, R2, 7, plain<PrintNonVerboseConditionalExits>},
        {K::Special, 1, R3, 0, plain<PrintVerboseConditionalExits>},
        {K::Special, 6, R2, 0, nonVerboseProcessWords},
        {K::Special, 6, R3, 7, verboseProcessWords},
        {K::Special, 8, R2, 0, vocabulary<ByNumberWord, true>},
        {K::Special, 8, R3, 0, vocabulary<ByWord, true>},
        {K::Special, 34, R2, 0, gosubExtraction},
        {K::Special, 34, R3, 0, gosubExtraction},
        {K::Special, 34, R4, 0, gosubExtraction},

        {K::Complete, 1, C0, 0, plain<PrintNonVerboseLocations>},
        {K::Complete, 1, C1, 0, plain<PrintVerboseLocations>},
        {K::Complete, 1, C5, 0, briefOfTable},
        {K::Complete, 2, C0, 0, messagesOfTable},
        {K::Complete, 2, C1, 0, messagesOfTable},
        // After the brief objects the brief listings are at 10 points again.
        {K::Complete, 2, C5, 10, briefOfTable},
        {K::Complete, 4, C0, 0, plain<PrintNonVerboseObjects>},
        {K::Complete, 4, C1, 7, plain<PrintVerboseObjects>},
        {K::Complete, 4, C5, 7, briefObjects},
        {K::Complete, 5, C0, 0, plain<PrintAdventureSettings>},
        {K::Complete, 5, C1, 0, plain<PrintAdventureSettings>},
        {K::Complete, 5, C5, 0, plain<PrintAdventureSettings>},
        {K::Complete, 6, C0, 0, nonVerboseProcess},
        {K::Complete, 6, C1, 7, verboseProcess},
        {K::Complete, 7, C0, 0, messagesOfTable},
        {K::Complete, 7, C1, 0, messagesOfTable},
        {K::Complete, 7, C5, 10, briefOfTable},
        {K::Complete, 8, C0, 0, vocabulary<ByTypeNumberWord, false>},
        {K::Complete, 8, C1, 0, vocabulary<ByTypeNumberWord, false>},
        {K::Complete, 8, C5, 0, vocabulary<ByTypeNumberWord, false>},
        {K::Complete, 9, C0, 0, plain<PrintFlagDescriptions>},
        {K::Complete, 9, C1, 0, plain<PrintFlagDescriptions>},
        {K::Complete, 9, C5, 10, briefFlags},
        {K::Complete, 15, C0, 0, processDescriptions},
        {K::Complete, 15, C1, 0, processDescriptions},
        {K::Complete, 15, C5, 0, processDescriptions},
        {K::Complete, 33, C0, 12, plain<PrintCharacterSets>},
        {K::Complete, 33, C1, 0, plain<PrintCharacterSetsFull>},
        {K::Complete, 34, C0, 0, plain<PrintGraphicsTable>},
        {K::Complete, 34, C1, 0, plain<PrintGraphicsTable>},
        {K::Complete, 34, C5, 0, plain<PrintGraphicsTable>},
    };
    return reports;
}

const ReportEntry *FindReport(ListingKind kind, int table, int printType)
{
    for (const ReportEntry &entry : ListingReports()) {
        if (entry.kind == kind && entry.table == table && entry.printType == printType)
            return &entry;
    }
    return nullptr;
}

// Returned by reference because RunListing() and HasPageToPrint() write through it; one value
// serves the whole process, 10 until a run stores another.
int &PrinterFontSize()
{
    static int size = 10;
    return size;
}

// A special listing of table 6 is a single report even for process 3 and up, because
// SpecialProcess names one table. Complete is tested first and wins over Special.
bool IsMultiEntry(const PrintChoice &choice)
{
    if (choice.Complete)
        return true;
    return !choice.Special && choice.CurrentSet == 6 && choice.CurrentESNum >= 3;
}

std::vector<PrintTableEntry> CompleteListingTables(int printType, ListingLookups *lookups)
{
    return BuildPrintTableList(printType == CompleteBrief ? u"Brief"_s : u"Complete"_s, lookups);
}

int StartFontSize(const PrintChoice &choice)
{
    if (choice.CurrentSet != 33)
        return 10;
    switch (choice.PrintType) {
    case CompleteNonVerbose:
    case RegularFirst:
        return 12;
    case CompleteVerbose:
    case RegularSecond:
        return 10;
    default:
        // RegularThird and CompleteBrief end here. If the last stored size was 7, the run starts
        // at 7 unless a row sets its own.
        return PrinterFontSize();
    }
}

int RunListing(const PrintChoice &choice, int entryIndex, const ReportArgs &args)
{
    const ChosenReport chosen = chosenReport(choice, entryIndex);
    int size = StartFontSize(choice);
    if (entryIndex > 0) {
        // Replays the sizes of the earlier entries without running them; the last non-zero one
        // wins. In a verbose complete listing table 4 sets 7, so an entry with size 0 right after
        // it also runs at 7, even when drawn alone.
        for (int i = 0; i < entryIndex; ++i) {
            const ChosenReport before = chosenReport(choice, i);
            if (before.entry && before.entry->fontSize)
                size = before.entry->fontSize;
        }
    }
    // Returning the base unchanged means no pages were added: with a base of 3 the result is 3,
    // and the preview sees an entry from page 4 to 3. The target's font is not touched.
    if (!chosen.entry)
        return args.PageBase;
    if (chosen.entry->fontSize)
        size = chosen.entry->fontSize;
    args.PrintObj->setFontSize(size);
    // Runs with PrintWhere set leave the stored size alone, so they cannot change where a later
    // StartFontSize() begins.
    if (!args.PrintWhere)
        PrinterFontSize() = size;
    return chosen.entry->proc(args, chosen.params);
}

bool HasPageToPrint(const PrintChoice &choice)
{
    // Only the first page is laid out, and the printer's font size is left
    // as the last real print left it.
    const int fontSize = PrinterFontSize();
    NullTarget nothing;
    ReportArgs firstPage = ReportArgs::CountPages(nothing);
    firstPage.TargetPage = 1;
    bool found = false;
    if (!IsMultiEntry(choice)) {
        found = RunListing(choice, -1, firstPage) > 0;
    } else {
        ListingLookups lookups;
        PrintChoice list = choice;
        if (list.Complete)
            list.Tables = CompleteListingTables(list.PrintType, &lookups);
        // Stops at the first entry with a page. Each entry gets the same firstPage arguments
        // instead of the previous entry's page count, as only the presence of a page matters here.
        for (size_t i = 0; i < list.Tables.size() && !found; ++i)
            found = RunListing(list, int(i), firstPage.sharing(&lookups)) > 0;
    }
    PrinterFontSize() = fontSize;
    return found;
}

int VerbNumber(const QString &word)
{
    // Accepts types 0, 2 and 7, where NounNumber() accepts only 2 and 7: a word stored only as
    // type 0 is found here but raises the error there.
    return wordNumber(u"SELECT vocnum FROM vocabulary WHERE word=? AND (voctypen=0 OR voctypen=2 OR voctypen=7)"_s,
                      word, u"The verb"_s);
}

int NounNumber(const QString &word)
{
    return wordNumber(u"SELECT vocnum FROM vocabulary WHERE word=? AND (voctypen=7 OR voctypen=2)"_s, word,
                      u"The noun"_s);
}

int WordTypeNumber(const QString &typeName)
{
    // The search is over words, not a list of types: many rows may match and the first is enough,
    // while a type no word uses raises the error.
    return wordNumber(u"SELECT voctypen FROM vocabulary WHERE voctype=?"_s, typeName, u"The word type"_s);
}

} // namespace orvix::printing
