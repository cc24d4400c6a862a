#pragma once

#include <QString>
#include <QVariant>

#include <functional>

namespace orvix::editors {

// The one row an entry editor edits, held in table slot 22 from the editor's
// opening until it closes. Opening looks the row up by its key and, when
// there is none, starts a new row with that key that stays pending: only
// store() adds it, and cancel() or close() drop it. Texts are shown with
// CR LF where the row stores the stored newline mark, and stored with the
// mark whatever line ends they were typed with.
class EntryRow
{
public:
    EntryRow() = default;
    ~EntryRow();
    EntryRow(const EntryRow &) = delete;
    EntryRow &operator=(const EntryRow &) = delete;

    // Opens the row of `table` whose `keyField` equals `key` (both names are
    // the program's own; the key is bound). Raises core::OrvixError when the
    // table cannot be read.
    void open(const QString &table, const QString &keyField, int key);
    bool isOpen() const { return m_open; }
    // True when no row had the key and a new one was started.
    bool isNew() const { return m_new; }
    int key() const { return m_key; }
    const QString &table() const { return m_table; }

    QVariant value(const QString &field) const;
    // The field as text ("" for a missing value), exactly as stored.
    QString text(const QString &field) const;
    // The field as text with every stored newline mark turned into CR LF.
    QString shownText(const QString &field) const;

    // Writes what the author entered into `field`, held to the column's rule
    // for the letter Œ (refused with core::OrvixError where it cannot be kept).
    // An editor writes only the fields the author changed: a stored value
    // it leaves alone keeps every byte.
    void setValue(const QString &field, const QVariant &value);
    // Stores `shown` with CR LF, CR and LF each turned into the stored newline mark.
    void setText(const QString &field, const QString &shown);

    // Writes the pending row. A failure raises core::OrvixError and leaves
    // both the stored row and the pending edit as they were.
    void store();
    // Drops a pending edit (a new row is then not added).
    void cancel();
    // Drops a pending edit and lets go of the row.
    void close();

private:
    bool m_open = false;
    bool m_new = false;
    int m_key = 0;
    QString m_table;
    QString m_keyField;
};

// Shows why an entry is refused in an "Error" box, as every entry editor's
// checks do; answers true, as the Cancel flag of a check that refuses.
bool RefuseEntry(const QString &text);

// The check of a text typed or pasted into the box called `box`, by the one
// rule of what a column holds (adventure::TypedCharacterProblem): a line
// break in a box of one line, a TAB where no tag is taken, any other control
// character is refused naming the box ("Word: The text holds ..."); true
// when refused.
bool RefuseTypedCharacters(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box);
// The same rule and the letter Œ where `column` of `table` cannot keep it
// (core::LetterOeProblem): the refusal naming the box ("Save Name: The
// letter Œ cannot be kept in this field: ..."), or empty. The editors show
// it; a store without a window raises it.
QString TypedTextRefusal(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box,
                         const QString &table, const QString &column);
// Shows TypedTextRefusal in an "Error" box; true when refused.
bool RefuseTypedText(const QString &shown, bool oneLine, bool tagsAllowed, const QString &box, const QString &table,
                     const QString &column);
// The length of `shown` as `column` of `table` stores it: each letter Œ and
// each TAB their tags where the column takes tags, its line ends as the
// column keeps them.
qsizetype StoredLength(const QString &table, const QString &column, const QString &shown);
// The check of a text for `column` of `table`, a field of `longest`
// characters, typed in the box called `box`: a text longer as stored is
// refused naming the box and the lengths ("Description: A maximum of 255
// characters is allowed." and "You have 300"); true when refused.
bool RefuseLongText(const QString &shown, int longest, const QString &box, const QString &table,
                    const QString &column);
// The refusal RefuseLongText shows for a text of `stored` characters.
QString LongTextRefusal(qsizetype stored, int longest, const QString &box);
// A text typed into `column` of `table` as the row stores it (see
// core::TypedTextAsStored), each TAB the tab tag where the column takes tags.
QString TypedAsStored(const QString &table, const QString &column, const QString &shown);

// Whether a box still holds the text it was filled with. Every editor and
// settings page leaves such a box alone: its text is neither checked again,
// cut nor written, so the stored value keeps every byte (a text an upgrade
// kept longer than its column, or with a character today's rule refuses).
inline bool LeftAsRead(const QString &now, const QString &asRead)
{
    return now == asRead;
}

// The most characters `column` of `table` holds, as the schema declares it;
// 0 for a memo, a column that is not text, or one the table lacks.
int ColumnLength(const QString &table, const QString &column);
// RefuseLongText against the column's own length (see ColumnLength).
bool RefuseLongerThanColumn(const QString &shown, const QString &box, const QString &table, const QString &column);

// Update's last step once the checks passed: an unchanged entry is left as
// stored; a changed one is written by `write` and stored. A value the row
// cannot hold (a text too long for its field) is shown in an "Error" box and
// the row stays open: false. Otherwise the row is let go: true.
bool StoreEntry(EntryRow &row, bool changed, const std::function<void()> &write);

// The text a text box shows for a stored text: stored newline marks (and
// CR LF) become the box's own line ends.
QString StoredToBox(const QString &stored);
// The text to store for a box's text: every line end becomes the stored mark.
QString BoxToStored(const QString &boxText);
// The same for a marked-up text, whose letter Œ and TAB are stored as their tags.
QString BoxToMarkedUp(const QString &boxText);
// A box's text with its line breaks as CR LF, as the editing logic keeps texts.
QString BoxToCrLf(const QString &boxText);

} // namespace orvix::editors
