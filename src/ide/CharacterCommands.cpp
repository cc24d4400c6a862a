/*
 * Runs the commands that open the glyph editor and the character-set file window. The dispatcher
 * picks a command from the menu name and the current view, runs it, and shows an error unless it
 * was shown already. The commands read the grid's row first, because its key is what they put into
 * the shared CurrentRecord or give back to LastTable once their window has closed.
 */
#include "CharacterCommands.h"

#include "frmOrvIDEMain.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/PromptService.h"
#include "core/gui/RecordsetTableModel.h"
#include "editors/CharSetTransfer.h"
#include "editors/ui/frmCharEditor.h"
#include "editors/ui/frmLoadSaveSets.h"

#include <QTableView>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

// The value of CurrentSet for which Edit and Load are taken here; Save is taken in any view.
constexpr int CharactersView = 33;

struct CharacterRow
{
    int charkey = 0;
    int charset = 0;
    int charnum = 0;
};

// The Characters row the grid stands on, if any.
std::optional<CharacterRow> currentRow(const frmOrvIDEMain &window)
{
    const core::RecordsetPtr rs = window.gridModel()->recordset();
    if (!rs)
        return std::nullopt;
    // An invalid index reports row -1, and then the recordset's own position is tried.
    int row = window.DataGrid1->currentIndex().row();
    if (row < 0)
        row = rs->absolutePosition();
    const int key = rs->fieldIndex(u"charkey"_s);
    const int set = rs->fieldIndex(u"charset"_s);
    const int num = rs->fieldIndex(u"charnum"_s);
    // A recordset without one of the three columns ends here as well, so the reads below have
    // valid indexes.
    if (row < 0 || row >= rs->RecordCount() || key < 0 || set < 0 || num < 0)
        return std::nullopt;
    return CharacterRow{rs->valueAt(row, key).toInt(), rs->valueAt(row, set).toInt(), rs->valueAt(row, num).toInt()};
}

void editCharacter(frmOrvIDEMain &window)
{
    const auto row = currentRow(window);
    if (!row)
        return;
    // The refusal comes before CurrentRecord is changed or the database closed, so a refused edit
    // leaves both alone.
    const QString refusal = CharacterEditRefusal(row->charset, row->charnum);
    if (!refusal.isEmpty()) {
        core::prompts().message(refusal, u"Error"_s);
        return;
    }
    core::CoreState &cs = core::coreState();
    // The key names set and character together: addCharacterSet in EntryCommands.cpp numbers
    // character 65 of set 2 as 2065.
    cs.CurrentRecord = row->charkey;
    core::CloseDatabase();
    {
        // The inner block destroys the editor before LastTable brings the grid back. When
        // Form_Load returns false the window is not run, but the grid still comes back.
        editors::frmCharEditor editor(&window);
        if (editor.Form_Load())
            editor.exec();
    }
    window.LastTable(1, cs.CurrentRecord, 0);
}

void loadCharacterSet(frmOrvIDEMain &window)
{
    const auto row = currentRow(window);
    if (!row)
        return;
    core::CoreState &cs = core::coreState();
    // Set before the question, so it stays on this character even if the user says no.
    cs.CurrentRecord = row->charkey;
    if (!core::AskYesNo(u"Confirm Load into Set "_s + QString::number(row->charset), QString()))
        return;
    {
        // A cancelled or refused file shows no window: the grid stays as it was.
        editors::frmLoadSaveSets dialog(&window);
        if (dialog.Form_Load(editors::frmLoadSaveSets::CharSetFileMode::Load))
            dialog.exec();
    }
    window.LastTable(1, cs.CurrentRecord, 0);
}

void saveCharacterSets(frmOrvIDEMain &window)
{
    // The grid comes back on the row it stood on, so that a Load that
    // follows goes into the set the author sees chosen.
    const bool characters = core::coreState().CurrentSet == CharactersView;
    // The row is read before the window opens, and only in the Characters view, as other tables
    // lack these columns.
    const auto row = characters ? currentRow(window) : std::nullopt;
    {
        editors::frmLoadSaveSets dialog(&window);
        dialog.Form_Load(editors::frmLoadSaveSets::CharSetFileMode::Save);
        dialog.exec();
    }
    if (row)
        window.LastTable(1, row->charkey, 0);
    else
        window.LastTable(0, 0, 0);
}

} // namespace

QString CharacterEditRefusal(int charset, int charnum)
{
    if (editors::ProgramOwnsCharacter(charset, charnum))
        return u"Character "_s + QString::number(charnum) + u" cannot be edited"_s;
    return {};
}

bool RunCharacterCommand(frmOrvIDEMain &window, const QString &name)
{
    const bool characters = core::coreState().CurrentSet == CharactersView;
    // Choosing first and running later lets an unmatched name return false before anything has
    // happened.
    void (*command)(frmOrvIDEMain &) = nullptr;
    if (name == u"mnuFileSaveEntry"_s)
        command = saveCharacterSets;
    else if (name == u"mnuFileEditEntry"_s && characters)
        command = editCharacter;
    else if (name == u"mnuFileLoadEntry"_s && characters)
        command = loadCharacterSet;
    if (!command)
        return false;
    try {
        command(window);
    } catch (const core::OrvixError &e) {
        // An error that was already shown is not shown twice. The result stays true, because the
        // command was recognised even though it failed.
        if (!e.wasShown())
            core::ShowError(e.message());
    }
    return true;
}

} // namespace orvix::ide
