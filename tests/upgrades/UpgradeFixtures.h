#pragma once

// Databases of older layouts for the upgrade tests: a database built from the
// shipped definitions file (the current layout) with chosen upgrades taken
// out again, as a file made before them would be.

#include "core/Connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::test {

// Copies the shipped definitions file and its templates into tempDir()/defs
// and names it DefinitionsPath. Returns its path.
QString UseShippedDefinitions();

// Builds a current database at tempDir()/games/<name> from DefinitionsPath
// for the adventure type, and closes it. Returns its path.
QString CreateCurrentDatabase(const QString &name = QStringLiteral("Castle.tqx"),
                              const QString &type = QStringLiteral("ORV"));

// Takes upgrades (1-50) out of the (closed) database at `path`, all in one
// transaction: drops the columns and tables they add and deletes the
// dictionary rows they are recognised by; the upgrades that change a type or
// a size (16, 18, 26, 32-34) get the older declared type and dictionary row
// back; upgrade 6 loses the catalogue entry of table 15 and upgrade 8 gets an
// emptied numeric form. Taking out a table takes out the upgrades that add to
// it (2: 3; 11: 14, 30, 48; 15: 44, 45; 17: 22). The System row that stays
// carries an old definitions date, as a real old file does.
void RemoveUpgrades(const QString &path, const QList<int> &upgrades);

// Drops columns from a table (the engine has no DROP COLUMN: the table is rebuilt).
void DropColumns(core::Connection &connection, const QString &table, const QStringList &columns);

// Opens the database at `path` on a connection of its own with its derived key.
void OpenOwn(core::Connection &connection, const QString &path);

// The schema and every row of every table, in order, as text.
QString DumpDatabase(const QString &path);

// The tables whose rows are the adventure's own, which a new database takes
// from the definitions file's starting adventure and an upgraded one keeps.
const QStringList &ContentTables();

// Schema and rows of a database outside the content tables: per table its
// columns (name and declared type, or the type `typeExceptions` gives for
// "table.column" in lower case) and its rows projected on the columns in
// name order, sorted; the dictionary's keys left out.
QStringList ProjectDatabase(const QString &path, const QHash<QString, QString> &typeExceptions = {});

// The file's bytes.
QByteArray FileBytes(const QString &path);

} // namespace orvix::test
