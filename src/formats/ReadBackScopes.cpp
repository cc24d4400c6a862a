// What each format has no place for, so that its report files those items
// under what the format cannot carry rather than as changes. The lists come
// from what the writers write: the export file's from the data dictionary
// its writer follows, the extract's glyphs, flags and process names from the
// blocks and conditions its writer writes by.

#include "ExportReadBack.h"

#include "OrvExtractDrawing.h"
#include "OrvExtractWriter.h"
#include "ProgramExport.h"

#include "core/Connection.h"
#include "core/Database.h"
#include "core/Palette.h"
#include "core/TableCatalogue.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include <climits>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace orvix::formats {

namespace {

// A column a format does not carry, as reports name it.
QString ColumnWhat(const QString &table, const QString &column)
{
    static const QHash<QString, QString> names{
        {u"locations.picgraphic"_s, u"stored location pictures"_s},
        {u"locations.picloc"_s, u"location picture files"_s},
        {u"locations.pickey"_s, u"location picture keys"_s},
        {u"locations.locshortdesc"_s, u"location short descriptions"_s},
        {u"flags.flgdesc"_s, u"flag descriptions"_s},
        {u"flags.flguse"_s, u"flag uses"_s},
        {u"flags.flgtype"_s, u"flag types"_s},
        {u"flags.flgmod"_s, u"flags' changeable marks"_s},
        {u"flags.flgchg"_s, u"flags' changed marks"_s},
        {u"procdesc.pmsgmsg"_s, u"process-table names"_s},
        {u"characters.charsetname"_s, u"character set names"_s},
        {u"characters.charsetnum"_s, u"character set labels"_s},
        {u"pictures.picname"_s, u"picture files"_s},
        {u"pictures.roompicnum"_s, u"picture locations"_s},
    };
    const QString key = table.toLower() + u'.' + column.toLower();
    return names.value(key, column.toLower() + u" of "_s + table.toLower());
}

NotCarried Column(const QString &table, const QString &column)
{
    return {table, column, ColumnWhat(table, column), {}};
}

// The location pictures as files and keys, which no text format carries.
void AddPictureFiles(ComparisonScope &scope)
{
    for (const QString &column : {u"picloc"_s, u"pickey"_s, u"picgraphic"_s})
        scope.notCarried.push_back(Column(u"Locations"_s, column));
}

QString SetsText(int first, int last)
{
    if (first == last)
        return u"set "_s + QString::number(first);
    return last == INT_MAX ? u"sets from "_s + QString::number(first)
                           : u"sets "_s + QString::number(first) + u" to "_s + QString::number(last);
}

// The glyphs outside the extract's blocks, by runs of sets alike and the
// runs of characters between the blocks of those sets.
std::vector<NotCarried> GlyphsNotCarried()
{
    std::set<int> cuts{0};
    for (const ExtractGlyphBlock &b : ExtractGlyphBlocks) {
        cuts.insert(b.firstSet);
        cuts.insert(b.lastSet + 1);
    }
    std::vector<NotCarried> out;
    const auto add = [&out](int firstSet, int lastSet, int first, int last, const QString &what) {
        out.push_back({u"Characters"_s, QString(), what, [=](const RowValues &v) {
                           const int set = v(u"charset"_s).toInt(), c = v(u"charnum"_s).toInt();
                           return set >= firstSet && set <= lastSet && c >= first && c <= last;
                       }});
    };
    for (auto cut = cuts.begin(); cut != cuts.end(); ++cut) {
        const int firstSet = *cut;
        const int lastSet = std::next(cut) == cuts.end() ? INT_MAX : *std::next(cut) - 1;
        const QString sets = SetsText(firstSet, lastSet);
        std::set<std::pair<int, int>> ranges;
        for (const ExtractGlyphBlock &b : ExtractGlyphBlocks)
            if (b.firstSet <= firstSet && lastSet <= b.lastSet)
                ranges.insert({b.first, b.last});
        int from = 0;
        ranges.insert({INT_MAX, INT_MAX}); // the end: what follows the last block
        for (const auto &[first, last] : ranges) {
            if (first > from) {
                QString what = first == INT_MAX ? u"glyphs from "_s + QString::number(from) + u" of "_s + sets
                                                : u"glyphs "_s + QString::number(from) + u" to "_s
                                                      + QString::number(first - 1) + u" of "_s + sets;
                if (from == 0 && first == INT_MAX)
                    what = u"glyphs of "_s + sets;
                const ExtractGlyphBlock &udg = ExtractUdgGlyphs;
                if (from == udg.last + 1 && firstSet >= udg.firstSet && lastSet <= udg.lastSet)
                    what = u"UDGs past the "_s + QString::number(udg.last - udg.first + 1) + u"th ("_s + what + u')';
                add(firstSet, lastSet, from, first - 1, what);
            }
            from = last == INT_MAX ? INT_MAX : last + 1;
        }
    }
    return out;
}

// The drawings with a command the extract has no line for, which it leaves out.
// Only the places of commands are looked at: a parameter is no command,
// whatever it spells.
NotCarried DrawingsNotCarried(core::Connection &written)
{
    QSet<QString> undrawn;
    QHash<QString, int> parameters;
    for (const auto &r : written.query(u"SELECT COName, CONum, CODrwParam FROM Commands"_s).rows) {
        const QString name = r[0].toString().toUpper();
        parameters.insert(name, std::max(r[2].toInt(), 0));
        if (!ExtractDrawsCommand(r[1].toInt()))
            undrawn.insert(name);
    }
    return {u"Pictures"_s, u"drawstring"_s, u"drawings with commands the extract has no line for"_s,
            [undrawn, parameters](const RowValues &v) {
                const QStringList tokens = v(u"drawstring"_s).toString().toUpper().split(u' ', Qt::SkipEmptyParts);
                for (qsizetype i = 0; i < tokens.size();) {
                    const auto found = parameters.constFind(tokens[i]);
                    if (found == parameters.cend())
                        return false;
                    if (undrawn.contains(tokens[i]))
                        return true;
                    i += *found + 1;
                }
                return false;
            }};
}

// The texts formats that write words as words still give an object's place
// and attributes by number.
QStringList ObjectNumbersOnly()
{
    return {u"object places"_s, u"object attributes"_s};
}

ComparisonScope ExtractScope(core::Connection &written)
{
    ComparisonScope scope;
    scope.formatName = u"the Orv extract"_s;
    scope.wordOrder = u"vocnum, word"_s; // as OrvExtractWriter writes them
    scope.carriedTables = ExtractTables();
    scope.carriedSettings = {u"adventype"_s, u"font"_s};
    // The extract names a colour by one of the eight the Spectrum shows
    // without BRIGHT: any other (a bright one, one of no palette) comes back
    // as the one it is written as, which the file does not carry.
    const core::QueryResult colours = written.query(u"SELECT textcolor, BackColor FROM Adventure LIMIT 1"_s);
    for (const int kind : {1, 2}) {
        const unsigned int colour = colours.rows.empty() ? 0 : colours.rows.front().at(kind - 1).toUInt();
        if (core::SpectrumColor(ExtractColourNumber(colour, kind)) == colour)
            scope.carriedSettings << (kind == 1 ? u"textcolor"_s : u"backcolor"_s);
    }
    scope.rebuiltTexts = ObjectNumbersOnly();
    scope.notCarried.push_back(Column(u"Locations"_s, u"locshortdesc"_s));
    for (const QString &column : {u"picname"_s, u"roompicnum"_s})
        scope.notCarried.push_back(Column(u"Pictures"_s, column));
    for (const QString &column : {u"charsetname"_s, u"charsetnum"_s})
        scope.notCarried.push_back(Column(u"Characters"_s, column));
    const std::vector<NotCarried> glyphs = GlyphsNotCarried();
    scope.notCarried.insert(scope.notCarried.end(), glyphs.begin(), glyphs.end());
    // The flags: their descriptions where the writer writes them, nothing else.
    const QString described = QString::fromUtf16(ExtractFlagColumn);
    for (const core::ColumnInfo &c : written.columns(u"Flags"_s))
        if (c.name.compare(u"flgnum"_s, Qt::CaseInsensitive) != 0 && c.name.compare(described, Qt::CaseInsensitive) != 0)
            scope.notCarried.push_back(Column(u"Flags"_s, c.name));
    scope.notCarried.push_back({u"Flags"_s, described, u"descriptions of flags not marked changeable"_s,
                                [](const RowValues &v) { return v(u"flgmod"_s).toInt() <= 0; }});
    scope.notCarried.push_back({u"Flags"_s, described, u"empty flag descriptions"_s,
                                [](const RowValues &v) { return v(u"flgdesc"_s).toString().isEmpty(); }});
    scope.notCarried.push_back(DrawingsNotCarried(written));
    scope.notCarried.push_back(
        {u"ProcDesc"_s, u"pmsgmsg"_s,
         u"names of processes 0 to "_s + QString::number(ExtractFirstNamedProcess - 1),
         [](const RowValues &v) { return v(u"pmsgnum"_s).toInt() < ExtractFirstNamedProcess; }});
    AddPictureFiles(scope);
    return scope;
}

ComparisonScope PcSourceScope(const QString &format)
{
    ComparisonScope scope;
    // ACE is written by the same writer, but the report names what the author chose.
    scope.formatName = format == u"ACE"_s ? u"the ACE source"_s : u"the PC Orv source"_s;
    scope.wordOrder = core::VocabularyViewOrder(); // as its writer writes them
    // Its sections: the vocabulary, the texts, the exits, the objects and
    // the processes; the flags' and processes' notes are comments.
    scope.carriedTables = {u"adventure"_s, u"vocabulary"_s, u"messages"_s,     u"systemmessages"_s,
                           u"locations"_s, u"objects"_s,    u"processtables"_s};
    scope.notCarried = {Column(u"Locations"_s, u"locshortdesc"_s), Column(u"Flags"_s, u"flgdesc"_s),
                        Column(u"ProcDesc"_s, u"pmsgmsg"_s)};
    scope.carriedSettings = {u"adventype"_s};
    scope.rebuiltTexts = ObjectNumbersOnly();
    AddPictureFiles(scope);
    return scope;
}

// The export file carries the tables its writer writes and, of them, the
// fields the data dictionary exports; the texts beside word numbers are
// rebuilt from the numbers.
ComparisonScope ExportFileScope(core::Connection &written)
{
    ComparisonScope scope;
    scope.formatName = u"the export file"_s;
    scope.rebuiltTexts = NumberedTextKinds();
    for (const int slot : ProgramExportTables())
        scope.carriedTables << core::SlotTableLower(slot);
    const core::QueryResult fields = written.query(u"SELECT TableNum, FieldName, Export FROM Tables"_s);
    for (const auto &r : fields.rows) {
        const int slot = r[0].toInt();
        if (!ProgramExportTables().contains(slot))
            continue;
        const bool exported = r[2].toInt() > 0;
        if (slot == 5) {
            if (exported)
                scope.carriedSettings << r[1].toString().toLower();
        } else if (!exported) {
            scope.notCarried.push_back(Column(core::SlotTableLower(slot), r[1].toString()));
        }
    }
    return scope;
}

} // namespace

ComparisonScope ReadBackScope(const QString &format, core::Connection &written)
{
    if (format == u"UnOrv"_s)
        return ExtractScope(written);
    if (format == u"PCORV"_s || format == u"ACE"_s)
        return PcSourceScope(format);
    return ExportFileScope(written);
}

ComparisonScope ReadBackScope(const QString &format)
{
    return ReadBackScope(format, core::AdventureConnection());
}

} // namespace orvix::formats
