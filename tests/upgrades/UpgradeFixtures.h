#pragma once

// Databases of older layouts for the upgrade tests: a database built from the
// shipped definitions file (the current layout) with chosen upgrades taken
// out again, as a file made before them would be.

#include "core/Connection.h"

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

// Takes upgrades out of the (closed) database at `path`: drops the columns and
// tables they add and deletes the dictionary rows they are recognised by
// (upgrade 6: the catalogue entry of table 15; upgrade 8: an emptied numeric
// form). Taking out 2 takes out 3 as well. Numbers above 10 are not known yet.
void RemoveUpgrades(const QString &path, const QList<int> &upgrades);

// Drops columns from a table (the engine has no DROP COLUMN: the table is rebuilt).
void DropColumns(core::Connection &connection, const QString &table, const QStringList &columns);

// Opens the database at `path` on a connection of its own with its derived key.
void OpenOwn(core::Connection &connection, const QString &path);

// The schema and every row of every table, in order, as text.
QString DumpDatabase(const QString &path);

// The file's bytes.
QByteArray FileBytes(const QString &path);

} // namespace orvix::test
