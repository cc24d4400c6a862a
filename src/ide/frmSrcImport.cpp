#include "frmSrcImport.h"

#include "RunAndTest.h"
#include "StatusLogView.h"
#include "frmNewLocs.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/Heap.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/RunAndWait.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/StatusReport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

QString withExtension(QString path, const QString &extension)
{
    if (!path.isEmpty() && !extension.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    return path;
}


} // namespace

frmSrcImport::frmSrcImport(SourceMode mode, QWidget *parent, int currentRecord)
    : QDialog(parent), m_mode(mode)
{
    setObjectName(u"frmSrcImport"_s);
    verify = [this](const QString &format) { return VerifyForExport(this, format); };
    const ModeTexts texts = TextsOfMode(mode, currentRecord);
    setWindowTitle(texts.caption);
    resize(620, 560);

    Frame1 = new QGroupBox(texts.formatFrame, this);
    Frame1->setObjectName(u"Frame1"_s);
    auto *formats = new QVBoxLayout(Frame1);
    m_group = new QButtonGroup(this);
    for (int member = 0; member < OptionCount; ++member) {
        optOption[member] = new QRadioButton(texts.options[member], Frame1);
        optOption[member]->setObjectName(u"optOption_"_s + QString::number(member));
        optOption[member]->setVisible(!texts.options[member].isEmpty());
        m_group->addButton(optOption[member], member);
    }
    // The order in the frame: member 2, 0, 1, 3, 4.
    for (int member : {2, 0, 1, 3, 4})
        formats->addWidget(optOption[member]);
    connect(m_group, &QButtonGroup::idClicked, this, &frmSrcImport::optOption_Click);

    Frame2 = new QGroupBox(u"Source File"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    cmdBrowse = new QPushButton(u"Browse..."_s, Frame2);
    cmdBrowse->setObjectName(u"cmdBrowse"_s);
    lblSource = new QLabel(Frame2);
    lblSource->setObjectName(u"lblSource"_s);
    lblSource->setWordWrap(true);
    auto *sourceRow = new QHBoxLayout(Frame2);
    sourceRow->addWidget(cmdBrowse);
    sourceRow->addWidget(lblSource, 1);

    Frame4 = new QGroupBox(u"DataBase File"_s, this);
    Frame4->setObjectName(u"Frame4"_s);
    cmdBrowse1 = new QPushButton(u"Browse..."_s, Frame4);
    cmdBrowse1->setObjectName(u"cmdBrowse1"_s);
    lblDataBase = new QLabel(Frame4);
    lblDataBase->setObjectName(u"lblDataBase"_s);
    lblDataBase->setWordWrap(true);
    auto *databaseRow = new QHBoxLayout(Frame4);
    databaseRow->addWidget(cmdBrowse1);
    databaseRow->addWidget(lblDataBase, 1);
    Frame4->setVisible(texts.showDatabase);

    Frame3 = new QGroupBox(this);
    Frame3->setObjectName(u"Frame3"_s);
    auto *recordRow = new QHBoxLayout(Frame3);
    auto *label2 = new QLabel(u"Location Record(s) to Select:"_s, Frame3);
    label2->setObjectName(u"Label2"_s);
    txtNumber = new QLineEdit(Frame3);
    txtNumber->setObjectName(u"txtNumber"_s);
    recordRow->addWidget(label2);
    recordRow->addWidget(txtNumber, 1);
    Frame3->setVisible(texts.showRecordList);

    Label1 = new QLabel(texts.statusLabel, this);
    Label1->setObjectName(u"Label1"_s);
    txtStatus = new StatusLogView(this);
    txtStatus->setObjectName(u"txtStatus"_s);
    txtStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtStatus->setLines(&m_log.lines());
    m_feed.emplace(txtStatus);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);

    cmdImport = new QPushButton(texts.mainButton, this);
    cmdImport->setObjectName(u"cmdImport"_s);
    cmdImport->setDefault(true);
    cmdCancel = new QPushButton(u"&Cancel"_s, this);
    cmdCancel->setObjectName(u"cmdCancel"_s);
    cmdCancel->setEnabled(false);
    // Letters of their own: P is the PC ORV format's, E the Export button's.
    cmdPrint = new QPushButton(u"P&rint Status"_s, this);
    cmdPrint->setObjectName(u"cmdPrint"_s);
    cmdPrint->setEnabled(false);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdHelp->setObjectName(u"cmdHelp"_s);
    cmdExit = new QPushButton(u"E&xit"_s, this);
    cmdExit->setObjectName(u"cmdExit"_s);

    auto *top = new QHBoxLayout;
    top->addWidget(Frame1);
    auto *files = new QVBoxLayout;
    files->addWidget(Frame2);
    files->addWidget(Frame4);
    files->addWidget(Frame3);
    files->addStretch();
    top->addLayout(files, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdImport, cmdCancel, cmdPrint, cmdHelp, cmdExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Label1);
    layout->addWidget(txtStatus, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmSrcImport::cmdBrowse_Click);
    connect(cmdBrowse1, &QPushButton::clicked, this, &frmSrcImport::cmdBrowse1_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmSrcImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSrcImport::cmdCancel_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSrcImport::cmdPrint_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmSrcImport::cmdHelp_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSrcImport::reject);

    // The format chosen last is shown chosen when this mode offers it, so
    // the main button never runs a format the user cannot see.
    const int current = OptionOfFormat(mode, SourceType());
    if (current >= 0)
        optOption[current]->setChecked(true);
}

void frmSrcImport::yieldOnce()
{
    ++m_yields;
    m_feed->show();
    showBar();
    QCoreApplication::processEvents();
}

void frmSrcImport::yieldWhenDue()
{
    // While a run goes on, what it reports reaches the window at a human
    // pace, not at each report: a reader may write thousands of lines and
    // move the bar at every item, and each drawing costs more than the item.
    if (!m_running || m_feed->due())
        yieldOnce();
}

void frmSrcImport::showBar()
{
    ProgressBar1->setRange(m_progress.minimum, m_progress.maximum);
    ProgressBar1->setValue(m_progress.value);
}

void frmSrcImport::AddToStatus(const QString &text)
{
    m_log.add(text);
    yieldWhenDue();
}

void frmSrcImport::AddToStatusCR(const QString &text)
{
    if (text.compare(u"CLS"_s, Qt::CaseInsensitive) == 0) {
        AddToStatus(text);
        return;
    }
    AddToStatus(text + u"\r\n"_s);
}

void frmSrcImport::IncBar(float amount)
{
    m_bar.add(amount);
    m_progress.value = int(std::lround(m_bar.value()));
    yieldWhenDue();
}

// A Cancel pressed while a run yields ends it from inside: the reader's
// next report raises, and the reader throws its new database away.
void frmSrcImport::raiseIfCancelled()
{
    // Raised once: the reader's own clean-up reports through here too.
    if (m_running && m_cancelRequested) {
        m_cancelRequested = false;
        throw core::OrvixError(m_mode == SourceMode::Export ? u"Export cancelled by the user"_s
                                                            : u"Import cancelled by the user"_s);
    }
}

void frmSrcImport::addToStatus(const QString &text)
{
    AddToStatus(text);
    raiseIfCancelled();
}

void frmSrcImport::addToStatusCR(const QString &text)
{
    AddToStatusCR(text);
    raiseIfCancelled();
}

void frmSrcImport::showProgress(bool visible)
{
    showBar();
    ProgressBar1->setVisible(visible);
}

void frmSrcImport::setProgress(int minimum, int maximum, int value)
{
    if (maximum < minimum)
        maximum = minimum;
    m_progress = {minimum, maximum, std::clamp(value, minimum, maximum)};
    m_bar.set(float(value));
    yieldWhenDue();
    raiseIfCancelled();
}

void frmSrcImport::message(const QString &text, const QString &title)
{
    m_lastShown = text;
    m_errorShown = m_errorShown || title == u"Error"_s;
    // A box speaks of what the status holds ("listed in the status"): the
    // lines and the bar held for the next paint are shown before it.
    m_feed->show();
    showBar();
    core::prompts().message(text, title);
}

void frmSrcImport::checkForFlags(const QString &condactLine)
{
    if (!m_flagsBuilt) {
        m_flags.Build();
        m_flagsBuilt = true;
    }
    m_flags.CheckForFlags(condactLine);
}

void frmSrcImport::printFlagAnalysis()
{
    if (!m_flagsBuilt) {
        m_flags.Build();
        m_flagsBuilt = true;
    }
    ReporterBridge bridge(*this);
    m_flags.PrintFlagAnal(bridge);
}

void frmSrcImport::optOption_Click(int member)
{
    const QString format = FormatOfOption(m_mode, member);
    if (!format.isEmpty())
        SourceType() = format;
}

void frmSrcImport::fileChosenAgain()
{
    // A run done leaves the button off, so Enter cannot run it twice by
    // mistake, nor write another format over the file just written; a file
    // chosen since (the source, or the database an import makes) is a new
    // run.
    if (!m_running)
        cmdImport->setEnabled(true);
}

void frmSrcImport::cmdBrowse_Click()
{
    if (m_running)
        return;
    const FileDialogSetup setup = SourceDialogOf(m_mode, SourceType());
    const QString folder = lblSource->text().isEmpty() ? QDir::currentPath() : QFileInfo(lblSource->text()).absolutePath();
    const QString path = setup.save ? core::prompts().saveFile(setup.title, setup.filter, folder)
                                    : core::prompts().openFile(setup.title, setup.filter, folder);
    if (path.isEmpty())
        return;
    lblSource->setText(QFileInfo(setup.save ? withExtension(path, setup.defaultExtension) : path).absoluteFilePath());
    fileChosenAgain();
}

void frmSrcImport::cmdBrowse1_Click()
{
    if (m_running)
        return;
    const QString folder = lblSource->text().isEmpty() ? QDir::currentPath() : QFileInfo(lblSource->text()).absolutePath();
    const QString proposed = ProposedDatabaseName(lblSource->text());
    const QString path = core::prompts().newFile(u"Create an Orvix Database"_s, u"Orvix Database|*.tqx"_s,
                                                 proposed.isEmpty() ? folder : folder + u'/' + proposed);
    if (path.isEmpty())
        return;
    lblDataBase->setText(QFileInfo(withExtension(path, u"tqx"_s)).absoluteFilePath());
    fileChosenAgain();
}

void frmSrcImport::setRunning(bool on)
{
    // The run's last lines and the bar as it left it are shown.
    m_feed->show();
    showBar();
    m_running = on;
    m_cancelRequested = false;
    for (QWidget *w : {static_cast<QWidget *>(cmdImport), static_cast<QWidget *>(cmdBrowse),
                       static_cast<QWidget *>(cmdBrowse1), static_cast<QWidget *>(cmdExit),
                       static_cast<QWidget *>(Frame1)})
        w->setEnabled(!on);
    cmdCancel->setEnabled(on);
}

void frmSrcImport::cmdImport_Click()
{
    if (m_running)
        return;
    if (lblSource->text().trimmed().isEmpty()) {
        core::prompts().message(u"Source File not specified"_s, u"Error"_s);
        return;
    }
    if (m_mode == SourceMode::LoadGraphic) {
        LoadGraphic();
        return;
    }
    // The whole click is the command, its closing lines too: what it freed
    // is given back once it has ended.
    const core::ReturnFreeMemoryAtEnd command;
    // The run takes SourceType, the format shown chosen when the dialog
    // opened or clicked since; with none the run says so.
    const bool importing = m_mode == SourceMode::Import;
    if (importing)
        cmdPrint->setEnabled(false);
    RunOutcome outcome;
    m_lastShown.clear();
    m_errorShown = false;
    m_flags.Clear();
    m_flagsBuilt = false;
    // Each run has a log of its own: what the window shows and prints is the
    // report of the run just made, not the one before it appended to.
    m_log.add(u"CLS"_s);
    setRunning(true);
    try {
        outcome = importing ? ImportIt(SourceType(), lblSource->text(), lblDataBase->text(), *this)
                            : ExportIt(SourceType(), lblSource->text(), *this, verify);
    } catch (const core::OrvixError &e) {
        outcome.message = e.message();
    } catch (const std::exception &e) {
        outcome.message = QString::fromLocal8Bit(e.what());
    }
    setRunning(false);
    ProgressBar1->setVisible(false);
    if (outcome.refused) {
        // As after an export: the findings stay in the verifier's report.
        cmdImport->setEnabled(false);
        cmdPrint->setEnabled(true);
        return;
    }
    if (outcome.done) {
        m_imported = importing;
        cmdImport->setEnabled(false);
        cmdPrint->setEnabled(true);
        if (!importing)
            AddToStatusCR(ExportFinishedLine(outcome.differences, outcome.unexplainedWalkthroughs,
                                               outcome.unreplayableWalkthroughs));
        return;
    }
    if (outcome.declined) {
        AddToStatusCR(importing ? u"Import cancelled"_s : u"Export cancelled"_s);
        return;
    }
    if (outcome.cancelled) {
        // The user's own doing: said in the log, no error box.
        AddToStatusCR(outcome.message);
        return;
    }
    // A reader or writer has said why in the log or a box already; a
    // refusal before any reading is said here.
    const bool logged = m_log.text().contains(outcome.message);
    if (!logged)
        AddToStatusCR(outcome.message);
    if (importing) {
        // A failed import always ends with one box saying so, unless the
        // reader has shown its reason in one itself.
        if (!m_errorShown)
            core::prompts().message(u"The import failed: "_s + outcome.message, u"Error"_s);
        return;
    }
    if (outcome.message != m_lastShown && !logged)
        core::prompts().message(outcome.message, u"Error"_s);
}

void frmSrcImport::LoadGraphic()
{
    if (m_group->checkedId() < 0) {
        core::prompts().message(u"No format chosen"_s, u"Error"_s);
        return;
    }
    // The list is checked and normalised here too: Enter can press the main
    // button before the box has been left.
    const import::ListCheck check = import::NormaliseRecordList(txtNumber->text());
    if (!check.ok) {
        core::prompts().message(check.message, u"Error"_s);
        txtNumber->setFocus();
        return;
    }
    txtNumber->setText(check.normalised);
    strNumbers = check.normalised;
    // A targets window closed without Update loads nothing.
    const std::optional<QString> targets =
        ChooseTargets ? ChooseTargets(strNumbers) : frmNewLocs::ChooseTargets(strNumbers, this);
    if (!targets)
        return;
    strNewLocs = *targets;
    bool loaded = false;
    setRunning(true);
    try {
        loaded = LoadGraphicRecords(SourceType(), lblSource->text().trimmed(), strNumbers, strNewLocs, *this);
    } catch (const core::OrvixError &e) {
        AddToStatusCR(e.message());
    }
    setRunning(false);
    ProgressBar1->setVisible(false);
    if (loaded) {
        cmdImport->setEnabled(false);
        cmdPrint->setEnabled(true);
    }
}

void frmSrcImport::cmdCancel_Click()
{
    if (m_running)
        m_cancelRequested = true;
}

void frmSrcImport::cmdPrint_Click()
{
    // The log's file names the run and its file ("Import of source file - castle.sce").
    QString logName = windowTitle();
    if (const QString source = QFileInfo(lblSource->text().trimmed()).fileName(); !source.isEmpty())
        logName += u" - "_s + source;
    if (!core::PrinterSetup(core::PrinterDialogFlags, logName))
        return;
    QString error;
    if (!core::PrintTextLines(m_log.printLines(), core::coreState().Printer, &error))
        core::prompts().message(error, u"Error"_s);
}

void frmSrcImport::cmdHelp_Click()
{
    switch (m_mode) {
    case SourceMode::LoadGraphic: core::ShowHelp(core::HelpImportGraphic); break;
    case SourceMode::Import: core::ShowHelp(core::HelpImport); break;
    case SourceMode::Export: core::ShowHelp(core::HelpExport); break;
    }
}

void frmSrcImport::reject()
{
    // The dialog stays while a run goes on; Esc then asks the run to stop.
    if (m_running) {
        cmdCancel_Click();
        return;
    }
    QDialog::reject();
}

void frmSrcImport::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        cmdCancel_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace orvix::ide
