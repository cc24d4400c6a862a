#pragma once

// How long a stored text may be: one rule for what enters the store (a box,
// a reader), the open's "Description Errors" and Verify. A text an upgrade
// kept longer is kept whole and named, for the author to shorten.

#include "core/AdoTypes.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace orvix::core {
class Connection;
}

namespace orvix::adventure {

// The most characters the About page stores in the adventure's description,
// a text of no size of its own.
inline constexpr int LongestAdventureDescription = 255;

// The most characters `column` of `table` (any case) keeps: a text's
// defined size, the description's for the adventure's; 0 when none binds.
int LongestText(QStringView table, QStringView column, const core::ColumnType &type);

// Why `text` cannot enter `column` of `table` of `db`: it is longer than
// the column keeps ("The field objdesc is too small to accept the amount of
// data (300 characters for 255)."); empty when it fits. A reader asks it
// where a text enters, so the refusal names the text's own line.
QString TooLongForColumn(core::Connection &db, const QString &table, const QString &column, const QString &text);

// A stored text longer than that.
struct OverlongText
{
    QString table;  // as the catalogue names it
    QString column; // as the table names it
    qint64 rowid = -1;
    QString name;   // where the author sees it ("Objects, object 3, Description")
    int length = 0;
    int size = 0;
};
// Where the author sees `column` of `table` for the entry numbered `entry`
// ("" for the settings' row), as core::TextBoxPlace names it; a column no box
// shows is named as "<kind> <entry> field <column>".
QString TextPlace(const QString &table, const QString &column, const QString &kind, const QString &entry);

// Every such text of every table the adventure keeps (its texts first, then
// the entries, words, character sets and pictures), in their order (the
// tables', their views' and the columns').
std::vector<OverlongText> OverlongTexts(core::Connection &db);

} // namespace orvix::adventure
