/*
 * Shows an adventure's walkthroughs, replays them, and sets recorded and present answers side by
 * side, to be accepted or printed to PDF. m_set holds the data: fillList copies it to the list,
 * showChosen fills the table for the chosen row, and enableButtons works out the buttons from
 * m_busy and the chosen outcome. Replaying and printing run on the window's own thread inside
 * whileBusy. Their progress calls go to followProgress, which moves the bar and handles events, so
 * that a click on Cancel can set m_cancelled and be passed back to the work.
 */
#include "frmWalkthroughs.h"

#include "AdventureFiles.h"
#include "frmOrvIDEMain.h"

#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/Heap.h"
#include "core/PromptService.h"
#include "core/HelpContexts.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/StatusReport.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The flags leave out ItemIsEditable: answers can be selected but not typed over.
QTableWidgetItem *cell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

frmWalkthroughs::frmWalkthroughs(const QString &adventurePath, QWidget *parent)
    : QDialog(parent), m_set(adventurePath)
{
    setObjectName(u"frmWalkthroughs"_s);
    setWindowTitle(u"Walkthroughs - "_s + QFileInfo(adventurePath).fileName());
    lstWalks = new QListWidget(this);
    lstWalks->setObjectName(u"lstWalks"_s);
    grdTurns = new QTableWidget(0, 5, this);
    grdTurns->setObjectName(u"grdTurns"_s);
    grdTurns->setHorizontalHeaderLabels({u"Turn"_s, u"Line"_s, u"Input"_s, u"Recorded answer"_s, u"Present answer"_s});
    grdTurns->verticalHeader()->hide();
    // The answers keep their lines as the game's screen broke them.
    grdTurns->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QHeaderView *header = grdTurns->horizontalHeader();
    // The turn and line columns take just the width of their contents, the input starts at 150
    // pixels, and the two answer columns share what is left.
    for (int c : {0, 1})
        header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    header->resizeSection(2, 150);
    for (int c : {3, 4})
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    grdTurns->setWordWrap(true);
    lblResult = new QLabel(this);
    lblResult->setObjectName(u"lblResult"_s);
    lblResult->setWordWrap(true);
    prgReplay = new QProgressBar(this);
    prgReplay->setObjectName(u"prgReplay"_s);
    cmdReplay = button(this, u"cmdReplay"_s, u"&Replay"_s);
    cmdCancel = button(this, u"cmdCancel"_s, u"&Cancel"_s);
    cmdAccept = button(this, u"cmdAccept"_s, u"&Accept"_s);
    cmdPrint = button(this, u"cmdPrint"_s, u"&Print to PDF..."_s);
    cmdClose = button(this, u"cmdClose"_s, u"C&lose"_s);
    cmdHelp = button(this, u"cmdHelp"_s, u"&Help"_s);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdReplay, cmdCancel, cmdAccept, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    buttons->addWidget(cmdHelp);
    auto *top = new QHBoxLayout;
    top->addWidget(lstWalks, 2);
    top->addWidget(grdTurns, 7);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(lblResult);
    all->addWidget(prgReplay);
    all->addLayout(buttons);
    resize(1200, 640);

    connect(cmdReplay, &QPushButton::clicked, this, &frmWalkthroughs::cmdReplay_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWalkthroughs::cmdCancel_Click);
    connect(cmdAccept, &QPushButton::clicked, this, &frmWalkthroughs::cmdAccept_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmWalkthroughs::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWalkthroughs::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmWalkthroughs::cmdHelp_Click);
    // The signal's row number is dropped; showChosen asks the list for its current row itself.
    connect(lstWalks, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    fillList();
}

// Builds the list anew from m_set and chooses the first row, so a caller that wants another row
// chosen has to set it afterwards. It also overwrites lblResult, so a special message has to be
// set after this call too.
void frmWalkthroughs::fillList()
{
    lstWalks->clear();
    for (const auto &e : m_set.entries()) {
        // An entry that has not been replayed has no outcome and shows its name alone; otherwise
        // the summary follows after a dash.
        lstWalks->addItem(e.name + (e.outcome ? u" - "_s + e.outcome->summary() : QString()));
        lstWalks->item(lstWalks->count() - 1)->setToolTip(lstWalks->item(lstWalks->count() - 1)->text());
    }
    if (!m_set.entries().empty())
        lstWalks->setCurrentRow(0);
    lblResult->setText(m_set.entries().empty()
                           ? u"The adventure has no walkthroughs. Save one in Run & Test (File > Save Walkthrough), "
                             "or write one by hand beside the adventure: \""_s
                                 + QFileInfo(walkthrough::WalkthroughPath(m_set.adventurePath(), u"name"_s)).fileName()
                                 + u"\", one command a line."_s
                           : m_set.summary());
    // Needed for an empty list above all: no row gets chosen there, yet the table has to be
    // emptied and the buttons set.
    showChosen();
}

// Draws one of three things: an error across the whole width, the turns of a replay, or an empty
// table when there is no outcome or it has no rows. Each way ends in enableButtons, so the buttons
// follow the choice.
void frmWalkthroughs::showChosen()
{
    // Spans of the former outcome would otherwise lie over the cells of the new one.
    grdTurns->clearSpans();
    grdTurns->setRowCount(0);
    const walkthrough::KeptReplay *outcome = chosenOutcome();
    if (outcome && !outcome->error.isEmpty()) {
        // Why it cannot be played, whole and wrapped: the list shows only its start.
        grdTurns->setRowCount(1);
        grdTurns->setItem(0, 0, cell(outcome->error));
        grdTurns->setSpan(0, 0, 1, grdTurns->columnCount());
        grdTurns->resizeRowsToContents();
    } else if (outcome && !outcome->rows.empty()) {
        const int more = outcome->more;
        // One row is added for the note about turns that are not listed. With 200 rows and more =
        // 50 the table gets 201 rows, and r stands at 200, the last one, after the loop.
        grdTurns->setRowCount(int(outcome->rows.size()) + (more > 0 ? 1 : 0));
        int r = 0;
        for (const walkthrough::ListedRow &t : outcome->rows) {
            grdTurns->setItem(r, 0, cell(t.turnText()));
            grdTurns->setItem(r, 1, cell(t.lineText()));
            grdTurns->setItem(r, 2, cell(t.inputText()));
            // An answer that was never recorded is told apart from one recorded as empty.
            grdTurns->setItem(r, 3, cell(t.recordedKnown ? t.shownRecorded() : u"(not recorded)"_s));
            grdTurns->setItem(r, 4, cell(t.shownPresent()));
            ++r;
        }
        // Done before the closing note is set, so its text does not count towards the row heights.
        grdTurns->resizeRowsToContents();
        if (more > 0) {
            grdTurns->setItem(r, 0, cell(walkthrough::MoreTurnsText(more)));
            grdTurns->setSpan(r, 0, 1, grdTurns->columnCount());
        }
    }
    enableButtons();
}

// Null when no row is chosen, when the row lies outside the set, or when the entry has no outcome
// yet. The range is checked because the list is refilled separately from m_set. The pointer leads
// into m_set, so callers fetch it anew instead of keeping it across a change to the set.
const walkthrough::KeptReplay *frmWalkthroughs::chosenOutcome() const
{
    const int row = lstWalks->currentRow();
    const bool chosen = row >= 0 && size_t(row) < m_set.entries().size();
    return chosen && m_set.entries()[size_t(row)].outcome ? &*m_set.entries()[size_t(row)].outcome : nullptr;
}

void frmWalkthroughs::enableButtons()
{
    const walkthrough::KeptReplay *outcome = chosenOutcome();
    cmdReplay->setEnabled(!m_busy && !m_set.entries().empty());
    cmdCancel->setEnabled(m_busy);
    // Accept needs a replay that could be played, ran to its end and differs from the record. An
    // outcome that is clean, cancelled or in error leaves the button off.
    cmdAccept->setEnabled(!m_busy && outcome && outcome->error.isEmpty() && !outcome->cancelled
                          && !outcome->clean());
    cmdPrint->setEnabled(!m_busy && !m_set.entries().empty());
    cmdClose->setEnabled(!m_busy);
}

// Called by the work as it goes on; false tells it that a cancel was asked for. Within 20 ms of
// the last update it only returns the flag, but the first call of a run, a done of 0 and the final
// step always get through to the bar.
bool frmWalkthroughs::followProgress(qsizetype done, qsizetype total)
{
    // A long run tells every turn: the bar and Cancel are looked at a few
    // times a second, not millions of times.
    if (m_progressShown.isValid() && m_progressShown.elapsed() < 20 && done > 0 && done < total)
        return !m_cancelled;
    m_progressShown.start();
    // A maximum of 0 would turn the bar into a busy indicator, so a total of 0 is shown as 0 of 1.
    prgReplay->setMaximum(int(std::max<qsizetype>(1, total)));
    prgReplay->setValue(int(done));
    // Cancel is clicked while the work runs.
    QApplication::processEvents();
    // Read after the events were handled, so a click on Cancel in this very step already counts.
    return !m_cancelled;
}

// Frames a long piece of work: buttons locked and the old cancel forgotten before it, buttons
// released after it. The return type is deduced from the body, so this definition has to stand
// above the methods that use it.
template <typename Work> auto frmWalkthroughs::whileBusy(Work work)
{
    m_busy = true;
    m_cancelled = false;
    // An invalid timer lets the first progress call through, however soon it follows an earlier
    // run.
    m_progressShown.invalidate();
    enableButtons();
    prgReplay->setValue(0);
    const auto result = work();
    m_busy = false;
    enableButtons();
    return result;
}

void frmWalkthroughs::cmdReplay_Click()
{
    m_set.refresh();
    // Each replay keeps what the window shows and Accept needs (KeptReplay),
    // however long its walkthrough.
    const bool finished = whileBusy([&] {
        return m_set.replayAllAt(
            [this](const walkthrough::WalkthroughSet::Place &at) { return followProgress(at.done, at.total); });
    });
    // What the replays took and let go is given back now, not when the
    // window closes: the author may look at the results a long while.
    core::ReturnFreeMemory();
    // Every walkthrough was gone through, refused ones too (they have no
    // turns to move the bar): the bar stands at its end.
    if (finished)
        prgReplay->setValue(prgReplay->maximum());
    // fillList goes back to row 0, so the row is noted first and chosen again afterwards. If it
    // was 3 and only two entries are left, row 0 stays chosen; with no row chosen, -1 becomes 0.
    const int row = std::max(0, lstWalks->currentRow());
    fillList();
    if (size_t(row) < m_set.entries().size())
        lstWalks->setCurrentRow(row);
    // Set after fillList, which has just put the plain summary there.
    if (!finished)
        lblResult->setText(u"The replay was cancelled. "_s + m_set.summary());
}

// Stops nothing by itself: followProgress returns the flag to the work at its next call.
void frmWalkthroughs::cmdCancel_Click()
{
    m_cancelled = true;
}

// On success only this row's text is changed, in the form fillList gives it; refilling the list
// would move the choice back to the first row.
void frmWalkthroughs::cmdAccept_Click()
{
    const int row = lstWalks->currentRow();
    QString error;
    if (row < 0 || !m_set.accept(size_t(row), &error)) {
        core::prompts().message(error, u"Accept"_s, core::PromptButtons::Ok, core::PromptIcon::Warning);
        return;
    }
    lstWalks->item(row)->setText(m_set.entries()[size_t(row)].name + u" - "_s
                                 + m_set.entries()[size_t(row)].outcome->summary());
    lblResult->setText(u"The present answers of \""_s + m_set.entries()[size_t(row)].name
                       + u"\" are recorded."_s);
    // Redraws the table from the accepted outcome and sets the buttons again.
    showChosen();
}

void frmWalkthroughs::cmdPrint_Click()
{
    const QFileInfo proposed(m_set.printFile());
    const QString path = core::prompts().saveFile(u"Print to PDF"_s, u"PDF File|*.pdf"_s, proposed.absolutePath(),
                                                  proposed.fileName());
    // An empty path means the dialog was cancelled. The question about an existing file comes
    // before whileBusy, so refusing it leaves the window as it was.
    if (path.isEmpty() || !core::AskToReplace(path, u"Print to PDF"_s))
        return;
    core::PrinterChoice choice;
    choice.outputFile = path;
    QString error;
    // The report lines are made inside the work too, while the buttons are already locked. A
    // cancelled print shows its text in the label, and only a real failure opens a box.
    const bool printed = whileBusy([&] {
        return core::PrintTextLines(m_set.reportLines(), choice, &error,
                                    [this](qsizetype done, qsizetype total) { return followProgress(done, total); });
    });
    if (printed)
        lblResult->setText(u"The results are printed to "_s + path + u'.');
    else if (m_cancelled)
        lblResult->setText(error);
    else
        core::prompts().message(error, u"Error"_s);
}

void frmWalkthroughs::cmdHelp_Click()
{
    core::ShowHelp(core::HelpWalkthroughs);
}

void frmWalkthroughs::reject()
{
    // A replay or a print in progress ends first.
    if (m_busy) {
        // The work is still on the call stack and uses this window, so it must not close now. The
        // request is noted, and closing has to be asked for again once the work has ended.
        m_cancelled = true;
        return;
    }
    QDialog::reject();
}

void mnuUToolWalks_Click(frmOrvIDEMain &window)
{
    const QString path = core::databaseState().DatabasePath;
    if (path.isEmpty()) {
        core::ShowMessage(u"Open an adventure before replaying its walkthroughs."_s);
        return;
    }
    // The replays' answers go with the window: their pages are given back
    // once it has closed, not kept in the heap for the next command.
    const core::ReturnFreeMemoryAtEnd returned;
    {
        // The inner block destroys the window and its set before the settings are read and the
        // main window is updated.
        frmWalkthroughs walks(path, &window);
        walks.exec();
    }
    ReadAdventureSettings();
    window.LastTable(0, 0, 0);
}

} // namespace orvix::ide
