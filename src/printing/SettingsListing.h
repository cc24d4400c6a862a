#pragma once

#include "printing/ReportState.h"

#include <QString>
#include <QVariant>

#include <array>

namespace orvix::printing {

// A colour name of the settings listing and its red, green and blue.
struct NamedColor
{
    QString name;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// The lookups of the settings listing: the name of each MIDI voice 0-127
// from the Codes rows that name one ("n - name"; empty for the others), and
// the 140 colour names of the web's colour keywords in alphabetical order.
struct SettingsLookups
{
    std::array<QString, 128> VoiceNames;
    std::array<NamedColor, 140> NamedColors;
};

// The lookups of the open adventure (slot 31). Codes rows whose number lies
// outside 0-127 name no voice.
SettingsLookups LoadSettingsLookups();

// The name of a colour number (red + 256 x green + 65536 x blue): the first
// colour keyword with those components, else the palette's name of it.
QString SettingsColorName(const SettingsLookups &lookups, unsigned int color);

// A stored date as the listing prints it: the locale's long form of the
// date, followed by the time (the locale's short form) only when one is
// stored, that is when it is not midnight. A value that is no date prints
// as stored; Null prints nothing.
QString SettingsDateText(const QVariant &stored);

// "Adventure Settings Listing": the adventure's identity and texts, its
// starting values, fonts and colours, the number of records of each table
// and the sound settings, in five titled sections. Loads its lookups first.
// Takes the seven report arguments and returns the last page number begun.
//
// Missing texts count as empty ("None Supplied"), a picture file that cannot
// be found adds nothing to the total size, and a voice without a name prints
// an empty value. Database errors raise core::OrvixError.
int PrintAdventureSettings(const ReportArgs &args);

} // namespace orvix::printing
