#pragma once

// Every column of every table of two adventures compared, apart from the
// differences a file format cannot carry, each listed with its reason.

#include "core/AdoTypes.h"
#include "core/Database.h"

#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

namespace orvix::test {

// One row: its values by lower-case column name, each as text.
using DumpRow = std::map<QString, QString>;
// Every row of every table, by lower-case table name.
using DatabaseDump = std::map<QString, std::vector<DumpRow>>;

inline DatabaseDump DumpOpenDatabase()
{
    auto &db = core::AdventureConnection();
    DatabaseDump dump;
    for (const auto &t :
         db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")).rows) {
        const QString table = t[0].toString();
        const core::QueryResult r = db.query(QStringLiteral("SELECT * FROM ") + core::QuoteIdentifier(table));
        std::vector<DumpRow> &rows = dump[table.toLower()];
        for (const auto &values : r.rows) {
            DumpRow row;
            for (size_t i = 0; i < r.columns.size(); ++i) {
                const QVariant &v = values[i];
                row[r.columns[i].name.toLower()] =
                    v.typeId() == QMetaType::QByteArray
                        ? QString::fromLatin1(QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex())
                        : core::valueToText(v);
            }
            rows.push_back(std::move(row));
        }
    }
    return dump;
}

// A difference a format cannot carry. For a column: what a written value
// comes back as (`becomes`; none: the column is not compared). For whole
// rows (`column` empty): `lostRows` picks rows of the written adventure that
// do not come back, `addedRows` rows the reading adds.
struct Loss
{
    QString table;
    QString column;
    QString reason;
    std::function<QString(const QString &written, const DumpRow &row)> becomes;
    std::function<bool(const DumpRow &)> lostRows;
    std::function<bool(const DumpRow &)> addedRows;
};

// The rows of the written adventure that do not come back as they were and
// the rows read that were not written, table by table, as lines of text;
// empty when the two adventures agree apart from `losses`.
inline QStringList CompareDumps(const DatabaseDump &written, const DatabaseDump &read, const std::vector<Loss> &losses)
{
    QStringList out;
    std::vector<QString> tables;
    for (const auto &[name, rows] : written)
        tables.push_back(name);
    for (const auto &[name, rows] : read)
        if (!written.count(name))
            tables.push_back(name);
    for (const QString &table : tables) {
        std::vector<const Loss *> rules;
        for (const Loss &l : losses)
            if (l.table.toLower() == table)
                rules.push_back(&l);
        const auto key = [&](const DumpRow &row, bool isWritten) {
            QStringList parts;
            for (const auto &[column, value] : row) {
                const Loss *rule = nullptr;
                for (const Loss *l : rules)
                    if (!l->column.isEmpty() && l->column.toLower() == column)
                        rule = l;
                if (!rule)
                    parts << column + QLatin1Char('=') + value;
                else if (rule->becomes)
                    parts << column + QLatin1Char('=') + (isWritten ? rule->becomes(value, row) : value);
            }
            return parts.join(QStringLiteral(" | "));
        };
        const auto keys = [&](const DatabaseDump &dump, bool isWritten) {
            QStringList list;
            const auto found = dump.find(table);
            if (found == dump.end())
                return list;
            for (const DumpRow &row : found->second) {
                bool skipped = false;
                for (const Loss *l : rules)
                    skipped = skipped || (isWritten ? l->lostRows && l->lostRows(row) : l->addedRows && l->addedRows(row));
                if (!skipped)
                    list << key(row, isWritten);
            }
            list.sort();
            return list;
        };
        const QStringList a = keys(written, true);
        const QStringList b = keys(read, false);
        QStringList missing, extra;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(missing));
        std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(extra));
        for (const QString &m : missing.mid(0, 5))
            out << table + QStringLiteral(" written, not read back: ") + m;
        for (const QString &e : extra.mid(0, 5))
            out << table + QStringLiteral(" read back, not written:  ") + e;
        if (missing.size() > 5 || extra.size() > 5)
            out << table + QStringLiteral(": ") + QString::number(missing.size()) + QStringLiteral(" rows missing, ")
                       + QString::number(extra.size()) + QStringLiteral(" rows more");
    }
    return out;
}

// The adventure as it plays: the formats number entries and words again in
// the order they list them, so an entry's number counts by its place in the
// order the engine runs the entries (process, words, number), and a word's
// index, which orders nothing, is left out. Every other column counts as
// stored.
inline DatabaseDump AsPlayed(DatabaseDump dump)
{
    std::vector<DumpRow> &entries = dump[QStringLiteral("processtables")];
    const auto key = [](const DumpRow &r) {
        return std::make_tuple(r.at(QStringLiteral("estype")).toInt(), r.at(QStringLiteral("w1num")).toInt(), r.at(QStringLiteral("w2num")).toInt(),
                               r.at(QStringLiteral("canum")).toInt());
    };
    std::sort(entries.begin(), entries.end(), [&](const DumpRow &a, const DumpRow &b) { return key(a) < key(b); });
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i][QStringLiteral("canum")] = QStringLiteral("place ") + QString::number(i);
    for (DumpRow &word : dump[QStringLiteral("vocabulary")])
        word.erase(QStringLiteral("vocindex"));
    return dump;
}

} // namespace orvix::test
