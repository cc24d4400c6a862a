/*
 * Works out what the print options dialog shows for a table and, once a listing has been chosen,
 * what its file is called. PrintOptionsFor starts from a static table of captions, copies the
 * matching row into a PrintOptionsSetup through applyTable and then adds what has to be read from
 * the open adventure: word lists, a default range or count, the current picture record.
 * ListingFileName later takes that setup back and builds the name from the same texts, so a
 * changed caption can change file names too. No state is kept here between calls.
 */
#include "PrintOptions.h"

#include "ReportState.h"

#include "core/Database.h"

#include <QVariant>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::printing {

namespace {

// One row of fixed texts for a table. The three regular slots stand for print types 2, 3 and 4 in
// that order, so a type the table lacks needs a nullptr in its place, not a shorter list.
struct TableSetup
{
    int table;
    const char16_t *title;
    const char16_t *tableTitle;
    std::array<const char16_t *, 3> regular; // nullptr: off
    const char16_t *special;                 // nullptr: disabled
    const char16_t *specialName = nullptr;   // what the special listing's file is named for
};

// The tables the dialog offers listings of; table 6 is set up apart.
const TableSetup Tables[] = {
    {1, u"Location Table", u"Location Table Listing", {u"Non-Verbose", u"Verbose", u"Brief"},
     u"Showing Conditional Exits && Objects Present (Complete Listing)", u"Conditional Exits"},
    {2, u"Messages Table", u"Message Table Listing", {u"Non-Verbose", u"Brief", nullptr}, nullptr},
    {4, u"Object Table", u"Object Table Listing", {u"Non-Verbose", u"Verbose", u"Brief"}, nullptr},
    {5, u"Adventure Settings", u"Adventure Settings Listing", {u"Non-Verbose", nullptr, nullptr}, nullptr},
    {7, u"System Message Table", u"System Message Table Listing", {u"Non-Verbose", u"Brief", nullptr}, nullptr},
    {8, u"Vocabulary Table", u"Vocabulary Table Listing",
     {u"Listing by Type and Word Num", u"Listing by Type and Word", u"Listing by Word and Type"}, u"One Type Only",
     u"One Type"},
    {9, u"Flag Descriptions Table", u"Flag Descriptions Table Listing",
     {u"Non-Verbose", u"Brief", u"Listing for making notes"}, nullptr},
    {10, u"Condition/Action Table", u"Condition/Actions Table Listing", {u"Listings by Number && Name", nullptr, nullptr},
     nullptr},
    {12, u"Tables Table", u"Tables Table Listing", {u"Listings by Key && Field Name", nullptr, u"Listing for making notes"},
     nullptr},
    {15, u"Process Descriptions Table", u"Process Descriptions Table Listing",
     {u"Non-Verbose", nullptr, u"Listing for making notes"}, nullptr},
    {32, u"Graphics Commands Table", u"Graphics Commands Table Listing", {u"Listings by Number && Name", nullptr, nullptr},
     nullptr},
    {33, u"Characters Table", u"Character Listing by Set", {u"Characters Only", u"Characters Full", nullptr}, nullptr},
    {34, u"Location Graphics Table", u"Location Graphics Listing by Set", {u"Non-Verbose", nullptr, nullptr},
     u"Extraction of Record(s) GOSUB List", u"GOSUB List"},
};

// Indexed by process table numbers 0 to 2. PrintOptionsFor gives other numbers, negative ones
// included, the shared name "Other Process Tables" and does not index this array with them.
const char16_t *const ProcessNames[] = {u"Response (P0) Table", u"Process 1 Table", u"Process 2 Table"};

core::QueryResult query(const QString &sql, const QVariantList &params = {})
{
    return core::AdventureConnection().query(sql, params);
}

// Appends to the caption instead of setting it, so the "Print for " prefix must be there already.
// A null `special` or `specialName` leaves the setup's own text as it was.
void applyTable(PrintOptionsSetup &s, const QString &title, const QString &tableTitle,
                const std::array<const char16_t *, 3> &regular, const char16_t *special,
                const char16_t *specialName)
{
    s.caption += title;
    s.tableTitle = tableTitle;
    for (size_t i = 0; i < 3; ++i) {
        // An absent type gets an empty text as well as a false flag, because ListingFileName looks
        // only at the text.
        s.regular[i] = regular[i] ? QString::fromUtf16(regular[i]) : QString();
        s.regularEnabled[i] = regular[i] != nullptr;
    }
    s.specialEnabled = special != nullptr;
    if (special)
        s.specialCaption = QString::fromUtf16(special);
    if (specialName)
        s.specialName = QString::fromUtf16(specialName);
}

void sortWords(QStringList &words)
{
    // Words that differ only in case count as equal, and the stable sort keeps them in the order
    // the query gave.
    std::stable_sort(words.begin(), words.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

// Type 0 words become verbs, type 2 nouns and type 7 both. The last branch means type 7 only
// because the query lets no other type through, so a wider WHERE clause needs a branch of its own
// here.
void processWordLists(PrintOptionsSetup &s)
{
    const core::QueryResult rows =
        query(u"SELECT voctypen, word, vocnum FROM vocabulary WHERE voctypen=0 OR voctypen=2 OR voctypen=7 "
              u"ORDER BY voctypen, word, vocnum"_s);
    for (const auto &row : rows.rows) {
        const int type = row[0].toInt();
        const QString word = row[1].toString();
        if (type == 0) {
            s.verbs << word;
        } else if (type == 2) {
            s.nouns << word;
            // A type 2 word numbered 13 goes into both lists, one numbered 14 into the nouns only.
            if (row[2].toInt() < 14) // the directions
                s.verbs << word;
        } else {
            s.verbs << word;
            s.nouns << word;
        }
    }
    sortWords(s.verbs);
    sortWords(s.nouns);
}

// Puts the names of the word types into the verbs list, each type number once. The ORDER BY brings
// rows of one type together, so comparing with the previous number is enough to drop repeats; the
// name comes from the first row of the type.
void wordTypeList(PrintOptionsSetup &s)
{
    const core::QueryResult rows =
        query(u"SELECT voctypen, voctype FROM vocabulary WHERE vocnum>=0 ORDER BY voctypen"_s);
    int previous = -1;
    for (const auto &row : rows.rows) {
        if (row[0].toInt() == previous)
            continue;
        previous = row[0].toInt();
        s.verbs << row[1].toString();
    }
    sortWords(s.verbs);
}

QString currentPictureRecord()
{
    // Reads the row the slot of table 34 stands on at this moment; the slot is neither opened nor
    // moved here.
    const core::RecordsetPtr rs = core::SlotRecordsetPtr(34);
    // Without a current picture row the box starts empty.
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof())
        return QString();
    return rs->text(u"locnum"_s);
}

} // namespace

QString DefaultProcessRange()
{
    // max() over no rows yields NULL, which is how "nothing above 2" is recognised. The condition
    // also makes 3 the lowest value `h` can have.
    const QVariant highest = core::AdventureConnection().scalar(u"SELECT max(estype) FROM processtables WHERE estype>2"_s);
    if (highest.isNull())
        return u"2"_s;
    const int h = highest.toInt();
    return h > 3 ? u"3-"_s + QString::number(h) : u"3"_s;
}

int DefaultFlagNotesCount()
{
    const QVariant lowest = core::AdventureConnection().scalar(
        u"SELECT min(flgnum) FROM flags WHERE (flgnum > 50 AND flgnum < 255) AND (flgdesc='' OR flgdesc IS NULL)"_s);
    if (lowest.isNull())
        return 195;
    // The lowest flag the query can find is 51, so the count is at least 6. Flag 73 gives 28,
    // remainder 3, and adding 2 makes 30. Flag 75 gives 30 at once; without the test for a
    // remainder the formula would add a full 5 to it.
    int count = lowest.toInt() - 60 + 15;
    if (count % 5 != 0)
        count += 5 - ((count % 5) + 5) % 5;
    return count;
}

bool KeypadTemplateOffered()
{
    // Takes the row with the lowest charkey. A character without a row gives an empty text, which
    // matches neither pattern, so the template is then not offered.
    const auto firstValues = [](int code) {
        const core::QueryResult r =
            query(u"SELECT charvals FROM characters WHERE charnum=? ORDER BY charkey LIMIT 1"_s, {code});
        return r.rows.empty() ? QString() : r.rows.front().front().toString();
    };
    return firstValues(155) == u"2 2 2 2 2 2 2 2"_s && firstValues(159) == u"64 64 64 64 64 64 64 64"_s;
}

PrintOptionsSetup PrintOptionsFor(int currentSet, int esNum, bool preview)
{
    PrintOptionsSetup s;
    s.table = currentSet;
    s.esNum = esNum;
    s.caption = preview ? u"Print Preview Setup for "_s : u"Print for "_s;
    if (currentSet == 6) {
        const bool other = esNum >= 3 || esNum < 0;
        const QString name = other ? u"Other Process Tables"_s : QString::fromUtf16(ProcessNames[esNum]);
        applyTable(s, name, name + u" Listing"_s, {u"Non-Verbose", u"Verbose", nullptr}, u"Listing of Specific Verb/Noun",
                   u"Verb and Noun");
        // For tables 0 to 2 this number stays in the text although the box is hidden; for the
        // others the default range replaces it.
        s.txtNum = QString::number(esNum);
        if (other) {
            s.rangeVisible = true;
            s.label1 = u"Which Tables:"_s;
            s.txtNum = DefaultProcessRange();
        }
        processWordLists(s);
        return s;
    }
    const auto it = std::find_if(std::begin(Tables), std::end(Tables),
                                 [&](const TableSetup &t) { return t.table == currentSet; });
    if (it == std::end(Tables))
        return s;
    applyTable(s, QString::fromUtf16(it->title), QString::fromUtf16(it->tableTitle), it->regular, it->special,
               it->specialName);
    // This has to follow applyTable: the row of table 33 has no special listing, so applyTable
    // would switch the keypad template off again.
    switch (currentSet) {
    case 8:
        wordTypeList(s);
        break;
    case 9:
        s.countWithThirdOption = true;
        s.label1 = u"How many lines after Flag 60:"_s;
        s.txtNum = QString::number(DefaultFlagNotesCount());
        break;
    case 15:
        s.countWithThirdOption = true;
        s.label1 = u"How many extra lines for listing:"_s;
        s.txtNum = u"10"_s;
        break;
    case 33:
        // The preview test comes first, so a preview neither offers the template nor queries for
        // it.
        if (!preview && KeypadTemplateOffered()) {
            s.specialEnabled = true;
            s.specialCaption = u"Print of KeyPad Template"_s;
            s.specialName = u"KeyPad Template"_s;
            // The regular type is left out of the file name, which is "Character Listing by Set -
            // KeyPad Template" whichever type is selected.
            s.specialTyped = false;
        }
        break;
    case 34:
        s.rangeVisible = true;
        s.label1 = u"List of records to extract:"_s;
        s.label2 = u"M-N, comma separated list"_s;
        s.specialTyped = false;
        s.txtNum = currentPictureRecord();
        break;
    default:
        break;
    }
    return s;
}

namespace {

// What the listing was asked for with, as its file's name ends: "" when
// the listing takes nothing besides its type.
QString nameParameters(const PrintOptionsSetup &setup, int printType, bool special, const ListingNameParts &parts)
{
    // The setup and the listing chosen decide which parts count. A range passed for table 9, for
    // example, is used only with the third regular type and ignored otherwise.
    const QString range = parts.range.trimmed();
    QStringList items;
    switch (setup.table) {
    case 6:
        // Tables 0 to 2 are already told apart by their titles, such as "Process 1 Table Listing",
        // so only the others need their range in the name.
        if (setup.esNum >= 3 || setup.esNum < 0)
            items << (special ? u"Table "_s : u"Tables "_s) + range;
        if (special)
            items << parts.verb.trimmed() << parts.noun.trimmed();
        break;
    case 8:
        if (special)
            items << parts.verb.trimmed();
        break;
    case 9:
        if (!special && printType == RegularThird)
            items << range + u" Lines after Flag 60"_s;
        break;
    case 15:
        if (!special && printType == RegularThird)
            items << range + u" Extra Lines"_s;
        break;
    case 34:
        if (special)
            items << u"Records "_s + range;
        break;
    default:
        break;
    }
    // A blank verb or noun is taken out before joining, so "TAKE" without a noun leaves no
    // trailing space.
    items.removeAll(QString());
    return items.join(u' ');
}

} // namespace

QString ListingFileName(const PrintOptionsSetup &setup, bool complete, int printType, bool special,
                        const ListingNameParts &parts)
{
    static const char16_t *const completeTypes[] = {u"Non-Verbose", u"Verbose", u"Brief"};
    QString name;
    if (complete) {
        // Print type 5 picks "Brief"; other values are held to 0 or 1, so the index stays inside
        // the array.
        name = u"Complete Adventure Listing - "_s
               + QString::fromUtf16(completeTypes[printType == 5 ? 2 : std::clamp(printType, 0, 1)]);
    } else {
        name = setup.tableTitle;
        if (special && !setup.specialName.isEmpty())
            name += u" - "_s + setup.specialName;
        // Print types 2 to 4 map to slots 0 to 2. For table 8 as a special listing, with type 3
        // and "Verb" as the word type, the name grows to "Vocabulary Table Listing - One Type -
        // Listing by Type and Word - Verb".
        const QString type = setup.regular[size_t(std::clamp(printType - 2, 0, 2))];
        if (!type.isEmpty() && !(special && !setup.specialTyped))
            name += u" - "_s + type;
        if (const QString asked = nameParameters(setup, printType, special, parts); !asked.isEmpty())
            name += u" - "_s + asked;
    }
    // The captions double the ampersand because Qt takes a single one in a label as a shortcut
    // mark. The file name needs it once: "Listings by Number && Name" becomes "Listings by Number
    // & Name".
    return name.replace(u"&&"_s, u"&"_s);
}

} // namespace orvix::printing
