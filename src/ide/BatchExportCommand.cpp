/*
 * Carries an export from the questions to the file: a target path is chosen, the answer is turned
 * into row ids or process numbers, the section text is built from them, and its bytes are
 * appended. Every refusal returns before the append, so leaving early changes no file. The section
 * is built while the adventure is open, and the database is closed before the append.
 */
#include "BatchExportCommand.h"

#include "BatchExport.h"
#include "frmOrvIDEMain.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
#include "core/gui/RecordsetTableModel.h"
#include "printing/PrintRanges.h"
#include "printing/ui/frmTempSize.h"

#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// Reading a row id means moving the very recordset the grid shows, so its position is put back
// afterwards. A negative saved position means that it stood on no record, and then it goes to the
// first one. The row must lie within the recordset.
qint64 rowIdAt(core::Recordset &rs, int row)
{
    const int saved = rs.absolutePosition();
    rs.moveTo(row);
    const qint64 id = rs.rowId();
    if (saved >= 0)
        rs.moveTo(saved);
    else
        rs.moveFirst();
    return id;
}

} // namespace

void ExportTable(frmOrvIDEMain &window)
{
    const core::CoreState &cs = core::coreState();
    QString path = core::prompts().saveFile(u"Save as an Orvix Batch File"_s, u"Orvix Batch File|*.tqb"_s,
                                            QDir::currentPath());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".tqb"_s;
    // The export adds to a batch file that stands there; one made read-only is kept so unless the user says.
    if (!core::AskToAppendIfReadOnly(path, u"File Exists"_s))
        return;

    TqbExportRequest request;
    request.currentSet = cs.CurrentSet;
    request.esNum = cs.CurrentESNum;
    // Set 5 skips the question and is exported as its current row.
    request.answer = cs.CurrentSet == 5 ? u"Current"_s : printing::AskTempSize(u"Export"_s, &window);

    // The rows are named by the row ids of the rows the grid shows.
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    // A missing recordset counts as zero rows, so the code after this check may dereference rs.
    const int rowCount = rs ? rs->RecordCount() : 0;
    if (rowCount == 0) {
        core::ShowError(u"There is no record to export in this table."_s);
        return;
    }
    if (request.answer == u"Current"_s) {
        // Without a current cell row 0 is taken, which exists because an empty table was refused
        // above.
        const QModelIndex current = window.DataGrid1->currentIndex();
        request.rowIds.push_back(rowIdAt(*rs, current.isValid() ? current.row() : 0));
    } else if (request.answer == u"Selected"_s) {
        const QModelIndexList rows = window.DataGrid1->selectionModel()->selectedRows();
        for (const QModelIndex &index : rows)
            request.rowIds.push_back(rowIdAt(*rs, index.row()));
    } else if (request.currentSet == 6) {
        // Below process 3 the list is just the process shown, such as "2"; from 3 up the user
        // names them, and Cancel hands an empty list to the parser.
        QString list = QString::number(request.esNum);
        if (request.esNum >= 3)
            list = core::prompts()
                       .input(u"(M-N,ALL,comma separated list)"_s, u"List of Processes to Export"_s, u"ALL"_s)
                       .value_or(QString());
        if (!printing::ParsePrintRanges(list))
            return; // the parser has said why; no file is touched
        for (const QString &item : list.split(u',', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int number = item.trimmed().toInt(&ok);
            if (ok)
                request.processes.push_back(number);
        }
    }

    const QByteArray bytes = TqbBytes(BuildTqbSection(request));
    core::CloseDatabase();
    // An empty section appends nothing, but the view is still brought back below.
    if (!bytes.isEmpty()) {
        QString error;
        if (!core::AppendToFile(path, bytes, &error))
            core::ShowError(u"The batch file "_s + path + u" could not be written: "_s + error);
    }
    window.LastTable(0, 0, 0);
}

} // namespace orvix::ide
