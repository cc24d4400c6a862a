#pragma once

// The line breaks that the import of a Brenn listing made when it laid a
// text out in the 32 columns of the Spectrum screen, recorded where they
// were made. Only these are joined again where a Brenn game's texts are
// taken as their words (written under the Orv rules, an object's text as
// a name); every other break is one the author wrote.
//
// The record lives in the adventure's table LaidOutBreaks, beside the
// texts, and holds each laid-out text whole as the import stored it: it
// speaks for a text only while the text is exactly that, so an edit of the
// text makes every break of it the author's. An adventure without the
// table (made before the program kept it, or never imported from a
// listing) has no layout breaks: nothing is joined.

#include "core/Connection.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace orvix::adventure {

// One laid-out text as the import stored it, and which of its breaks
// (its stored newline marks, counted from 0) the layout made, in order.
struct LaidOutText
{
    QString laid;
    std::vector<int> breaks;
};

// The tables of texts a listing lays out, by their slot numbers
// (core::Slot::Locations, Messages, Objects, SystemMessages).
bool IsLaidOutSlot(int slot);

// `text` with the breaks `breaks` (its stored newline marks by number,
// from 0, in order) taken out: its words as the author wrote them.
QString JoinedAt(const QString &text, const std::vector<int> &breaks);

// The text `number` of `slot` as `db` stores it; none without that row.
std::optional<QString> StoredTextOf(core::Connection &db, int slot, int number);

// The breaks as the record writes them ("0,3"), and back: none when
// `written` names no break of `laid` (by number, in increasing order).
QString BreaksText(const std::vector<int> &breaks);
std::optional<std::vector<int>> BreaksOf(const QString &laid, const QString &written);

class LaidOutBreaks
{
public:
    // The record of `db`. A row whose numbers are not those of breaks its
    // text holds, in order, is no record (its text keeps its breaks).
    static LaidOutBreaks Read(core::Connection &db);

    // Whether the adventure holds the table at all.
    bool kept() const { return m_kept; }
    // The layout breaks of the text `number` of `slot` when `stored` is
    // still the text the import laid out; none otherwise.
    const LaidOutText *of(int slot, int number, const QString &stored) const;
    // `stored` with its layout breaks joined; `stored` itself when it has none.
    QString words(int slot, int number, const QString &stored) const;
    // `stored` as the screen shows it: each layout break made at a blank
    // (the blank then opens the next line) taken out, so the author's blanks
    // stand between the words again and the screen breaks the line where its
    // own width falls; a break made inside a word stays. `stored` itself
    // when it has none.
    QString shown(int slot, int number, const QString &stored) const;

    // Each text the record speaks for: its slot, its number and its layout
    // breaks, in slot and number order.
    struct Entry
    {
        int slot, number;
        const LaidOutText *text;
    };
    std::vector<Entry> entries() const;

private:
    bool m_kept = false;
    QHash<qint64, LaidOutText> m_texts; // by slot and number
};

// Makes the table where `db` lacks it: an adventure made by an import
// that lays texts out holds it even with no row, so that a later reading
// knows its record is whole.
void KeepLaidOutBreaks(core::Connection &db);
// Records (or replaces) the layout breaks of the text `number` of `slot`,
// stored as `text.laid`; a text with no layout break is recorded as none.
void RecordLaidOutBreaks(core::Connection &db, int slot, int number, const LaidOutText &text);

} // namespace orvix::adventure
