/*
 * Holds the rules behind the adventure settings page: reading the single Adventure row, checking
 * what was typed, storing it, and choosing or embedding pictures. ReadAdventureSettings fills a
 * plain struct in the form the boxes show, the Check functions report a refusal to the user and
 * return false, and StoreAdventureSettings writes back only the values that differ from the row.
 * The row is reached through one recordset from OpenAdventureRow, so an edit that fails has to be
 * cancelled before others use it. ApplyPictureStorage reads its choice from the stored row, so new
 * settings must be stored before it runs. Small helpers for the colour picker, the font lists and
 * the print width complete the page.
 */
#include "AdventureSettings.h"
#include "EntryRow.h"

#include "adventure/StoredText.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/BoundedFile.h"
#include "core/AdoTypes.h"
#include "core/Error.h"
#include "core/FieldPictures.h"
#include "core/FileReplace.h"
#include "core/Markup.h"
#include "core/Palette.h"
#include "core/Paths.h"
#include "core/PromptService.h"
#include "core/StoredLetters.h"
#include "text/TextOutput.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {
const QString kCrLf = u"\r\n"_s;

QString currentColourText(const QString &name)
{
    return u"Current Color is "_s + name + kCrLf + u"Click the Color to Change"_s;
}
} // namespace

// ---- Colour picker -----------------------------------------------------------

ColourPicker::ColourPicker(int type, unsigned int formColor)
    : m_type(type), m_current(core::ColorIndex(formColor, type == 1 ? 1 : 0)), m_shown(formColor),
      m_text(currentColourText(core::ColorName(formColor, type == 1 ? 1 : 0)))
{
}

QString ColourPicker::caption() const
{
    return m_type == 1 ? u"Set Color for Ink"_s : u"Set Color for Paper"_s;
}

// An index outside 0 to 7 leaves the current choice, the shown colour and the text as they were.
void ColourPicker::choose(int index)
{
    if (index < 0 || index > 7)
        return;
    m_current = index;
    m_shown = core::SpectrumColor(index);
    m_text = currentColourText(core::ColorName(m_shown, 1));
}

// The answer is built from the index, not from m_shown. Until choose() is called m_shown is the
// form's own colour, which can differ from the palette entry returned here.
unsigned int ColourPicker::result() const
{
    return core::SpectrumColor(m_current);
}

// ---- Fonts, colours and print width -------------------------------------------

int ClampPrintWidth(int width)
{
    return std::clamp(width, PrintWidthMin, PrintWidthMax);
}

int CentreBlanks(int width, int glyphSize)
{
    // The 7 is the number of characters in the sample "<Color>". A width that cannot hold more
    // than the sample gets no blanks, and the test on glyphSize also keeps the division below from
    // dividing by zero.
    if (glyphSize <= 0 || width <= 7 * glyphSize)
        return 0;
    // Half of the spare room, a half going to the even number.
    const long half = std::lrint((width - 7.0 * glyphSize) / 2.0);
    // Whole glyphs only, the rest is dropped. With glyph size 8, width 100 leaves 44 spare, half
    // is 22, giving 2 blanks; width 103 leaves 47, and 23.5 rounds to 24, giving 3.
    return int(half / glyphSize);
}

QString PreviewSample(int width, int glyphSize)
{
    // The blanks and angle brackets are written as entities, so the sample is displayed as text
    // and "<Color>" is not taken for a tag.
    return u"&sp;"_s.repeated(CentreBlanks(width, glyphSize)) + u"&lt;Color&gt;"_s;
}

int FontCodeFromEntry(const QString &entry)
{
    // Takes the part before the first "-", so "12 - Arial" gives 12 and a bare "10" from
    // SizeEntries gives 10. A text that does not begin with a number gives 0.
    return entry.section(u'-', 0, 0).trimmed().toInt();
}

ListEntries FontEntries(bool charSets)
{
    ListEntries out;
    core::Connection &db = core::AdventureConnection();
    // The characters table holds a character set's name beside its single characters; asking for
    // one character number brings back about one row per set instead of one per character.
    const QString sql = charSets
        ? u"SELECT charset, charsetname FROM characters WHERE charnum=70 ORDER BY charset"_s
        : u"SELECT codenum, fontname FROM codes WHERE fontname<>'' ORDER BY codenum"_s;
    const core::RecordsetPtr rs = core::Recordset::open(db, sql);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const int code = rs->value(0).toInt();
        // A set listed more than once keeps its first row only. Codes and texts are appended
        // together, so an index into one list fits the other.
        if (charSets && out.codes.contains(code))
            continue;
        out.codes.append(code);
        out.texts.append(QString::number(code) + u" - "_s + rs->value(1).toString());
    }
    return out;
}

ListEntries SizeEntries()
{
    ListEntries out;
    // Only rows whose code number equals their font size are taken, so the number shown is at the
    // same time the code.
    const core::RecordsetPtr rs = core::Recordset::open(
        core::AdventureConnection(),
        u"SELECT codenum FROM codes WHERE codenum=fontsize AND fontsize<=20 ORDER BY codenum"_s);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        out.codes.append(rs->value(0).toInt());
        out.texts.append(QString::number(rs->value(0).toInt()));
    }
    return out;
}

QStringList VoiceEntries()
{
    QStringList out;
    const core::RecordsetPtr rs = core::Recordset::open(
        core::AdventureConnection(), u"SELECT codenum, voicename FROM codes WHERE voicename<>'' ORDER BY codenum"_s);
    // The number is padded to three places so that the names line up: 7 becomes "  7 - " and 12
    // becomes " 12 - ".
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.append(QString::number(rs->value(0).toInt()).rightJustified(3) + u" - "_s + rs->value(1).toString());
    return out;
}

QString CodeFontNameOf(int codeNum)
{
    return core::AdventureConnection()
        .scalar(u"SELECT fontname FROM codes WHERE codenum=?"_s, {codeNum})
        .toString();
}

// ---- The Adventure row ---------------------------------------------------------

namespace {
// What the checks need to know about a box: the name used in messages, the Adventure column behind
// it, and whether the text must stay on one line.
struct AboutBoxInfo
{
    QString name, column;
    bool oneLine;
};
AboutBoxInfo aboutBoxInfo(AboutBox box)
{
    switch (box) {
    case AboutBox::AdventureName: return {u"Adventure Name"_s, u"advname"_s, true};
    case AboutBox::Author: return {u"Author"_s, u"author"_s, false};
    case AboutBox::SaveName: return {u"Save Name"_s, u"savename"_s, true};
    case AboutBox::Version: return {u"Adventure Version"_s, u"version"_s, true};
    case AboutBox::Description: return {u"Adventure Desc"_s, u"advdesc"_s, false};
    case AboutBox::ContactInfo: return {u"Contact Info"_s, u"advcontactinfo"_s, false};
    }
    // Reached only by a value outside the enumeration, since each named box returns above.
    return {QString(), QString(), true};
}

// A stored text of the page as its box shows it: the page takes no tags, so
// the letter its rule keeps as a tag shows as the letter (and is stored as
// the tag again); the texts of several lines show their line breaks.
QString shownOf(AboutBox box, const QString &stored)
{
    switch (box) {
    case AboutBox::Author: return adventure::WithLetterOe(stored);
    case AboutBox::Description:
    case AboutBox::ContactInfo: return adventure::WithLetterOe(StoredToBox(stored));
    default: return stored;
    }
}

// Asks the data dictionary's rows for table number 5 whether the column is listed.
// ReadAdventureSettings uses this for the description and contact columns, which an adventure need
// not have.
bool dictionaryHas(const QString &field)
{
    return core::AdventureConnection()
               .scalar(u"SELECT count(*) FROM tables WHERE tablenum=5 AND lower(fieldname)=?"_s, {field.toLower()})
               .toInt()
        > 0;
}
} // namespace

AdventureSettingsRow ReadAdventureSettings()
{
    AdventureSettingsRow r;
    core::Recordset &rs = core::OpenAdventureRow();
    if (rs.eof())
        throw core::OrvixError(u"The adventure has no settings row."_s);
    r.AdvName = rs.text(u"advname"_s);
    r.Author = shownOf(AboutBox::Author, rs.text(u"author"_s));
    r.SaveName = rs.text(u"savename"_s);
    r.Version = rs.text(u"version"_s);
    r.MaxObj = rs.text(u"maxobj"_s);
    r.MaxWeight = rs.text(u"maxweight"_s);
    r.Font = rs.intValue(u"font"_s);
    r.FontSize = rs.intValue(u"fontsize"_s);
    // Read as a 64-bit number first, so a colour above 2147483647 is not lost on its way to the
    // unsigned field.
    r.BackColor = unsigned(rs.value(u"backcolor"_s).toLongLong());
    r.TextColor = unsigned(rs.value(u"textcolor"_s).toLongLong());
    r.DefPrintWidth = rs.intValue(u"defprintwidth"_s);
    r.AdvenType = rs.text(u"adventype"_s);
    r.Graphics = rs.boolValue(u"graphics"_s);
    r.CharSets = rs.boolValue(u"charsets"_s);
    r.GraphicsInDB = rs.boolValue(u"graphicsindb"_s);
    r.Sound = rs.boolValue(u"sound"_s);
    // The paths are trimmed for display, and pictureChanged trims the column in the same way
    // before comparing. Both sides must keep doing so, or an untouched path would look changed.
    r.DefPicLoc = rs.text(u"defpicloc"_s).trimmed();
    r.AdvPicLoc = rs.text(u"advpicloc"_s).trimmed();
    r.DefSndChan = rs.intValue(u"defsndchan"_s);
    r.DefSndDev = rs.intValue(u"defsnddev"_s);
    r.DefSndVoice = rs.intValue(u"defsndvoice"_s);
    r.DefSndVol = rs.intValue(u"defsndvol"_s);
    r.DefSndBal = rs.intValue(u"defsndbal"_s);
    r.DefSndBass = rs.intValue(u"defsndbass"_s);
    r.DefSndDevName = rs.text(u"defsnddevname"_s);
    r.HasAdvDesc = dictionaryHas(u"AdvDesc"_s);
    r.HasContactInfo = dictionaryHas(u"AdvContactInfo"_s);
    // Without a description column the adventure's picture path is emptied too. That does not
    // erase the stored path, because putPageFields writes advpicloc only when HasAdvDesc is set.
    if (r.HasAdvDesc)
        r.AdvDesc = shownOf(AboutBox::Description, rs.text(u"advdesc"_s));
    else
        r.AdvPicLoc.clear();
    if (r.HasContactInfo)
        r.AdvContactInfo = shownOf(AboutBox::ContactInfo, rs.text(u"advcontactinfo"_s));
    r.Source = rs.text(u"source"_s);
    return r;
}

// Makes the text end in a blank, unless it already does or has reached the length limit. An empty
// text becomes a single blank, and applying this twice changes nothing more.
QString StoredDescription(const QString &stored)
{
    return stored.endsWith(u' ') || stored.size() >= LongestDescription ? stored : stored + u' ';
}

bool CheckDescription(const QString &text)
{
    const QString box = aboutBoxInfo(AboutBox::Description).name;
    // The length comes first, and the markup check runs only if it passes, so the author gets one
    // refusal at a time.
    return !RefuseLongText(text, LongestDescription, box, u"Adventure"_s, u"advdesc"_s) && CheckMarkupText(text, box);
}

bool CheckMarkupText(const QString &text, const QString &box)
{
    // ValidateText answers true when it refuses the text, hence the negation: true from this
    // function means the text may be kept.
    return !core::ValidateText(text, false, true, box);
}

namespace {
// The refusal of a number `column` of the Adventure row cannot hold, naming
// the box; "" when it can.
QString outsideColumnRefusal(qint64 value, const QString &column, const QString &box)
{
    // Stays empty when the column is not found or its type has no whole-number range; the value is
    // then accepted. Column names are compared without regard to case.
    std::optional<core::WholeRange> range;
    for (const core::ColumnInfo &c : core::AdventureConnection().columns(u"Adventure"_s))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            range = core::WholeNumberRange(c.type.type);
    if (!range || (value >= range->lowest && value <= range->highest))
        return QString();
    return box + u": The value must be from "_s + QString::number(range->lowest) + u" to "_s
           + QString::number(range->highest);
}
} // namespace

bool CheckMaxObjects(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        core::prompts().message(u"Must have Maximum Objects that can be carried"_s, u"Error"_s);
        return false;
    }
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        core::prompts().message(u"Maximum Objects must be a whole number"_s, u"Error"_s);
        return false;
    }
    // The limit of 25 is tested before the column's own range, so 30 is answered with this limit
    // even where the column could hold it.
    if (value > 25) {
        core::prompts().message(MaxObjectsBox + u": Maximum value allowed is 25"_s, u"Error"_s);
        return false;
    }
    if (const QString refusal = outsideColumnRefusal(value, u"maxobj"_s, MaxObjectsBox); !refusal.isEmpty()) {
        core::prompts().message(refusal, u"Error"_s);
        return false;
    }
    return true;
}

// An empty box fails the number conversion and gets the whole-number message, so it needs no test
// of its own. The upper limit is whatever the column can hold.
bool CheckMaxWeight(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        core::prompts().message(u"Maximum Weight must be a whole number"_s, u"Error"_s);
        return false;
    }
    if (const QString refusal = outsideColumnRefusal(value, u"maxweight"_s, u"Maximum Weight"_s); !refusal.isEmpty()) {
        core::prompts().message(refusal, u"Error"_s);
        return false;
    }
    return true;
}

bool CheckSaveName(const QString &text)
{
    if (text.isEmpty()) {
        core::prompts().message(u"Must have a Save Name"_s, u"Error"_s);
        return false;
    }
    return true;
}

namespace {
// The size of a column of the Adventure row; 0 for a memo or a missing column.
int adventureColumnSize(const QString &column)
{
    core::Recordset &rs = core::OpenAdventureRow();
    const int index = rs.fieldIndex(column);
    return index < 0 ? 0 : rs.field(index).definedSize;
}
} // namespace

// Runs from the general to the particular: first the characters and line breaks allowed, then the
// column's length, then the box's own rule. Each step returns at its first refusal, so later steps
// see only text that passed the earlier ones.
bool CheckAboutBox(AboutBox box, const QString &text)
{
    const AboutBoxInfo info = aboutBoxInfo(box);
    if (RefuseTypedText(text, info.oneLine, false, info.name, u"Adventure"_s, info.column))
        return false;
    // Size 0 means that no length is known here, as for a memo, so the test is skipped; the
    // description is still held to LongestDescription by CheckDescription.
    if (const int size = adventureColumnSize(info.column);
        size > 0 && RefuseLongText(text, size, info.name, u"Adventure"_s, info.column))
        return false;
    switch (box) {
    case AboutBox::SaveName: return CheckSaveName(text);
    case AboutBox::Description: return CheckDescription(text);
    case AboutBox::Version: return true;
    default: return CheckMarkupText(text, info.name);
    }
}

const QString &AboutBoxText(const AdventureSettingsRow &row, AboutBox box)
{
    switch (box) {
    case AboutBox::AdventureName: return row.AdvName;
    case AboutBox::Author: return row.Author;
    case AboutBox::SaveName: return row.SaveName;
    case AboutBox::Version: return row.Version;
    case AboutBox::Description: return row.AdvDesc;
    case AboutBox::ContactInfo: break;
    }
    return row.AdvContactInfo;
}

// A text equal to what was read passes unchecked, so an older value that breaks today's rules does
// not keep the author from leaving the box. `read` must therefore be the row as it was loaded, not
// as edited.
bool CheckChangedAboutBox(AboutBox box, const QString &text, const AdventureSettingsRow &read)
{
    return LeftAsRead(text, AboutBoxText(read, box)) || CheckAboutBox(box, text);
}

namespace {
// The texts of `r` that differ from what the row shows, each with its column
// and its value as stored. A text the row shows as stored is left alone, so
// a value the page never touched keeps every byte. Raises OrvixError naming
// the box of a text its column cannot keep.
std::vector<std::pair<QString, QString>> changedAboutTexts(const core::Recordset &rs, const AdventureSettingsRow &r)
{
    std::vector<std::pair<QString, QString>> out;
    for (const AboutBox box : {AboutBox::AdventureName, AboutBox::Author, AboutBox::SaveName, AboutBox::Version,
                               AboutBox::Description, AboutBox::ContactInfo}) {
        // A text whose column the dictionary does not list is passed over, so no value is ever
        // written for it.
        if ((box == AboutBox::Description && !r.HasAdvDesc) || (box == AboutBox::ContactInfo && !r.HasContactInfo))
            continue;
        const AboutBoxInfo info = aboutBoxInfo(box);
        const QString &typed = AboutBoxText(r, box);
        // The typed text is compared with the shown form of the column, because that is the form
        // ReadAdventureSettings put into the box; comparing it with the raw value would report
        // unchanged texts as changed.
        if (LeftAsRead(typed, shownOf(box, rs.text(info.column))))
            continue;
        if (const QString refusal = TypedTextRefusal(typed, info.oneLine, false, info.name, u"Adventure"_s, info.column);
            !refusal.isEmpty())
            throw core::OrvixError(refusal);
        QString stored = core::TypedTextAsStored(u"Adventure", info.column, typed);
        if (box == AboutBox::Description) {
            // The length is measured on the stored form, which can differ from the typed one. The
            // closing blank is added afterwards and only below the limit, so it cannot push the
            // text over.
            if (stored.size() > LongestDescription)
                throw core::OrvixError(LongTextRefusal(stored.size(), LongestDescription, info.name));
            stored = StoredDescription(stored);
        }
        out.emplace_back(info.column, stored);
    }
    return out;
}
} // namespace

// With character sets the width counts characters and is multiplied by the space each takes. For
// 60 characters, TwipsPerPixelX 15 and GlyphSize 8 the result is 60 * 23 = 1380; otherwise the
// width is returned unchanged.
int ScreenPrintWidth(int defPrintWidth, bool charSets)
{
    return charSets ? defPrintWidth * (text::outputState().TwipsPerPixelX + core::coreState().GlyphSize)
                    : defPrintWidth;
}

namespace {
// Writes `value` to `column` only when the row does not hold it already: a
// value the page left as read is stored as it was, byte for byte, and meets
// no check of its column (a text longer than the column an older program
// stored, blanks at its end).
void putChanged(core::Recordset &rs, const QString &column, const QVariant &value)
{
    const QVariant now = rs.value(column);
    // Texts are compared as text, whatever type the column returns. Other values are compared as
    // variants, where numbers of different integer types are equal if their values are.
    const bool same = value.typeId() == QMetaType::QString ? core::valueToText(now) == value.toString() : now == value;
    if (!same)
        rs.setValue(column, value);
}

// A picture path the page shows trimmed: written only when the author chose
// another picture, so the path as read keeps its blanks and its length.
bool pictureChanged(const core::Recordset &rs, const QString &column, const QString &shown)
{
    return shown != rs.text(column).trimmed();
}

using ColumnValues = std::initializer_list<std::pair<QString, QVariant>>;

void putChanged(core::Recordset &rs, ColumnValues values)
{
    for (const auto &[column, value] : values)
        putChanged(rs, column, value);
}

// Shared by both ways of storing: with soundOnly these are the only columns StoreAdventureSettings
// touches.
void putSoundFields(core::Recordset &rs, const AdventureSettingsRow &r)
{
    putChanged(rs, {{u"defsndchan"_s, r.DefSndChan},
                    {u"defsnddev"_s, r.DefSndDev},
                    {u"defsndvoice"_s, r.DefSndVoice},
                    {u"defsndvol"_s, r.DefSndVol},
                    {u"defsndbal"_s, r.DefSndBal},
                    {u"defsndbass"_s, r.DefSndBass},
                    {u"defsnddevname"_s, r.DefSndDevName},
                    {u"sound"_s, r.Sound}});
}

void putPageFields(core::Recordset &rs, const AdventureSettingsRow &r,
                   const std::vector<std::pair<QString, QString>> &texts)
{
    // The sort orders written below come from this shared state and not from `r`, so they are
    // stored as they stand at the moment of saving.
    const core::DatabaseState &d = core::databaseState();
    for (const auto &[column, stored] : texts)
        rs.setValue(column, stored);
    // A number shown as stored is left alone, as the texts are.
    for (const auto &[column, typed] : {std::pair{u"maxobj"_s, r.MaxObj}, std::pair{u"maxweight"_s, r.MaxWeight}})
        if (!LeftAsRead(typed.trimmed(), rs.text(column)))
            rs.setValue(column, typed.trimmed().toLongLong());
    // A default picture the author left alone keeps the key it was read
    // with: a new adventure's key names no file of its own.
    if (pictureChanged(rs, u"defpicloc"_s, r.DefPicLoc)) {
        // Key and path are written together: a chosen picture gets the key "Default", and a
        // removed one empties both columns.
        const bool hasDefault = !r.DefPicLoc.isEmpty();
        rs.setValue(u"defpickey"_s, hasDefault ? u"Default"_s : QString());
        rs.setValue(u"defpicloc"_s, hasDefault ? r.DefPicLoc : QString());
    }
    if (r.HasAdvDesc && pictureChanged(rs, u"advpicloc"_s, r.AdvPicLoc))
        rs.setValue(u"advpicloc"_s, r.AdvPicLoc);
    putChanged(rs, {{u"font"_s, r.Font},
                    {u"fontsize"_s, r.FontSize},
                    {u"backcolor"_s, qint64(r.BackColor)},
                    {u"textcolor"_s, qint64(r.TextColor)},
                    {u"defprintwidth"_s, ClampPrintWidth(r.DefPrintWidth)},
                    {u"adventype"_s, r.AdvenType},
                    {u"graphics"_s, r.Graphics},
                    {u"charsets"_s, r.CharSets},
                    {u"graphicsindb"_s, r.GraphicsInDB},
                    {u"sortcondacts"_s, d.CondActsOrder},
                    {u"sortcommands"_s, d.CommandsOrder},
                    {u"sortobjects"_s, d.ObjectsOrder},
                    {u"sorttables"_s, d.TablesOrder},
                    {u"sortvocabulary"_s, d.VocabularyOrder},
                    {u"source"_s, r.Source}});
}
} // namespace

void StoreAdventureSettings(const AdventureSettingsRow &r, bool soundOnly)
{
    core::Recordset &rs = core::OpenAdventureRow();
    if (rs.eof())
        throw core::OrvixError(u"The adventure has no settings row."_s);
    // The texts the author changed, as their columns store them; the page's
    // checks ran at each box, a caller without the page meets the rule here.
    std::vector<std::pair<QString, QString>> texts;
    // Collected before the first column is set, so a refused text raises its error while the row
    // is still unedited.
    if (!soundOnly)
        texts = changedAboutTexts(rs, r);
    try {
        if (!soundOnly)
            putPageFields(rs, r, texts);
        putSoundFields(rs, r);
        // If no value differed, no edit was started and there is nothing to write.
        if (rs.editMode() != core::Recordset::EditMode::None)
            rs.update();
    } catch (...) {
        // The recordset outlives this call, so a half-filled edit is dropped before the error goes
        // on to the caller.
        rs.cancelUpdate();
        throw;
    }
    // The running state follows only after the row was written; a failed store leaves the program
    // with its former widths and character set choice.
    if (!soundOnly) {
        core::coreState().UseCharSets = r.CharSets;
        text::OutputState &o = text::outputState();
        o.AdventurePrintWidth = ClampPrintWidth(r.DefPrintWidth);
        o.PrintWidth = ScreenPrintWidth(o.AdventurePrintWidth, r.CharSets);
    }
}

// ---- Pictures ------------------------------------------------------------------

bool IsInsideFolder(const QString &file, const QString &folder)
{
    // A relative path is answered with false even if it would lead into the folder, since the file
    // must be given in full. Empty arguments also give false.
    return !file.isEmpty() && !folder.isEmpty() && QDir::isAbsolutePath(file)
        && !core::ResolveInFolder(folder, file).isEmpty();
}

QString RelativeToFolder(const QString &file, const QString &folder)
{
    return core::RelativeToFolder(folder, file);
}

// Brings the embedded pictures into line with the row's graphicsindb setting and returns one
// message for each picture that could not be stored. The graphicsadded flag records whether the
// locations were already done; while it is null the locations are left alone in both directions.
QStringList ApplyPictureStorage()
{
    QStringList problems;
    core::Recordset &adv = core::OpenAdventureRow();
    if (adv.eof())
        return problems;
    const bool inDb = adv.boolValue(u"graphicsindb"_s);
    const QVariant added = adv.value(u"graphicsadded"_s);
    // Compares the path with its twin column, such as "picloc" with "oldpicloc", and skips a
    // picture whose path is empty or unchanged. An error cancels that record's edit and is noted,
    // so the remaining pictures are still tried.
    auto store = [&](core::Recordset &rs, const QString &pictureField, const QString &nameField) {
        const QString path = rs.text(nameField).trimmed();
        if (path.isEmpty() || path == rs.text(u"old"_s + nameField).trimmed())
            return;
        try {
            core::StoreFieldPicture(rs, pictureField, path, nameField);
        } catch (const core::OrvixError &e) {
            rs.cancelUpdate();
            problems.append(QString::fromUtf8(e.what()));
        }
    };
    if (inDb) {
        if (!added.isNull() && !added.toBool()) {
            core::OpenTable(1, u"def"_s);
            core::Recordset &locations = core::SlotRecordset(1);
            for (locations.moveFirst(); !locations.eof(); locations.moveNext())
                store(locations, u"picgraphic"_s, u"picloc"_s);
            adv.setValue(u"graphicsadded"_s, true);
            // The flag is written before the adventure's own pictures are handled, because a
            // failure there cancels the edit on this same recordset and would take a pending flag
            // with it.
            adv.update();
        }
        // These two are tried on each call, not just on the first: graphicsadded guards the
        // locations alone, and a newly chosen picture is noticed by its changed path.
        store(adv, u"advpicgraphic"_s, u"advpicloc"_s);
        // The reverse step runs only if pictures had been added: it clears those of the locations
        // and both of the adventure, then resets the flag so that a later switch back stores them
        // again.
        store(adv, u"defpicgraphic"_s, u"defpicloc"_s);
    } else if (!added.isNull() && added.toBool()) {
        core::OpenTable(1, u"def"_s);
        core::Recordset &locations = core::SlotRecordset(1);
        for (locations.moveFirst(); !locations.eof(); locations.moveNext())
            core::ClearFieldPicture(locations, u"picgraphic"_s, u"oldpicloc"_s);
        core::ClearFieldPicture(adv, u"advpicgraphic"_s, u"oldadvpicloc"_s);
        core::ClearFieldPicture(adv, u"defpicgraphic"_s, u"olddefpicloc"_s);
        adv.setValue(u"graphicsadded"_s, false);
        adv.update();
    }
    return problems;
}

// Returns the message for a path the column cannot keep, or an empty string. `stored` is the path
// relative to the adventure's folder, the form that is saved, so its length is what counts.
QString PicturePathRefusal(const QString &stored, const PictureBox &box)
{
    QString problem = adventure::TypedCharacterProblem(stored, true, false);
    if (problem.isEmpty())
        problem = core::LetterOeProblem(box.table, box.column, stored);
    if (!problem.isEmpty()) {
        // The advice is for typed text: a file is renamed instead.
        if (const qsizetype advice = problem.indexOf(u": type"_s); advice > 0)
            problem.truncate(advice);
        // "The text " is 9 characters long, so mid(9) keeps the rest of the sentence and puts the
        // picture's path in place of its subject.
        if (problem.startsWith(u"The text "_s))
            problem = u"The picture's path "_s + problem.mid(9);
        if (!problem.endsWith(u'.'))
            problem += u'.';
        return box.name + u": "_s + problem + u" Rename the file and choose it again."_s;
    }
    // A `longest` of 0 or less means that the box sets no length limit.
    if (box.longest > 0 && stored.size() > box.longest)
        return LongTextRefusal(stored.size(), box.longest, box.name);
    return QString();
}

// Each early return hands back `out` as it was created, so the caller sees a choice only when the
// file was readable, lies in the adventure's folder and has a path the box can hold.
PictureChoice ChoosePicture(const QString &title, const QString &adventureFolder, const PictureBox &box)
{
    PictureChoice out;
    core::PromptService &p = core::prompts();
    const QString chosen =
        p.openFile(title, u"Picture Files(jpg,gif,bmp)|*.jpg;*.gif;*.bmp|All Files|*.*"_s, adventureFolder);
    if (chosen.isEmpty())
        return out;
    // Taken only whole: a cut file would show what it does not hold.
    const std::optional<QByteArray> bytes = core::ReadBoundedFile(chosen, core::LargestPictureFile);
    if (!bytes || !core::IsWholePicture(*bytes)) {
        core::ShowError(u"The file "_s + chosen + u" cannot be read as a picture."_s);
        return out;
    }
    // A path the box's column cannot hold is refused before anything is copied.
    const auto refused = [&](const QString &file) {
        const QString refusal = PicturePathRefusal(RelativeToFolder(file, adventureFolder), box);
        if (!refusal.isEmpty())
            core::ShowError(refusal);
        return !refusal.isEmpty();
    };
    QString file = chosen;
    // A file already in the folder is tested at once, as its own path will be stored. For a file
    // from elsewhere the path of the copy matters, so the test waits until the target is known.
    if (IsInsideFolder(chosen, adventureFolder) && refused(chosen))
        return out;
    if (!IsInsideFolder(chosen, adventureFolder)) {
        if (p.message(u"The Picture must be at or below the directory of the game"_s + kCrLf
                          + u"Would you like to copy it there"_s,
                      u"Error"_s, core::PromptButtons::YesNo, core::PromptIcon::Question)
            != core::PromptAnswer::Yes)
            return out;
        const QString target = p.saveFile(u"Save Name for Orvix Directory Tree"_s, u"All Files|*.*"_s,
                                          adventureFolder, QFileInfo(chosen).fileName());
        if (target.isEmpty())
            return out;
        // The save dialog lets the user leave the folder, so the target is tested again; there is
        // no second question, the choice simply ends.
        if (!IsInsideFolder(target, adventureFolder)) {
            p.message(u"You changed the parent directory again. Command aborted."_s, u"Error"_s);
            return out;
        }
        if (refused(target))
            return out;
        // If the target already is the chosen file, for instance because the chosen path was a
        // link to it, there is nothing to copy and no question about replacing it.
        if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosen).canonicalFilePath()) {
            // Another picture of that name would be lost without a word.
            if (QFileInfo::exists(target)
                && p.message(u"The file "_s + target + u" already exists."_s + kCrLf + u"Replace it?"_s,
                             u"Error"_s, core::PromptButtons::YesNo, core::PromptIcon::Question)
                       != core::PromptAnswer::Yes)
                return out;
            // The picture that had the name stays until the copy can take its place.
            QString error;
            if (!core::ReplaceWithCopy(chosen, target, &error)) {
                core::ShowError(u"The picture could not be copied to "_s + target + u": "_s + error + u"."_s);
                return out;
            }
        }
        file = target;
    }
    out.changed = true;
    out.file = file;
    // The stored path is relative to the adventure's folder, while `file` keeps the path that was
    // chosen or copied to.
    out.storedPath = RelativeToFolder(file, adventureFolder);
    return out;
}

} // namespace orvix::editors
