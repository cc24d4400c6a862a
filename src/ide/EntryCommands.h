#pragma once

#include "WordDeletion.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace orvix::ide {

class frmOrvIDEMain;

// The shared state of the entry commands that the process editor reads.
struct EntryState
{
    // Set by Add Before (True) and Add (False).
    bool blnAddBefore = false;
    // The entry Add Before puts the new entry in front of.
    int intSaveCaNum = 0;
    // The import dialog's mode ("LoadGraphic" for Edit > Load on pictures).
    QString SourceMode;
};
EntryState &entryState();

// The editors the entry commands open, by window name ("frmOrvLocation",
// "frmBothMessages", "frmOrvObjects", "frmOrvCondAct", "frmOrvVocabulary",
// "frmFlags", "frmOrvAdvSettings", "frmSrcImport"). Each edits the row whose
// key is CurrentRecord, creating it when the user confirms a new one. An
// editor not registered says so and the command goes on as after a cancel.
using EntryEditor = std::function<void(QWidget *parent)>;
QHash<QString, EntryEditor> &entryEditors();

// Edit > Add, Add Before, Delete, Edit and Load, and the grid's double-click
// (which runs Edit). True when `name` was one of them (and has run).
bool RunEntryCommand(frmOrvIDEMain &window, const QString &name);

// The next free key of a table: the highest key + 1 (0 for an empty table).
int NextKey(const QString &table, const QString &keyField, const QString &where = QString());

// Add Before's renumbering once the editor has saved entry `newEntry`: the
// selected entry `savedCaNum` and the later entries of its process with the
// same verb and noun move behind every number, in their order, from
// `nextCaNum` on. Returns the selected entry's new number (0 when it has
// gone); `nextCaNum` ends past the last number given.
int RenumberAfterAddBefore(int savedCaNum, int newEntry, int &nextCaNum);
// How many entries RenumberAfterAddBefore numbers again for `savedCaNum`:
// those of its process and words from it on.
int EntriesFrom(int savedCaNum);

} // namespace orvix::ide
