/*
 * Keeps one fixed list of table views and turns a table number, process number or tree tag into an
 * entry of it. ViewOfTag goes through ViewOf to that list, and ShownViewOf uses both to fall back
 * on a view the tree offers. OpenView then runs the view's query in its slot and lays out the grid
 * from the resulting recordset. The slots are shared state: ReadEditSwitches and SearchableFields
 * both reopen the Tables slot, so rows read from it earlier must not be relied on afterwards.
 */
#include "TableViews.h"

#include "adventure/TypeRanges.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/TableCatalogue.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

const std::vector<TableView> &TableViews()
{
    const auto key = [](int slot) { return core::SlotKeyColumn(slot); };
    // Built once, on the first call, so the returned reference stays valid. Each row follows the
    // member order of TableView. Table number and slot usually agree, but 11 opens in slot 23 and
    // 12 in slot 24, so neither may stand in for the other.
    static const std::vector<TableView> views = {
        {1, -1, 1, u"*"_s, {}, {}, key(1), u"mnuViewLocs"_s, u"&Locations table"_s},
        {4, -1, 4, u"*"_s, {}, {}, key(4), u"mnuViewObjects"_s, u"&Objects Table"_s},
        {2, -1, 2, u"*"_s, {}, {}, key(2), u"mnuViewMess"_s, u"&Messages Table"_s},
        {8, -1, 8, u"*"_s, {}, {}, key(8), u"mnuViewVoc"_s, u"&Vocabulary Table"_s},
        {6, 0, 6, u"*"_s, u"estype=0"_s, {}, key(6), u"mnuViewEvents"_s, u"Process &0 (Response)"_s},
        {6, 1, 6, u"*"_s, u"estype=1"_s, {}, key(6), u"mnuViewStatus"_s, u"Process &1"_s},
        {6, 2, 6, u"*"_s, u"estype=2"_s, {}, key(6), u"mnuViewProcess2"_s, u"Process &2"_s},
        {6, 3, 6, u"*"_s, u"estype>2"_s, {}, key(6), u"mnuViewProcess3"_s, u"Process &3 and above"_s},
        {7, -1, 7, u"*"_s, {}, {}, key(7), u"mnuViewSysMsg"_s, u"&System Messages Table"_s},
        {5, -1, 5, u"*"_s, {}, {}, {}, u"mnuViewAdventure"_s, u"&Adventure Settings"_s},
        {9, -1, 9, u"*"_s, {}, {}, key(9), u"mnuViewFlag"_s, u"&Flag Documentation"_s},
        {15, -1, 15, u"*"_s, {}, {}, key(15), u"mnuViewProcDesc"_s, u"&Process Table Descriptions"_s},
        {33, -1, 33, u"*"_s, {}, {}, key(33), u"mnuViewCharacter"_s, u"&Character Editor"_s},
        {34, -1, 34, u"*"_s, {}, {}, key(34), u"mnuViewGraphic"_s, u"&Graphics Editor"_s},
        {10, -1, 10, u"*"_s, {}, {}, {}, u"mnuViewCondAct"_s, u"Con&dition/Action Table"_s},
        {11, -1, 23, u"* from databases"_s, u"dbnum>=0"_s, {}, {}, u"mnuViewDatabase"_s, u"Database Table"_s},
        {12, -1, 24, u"* from tables"_s, u"tablekey>=0"_s, u"*TablesOrder"_s, {}, u"mnuViewTables"_s,
         u"&Tables Table"_s},
        {14, -1, 14, u"*"_s, {}, {}, {}, u"mnuViewPackage"_s, u"Pac&kage Table"_s},
        {30, -1, 30, u"*"_s, {}, {}, {}, u"mnuViewSystem"_s, u"S&ystem Table"_s},
        {31, -1, 31, u"*"_s, {}, {}, {}, u"mnuViewCodes"_s, u"Sp&ecial Codes Table"_s},
        {32, -1, 32, u"*"_s, {}, {}, {}, u"mnuViewCommands"_s, u"Grap&hics Commands Table"_s},
        {35, -1, 35, u"*"_s, {}, {}, {}, u"mnuViewTemplate"_s, u"Key&board Template Table"_s},
    };
    return views;
}

std::optional<TableView> ViewOf(int currentSet, int esNum)
{
    if (currentSet == core::Slot::ProcessTables) {
        if (esNum < 0)
            return std::nullopt;
        // Process numbers from 3 up share the "estype>2" view: 7 becomes 3, while 2 stays 2.
        esNum = std::min(esNum, 3);
    }
    for (const TableView &v : TableViews()) {
        // The process number counts only for the process tables; for other tables a caller may
        // pass any esNum.
        if (v.currentSet == currentSet && (currentSet != core::Slot::ProcessTables || v.esNum == esNum))
            return v;
    }
    return std::nullopt;
}

QString EntryName(int currentSet, int esNum)
{
    if (currentSet == core::Slot::ProcessTables)
        return esNum <= 2 ? u"Process Record "_s + QString::number(esNum) : u"Process Record 3 or above"_s;
    if (currentSet < 0 || currentSet > core::SlotCount)
        return QString();
    // A slot without an entry name holds null here and gives an empty string.
    const char16_t *name = core::SlotCatalogue(currentSet).entryName;
    return name ? QString::fromUtf16(name) : QString();
}

std::array<bool, 11> ReadEditSwitches(int currentSet)
{
    static const char16_t *names[11] = {u"AllowAdd",  u"AllowAddBef", u"AllowDelete", u"AllowEdit",
                                        u"AllowLoad", u"AllowSave",   u"AllowPrint",  u"AllowPrPre",
                                        u"AllowImpExp", u"AllowExp",  u"AllowChgSort"};
    // Starts with every switch off, so a table without an export row in the dictionary allows
    // nothing.
    std::array<bool, 11> allowed{};
    core::OpenTable(core::Slot::Tables, u"*"_s, u"tablenum=? and export=1"_s, QString(), {currentSet});
    core::Recordset &rs = core::SlotRecordset(core::Slot::Tables);
    if (rs.eof())
        return allowed;
    for (int i = 0; i < 11; ++i) {
        const int index = rs.fieldIndex(QString::fromUtf16(names[i]));
        // A switch field missing from the dictionary counts as off. The position in `names` is the
        // position in the result, so the two orders must stay in step.
        allowed[size_t(i)] = index >= 0 && rs.value(index).toString() == u"Y"_s;
    }
    return allowed;
}

std::optional<TableView> ViewOfTag(int tag)
{
    // The catalogue's tree orders, in the order of the View commands they run.
    static const int sets[23] = {5, 1, 4, 2, 8, 6, 6, 6, 6, 7, 5, 9, 15, 33, 34, 12, 11, 10, 31, 32, 14, 30, 35};
    if (tag < 0 || tag > 22)
        return std::nullopt;
    // Tags 5 to 8 become process views 0 to 3: tag 7 gives table 6 with esNum 2, "Process 2". The
    // other tags pass -1, which ViewOf ignores for their tables.
    return ViewOf(sets[tag], tag >= 5 && tag <= 8 ? tag - 5 : -1);
}

// Walks the tags in tree order and remembers the first usable view while looking for the wanted
// one. If table 33 is wanted and the tags are 0, 1 and 5, none matches and the adventure settings
// of tag 0 are returned.
std::optional<TableView> ShownViewOf(int currentSet, int esNum, const QList<int> &treeTags)
{
    const std::optional<TableView> wanted = ViewOf(currentSet, esNum);
    std::optional<TableView> first;
    for (const int tag : treeTags) {
        const std::optional<TableView> shown = ViewOfTag(tag);
        if (!shown)
            continue;
        if (wanted && shown->currentSet == wanted->currentSet && shown->esNum == wanted->esNum)
            return wanted;
        if (!first)
            first = shown;
    }
    // A tree whose tags all lack a view gives nullopt here, not the wanted view.
    return treeTags.isEmpty() ? wanted : first;
}

namespace {

// The flags table holds every flag any type may have; the view shows those
// of the open adventure's type alone, the ones its editors and Verify take.
void openTypesFlags(const TableView &view, const QString &order)
{
    const QString type = core::coreState().AdventureType;
    const int highest = adventure::HighestAuthorFlag(type);
    QString where = u"(flgnum>=0 and flgnum<=?)"_s;
    QVariantList params{highest};
    // The engine flags form a second range, added only for types that reach it. The parameters are
    // appended in the order of the placeholders.
    if (adventure::FlagInRange(type, adventure::FirstEngineFlag)) {
        where += u" or (flgnum>=? and flgnum<=?)"_s;
        params << adventure::FirstEngineFlag << adventure::HighestEngineFlag;
    }
    core::OpenTable(view.slot, view.fields, where, order, params);
}

} // namespace

OpenedView OpenView(const TableView &view)
{
    using namespace core;
    // "*TablesOrder" is a marker, not SQL, and has to be replaced before the query is built.
    const QString order = view.order == u"*TablesOrder"_s ? DefaultSortOrder(Slot::Tables) : view.order;
    // A flags view that brings its own condition keeps it; only an empty one gets the type's
    // ranges.
    if (view.currentSet == Slot::Flags && view.where.isEmpty())
        openTypesFlags(view, order);
    else
        OpenTable(view.slot, view.fields, view.where, order);

    OpenedView opened;
    opened.slot = view.slot;
    // The layout reopens the catalogue and dictionary slots, never the view's own.
    opened.layout = SetupGridLayout(SlotRecordset(view.slot), view.currentSet, view.esNum);
    for (const GridColumnLayout &column : opened.layout.columns) {
        if (column.hidden)
            opened.hiddenFields.append(column.fieldName);
    }
    opened.caption = opened.layout.caption;
    return opened;
}

int FindKeyRow(const core::Recordset &rows, const QString &keyField, int bookmark, int altBookmark)
{
    const int key = keyField.isEmpty() ? -1 : rows.fieldIndex(keyField);
    if (key < 0)
        return -1;
    // The bookmark is tried against all rows before the alternative. With keys 3, 7, 5, bookmark 5
    // and alternative 3 the result is row 2, although row 0 holds the alternative.
    for (const int wanted : {bookmark, altBookmark}) {
        for (int row = 0; row < rows.RecordCount(); ++row) {
            const QVariant value = rows.valueAt(row, key);
            // A null key would convert to 0 and wrongly match a bookmark of 0.
            if (!value.isNull() && value.toInt() == wanted)
                return row;
        }
    }
    return -1;
}

QStringList SearchableFields(int currentSet, int esNum)
{
    QStringList fields;
    core::OpenTable(core::Slot::Tables, u"*"_s, u"tablenum=? and search='Y'"_s, QString(), {currentSet});
    for (core::Recordset &rs = core::SlotRecordset(core::Slot::Tables); !rs.eof(); rs.moveNext()) {
        const QString name = rs.text(u"FieldName"_s);
        // Process views 0 to 2 are each limited to a single estype, so searching that field would
        // tell nothing; the view for 3 and above keeps it.
        if (currentSet == core::Slot::ProcessTables && esNum < 3 && name.toLower() == u"estype"_s)
            continue;
        fields.append(name);
    }
    fields.sort(Qt::CaseInsensitive);
    return fields;
}

} // namespace orvix::ide
