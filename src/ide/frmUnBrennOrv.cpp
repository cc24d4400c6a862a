#include "frmUnBrennOrv.h"

#include "frmPackage.h"

#include "core/BoundedFile.h"
#include "core/FileReplace.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/gui/HelpWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

frmUnBrennOrv::frmUnBrennOrv(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmUnBrennOrv"_s);
    setWindowTitle(u"UnBrenn and UnOrv"_s);
    resize(640, 380);

    Frame1 = new QGroupBox(u"Select Program"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    // Both radio buttons have Frame1 as parent, which makes them exclude each other without a
    // button group.
    optOption[0] = new QRadioButton(u"un&Brenn"_s, Frame1);
    optOption[1] = new QRadioButton(u"Un&Orv"_s, Frame1);
    cmdUnBrenn = new QPushButton(u"Browse for UnBrenn"_s, Frame1);
    cmdUnOrv = new QPushButton(u"Browse for UnOrv"_s, Frame1);
    lblUnBrenn = new QLabel(Frame1);
    lblUnOrv = new QLabel(Frame1);
    ChkLOption = new QCheckBox(u"Use L option on UnBrenn"_s, Frame1);
    // A label stays empty until its program is known; the background and the minimum width let it
    // still show as a field.
    for (QLabel *label : {lblUnBrenn, lblUnOrv}) {
        label->setAutoFillBackground(true);
        label->setStyleSheet(u"background-color: #d3d3d3; padding: 2px"_s);
        label->setMinimumWidth(280);
    }
    auto *programs = new QGridLayout(Frame1);
    programs->addWidget(optOption[0], 0, 0);
    programs->addWidget(cmdUnBrenn, 0, 1);
    programs->addWidget(lblUnBrenn, 0, 2);
    programs->addWidget(optOption[1], 1, 0);
    programs->addWidget(cmdUnOrv, 1, 1);
    programs->addWidget(lblUnOrv, 1, 2);
    programs->addWidget(ChkLOption, 2, 0, 1, 3);
    programs->setColumnStretch(2, 1);

    Frame2 = new QGroupBox(u"Input and Output files"_s, this);
    Frame2->setObjectName(u"Frame2"_s);
    auto *label1 = new QLabel(u"Input File:"_s, Frame2);
    txtInput = new QLineEdit(Frame2);
    cmdInput = new QPushButton(u"Browse for Input"_s, Frame2);
    auto *label2 = new QLabel(u"Output File:"_s, Frame2);
    txtOutput = new QLineEdit(Frame2);
    cmdOutPut = new QPushButton(u"Browse for Output"_s, Frame2);
    ChkLook = new QCheckBox(u"Look at output file afterwards"_s, Frame2);
    auto *io = new QGridLayout(Frame2);
    io->addWidget(label1, 0, 0);
    io->addWidget(txtInput, 0, 1);
    io->addWidget(cmdInput, 0, 2);
    io->addWidget(label2, 1, 0);
    io->addWidget(txtOutput, 1, 1);
    io->addWidget(cmdOutPut, 1, 2);
    io->addWidget(ChkLook, 2, 0, 1, 3);

    lblRunning = new QLabel(this);
    cmdUnBO = new QPushButton(u"&UnBrennOrv"_s, this);
    // Return pressed in one of the edits starts the run, as this is the dialog's default button.
    cmdUnBO->setDefault(true);
    cmdCancel = new QPushButton(u"&Cancel"_s, this);
    cmdCancel->setEnabled(false);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblRunning, 1);
    for (QPushButton *b : {cmdUnBO, cmdCancel, cmdHelp, cmdExit})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addStretch();
    layout->addLayout(buttons);

    // The pointers are read here, so this table has to come after the last widget is made. The two
    // frames already have their names from above.
    const std::pair<QObject *, const char16_t *> names[] = {
        {optOption[0], u"optOption_0"}, {optOption[1], u"optOption_1"}, {cmdUnBrenn, u"cmdUnBrenn"},
        {cmdUnOrv, u"cmdUnOrv"},        {lblUnBrenn, u"lblUnBrenn"},    {lblUnOrv, u"lblUnOrv"},
        {ChkLOption, u"ChkLOption"},    {txtInput, u"txtInput"},        {cmdInput, u"cmdInput"},
        {txtOutput, u"txtOutput"},      {cmdOutPut, u"cmdOutPut"},      {ChkLook, u"ChkLook"},
        {cmdUnBO, u"cmdUnBO"},          {cmdCancel, u"cmdCancel"},      {cmdHelp, u"cmdHelp"},
        {cmdExit, u"cmdExit"},          {lblRunning, u"lblRunning"}};
    for (const auto &[object, name] : names)
        object->setObjectName(QString::fromUtf16(name));

    connect(optOption[0], &QRadioButton::clicked, this, [this] { optOption_Click(0); });
    connect(optOption[1], &QRadioButton::clicked, this, [this] { optOption_Click(1); });
    connect(cmdUnBrenn, &QPushButton::clicked, this, &frmUnBrennOrv::cmdUnBrenn_Click);
    connect(cmdUnOrv, &QPushButton::clicked, this, &frmUnBrennOrv::cmdUnOrv_Click);
    connect(cmdInput, &QPushButton::clicked, this, &frmUnBrennOrv::cmdInput_Click);
    connect(cmdOutPut, &QPushButton::clicked, this, &frmUnBrennOrv::cmdOutPut_Click);
    connect(cmdUnBO, &QPushButton::clicked, this, &frmUnBrennOrv::cmdUnBO_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUnBrennOrv::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, [] { core::ShowHelp(core::HelpDecompilers); });
    // Exit takes the same way out as Escape, so the running check in reject covers both.
    connect(cmdExit, &QPushButton::clicked, this, &frmUnBrennOrv::reject);

    // These labels are more than display: a run takes its executable from their text, and locate
    // its starting folder.
    lblUnOrv->setText(StoredExecutable(u"UnOrv"_s));
    lblUnBrenn->setText(StoredExecutable(u"UnBrenn"_s));
    // setChecked does not emit clicked, so the handler is called by hand; without it m_program
    // would stay empty and the run button would keep its general caption.
    optOption[1]->setChecked(true);
    optOption_Click(1);
}

// Keeps the run button's caption and m_program in step. An index other than 0 or 1 changes
// neither.
void frmUnBrennOrv::optOption_Click(int index)
{
    if (index == 0) {
        cmdUnBO->setText(u"&UnBrenn"_s);
        m_program = u"UnBrenn"_s;
    } else if (index == 1) {
        cmdUnBO->setText(u"&UnOrv"_s);
        m_program = u"UnOrv"_s;
    }
}

// Shared by both program buttons. The label and the stored setting change together, and only after
// the chosen name has passed CheckExecutableName; a cancelled dialog or a refused name leaves both
// as they were.
void frmUnBrennOrv::locate(const QString &program, QLabel *label)
{
    if (m_running)
        return;
    const QString title = program == u"UnBrenn"_s ? u"Find UnBrenn Executable"_s : u"Find UnOrv Executable"_s;
    // The dialog opens beside the present program: with /opt/tools/UnOrv in the label it starts in
    // /opt/tools.
    const QString folder = label->text().isEmpty() ? QDir::currentPath() : QFileInfo(label->text()).absolutePath();
    const QString path = core::prompts().openFile(title, u"Executables|*"_s, folder);
    if (path.isEmpty())
        return;
    // The check answers with the reason for a refusal; an empty text means the name is accepted.
    const QString refusal = CheckExecutableName(program, path);
    if (!refusal.isEmpty()) {
        core::prompts().message(refusal, u"Error"_s);
        return;
    }
    // Stored as an absolute path, so that it still names the same file when the current directory
    // is another one.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    label->setText(absolute);
    StoreExecutable(program, absolute);
}

void frmUnBrennOrv::cmdUnBrenn_Click()
{
    locate(u"UnBrenn"_s, lblUnBrenn);
}

void frmUnBrennOrv::cmdUnOrv_Click()
{
    locate(u"UnOrv"_s, lblUnOrv);
}

// The title and the filter follow m_program. A file that core::FileRefusal objects to is reported
// and the former input stays in the edit.
void frmUnBrennOrv::cmdInput_Click()
{
    if (m_running)
        return;
    const bool brenn = m_program == u"UnBrenn"_s;
    const QString title = brenn ? u"Open Existing Sinclair Brenned Game File"_s
                                : u"Open Existing Sinclair Orved Game File"_s;
    const QString filter = brenn ? u"SNA Files|*.sna"_s
                                 : u"All Snapshots|*.sna;*.z80;*.sp|*.SNA Files|*.sna|Z80 Files|*.z80|SP files|*.sp"_s;
    const QString folder = txtInput->text().isEmpty() ? QDir::currentPath() : QFileInfo(txtInput->text()).absolutePath();
    const QString path = core::prompts().openFile(title, filter, folder);
    if (path.isEmpty())
        return;
    if (const QString refusal = core::FileRefusal(path); !refusal.isEmpty()) {
        core::prompts().message(refusal, u"Error"_s);
        return;
    }
    // Paths stay as chosen: on this system their case matters.
    txtInput->setText(path);
}

void frmUnBrennOrv::cmdOutPut_Click()
{
    if (m_running)
        return;
    const bool brenn = optOption[0]->isChecked();
    const QString title = brenn ? u"Save as UnBrenned File "_s : u"Save as UnOrved File"_s;
    const QString filter = brenn ? u"UnBrenned File (*.unb)|*.unb"_s : u"UnOrved File (*.uno)|*.uno"_s;
    const QString extension = brenn ? u"unb"_s : u"uno"_s;
    // The folder comes from the output file, else from the input file, else from the current
    // directory. With no output yet and /games/a.sna as input, the dialog starts in /games.
    const QString folder = txtOutput->text().isEmpty()
                               ? (txtInput->text().isEmpty() ? QDir::currentPath()
                                                             : QFileInfo(txtInput->text()).absolutePath())
                               : QFileInfo(txtOutput->text()).absolutePath();
    QString path = core::prompts().saveFile(title, filter, folder, ProposedOutputName(txtInput->text()));
    if (path.isEmpty())
        return;
    // The extension is added before the question about replacing, so that the question is about
    // the name the run will write. For UnOrv, "game" becomes "game.uno", while "game.txt" keeps
    // its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    // The run replaces the file, so it is asked about here.
    if (!core::AskToReplace(path, u"File Exists"_s))
        return;
    txtOutput->setText(path);
}

// Switches the window between idle and running. The cancel flag is cleared both ways, so a Cancel
// from one run cannot end the next. Disabling the two frames locks every control inside them; Help
// stays usable.
void frmUnBrennOrv::setRunning(bool on)
{
    m_running = on;
    m_cancelRequested = false;
    for (QWidget *w : {static_cast<QWidget *>(Frame1), static_cast<QWidget *>(Frame2),
                       static_cast<QWidget *>(cmdUnBO), static_cast<QWidget *>(cmdExit)})
        w->setEnabled(!on);
    cmdCancel->setEnabled(on);
    lblRunning->setText(on ? u"Running "_s + m_program + u"..."_s : QString());
}

// The job is a copy of the fields at the time of the click.
void frmUnBrennOrv::cmdUnBO_Click()
{
    if (m_running)
        return;
    DecompilerJob job;
    job.program = m_program;
    job.executable = m_program == u"UnBrenn"_s ? lblUnBrenn->text() : lblUnOrv->text();
    job.input = txtInput->text();
    job.output = txtOutput->text();
    job.lOption = ChkLOption->isChecked();
    job.look = ChkLook->isChecked();
    // The member can be changed until the click; its default of 10 * 60 * 1000 is 600000 ms, ten
    // minutes.
    job.timeoutMs = timeoutMs;
    DecompilerHost host;
    host.message = [](const QString &text, const QString &title) { core::prompts().message(text, title); };
    host.view = [this](const QString &path) {
        if (viewer)
            viewer(path);
        else
            ShowTextFile(path, this);
    };
    // The inner lambda reads the flag anew at each call, so a Cancel clicked after the launch is
    // seen.
    host.launch = [this](const ProcessRequest &request) {
        return RunProcess(request, [this] { return m_cancelRequested; });
    };
    // Has to come before the run: it clears an old cancel request and sets m_running, which turns
    // away a second start while events are handled.
    setRunning(true);
    RunDecompiler(job, host);
    setRunning(false);
}

// Only leaves a request; the run ends once the launch callback's question is next asked.
void frmUnBrennOrv::cmdCancel_Click()
{
    if (m_running)
        m_cancelRequested = true;
}

void frmUnBrennOrv::reject()
{
    if (m_running) {
        cmdCancel_Click();
        return;
    }
    QDialog::reject();
}

void frmUnBrennOrv::closeEvent(QCloseEvent *event)
{
    // The close box follows the same rule as reject; ignoring the event is what keeps the window
    // on the screen.
    if (m_running) {
        cmdCancel_Click();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace orvix::ide
