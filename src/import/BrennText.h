#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace orvix::import {

// The listing's margin (up to six blanks) taken from the start of every
// line of a text; a character other than a blank there stays. Lines are
// separated by the stored newline mark.
QString WithoutListingMargin(const QString &text);

// A tag a text hands on to the program as it stands: one of the program's
// own, a character code of a percent escape, or one the notation does not
// know. Whether the program can show it is asked of the adventure's tags.
struct HandedOnTag
{
    int line = 0;    // the text's line it stands on, 0 for the first
    QString tag;     // as stored: "<INK=2>"
    QString written; // as the listing writes it: "<ink=2>", "%14;"
};

struct ReadListingText
{
    QString stored;
    std::vector<HandedOnTag> tags;
    // Which of the breaks of `stored` (its newline marks, counted from 0)
    // are those the 32 columns of the layout made, in order: none when the
    // text was not laid out. Every other break is the author's.
    std::vector<int> layoutBreaks;
};

// A text of a Brenn listing read whole, in the program's marked-up form:
// the margin taken from every line; the notation's entities the characters
// they name and its tags the program's; a "<" opens a tag only where a ">"
// closes it on its line and a tag name follows it (the notation's, one of
// `programTags`, lower case, or a name alone or before "=" that no tag has,
// handed on for the checks of tags to refuse); any other "<", a ">" that
// closes no tag, and an "&" that opens no entity, is the character itself
// (written once in the program's mark-up); tab counts and percent escapes resolved; and,
// for listings of version "0.8.2", the words laid out in the 32 columns of
// the Spectrum screen. No blank is added, and every break the listing
// holds stays where it stands. Without `escapesAndLayout` (a text the
// listing keeps as written) a percent sign is itself and nothing is laid
// out. Lines are separated by the stored newline mark on the way in and out.
ReadListingText ReadBrennText(const QString &text, const QString &listingVersion, bool escapesAndLayout = true,
                              const QSet<QString> &programTags = {});

// The stored text alone.
QString ConvertUnBrennDesc(const QString &text, const QString &listingVersion);

// A text without a margin laid out in 32 columns (the stored newline mark
// separates lines).
QString ConvertTabs(const QString &text);
// The same with the breaks the layout made.
ReadListingText LayOut(const QString &text);

} // namespace orvix::import
