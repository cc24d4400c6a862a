/*
 * Moves records that share a key to new keys, one record at a time. The user's selection is
 * checked, looked up by FindKeyRows, and the rows found are given to a KeyChangeSession, which
 * works on its own copy of them. The session keeps the key, row id and values each row came with,
 * so edits in the copy can be told from the original state. checkChangedKeys reports the first
 * edited key it refuses, and doUpdate then writes the changed rows and deletes the old ones.
 * Queries go through shared table slots, so opening a slot replaces what it held.
 */
#include "KeyChange.h"

#include "core/SharedWindows.h"
#include "RepairSql.h"

#include "core/Article.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/PromptService.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "adventure/SystemNumbers.h"
#include "adventure/TypeRanges.h"

#include <QRegularExpression>

#include <array>
#include <set>

using namespace Qt::Literals::StringLiterals;
using namespace orvix::core;

namespace orvix::repair {

namespace {

// The tables whose key the program keeps unique, from the catalogue.
const std::array<KeyTable, 9> &keyTables()
{
    // Built once, on the first call. FindKeyTable hands out pointers into this array and a session
    // keeps one, so the array must stay in place and unchanged.
    static const std::array<KeyTable, 9> tables = [] {
        std::array<KeyTable, 9> t;
        for (size_t i = 0; i < t.size(); ++i) {
            const SlotInfo &info = SlotCatalogue(UniqueKeySlots()[i]);
            // A table without a content column gets a null string here.
            t[i] = {SlotTableLower(info.number), info.number, QString::fromUtf16(info.keyColumn),
                    info.contentColumn ? QString::fromUtf16(info.contentColumn) : QString()};
        }
        return t;
    }();
    return tables;
}

bool isNumber(const QString &text)
{
    // Takes a sign, decimals and blanks around the number: " -12 ", "3." and ".5" pass, while ".",
    // "1e5" and an empty text do not.
    static const QRegularExpression number(u"^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"_s);
    return number.match(text).hasMatch();
}

// A number as typed, bound as a whole number when it is one.
QVariant numberValue(const QString &text)
{
    // "12" is bound as the integer 12 and "12.5" as a double. A whole number too large for 64 bits
    // also falls through to the double.
    bool whole = false;
    const qlonglong n = text.trimmed().toLongLong(&whole);
    return whole ? QVariant(n) : QVariant(text.trimmed().toDouble());
}

bool isProcess(const QString &table)
{
    return table.compare(u"processtables"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

const KeyTable *FindKeyTable(const QString &tableName)
{
    for (const KeyTable &t : keyTables()) {
        if (t.name.compare(tableName.trimmed(), Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QStringList KeyChangeTableNames()
{
    // This list comes from the data dictionary, while FindKeyTable goes by the catalogue, so a
    // name listed here must still pass CheckSelection.
    OpenTable(Slot::Tables, u"*"_s, u"allowkeychg='Y' and export=1"_s, u"tablenum"_s);
    QStringList names;
    for (Recordset &rs = SlotRecordset(Slot::Tables); !rs.eof(); rs.moveNext())
        names << rs.text(u"TableName"_s);
    return names;
}

QString CheckKeyText(const QString &text)
{
    // An empty result means the text is accepted; the other Check functions answer the same way.
    if (text.isEmpty())
        return u"No key specified"_s;
    return isNumber(text) ? QString() : u"Key is not numeric"_s;
}

QString CheckProcessText(const QString &text)
{
    if (text.isEmpty())
        return u"No process Number specified"_s;
    return isNumber(text) ? QString() : u"Process Number is not numeric"_s;
}

QString CheckWordText(const QString &text, int wordNumber)
{
    return text.isEmpty() ? u"Word "_s + QString::number(wordNumber) + u" is not specified"_s : QString();
}

QString CheckSelection(const KeySelection &s)
{
    if (s.table.isEmpty())
        return u"Must make a Table Selection"_s;
    if (!FindKeyTable(s.table))
        return u"Key Change cannot change the keys of "_s + s.table;
    if (!isProcess(s.table))
        return CheckKeyText(s.key);
    // The refusals are tried in the order of the list, so with several bad fields the user is told
    // of the process number first, then word 1, then word 2.
    for (const QString &refusal :
         {CheckProcessText(s.process), CheckWordText(s.word1, 1), CheckWordText(s.word2, 2)}) {
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

QString SelectionText(const KeySelection &s)
{
    // For a process this gives, for example, estype=5 and w1 = 'GET' and w2 = 'LAMP'. FindKeyRows
    // does not use this text; it binds the values itself.
    if (isProcess(s.table))
        return u"estype="_s + s.process + u" and w1 = '"_s + s.word1 + u"' and w2 = '"_s + s.word2 + u"'"_s;
    const KeyTable *t = FindKeyTable(s.table);
    return (t ? t->keyColumn : QString()) + u'=' + s.key;
}

RecordsetPtr FindKeyRows(const KeySelection &s)
{
    // Null stands for a refused selection as well as for no matching row; CheckSelection tells the
    // two apart. Passing it also guarantees that the table pointer below is not null.
    if (!CheckSelection(s).isEmpty())
        return nullptr;
    const KeyTable *t = FindKeyTable(s.table);
    if (isProcess(s.table))
        OpenTable(Slot::Free1, u"* from processtables"_s, u"estype = ? and w1 = ? and w2 = ?"_s, u"canum"_s,
                  {numberValue(s.process), s.word1, s.word2});
    else
        OpenTable(Slot::Free1, u"* from "_s + t->name, t->keyColumn + u" = ?"_s, t->keyColumn, {numberValue(s.key)});
    RecordsetPtr rows = SlotRecordsetPtr(Slot::Free1);
    return rows && rows->RecordCount() > 0 ? rows : nullptr;
}

int &CaNumTries()
{
    // One count for the whole run of the program, shared by all sessions. It is returned by
    // reference so that a caller can set it back.
    static int tries = 0;
    return tries;
}

QString UnusedCaNumsText()
{
    const QueryResult r = sql::Db().query(u"SELECT canum FROM processtables WHERE canum>=0"_s);
    const qint64 n = qint64(r.rows.size());
    std::set<qint64> used;
    for (const auto &row : r.rows)
        used.insert(row[0].toLongLong());
    // Only numbers below the row count are offered. With the keys 0, 1, 1, 4 there are four rows,
    // so 0 to 3 are tried and 2 and 3 are listed.
    QStringList unused;
    for (qint64 k = 0; k < n; ++k) {
        if (!used.count(k))
            unused << QString::number(k);
    }
    QString text = u"You have made 3 tries to find an unused CaNum.  Below are a list of UnUsed CaNums.\r\n"_s;
    AppendLine(text, u"Keep in mind that most duplicate keys are caused by the first key on a view being "
                     u"overwritten. A record's correct key should be low.\r\n"_s);
    return text + unused.join(u", "_s);
}

KeyChangeSession::KeyChangeSession(const Recordset &found, const QString &tableName)
    : m_rows(found.detachedCopy()), m_table(FindKeyTable(tableName))
{
    // An unknown table leaves m_saved empty and m_table null. Methods that use m_table without
    // testing it may only be reached after a caller has tested it.
    if (!m_table)
        return;
    for (m_rows->moveFirst(); !m_rows->eof(); m_rows->moveNext()) {
        std::vector<QVariant> values;
        for (int f = 0; f < m_rows->fieldCount(); ++f)
            values.push_back(m_rows->value(f));
        // Entry i of m_saved belongs to row i of m_rows, and the later loops rely on that match.
        // The row id is kept because rows with the same key cannot be told apart by key.
        m_saved.push_back({m_rows->value(m_table->keyColumn).toLongLong(), m_rows->rowId(), std::move(values)});
    }
    m_rows->moveFirst();
}

bool KeyChangeSession::isProcessTable() const
{
    return m_table && m_table->slot == Slot::ProcessTables;
}

QString KeyChangeSession::explanation() const
{
    if (!isProcessTable())
        return QString();
    return u"If the Process Table entry for the duplicate key is at the correct place in the Process Table, give it "
           u"a CaNum which will place it in the correct order, using the CaNum entries. You will be told if that "
           u"CaNum is already used."_s;
}

qint64 KeyChangeSession::savedKey(int position) const
{
    return m_saved.at(size_t(position)).key;
}

int KeyChangeSession::checkChangedCaNums()
{
    if (!isProcessTable())
        return -1;
    // Returns the position of the first refused row and leaves m_rows standing on it; -1 means
    // none was refused.
    for (int i = 0; i < int(m_saved.size()); ++i) {
        m_rows->moveTo(i);
        const QVariant caNum = m_rows->value(u"canum"_s);
        // An unchanged CaNum must be skipped first, since the query would find the row itself. The
        // query looks at CaNum alone, whatever the entry's process and words.
        if (caNum.toLongLong() == m_saved[size_t(i)].key
            || !sql::HasRow(u"SELECT 1 FROM processtables WHERE canum = ?"_s, {caNum}))
            continue;
        ShowError(u"The value "_s + valueToText(caNum) + u" is already used"_s);
        // From the third refusal on, each further one also shows the list of unused numbers, until
        // the count is set back.
        if (++CaNumTries() >= 3) {
            core::sharedWindows().showStatus(u"UnUsed CaNums"_s, UnusedCaNumsText());
        }
        return i;
    }
    return -1;
}

bool LocationNeedsKeyChange()
{
    const int highest = adventure::HighestLocation(coreState().AdventureType);
    // A null scalar means that no location row lies outside the permitted numbers.
    return !sql::Db()
                .scalar(u"SELECT 1 FROM Locations WHERE locnum BETWEEN 252 AND 255 OR locnum < 0 OR locnum > ? "
                        u"LIMIT 1"_s,
                        {highest})
                .isNull();
}

// An object's location 252 to 255 is a place, never a location: a location
// moved there would be taken for that place. Nor does a location leave the
// numbers its adventure's type holds, which every editor keeps to.
bool KeyChangeSession::locationKeyRefused(const QVariant &key) const
{
    bool whole = false;
    const qint64 n = key.toLongLong(&whole);
    if (m_table->slot != Slot::Locations || !whole)
        return false;
    const QString type = core::coreState().AdventureType;
    const int highest = adventure::HighestLocation(type);
    QString reason;
    // The range is tested before the cast to int. Otherwise a key such as 4294967548 could be cut
    // down to 252 and be reported as a place number.
    if (n >= 0 && n <= highest && adventure::IsPlaceCode(int(n)))
        reason = adventure::PlaceNumbersReason();
    else if (n < 0 || n > highest)
        reason = core::WithArticle(type) + u" adventure has locations 0 to "_s + QString::number(highest);
    else
        return false;
    ShowError(u"No location can have a key of "_s + valueToText(key) + u": "_s + reason + u". Give it another key."_s);
    return true;
}

int KeyChangeSession::checkChangedKeys()
{
    if (!m_table)
        return -1;
    if (isProcessTable())
        return checkChangedCaNums();
    // Here only the location rule can refuse a key; whether a key is already taken is left to
    // doUpdate.
    for (int i = 0; i < int(m_saved.size()); ++i) {
        m_rows->moveTo(i);
        const QVariant key = m_rows->value(m_table->keyColumn);
        if (key.toLongLong() != m_saved[size_t(i)].key && locationKeyRefused(key))
            return i;
    }
    return -1;
}

bool KeyChangeSession::newKeyInUse(const QVariant &key) const
{
    // Reads the process and words from the row m_rows stands on, so the caller must move there
    // first.
    if (isProcessTable()) {
        return sql::HasRow(u"SELECT 1 FROM processtables WHERE canum = ? and estype = ? and w1 = ? and w2 = ?"_s,
                           {key, m_rows->value(u"estype"_s), m_rows->text(u"w1"_s), m_rows->text(u"w2"_s)});
    }
    return sql::HasRow(u"SELECT 1 FROM "_s + m_table->name + u" WHERE "_s + m_table->keyColumn + u" = ?"_s, {key});
}

// Stores the row under its new key, every column as the grid holds it, and
// deletes the row it came from by the row id it had when the rows were taken.
void KeyChangeSession::moveRow(int position)
{
    // The condition matches no row, so the slot opens empty, just to take the new record.
    OpenTable(m_table->slot, u"*"_s, u"0 = 1"_s);
    Recordset &target = SlotRecordset(m_table->slot);
    target.addNew();
    const std::vector<QVariant> &taken = m_saved[size_t(position)].values;
    for (int f = 0; f < m_rows->fieldCount(); ++f) {
        const FieldInfo &field = m_rows->field(f);
        // A field without an origin column has no column in the table to be stored in.
        if (field.originColumn.isEmpty())
            continue;
        // A value as it was taken moves whole, byte for byte (a text an
        // upgrade kept longer than its column); one typed in the grid meets
        // its column's rule.
        const QVariant value = m_rows->value(f);
        // The type is compared as well, because QVariant treats numbers of different types as
        // equal, such as the integer 5 and the double 5.0.
        const bool asTaken = size_t(f) < taken.size() && taken[size_t(f)].typeId() == value.typeId()
                             && taken[size_t(f)] == value;
        if (asTaken)
            target.setCarriedValue(field.originColumn, value);
        else
            target.setValue(field.originColumn, value);
    }
    target.update();
    // Deleting by key would also remove the other rows that share the old key; the row id removes
    // just this one.
    sql::Db().execute(u"DELETE FROM "_s + m_table->name + u" WHERE rowid = ?"_s, {m_saved[size_t(position)].rowId});
}

int KeyChangeSession::doUpdate()
{
    if (!m_table)
        return 0;
    int moved = 0;
    Connection::Transaction transaction(AdventureConnection());
    for (int i = 0; i < int(m_saved.size()); ++i) {
        m_rows->moveTo(i);
        const QVariant key = m_rows->value(m_table->keyColumn);
        // The location rule is applied again here, so it holds even when checkChangedKeys was not
        // called first.
        if (key.toLongLong() == m_saved[size_t(i)].key || locationKeyRefused(key))
            continue;
        // The test sees moves made earlier in this loop. If two rows are both given the free key
        // 7, the first is moved and the second is refused and keeps its old key.
        if (newKeyInUse(key)) {
            prompts().message(u"Already a record with a key of "_s + valueToText(key), QString());
            continue;
        }
        moveRow(i);
        ++moved;
    }
    // Refused rows do not stop the others: the moves that succeeded are committed together, and
    // the result counts only those.
    transaction.commit();
    return moved;
}

} // namespace orvix::repair
