#pragma once

#include <QString>

#include <vector>

namespace orvix::editors {

// One entry of an editor's list: the text shown and the number it carries
// (a word's VocNum; a room's own number).
struct ListItem
{
    QString text;
    int number = 0;
};
using ListItems = std::vector<ListItem>;

// The order of the editors' sorted lists: character by character, ignoring
// the case of letters, punctuation before digits before letters, so numbers
// come as "0", "1", "10", "100", ..., "2" and "_" and "*" before the words.
// The same on every machine, whatever its locale.
bool TextOrderLess(const QString &a, const QString &b);
// Sorts the entries in that order (entries of equal text keep their order).
void SortInTextOrder(ListItems &entries);

// The numbers 0 to `highest` as list entries, in text order.
ListItems NumberEntries(int highest);
// The index of the last entry whose text is `text`; -1 when none.
int LastIndexOfText(const ListItems &entries, const QString &text);

// A whole number typed or read as text: optional blanks around it, an
// optional minus sign, digits only. Nothing else is a number (no fraction,
// no exponent, no "&H").
bool ParseWholeNumber(const QString &text, int &value);

// The highest LocNum of table Locations (rows from 0 up); -1 when it has none.
int HighestLocationNumber();
// Whether a location of that number exists.
bool LocationExists(int number);

} // namespace orvix::editors
