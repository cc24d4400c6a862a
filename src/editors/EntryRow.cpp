/*
 * Carries one table row through an edit and checks the texts typed for it. An editor calls open(),
 * reads the fields, checks what was typed, and passes StoreEntry a function that sets the changed
 * fields; StoreEntry then stores and closes the row. The row lives in a shared table slot, not in
 * EntryRow, which remembers just the table, key and state. The Refuse functions show their reason
 * and return true, while TypedTextRefusal and LongTextRefusal only build the text.
 */
#include "EntryRow.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/PromptService.h"
#include "core/StoredLetters.h"
#include "core/Recordset.h"
#include "core/TableCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
constexpr int kRowSlot = core::Slot::Free1; // the free view an entry editor owns

core::Recordset *rowSet()
{
    const core::RecordsetPtr rs = core::SlotRecordsetPtr(kRowSlot);
    // The slot can be empty or its recordset closed while m_open is still true, so callers test
    // both.
    return rs && rs->isOpen() ? rs.get() : nullptr;
}

// What one row of `table` is called in the Edit captions ("Message").
QString entryNameOf(const QString &table)
{
    for (int slot = 1; slot <= core::SlotCount; ++slot) {
        const core::SlotInfo &info = core::SlotCatalogue(slot);
        if (info.entryName && core::SlotTableLower(slot) == table.toLower())
            return QString::fromUtf16(info.entryName);
    }
    return u"Entry"_s;
}
} // namespace

EntryRow::~EntryRow()
{
    // An exception leaving a destructor would end the program, so a failed close is swallowed
    // here.
    try {
        close();
    } catch (...) {
        // Closing never matters more than leaving the editor.
    }
}

void EntryRow::open(const QString &table, const QString &keyField, int key)
{
    // Lets go of an earlier row first, and with it an edit that was never stored.
    close();
    core::OpenTable(kRowSlot, u"* from "_s + table, keyField + u" = ?"_s, QString(), {key});
    core::Recordset &rs = core::SlotRecordset(kRowSlot);
    m_table = table;
    m_keyField = keyField;
    m_key = key;
    // Set before the moves below, so that if one of them throws, close() still releases the
    // recordset.
    m_open = true;
    rs.moveFirst();
    m_new = rs.eof();
    if (m_new) {
        rs.addNew();
        // The key goes in directly, past setValue's letter rule, as it is not typed text.
        rs.setValue(keyField, key);
    }
}

QVariant EntryRow::value(const QString &field) const
{
    core::Recordset *rs = m_open ? rowSet() : nullptr;
    if (!rs)
        throw core::OrvixError(u"The entry is not open"_s);
    return rs->value(field);
}

QString EntryRow::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.isNull() ? QString() : v.toString();
}

QString EntryRow::shownText(const QString &field) const
{
    return core::StoredToDisplayNewlines(text(field));
}

void EntryRow::setValue(const QString &field, const QVariant &value)
{
    core::Recordset *rs = m_open ? rowSet() : nullptr;
    if (!rs)
        throw core::OrvixError(u"The entry is not open"_s);
    // What an editor writes is what the author entered: it meets the
    // column's rule for the letter Œ here, as the data layer writes as given.
    rs->setValue(field, core::WithStoredLetterRule(m_table, field, value));
}

void EntryRow::setText(const QString &field, const QString &shown)
{
    // The shown text is converted first, then setValue applies the letter rule to the result.
    setValue(field, TypedAsStored(m_table, field, shown));
}

void EntryRow::store()
{
    core::Recordset *rs = m_open ? rowSet() : nullptr;
    if (!rs)
        throw core::OrvixError(u"The entry is not open"_s);
    // A row that was found by its key is updated without the check for a taken key below.
    if (!m_new) {
        rs->update();
        return;
    }
    // The key was free when the entry was started; another program with the
    // adventure open may have stored it since. The check and the write are
    // one transaction, so no other program can come in between.
    core::Connection &c = core::AdventureConnection();
    core::Connection::Transaction tx(c);
    const QString sql = u"SELECT count(*) FROM "_s + core::QuoteIdentifier(m_table) + u" WHERE "_s
                        + core::QuoteIdentifier(m_keyField) + u" = ?"_s;
    if (c.scalar(sql, {m_key}).toInt() > 0)
        throw core::OrvixError(entryNameOf(m_table) + u' ' + QString::number(m_key)
                               + u" has been stored meanwhile by another program that has this adventure open; "
                                 u"this entry was not stored. Cancel it and add it again: it then gets the next "
                                 u"free number."_s);
    rs->update();
    tx.commit();
    // Changed only after the commit, so a store that failed repeats the key check when tried
    // again.
    m_new = false;
}

void EntryRow::cancel()
{
    // With no edit pending there is nothing to cancel, and the recordset is left alone.
    if (core::Recordset *rs = m_open ? rowSet() : nullptr; rs && rs->editMode() != core::Recordset::EditMode::None)
        rs->cancelUpdate();
}

void EntryRow::close()
{
    // Without this test, a row that was never opened would close whatever recordset another user
    // holds in the slot.
    if (!m_open)
        return;
    cancel();
    if (core::Recordset *rs = rowSet())
        rs->close();
    m_open = false;
}

bool RefuseEntry(const QString &text)
{
    core::prompts().message(text, u"Error"_s, core::PromptButtons::Ok, core::PromptIcon::Critical);
    return true;
}

bool RefuseTypedCharacters(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box)
{
    const QString problem = adventure::TypedCharacterProblem(shown, oneLine, tagsAllowed);
    // RefuseEntry runs only when there is a problem, so an accepted text shows no box.
    return !problem.isEmpty() && RefuseEntry(box + u": "_s + problem + u'.');
}

QString TypedTextRefusal(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box,
                         const QString &table, const QString &column)
{
    QString problem = adventure::TypedCharacterProblem(shown, oneLine, tagsAllowed);
    // The letter is looked at only when the characters passed, so one reason is given at a time.
    if (problem.isEmpty())
        problem = core::LetterOeProblem(table, column, shown);
    if (problem.isEmpty())
        return QString();
    // The reasons may or may not end in a full stop; this avoids a doubled one.
    return box + u": "_s + problem + (problem.endsWith(u'.') ? QString() : u"."_s);
}

bool RefuseTypedText(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box, const QString &table,
                     const QString &column)
{
    const QString refusal = TypedTextRefusal(shown, oneLine, tagsAllowed, box, table, column);
    return !refusal.isEmpty() && RefuseEntry(refusal);
}

QString TypedAsStored(const QString &table, const QString &column, const QString &shown)
{
    return core::TypedTextAsStored(table, column,
                                   core::TakesTags(table, column) ? adventure::WithTabsAsTags(shown) : shown);
}

qsizetype StoredLength(const QString &table, const QString &column, const QString &shown)
{
    try {
        return TypedAsStored(table, column, shown).size();
    } catch (const core::OrvixError &) {
        // A letter the column cannot keep is refused on its own when stored.
        return BoxToStored(shown).size();
    }
}

bool RefuseLongText(const QString &shown, int longest, const QString &box, const QString &table,
                    const QString &column)
{
    const qsizetype stored = StoredLength(table, column, shown);
    // Compared as stored, because a TAB can grow into a tag and push a text that looks short
    // enough over the limit. With `longest` 255, a stored length of 255 passes and 256 is refused.
    return stored > longest && RefuseEntry(LongTextRefusal(stored, longest, box));
}

int ColumnLength(const QString &table, const QString &column)
{
    for (const core::ColumnInfo &c : core::AdventureConnection().columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return c.type.type == core::AdoType::VarWChar ? c.type.size : 0;
    return 0;
}

bool RefuseLongerThanColumn(const QString &shown, const QString &box, const QString &table, const QString &column)
{
    const int longest = ColumnLength(table, column);
    // A length of 0 means the column sets no limit here, so the text is accepted unmeasured.
    return longest > 0 && RefuseLongText(shown, longest, box, table, column);
}

QString LongTextRefusal(qsizetype stored, int longest, const QString &box)
{
    return box + u": A maximum of "_s + QString::number(longest) + u" characters is allowed.\r\nYou have "_s
           + QString::number(stored);
}

bool StoreEntry(EntryRow &row, bool changed, const std::function<void()> &write)
{
    if (!changed) {
        row.close();
        return true;
    }
    // Either call can throw: `write` when a field refuses its value, store() when the row cannot
    // be written. The row then stays open with the fields set so far, and the author can correct
    // the entry and try again.
    try {
        write();
        row.store();
    } catch (const core::OrvixError &e) {
        RefuseEntry(e.message());
        return false;
    }
    row.close();
    return true;
}

QString StoredToBox(const QString &stored)
{
    QString out = core::StoredToDisplayNewlines(stored);
    // Pairs go before single CRs, or each CR LF would become two line ends: "a\r\nb\rc" must give
    // "a\nb\nc".
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QString BoxToStored(const QString &boxText)
{
    return core::NormalizeNewlines(boxText);
}

QString BoxToMarkedUp(const QString &boxText)
{
    return core::NormalizeNewlines(adventure::WithLetterOeAsTag(adventure::WithTabsAsTags(boxText)));
}

QString BoxToCrLf(const QString &boxText)
{
    QString text = boxText;
    // Reducing CR LF to LF first keeps existing pairs whole; otherwise "a\r\nb" would end up as
    // "a\r\r\nb".
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u"\n"_s, u"\r\n"_s);
    return text;
}

} // namespace orvix::editors
