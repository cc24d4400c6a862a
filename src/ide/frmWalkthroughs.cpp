#include "frmWalkthroughs.h"

#include "AdventureFiles.h"
#include "frmOrvIDEMain.h"

#include "core/Database.h"
#include "core/FileReplace.h"
#include "core/PromptService.h"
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

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdReplay, cmdCancel, cmdAccept, cmdPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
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
    connect(lstWalks, &QListWidget::currentRowChanged, this, [this] { showChosen(); });
    fillList();
}

void frmWalkthroughs::fillList()
{
    lstWalks->clear();
    for (const auto &e : m_set.entries()) {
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
    showChosen();
}

void frmWalkthroughs::showChosen()
{
    grdTurns->setRowCount(0);
    const int row = lstWalks->currentRow();
    if (row >= 0 && size_t(row) < m_set.entries().size()) {
        const auto &outcome = m_set.entries()[size_t(row)].outcome;
        if (outcome) {
            for (const walkthrough::Turn &t : outcome->turns) {
                if (!t.differs && t.recordedKnown)
                    continue;
                const int r = grdTurns->rowCount();
                grdTurns->insertRow(r);
                grdTurns->setItem(r, 0, cell(QString::number(t.number)));
                grdTurns->setItem(r, 1, cell(t.line > 0 ? QString::number(t.line) : QString()));
                grdTurns->setItem(r, 2, cell(walkthrough::InputText(t)));
                grdTurns->setItem(r, 3, cell(t.recordedKnown ? t.recorded : u"(not recorded)"_s));
                grdTurns->setItem(r, 4, cell(t.present));
            }
            grdTurns->resizeRowsToContents();
        }
    }
    enableButtons();
}

void frmWalkthroughs::enableButtons()
{
    const int row = lstWalks->currentRow();
    const bool chosen = row >= 0 && size_t(row) < m_set.entries().size();
    const auto *outcome =
        chosen && m_set.entries()[size_t(row)].outcome ? &*m_set.entries()[size_t(row)].outcome : nullptr;
    cmdReplay->setEnabled(!m_replaying && !m_set.entries().empty());
    cmdCancel->setEnabled(m_replaying);
    cmdAccept->setEnabled(!m_replaying && outcome && outcome->error.isEmpty() && !outcome->cancelled
                          && !outcome->clean());
    cmdPrint->setEnabled(!m_replaying && !m_set.entries().empty());
    cmdClose->setEnabled(!m_replaying);
}

void frmWalkthroughs::cmdReplay_Click()
{
    m_set.refresh();
    m_replaying = true;
    m_cancelled = false;
    enableButtons();
    prgReplay->setValue(0);
    const bool finished = m_set.replayAll([this](int done, int total) {
        prgReplay->setMaximum(std::max(1, total));
        prgReplay->setValue(done);
        // Cancel is clicked while the replay runs.
        QApplication::processEvents();
        return !m_cancelled;
    });
    m_replaying = false;
    const int row = std::max(0, lstWalks->currentRow());
    fillList();
    if (size_t(row) < m_set.entries().size())
        lstWalks->setCurrentRow(row);
    if (!finished)
        lblResult->setText(u"The replay was cancelled. "_s + m_set.summary());
}

void frmWalkthroughs::cmdCancel_Click()
{
    m_cancelled = true;
}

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
    showChosen();
}

void frmWalkthroughs::cmdPrint_Click()
{
    const QString path = core::prompts().saveFile(u"Print to PDF"_s, u"PDF File|*.pdf"_s,
                                                  QFileInfo(m_set.adventurePath()).absolutePath(),
                                                  QFileInfo(m_set.adventurePath()).completeBaseName()
                                                      + u" walkthroughs.pdf"_s);
    if (path.isEmpty() || !core::AskToReplace(path, u"Print to PDF"_s))
        return;
    core::PrinterChoice choice;
    choice.outputFile = path;
    QString error;
    if (!core::PrintTextLines(m_set.reportLines(), choice, &error))
        core::prompts().message(error, u"Error"_s);
}

void frmWalkthroughs::reject()
{
    // A replay in progress ends first.
    if (m_replaying) {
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
    {
        frmWalkthroughs walks(path, &window);
        walks.exec();
    }
    ReadAdventureSettings();
    window.LastTable(0, 0, 0);
}

} // namespace orvix::ide
