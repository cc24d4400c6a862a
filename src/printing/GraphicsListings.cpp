/*
 * Lists the picture table with each drawstring split into commands, and reports which pictures
 * have to be extracted along with a given list because GOSUB commands lead to them. Both walk a
 * drawstring the same way: the command table says how many parameters follow a name, and that
 * count gives the place of the next name. The GOSUB result is kept between calls and worked out
 * again when the list or the data has changed. Output goes through ReportRun, which counts lines,
 * breaks pages and tells when to stop.
 */
#include "GraphicsListings.h"

#include "ListingSupport.h"
#include "ReportRun.h"
#include "ReportTarget.h"

#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QHash>

// Has to stand before the include, since SQLCipher's header declares its key functions only when
// this is defined.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// Lines of a record up to its first command: heading, rule, values, blank, commands heading, rule
// and that command.
constexpr int RecordBlockCost = 7;
constexpr int RowLength = 9;
constexpr int EchoItemsPerLine = 15;

// CODrwParam of every command by its name (in capitals).
QHash<QString, int> loadCommands()
{
    core::OpenTable(core::Slot::Commands, u"def"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::Commands);
    QHash<QString, int> params;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(u"coname"_s).toUpper();
        // The first row of a name wins. A missing or negative parameter count becomes 0, which
        // keeps the walks over a drawstring moving forward by at least one token.
        if (!params.contains(name))
            params.insert(name, std::max(0, WholeNumber(rs.value(u"codrwparam"_s)).value_or(0)));
    }
    return params;
}

QStringList drawTokens(const QString &drawString)
{
    return core::StringFunctions(drawString, u"compress,trim"_s).split(u' ', Qt::SkipEmptyParts);
}

// The command lines of a drawstring: the name in seven columns, three
// blanks, then each parameter in seven columns; a command without
// parameters is its name alone.
QStringList commandLines(const QStringList &tokens, const QHash<QString, int> &commands)
{
    QStringList lines;
    for (qsizetype p = 0; p < tokens.size();) {
        // An unknown name counts as having no parameters and gets a line of its own. For a name
        // with 2 parameters at p = 0, the tokens at 1 and 2 join its line and p moves to 3.
        const int n = commands.value(tokens.at(p).toUpper(), 0);
        QString templateText = n == 0 ? u"%a"_s : u"%a7!   "_s;
        QVariantList values = {tokens.at(p)};
        for (int i = 1; i <= n; ++i) {
            templateText += u"!%a7"_s;
            // Past the end of the tokens value() gives an empty string, so a drawstring cut short
            // still prints its last command.
            values << tokens.value(p + i);
        }
        lines << core::FormatTemplate(templateText, values);
        p += n + 1;
    }
    return lines;
}

// The data the marks were worked out from: the database, its connection
// and the number of rows changed through it by then.
struct DataVersion
{
    QString path;
    const void *connection = nullptr;
    long long changes = -1;
    bool operator==(const DataVersion &) const = default;
};

DataVersion currentData()
{
    core::Connection &connection = core::AdventureConnection();
    return {core::databaseState().DatabasePath, &connection,
            connection.handle() ? (long long)sqlite3_total_changes(connection.handle()) : -1};
}

// The last GOSUB result and what it was worked out from. marks[n] stands for picture number n.
struct GosubMarks
{
    DataVersion data;
    QString listText;
    bool computed = false;
    std::vector<bool> marks;
};

GosubMarks &gosubMarks()
{
    // Lives as long as the program, so previewing or printing the same list again can reuse the
    // marks.
    static GosubMarks marks;
    return marks;
}

// Marks the numbers and ranges of a list such as 3,7-9. With 9 pictures the valid numbers are 0 to
// 8, so this marks 3, 7 and 8. Elements that are not a number or a pair of numbers are passed
// over, and a range that runs backwards marks nothing.
void markListed(const QString &recordList, std::vector<bool> &marks)
{
    const int count = int(marks.size());
    auto mark = [&](int n) {
        if (n >= 0 && n < count)
            marks[size_t(n)] = true;
    };
    for (const QString &element : recordList.split(u',')) {
        const QStringList ends = element.split(u'-');
        const std::optional<int> first = WholeNumber(ends.value(0));
        if (ends.size() == 1) {
            if (first)
                mark(*first);
            continue;
        }
        const std::optional<int> last = WholeNumber(ends.value(1));
        if (ends.size() != 2 || !first || !last)
            continue;
        // The ends are clamped before the loop, so a very large range costs no more steps than
        // there are pictures.
        for (int n = std::max(*first, 0); n <= std::min(*last, count - 1); ++n)
            mark(n);
    }
}

void computeMarks(GosubMarks &state, const QString &recordList)
{
    state.listText = recordList;
    core::OpenTable(core::Slot::Pictures, u"def"_s);
    core::Recordset &pictures = core::SlotRecordset(core::Slot::Pictures);
    std::map<int, QString> drawStrings;
    for (pictures.moveFirst(); !pictures.eof(); pictures.moveNext()) {
        const std::optional<int> n = WholeNumber(pictures.value(u"locnum"_s));
        // When a number occurs twice, the first row's drawstring is used.
        if (n && !drawStrings.count(*n))
            drawStrings.emplace(*n, pictures.text(u"drawstring"_s));
    }
    const QHash<QString, int> commands = loadCommands();
    // One mark for each row, so picture numbers from the row count upwards can be neither marked
    // nor followed.
    state.marks.assign(size_t(pictures.RecordCount()), false);
    markListed(recordList, state.marks);

    auto marked = [&] { return int(std::count(state.marks.begin(), state.marks.end(), true)); };
    // Starts different from count so that the first pass runs. Passes repeat until one adds no
    // mark: if 2 is listed, 2 calls 5 and 5 calls 1, the first pass ends with three marks, but 1
    // was passed before it was marked and is only followed in the second. Marks are never taken
    // away, so the loop ends.
    int previous = 1;
    int count = 0;
    while (count != previous) {
        previous = count;
        for (size_t p = 0; p < state.marks.size(); ++p) {
            const auto row = drawStrings.find(int(p));
            if (!state.marks[p] || row == drawStrings.end())
                continue;
            const QStringList tokens = drawTokens(row->second);
            // Steps from name to name over the parameters, so a parameter is not mistaken for a
            // command.
            for (qsizetype i = 0; i < tokens.size(); i += commands.value(tokens.at(i).toUpper(), 0) + 1) {
                if (tokens.at(i) != u"GOSUB"_s)
                    continue;
                // The picture called is the second parameter, hence i + 2.
                const std::optional<int> target = WholeNumber(tokens.value(i + 2));
                if (target && *target >= 0 && size_t(*target) < state.marks.size())
                    state.marks[size_t(*target)] = true;
            }
        }
        count = marked();
    }
    state.data = currentData();
    // Set last, so that an error raised while the tables are read leaves the marks to be worked
    // out again.
    state.computed = true;
}

QStringList echoLines(const QString &recordList)
{
    const QStringList elements = recordList.split(u',');
    // Up to 16 elements stay on one line, which avoids a second line with a single number; 17 give
    // lines of 15 and 2.
    if (elements.size() <= EchoItemsPerLine + 1)
        return {recordList};
    QStringList lines;
    for (qsizetype h = 0; h < elements.size(); h += EchoItemsPerLine)
        lines << elements.mid(h, EchoItemsPerLine).join(u',');
    return lines;
}

QString centred(const QString &text)
{
    // Centres on 80 columns: a text of 40 characters starts at 20.
    return core::FormatTemplate(u"%t*!%a"_s, {(80 - double(text.size())) / 2.0, text});
}

} // namespace

int PrintGraphicsTable(const ReportArgs &args)
{
    core::OpenTable(core::Slot::Pictures, u"def"_s);
    const QHash<QString, int> commands = loadCommands();
    core::Recordset &pictures = core::SlotRecordset(core::Slot::Pictures);
    // The picture number's column is as wide as the adventure's numbers need.
    const int numberWidth = ColumnWidth(pictures, pictures.fieldIndex(u"locnum"_s), EntryNumberWidth());
    const QString recordHeading =
        u"Num"_s + QString(numberWidth - 3, u' ') + u"  Type       Paper Ink Picture Name         RoomNum"_s;
    const QString recordRule =
        QString(numberWidth, u'-') + u"  ---------- ----- --- -------------------- -------"_s;
    static const QString commandsHeading = u"Graphics Picture Commands"_s;
    const QString commandsRule(35, u'-');

    ReportRun run(args, {u"Listing of Graphics Table"_s});
    for (pictures.moveFirst(); !pictures.eof(); pictures.moveNext()) {
        if (!run.countFirst(RecordBlockCost))
            break;
        // Split even when the record is not visible, because the number of commands decides where
        // later pages begin.
        const QStringList lines = commandLines(drawTokens(pictures.text(u"drawstring"_s)), commands);
        if (run.lineVisible()) {
            run.print(recordHeading);
            run.print(recordRule);
            run.print(core::FormatTemplate(u"%a!  !%a10!   !%a!    !%a!  !%a20!   !%a"_s,
                                           {NumberColumn(pictures.value(u"locnum"_s), numberWidth),
                                            pictures.value(u"loctype"_s),
                                            NaturalNumber(pictures.value(u"locpaper"_s)),
                                            NaturalNumber(pictures.value(u"locink"_s)), pictures.value(u"picname"_s),
                                            NumberColumn(pictures.value(u"roompicnum"_s), 3)}));
            run.print(QString());
            run.print(commandsHeading);
            run.print(commandsRule);
            if (!lines.isEmpty())
                run.print(lines.first());
        }
        // Starts at 1 because the first command is already counted in the record's block.
        for (qsizetype i = 1; i < lines.size() && !run.stopped(); ++i) {
            run.addLines(1);
            if (run.pageBreakDue()) {
                if (!run.breakPage(QString(), QString(), QString()))
                    break;
                // The commands continue under their heading on the new page.
                if (run.headerVisible()) {
                    run.args().PrintObj->printLine(commandsHeading);
                    run.args().PrintObj->printLine(commandsRule);
                }
                // The repeated heading, its rule and the command about to be printed.
                run.addLines(3);
            }
            run.updateVisibility();
            run.print(lines.at(i));
        }
        if (run.stopped() || !run.emptyLines(1))
            break;
    }
    return run.finish();
}

void ClearGosubMarks()
{
    gosubMarks() = GosubMarks{};
}

int PrintGosubExtraction(const ReportArgs &args, const QString &recordList)
{
    GosubMarks &state = gosubMarks();
    // A change of list, or of any row since, works the marks out anew.
    if (recordList != state.listText || !(currentData() == state.data))
        state.computed = false;
    if (!state.computed)
        computeMarks(state, recordList);

    const QStringList echo = echoLines(recordList);
    ReportRun run(args, {u"GOSUB Report for Extraction of Graphics Record(s)"_s});
    // The two title lines, the echoed list and the blank line are counted as one block.
    if (run.countFirst(int(echo.size()) + 3)) {
        if (run.lineVisible()) {
            run.print(centred(u"Graphics Records which must be extracted"_s));
            run.print(centred(u"to get all the applicable GOSUBS for records"_s));
            for (const QString &line : echo)
                run.print(centred(line));
            run.print(QString());
        }
        QStringList row;
        auto printRow = [&] {
            // Each row is counted (an empty line and the row), so a long list breaks pages.
            if (!run.countFirst(2))
                return false;
            QVariantList values;
            for (int i = 0; i < RowLength; ++i)
                values << row.value(i);
            if (run.lineVisible()) {
                run.print(QString());
                run.print(core::FormatTemplate(u"%a5!%c5 !%a5!%c5 !%a5!%c5 !%a5!%c5 !%a5!%c5 !%a5!%c5 !"_s
                                               u"%a5!%c5 !%a5!%c5 !%a5!%c5 "_s,
                                               values));
            }
            row.clear();
            return true;
        };
        for (size_t n = 0; n < state.marks.size(); ++n) {
            if (!state.marks[n])
                continue;
            row << QString::number(n);
            // With 20 marks, two rows of nine are printed here and the other 2 after the loop.
            if (row.size() == RowLength && !printRow())
                break;
        }
        // A row that could not be counted is not cleared, so the stop has to be tested or it would
        // be tried again.
        if (!row.isEmpty() && !run.stopped())
            printRow();
    }
    return run.finish();
}

} // namespace orvix::printing
