#pragma once

#include "core/Connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvix::core {
class DefinitionsReader;
}

namespace orvix::upgrades {

// Reads a layout section from the line after its header up to its "::END":
// one column per line (field 0 the name, 1 the type name, 2 the size, "0"
// for none). Every one of the nine dictionary type names is known, in any
// case; an unknown type name, a name that is not a plain identifier, a bad
// size, a repeated name or an empty section raises an error naming the line.
std::vector<core::ColumnDef> ReadLayoutSection(core::DefinitionsReader &reader);

// What an upgrade changes by rebuilding a table.
struct RebuildDescription
{
    QString table;         // the table rebuilt
    QString section;       // the header line of its layout section in the definitions file
    QStringList ownColumns; // the columns the upgrade adds or retypes: these take the section's layout
    QStringList textColumns; // carried as text: a Null comes back as the empty text
    QHash<QString, QVariant> fixedValues; // column (lower case) -> the value every kept row gets
    bool firstRowOnly = false; // keep only the table's first row
};

// Gives a table that holds rows a new layout, as a copy inside the database:
// the section is read and checked first; then the new table is created, the
// rows are copied into it, the old table is dropped and the new one takes its
// name, all in one transaction (a savepoint inside the running link).
//
// The new table keeps every column the old one has, with its type, and takes
// from the section only the columns the upgrade owns (their type, and their
// place among the columns the section lists); columns that later upgrades add
// are not created here. Every value is copied as stored, byte for byte, with
// its row id; only the upgrade's own values change (fixed values, Null texts
// of the carried text columns). A missing table, a missing section or an own
// column the section lacks raises core::OrvixError before anything changes.
void RebuildTable(const RebuildDescription &description);

} // namespace orvix::upgrades
