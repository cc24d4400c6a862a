// The main window's File commands: new, open, save as and close, the recent
// files, and the commands that hand the adventure to another window (print,
// import and export, packaging, the decompiler, Key Change, About).
#include "frmOrvIDEMain.h"

#include "AdventureFiles.h"
#include "frmPackage.h"
#include "frmSrcImport.h"
#include "frmUnBrennOrv.h"
#include "core/BoundedFile.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Settings.h"
#include "core/SharedWindows.h"
#include "core/gui/RecordsetTableModel.h"
#include "core/gui/frmAboutOrvix.h"
#include "printing/ui/frmPrint.h"
#include "repair/ui/KeyChangeTool.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kFilter = u"Orvix Database|*.tqx"_s;

} // namespace

void frmOrvIDEMain::mnuFileExit_Click()
{
    close();
}

void frmOrvIDEMain::AddMRUItem(const QString &path)
{
    m_mru.AddMRUItem(path);
    refreshMruMenu();
}

void frmOrvIDEMain::refreshMruMenu()
{
    QMenu *file = m_menus.value(u"mnuFile"_s);
    for (QAction *a : std::as_const(m_mruActions))
        file->removeAction(a);
    qDeleteAll(m_mruActions);
    m_mruActions.clear();
    const QStringList entries = m_mru.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto *a = new QAction(MruCaption(int(i), entries.at(i)), file);
        a->setObjectName(u"mnuMRU_"_s + QString::number(i));
        const int index = int(i);
        connect(a, &QAction::triggered, this, [this, index] {
            try {
                mnuMRU_Click(index);
            } catch (const core::OrvixError &e) {
                if (!e.wasShown())
                    core::ShowError(e.message());
            }
        });
        file->addAction(a);
        m_mruActions.append(a);
    }
}

void frmOrvIDEMain::mnuFileLoadAdv_Click()
{
    const QString path = core::prompts().openFile(u"Open Existing Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    if (const QString refusal = core::FileRefusal(path); !refusal.isEmpty()) {
        core::ShowError(refusal);
        return;
    }
    AddMRUItem(QFileInfo(path).absoluteFilePath());
    openAndShow(path);
}

void frmOrvIDEMain::openAndShow(const QString &path, bool atStartUp)
{
    const FileResult result = OpenAdventure(path, atStartUp);
    if (result.ok) {
        adventureOpened();
        return;
    }
    if (!result.error.isEmpty())
        core::ShowError(result.error);
    // A refused or declined open leaves the open adventure as it was.
    if (!adventureOpen())
        enterClosedState();
}

void frmOrvIDEMain::mnuMRU_Click(int index)
{
    if (index < 0 || index >= m_mru.entries().size())
        return;
    const QString path = m_mru.entries().at(index);
    // A file that is gone is found out before anything is closed: the open
    // adventure stays, and the entry goes when the user agrees.
    if (!QFileInfo::exists(path)) {
        if (core::AskYesNo(u"The adventure "_s + path + u" cannot be found.\n\nRemove it from the list?"_s,
                           QString())) {
            m_mru.RemoveMRUItem(index);
            refreshMruMenu();
        }
        return;
    }
    m_mru.MoveMRUItemToTop(path, index);
    refreshMruMenu();
    openAndShow(path);
}

void frmOrvIDEMain::mnuFileNewAdv_Click()
{
    // Any name may be typed: the file is usually not there yet.
    const QString path = core::prompts().newFile(u"Create an Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    const QString target = WithDatabaseSuffix(path);
    // The type is chosen before anything is closed, so a declined overwrite
    // or a closed type dialog leaves all as it was.
    core::CoreState &cs = core::coreState();
    const QString type = cs.AdventureType;
    const bool graphics = cs.UseGraphics;
    const bool charSets = cs.UseCharSets;
    const auto keepType = [&] {
        cs.AdventureType = type;
        cs.AdventureTypeLower = type.toLower();
        cs.UseGraphics = graphics;
        cs.UseCharSets = charSets;
    };
    if (!core::sharedWindows().chooseAdventureType()) {
        keepType();
        return;
    }
    const FileResult result = NewAdventure(target);
    // Nothing made: the open adventure keeps its own type.
    if (!result.ok && adventureOpen())
        keepType();
    if (result.declined)
        return;
    if (!result.ok) {
        core::ShowError(result.error);
        if (!adventureOpen())
            enterClosedState();
        return;
    }
    core::ShowMessage(CreatedMessage(target));
    AddMRUItem(core::databaseState().DatabasePath);
    adventureOpened();
}

void frmOrvIDEMain::mnuFileSave_Click()
{
    const QString path = core::prompts().saveFile(u"Save as an Orvix Database"_s, kFilter, QDir::currentPath());
    if (path.isEmpty())
        return;
    const QString target = WithDatabaseSuffix(path);
    const FileResult result = SaveAdventureAs(target);
    if (!result.ok) {
        if (!result.error.isEmpty())
            core::ShowError(result.error);
        if (adventureOpen())
            LastTable(0, 0, 0);
        return;
    }
    setCaptionFor(core::databaseState().DatabasePath);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFileCloseAdv_Click()
{
    CloseAdventure();
    enterClosedState();
}

void frmOrvIDEMain::mnuFilePackage_Click()
{
    {
        frmPackage package(this);
        if (package.Form_Load())
            package.exec();
    }
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFilePrint_Click()
{
    const core::CoreState &cs = core::coreState();
    printing::ShowPrintDialog(cs.CurrentSet, cs.CurrentESNum, false, this);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFilePrintPre_Click()
{
    const core::CoreState &cs = core::coreState();
    printing::ShowPrintDialog(cs.CurrentSet, cs.CurrentESNum, true, this);
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuToolElse_Click()
{
    printing::PrintElseTemplate();
}

void frmOrvIDEMain::mnuFileImport_Click()
{
    // The import makes a new current adventure, so the open one is closed
    // first; a failed import puts it back.
    core::CloseDatabase();
    bool imported = false;
    {
        frmSrcImport dialog(SourceMode::Import, this);
        dialog.exec();
        imported = dialog.imported();
    }
    if (imported)
        AddMRUItem(core::databaseState().DatabasePath);
    // The adventure is shown on its Adventure view, imported or not.
    core::coreState().CurrentSet = 5;
    core::SaveSetting(u"Startup"_s, u"CurrentSet"_s, u"5"_s);
    if (adventureOpen())
        adventureOpened();
    else
        enterClosedState();
}

void frmOrvIDEMain::mnuFileExport_Click()
{
    {
        frmSrcImport dialog(SourceMode::Export, this);
        dialog.exec();
    }
    LastTable(0, 0, 0);
}

void frmOrvIDEMain::mnuFileUnBrenn_Click()
{
    {
        frmUnBrennOrv dialog(this);
        dialog.exec();
    }
    if (adventureOpen())
        LastTable(0, 0, 0);
}

void frmOrvIDEMain::loadPictureRecords()
{
    // Records of a decompiler's output go into pictures of the open adventure.
    core::CoreState &cs = core::coreState();
    const core::RecordsetPtr rs = m_model->recordset();
    const int key = rs ? rs->fieldIndex(u"locnum"_s) : -1;
    int row = DataGrid1->currentIndex().row();
    if (rs && row < 0)
        row = rs->absolutePosition();
    if (key < 0 || row < 0 || row >= rs->RecordCount())
        return;
    cs.CurrentRecord = rs->valueAt(row, key).toInt();
    if (!core::AskYesNo(u"Confirm Load into Picture(s)"_s, QString()))
        return;
    {
        frmSrcImport dialog(SourceMode::LoadGraphic, this, cs.CurrentRecord);
        dialog.exec();
    }
    LastTable(1, cs.CurrentRecord, 0);
}

void frmOrvIDEMain::mnuHelpAbout_Click()
{
    core::frmAboutOrvix box(this);
    box.exec();
}

void frmOrvIDEMain::mnuUToolKeyChg_Click()
{
    core::CloseDatabase();
    if (KeyChangeTool)
        KeyChangeTool();
    else
        repair::RunKeyChangeTool(this);
    LastTable(0, 0, 0);
}

} // namespace orvix::ide
