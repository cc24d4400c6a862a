/*
 * Shows the files that go into an adventure's package, lets the user add and remove them and write
 * extra ReadMe text, and starts the build of the archive. Form_Load must succeed before the dialog
 * is run: it fills m_session, which the later steps hand to the packaging functions. Changes go to
 * the package first, and the grid is then read again from the database. Clicks other than Help and
 * Exit pass through guarded, which holds them back during a build and shows their errors. The free
 * functions at the end show a text file, in the desktop's program or in a plain viewer.
 */
#include "frmPackage.h"

#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/HelpContexts.h"
#include "core/Markup.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/gui/HelpWindow.h"
#include "core/gui/RecordsetTableModel.h"
#include "core/TableCatalogue.h"
#include "packaging/PackageBuild.h"
#include "packaging/ReadMe.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kAllFiles = u"All Files|*.*"_s;

QLabel *wrappingLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Only the controls and their connections are made here. The session stays empty and m_loaded
// unset until Form_Load, so a dialog that is built but not loaded has no package to work on.
frmPackage::frmPackage(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmPackage"_s);
    setWindowTitle(u"Package Your Adventure"_s);
    setModal(true);
    resize(760, 620);

    lblTitle = new QLabel(u"Files for <>"_s, this);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    DataGrid1 = new QTableView(this);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->horizontalHeader()->setStretchLastSection(false);
    m_model = new core::RecordsetTableModel(this);
    DataGrid1->setModel(m_model);

    cmdAdd = new QPushButton(u"&Add Files"_s, this);
    cmdDelete = new QPushButton(u"&Delete Selected File"_s, this);
    chkIncludeEngine = new QCheckBox(u"Include Engine  in  Package"_s, this);
    FrameReadMe = new QGroupBox(this);
    LblReadMe = wrappingLabel(
        u"A ReadMe file is created automatically for this adventure.  Information in this file is the Adventure "
        "Information from the Adventure Setup screen, general Orvix info, and a listing of the files in the "
        "ZipFile. If you want to add anything else, add it below.  It will be inserted into the ReadMe before "
        "the file list."_s,
        FrameReadMe);
    txtReadMe = new QPlainTextEdit(FrameReadMe);
    txtReadMe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter lets the dialog see the box lose the focus, which is when the typed text is
    // checked.
    txtReadMe->installEventFilter(this);
    Browse = new QPushButton(u"Browse for Readme"_s, FrameReadMe);
    CkLook = new QCheckBox(u"Look at ReadMe in the text editor"_s, FrameReadMe);
    cmdPackage = new QPushButton(u"&Package"_s, this);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    // Help and Exit take no focus, so pressing them runs no check of the ReadMe box.
    cmdHelp->setFocusPolicy(Qt::NoFocus);
    cmdExit->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default, so Enter pressed in another control could set
    // one off. It is turned off for all six, so that a stray Enter does not start a build or
    // delete a row.
    cmdPackage->setAutoDefault(false);
    for (QPushButton *b : {cmdAdd, cmdDelete, Browse, cmdHelp, cmdExit})
        b->setAutoDefault(false);
    Label1 = wrappingLabel(u"The archives are written with libzip; thanks to its makers for their routines "
                           "(https://libzip.org/)."_s,
                           this);

    auto *frameLayout = new QVBoxLayout(FrameReadMe);
    frameLayout->addWidget(LblReadMe);
    frameLayout->addWidget(txtReadMe, 1);
    auto *frameButtons = new QHBoxLayout;
    frameButtons->addWidget(Browse);
    frameButtons->addWidget(CkLook);
    frameButtons->addStretch();
    frameLayout->addLayout(frameButtons);

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(cmdAdd);
    listButtons->addWidget(cmdDelete);
    listButtons->addStretch();
    listButtons->addWidget(chkIncludeEngine);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label1, 1);
    buttons->addWidget(cmdPackage);
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdExit);

    auto *main = new QVBoxLayout(this);
    main->addWidget(lblTitle);
    main->addWidget(DataGrid1, 1);
    main->addLayout(listButtons);
    main->addWidget(FrameReadMe, 1);
    main->addLayout(buttons);

    // The clicked signal follows the user's click and is not sent by setChecked(), so Form_Load
    // can set the box without changing the package.
    connect(chkIncludeEngine, &QCheckBox::clicked, this, [this] { guarded([this] { chkIncludeEngine_Click(); }); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { guarded([this] { cmdAdd_Click(); }); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { guarded([this] { cmdDelete_Click(); }); });
    connect(Browse, &QPushButton::clicked, this, [this] { guarded([this] { Browse_Click(); }); });
    connect(cmdPackage, &QPushButton::clicked, this, [this] { guarded([this] { cmdPackage_Click(); }); });
    // Help and Exit do not pass through guarded, so they work even when the ReadMe text has just
    // been refused. Exit therefore tests m_building itself.
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    // However the window closes, the ReadMe text typed stays for the next time.
    connect(this, &QDialog::finished, this, [this] { guarded([this] { keepReadMeText(); }); });
}

// Before a successful Form_Load the box does not hold the adventure's text, and storing it then
// could replace the kept text with an empty one. The m_loaded test prevents that.
void frmPackage::keepReadMeText()
{
    if (m_loaded)
        packaging::StoreReadMeText(m_session, txtReadMe->toPlainText());
}

void frmPackage::guarded(const std::function<void()> &work)
{
    // A click that took the focus from a refused ReadMe text does not act.
    if (m_building || m_focusRefused)
        return;
    try {
        // Only OrvixError is turned into a message; other exceptions pass through to the caller.
        work();
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::ShowError(e.message());
    }
}

// Returns false when there is no package to show, after reporting an error that was thrown and not
// yet shown. The caller must then not run the dialog. On success the session, the ReadMe text and
// the grid belong to the same adventure.
bool frmPackage::Form_Load()
{
    m_session = packaging::PackageSession{};
    const bool include = core::GetSetting(u"Package"_s, u"IncludeEngine"_s, u"0"_s) == u"1"_s;
    {
        const QSignalBlocker block(chkIncludeEngine);
        chkIncludeEngine->setChecked(include);
    }
    CkLook->setChecked(false);
    txtReadMe->clear();
    // Cleared before the package is opened and set again only once the kept text is in the box, so
    // a failed load cannot lead keepReadMeText to store the box just emptied.
    m_loaded = false;
    packaging::OpenOutcome outcome = packaging::OpenOutcome::Refused;
    try {
        outcome = packaging::OpenPackage(m_session, include);
    } catch (const core::OrvixError &e) {
        if (!e.wasShown())
            core::ShowError(e.message());
        return false;
    }
    if (outcome == packaging::OpenOutcome::Refused)
        return false;
    if (outcome == packaging::OpenOutcome::EngineRefused) {
        // The author can go on without the engine instead of being shut out.
        const QSignalBlocker block(chkIncludeEngine);
        // Only the box is cleared. The stored IncludeEngine setting stays as it was until the user
        // leaves by Exit.
        chkIncludeEngine->setChecked(false);
    }
    // The marker <> gives way to the adventure's name: for one called Cave the title reads "Files
    // for Cave".
    lblTitle->setText(u"Files for <>"_s.replace(u"<>"_s, m_session.adventure.advName));
    FrameReadMe->setTitle(m_session.readMeName);
    // The text typed the last time, kept with the adventure's package.
    txtReadMe->setPlainText(packaging::StoredReadMeText(m_session));
    m_loaded = true;
    showRows();
    return true;
}

// Runs the query again instead of patching the grid, so an added file lands in its place by type
// and name. The table name cannot be a bound parameter, so it is quoted into the text, with
// Package standing in when the catalogue has no name; the package name is bound.
void frmPackage::showRows()
{
    core::RecordsetPtr rs = core::Recordset::open(
        core::AdventureConnection(),
        u"SELECT * FROM "_s + core::QuoteIdentifier(core::TableSlots(core::Slot::Package).TableName.isEmpty()
                                                        ? u"Package"_s
                                                        : core::TableSlots(core::Slot::Package).TableName)
            + u" WHERE PkgPackage = ? ORDER BY PkgType, PkgName"_s,
        {m_session.PackageName});
    rs->detach();
    m_model->setRecordset(rs, false);
    DataGrid1->resizeColumnsToContents();
    // The first row is selected after each refresh, so Delete has a row to act on. The row
    // selected before is not kept.
    if (m_model->rowCount() > 0)
        DataGrid1->selectRow(0);
}

// Element r of the result is row r of the grid, and cmdDelete_Click relies on that match. Without
// a recordset the list is empty.
std::vector<packaging::PackageRow> frmPackage::shownRows() const
{
    std::vector<packaging::PackageRow> rows;
    core::RecordsetPtr rs = m_model->recordset();
    if (!rs)
        return rows;
    const int type = rs->fieldIndex(u"PkgType"_s);
    const int name = rs->fieldIndex(u"PkgName"_s);
    for (int r = 0; r < rs->RecordCount(); ++r) {
        // rowId() takes no row number and answers for the record the recordset stands on, so the
        // position is moved first. It is left on the last row afterwards, although the method is
        // const.
        rs->moveTo(r);
        rows.push_back({rs->rowId(), core::valueToText(rs->valueAt(r, type)), core::valueToText(rs->valueAt(r, name))});
    }
    return rows;
}

void frmPackage::chkIncludeEngine_Click()
{
    packaging::SetEngineIncluded(m_session, chkIncludeEngine->isChecked());
    showRows();
}

void frmPackage::cmdAdd_Click()
{
    const QString chosen = core::prompts().openFile(u"Add a File to Package"_s, kAllFiles, m_session.adventureFolder);
    if (chosen.isEmpty())
        return;
    packaging::AddPackageFile(m_session, chosen);
    showRows();
}

// The grid allows one selected row, so the first index is the only one. It is tested against the
// rows just read: with three rows, 0 to 2 are accepted. When DeletePackageRow returns false the
// grid is left as it is.
void frmPackage::cmdDelete_Click()
{
    const QModelIndexList selected = DataGrid1->selectionModel()->selectedRows();
    const std::vector<packaging::PackageRow> rows = shownRows();
    if (selected.isEmpty() || selected.first().row() >= int(rows.size()))
        return; // no current row: nothing to delete
    if (packaging::DeletePackageRow(m_session, rows[size_t(selected.first().row())]))
        showRows();
}

// The chosen file's text replaces what is in the box. The new text is not checked here but when
// the box loses the focus.
void frmPackage::Browse_Click()
{
    const QString chosen =
        core::prompts().openFile(u"Browse for a file to add to ReadMe"_s, kAllFiles, m_session.adventureFolder);
    if (chosen.isEmpty())
        return;
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly)) {
        core::ShowError(chosen + u" cannot be read: "_s + file.errorString());
        return;
    }
    const QString text = core::fromCp1252(file.readAll());
    // The pair \r\n stands first in the pattern, so it counts as one line end and not two. For
    // example "a\r\nb\r\n" splits into "a", "b" and an empty last part; that part is dropped and
    // the box receives "a\nb\n". An empty file leaves no lines, and the box stays empty instead of
    // getting a lone line end.
    QStringList lines = text.split(QRegularExpression(u"\r\n|\n|\r"_s));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    txtReadMe->setPlainText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

// True means the text is refused, not that it is valid. ValidateText runs only when the letters
// check has found nothing, so one text is not refused twice.
bool frmPackage::txtReadMe_Validate()
{
    const QString text = txtReadMe->toPlainText();
    return packaging::ReadMeLettersRefused(text) || core::ValidateText(text, false, true);
}

bool frmPackage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtReadMe && event->type() == QEvent::FocusOut && !m_validating && !m_building) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of this window checks the text.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) {
            // Set during the check so that a focus change caused by the check itself does not
            // start a second one.
            m_validating = true;
            const bool refused = txtReadMe_Validate();
            m_validating = false;
            if (refused) {
                m_focusRefused = true;
                // The zero timer fires once control is back in the event loop. The flag thus
                // outlasts the event being handled but does not hold back later clicks.
                QTimer::singleShot(0, this, [this] { m_focusRefused = false; });
                txtReadMe->setFocus();
            }
        }
    }
    // The event is passed on even after a refusal, so the box still gets its own notice of the
    // focus change.
    return QDialog::eventFilter(watched, event);
}

// The choices are copied from the controls before the build starts. Only the outcome Finished
// closes the dialog; after any other the window stays open with its contents, and the user can try
// again.
void frmPackage::cmdPackage_Click()
{
    packaging::PackageChoices choices;
    choices.readMeText = txtReadMe->toPlainText();
    choices.includeEngine = chkIncludeEngine->isChecked();
    choices.lookAtReadMe = CkLook->isChecked();
    // A function set in showReadMe takes the place of the usual way of opening the file.
    choices.showReadMe = showReadMe ? showReadMe : [this](const QString &path) { OpenInTextEditor(path, this); };
    // Lets the window repaint during a long build. Clicks and keys are held back, not dropped, and
    // arrive after the build.
    choices.progress = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    m_building = true;
    packaging::BuildOutcome outcome = packaging::BuildOutcome::Stopped;
    try {
        outcome = packaging::BuildPackage(m_session, choices, &m_lastArchive);
    } catch (...) {
        // The flag has to be cleared for every kind of exception, or the buttons and the close box
        // would stay dead. Throwing again leaves the message to guarded.
        m_building = false;
        throw;
    }
    // This must come before accept(): closing emits finished, whose handler stores the ReadMe text
    // through guarded, and guarded does nothing while m_building is set.
    m_building = false;
    if (outcome == packaging::BuildOutcome::Finished)
        accept();
}

void frmPackage::cmdHelp_Click()
{
    core::ShowHelp(core::HelpPackage);
}

void frmPackage::cmdExit_Click()
{
    if (m_building)
        return;
    // The engine choice is written to the settings only on this way out. The ReadMe text needs no
    // step here, since reject() emits finished, which stores it.
    core::SaveSetting(u"Package"_s, u"IncludeEngine"_s, chkIncludeEngine->isChecked() ? u"1"_s : u"0"_s);
    reject();
}

void frmPackage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own Escape would close the window without saving the engine choice, so the key
        // is turned into a press of Exit.
        cmdExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPackage::closeEvent(QCloseEvent *event)
{
    // The title bar's close stores nothing; it waits while an archive is written.
    if (m_building)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void OpenInTextEditor(const QString &path, QWidget *parent)
{
    // The desktop's own program for text files; without one, a window of ours.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowTextFile(path, parent);
}

// Returns only when the viewer is closed. The dialog lives on the stack and owns its controls, so
// they go with it.
void ShowTextFile(const QString &path, QWidget *parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        core::ShowError(path + u" cannot be read: "_s + file.errorString());
        return;
    }
    QDialog viewer(parent);
    viewer.setObjectName(u"textViewer"_s);
    viewer.setWindowTitle(QFileInfo(path).fileName());
    viewer.resize(640, 520);
    auto *text = new QPlainTextEdit(&viewer);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed(u"Monospace"_s);
    // If the system has no font called Monospace, the hint steers Qt to a typewriter face, which
    // keeps columns in the text aligned.
    fixed.setStyleHint(QFont::TypeWriter);
    text->setFont(fixed);
    QString content = core::fromCp1252(file.readAll());
    content.replace(u"\r\n"_s, u"\n"_s);
    text->setPlainText(content);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
    // The Close button has the reject role, so pressing it emits rejected and not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    auto *layout = new QVBoxLayout(&viewer);
    layout->addWidget(text);
    layout->addWidget(buttons);
    viewer.exec();
}

} // namespace orvix::ide
