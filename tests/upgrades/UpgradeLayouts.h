#pragma once

// Older layouts of an adventure database, made from a current one: what the
// upgrade tests and the upgrade benchmark start from (no test framework).

#include "core/Connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvix::test {

// Takes upgrades (1-50) out of the open database, in one transaction: drops
// the columns and tables they add and deletes the dictionary rows they are
// recognised by; the upgrades that change a type or a size (16, 18, 26,
// 32-34) get the older declared type and dictionary row back; upgrade 6
// loses the catalogue entry of table 15 and upgrade 8 gets an emptied
// numeric form. A System row that stays gets OldDefinitionsDate() as the
// date of the definitions file it was aligned with. Raises
// core::OrvixError for a number outside 1-50.
void TakeOutUpgrades(core::Connection &connection, const QList<int> &upgrades);

// The definitions date that an older file carries (years before any build).
QDateTime OldDefinitionsDate();

// Takes an untyped adventure, when the open asks for its type, as ORV with
// graphics and character sets.
void AnswerAdventureTypeAsOrv();

// Makes an open of an old file run without a user: every message box is
// answered OK (the one box of the chain is upgrade 17's notice) and an
// untyped adventure is taken as ORV (AnswerAdventureTypeAsOrv).
void PrepareUnattendedOpen();

// Drops columns from a table (the engine has no DROP COLUMN: the table is rebuilt).
void DropTableColumns(core::Connection &connection, const QString &table, const QStringList &columns);

} // namespace orvix::test
