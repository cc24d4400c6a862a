#include "LocationListings.h"

#include "ListingSupport.h"
#include "ReportRun.h"

#include "core/AdoTypes.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TemplateFormatter.h"
#include "core/TableCatalogue.h"

#include <QHash>

#include <cmath>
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

    explicit FixedLines(const Style &style)
    {
        if (style.verbose) {
            exitsHeading = FixedLine(u"  Exits!%t27!Room Description"_s);
            exitsRule = FixedLine(u"  !%c20-!%t27!%c55-"_s);
            objectsHeading = FixedLine(u"Num Desc!%t45!Noun  Adj.  Wt. Attr"_s);
            objectsRule = FixedLine(u"%c3-! !%c40-! !%c5-! !%c5-! !%c3-! !%c4-"_s);
            objectTemplate = u"!%a3! !%a40! !%a5! !%a5! !%a3! !%a"_s;
        } else {
            exitsHeading = u"  Exits"_s;
            exitsRule = FixedLine(u"  !%c20-"_s);
            objectsHeading = FixedLine(u"Num Desc!%t45!Noun!%c27 !Adj.!%c27 !Wt. Attr"_s);
            objectsRule = FixedLine(u"%c3-! !%c40-! !%c30-! !%c30-! !%c3-! !%c4-"_s);
            objectTemplate = u"!%a3! !%a40! !%a30! !%a30! !%a3! !%a"_s;
        }
        exitsPage = {QString(), exitsHeading, exitsRule};
        legendPage = {legend, exitsHeading, exitsRule};
    }
};

// An exit of the record: its mark, word and destination as stored.
struct Exit
{
    QString mark;
    QString word;
    QString destination;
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

// Item `index` of a blank-separated text; empty past the last item.
QString itemOf(const QString &text, int index)
{
    const QString item = core::GetField(index, u" "_s, text);
    return item == u" "_s ? QString() : item;
}

// The location number a condact text begins with: "AT", a blank, the number
// as written and a blank (the letters of AT in either case). Empty when the
// text does not begin so.
QString atLocationToken(const QString &condacts)
{
    if (condacts.size() < 5 || condacts.at(0).toUpper() != u'A' || condacts.at(1).toUpper() != u'T'
        || condacts.at(2) != u' ')
        return QString();
    const qsizetype end = condacts.indexOf(u' ', 3);
    return end > 3 ? condacts.mid(3, end - 3) : QString();
}

// The process entries that move the player from a location, read once and
// grouped by location number (written as decimal digits, as the condition
// names it): noun "*" or "_", the condact text starting with the
// condition AT and the location's number and holding GOTO and DESC. The
// destination follows the first GOTO. Each location's entries keep the
// table's order (process table, verb, noun, entry).
QHash<int, std::vector<Exit>> conditionalExits()
{
    core::OpenTable(core::Slot::ProcessTables, u"w1, condacts"_s,
                    u"(w2='*' or w2='_') and (condacts like 'AT %' and condacts like '%GOTO%' and "
                    u"condacts like '%DESC%')"_s);
    core::Recordset &rs = core::SlotRecordset(core::Slot::ProcessTables);
    QHash<int, std::vector<Exit>> exits;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString condacts = rs.text(u"condacts"_s);
        const QString token = atLocationToken(condacts);
        bool ok = false;
        const int location = token.toInt(&ok);
        // Only the number as a location's own is written matches it ("5", not "05").
        if (!ok || QString::number(location) != token)
            continue;
        const QString verb = rs.text(u"w1"_s);
        const int gotoIndex = core::ItemIndex(u"GOTO"_s, u" "_s, condacts);
        const QString mark = (verb == u"*"_s || verb == u"_"_s) ? u"G"_s : u"C"_s;
        exits[location].push_back({mark, verb, gotoIndex < 0 ? QString() : itemOf(condacts, gotoIndex + 1)});
    }
    return exits;
}

// The description of every location by number (the first row of a number
// that is there twice), from the locations the report lists.
QHash<int, QString> locationDescriptions(core::Recordset &locations)
{
    QHash<int, QString> descriptions;
    for (locations.moveFirst(); !locations.eof(); locations.moveNext()) {
        const std::optional<int> n = WholeNumber(locations.value(u"locnum"_s));
        if (n && !descriptions.contains(*n))
            descriptions.insert(*n, locations.text(u"locdesc"_s));
    }
    return descriptions;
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
        m_defaultKey = defaultPictureKey();
        // What the records look up is read once, not once a location.
        if (m_style.verbose)
            m_descriptions = locationDescriptions(locations);
        if (m_style.conditional) {
            m_moves = conditionalExits();
            m_objects = objectsByLocation();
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
        const QStringList lines = ListingLines(text, DescriptionWidth);
        if (!block(3))
            return false;
        if (m_run.lineVisible()) {
            m_run.print(m_fixed.descHeading);
            m_run.print(m_fixed.descRule);
            m_run.print(core::FormatTemplate(u"%r3!%t10!: !%a"_s, {number, lines.first()}));
        }
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (!block(1, m_fixed.descHeading, m_fixed.descRule))
                return false;
            show([&] { return core::FormatTemplate(u"%r3!%t10!: !%a"_s, {QString(), lines.at(i)}); });
        }
        return true;
    }

    bool printShortText(const QString &text)
    {
        const QStringList lines = ListingLines(text, ShortDescriptionWidth);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i == 0 ? !block(1) : !block(1, m_fixed.descHeading, m_fixed.descRule))
                return false;
            show([&] {
                return core::FormatTemplate(u"%a!%t15!%a"_s, {i == 0 ? u"Short Desc:"_s : QString(), lines.at(i)});
            });
        }
        return true;
    }

    bool printPicture(const core::Recordset &location, int numExits)
    {
        const QString picture = location.text(u"picloc"_s);
        const QString key = picture.isEmpty() ? m_defaultKey : location.text(u"pickey"_s);
        if (!block(3))
            return false;
        if (m_run.lineVisible()) {
            m_run.print(m_fixed.picHeading);
            m_run.print(m_fixed.picRule);
            const QVariant exits = numExits % 2 == 0 ? QVariant(numExits / 2) : QVariant(numExits / 2.0);
            m_run.print(core::FormatTemplate(u"%r3!%t10!%a"_s, {exits, key}));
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
                return core::FormatTemplate(u"%a! !%a!%t10!To!%t15!%a"_s, {exit.mark, exit.word, exit.destination});
            });
            return true;
        }
        const QStringList &lines = destinationLines(exit.destination);
        static const QString line = u"%a! !!%a!%t10!%a2!%t15!%a!%t25!%e! !%a"_s;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList &page = i == 0 ? firstPage : furtherPage;
            if (!block(1, page.at(1), page.at(2), page.at(0)))
                return false;
            show([&] {
                return i == 0 ? core::FormatTemplate(line, {exit.mark, exit.word, to, exit.destination, lines.at(i)})
                              : core::FormatTemplate(line, {QString(), QString(), QString(), QString(), lines.at(i)});
            });
        }
        return true;
    }

    // The description of the location an exit leads to, laid out for the
    // exit's lines (empty when the destination is no number or names no
    // location); laid out once for all the exits that lead there.
    const QStringList &destinationLines(const QString &destination)
    {
        static const QStringList none = ListingLines(QString(), DestinationWidth);
        const std::optional<int> number = WholeNumber(destination);
        if (!number)
            return none;
        auto found = m_destinationLines.find(*number);
        if (found == m_destinationLines.end())
            found = m_destinationLines.insert(*number, ListingLines(m_descriptions.value(*number), DestinationWidth));
        return *found;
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
                    {NumberColumn(object.number, 3), core::valueToText(object.description).left(ObjectDescriptionWidth),
                     object.noun, object.adjective, NumberColumn(object.weight, 3), object.attributes}));
        }
        return true;
    }

    // The exits of the location's own exits text, "U" lines.
    static std::vector<Exit> ownExits(const core::Recordset &location, int numExits)
    {
        // The exits text's items as GetField takes them, split once.
        const QStringList items = location.text(u"exits"_s).split(u' ');
        std::vector<Exit> own;
        for (int k = 0; k <= numExits - 1; k += 2)
            own.push_back({u"U"_s, items.value(k), items.value(k + 1)});
        return own;
    }

    bool printPlainExits(const std::vector<Exit> &own)
    {
        if (!own.empty()) {
            if (!block(2, m_fixed.exitsHeading, m_fixed.exitsRule))
                return false;
            if (m_run.lineVisible()) {
                m_run.print(m_fixed.exitsHeading);
                m_run.print(m_fixed.exitsRule);
            }
        }
        for (const Exit &exit : own)
            if (!printExit(exit, u"To"_s, m_fixed.exitsPage, m_fixed.exitsPage))
                return false;
        return true;
    }

    // The "C" and "G" lines of the process entries, then the "U" lines,
    // under the legend; then the objects present.
    bool printConditionalExits(const std::vector<Exit> &own, int numExits, const std::optional<int> &n)
    {
        static const std::vector<Exit> noMoves;
        const auto found = n ? m_moves.constFind(*n) : m_moves.cend();
        const std::vector<Exit> &moves = found == m_moves.cend() ? noMoves : *found;
        const QStringList &legendPage = m_fixed.legendPage;
        if (numExits + int(moves.size()) > 0) {
            if (!block(3, m_fixed.exitsHeading, m_fixed.exitsRule, m_fixed.legend))
                return false;
            if (m_run.lineVisible()) {
                m_run.print(m_fixed.legend);
                m_run.print(m_fixed.exitsHeading);
                m_run.print(m_fixed.exitsRule);
            }
        }
        for (const Exit &exit : moves)
            if (!printExit(exit, u"TO"_s, m_style.verbose ? legendPage : m_fixed.plainPage, legendPage))
                return false;
        for (const Exit &exit : own)
            if (!printExit(exit, u"To"_s, legendPage, m_fixed.exitsPage))
                return false;
        return !n || printObjects(*n);
    }

    bool printLocation(const core::Recordset &location)
    {
        const QVariant number = location.value(u"locnum"_s);
        const int numExits = WholeNumber(location.value(u"numexits"_s)).value_or(0);
        if (!printText(number, location.text(u"locdesc"_s)))
            return false;
        if (m_style.shortDescription && !printShortText(location.text(u"locshortdesc"_s)))
            return false;
        if (!printPicture(location, numExits))
            return false;
        const std::vector<Exit> own = ownExits(location, numExits);
        if (!(m_style.conditional ? printConditionalExits(own, numExits, WholeNumber(number)) : printPlainExits(own)))
            return false;
        if (!block(2))
            return false;
        if (m_run.lineVisible()) {
            m_run.print(QString());
            m_run.print(QString());
        }
        return true;
    }

    ReportRun m_run;
    Style m_style;
    FixedLines m_fixed;
    QString m_defaultKey;
    QHash<int, QString> m_descriptions;
    QHash<int, QStringList> m_destinationLines;
    QHash<int, std::vector<Exit>> m_moves;
    QHash<int, std::vector<ObjectRow>> m_objects;
};

int runLocations(const ReportArgs &args, const Style &style)
{
    core::OpenTable(core::Slot::Locations, u"def"_s);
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
