#pragma once

#include "core/DefinitionsReader.h"

#include "core/Connection.h"

#include <vector>

namespace orvix::dbcreate {

// The builder reads the definitions file through the one reader in core.
using core::DefinitionsError;
using core::DefinitionsInfo;
using core::DefinitionsReader;

// The column type a layout line's type name declares: the nine dictionary
// names ("adsmallint", "advarwchar", ...) in any case; Empty for another word.
core::AdoType LayoutTypeFromName(const QString &name);

// Reads a layout section from the line after its header to "::END" (fields:
// 0 name, 1 type name, 2 size, 3-21 dictionary attributes) and returns its
// columns. Unless `tableName` is "Tables", each line also gets its row in the
// data dictionary (table Tables, which must exist), with the permissions "N"
// until the alignment with the definitions file copies the rest in.
// A name that is not a plain identifier, an unknown type name
// ("Invalid option: " + the word), a bad size or a repeated name is an error
// naming the line.
std::vector<core::ColumnDef> DefineTableFromSection(DefinitionsReader &reader, core::Connection &connection,
                                                    const QString &tableName, int tableNum);

// The same dictionary rows for a section, without declaring columns: for a
// table whose columns were made otherwise.
void RegisterTableFields(DefinitionsReader &reader, core::Connection &connection, const QString &tableName,
                         int tableNum);

// The dictionary's rows of its own columns: every line of the layout section
// of table Tables (the reader stands on its header) whose column has no row
// with TableNum 12 yet, with all 22 fields.
void RegisterDictionaryColumns(DefinitionsReader &reader, core::Connection &connection);

} // namespace orvix::dbcreate
