#pragma once

#include "UpgradeHelpers.h"
#include "UpgradeLink.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace orvix::upgrades {

// One column an upgrade adds, and how the data dictionary records it (the
// dictionary's spelling of the name and type may differ from the column's).
struct NewField
{
    QString column;
    int adoType = 0;
    int size = 0; // the declared size of a text column; 0 for none
    QString fieldType; // the type name the dictionary row reads
    int fieldSize = 0; // the size the dictionary row reads
    QString fieldName = {}; // the dictionary's spelling when it differs from `column`
};

enum class FillRows { None, Every, First };

// An upgrade that adds columns to one table, fills the rows that were there
// and records each new field in the dictionary.
struct ColumnUpgradeDefinition
{
    int number = 0;
    QString description;
    QString where; // the dictionary row that shows the upgrade present
    QString table;
    QString dictionaryTable; // TableName of the dictionary rows
    int tableNum = 0;
    std::vector<NewField> fields;
    QList<QPair<QString, QVariant>> values = {}; // written into the existing rows
    FillRows fill = FillRows::None;
    std::vector<DictionaryGroup> groups = {};
    std::function<void()> data = {}; // further data work, run after the values are written
};

// Schema: appends the columns the table lacks (a column an interrupted run
// left behind is taken as it is). Data: writes the values. Dictionary: one
// row per field the dictionary lacks, in order, with consecutive keys.
// Every step first tests that the dictionary still lacks the row of `where`.
Upgrade ColumnUpgrade(const ColumnUpgradeDefinition &def);

// True when the dictionary already describes the field.
bool FieldRegistered(int tableNum, const QString &fieldName);

} // namespace orvix::upgrades
