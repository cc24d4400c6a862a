#pragma once

#include "Connection.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace orvix::core {

// One field of a recordset: its name, ADO type code and size.
struct FieldInfo
{
    QString name;
    AdoType type = AdoType::Empty;
    int definedSize = 0;
    QString table = {};        // the table the value is written to; empty when read-only
    QString originColumn = {}; // the column in that table
};

// The rows of one statement, held in memory with their row ids. Every change
// (update, add, delete) is written at once by row id; a detached recordset
// keeps its rows after the database closes and changes them in memory only.
//
// The cursor works as the old data layer's: moving off a row with a pending
// edit writes the edit; after deleteCurrent() the cursor stands on the gap and
// the next moveNext() reaches the row that followed.
class Recordset
{
public:
    enum class EditMode { None, InProgress, Add };

    Recordset() = default;
    // Runs `sql` on the connection (which must outlive the recordset or be
    // detached from it with detach()).
    static std::shared_ptr<Recordset> open(Connection &connection, const QString &sql,
                                           const QVariantList &params = {});
    // A detached recordset over rows supplied in memory (schema listings and the like).
    static std::shared_ptr<Recordset> fromRows(std::vector<FieldInfo> fields,
                                               std::vector<std::vector<QVariant>> rows);

    bool isOpen() const { return m_open; }
    void close();
    const QString &source() const { return m_source; }

    int RecordCount() const { return int(m_rows.size()); }
    bool eof() const;
    bool bof() const;
    // 0-based position of the current row; -1 before the first or past the last.
    int absolutePosition() const;

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void moveTo(int position);

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &field(int index) const;
    const std::vector<FieldInfo> &fields() const { return m_fields; }
    // Index of a field by name (any case), or -1.
    int fieldIndex(const QString &name) const;

    // The current row's value; raises OrvixError past the end or for an unknown field.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    // A value of any row (0-based), without moving the cursor; for views of the rows.
    QVariant valueAt(int row, int index) const;
    // The same without a copy, for loops over many rows: the reference holds
    // until the recordset moves, changes or closes.
    const QVariant &valueRef(int index) const;
    const QVariant &valueRefAt(int row, int index) const;
    QString text(const QString &name) const { return valueToText(value(name)); }
    int intValue(const QString &name) const { return value(name).toInt(); }
    bool boolValue(const QString &name) const { return value(name).toBool(); }

    // Changes a field of the current row (or of the new row after addNew()).
    // The value is converted to the field's type at once; a value that does
    // not fit raises OrvixError and changes nothing.
    void setValue(const QString &name, const QVariant &value);
    void setValue(int index, const QVariant &value, TextSize size = TextSize::Binds);
    // The same for a stored text that an upgrade or a correction rewrites:
    // kept whole however long its column (the open names it to the author).
    void setCarriedValue(const QString &name, const QVariant &value);

    void addNew();
    void update();
    void cancelUpdate();
    EditMode editMode() const { return m_editMode; }
    void deleteCurrent();

    // A bookmark names a row for as long as the recordset lives.
    using Bookmark = qint64;
    Bookmark bookmark() const;
    // False when the row is gone.
    bool setBookmark(Bookmark mark);
    // Moves forward from the current row (inclusive) to the first row for
    // which `match` holds; true when found, else the recordset is at the end.
    bool find(const std::function<bool(const Recordset &)> &match);

    // The row id of the current row in its table (0 for rows not from a table).
    qint64 rowId() const;
    // The row id of row `row` (0-based), without moving the cursor; 0 outside the rows.
    qint64 rowIdAt(int row) const;

    // Forgets the connection: the rows stay and later changes stay in memory.
    void detach();
    bool isDetached() const { return m_connection == nullptr; }
    // A detached copy, positioned on the first row.
    std::shared_ptr<Recordset> detachedCopy() const;

    // Reads the rows again from the database, keeping the position when it can.
    void requery();

private:
    struct Row
    {
        Bookmark mark = 0;
        qint64 rowId = 0;
        // Shared until written: a copy of the recordset (a grid's) costs
        // no second set of rows.
        QList<QVariant> values;
    };

    const Row &currentRow() const;
    Row &currentRow();
    void ensureWritable() const;
    void writeRow(Row &row, bool insert);
    void reloadRow(Row &row);
    QString baseTable() const;
    void load(const QString &sql, bool hasRowId);

    Connection *m_connection = nullptr;
    QString m_source;
    QVariantList m_params;
    bool m_open = false;
    bool m_hasRowId = false;
    std::vector<FieldInfo> m_fields;
    std::vector<Row> m_rows;
    int m_position = 0;
    bool m_onDeletedGap = false;
    EditMode m_editMode = EditMode::None;
    Row m_pending;
    std::vector<bool> m_pendingChanged;
    std::vector<bool> m_pendingCarried; // written without the text size's bind
    Bookmark m_nextMark = 1;
};

using RecordsetPtr = std::shared_ptr<Recordset>;

} // namespace orvix::core
