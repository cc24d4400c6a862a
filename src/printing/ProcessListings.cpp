#include "ProcessListings.h"

#include "ListingLookups.h"
#include "ListingSupport.h"
#include "ReportRun.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int ParameterDescriptionWidth = 40;
constexpr int FirstSpecialLocation = 252;

enum ParameterKind { LocationKind = 1, MessageKind = 2, ObjectKind = 4, ProcessKind = 6, SystemMessageKind = 7,
                     FlagKind = 9, ValueKind = 10 };

// A location parameter that allows the special locations shows them by name.
QString parameterText(QStringView token, int kind, int maxValue)
{
    if (kind == LocationKind && maxValue == 255) {
        static const char16_t *const names[] = {u"NOTCRE", u"WORN", u"CARRIED", u"HERE"};
        for (int n = FirstSpecialLocation; n <= 255; ++n) {
            if (token == QString::number(n))
                return QString::fromUtf16(names[n - FirstSpecialLocation]);
        }
    }
    return token.toString();
}

// The slot whose texts describe a parameter of `kind`, or 0.
int describingSlot(int kind, int value)
{
    switch (kind) {
    case LocationKind: return value < FirstSpecialLocation ? core::Slot::Locations : 0;
    case MessageKind: return core::Slot::Messages;
    case ObjectKind: return core::Slot::Objects;
    case ProcessKind: return core::Slot::ProcDesc;
    case SystemMessageKind: return core::Slot::SystemMessages;
    case FlagKind: return core::Slot::Flags;
    default: return 0;
    }
}

// A parameter's description laid out for its column: the text of the row it
// names, "Value" and the value, or one blank line.
ListingText parameterDescription(ListingLookups &lookups, QStringView token, int kind)
{
    const std::optional<int> value = WholeNumber(token);
    if (!value)
        return ListingText(QString(), ParameterDescriptionWidth);
    if (kind == ValueKind)
        return ListingText(u"Value "_s + token.toString(), ParameterDescriptionWidth);
    const int slot = describingSlot(kind, *value);
    return slot ? lookups.wrapped(slot, *value, ParameterDescriptionWidth)
                : ListingText(QString(), ParameterDescriptionWidth);
}

// The description centred on `width` columns; a text as wide or wider starts at once.
QString centredLine(const QString &text, int width)
{
    const double blanks = std::max(0.0, (width - double(text.size())) / 2.0);
    return core::FormatTemplate(u"%c* !%a"_s, {blanks, text});
}

// A description longer than the line goes on on the lines under it, each
// centred; as it heads every page, a few lines at most, the last ending in
// "..." when the text goes on.
QString centredSubtitle(const QString &text, int width)
{
    constexpr int MostLines = 4;
    if (text.size() <= width && !text.contains(core::coreState().strCurChr))
        return centredLine(text, width);
    QStringList lines = ListingLines(text, width - 1);
    if (lines.size() > MostLines) {
        lines.resize(MostLines);
        lines.last() = lines.last().trimmed().left(width - 3) + u"..."_s;
    }
    for (QString &line : lines)
        line = centredLine(line.trimmed(), width);
    return lines.join(u"\r\n"_s);
}

using Entry = ProcessEntry;

// The entries of the process table narrowed to a verb and noun (-1: any).
std::vector<Entry> readEntries(int processTableNum, int verbNum, int nounNum)
{
    QString where = u"estype=? and w1num=?"_s;
    QVariantList params = {processTableNum, verbNum};
    if (nounNum == 1) {
        where += u" and (w2num=1 or w2num=255)"_s;
    } else if (nounNum != 255) {
        where += u" and w2num=?"_s;
        params << nounNum;
    }
    core::OpenTable(core::Slot::ProcessTables, u"w1, w2, condacts"_s, where, QString(), params);
    std::vector<Entry> entries;
    const core::Recordset &rs = core::SlotRecordset(core::Slot::ProcessTables);
    entries.reserve(size_t(rs.RecordCount()));
    for (int row = 0; row < rs.RecordCount(); ++row)
        entries.emplace_back(core::valueToText(rs.valueRefAt(row, 0)), core::valueToText(rs.valueRefAt(row, 1)),
                             core::valueToText(rs.valueRefAt(row, 2)));
    return entries;
}

// One process table's listing; its lines are laid out only on the pages drawn.
class ProcessReport
{
public:
    ProcessReport(const ReportArgs &args, int processTableNum, bool verbose)
        : m_lookups(args), m_verbose(verbose), m_run(args, header(processTableNum))
    {
    }

    // False when the run stops.
    bool printEntry(const Entry &entry)
    {
        for (qsizetype p = 0; p < entry.tokens.size();) {
            const CondActInfo &info = m_lookups->condAct(entry.tokens.at(p));
            const CondAct condAct{entry, p, info, p == 0};
            p += info.numParams + 1;
            if (!(m_verbose ? printVerbose(condAct) : printPlain(condAct)))
                return false;
        }
        // The closing line separates entries; an entry without condacts is
        // that line alone, a block of its own.
        if (!entry.tokens.isEmpty())
            return m_run.emptyLines(1);
        if (!m_run.countFirst(1))
            return false;
        m_run.print(QString());
        return true;
    }

    int finish() { return m_run.finish(); }
    ListingLookups &lookups() { return *m_lookups; }

private:
    // A condact of an entry: its name at `at` in the entry's words, its
    // parameters after it; the first carries the entry's verb and noun.
    struct CondAct
    {
        const Entry &entry;
        qsizetype at;
        const CondActInfo &info;
        bool first;

        QStringView token(int i) const
        {
            return at + 1 + i < entry.tokens.size() ? entry.tokens.at(at + 1 + i) : QStringView();
        }
        QString shown(int i) const
        {
            return i < info.numParams ? parameterText(token(i), info.kind[i], info.maxValue[i]) : QString();
        }
        // Verb, noun, name and the parameters as shown.
        QVariantList columns() const
        {
            return {first ? entry.verb : QString(), first ? entry.noun : QString(), entry.tokens.at(at).toString(),
                    shown(0), shown(1)};
        }
    };

    ReportHeader header(int processTableNum)
    {
        // A process table without a description row has no subtitle.
        const QString *description = m_lookups->text(core::Slot::ProcDesc, processTableNum);
        const QString subTitle = description ? centredSubtitle(*description, m_verbose ? 132 : 80) : QString();
        const QString heading = m_verbose ? FixedLine(u"Verb!%c27 !Noun!%c27 !Condition/Action!%t93!Description"_s)
                                          : FixedLine(u"Verb!%c27 !Noun!%c27 !Condition/Action"_s);
        const QString underline = m_verbose ? FixedLine(u"%c30-! !%c30-! !%c25-!%t93!%c40-"_s)
                                            : FixedLine(u"%c30-! !%c30-! !%c25-"_s);
        return {u"Process Table "_s + QString::number(processTableNum) + u" Listing"_s, subTitle, QString(), heading,
                underline};
    }

    // One line; `values` gives its values when the line is drawn.
    template <typename Values>
    bool line(Values values)
    {
        static const QString plainLine = u"%a30! !%a30! !%a7! !%a7 !%a"_s;
        static const QString verboseLine = u"%a30! !%a30! !%a7! !%a7 !%a!%t90!%e!%a1! !%a"_s;
        if (!m_run.countFirst(1))
            return false;
        if (m_run.lineVisible())
            m_run.print(core::FormatTemplate(m_verbose ? verboseLine : plainLine, values()));
        return true;
    }

    bool printPlain(const CondAct &c)
    {
        return line([&] { return c.columns(); });
    }

    // The condact, then each parameter's description wrapped, one line a piece.
    bool printVerbose(const CondAct &c)
    {
        if (c.info.numParams == 0)
            return line([&] { return c.columns() << u"0"_s << QString(); });
        for (int i = 0; i < c.info.numParams; ++i) {
            const ListingText pieces = parameterDescription(*m_lookups, c.token(i), c.info.kind[i]);
            for (int k = 0; k < pieces.lineCount(); ++k) {
                const bool more = line([&] {
                    QVariantList values = i == 0 && k == 0 ? c.columns() : QVariantList(5, QString());
                    return values << QString::number(i + 1) << pieces.line(k);
                });
                if (!more)
                    return false;
            }
        }
        return true;
    }

    ReportLookups m_lookups;
    bool m_verbose;
    ReportRun m_run;
};

int runProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum, bool verbose)
{
    ProcessReport report(args, processTableNum, verbose);
    // A whole table comes from the entries read once for the print; a verb
    // and noun narrow a table of their own.
    const bool narrowed = verbNum != -1 || nounNum != -1;
    const std::vector<Entry> own = narrowed ? readEntries(processTableNum, verbNum, nounNum) : std::vector<Entry>();
    for (const Entry &entry : narrowed ? own : report.lookups().processEntries(processTableNum)) {
        if (!report.printEntry(entry))
            break;
    }
    return report.finish();
}

} // namespace

int PrintNonVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum)
{
    return runProcessTable(args, processTableNum, verbNum, nounNum, false);
}

int PrintVerboseProcessTable(const ReportArgs &args, int processTableNum, int verbNum, int nounNum)
{
    return runProcessTable(args, processTableNum, verbNum, nounNum, true);
}

} // namespace orvix::printing
