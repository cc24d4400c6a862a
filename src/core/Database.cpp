/*
 * Keeps the open adventure in one shared state: its path, key, connection and numbered table
 * slots. OpenTable builds a slot's statement and stores the recordset, which SlotRecordset then
 * hands out; the connection is opened on demand by AdventureConnection. Opening tries a short list
 * of candidate keys, and the same list serves FindDatabaseKey and, through it, ReKeyDatabase.
 * DatabasePath must be set before anything needs the connection, otherwise OpenConnection throws.
 */
#include "Database.h"

#include "FileReplace.h"
#include "PromptService.h"
#include "Routines.h"
#include "TableCatalogue.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

DatabaseState &instance()
{
    static DatabaseState state;
    return state;
}

// Slots count from 1. The arrays have an element 0, but it is not a slot, so 0 is refused like 36.
void checkSlot(int slot)
{
    if (slot < 1 || slot > SlotCount)
        throw OrvixError(u"Subscript out of range: table slot "_s + QString::number(slot));
}

} // namespace

DatabaseState &databaseState()
{
    return instance();
}

void resetDatabaseState()
{
    DatabaseState &s = instance();
    // Recordsets are closed first because the assignment below replaces the connection before the
    // recordsets, in the order the members are declared.
    for (auto &rs : s.SlotRecordsets) {
        if (rs)
            rs->close();
    }
    s = DatabaseState{};
}

QString DerivedPassword(const QString &path)
{
    // completeBaseName drops just the last extension, so a file "My.Game.ext" is keyed from
    // "My.Game". Renaming the file therefore changes the key this gives.
    return StringFunctions(QFileInfo(LandingPath(path)).completeBaseName(), u"scramblec"_s);
}

namespace {

// The keys an adventure may have, in the order they are tried: the one in
// use, its file's own, the one earlier versions gave a file made through a
// link (its link's name), none.
QStringList candidateKeys(const QString &current, const QString &path)
{
    QStringList keys{current, DerivedPassword(path),
                     StringFunctions(QFileInfo(path).completeBaseName(), u"scramblec"_s), QString()};
    // The first of equal keys stays, so the order of trial is kept and no key is tried twice.
    keys.removeDuplicates();
    return keys;
}

} // namespace

// OpenConnection either leaves the connection open or throws, so a returned reference is to an
// open connection. CloseDatabase closes that object without destroying it; resetDatabaseState
// destroys it.
Connection &AdventureConnection()
{
    DatabaseState &s = instance();
    if (!s.AdventureConnection)
        s.AdventureConnection = std::make_unique<Connection>();
    if (!s.AdventureConnection->isOpen())
        OpenConnection();
    return *s.AdventureConnection;
}

void OpenConnection()
{
    DatabaseState &s = instance();
    if (!s.AdventureConnection)
        s.AdventureConnection = std::make_unique<Connection>();
    if (s.DatabasePath.isEmpty())
        throw OrvixError(u"No adventure database is open."_s);

    // The list is built before the loop, which overwrites DatabasePassword with each key it tries.
    // On success that field therefore holds the key that worked.
    const QStringList keys = candidateKeys(s.DatabasePassword, s.DatabasePath);
    for (const QString &key : keys) {
        QString error;
        s.DatabasePassword = key;
        const auto status = s.AdventureConnection->open(s.DatabasePath, s.DatabasePassword, &error);
        if (status == Connection::OpenStatus::Ok) {
            s.AdventureFolder = QFileInfo(s.DatabasePath).absolutePath();
            return;
        }
        // Another key can help only when the key was the trouble; for any other status the cause
        // is raised at once.
        if (status != Connection::OpenStatus::WrongKey)
            throw OrvixError(error);
    }
    const QString message =
        u"Tried opening DB three times with no results\n\n"_s
        + u"An adventure's key comes from its file name, so an adventure renamed outside Orvix does not "
          u"open under its new name. Give it back its old name, open it, and save it under the new name "
          u"with File > Save As."_s;
    prompts().message(message, u"Error"_s, PromptButtons::Ok, PromptIcon::Critical);
    OrvixError refused(message);
    refused.markShown();
    throw refused;
}

void CloseDatabase()
{
    DatabaseState &s = instance();
    if (s.DatabasePath.isEmpty())
        return;
    // Runs while the connection and recordsets are still open, so the callback can still end an
    // edit on them.
    if (s.BeforeClose)
        s.BeforeClose();
    if (s.AdventureConnection)
        s.AdventureConnection->close();
    // Closed recordsets stay in their slots; SlotRecordset refuses them until OpenTable opens the
    // slot again.
    for (int slot = 1; slot <= SlotCount; ++slot) {
        RecordsetPtr &rs = s.SlotRecordsets[slot];
        if (rs && rs->isOpen()) {
            if (rs->editMode() != Recordset::EditMode::None)
                rs->cancelUpdate();
            rs->close();
        }
    }
}

// Tries each candidate on a connection of its own, after closing an adventure that is open.
// DatabasePassword is read but not changed, *key is written only on success and *error only on
// failure.
bool FindDatabaseKey(const QString &path, QString *key, QString *error)
{
    DatabaseState &s = instance();
    if (s.AdventureConnection && s.AdventureConnection->isOpen())
        CloseDatabase();
    QString lastError;
    for (const QString &candidate : candidateKeys(s.DatabasePassword, path)) {
        Connection probe;
        const auto status = probe.open(path, candidate, &lastError);
        if (status == Connection::OpenStatus::Ok) {
            if (key)
                *key = candidate;
            return true;
        }
        if (status != Connection::OpenStatus::WrongKey)
            break;
    }
    if (error)
        *error = lastError;
    return false;
}

// The file is exported only when its present key differs from the derived one. DatabasePassword
// changes after that has succeeded, so a failure leaves it as it was, and the next OpenConnection
// tries the new key first.
bool ReKeyDatabase(const QString &path, QString *error)
{
    DatabaseState &s = instance();
    const QString wanted = DerivedPassword(path);
    QString current;
    if (!FindDatabaseKey(path, &current, error))
        return false;
    if (current != wanted && !ExportWithKey(path, current, wanted, error))
        return false;
    s.DatabasePassword = wanted;
    return true;
}

// Closes what the slot had open, records the statement's parts in the slot table and runs the
// whole. For a table T with condition "a = ?" and order "b" the statement reads "Select * from T
// where a = ? order by b", give or take a space. An empty order falls back on the slot's default.
void OpenTable(int slot, const QString &fields, const QString &where, const QString &order,
               const QVariantList &params)
{
    checkSlot(slot);
    const SlotInfo &def = SlotCatalogue(slot);
    if (def.opensNothing)
        return;

    DatabaseState &s = instance();
    Connection &connection = AdventureConnection();
    RecordsetPtr &current = s.SlotRecordsets[slot];
    if (current && current->isOpen())
        current->close();

    const QString fieldList = (fields == u"def"_s || fields == u"default"_s) ? u"*"_s : fields;
    // An empty condition or order counts as none rather than leaving a dangling keyword.
    const QString wherePart = where.isEmpty() ? QString() : u" where "_s + where;
    const QString orderText = order.isEmpty() ? DefaultSortOrder(slot) : order;
    const QString orderPart = orderText.isEmpty() ? QString() : u" order by "_s + orderText;

    TableSlot &ts = s.TableSlots[slot];
    ts.SelectPart = u"Select "_s + fieldList;
    ts.WherePart = wherePart;
    ts.OrderPart = orderPart;
    // For these slots `fields` already contains the from part, so no table is added: "* from
    // characters" becomes "Select * from characters".
    const bool freeView = slot >= 22 && slot <= 25;
    ts.Statement = freeView ? ts.SelectPart + u' ' + wherePart + orderPart
                            : ts.SelectPart + u" from "_s + QString::fromUtf16(def.table) + u' ' + wherePart
                                  + orderPart;
    // The table name is taken from the statement as the word after "from"; runs of spaces are
    // squeezed first so that counting words by single spaces works.
    if (freeView) {
        const QString compact = StringFunctions(ts.SelectPart, u"compress,trim"_s);
        const int index = ItemIndex(u"from"_s, u" "_s, compact);
        ts.TableName = GetField(index + 1, u" "_s, compact);
    }
    // `current` refers to the array element, so this fills the slot. If opening throws, the slot
    // keeps its old, closed recordset, while the slot table already holds the new statement.
    current = Recordset::open(connection, ts.Statement, params);
}

RecordsetPtr SlotRecordsetPtr(int slot)
{
    checkSlot(slot);
    return instance().SlotRecordsets[slot];
}

Recordset &OpenAdventureRow()
{
    OpenTable(Slot::Adventure, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::Adventure);
    rs.moveFirst();
    return rs;
}

// The slot owns the recordset, so the reference holds until OpenTable puts another in the same
// slot. A caller that must keep it longer takes SlotRecordsetPtr, which shares ownership.
Recordset &SlotRecordset(int slot)
{
    RecordsetPtr rs = SlotRecordsetPtr(slot);
    if (!rs || !rs->isOpen())
        throw OrvixError(u"Operation is not allowed when the object is closed: table slot "_s + QString::number(slot));
    return *rs;
}

TableSlot &TableSlots(int slot)
{
    checkSlot(slot);
    return instance().TableSlots[slot];
}

void ClearTableSlots()
{
    for (TableSlot &ts : instance().TableSlots)
        ts = TableSlot{};
}

// Checks each comma-separated part against the table's schema, opening the connection if needed.
// "vocnum DESC, word" passes when both are columns; "vocnum desc word" fails for its three words,
// and an expression fails because it names no column.
bool IsValidSortOrder(const QString &table, const QString &order)
{
    if (order.trimmed().isEmpty())
        return false;
    Connection &c = AdventureConnection();
    for (const QString &part : order.split(u',')) {
        const QStringList words = part.simplified().split(u' ');
        if (words.isEmpty() || words.size() > 2 || !c.column(table, words.first()))
            return false;
        if (words.size() == 2 && words.at(1).compare(u"asc"_s, Qt::CaseInsensitive) != 0
            && words.at(1).compare(u"desc"_s, Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString VocabularyViewOrder()
{
    const QString order = instance().VocabularyOrder;
    // The view's default, the order DatabaseState starts with.
    return IsValidSortOrder(u"Vocabulary"_s, order) ? order : u"voctypen, vocnum, word"_s;
}

// Only caption, name and tree order are copied, so the statement parts of a slot survive. An error
// in a row leaves the rows before it copied.
void FillTableSlots()
{
    DatabaseState &s = instance();
    OpenTable(Slot::Databases, u"def"_s);
    Recordset &rs = SlotRecordset(Slot::Databases);
    auto copy = [&](int target, const QString &caption, const QString &name, int order) {
        TableSlot &ts = s.TableSlots[target];
        ts.TreeCaption = caption;
        ts.TableName = name;
        ts.TreeOrder = order;
    };
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant num = rs.value(u"dbnum"_s);
        const QVariant name = rs.value(u"dbname"_s);
        const QVariant caption = rs.value(u"dbtreename"_s);
        const QVariant order = rs.value(u"dbtreesort"_s);
        // Without this check a Null would quietly become 0 or an empty text.
        if (num.isNull() || name.isNull() || caption.isNull() || order.isNull())
            throw OrvixError(u"Invalid use of Null in the table catalogue"_s);
        const int n = num.toInt();
        checkSlot(n);
        // The first row numbered 6 fills slots 6 and 16; a later one changes neither while they
        // have names. Running this again without ClearTableSlots keeps those names too.
        if (!(n == 6 && !s.TableSlots[6].TableName.isEmpty()))
            copy(n, caption.toString(), name.toString(), order.toInt());
        // Slots 21 and 19 show the same tables as 1 and 12, so they take those rows' entries.
        if (n == 1)
            copy(21, caption.toString(), name.toString(), order.toInt());
        if (n == 6 && s.TableSlots[16].TableName.isEmpty())
            copy(16, caption.toString(), name.toString(), order.toInt());
        if (n == 12)
            copy(19, caption.toString(), name.toString(), order.toInt());
    }
    // Set after the loop so that a catalogue row for slot 3 cannot override it; the tree order
    // from such a row stays.
    s.TableSlots[3].TreeCaption = u"Tones used in Beep"_s;
    s.TableSlots[3].TableName = u"Sounds"_s;
}

} // namespace orvix::core
