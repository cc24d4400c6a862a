#include "ObjectEditing.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Markup.h"
#include "core/PromptService.h"
#include "core/TableCatalogue.h"
#include "adventure/CondActLookup.h"
#include "adventure/StoredText.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int kNounType = 2;
constexpr int kAdjectiveType = 3;
constexpr int kContainerBit = 1;
constexpr int kWearableBit = 2;

// The words of one kind for a list: that type and the reserved words, but
// never "*" (which stands for any word, not for a word of an object).
ListItems wordEntries(int type)
{
    const core::QueryResult r = core::AdventureConnection().query(
        u"SELECT word, vocnum FROM Vocabulary WHERE voctypen = ? OR voctypen = ? ORDER BY word"_s,
        {type, adventure::detail::ReservedWordType});
    ListItems out;
    for (const auto &values : r.rows) {
        const QString word = values.at(0).toString();
        if (word != u"*"_s)
            out.push_back({word, values.at(1).toInt()});
    }
    SortInTextOrder(out);
    return out;
}

// The first word of that number and type (or reserved) in the vocabulary view's order.
QString firstWordOf(int number, int type)
{
    const QString order = core::VocabularyViewOrder();
    return core::AdventureConnection()
        .scalar(u"SELECT word FROM Vocabulary WHERE vocnum = ? AND (voctypen = ? OR voctypen = ?) ORDER BY "_s + order
                    + u" LIMIT 1"_s,
                {number, type, adventure::detail::ReservedWordType})
        .toString();
}

// The entry of an object's stored word: the word itself when it is listed,
// else the first entry that is the same word to the adventure's type (a word
// stored in full where the vocabulary keeps only its first letters, or the
// other way round); -1 when none.
int indexOfWord(const ListItems &entries, const QString &word, int length)
{
    const int exact = LastIndexOfText(entries, word);
    if (exact >= 0 || word.isEmpty())
        return exact;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (adventure::SameWord(entries[i].text, word, length))
            return int(i);
    }
    return -1;
}

bool isRoomCode(int code)
{
    return code >= 0 && (code < adventure::LocNotCreated || code > adventure::LocHere);
}

} // namespace

void ObjectEditing::load(int objectNumber)
{
    number = objectNumber;
    brenn = core::coreState().AdventureType.compare(u"Brenn"_s, Qt::CaseInsensitive) == 0;
    m_row.open(u"objects"_s, u"objnum"_s, number);
    EntryRow &rs = m_row;
    isNew = rs.isNew();
    rooms = NumberEntries(HighestLocationNumber());
    container = wearable = false;
    if (isNew) {
        description.clear();
        option = NotCreated;
        room = -1;
        roomEnabled = false;
        weight = u"1"_s;
        locationCode = adventure::LocNotCreated;
        m_storedNoun.clear();
        m_storedAdjective.clear();
        m_storedLocationText.clear();
    } else {
        description = rs.shownText(u"objdesc"_s);
        weight = rs.text(u"objweight"_s);
        locationCode = rs.value(u"objloc"_s).toInt();
        m_storedNoun = rs.text(u"objnoun"_s);
        m_storedAdjective = rs.text(u"objadject"_s);
        m_storedLocationText = rs.text(u"objlocdesc"_s);
        room = -1;
        roomEnabled = false;
        if (isRoomCode(locationCode)) {
            option = InRoom;
            room = LastIndexOfText(rooms, QString::number(locationCode));
            roomEnabled = true;
        } else if (locationCode >= adventure::LocNotCreated && locationCode <= adventure::LocCarried) {
            option = NotCreated + (locationCode - adventure::LocNotCreated);
        } else {
            option = NoOption;
        }
        const int bits = rs.value(u"objattrn"_s).toInt();
        if (bits >= 0 && bits <= (kContainerBit | kWearableBit)) {
            container = (bits & kContainerBit) != 0;
            wearable = (bits & kWearableBit) != 0;
        }
    }
    fillWords();
    if (brenn) {
        adjective = adjectives.empty() ? -1 : 0;
        weight = u"0"_s;
    }
    if (noun < 0 && !nouns.empty())
        noun = 0;
    // The second adjective is the default; a list of one falls back to its only entry.
    if (adjective < 0 && !adjectives.empty())
        adjective = adjectives.size() > 1 ? 1 : 0;
    m_loaded = {description, noun, adjective, locationCode, container, wearable, weight,
                isNew ? QVariant() : rs.value(u"objnumnoun"_s), isNew ? QVariant() : rs.value(u"objnumadject"_s)};
    changed = true;
}

void ObjectEditing::fillWords()
{
    nouns = wordEntries(kNounType);
    adjectives = wordEntries(kAdjectiveType);
    const int length = adventure::WordLengthOfType(core::coreState().AdventureType);
    noun = isNew ? -1 : indexOfWord(nouns, m_storedNoun, length);
    adjective = isNew ? -1 : indexOfWord(adjectives, m_storedAdjective, length);
}

void ObjectEditing::chooseOption(int index)
{
    option = index;
    roomEnabled = index == InRoom;
    changed = true;
}

void ObjectEditing::takeLocationFromOption()
{
    switch (option) {
    case InRoom:
        locationCode = room >= 0 && room < int(rooms.size()) ? rooms[size_t(room)].number : adventure::LocNotCreated;
        break;
    case NotCreated: locationCode = adventure::LocNotCreated; break;
    case Worn: locationCode = adventure::LocWorn; break;
    case Carried: locationCode = adventure::LocCarried; break;
    default: break;
    }
}

bool ObjectEditing::checkContainer()
{
    changed = true;
    if (!container)
        return false;
    const QVariant exits = core::AdventureConnection().scalar(
        u"SELECT numexits FROM Locations WHERE locnum = ? ORDER BY rowid LIMIT 1"_s, {number});
    if (!exits.isValid())
        return RefuseEntry(u"There is no location with this object number"_s);
    if (exits.toInt() > 0)
        return RefuseEntry(u"This Location has exits. A container cannot have exits."_s);
    return false;
}

bool ObjectEditing::checkRoom()
{
    if (room < 0 || room >= int(rooms.size()))
        return RefuseEntry(u"No room specified"_s);
    const int chosen = rooms[size_t(room)].number;
    if (!LocationExists(chosen))
        return RefuseEntry(u"Invalid location"_s);
    locationCode = chosen;
    return false;
}

bool ObjectEditing::checkDescription()
{
    // A description left as read is not checked again: an upgrade may have
    // kept it longer than its column, and an Update of the weight keeps it.
    if (!isNew && LeftAsRead(description, m_loaded.description))
        return false;
    // The box is named, not its column.
    return RefuseTypedCharacters(description, false, true, u"Description"_s)
           || RefuseLongerThanColumn(description, u"Description"_s, u"Objects"_s, u"objdesc"_s)
           || core::ValidateText(adventure::WithTabsAsTags(description), true, true, u"Description"_s);
}

bool ObjectEditing::checkWeight()
{
    if (!isNew && LeftAsRead(weight, m_loaded.weight))
        return false;
    int value = 0;
    if (!ParseWholeNumber(weight, value) || value < adventure::LightestWeight || value > adventure::HeaviestWeight)
        return RefuseEntry(u"Weight must be from 0 to 63"_s);
    return false;
}

QString ObjectEditing::LocationText(int code, const QString &stored)
{
    if (isRoomCode(code))
        return u"In Room "_s + QString::number(code) + u"."_s;
    switch (code) {
    case adventure::LocNotCreated: return u"Not created."_s;
    case adventure::LocWorn: return u"Worn."_s;
    case adventure::LocCarried: return u"Carried."_s;
    default: return stored;
    }
}

QString ObjectEditing::AttributeLetters(bool isContainer, bool isWearable)
{
    QString letters;
    if (isContainer)
        letters += u"C"_s;
    if (isWearable)
        letters += u"WR"_s;
    return letters;
}

ObjectEditing::Refusal ObjectEditing::check()
{
    if (checkContainer())
        return Refusal::Container;
    if (option == NoOption)
        core::prompts().message(u"No Initial Location is set"_s, u"Error"_s, core::PromptButtons::Ok,
                                core::PromptIcon::Critical);
    else
        takeLocationFromOption();
    if (option == InRoom && checkRoom())
        return Refusal::Room;
    if (checkDescription())
        return Refusal::Description;
    if (checkWeight())
        return Refusal::Weight;
    return Refusal::None;
}

bool ObjectEditing::update()
{
    if (check() != Refusal::None)
        return false;
    return StoreEntry(m_row, changed, [this] { write(); });
}

void ObjectEditing::write()
{
    EntryRow &rs = m_row;
    // A stored object's fields the author left alone are not written again:
    // its words stay the words stored, never a synonym found by number.
    const bool all = isNew;
    if (all || !LeftAsRead(description, m_loaded.description))
        rs.setText(u"objdesc"_s, description);
    // A word the author left alone is written only when the row holds
    // another number than its entry's.
    const auto wordEdited = [&](int index, int loaded, const ListItems &items, const QVariant &storedNumber) {
        return all || index != loaded || storedNumber.isNull() || storedNumber.toInt() != items[size_t(index)].number;
    };
    if (noun >= 0 && noun < int(nouns.size()) && wordEdited(noun, m_loaded.noun, nouns, m_loaded.nounNumber)) {
        const int n = nouns[size_t(noun)].number;
        rs.setValue(u"objnumnoun"_s, n);
        rs.setValue(u"objnoun"_s, firstWordOf(n, kNounType));
    }
    if (adjective >= 0 && adjective < int(adjectives.size())
        && wordEdited(adjective, m_loaded.adjective, adjectives, m_loaded.adjectiveNumber)) {
        const int n = adjectives[size_t(adjective)].number;
        rs.setValue(u"objnumadject"_s, n);
        rs.setValue(u"objadject"_s, firstWordOf(n, kAdjectiveType));
    }
    if (all || locationCode != m_loaded.locationCode)
        rs.setValue(u"objloc"_s, locationCode);
    // The location's text says where the object is: it follows the code,
    // and stays as stored for a code it does not describe.
    if (const QString text = LocationText(locationCode, m_storedLocationText); all || text != m_storedLocationText)
        rs.setValue(u"objlocdesc"_s, text);
    if (all || container != m_loaded.container || wearable != m_loaded.wearable) {
        rs.setValue(u"objattrn"_s, (container ? kContainerBit : 0) + (wearable ? kWearableBit : 0));
        rs.setValue(u"objattr"_s, AttributeLetters(container, wearable));
    }
    if (all || !LeftAsRead(weight, m_loaded.weight)) {
        int value = 0;
        ParseWholeNumber(weight, value);
        rs.setValue(u"objweight"_s, value);
    }
}

void ObjectEditing::exit()
{
    m_row.close();
}

} // namespace orvix::editors
