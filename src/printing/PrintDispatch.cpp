#include "PrintDispatch.h"

#include "CharacterListings.h"
#include "ObjectListings.h"
#include "PrintRanges.h"
#include "ReportTarget.h"

#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

using K = ListingKind;

template <int (*Proc)(const ReportArgs &)>
int plain(const ReportArgs &args, const ReportParams &)
{
    return Proc(args);
}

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
    const ReportEntry *entry = nullptr;
    ReportParams params;
};

// A count typed in the range box, rounded half to even; the range check
// has refused what is not a number.
int typedCount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? int(std::nearbyint(value)) : 0;
}

ChosenReport chosenReport(const PrintChoice &choice, int entryIndex)
{
    ChosenReport chosen;
    ReportParams &p = chosen.params;
    const std::vector<PrintTableEntry> &list = reportState().PrintTableList;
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
        p.ProcNum = choice.CurrentESNum <= 2 ? choice.CurrentESNum : choice.SpecialProcess;
        p.Verb = choice.Verb;
        p.Noun = choice.Noun;
        p.WordType = choice.WordType;
        p.Records = choice.TxtNum;
        chosen.entry = FindReport(K::Special, choice.CurrentSet, choice.PrintType);
        return chosen;
    }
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
    static const std::vector<ReportEntry> reports = {
        {K::Regular, 4, RegularFirst, 0, plain<PrintNonVerboseObjects>},
        {K::Regular, 4, RegularSecond, 7, plain<PrintVerboseObjects>},
        {K::Regular, 33, RegularFirst, 12, plain<PrintCharacterSets>},
        {K::Regular, 33, RegularSecond, 0, plain<PrintCharacterSetsFull>},

        {K::Complete, 4, CompleteNonVerbose, 0, plain<PrintNonVerboseObjects>},
        {K::Complete, 4, CompleteVerbose, 7, plain<PrintVerboseObjects>},
        {K::Complete, 33, CompleteNonVerbose, 12, plain<PrintCharacterSets>},
        {K::Complete, 33, CompleteVerbose, 0, plain<PrintCharacterSetsFull>},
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

int &PrinterFontSize()
{
    static int size = 10;
    return size;
}

bool IsMultiEntry(const PrintChoice &choice)
{
    if (choice.Complete)
        return true;
    return !choice.Special && choice.CurrentSet == 6 && choice.CurrentESNum >= 3;
}

std::vector<PrintTableEntry> CompleteTableList(const QString &kind)
{
    std::vector<PrintTableEntry> list;
    if (kind == u"Brief"_s) {
        for (const int table : {1, 4, 2, 7, 9})
            list.push_back({table, 0, 0, 0});
        return list;
    }
    const int highest = HighestProcessTable();
    for (const int table : {5, 8, 1, 4, 2, 7, 9, 15, 6, 33, 34}) {
        if (table != 6) {
            list.push_back({table, 0, 0, 0});
            continue;
        }
        // Without any process entry there is no process table to list.
        for (int proc = 0; proc <= highest; ++proc)
            list.push_back({6, proc, 0, 0});
    }
    return list;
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
        return PrinterFontSize();
    }
}

int RunListing(const PrintChoice &choice, int entryIndex, const ReportArgs &args)
{
    const ChosenReport chosen = chosenReport(choice, entryIndex);
    int size = StartFontSize(choice);
    if (entryIndex > 0) {
        for (int i = 0; i < entryIndex; ++i) {
            const ChosenReport before = chosenReport(choice, i);
            if (before.entry && before.entry->fontSize)
                size = before.entry->fontSize;
        }
    }
    if (!chosen.entry)
        return args.PageBase;
    if (chosen.entry->fontSize)
        size = chosen.entry->fontSize;
    args.PrintObj->setFontSize(size);
    if (!args.PrintWhere)
        PrinterFontSize() = size;
    return chosen.entry->proc(args, chosen.params);
}

int VerbNumber(const QString &word)
{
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
    return wordNumber(u"SELECT voctypen FROM vocabulary WHERE voctype=?"_s, typeName, u"The word type"_s);
}

} // namespace orvix::printing
