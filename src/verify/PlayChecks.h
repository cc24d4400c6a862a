#pragma once

// The checks Verify makes of the rows an adventure stores, for playing it:
// each a function over a connection that sends what it finds to a sink.
// Verify prints the findings; an import names each at the line of its file
// the row came from (ImportGate.h), so a check added here is a check of
// every reader too.

#include "EntryRows.h"
#include "Findings.h"

#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::adventure {
class CondActChecker;
}

namespace orvix::verify {

// Objects whose weight is outside the 0 to 63 the object editor takes.
void CheckWeights(core::Connection &db, FindingSink &sink);

// Every entry's condition/action text as the process entry editor checks it
// (each name a condact of the adventure type, each parameter of its kind and
// range, each flag one the type holds in the role the condact gives it).
// The rowids of the entries refused go into `refused`. `checker` is the
// run's, its look-ups shared with the other checks.
void CheckCondActs(core::Connection &db, FindingSink &sink, QSet<qint64> &refused,
                   adventure::CondActChecker &checker);

// Entries whose stored numeric form is not the one their condact text
// gives (the engine runs the numeric form), one finding each; entries whose
// rowid is in `skipped` are left out (their text has been refused already).
void CheckNumericForms(core::Connection &db, FindingSink &sink, const QSet<qint64> &skipped,
                       adventure::CondActChecker &checker);

// The classic systems' table limits of an ORV or Brenn adventure
// (`adventureType`): locations, messages, objects and system messages up
// to 255, flags up to 1024. Nothing for an Orvix adventure.
void CheckLimits(core::Connection &db, const QString &adventureType, FindingSink &sink);

// Words numbered outside 2 to 254, the numbers the vocabulary editor takes
// (0, 1 and 255 belong to the reserved words).
void CheckWordNumbers(core::Connection &db, FindingSink &sink);

// Texts whose mark-up the text rule refuses (core::FirstMarkupFault): a
// tag the adventure does not define or a value it does not hold, an
// entity, a bracket or an "&" out of place.
void CheckTextMarkup(core::Connection &db, FindingSink &sink);

// Texts holding a word over 30 characters, which the editors refuse where
// an author types it: each is a note (Finding::note), never a fault, since
// the game shows the text as written. A word a listing's layout broke at
// the 32 columns is measured whole.
void CheckLongWords(core::Connection &db, FindingSink &sink);

// Texts holding a control character (C0 but TAB, CR and LF; DEL; C1),
// which no reader takes back: no export can write them.
void CheckTextControls(core::Connection &db, FindingSink &sink);

// The adventure's own texts as the About page takes them: a line break in
// its name, save name or version, a control character in any of them (a TAB
// where no tag is taken), as kept from before the page refused them.
void CheckAdventureTexts(core::Connection &db, FindingSink &sink);

// Locations numbered 252 to 255, the numbers of the places not created,
// worn, carried and here: no condact can name them as locations.
void CheckLocationNumbers(core::Connection &db, FindingSink &sink);

// Process-table entries in a table the engine does not play (numbered
// outside 0 to 256), each named by its entry number and words.
void CheckProcessTableNumbers(core::Connection &db, FindingSink &sink);

// What one run of the checks shares: the adventure, its type, where the
// findings go, one reading of the look-ups, and the entries whose condacts
// were refused (the later checks pass over them).
struct CheckRun
{
    core::Connection &db;
    QString adventureType;
    FindingSink &sink;
    adventure::CondActChecker &checker;
    QSet<qint64> refused;
    // The process entries in the tables' order, read once for the checks
    // that walk them all (the rows stay as they are for the run).
    std::shared_ptr<const EntryRows> entries;
    // Whether the checks of the entries share that one reading (Verify,
    // whose later steps walk them again); else each reads them one at a
    // time and holds none (an import, its new adventure beside them).
    bool shareEntries = false;
};

// The process entries of the run in the tables' order (process, verb and
// noun numbers, entry number), read at the first call; every check that
// walks them all shares the one reading.
const EntryRows &ProcessEntries(CheckRun &run);

// Where a check stands in Verify's order: first of all, in the checks made
// for playing only (not before an export), in those made before an export
// only, after the engine's own messages (the entries a sentence reaches), or
// last. An import runs every stage: what it keeps, every export can write.
enum class CheckStage { First, ForPlay, ForExport, Sentences, Last };

struct StoredRowCheck
{
    const char16_t *name;
    CheckStage stage;
    // Whether an import runs it: every check of what a row holds does, the
    // type's limits too (an adventure of a type holds that type's numbers),
    // but the numeric forms, which every reader writes from the text it reads.
    bool byImports;
    void (*run)(CheckRun &);
    // Whether it names notes only (Finding::note), which refuse nothing.
    bool notesOnly = false;
};

// Every check of the stored rows, in Verify's order. Verify runs each
// stage at its place; an import runs those it makes, all stages.
const std::vector<StoredRowCheck> &StoredRowChecks();
void RunStoredRowChecks(CheckRun &run, CheckStage stage, bool forImport = false);

} // namespace orvix::verify
