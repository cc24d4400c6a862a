#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>

namespace orvix::dbcreate {

enum class CreateStatus { Created, Declined, Failed };

// What became of a creation: made, declined at the overwrite question, or
// failed (with the reason in the program's words, naming the section and line
// of the definitions file where the fault lies).
struct CreateResult
{
    CreateStatus status = CreateStatus::Failed;
    QString message;
    bool created() const { return status == CreateStatus::Created; }
};

// What the builder asks of the IDE main window when a database has been
// made: its caption, and the reload of its tree of tables. The window sets
// these; in a program without it they stay empty and are not called.
struct BuilderHooks
{
    std::function<void(const QString &caption)> SetCaption;
    std::function<void()> LoadTreeView;
    // Stands in for the closing correction run (repair::CorrectNewDatabase),
    // for tests that look at the builder's own rows.
    std::function<void(const QString &path)> RunCorrections;
};
BuilderHooks &builderHooks();

// Makes a new adventure database at `path` from the definitions file (core
// DefinitionsPath): its 21 tables, their dictionary rows and default rows
// (those of the adventure type core AdventureTypeLower names), the computed
// rows, the settings (AdventureType, UseGraphics, UseCharSets), the
// name-derived password and the closing corrections.
//
// An existing file is asked about first ("All information in " + path +
// " will be deleted.", titled "Warning"); No leaves everything as it was. The
// database is built in a new file beside the target, which it replaces only
// when the whole build has succeeded: a failure leaves the target file, the
// open database and the table slots as they were.
//
// `importMode` leaves Locations, Messages, Objects, ProcessTables,
// SystemMessages and Vocabulary empty for an importer to fill, and the
// adventure's name and description empty: the importer writes them when its
// source carries them, then calls NameImportedAdventure.
//
// Afterwards DatabasePath names the new file, the connection is open, the
// table slots are filled from its catalogue, AdventureTypeLower is the lower
// case of AdventureType, and the IDE's caption reads "Orvix IDE - " + path.
CreateResult CreateNewDatabase(bool importMode, const QString &path);

// The system messages a new adventure of the type core AdventureTypeLower
// names gets from the definitions file, by number. Raises
// core::DefinitionsError, naming the section and line, when the file cannot
// give them.
std::map<int, QString> DefaultSystemMessages();

// Names the open adventure after the file it was imported from (its name
// without folder and extension) when its source gave it no name.
void NameImportedAdventure(const QString &sourcePath);

} // namespace orvix::dbcreate
