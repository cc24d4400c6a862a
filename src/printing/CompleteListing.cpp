#include "CompleteListing.h"

#include "BriefListings.h"
#include "GraphicsListings.h"
#include "LocationListings.h"
#include "ObjectListings.h"
#include "ProcessListings.h"
#include "ReportTarget.h"
#include "SettingsListing.h"
#include "TableListings.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int VerboseFontSize = 7;

} // namespace

int PrintCompleteEntry(const ReportArgs &args, const PrintTableEntry &entry, int printType)
{
    const bool brief = printType == CompleteBrief;
    const bool verbose = printType == CompleteVerbose;
    switch (entry.TableNum) {
    case 1:
        return brief ? PrintBriefListing(args, 1) : verbose ? PrintVerboseLocations(args) : PrintNonVerboseLocations(args);
    case 2:
    case 7:
        return brief ? PrintBriefListing(args, entry.TableNum) : PrintMessageTable(args, entry.TableNum);
    case 4:
        if (brief)
            return PrintBriefListing(args, 4);
        if (!verbose)
            return PrintNonVerboseObjects(args);
        args.PrintObj->setFontSize(VerboseFontSize);
        return PrintVerboseObjects(args);
    case 5:
        return PrintAdventureSettings(args);
    case 6:
        if (brief)
            return args.PageBase;
        if (!verbose)
            return PrintNonVerboseProcessTable(args, entry.ProcNum, -1, -1);
        args.PrintObj->setFontSize(VerboseFontSize);
        return PrintVerboseProcessTable(args, entry.ProcNum, -1, -1);
    case 8:
        return PrintVocabulary(args, u"voctypen,vocnum,word"_s, -1);
    case 9:
        return brief ? PrintBriefListing(args, 9) : PrintFlagDescriptions(args);
    case 15:
        return PrintMessageTable(args, 15);
    case 34:
        return PrintGraphicsTable(args);
    default:
        return args.PageBase;
    }
}

int PrintCompleteList(ReportTarget &printer, int printType)
{
    BuildPrintTableList(printType == CompleteBrief ? u"Brief"_s : u"Complete"_s);
    int page = 0;
    // A copy: the reports do not touch the list, but nothing here relies on that.
    const std::vector<PrintTableEntry> list = reportState().PrintTableList;
    for (const PrintTableEntry &entry : list)
        page = PrintCompleteEntry(ReportArgs::PrintListEntry(printer, page), entry, printType);
    printer.endDoc();
    return page;
}

} // namespace orvix::printing
