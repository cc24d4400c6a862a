#pragma once

#include <QString>
#include <QStringList>

// The numbers each adventure type holds, the one rule the editors, Verify,
// and every reader and writer go by: what an editor takes, every export of
// the type carries and its reader takes back.
namespace orvix::adventure {

// The flags a process entry's condacts may name. A Brenn adventure has 0 to
// 32; an ORV adventure the 256 flags of the classic system, 0 to 255; an
// Orvix adventure 0 to 999. Above them the ORV and Orvix types have the
// engine's own flags, 1000 to 1024 (a Brenn adventure has none of them).
inline constexpr int FirstEngineFlag = 1000;
inline constexpr int HighestEngineFlag = 1024;

// The highest flag of the author's own in `adventureType` (Brenn, ORV or
// Orvix, any case): 32, 255 or 999; any other type is taken as Orvix.
int HighestAuthorFlag(const QString &adventureType);
// Whether `flag` is one `adventureType` holds (above).
bool FlagInRange(const QString &adventureType, int flag);
// The flags `adventureType` holds, as a refusal names them:
// "0 to 255 and 1000 to 1024".
QString FlagRangeText(const QString &adventureType);

// The locations: in every type no location takes a number of the four
// places 252 to 255 (not created, worn, carried, here; SystemNumbers.h),
// which a location parameter names as those places or not at all; the
// editors number a new location 256 where it would take one. An ORV or
// Brenn adventure has locations 0 to 251, an Orvix adventure (and any
// other type) 0 to 999.
int HighestLocation(const QString &adventureType);
// "252 not created, 253 worn, 254 carried, 255 here", as a finding names them.
QString PlaceCodesText();
// "252 to 255 stand for places (252 not created, ...)", the reason every
// path that numbers a location gives when it refuses one of them.
QString PlaceNumbersReason();

// A word's number (VocNum) as the vocabulary editor takes it, in every type:
// 0 and 1 are the reserved words', 255 is "no word".
inline constexpr int LowestWordNumber = 2;
inline constexpr int HighestWordNumber = 254;
// Why `word` of word type `type` (voctypen) may not have `number`: "the
// word LAMP is numbered 255, outside 2 to 254, ..."; empty when it may. A
// reserved word (type 7) keeps its own number. Verify and every reader of
// a vocabulary name a word by it, at the word's own line.
QString WordNumberProblem(const QString &word, qint64 number, int type);

// Whether the engine plays the rows of `table` (Messages, Objects,
// Locations; any case) only when they are numbered from 0 without a gap in
// `adventureType`: the objects in every type, the messages in ORV and Brenn
// adventures (an Orvix adventure reads a message when it is shown), the
// locations in none.
bool NumberedWithoutGaps(const QString &adventureType, const QString &table);

// A picture's default ink and paper (Pictures LocInk, LocPaper): a palette
// index 0 to 15 (8 is transparent), or -1 for the adventure's own colour.
// The picture editor stores an adventure colour it opens with as its index,
// the bright ones (9 to 15) too; every reader and writer carries the same.
inline constexpr int LowestPictureColour = -1;
inline constexpr int HighestPictureColour = 15;
// "-1 to 15", as a refusal names the range.
QString PictureColourRangeText();

// A picture's type (Pictures LocType), as the picture editor writes it:
// "Picture" or "Subroutine", exactly.
bool IsPictureType(const QString &type);
// "Picture or Subroutine", as a refusal names them.
QString PictureTypesText();

// Whether a stored picture file name (a location's PicLoc, a picture's
// PicName, the default or About picture) names a picture at all: the
// location editor stores a single blank for none, and blanks alone are none
// wherever a picture is looked for.
inline bool NamesPictureFile(const QString &name)
{
    return !name.trimmed().isEmpty();
}

// A flag's documentation as the flag editor and the definitions file give
// it: its type (Flags FlgType) "System" or "User", its use (FlgUse) one of
// the editor's list, and FlgMod, what the editor lets the author change:
// 0 nothing, 1 the description, 2 the description and the use. Each exactly.
const QStringList &FlagTypes();
const QStringList &FlagUses();
inline constexpr int HighestFlagMod = 2;
// Why `value` is no value of the flag column `column` (flgtype, flguse or
// flgmod, any case): "the flag type "Bogus" is none of System and User";
// empty when it is one, or for another column.
QString FlagDocumentationProblem(const QString &column, const QString &value);
// The character sets (Characters CharSet): set 0, the program's own, and
// the author's, numbered on from 1 as Add gives them. A character's key
// (CharKey, a 16-bit number) is its set times 1000 and its code, so 32 is
// the last set a key holds: Add stops there, and no reader takes more.
inline constexpr int HighestCharacterSet = 32;
// A character set's number text (Characters CharSetNum): "SET " and the
// set's number (CharSet) in four digits, "SET 0002" for set 2.
QString CharSetNumText(qint64 set);

} // namespace orvix::adventure
