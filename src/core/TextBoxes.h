#pragma once

#include <QString>
#include <QStringView>

#include <span>

// Where the author types each stored text: the window as the tree names it
// (with its page) and the box as its label reads. Every message that names a
// text to the author (a long text, a text a rule refuses) names it so, never
// by its column.
namespace orvix::core {

struct TextBox
{
    const char16_t *table;  // lower case, as the catalogue names it
    const char16_t *column; // lower case
    const char16_t *window; // the tree's name of the table, or the window and its page
    const char16_t *box;    // the box's label
};

// Every text column of the tables that hold the adventure's texts, the
// names of the character sets and picture files, and the number columns
// the editors show in a box of their own.
std::span<const TextBox> TextBoxes();
// The entry for `column` of `table` (any case), or nullptr.
const TextBox *FindTextBox(QStringView table, QStringView column);
// Where the author sees the text: "Objects, object 3, Description" for an
// entry's (its number `entry`: a character set's is its set), "Adventure
// Settings, Pictures page, About Picture" for a setting's; "" for a column
// no box shows.
QString TextBoxPlace(QStringView table, QStringView column, const QString &entry = QString());

} // namespace orvix::core
