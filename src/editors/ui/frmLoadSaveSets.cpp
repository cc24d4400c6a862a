/*
 * Copies character sets between the current adventure and *.chr files. Form_Load() has to run
 * before the window is shown: it fixes the mode, sets the captions and fills the list, in Load
 * mode from a file the author picks first. cmdSaveLoad_Click() then passes the selection to save()
 * or load(), which close the window only on success; an error is shown and leaves it open for
 * another try. In Load mode m_fileName and intTargetSet carry the file and the target set from
 * opening to load().
 */
#include "frmLoadSaveSets.h"

#include "editors/CharSetTransfer.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/FileReplace.h"
#include "core/HelpContexts.h"
#include "core/PromptService.h"
#include "core/graphics/GlyphStore.h"
#include "core/gui/HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

// The dialogs start in the adventure's folder, as the current folder of old.
QString startFolder()
{
    const QString folder = core::databaseState().AdventureFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

// Walks the rows from top to bottom, so the result follows the order on show and not the order of
// clicking: picking the third row and then the first gives the first, then the third.
QStringList selectedItems(const QListWidget *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            items.append(list->item(i)->text());
    }
    return items;
}

// The glyphs on show are drawn again from the changed rows.
void refreshGlyphs()
{
    // Glyphs that were not loaded before are left alone, so nothing is read for them here.
    if (core::CharacterHost().isLoaded())
        core::CharacterHost().load();
}

} // namespace

frmLoadSaveSets::frmLoadSaveSets(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmLoadSaveSets"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    lstSet = new QListWidget(this);
    lstSet->setObjectName(u"lstSet"_s);
    // Several rows can be selected in both modes; Load's limit of one set is kept by
    // cmdSaveLoad_Click().
    lstSet->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label1->setBuddy(lstSet);
    cmdSaveLoad = new QPushButton(this);
    cmdSaveLoad->setObjectName(u"cmdSaveLoad"_s);
    cmdSaveLoad->setDefault(true);
    cmdExit = new QPushButton(u"&Exit"_s, this);
    cmdExit->setObjectName(u"cmdExit"_s);
    cmdHelp = new QPushButton(u"&Help"_s, this);
    cmdHelp->setObjectName(u"cmdHelp"_s);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdSaveLoad);
    buttons->addWidget(cmdExit);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(Label1);
    listColumn->addWidget(lstSet);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);
    resize(420, 280);

    connect(cmdSaveLoad, &QPushButton::clicked, this, &frmLoadSaveSets::cmdSaveLoad_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLoadSaveSets::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmLoadSaveSets::cmdHelp_Click);
    connect(lstSet, &QListWidget::itemDoubleClicked, this, [this] { cmdSaveLoad_Click(); });
}

bool frmLoadSaveSets::Form_Load(CharSetFileMode mode)
{
    m_load = mode == CharSetFileMode::Load;
    bool shown = true;
    if (m_load)
        shown = openForLoad();
    else
        openForSave();
    // NoUpdate makes the first row current without selecting it, so the author has to choose a
    // set; pressing the button straight away gives "No Set is selected".
    if (lstSet->count() > 0)
        lstSet->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    return shown;
}

void frmLoadSaveSets::openForSave()
{
    setWindowTitle(u"Save Character Set(s)"_s);
    Label1->setText(u"Select Set(s)"_s);
    cmdSaveLoad->setText(u"Save"_s);
    QString error;
    const QStringList items = SaveSetItems(&error);
    // An error does not stop the window from opening in Save mode; it lists whatever items came
    // back.
    if (!error.isEmpty())
        core::prompts().message(error, u"Error"_s);
    lstSet->addItems(items);
}

bool frmLoadSaveSets::openForLoad()
{
    Label1->setText(u"Select Set"_s);
    cmdSaveLoad->setText(u"Load"_s);
    setWindowTitle(u"Load Character Set"_s);
    const int key = core::coreState().CurrentRecord;
    try {
        // The target set is looked up before the file is asked for, so a missing row ends the
        // opening before the author has picked anything.
        const core::QueryResult row =
            core::AdventureConnection().query(u"SELECT charset FROM characters WHERE charkey=?"_s, {key});
        if (row.rows.empty()) {
            core::prompts().message(u"There is no character with the key "_s + QString::number(key), u"Error"_s);
            return false;
        }
        intTargetSet = row.rows.front().at(0).toInt();
    } catch (const core::OrvixError &e) {
        core::prompts().message(e.message(), u"Error"_s);
        return false;
    }
    setWindowTitle(u"Load Character Set "_s + QString::number(intTargetSet));

    const QString path = core::prompts().openFile(u"Load Character Set"_s, u"Character Set files|*.chr"_s,
                                                  startFolder());
    // A cancelled choice, or a file refused, leaves the author where they were.
    if (path.isEmpty())
        return false;
    m_fileName = path;
    QString error;
    const auto items = LoadSetItems(path, &error);
    if (!items) {
        core::prompts().message(error, u"Error"_s);
        return false;
    }
    lstSet->addItems(*items);
    return true;
}

void frmLoadSaveSets::cmdSaveLoad_Click()
{
    const QStringList items = selectedItems(lstSet);
    if (items.isEmpty()) {
        core::prompts().message(u"No Set is selected"_s, u"Error"_s);
        return;
    }
    if (!m_load) {
        save(items);
        return;
    }
    if (items.size() > 1) {
        core::prompts().message(u"Only one Set can be selected"_s, u"Error"_s);
        return;
    }
    load(items.front());
}

void frmLoadSaveSets::save(const QStringList &items)
{
    QString path = core::prompts().saveFile(u"Save as a Character Set File"_s, u"Character Set File|*.chr"_s,
                                            startFolder());
    if (path.isEmpty())
        return;
    // The extension is added before the checks below, so they look at the name that is really
    // written. A typed castle becomes castle.chr, while castle.v2 already has a suffix and stays
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".chr"_s;
    const QFileInfo target(path);
    // A folder of that name is refused here, before the question about replacing, which only makes
    // sense for a file.
    if (target.exists() && !target.isFile()) {
        core::prompts().message(path + u" is not a file that can be written"_s, u"Error"_s);
        return;
    }
    if (!core::AskToReplace(path, u"File Exists"_s))
        return;
    QString error;
    if (!SaveCharacterSets(path, items, &error)) {
        core::prompts().message(error, u"Error"_s);
        return;
    }
    accept();
}

void frmLoadSaveSets::load(const QString &item)
{
    const LoadOutcome outcome = LoadCharacterSetInto(m_fileName, item, intTargetSet);
    if (!outcome.ok) {
        core::prompts().message(outcome.error, u"Error"_s);
        return;
    }
    // Drawn again only after a successful load, and before the message, so the new glyphs are in
    // place when the author reads it.
    refreshGlyphs();
    core::prompts().message(LoadedMessage(item, intTargetSet), QString());
    accept();
}

void frmLoadSaveSets::cmdExit_Click()
{
    reject();
}

void frmLoadSaveSets::cmdHelp_Click()
{
    // The button's caption, set by openForSave() or openForLoad(), picks the topic; changing the
    // text "Load" there would silently change the help shown here.
    core::ShowHelp(cmdSaveLoad->text() == u"Load"_s ? core::HelpCharSetLoad : core::HelpCharSetSave);
}

} // namespace orvix::editors
