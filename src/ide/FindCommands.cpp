/*
 * Carries out the find and sort commands for the table the grid shows. A find gathers the field,
 * the text and the current row from the window, lets FindInRows decide without touching the
 * window, then moves the grid and shows a message as the outcome says. A sort asks for an order
 * and hands it to StoreSortOrder, which checks it before it reaches the Adventure row and the
 * shared variable.
 */
#include "FindCommands.h"

#include "frmOrvIDEMain.h"
#include "core/AdoTypes.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/gui/RecordsetTableModel.h"
#include "printing/ui/frmTempSize.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

bool isNumeric(core::AdoType t)
{
    using core::AdoType;
    return t == AdoType::SmallInt || t == AdoType::Integer || t == AdoType::Double || t == AdoType::UnsignedTinyInt;
}

bool isText(core::AdoType t)
{
    return t == core::AdoType::VarWChar || t == core::AdoType::LongVarWChar;
}

// The first row from `from` to the end that matches, or -1.
template<typename Match>
int findFrom(const core::Recordset &rows, int from, Match match)
{
    for (int row = std::max(from, 0); row < rows.RecordCount(); ++row) {
        if (match(row))
            return row;
    }
    return -1;
}

} // namespace

FindOutcome FindInRows(const core::Recordset &rows, const QStringList &searchable, const QString &field,
                       const QString &text, int currentRow, int currentSet)
{
    if (text.isEmpty())
        return {-1, u"Nothing to find"_s, u"Error"_s};
    // Table 5 is never searched: row -1 with an empty message makes the caller neither move nor
    // speak. An empty text is refused before this, for table 5 too.
    if (currentSet == 5)
        return {};
    // Only a field of the find box's list that the view has is searched.
    const bool listed = searchable.contains(field, Qt::CaseInsensitive);
    // A field outside the list gets -1 like one the rows lack, so a single test below refuses
    // both.
    const int index = listed ? rows.fieldIndex(field) : -1;
    if (field.isEmpty() || index < 0)
        return {-1, u"No Field to find '"_s + text + u"' in"_s, u"Error"_s};

    const core::AdoType type = rows.field(index).type;
    std::function<bool(int)> match;
    if (isNumeric(type)) {
        bool ok = false;
        // The number is read in the C locale with outer blanks dropped: " 12 " finds 12, while
        // "3,5" is refused as not numeric.
        const double wanted = text.trimmed().toDouble(&ok);
        if (!ok || text.trimmed().isEmpty())
            return {-1, u"The value for "_s + field + u" is not numeric"_s, u"Error"_s};
        // Nulls are ruled out first because a null converts to 0 and would otherwise match a
        // search for 0.
        match = [&rows, index, wanted](int row) {
            const QVariant v = rows.valueAt(row, index);
            return !v.isNull() && v.toDouble() == wanted;
        };
    } else if (isText(type)) {
        // The match is literal, so "%" and "_" (the null word) are searched as
        // they stand; "*" keeps its refusal, as the find box has always had it.
        if (text.contains(u'*'))
            return {-1, u"Wild cards are not necessary in "_s + text, u"Error"_s};
        match = [&rows, index, &text](int row) {
            const QVariant v = rows.valueAt(row, index);
            return !v.isNull() && v.toString().contains(text, Qt::CaseInsensitive);
        };
    } else {
        return {-1, field + u" cannot be searched"_s, u"Error"_s};
    }

    const int count = rows.RecordCount();
    // The search starts below the current row so that repeating it moves on; without a current
    // row, or from the last one, it starts at the top. With 10 rows, row 4 gives start 5 and row 9
    // gives start 0.
    const int start = (currentRow < 0 || currentRow + 1 >= count) ? 0 : currentRow + 1;
    int found = findFrom(rows, start, match);
    // The second pass covers all rows again, the current one included, so a sole match on the
    // current row is found again instead of being reported missing. A start of 0 has already seen
    // every row.
    if (found < 0 && start > 0)
        found = findFrom(rows, 0, match); // start over once from the first row
    if (found < 0)
        return {currentRow, text + u" not found"_s, QString()};
    return {found, {}, {}};
}

SortChoice SortChoiceOf(int currentSet)
{
    core::DatabaseState &db = core::databaseState();
    // A table added here also needs its name in StoreSortOrder, whose check of the order goes by
    // that name.
    switch (currentSet) {
    case 4: return {u"sortobjects"_s, &db.ObjectsOrder};
    case 8: return {u"sortvocabulary"_s, &db.VocabularyOrder};
    case 10: return {u"sortcondacts"_s, &db.CondActsOrder};
    case 12: return {u"sorttables"_s, &db.TablesOrder};
    case 32: return {u"sortcommands"_s, &db.CommandsOrder};
    default: return {};
    }
}

bool StoreSortOrder(int currentSet, const QString &order)
{
    static const QHash<int, QString> tables = {
        {4, u"Objects"_s}, {8, u"Vocabulary"_s}, {10, u"CondActs"_s}, {12, u"Tables"_s}, {32, u"Commands"_s}};
    // The null order pointer of a table without sort orders must be tested before it is
    // dereferenced in the comparison.
    const SortChoice choice = SortChoiceOf(currentSet);
    if (!choice.order || order == *choice.order)
        return false;
    // The order goes into statements later: it must name the table's columns.
    if (!core::IsValidSortOrder(tables.value(currentSet), order))
        return false;
    // The field name can be joined into the statement because it comes from the fixed list in
    // SortChoiceOf; the order itself is bound as a value. The shared variable follows the
    // statement, so an exception from it leaves the variable unchanged.
    core::AdventureConnection().execute(u"UPDATE Adventure SET "_s + choice.adventureField + u" = ?"_s, {order});
    *choice.order = order;
    return true;
}

namespace {

void mnuEditFind_Click(frmOrvIDEMain &window)
{
    const core::CoreState &cs = core::coreState();
    const core::RecordsetPtr rows = window.gridModel()->recordset();
    QStringList searchable;
    // The box shows the grid's captions; each item keeps its field's name.
    for (int i = 0; i < window.cboToolBar->count(); ++i)
        searchable.append(window.cboToolBar->itemData(i).toString());
    const QString field =
        window.cboToolBar->currentIndex() >= 0 ? window.cboToolBar->currentData().toString() : QString();
    const QString text = window.txtToolBar->text();
    if (!rows) {
        if (text.isEmpty())
            core::prompts().message(u"Nothing to find"_s, u"Error"_s);
        return;
    }
    const QModelIndex current = window.DataGrid1->currentIndex();
    const FindOutcome outcome =
        FindInRows(*rows, searchable, field, text, current.isValid() ? current.row() : -1, cs.CurrentSet);
    // Refusals carry row -1 and leave the grid alone; a failed search carries the old row, so the
    // grid is put back on it before the message shows.
    if (outcome.row >= 0)
        window.standOnRow(outcome.row);
    if (!outcome.message.isEmpty())
        core::prompts().message(outcome.message, outcome.title);
}

// The result of StoreSortOrder is ignored: LastTable is called whether the answer was stored or
// refused.
void mnuEditSort_Click(frmOrvIDEMain &window)
{
    const QString answer = printing::AskTempSize(u"Sort"_s, &window);
    StoreSortOrder(core::coreState().CurrentSet, answer);
    window.LastTable(0, 0, 0);
}

} // namespace

// Names compare with regard to case, and the two differ in their first letter. True means the name
// was recognised, even if nothing was found or stored.
bool RunFindCommand(frmOrvIDEMain &window, const QString &name)
{
    if (name == u"MnuEditFind"_s)
        mnuEditFind_Click(window);
    else if (name == u"mnuEditSort"_s)
        mnuEditSort_Click(window);
    else
        return false;
    return true;
}

} // namespace orvix::ide
