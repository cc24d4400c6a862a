#pragma once

// A line of an export's report applied as the read-back holds what it
// names: each row the line's changes name is made to hold, on a copy of the
// adventure, what the read-back holds there, whatever the line's change
// says of it. A word is one row by its text and number, whatever its types:
// a noun not read back that the read-back holds as a verb is one change of
// that word, both halves. Beside a change of type (the copy converted as
// the writer converts it) every row a line names is so applied, an entry by
// the number the converted copy and a faithful read-back give it.

#include "core/RowChanges.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::walkthrough {

class HeldRows
{
public:
    // `entryOf`: the entry (canum) the copy holds for the adventure's entry
    // of a canum, none where it holds none; null for a copy that keeps the
    // adventure's numbers.
    HeldRows(core::Connection &copy, core::Connection &readBack,
             std::function<std::optional<qint64>(qint64)> entryOf = {});

    // The row `change` names as the copy knows it ("vocabulary|LAMP|50");
    // empty where it names none the copy can hold (an entry the conversion
    // leaves out).
    QString identity(const core::RowChange &change) const;
    // The one row `change` names as the copy knows it: a word of one type
    // ("vocabulary|LAMP|50|2"), else its identity.
    QString rowOf(const core::RowChange &change) const;

    // A change that makes a row hold what the read-back holds, with the
    // identity of that row (and of the columns it holds there, where it
    // holds some alone) and the one row it changes (rowOf).
    struct Held
    {
        QString row, changed;
        core::RowChange change;
    };
    // The changes that make each row `named` names hold what the read-back
    // holds there (the words alone unless `everything`), each row once,
    // with every column the changes of it name.
    // Raises core::OrvixError when a row cannot be read.
    std::vector<Held> changes(const std::vector<core::RowChange> &named, bool everything);

private:
    void word(const QString &id, const QString &text, const QVariant &number, std::vector<Held> &out);
    void entries(const std::vector<std::pair<QString, qint64>> &named, std::vector<Held> &out);
    void row(const QString &id, const core::RowChange &named, std::vector<Held> &out);

    // The columns of `table` both games hold, as the copy spells them.
    QStringList shared(const QString &table);
    // The rows of `table` on the read-back (`back`) or the copy, each of
    // those columns, by the values of `keys` joined by "|".
    const QHash<QString, QVariantMap> &rowsBy(bool back, const QString &table, const QStringList &keys);

    core::Connection &m_copy, &m_back;
    QHash<QString, QStringList> m_shared; // by table, lower case
    QHash<QString, QHash<QString, QVariantMap>> m_rows; // rowsBy, read once
    std::function<std::optional<qint64>(qint64)> m_entryOf;
};

} // namespace orvix::walkthrough
