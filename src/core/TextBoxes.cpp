/*
 * Maps a stored column to the window and box in which an author edits it, and builds a readable
 * place name from that. The fixed table is the only source of the labels; lookups scan it and
 * ignore letter case. TextBoxPlace joins the window, the entry and the box, taking the word for
 * the entry either from a short list here or from the slot catalogue. Nothing is kept between
 * calls.
 */
#include "TextBoxes.h"

#include "TableCatalogue.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::core {

namespace {

// The editors' own labels. A column the author never types (a picture's key,
// the copy of a picture's path kept with the picture) is named by the box
// that sets it.
constexpr TextBox kBoxes[] = {
    {u"locations", u"locdesc", u"Locations", u"Location Description"},
    {u"locations", u"locshortdesc", u"Locations", u"Short Description"},
    {u"locations", u"exits", u"Locations", u"Combined Exits"},
    {u"locations", u"numericexits", u"Locations", u"Combined Exits"},
    {u"locations", u"picloc", u"Locations", u"Location Picture"},
    {u"locations", u"pickey", u"Locations", u"Location Picture"},
    {u"locations", u"oldpicloc", u"Locations", u"Location Picture"},
    {u"messages", u"msgmsg", u"Messages", u"Text"},
    {u"objects", u"objdesc", u"Objects", u"Description"},
    {u"objects", u"objnoun", u"Objects", u"Object Noun"},
    {u"objects", u"objadject", u"Objects", u"Object Adjective"},
    {u"objects", u"objlocdesc", u"Objects", u"Initial Location"},
    {u"objects", u"objattr", u"Objects", u"Attributes"},
    {u"systemmessages", u"smsgmsg", u"System Messages", u"Text"},
    {u"flags", u"flgdesc", u"Flag Documentation", u"Description"},
    {u"flags", u"flgtype", u"Flag Documentation", u"Flag Type"},
    {u"flags", u"flguse", u"Flag Documentation", u"Flag Use"},
    {u"procdesc", u"pmsgmsg", u"Process Descriptions", u"Text"},
    {u"adventure", u"advname", u"Adventure Settings, 'About' Settings page", u"Adventure Name"},
    {u"adventure", u"author", u"Adventure Settings, 'About' Settings page", u"Author"},
    {u"adventure", u"savename", u"Adventure Settings, 'About' Settings page", u"Save Name"},
    {u"adventure", u"version", u"Adventure Settings, 'About' Settings page", u"Adventure Version"},
    {u"adventure", u"advdesc", u"Adventure Settings, 'About' Settings page", u"Adventure Desc"},
    {u"adventure", u"advcontactinfo", u"Adventure Settings, 'About' Settings page", u"Contact Info"},
    {u"adventure", u"adventype", u"Adventure Settings, Adventure Settings page", u"Adventure Type"},
    {u"adventure", u"defpicloc", u"Adventure Settings, Pictures page", u"Default Location Picture"},
    {u"adventure", u"defpickey", u"Adventure Settings, Pictures page", u"Default Location Picture"},
    {u"adventure", u"olddefpicloc", u"Adventure Settings, Pictures page", u"Default Location Picture"},
    {u"adventure", u"advpicloc", u"Adventure Settings, Pictures page", u"About Picture"},
    {u"adventure", u"oldadvpicloc", u"Adventure Settings, Pictures page", u"About Picture"},
    {u"adventure", u"defsnddevname", u"Adventure Settings, Sound page", u"Device"},
    {u"adventure", u"source", u"Adventure Settings, Source page", u"Source"},
    {u"adventure", u"sortobjects", u"Edit > Sort", u"Objects"},
    {u"adventure", u"sortvocabulary", u"Edit > Sort", u"Vocabulary"},
    {u"adventure", u"sorttables", u"Edit > Sort", u"Tables"},
    {u"adventure", u"sortcondacts", u"Edit > Sort", u"Conditions and Actions"},
    {u"adventure", u"sortcommands", u"Edit > Sort", u"Graphics Commands"},
    // The texts of the sets and pictures: a set's name is asked for when
    // the set is added, a picture's file in the picture editor's save box.
    {u"characters", u"charsetname", u"Character Sets", u"Set Name"},
    {u"pictures", u"picname", u"Graphics Editor", u"Save Picture Information, File Name"},
    // The numbers the editors show in a box of their own.
    {u"pictures", u"roompicnum", u"Graphics Editor", u"Save Picture Information, Save as a Room Picture for Room #"},
    {u"locations", u"locnum", u"Locations", u"Location #"},
    {u"messages", u"msgnum", u"Messages", u"Message #"},
    {u"objects", u"objnum", u"Objects", u"Object #"},
    {u"objects", u"objnumnoun", u"Objects", u"Object Noun"},
    {u"objects", u"objnumadject", u"Objects", u"Object Adjective"},
    {u"objects", u"objloc", u"Objects", u"Initial Location"},
    {u"objects", u"objweight", u"Objects", u"Weight"},
    {u"objects", u"objattrn", u"Objects", u"Attributes"},
    {u"systemmessages", u"smsgnum", u"System Messages", u"System Message #"},
    {u"flags", u"flgnum", u"Flag Documentation", u"Number"},
    {u"procdesc", u"pmsgnum", u"Process Descriptions", u"Process Table #"},
    {u"vocabulary", u"vocindex", u"Vocabulary", u"Index #"},
    {u"vocabulary", u"vocnum", u"Vocabulary", u"Word #"},
    {u"vocabulary", u"voctypen", u"Vocabulary", u"Word Type"},
    {u"processtables", u"estype", u"Process Table Editor", u"Process Table #"},
    {u"processtables", u"w1num", u"Process Table Editor", u"Verb"},
    {u"processtables", u"w2num", u"Process Table Editor", u"Noun"},
    {u"processtables", u"canum", u"Process Table Editor", u"Record Key"},
    {u"adventure", u"maxobj", u"Adventure Settings, Starting Info page", u"Maximum Objects that can be carried"},
    {u"adventure", u"maxweight", u"Adventure Settings, Starting Info page", u"Maximum Weight"},
    {u"adventure", u"defprintwidth", u"Adventure Settings, Adventure Settings page", u"Print Width"},
    {u"adventure", u"font", u"Adventure Settings, Fonts/Colors page", u"Font"},
    {u"adventure", u"fontsize", u"Adventure Settings, Fonts/Colors page", u"Font Size"},
    {u"adventure", u"backcolor", u"Adventure Settings, Fonts/Colors page", u"Background"},
    {u"adventure", u"textcolor", u"Adventure Settings, Fonts/Colors page", u"Text"},
    {u"adventure", u"defsnddev", u"Adventure Settings, Sound page", u"Device"},
    {u"adventure", u"defsndchan", u"Adventure Settings, Sound page", u"Channel"},
    {u"adventure", u"defsndvoice", u"Adventure Settings, Sound page", u"Voice"},
    {u"adventure", u"defsndvol", u"Adventure Settings, Sound page", u"Volume"},
    {u"adventure", u"defsndbal", u"Adventure Settings, Sound page", u"Balance"},
};

// What one entry of `table` is called, in lower case ("object"), or "".
QString entryWord(QStringView table)
{
    // The tables of no text kind, by what their editors show of a row.
    static const std::pair<const char16_t *, const char16_t *> others[] = {
        {u"characters", u"character set"}, {u"pictures", u"picture"},
        {u"vocabulary", u"word index"},    {u"processtables", u"entry"}};
    // These tables are not among the stored text slots, so the search below would not find them.
    // The list and that search share no table, so which runs first does not change the answer; a
    // table added to both would take its word from here.
    for (const auto &[name, word] : others)
        if (table.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(word);
    // Only slots with stored texts are searched, so a table such as sounds gets no word even
    // though the catalogue has a row for it. Each table occurs once among these slots, which makes
    // the first match the only one.
    for (const int slot : StoredTextSlots()) {
        const SlotInfo &s = SlotCatalogue(slot);
        // The key test leaves out the adventure's settings: slot 5 has no key column, so its rows
        // have no number to name. The slots that pass all have an entry name, which is written as
        // a caption and so is lowered here: "System Message" becomes "system message".
        if (s.keyColumn && table.compare(QStringView(s.table), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(s.entryName).toLower();
    }
    // An empty word is a normal answer, not an error; TextBoxPlace then leaves the entry out of
    // the place.
    return QString();
}

} // namespace

// The span looks into a constant array that lives as long as the program, so it may be kept. The
// rows are not sorted by table: the locations rows, for instance, stand in two groups, so a caller
// cannot stop at the first change of table.
std::span<const TextBox> TextBoxes()
{
    return kBoxes;
}

// Both names must match in full, in any letter case. The result points into the constant table and
// must not be deleted; it is null for a column that has no box. Several columns may lead to the
// same box, as exits and numericexits both do, so a box does not identify its column.
const TextBox *FindTextBox(QStringView table, QStringView column)
{
    for (const TextBox &b : kBoxes) {
        if (table.compare(QStringView(b.table), Qt::CaseInsensitive) == 0
            && column.compare(QStringView(b.column), Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

// The entry is put in as given, without a check that such a row exists. For "Objects", "objdesc"
// and "12" the window is "Objects", the word "object" and the box "Description", which gives
// "Objects, object 12, Description". For "adventure" and "author" there is no word, so any entry
// is dropped and the place reads "Adventure Settings, 'About' Settings page, Author".
QString TextBoxPlace(QStringView table, QStringView column, const QString &entry)
{
    const TextBox *b = FindTextBox(table, column);
    // A column without a box gives an empty string rather than half a place, so a caller can test
    // for it and fall back on another name.
    if (!b)
        return QString();
    QString place = QString::fromUtf16(b->window) + u", "_s;
    // Both parts are needed: a word without a number, or a number without a word, would leave a
    // broken phrase between the commas. With an empty entry, "flags" and "flguse" give just "Flag
    // Documentation, Flag Use". For vocabulary the word is "word index", so the entry to pass is
    // the row's vocindex and not its vocnum.
    if (const QString word = entryWord(table); !word.isEmpty() && !entry.isEmpty())
        place += word + u' ' + entry + u", "_s;
    return place + QString::fromUtf16(b->box);
}

} // namespace orvix::core
