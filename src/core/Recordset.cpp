/*
 * Runs a select, keeps its rows in memory and lets a cursor read, change, add and delete them.
 * Opening goes through requery to load, which reads each row's id along with it when the statement
 * allows, because changes are written back by that id. An edit is made on a separate pending row;
 * update writes it to the database and then puts it in the list, and the move methods call update
 * first. Without a connection the same steps work on the rows in memory alone.
 */
#include "Recordset.h"

#include <QRegularExpression>

#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// The alias of the row id that requery puts first in the select; load takes it off again, so it
// does not show up among the fields.
const QString kRowIdColumn = u"orvix_rowid_"_s;

int adoDefinedSize(const ColumnType &type)
{
    switch (type.type) {
    case AdoType::VarWChar: return type.size;
    case AdoType::SmallInt: return 2;
    case AdoType::Integer: return 4;
    case AdoType::UnsignedTinyInt: return 1;
    case AdoType::Double: return 8;
    case AdoType::Date: return 8;
    case AdoType::Boolean: return 2;
    case AdoType::LongVarWChar: return 536870910;
    case AdoType::LongVarBinary: return 1073741823;
    case AdoType::Empty: return 0;
    }
    return 0;
}

// The stored size is a length only for VarWChar; for the other types it is a size in bytes, such
// as 4 for Integer, and must not be taken as a text limit.
ColumnType columnTypeOf(const FieldInfo &f)
{
    return ColumnType{f.type, f.type == AdoType::VarWChar ? f.definedSize : 0};
}

// The table after the first "from" of a select, when the statement reads one
// table plainly enough for its rows to be written back by row id.
QString writableTableOf(const QString &sql)
{
    static const QRegularExpression select(u"^\\s*select\\s+(distinct\\s)?"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression from(u"\\sfrom\\s+\"?([A-Za-z_][A-Za-z0-9_]*)\"?\\s*(,|\\bjoin\\b)?"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression grouped(u"\\b(group\\s+by|union)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    // DISTINCT, GROUP BY and UNION can fold several table rows into one result row, which then has
    // no single row id to write to. The empty name makes requery read the statement as it stands,
    // without row ids.
    const auto s = select.match(sql);
    if (!s.hasMatch() || !s.captured(1).isEmpty() || grouped.match(sql).hasMatch())
        return QString();
    const auto f = from.match(sql);
    if (!f.hasMatch())
        return QString();
    return f.captured(1);
}

} // namespace

std::shared_ptr<Recordset> Recordset::open(Connection &connection, const QString &sql, const QVariantList &params)
{
    auto rs = std::make_shared<Recordset>();
    rs->m_connection = &connection;
    rs->m_source = sql;
    rs->m_params = params;
    // Runs the query before the recordset is handed out, so a failing statement throws here. The
    // statement and its parameters are kept for later requeries.
    rs->requery();
    return rs;
}

std::shared_ptr<Recordset> Recordset::fromRows(std::vector<FieldInfo> fields, std::vector<std::vector<QVariant>> rows)
{
    auto rs = std::make_shared<Recordset>();
    rs->m_fields = std::move(fields);
    for (auto &values : rows) {
        // Short rows are filled up with null values and long ones cut, so that an index accepted
        // by field() is also valid in each row's values.
        values.resize(rs->m_fields.size());
        rs->m_rows.push_back(
            Row{rs->m_nextMark++, 0, QList<QVariant>(std::make_move_iterator(values.begin()),
                                                     std::make_move_iterator(values.end()))});
        // Frees the emptied source row at once instead of holding the whole outer list's memory
        // until the end.
        std::vector<QVariant>().swap(values);
    }
    rs->m_open = true;
    return rs;
}

void Recordset::load(const QString &sql, bool hasRowId)
{
    const QString table = writableTableOf(m_source);
    std::vector<FieldInfo> fields;
    std::vector<Row> rows;
    const auto describe = [&](std::vector<ResultColumn> &&columns) {
        // Column 0 is the added row id when there is one, so the fields start at 1.
        for (size_t i = hasRowId ? 1 : 0; i < columns.size(); ++i) {
            const ResultColumn &c = columns[i];
            FieldInfo f;
            f.name = c.name;
            f.type = c.type.type;
            f.definedSize = adoDefinedSize(c.type);
            // Only a column that comes straight from the writable table gets its table name. A
            // computed column, or one of another joined table, keeps it empty, and setValue
            // refuses it for that reason.
            if (hasRowId && !c.originColumn.isEmpty() && c.table.compare(table, Qt::CaseInsensitive) == 0) {
                f.table = c.table;
                f.originColumn = c.originColumn;
            }
            fields.push_back(f);
        }
    };
    // Marks go on from the last one used instead of starting again, so a bookmark taken before a
    // requery matches no row after it, rather than a wrong one. The count is local until the read
    // has succeeded.
    Bookmark mark = m_nextMark;
    // Each row's list is kept as read: a copy of its values, or a second
    // list a row, would cost as much as reading it.
    m_connection->forEachRowList(sql, m_params, describe, [&](QList<QVariant> &&values) {
        Row row;
        row.mark = mark++;
        if (hasRowId) {
            row.rowId = values.front().toLongLong();
            values.removeFirst();
        }
        row.values = std::move(values);
        rows.push_back(std::move(row));
    });
    // A statement that fails leaves the rows as they were.
    m_hasRowId = hasRowId;
    m_nextMark = mark;
    m_fields = std::move(fields);
    m_rows = std::move(rows);
}

void Recordset::requery()
{
    if (!m_connection)
        throw OrvixError(u"The recordset is not connected to a database"_s);
    // The current row's id must be taken now, before load replaces the rows; 0 means there is no
    // row to come back to. An open edit is dropped by the next lines, not saved as a move would
    // save it.
    const qint64 keepRowId = (m_open && !eof() && !bof() && !m_onDeletedGap) ? rowId() : 0;
    m_editMode = EditMode::None;
    m_onDeletedGap = false;

    const QString table = writableTableOf(m_source);
    bool loaded = false;
    if (!table.isEmpty()) {
        // Read each row's id with it, so that changes can be written by row id.
        static const QRegularExpression select(u"^\\s*select\\s"_s, QRegularExpression::CaseInsensitiveOption);
        const auto m = select.match(m_source);
        // The row id goes in straight after the select word: "select Name from Rooms" becomes a
        // select of the Rooms row id, then Name, from Rooms. The rest of the statement is
        // unchanged, so the parameters still fit.
        const QString withRowId = m_source.left(m.capturedEnd()) + QuoteIdentifier(table) + u".rowid AS "_s
                                  + kRowIdColumn + u", "_s + m_source.mid(m.capturedEnd());
        try {
            load(withRowId, true);
            loaded = true;
        } catch (const DatabaseError &) {
            // Not a plain table (a view, say): read it without row ids.
        }
    }
    // A statement that is itself at fault fails here a second time, and now the error reaches the
    // caller.
    if (!loaded)
        load(m_source, false);
    m_open = true;
    m_position = 0;
    // Puts the cursor back on the same row, wherever the new order has it. If that row is gone,
    // the cursor stays on the first.
    if (keepRowId) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].rowId == keepRowId) {
                m_position = int(i);
                break;
            }
        }
    }
}

void Recordset::close()
{
    // An edit still open is dropped, not written. The fields are kept, so their names and types
    // can be read after closing, while reading a current value throws.
    if (m_editMode != EditMode::None)
        cancelUpdate();
    m_open = false;
    m_rows.clear();
    m_position = 0;
    m_onDeletedGap = false;
}

bool Recordset::eof() const
{
    // With no rows both eof and bof are true, whatever the position.
    return m_rows.empty() || m_position >= int(m_rows.size());
}

bool Recordset::bof() const
{
    return m_rows.empty() || m_position < 0;
}

int Recordset::absolutePosition() const
{
    return (eof() || bof()) ? -1 : m_position;
}

void Recordset::moveFirst()
{
    // Saving comes before the position changes, since update stores an edited row at m_position.
    // If the save throws, the cursor has not moved and the edit is still open; the other moves
    // follow the same order.
    if (m_editMode != EditMode::None)
        update();
    m_onDeletedGap = false;
    m_position = 0;
}

void Recordset::moveLast()
{
    if (m_editMode != EditMode::None)
        update();
    m_onDeletedGap = false;
    m_position = m_rows.empty() ? 0 : int(m_rows.size()) - 1;
}

void Recordset::moveNext()
{
    if (m_editMode != EditMode::None)
        update();
    // After a delete the following row has already slid into the current position, so this step
    // only clears the gap. With index 1 of five rows deleted, the old index 2 is now at 1, and
    // adding one would skip it.
    if (m_onDeletedGap) {
        m_onDeletedGap = false;
        return;
    }
    if (eof())
        throw OrvixError(u"Either BOF or EOF is True, or the current record has been deleted."_s);
    ++m_position;
}

void Recordset::movePrevious()
{
    if (m_editMode != EditMode::None)
        update();
    // Going back needs no such exception: the row before the gap is still at the position less
    // one.
    m_onDeletedGap = false;
    if (bof())
        throw OrvixError(u"Either BOF or EOF is True, or the current record has been deleted."_s);
    --m_position;
}

void Recordset::moveTo(int position)
{
    if (m_editMode != EditMode::None)
        update();
    m_onDeletedGap = false;
    // Any number is accepted and held between -1, where bof is true, and the row count, where eof
    // is true.
    m_position = position < 0 ? -1 : std::min(position, int(m_rows.size()));
}

const FieldInfo &Recordset::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw OrvixError(u"Item cannot be found in the collection corresponding to the requested name or ordinal."_s);
    return m_fields[size_t(index)];
}

int Recordset::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const Recordset::Row &Recordset::currentRow() const
{
    // The pending row comes before the other checks, so reads see unsaved changes, and a row begun
    // with addNew can be read even when the list is empty or the cursor is at its end.
    if (m_editMode != EditMode::None)
        return m_pending;
    if (!m_open)
        throw OrvixError(u"Operation is not allowed when the object is closed."_s);
    if (m_onDeletedGap)
        throw OrvixError(u"Row handle referred to a deleted row or a row marked for deletion."_s);
    if (eof() || bof())
        throw OrvixError(u"Either BOF or EOF is True, or the current record has been deleted."_s);
    return m_rows[size_t(m_position)];
}

Recordset::Row &Recordset::currentRow()
{
    // Shares the checks of the const version; the cast is allowed because this overload runs only
    // on a recordset that is not const.
    return const_cast<Row &>(static_cast<const Recordset *>(this)->currentRow());
}

QVariant Recordset::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw OrvixError(u"Item cannot be found in the collection corresponding to the requested name or ordinal: "_s
                         + name);
    return value(index);
}

QVariant Recordset::value(int index) const
{
    return valueRef(index);
}

const QVariant &Recordset::valueRef(int index) const
{
    // Called only for its range check, which throws on a bad index. The reference returned below
    // points into the row itself, so it must not be kept across a move, an edit or a requery.
    field(index);
    return currentRow().values.at(index);
}

QVariant Recordset::valueAt(int row, int index) const
{
    return valueRefAt(row, index);
}

const QVariant &Recordset::valueRefAt(int row, int index) const
{
    field(index);
    if (row < 0 || row >= int(m_rows.size()))
        throw OrvixError(u"Either BOF or EOF is True, or the current record has been deleted."_s);
    // The row being edited answers with its pending values, as valueRef does. A row being added
    // has no index until update appends it, so it cannot be reached here.
    if (m_editMode == EditMode::InProgress && row == m_position)
        return m_pending.values.at(index);
    return m_rows[size_t(row)].values.at(index);
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw OrvixError(u"Item cannot be found in the collection corresponding to the requested name or ordinal: "_s
                         + name);
    setValue(index, value);
}

void Recordset::setCarriedValue(const QString &name, const QVariant &value)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw OrvixError(u"Item cannot be found in the collection corresponding to the requested name or ordinal: "_s
                         + name);
    // The carried mark is remembered for this field until the row is written, because writeRow
    // coerces the value once more and must then apply the same text rule.
    setValue(index, value, TextSize::Carried);
}

void Recordset::setValue(int index, const QVariant &newValue, TextSize size)
{
    const FieldInfo &f = field(index);
    // In a connected recordset a field without a table has no column to be written to. Rows
    // without a connection have no such limit.
    if (m_connection && f.table.isEmpty())
        throw OrvixError(u"The field "_s + f.name + u" cannot be updated."_s);
    const ColumnType type = columnTypeOf(f);
    // Coercing comes before the edit is opened, so a value that throws here leaves the recordset
    // as it was.
    const QVariant stored = coerceForColumn(newValue, type, f.name, size, f.table);
    // The first change copies the current row into the pending one and clears the flags; later
    // changes add to the same copy. The row in the list stays untouched until update, which is
    // what lets cancelUpdate drop the edit.
    if (m_editMode == EditMode::None) {
        const Row &row = currentRow();
        m_pending = row;
        m_pendingChanged.assign(m_fields.size(), false);
        m_pendingCarried.assign(m_fields.size(), false);
        m_editMode = EditMode::InProgress;
    }
    // The coerced value is turned back from its stored form, so that a read of the pending row
    // gets the form readers use. A column without a type has no such conversion and keeps the
    // value as coerced.
    m_pending.values[index] = type.type == AdoType::Empty ? stored : valueFromStorage(stored, type);
    m_pendingChanged[size_t(index)] = true;
    m_pendingCarried[size_t(index)] = size == TextSize::Carried;
}

void Recordset::addNew()
{
    if (!m_open)
        throw OrvixError(u"Operation is not allowed when the object is closed."_s);
    if (m_editMode != EditMode::None)
        update();
    // A connected recordset read without row ids could not address the new row afterwards, so
    // adding is refused before anything is begun.
    if (m_connection && !m_hasRowId)
        throw OrvixError(u"Cannot add rows to this recordset."_s);
    m_pending = Row{};
    m_pending.values.resize(m_fields.size());
    // Booleans start as false and the other fields as null. These starting values are not flagged
    // as changed, so the INSERT leaves them out and the table's own defaults apply there.
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].type == AdoType::Boolean)
            m_pending.values[i] = QVariant(false);
    }
    m_pendingChanged.assign(m_fields.size(), false);
    m_pendingCarried.assign(m_fields.size(), false);
    m_editMode = EditMode::Add;
}

void Recordset::ensureWritable() const
{
    if (m_connection && !m_hasRowId)
        throw OrvixError(u"Cannot update this recordset: its rows do not come from one table."_s);
}

void Recordset::writeRow(Row &row, bool insert)
{
    if (!m_connection)
        return;
    ensureWritable();
    QStringList columns;
    QVariantList params;
    QString table;
    // Each value is held to its column here, a carried text alone kept whole.
    TextSize size = TextSize::Binds;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // Only fields set during this edit are written. Their tables agree, since load names no
        // table but the writable one.
        if (!m_pendingChanged[i] || m_fields[i].table.isEmpty())
            continue;
        // The size rule goes to execute for the whole statement, so one carried value makes it
        // Carried; the other values have still been held to their columns one by one below.
        if (m_pendingCarried[i])
            size = TextSize::Carried;
        table = m_fields[i].table;
        columns.append(QuoteIdentifier(m_fields[i].originColumn));
        params.append(coerceForColumn(row.values.at(qsizetype(i)), columnTypeOf(m_fields[i]), m_fields[i].name,
                                      m_pendingCarried[i] ? TextSize::Carried : TextSize::Binds, m_fields[i].table));
    }
    // A new row with no field set has not named a table yet, so it is taken from the statement.
    if (table.isEmpty())
        table = baseTable();
    if (insert) {
        // An INSERT with an empty column list is not valid, so a row with nothing set needs this
        // form.
        if (columns.isEmpty()) {
            m_connection->execute(u"INSERT INTO "_s + QuoteIdentifier(table) + u" DEFAULT VALUES"_s);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks.append(u"?"_s);
            m_connection->execute(u"INSERT INTO "_s + QuoteIdentifier(table) + u" ("_s + columns.join(u", "_s)
                                      + u") VALUES ("_s + marks.join(u", "_s) + u')',
                                  params, size);
        }
        // Must be read before another insert on the same connection replaces it; later updates and
        // deletes of this row rely on it.
        row.rowId = m_connection->lastInsertRowId();
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &c : columns)
            sets.append(c + u" = ?"_s);
        // The id goes last to match the last mark: with Name and Size changed, the marks are Name,
        // Size and rowid, in that order. When no field was changed, no statement is run.
        params.append(row.rowId);
        m_connection->execute(u"UPDATE "_s + QuoteIdentifier(table) + u" SET "_s + sets.join(u", "_s)
                                  + u" WHERE rowid = ?"_s,
                              params, size);
    }
}

QString Recordset::baseTable() const
{
    return writableTableOf(m_source);
}

void Recordset::update()
{
    if (m_editMode == EditMode::None)
        return;
    const bool insert = m_editMode == EditMode::Add;
    // The database is written first. If that throws, the pending row and the edit mode remain, so
    // the caller can correct the values or call cancelUpdate.
    writeRow(m_pending, insert);
    if (insert) {
        // A new row goes to the end and becomes the current one, whatever order or condition the
        // select has; a requery puts it where the statement does, or leaves it out.
        m_pending.mark = m_nextMark++;
        m_rows.push_back(m_pending);
        m_position = int(m_rows.size()) - 1;
    } else {
        m_rows[size_t(m_position)] = m_pending;
    }
    m_editMode = EditMode::None;
    m_onDeletedGap = false;
}

void Recordset::cancelUpdate()
{
    // The position is not touched, so after a cancelled addNew the row that was current before is
    // current again.
    m_editMode = EditMode::None;
    m_pending = Row{};
}

void Recordset::deleteCurrent()
{
    // Open changes are dropped instead of saved, so that currentRow below gives the row of the
    // list and not the pending one.
    if (m_editMode != EditMode::None)
        cancelUpdate();
    const Row &row = currentRow();
    if (m_connection) {
        ensureWritable();
        // The row leaves the list only after the database has accepted the delete; a failure
        // leaves both as they were.
        m_connection->execute(u"DELETE FROM "_s + QuoteIdentifier(baseTable()) + u" WHERE rowid = ?"_s, {row.rowId});
    }
    m_rows.erase(m_rows.begin() + m_position);
    // The position now holds the next row, but the gap makes currentRow throw until a move, so a
    // caller cannot take that row for the deleted one.
    m_onDeletedGap = true;
}

Recordset::Bookmark Recordset::bookmark() const
{
    // A mark belongs to the row, not to its position, so it still finds the row after others have
    // been added or deleted.
    return currentRow().mark;
}

bool Recordset::setBookmark(Bookmark mark)
{
    if (m_editMode != EditMode::None)
        update();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].mark == mark) {
            m_position = int(i);
            m_onDeletedGap = false;
            return true;
        }
    }
    // An unknown mark leaves the cursor where it was, though an open edit has been saved by then.
    return false;
}

bool Recordset::find(const std::function<bool(const Recordset &)> &match)
{
    if (m_editMode != EditMode::None)
        update();
    if (m_position < 0)
        m_position = 0;
    m_onDeletedGap = false;
    // The search begins with the current row, so a caller looking for the next match must call
    // moveNext first. The cursor moves as it goes, since match reads the row through this
    // recordset; with no match it ends at eof.
    for (; m_position < int(m_rows.size()); ++m_position) {
        if (match(*this))
            return true;
    }
    return false;
}

qint64 Recordset::rowId() const
{
    return currentRow().rowId;
}

qint64 Recordset::rowIdAt(int row) const
{
    return row >= 0 && row < RecordCount() ? m_rows[size_t(row)].rowId : 0;
}

void Recordset::detach()
{
    // From here on changes stay in memory, because writeRow returns early without a connection,
    // and requery throws.
    m_connection = nullptr;
}

std::shared_ptr<Recordset> Recordset::detachedCopy() const
{
    // The copy gets no connection, and an edit still open is left behind: it holds the rows as
    // last saved. Marks and their counter are copied together, so bookmarks of the original work
    // in the copy and rows added there get unused marks.
    auto copy = std::make_shared<Recordset>();
    copy->m_source = m_source;
    copy->m_open = m_open;
    copy->m_hasRowId = m_hasRowId;
    copy->m_fields = m_fields;
    copy->m_rows = m_rows;
    copy->m_nextMark = m_nextMark;
    return copy;
}

} // namespace orvix::core
