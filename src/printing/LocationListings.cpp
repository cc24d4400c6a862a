#include "LocationListings.h"

#include "ListingSupport.h"
#include "ReportRun.h"

#include "adventure/CondActLookup.h"
#include "core/AdoTypes.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

constexpr int DescriptionWidth = 60;
constexpr int ShortDescriptionWidth = 65;
constexpr int DestinationWidth = 55;
constexpr int ObjectDescriptionWidth = 40;

struct Style
{
    bool shortDescription = false;
    bool verbose = false;     // destinations' descriptions beside the exits
    bool conditional = false; // C and G exits, the legend and the objects present
};

struct FixedLines
{
    QString descHeading = FixedLine(u"Number!%t12!Description"_s);
    QString descRule = FixedLine(u"%c6-!%t12!%c60-"_s);
    QString picHeading = FixedLine(u"# Exits!%t10!Room Picture"_s);
    QString picRule = FixedLine(u"%c7-!%t10!%c20-"_s);
    QString exitsHeading;
    QString exitsRule;
    QString legend = u"U-Unconditional Exit, C-Conditional Exit, G-Go Directly To"_s;
    QString objectsHeading;
    QString objectsRule;
    QString objectTemplate;
    // Page headers of exit lines: {subtitle 2, heading, rule}.
    QStringList plainPage = {QString(), QString(), QString()};
    QStringList exitsPage;
    QStringList legendPage;

    // The location number's column, and the object number's and weight's of
    // the objects present: as wide as the numbers they show need.
    int locationWidth = EntryNumberWidth();
    int numberWidth = EntryNumberWidth();
    int weightWidth = 3;

    explicit FixedLines(const Style &style)
    {
        if (style.verbose) {
            exitsHeading = FixedLine(u"  Exits!%t27!Room Description"_s);
            exitsRule = FixedLine(u"  !%c20-!%t27!%c55-"_s);
        } else {
            exitsHeading = u"  Exits"_s;
            exitsRule = FixedLine(u"  !%c20-"_s);
        }
        exitsPage = {QString(), exitsHeading, exitsRule};
        legendPage = {legend, exitsHeading, exitsRule};
    }

    // The heading, rule and line of the objects present, for numbers and
    // weights as wide as given.
    void objectColumns(const Style &style, int objectNumberWidth, int objectWeightWidth)
    {
        numberWidth = objectNumberWidth;
        weightWidth = objectWeightWidth;
        // The numbers come laid out (NumberColumn): "%a" takes them whole.
        const QString number = u"Num"_s + QString(numberWidth - 3, u' ');
        const QString numberRule = u"%c"_s + QString::number(numberWidth) + u"-"_s;
        const QString nounColumn = QString::number(45 + numberWidth - 3);
        const QString weight = u"Wt."_s.rightJustified(weightWidth, u' ');
        const QString weightRule = u"!%c"_s + QString::number(weightWidth) + u"-"_s;
        if (style.verbose) {
            objectsHeading = FixedLine(number + u" Desc!%t"_s + nounColumn + u"!Noun  Adj.  "_s + weight + u" Attr"_s);
            objectsRule = FixedLine(numberRule + u"! !%c40-! !%c5-! !%c5-! "_s + weightRule + u"! !%c4-"_s);
            objectTemplate = u"!%a! !%a40! !%a5! !%a5! !%a! !%a"_s;
        } else {
            objectsHeading = FixedLine(number + u" Desc!%t"_s + nounColumn + u"!Noun!%c27 !Adj.!%c27 !"_s + weight
                                       + u" Attr"_s);
            objectsRule = FixedLine(numberRule + u"! !%c40-! !%c30-! !%c30-! "_s + weightRule + u"! !%c4-"_s);
            objectTemplate = u"!%a! !%a40! !%a30! !%a30! !%a! !%a"_s;
        }
    }
};

// A piece of a stored text: `length` characters from `at`; a piece past the
// text's last item is no text at all (as a list's missing item).
struct Piece
{
    qsizetype at = 0;
    qsizetype length = -1;

    QString of(const QString &text) const { return length < 0 ? QString() : text.mid(at, length); }
    QStringView in(QStringView text) const { return length < 0 ? QStringView() : text.sliced(at, length); }
};

// The items of a blank-separated text in turn, each blank ending an item
// (two blanks enclose an empty item), as splitting at every blank gives
// them; past the last item, no text at all.
class ItemCursor
{
public:
    explicit ItemCursor(QStringView text) : m_text(text) {}

    Piece next()
    {
        if (m_past)
            return {};
        const qsizetype blank = m_text.indexOf(u' ', m_from);
        const Piece item{m_from, (blank < 0 ? m_text.size() : blank) - m_from};
        m_past = blank < 0;
        m_from = blank + 1;
        return item;
    }

private:
    QStringView m_text;
    qsizetype m_from = 0;
    bool m_past = false;
};

// An exit: its mark, word and destination. Word and destination stay pieces
// of the stored texts until a line is drawn; the destination's number is
// read once.
struct Exit
{
    QString mark;
    QString words;
    Piece word;
    QString destinations;
    Piece destination;
    std::optional<int> to;

    Exit(const QString &mark, const QString &words, Piece word, const QString &destinations, Piece destination)
        : mark(mark), words(words), word(word), destinations(destinations), destination(destination),
          to(WholeNumber(destination.in(destinations)))
    {
    }

    QString wordText() const { return word.of(words); }
    QString destinationText() const { return destination.of(destinations); }
};

QString defaultPictureKey()
{
    core::RecordsetPtr rs = core::SlotRecordsetPtr(core::Slot::Adventure);
    if (!rs || !rs->isOpen()) {
        core::OpenTable(core::Slot::Adventure, u"def"_s);
        rs = core::SlotRecordsetPtr(core::Slot::Adventure);
    }
    return rs->eof() ? QString() : rs->text(u"defpickey"_s);
}

// The index of a field the listing reads; a field that is not there raises
// the recordset's own error.
int columnOf(const core::Recordset &rs, const QString &name)
{
    const int index = rs.fieldIndex(name);
    if (index < 0)
        (void)rs.value(name);
    return index;
}

// The location number a condact text begins with: "AT", a blank, the number
// as written and a blank (the letters of AT in either case). Empty when the
// text does not begin so.
QStringView atLocationToken(QStringView condacts)
{
    if (condacts.size() < 5 || condacts.at(0).toUpper() != u'A' || condacts.at(1).toUpper() != u'T'
        || condacts.at(2) != u' ')
        return {};
    const qsizetype end = condacts.indexOf(u' ', 3);
    return end > 3 ? condacts.mid(3, end - 3) : QStringView();
}

// A location's number as its own is written: decimal digits without a
// leading zero ("5", not "05"), a minus before any but zero.
std::optional<int> locationNumber(QStringView token)
{
    const QStringView digits = token.startsWith(u'-') ? token.mid(1) : token;
    if (digits.isEmpty() || (digits.at(0) == u'0' && (digits.size() > 1 || digits.size() < token.size())))
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const int n = token.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The piece after the first GOTO that stands where a condact's name stands:
// a word parameter spelled GOTO moves nobody. The walk skips each condact's
// parameters; from a name the adventure does not know on, whose parameters
// cannot be told, the first GOTO item counts, as in a text of no known names.
// The condacts of the adventure by name as written, looked up once each:
// the same few names stand in every entry.
class CondActNames
{
public:
    const adventure::detail::CondActDefinition *find(QStringView name)
    {
        for (const auto &[known, condAct] : m_seen)
            if (known == name)
                return condAct;
        const adventure::detail::CondActDefinition *condAct = m_lookup.condAct(name.toString());
        m_seen.emplace_back(name.toString(), condAct);
        return condAct;
    }

private:
    adventure::detail::CondActLookup m_lookup;
    std::vector<std::pair<QString, const adventure::detail::CondActDefinition *>> m_seen;
};

Piece gotoDestination(QStringView condacts, CondActNames &lookup)
{
    static const QString gotoWord = u"GOTO"_s;
    ItemCursor items(condacts);
    for (Piece item = items.next(); item.length >= 0; item = items.next()) {
        const QStringView name = item.in(condacts);
        if (name == gotoWord)
            return items.next();
        if (name.isEmpty())
            continue; // a blank doubled stands for no condact
        const adventure::detail::CondActDefinition *condAct = lookup.find(name);
        if (!condAct) {
            for (item = items.next(); item.length >= 0; item = items.next())
                if (item.in(condacts) == gotoWord)
                    return items.next();
            return {};
        }
        for (int p = 0; p < condAct->parameterCount; ++p)
            items.next();
    }
    return {};
}

// The moves of the process entries, each with the location it leaves from,
// ordered by location; a location's moves keep the table's order.
using Moves = std::vector<std::pair<int, Exit>>;

// The process entries that move the player from a location, read once and
// grouped by location number (written as decimal digits, as the condition
// names it): noun "*" or "_", the condact text starting with the
// condition AT and the location's number and holding GOTO and DESC. The
// destination follows the first GOTO. Each location's entries keep the
// table's order (process table, verb, noun, entry). `expected`: about how
// many there are (room made once, not again and again as they come).
Moves conditionalExits(qsizetype expected)
{
    // Read once, row by row: the listing keeps only the moves, and the
    // grid's own rows of the table stay as they are.
    const QString order = core::DefaultSortOrder(core::Slot::ProcessTables);
    const QString sql = u"Select w1, condacts from ProcessTables where (w2='*' or w2='_') and (condacts like 'AT %' "
                        u"and condacts like '%GOTO%' and condacts like '%DESC%')"_s
                        + (order.isEmpty() ? QString() : u" order by "_s + order);
    CondActNames lookup;
    Moves moves;
    moves.reserve(std::max<qsizetype>(expected, 0));
    core::AdventureConnection().forEachRow(sql, {}, [&](const std::vector<QVariant> &row) {
        const QString condacts = core::valueToText(row[1]);
        const std::optional<int> location = locationNumber(atLocationToken(condacts));
        if (!location)
            return;
        const QString verb = core::valueToText(row[0]);
        const QString mark = (verb == u"*"_s || verb == u"_"_s) ? u"G"_s : u"C"_s;
        moves.emplace_back(*location, Exit(mark, verb, {0, verb.size()}, condacts, gotoDestination(condacts, lookup)));
    });
    std::stable_sort(moves.begin(), moves.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return moves;
}

// The row of every location by number (the first row of a number that is
// there twice), from the locations the report lists; its description is
// laid out for the exits that lead there when one is first drawn or counted.
struct Destination
{
    int row = 0;
    std::optional<ListingText> lines;
};

QHash<int, Destination> locationRows(core::Recordset &locations, int numberColumn)
{
    QHash<int, Destination> rows;
    rows.reserve(locations.RecordCount());
    for (int row = 0; row < locations.RecordCount(); ++row) {
        const std::optional<int> n = WholeNumber(locations.valueRefAt(row, numberColumn));
        if (n && !rows.contains(*n))
            rows.insert(*n, {row, std::nullopt});
    }
    return rows;
}

// One object present, its columns as stored.
struct ObjectRow
{
    QVariant number, description, noun, adjective, weight, attributes;
};

// The objects by the number of their initial location, each location's in
// the objects grid's order. Objects without a location are in no group.
QHash<int, std::vector<ObjectRow>> objectsByLocation()
{
    core::OpenTable(core::Slot::Objects, u"objnum, objdesc, objnoun, objadject, objweight, objattr, objloc"_s,
                    u"objloc is not null"_s);
    core::Recordset &objects = core::SlotRecordset(core::Slot::Objects);
    QHash<int, std::vector<ObjectRow>> present;
    for (objects.moveFirst(); !objects.eof(); objects.moveNext()) {
        const QVariant location = objects.value(u"objloc"_s);
        bool ok = false;
        const double number = location.toDouble(&ok);
        // Only a number names a location, as the comparison with one does.
        if (!ok || number != std::floor(number) || std::abs(number) > 2147483647.0)
            continue;
        present[int(number)].push_back({objects.value(u"objnum"_s), objects.value(u"objdesc"_s),
                                        objects.value(u"objnoun"_s), objects.value(u"objadject"_s),
                                        objects.value(u"objweight"_s), objects.value(u"objattr"_s)});
    }
    return present;
}

// The columns of a location the listing reads, found once.
struct LocationColumns
{
    int number, description, shortDescription, numExits, exits, picture, pictureKey;

    explicit LocationColumns(const core::Recordset &rs)
        : number(columnOf(rs, u"locnum"_s)), description(columnOf(rs, u"locdesc"_s)),
          shortDescription(columnOf(rs, u"locshortdesc"_s)), numExits(columnOf(rs, u"numexits"_s)),
          exits(columnOf(rs, u"exits"_s)), picture(columnOf(rs, u"picloc"_s)), pictureKey(columnOf(rs, u"pickey"_s))
    {
    }
};

class LocationReport
{
public:
    LocationReport(const ReportArgs &args, const Style &style)
        : m_run(args, {u"Location Listing"_s}), m_style(style), m_fixed(style)
    {
    }

    int run()
    {
        core::Recordset &locations = core::SlotRecordset(core::Slot::Locations);
        const LocationColumns columns(locations);
        m_locations = &locations;
        m_columns = &columns;
        m_defaultKey = defaultPictureKey();
        // What the records look up is read once, not once a location.
        if (m_style.verbose)
            m_destinations = locationRows(locations, columns.number);
        m_fixed.locationWidth = ColumnWidth(locations, columns.number, EntryNumberWidth());
        if (m_style.conditional) {
            m_moves = conditionalExits(locations.RecordCount());
            m_objects = objectsByLocation();
            int numberWidth = EntryNumberWidth();
            int weightWidth = 3;
            for (const std::vector<ObjectRow> &objects : std::as_const(m_objects)) {
                for (const ObjectRow &object : objects) {
                    numberWidth = std::max(numberWidth, NumberLength(object.number));
                    weightWidth = std::max(weightWidth, NumberLength(object.weight));
                }
            }
            m_fixed.objectColumns(m_style, numberWidth, weightWidth);
        }
        for (locations.moveFirst(); !locations.eof(); locations.moveNext()) {
            if (!printLocation(locations))
                break;
        }
        return m_run.finish();
    }

private:
    // The count-first block with the page header it needs at a break.
    bool block(int cost, const QString &heading = QString(), const QString &rule = QString(),
               const QString &subTitle2 = QString())
    {
        return m_run.countFirst(cost, subTitle2, heading, rule);
    }

    bool printText(const QVariant &number, const QString &text)
    {
        const ListingText lines(text, DescriptionWidth);
        if (!block(3))
            return false;
        if (m_run.lineVisible()) {
            m_run.print(m_fixed.descHeading);
            m_run.print(m_fixed.descRule);
            // The number whole, right-aligned in its column, before the text's column.
            m_run.print(core::FormatTemplate(u"%a!%t10!: !%a"_s,
                                             {RightAligned(number, m_fixed.locationWidth), lines.line(0)}));
        }
        for (int i = 1; i < lines.lineCount(); ++i) {
            if (!block(1, m_fixed.descHeading, m_fixed.descRule))
                return false;
            show([&] { return core::FormatTemplate(u"%t10!: !%a"_s, {lines.line(i)}); });
        }
        return true;
    }

    bool printShortText(const QString &text)
    {
        const ListingText lines(text, ShortDescriptionWidth);
        for (int i = 0; i < lines.lineCount(); ++i) {
            if (i == 0 ? !block(1) : !block(1, m_fixed.descHeading, m_fixed.descRule))
                return false;
            show([&] {
                return core::FormatTemplate(u"%a!%t15!%a"_s, {i == 0 ? u"Short Desc:"_s : QString(), lines.line(i)});
            });
        }
        return true;
    }

    bool printPicture(const core::Recordset &location, int numExits)
    {
        if (!block(3))
            return false;
        if (m_run.lineVisible()) {
            const QString picture = core::valueToText(location.valueRef(m_columns->picture));
            const QString key =
                picture.isEmpty() ? m_defaultKey : core::valueToText(location.valueRef(m_columns->pictureKey));
            m_run.print(m_fixed.picHeading);
            m_run.print(m_fixed.picRule);
            const QVariant exits = numExits % 2 == 0 ? QVariant(numExits / 2) : QVariant(numExits / 2.0);
            m_run.print(core::FormatTemplate(u"%a!%t10!%a"_s, {RightAligned(exits, 3), key}));
        }
        return true;
    }

    // One exit: a line, or in the verbose form one line per line of the
    // destination's description. `firstPage` and `furtherPage` are the page
    // headers of its first and further lines: {subtitle 2, heading, rule}.
    bool printExit(const Exit &exit, const QString &to, const QStringList &firstPage, const QStringList &furtherPage)
    {
        if (!m_style.verbose) {
            if (!block(1, firstPage.at(1), firstPage.at(2), firstPage.at(0)))
                return false;
            show([&] {
                return core::FormatTemplate(u"%a! !%a!%t10!To!%t15!%a"_s,
                                            {exit.mark, exit.wordText(), exit.destinationText()});
            });
            return true;
        }
        const ListingText &lines = destinationLines(exit.to);
        static const QString line = u"%a! !!%a!%t10!%a2!%t15!%a!%t25!%e! !%a"_s;
        for (int i = 0; i < lines.lineCount(); ++i) {
            const QStringList &page = i == 0 ? firstPage : furtherPage;
            if (!block(1, page.at(1), page.at(2), page.at(0)))
                return false;
            show([&] {
                return i == 0 ? core::FormatTemplate(line, {exit.mark, exit.wordText(), to, exit.destinationText(),
                                                            lines.line(i)})
                              : core::FormatTemplate(line, {QString(), QString(), QString(), QString(), lines.line(i)});
            });
        }
        return true;
    }

    // The description of the location an exit leads to, laid out for the
    // exit's lines (empty when the destination is no number or names no
    // location); laid out once for all the exits that lead there.
    const ListingText &destinationLines(const std::optional<int> &number)
    {
        static const ListingText none(QString(), DestinationWidth);
        if (!number)
            return none;
        const auto found = m_destinations.find(*number);
        if (found == m_destinations.end())
            return none;
        if (!found->lines)
            found->lines.emplace(core::valueToText(m_locations->valueRefAt(found->row, m_columns->description)),
                                 DestinationWidth);
        return *found->lines;
    }

    // Lays out and prints a line only when it is drawn: counting runs lay
    // out nothing.
    template <typename Line>
    void show(Line line)
    {
        if (m_run.lineVisible())
            m_run.print(line());
    }

    bool printObjects(int location)
    {
        const auto found = m_objects.constFind(location);
        if (found == m_objects.cend() || found->empty())
            return true;
        if (!block(2))
            return false;
        if (m_run.lineVisible()) {
            m_run.print(m_fixed.objectsHeading);
            m_run.print(m_fixed.objectsRule);
        }
        for (const ObjectRow &object : *found) {
            if (!block(1, m_fixed.objectsHeading, m_fixed.objectsRule))
                return false;
            if (m_run.lineVisible())
                m_run.print(core::FormatTemplate(
                    m_fixed.objectTemplate,
                    {NumberColumn(object.number, m_fixed.numberWidth),
                     core::valueToText(object.description).left(ObjectDescriptionWidth),
                     object.noun, object.adjective, NumberColumn(object.weight, m_fixed.weightWidth),
                     object.attributes}));
        }
        return true;
    }

    // The exits of the location's own exits text, "U" lines: word and
    // destination are the items of the text in pairs (an item past the
    // text's end is empty).
    void readOwnExits(const core::Recordset &location, int numExits)
    {
        m_own.clear();
        if (numExits <= 0)
            return;
        const QString text = core::valueToText(location.valueRef(m_columns->exits));
        ItemCursor items(text);
        for (int k = 0; k <= numExits - 1; k += 2) {
            const Piece word = items.next();
            m_own.emplace_back(u"U"_s, text, word, text, items.next());
        }
    }

    bool printPlainExits()
    {
        if (!m_own.empty()) {
            // The heading is printed below, on a new page too: the break
            // itself must not print it as well.
            if (!block(2))
                return false;
            if (m_run.lineVisible()) {
                m_run.print(m_fixed.exitsHeading);
                m_run.print(m_fixed.exitsRule);
            }
        }
        for (const Exit &exit : m_own)
            if (!printExit(exit, u"To"_s, m_fixed.exitsPage, m_fixed.exitsPage))
                return false;
        return true;
    }

    // The "C" and "G" lines of the process entries, then the "U" lines,
    // under the legend; then the objects present.
    bool printConditionalExits(int numExits, const std::optional<int> &n)
    {
        auto first = m_moves.cend();
        auto last = m_moves.cend();
        if (n) {
            const auto byLocation = [](const auto &move, int location) { return move.first < location; };
            first = std::lower_bound(m_moves.cbegin(), m_moves.cend(), *n, byLocation);
            last = first;
            while (last != m_moves.cend() && last->first == *n)
                ++last;
        }
        const QStringList &legendPage = m_fixed.legendPage;
        if (numExits + int(last - first) > 0) {
            if (!block(3))
                return false;
            if (m_run.lineVisible()) {
                m_run.print(m_fixed.legend);
                m_run.print(m_fixed.exitsHeading);
                m_run.print(m_fixed.exitsRule);
            }
        }
        for (auto move = first; move != last; ++move)
            if (!printExit(move->second, u"TO"_s, m_style.verbose ? legendPage : m_fixed.plainPage, legendPage))
                return false;
        for (const Exit &exit : m_own)
            if (!printExit(exit, u"To"_s, legendPage, m_fixed.exitsPage))
                return false;
        return !n || printObjects(*n);
    }

    bool printLocation(const core::Recordset &location)
    {
        const QVariant &number = location.valueRef(m_columns->number);
        const int numExits = WholeNumber(location.valueRef(m_columns->numExits)).value_or(0);
        if (!printText(number, core::valueToText(location.valueRef(m_columns->description))))
            return false;
        if (m_style.shortDescription
            && !printShortText(core::valueToText(location.valueRef(m_columns->shortDescription))))
            return false;
        if (!printPicture(location, numExits))
            return false;
        readOwnExits(location, numExits);
        if (!(m_style.conditional ? printConditionalExits(numExits, WholeNumber(number)) : printPlainExits()))
            return false;
        return m_run.emptyLines(2);
    }

    ReportRun m_run;
    Style m_style;
    FixedLines m_fixed;
    const core::Recordset *m_locations = nullptr;
    const LocationColumns *m_columns = nullptr;
    QString m_defaultKey;
    QHash<int, Destination> m_destinations;
    Moves m_moves;
    QHash<int, std::vector<ObjectRow>> m_objects;
    // The current location's own exits (kept to spare an allocation a location).
    std::vector<Exit> m_own;
};

int runLocations(const ReportArgs &args, const Style &style)
{
    // The columns the listing prints, not the picture's drawing nor the numeric exits.
    core::OpenTable(core::Slot::Locations, u"locnum, numexits, exits, picloc, pickey, locshortdesc, locdesc"_s);
    return LocationReport(args, style).run();
}

} // namespace

int PrintNonVerboseLocations(const ReportArgs &args)
{
    return runLocations(args, {true, false, false});
}

int PrintVerboseLocations(const ReportArgs &args)
{
    return runLocations(args, {false, true, false});
}

int PrintNonVerboseConditionalExits(const ReportArgs &args)
{
    return runLocations(args, {true, false, true});
}

int PrintVerboseConditionalExits(const ReportArgs &args)
{
    return runLocations(args, {true, true, true});
}

} // namespace orvix::printing
