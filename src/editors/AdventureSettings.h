#pragma once

#include "adventure/TextLengths.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orvix::editors {

// ---- Colour picker -----------------------------------------------------------

// The colour picker's state: opened for ink (type 1) or paper (any other type)
// on the colour in force; Update answers SpectrumColor of the index chosen.
class ColourPicker
{
public:
    ColourPicker(int type, unsigned int formColor);

    QString caption() const;
    // "Current Color is " + name + CR LF + "Click the Color to Change".
    QString currentText() const { return m_text; }
    int current() const { return m_current; }
    unsigned int shownColor() const { return m_shown; }
    void choose(int index);
    unsigned int result() const;

private:
    int m_type;
    int m_current;
    unsigned int m_shown;
    QString m_text;
};

// ---- Fonts, colours and print width -------------------------------------------

inline constexpr int PrintWidthMin = 30;
inline constexpr int PrintWidthMax = 80;
inline constexpr int PrintWidthStep = 5;
int ClampPrintWidth(int width);

// Blanks put before the seven-character sample so it stands centred in a
// preview `width` wide with glyphs `glyphSize` wide.
int CentreBlanks(int width, int glyphSize);
// The sample of the preview with its leading "&sp;" entities.
QString PreviewSample(int width, int glyphSize);

// The font code of a font-list entry: the number before its first "-".
int FontCodeFromEntry(const QString &entry);

struct ListEntries
{
    QStringList texts;
    QList<int> codes;
};
// The font list: the character sets (one per set) or the fonts of table Codes.
ListEntries FontEntries(bool charSets);
// The size list: the sizes of table Codes up to 20.
ListEntries SizeEntries();
// The voice list: "  3 - Name" per voice of table Codes; the position is the program.
QStringList VoiceEntries();
// The font name of a Codes row ("" when none).
QString CodeFontNameOf(int codeNum);

// ---- The Adventure row ---------------------------------------------------------

struct AdventureSettingsRow
{
    QString AdvName, Author, SaveName, Version, MaxObj, MaxWeight;
    int Font = 0;
    int FontSize = 10;
    unsigned int BackColor = 0xE6E6E6u;
    unsigned int TextColor = 0;
    int DefPrintWidth = 40;
    QString AdvenType;
    bool Graphics = false, CharSets = false, GraphicsInDB = false, Sound = false;
    QString DefPicLoc, AdvPicLoc;
    int DefSndChan = 0, DefSndDev = -1, DefSndVoice = 0, DefSndVol = 102, DefSndBal = 64, DefSndBass = 60;
    QString DefSndDevName;
    QString AdvDesc, AdvContactInfo;
    QString Source;
    // Whether the data dictionary knows AdvDesc and AdvContactInfo.
    bool HasAdvDesc = false, HasContactInfo = false;

    bool operator==(const AdventureSettingsRow &) const = default;
};

inline const QStringList AdventureSources{QStringLiteral("New"),    QStringLiteral("UnOrv"),
                                          QStringLiteral("UnBrenn"), QStringLiteral("PCOrv"),
                                          QStringLiteral("ACE"),    QStringLiteral("OrvixExp"),
                                          QStringLiteral("Unknown")};

// Reads the Adventure row (opens the database when closed).
AdventureSettingsRow ReadAdventureSettings();

// The most characters the page stores in the description, counted as stored.
inline constexpr int LongestDescription = adventure::LongestAdventureDescription;
// The description as stored, from the text in its stored form: with one
// trailing blank, added only when it has none (so a description does not
// grow at every save) and only where it stays within LongestDescription.
QString StoredDescription(const QString &stored);

// The checks of the window, each showing its own message and answering
// false when it refuses (in the order Update runs them). The description
// is counted as stored (the letter Œ as its tag), naming its box.
bool CheckDescription(const QString &text);
// The mark-up check of a text typed in the box called `box`, which its refusal names.
bool CheckMarkupText(const QString &text, const QString &box = QString());
// The name the Starting Info page's refusals give the carried-objects box.
inline const QString MaxObjectsBox = QStringLiteral("Maximum Objects that can be carried");
// The carried-objects box: a whole number of at most 25 ("Maximum Objects
// that can be carried: Maximum value allowed is 25"), no lower bound but its
// column's; the weight box: a whole number its column holds.
bool CheckMaxObjects(const QString &text);
bool CheckMaxWeight(const QString &text);
bool CheckSaveName(const QString &text);
// The boxes of text of the About page.
enum class AboutBox { AdventureName, Author, SaveName, Version, Description, ContactInfo };
// The check of one box of the About page, as the focus leaves it and at
// Update: the one rule of what a column holds (a line break only in the
// author, the description and the contact box; no TAB nor other control
// character, as the page takes no tags), the column's length counted as it
// is stored (the letter Œ as its tag), then the box's own checks. Shows its
// message naming the box; false when it refuses.
bool CheckAboutBox(AboutBox box, const QString &text);
// The text of `box` in `row`.
const QString &AboutBoxText(const AdventureSettingsRow &row, AboutBox box);
// CheckAboutBox of a box whose text the author changed from what `read`
// (the row as read) shows: a stored value the author left alone never
// blocks an Update, and is stored again byte for byte.
bool CheckChangedAboutBox(AboutBox box, const QString &text, const AdventureSettingsRow &read);

// Writes the row. `soundOnly` writes the sound fields alone (the engine's
// Sound SetUp, whose other pages cannot be reached to mend a refusal). A
// text the row shows as stored is left as stored; a changed one meets the
// rule of its column, refused (OrvixError) naming its box.
// Sets the program-wide values that follow the row: UseCharSets,
// the print width and the sort orders. The engine's sound state follows
// the row through WriteAdventureSettings (SoundSettings.h).
void StoreAdventureSettings(const AdventureSettingsRow &row, bool soundOnly);
// The print width the screen uses for a stored width.
int ScreenPrintWidth(int defPrintWidth, bool charSets);

// ---- Pictures ------------------------------------------------------------------

// After the editor has closed: stores the picture files in the database, or
// empties the stored copies, as the Adventure row's GraphicsInDB says. A
// picture that cannot be stored is skipped; the answer names each one.
QStringList ApplyPictureStorage();

struct PictureChoice
{
    bool changed = false;
    QString storedPath; // relative to the adventure folder
    QString file;       // the picture to show
};
// The box a picture is chosen for: the name its refusals give, and the
// column its path goes to with that column's length (0: no length rule).
struct PictureBox
{
    QString name, table, column;
    int longest = 0;
};
// Why the path `stored` cannot go into the box's column, naming the box (a
// file name holding a line break or another control character, the letter
// Œ, a path longer than the column); "" when it can.
QString PicturePathRefusal(const QString &stored, const PictureBox &box);
// Choose a picture (open dialog, copy into the adventure folder when asked);
// errors are shown. `title` is the open dialog's title. A path `box` cannot
// hold is refused naming the box, before anything is copied.
PictureChoice ChoosePicture(const QString &title, const QString &adventureFolder, const PictureBox &box);
// True when `file` lies in `folder` or below it (whole path components).
bool IsInsideFolder(const QString &file, const QString &folder);
// `file` relative to `folder` with "/" separators.
QString RelativeToFolder(const QString &file, const QString &folder);

} // namespace orvix::editors
