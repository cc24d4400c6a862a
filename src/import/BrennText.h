#pragma once

#include <QString>

namespace orvix::import {

// The listing's margin (up to six blanks) taken from the start of every
// line of a text; a character other than a blank there stays. Lines are
// separated by the stored newline mark.
QString WithoutListingMargin(const QString &text);

// The texts of a Brenn listing in the program's marked-up form: the margin
// taken from every line, the listing's entities and tags turned
// into ours, tab counts and percent escapes resolved and, for listings of
// version "0.8.2", the words laid out in the 32 columns of the Spectrum screen.
// Lines are separated by the stored newline mark on the way in and out.
QString ConvertUnBrennDesc(const QString &text, const QString &listingVersion);

// The 32-column layout on its own (the stored newline mark separates lines).
QString ConvertTabs(const QString &text);

} // namespace orvix::import
