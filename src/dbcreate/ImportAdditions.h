#pragma once

// What an import adds of its own to the adventure it builds, beyond what its
// file holds: the system messages the engine prints under the adventure
// type's rules, the two texts of the script commands, and the entries that
// control the script. Each is added only where the file lacks it, so a file
// exported and imported again gives the same adventure.

#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::dbcreate {

// The two texts an import adds for the script commands.
QString ScriptOnText();
QString ScriptOffText();
// Whether `text` is one of those two.
bool IsScriptText(const QString &text);

struct SystemMessageAdditions
{
    // Numbers the engine prints that the file lacked: given the text of a
    // new adventure of the type.
    QList<int> engineTexts;
    // Numbers the engine prints that held a script text (an earlier import
    // put it there): given the text of a new adventure of the type.
    QList<int> scriptTextsReplaced;
    // Where the script texts were added; empty when the file had them.
    QList<int> scriptTexts;
    // No number was free for a script text.
    bool scriptTextsLeftOut = false;
};

// Completes the system messages of the open adventure, whose type is core
// AdventureType (the Brenn rules for "Brenn", the Orv rules otherwise):
// every message the engine prints under those rules holds a text, and
// "Script IS on." and "Script IS off." stand on numbers the engine never
// prints under them (the lowest free ones above the highest in use, up to
// 255), unless such a number holds them already. Raises
// core::DefinitionsError when a new adventure's texts cannot be read.
SystemMessageAdditions CompleteImportedSystemMessages();

// The status lines that name what was added; `source` names the file as
// the status speaks of it ("the listing").
QStringList SystemMessageAdditionNotes(const SystemMessageAdditions &added, const QString &source);

// Whether process `process` of the open adventure has an entry of these word
// numbers whose condacts are `numericCondActs` (blanks aside).
bool HasProcessEntry(int process, int w1num, int w2num, const QString &numericCondActs);

} // namespace orvix::dbcreate
