#include "LocationEditing.h"

#include "core/CoreState.h"
#include "core/BoundedFile.h"
#include "core/Database.h"
#include "core/FieldPictures.h"
#include "core/LineReader.h"
#include "core/Markup.h"
#include "core/Paths.h"
#include "core/Routines.h"
#include "core/TableCatalogue.h"
#include "editors/AdventureSettings.h"
#include "adventure/CondActLookup.h"
#include "adventure/SystemNumbers.h"
#include "adventure/StoredText.h"
#include "adventure/TypeRanges.h"
#include "adventure/Words.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::editors {

namespace {

constexpr int kVerbType = 0;
constexpr int kNounType = 2;
// Nouns below this number are movement words (directions); verbs move with any number.
constexpr int kFirstNonMovementNoun = 20;
const QString kExitsBox = u"Combined Exits"_s;

QString adventureFolder()
{
    const core::DatabaseState &db = core::databaseState();
    return db.AdventureFolder.isEmpty() ? QFileInfo(db.DatabasePath).absolutePath() : db.AdventureFolder;
}

QStringList exitItems(const QString &text)
{
    const QString compact = core::StringFunctions(text, u"compress,trim"_s);
    return compact.isEmpty() ? QStringList() : compact.split(u' ');
}

} // namespace

QString LocationEditing::TypedExits(const QString &text)
{
    return adventure::detail::AsciiUpper(text);
}

void LocationEditing::load(int locationNumber)
{
    number = locationNumber;
    core::Connection &db = core::AdventureConnection();
    targets = NumberEntries(HighestLocationNumber());
    m_existing.clear();
    for (const auto &values : db.query(u"SELECT locnum FROM Locations WHERE locnum >= 0"_s).rows)
        m_existing.insert(values.at(0).toInt());
    const QVariant inDb = db.scalar(u"SELECT graphicsindb FROM Adventure LIMIT 1"_s);
    m_inDatabase = inDb.isValid() && inDb.toBool();

    m_row.open(u"locations"_s, u"locnum"_s, number);
    EntryRow &rs = m_row;
    isNew = rs.isNew();
    description.clear();
    shortDescription.clear();
    exits.clear();
    picturePath.clear();
    m_storedPicture.clear();
    m_storedPicKey.clear();
    m_storedOldPicLoc.clear();
    if (!isNew) {
        exits = rs.text(u"exits"_s);
        description = rs.shownText(u"locdesc"_s);
        // Kept as typed, but a stored line-break mark (as the correction of
        // the old mark leaves) is a line break, never the letter Œ.
        shortDescription = core::StoredToDisplayNewlines(rs.text(u"locshortdesc"_s));
        m_storedPicKey = rs.text(u"pickey"_s).trimmed();
        m_storedOldPicLoc = rs.text(u"oldpicloc"_s).trimmed();
        // The path is kept whenever the row names a picture, also while its
        // file is missing: an Update must not drop a picture the author never removed.
        if (!m_storedPicKey.isEmpty())
            picturePath = core::NormalizeStoredPath(rs.text(u"picloc"_s));
        const QVariant bytes = rs.value(u"picgraphic"_s);
        if (bytes.typeId() == QMetaType::QByteArray)
            m_storedPicture = bytes.toByteArray();
    }
    m_loadedDescription = description;
    m_loadedShortDescription = shortDescription;
    m_loadedPicturePath = picturePath;

    exitWords = QStringList{QString()};
    ListItems words;
    for (const auto &values :
         db.query(u"SELECT word, vocnum FROM Vocabulary WHERE (voctypen = ?) OR (voctypen = ? AND vocnum < ?) "
                  u"ORDER BY word"_s,
                  {kVerbType, kNounType, kFirstNonMovementNoun})
             .rows)
        words.push_back({values.at(0).toString(), values.at(1).toInt()});
    SortInTextOrder(words);
    QList<QPair<int, QString>> movement;
    for (const ListItem &w : words) {
        exitWords.append(w.text);
        movement.append({w.number, w.text});
    }
    exitsNote.clear();
    m_unnamedWords.clear();
    if (!isNew)
        exits = shownExits(exits, movement);
    m_loadedExits = exits;
    changed = false;
}

QString LocationEditing::pictureFile(QString *why) const
{
    if (picturePath.isEmpty())
        return QString();
    QString refusal;
    const QString file = core::ResolveInFolder(adventureFolder(), picturePath, &refusal);
    if (!file.isEmpty())
        refusal = core::FileRefusal(file, core::LargestPictureFile);
    if (refusal.isEmpty())
        return file;
    if (why)
        *why = refusal;
    return QString();
}

QByteArray LocationEditing::shownPicture(QString *why) const
{
    if (picturePath.isEmpty())
        return {};
    // The copy the game shows, as the player takes it: stored from this very
    // path and whole; else the file.
    if (m_inDatabase && picturePath == m_loadedPicturePath
        && core::NormalizeStoredPath(m_storedOldPicLoc) == picturePath && core::IsWholePicture(m_storedPicture))
        return m_storedPicture;
    const QString file = pictureFile(why);
    if (file.isEmpty())
        return {};
    const QByteArray bytes = core::ReadBoundedFile(file, core::LargestPictureFile, why).value_or(QByteArray());
    // A cut file would show memory it never filled.
    if (!bytes.isEmpty() && !core::IsWholePicture(bytes)) {
        if (why)
            *why = picturePath + u" cannot be read as a picture."_s;
        return {};
    }
    return bytes;
}

QString LocationEditing::shownExits(const QString &stored, const QList<QPair<int, QString>> &movement)
{
    // As the engine reads them: as many numbers as the count says, in pairs,
    // each taken when a sentence's verb can be its word, by the type's rules.
    const QStringList numbers = m_row.text(u"numericexits"_s).split(u' ', Qt::SkipEmptyParts);
    const qsizetype items = std::min<qsizetype>(m_row.value(u"numexits"_s).toInt(), numbers.size()) / 2 * 2;
    const bool brenn = core::coreState().AdventureType == u"Brenn"_s;
    const QSet<int> verbs = adventure::ParsedWords(core::AdventureConnection(), brenn).verbs;
    const auto taken = [&verbs](const QString &number) {
        bool ok = false;
        const int n = number.toInt(&ok);
        return ok && adventure::ExitWordTaken(verbs, n);
    };
    // The stored words where the text gives each exit as the numbers do; else the first word of the number.
    const auto wordOf = [&movement](const QString &number) {
        for (const auto &[n, word] : movement)
            if (QString::number(n) == number)
                return word;
        return number;
    };
    const QStringList text = exitItems(stored);
    QStringList unnamed, shown;
    for (qsizetype k = 0; k < items; k += 2) {
        if (!taken(numbers[k])) {
            unnamed << u"the exit to location "_s + numbers[k + 1] + u" is word "_s + numbers[k];
            m_unnamedWords.insert(numbers[k]);
            shown << numbers[k];
        } else {
            const bool same = text.size() == items && text[k + 1] == numbers[k + 1];
            shown << (same ? TypedExits(text[k]) : wordOf(numbers[k]));
        }
        shown << numbers[k + 1];
    }
    if (unnamed.isEmpty())
        return stored;
    m_unnamedRule = adventure::ExitWordsNamed(brenn);
    exitsNote = kExitsBox + u": "_s + unnamed.join(u"; "_s) + u", and "_s + m_unnamedRule
                + u" of the vocabulary is numbered so: the game never takes it, and it is shown as its number. The "_s
                  u"exits are kept as stored while the box is left as shown; give each such exit a word the "_s
                  u"vocabulary holds, or remove it, to change them."_s;
    return shown.join(u' ');
}

bool LocationEditing::refuseUnnamedWord(const QString &token, const QString &target) const
{
    if (!m_unnamedWords.contains(token))
        return false;
    return RefuseEntry(kExitsBox + u": the exit to location "_s + target + u" is word "_s + token + u", and "_s
                       + m_unnamedRule + u" of the vocabulary is numbered so. Give it a word the vocabulary holds, "_s
                         u"or remove it."_s);
}

bool LocationEditing::addToExits(const QString &word, const QString &target)
{
    // A target the target box refuses (its message shown) never reaches the
    // exits, where only Update would have found it.
    if (word.isEmpty() || checkTarget(target))
        return false;
    exits += u" "_s + word + u" "_s + target + u" "_s;
    changed = true;
    return true;
}

bool LocationEditing::checkTarget(const QString &target) const
{
    if (target.isEmpty())
        return false;
    int value = 0;
    if (!ParseWholeNumber(target, value))
        return RefuseEntry(u"TO location must be numeric"_s);
    if (!m_existing.contains(value))
        return RefuseEntry(u"There is not a location with a number of "_s + target);
    return false;
}

namespace {

QString compactExits(const QString &text)
{
    return core::StringFunctions(text, u"trim,compress"_s);
}

// The exits as the engine reads them: each word's number and each target,
// in order (the words checked before).
QStringList numericItems(const QStringList &items, adventure::detail::CondActLookup &lookup)
{
    QStringList numeric;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i % 2 == 0) {
            numeric.append(QString::number(lookup.wordRows(items[i]).front().number));
        } else {
            int target = 0;
            ParseWholeNumber(items[i], target);
            numeric.append(QString::number(target));
        }
    }
    return numeric;
}

// The numbers of the exits may take more room than their text (a one-letter
// word of a two-digit number): the refusal names the box and says how many
// of the exits fit, never the column the numbers go to; false when they fit.
bool refuseTooManyExits(const QStringList &numeric)
{
    const int longest = ColumnLength(u"Locations"_s, u"numericexits"_s);
    const qsizetype length = numeric.join(u' ').size();
    if (longest <= 0 || length <= longest)
        return false;
    qsizetype used = -1;
    int fit = 0;
    for (qsizetype i = 0; i + 1 < numeric.size(); i += 2) {
        used += 1 + numeric[i].size() + 1 + numeric[i + 1].size();
        if (used > longest)
            break;
        ++fit;
    }
    return RefuseEntry(TooManyExitsRefusal(int(numeric.size() / 2), fit, length, longest));
}
} // namespace

QString TooManyExitsRefusal(int exits, int fit, qsizetype stored, int longest)
{
    return kExitsBox + u": Only "_s + QString::number(fit) + u" of these "_s + QString::number(exits)
           + u" exits fit. The game keeps each exit as the numbers of its word and its location, and these "_s
           + QString::number(exits) + u" exits take "_s + QString::number(stored) + u" characters of the "_s
           + QString::number(longest) + u" it keeps."_s;
}

bool LocationEditing::checkExits()
{
    // Exits left as read are not checked again, nor is their text rewritten.
    if (!isNew && LeftAsRead(exits, m_loadedExits))
        return false;
    // A pasted control character is named at the box, never taken for a blank.
    if (RefuseTypedCharacters(exits, false, false, kExitsBox))
        return true;
    exits = compactExits(exits);
    if (RefuseLongerThanColumn(exits, kExitsBox, u"Locations"_s, u"exits"_s))
        return true;
    const QStringList items = exitItems(exits);
    adventure::detail::CondActLookup lookup;
    for (qsizetype i = 0; i < items.size(); i += 2) {
        const QString &word = items[i];
        // A number shown for a word that names none is named as such, never taken for a word.
        if (refuseUnnamedWord(word, i + 1 < items.size() ? items[i + 1] : QString()))
            return true;
        const std::vector<adventure::detail::WordRow> &found = lookup.wordRows(word);
        if (found.empty())
            return RefuseEntry(word + u" is not a valid word"_s);
        const adventure::detail::WordRow &first = found.front();
        if (first.type != kVerbType && first.type != kNounType)
            return RefuseEntry(word + u" is not a Verb or conversion Noun"_s);
        if (first.type == kNounType && first.number >= kFirstNonMovementNoun)
            return RefuseEntry(word + u" is not identified as a movement word (value<20)"_s);
        int target = 0;
        if (i + 1 >= items.size() || !ParseWholeNumber(items[i + 1], target))
            return RefuseEntry(u"TO location for "_s + word + u" must be numeric"_s);
        if (!m_existing.contains(target))
            return RefuseEntry(u"There is not a location with a number of "_s + items[i + 1] + u" for "_s + word);
    }
    return refuseTooManyExits(numericItems(items, lookup));
}

bool LocationEditing::checkDescription()
{
    if (!isNew && LeftAsRead(description, m_loadedDescription))
        return false;
    return RefuseTypedCharacters(description, false, true, u"Description"_s)
           || core::ValidateText(adventure::WithTabsAsTags(description), true, true, u"Description"_s);
}

bool LocationEditing::checkShortDescription()
{
    if (!isNew && LeftAsRead(shortDescription, m_loadedShortDescription))
        return false;
    // The box is named, not its column.
    return RefuseTypedCharacters(shortDescription, false, true, u"Short Description"_s)
           || RefuseLongerThanColumn(shortDescription, u"Short Description"_s, u"Locations"_s, u"locshortdesc"_s)
           || core::ValidateText(adventure::WithTabsAsTags(shortDescription), true, true, u"Short Description"_s);
}

void LocationEditing::choosePicture()
{
    const PictureChoice choice =
        ChoosePicture(u"Load Default Picture"_s, adventureFolder(),
                      {u"Location Picture"_s, u"Locations"_s, u"picloc"_s, ColumnLength(u"Locations"_s, u"picloc"_s)});
    if (!choice.changed || choice.storedPath.isEmpty())
        return;
    picturePath = choice.storedPath;
    changed = true;
}

void LocationEditing::clearPicture()
{
    if (picturePath.isEmpty())
        return;
    picturePath.clear();
    changed = true;
}

bool LocationEditing::checkNumber() const
{
    // An object's location 252 to 255 is a place: a location numbered so
    // would be taken for it. One stored so already may still be edited.
    if (!isNew || !adventure::IsPlaceCode(number))
        return false;
    return RefuseEntry(u"Location "_s + QString::number(number) + u" cannot be added: "_s
                       + adventure::PlaceNumbersReason() + u"."_s);
}

bool LocationEditing::check()
{
    return !checkNumber() && !checkDescription() && !checkShortDescription() && !checkExits();
}

bool LocationEditing::update()
{
    if (!check())
        return false;
    return StoreEntry(m_row, changed, [this] { write(); });
}

void LocationEditing::write()
{
    EntryRow &rs = m_row;
    // A stored location's fields the author left alone are not written
    // again: their words and texts stay as stored, byte for byte.
    const auto edited = [this](const QString &now, const QString &loaded) { return isNew || !LeftAsRead(now, loaded); };
    if (edited(description, m_loadedDescription))
        rs.setText(u"locdesc"_s, description);
    if (edited(compactExits(exits), compactExits(m_loadedExits)))
        writeExits();
    const bool storeBytes = !picturePath.isEmpty() && m_inDatabase && picturePath != m_storedOldPicLoc;
    if (edited(picturePath, m_loadedPicturePath)) {
        if (!picturePath.isEmpty()) {
            rs.setValue(u"pickey"_s, u"Room"_s + QString::number(number));
            rs.setValue(u"picloc"_s, picturePath);
        } else {
            rs.setValue(u"pickey"_s, QString());
            rs.setValue(u"picloc"_s, u" "_s);
            rs.setValue(u"picgraphic"_s, QVariant());
            rs.setValue(u"oldpicloc"_s, QString());
        }
    }
    if (edited(shortDescription, m_loadedShortDescription))
        rs.setText(u"locshortdesc"_s, shortDescription);
    if (storeBytes) {
        // Kept in the database, a newly chosen picture is stored at once so
        // that the game shows it without another trip through the settings.
        const QByteArray bytes = core::ReadBoundedFile(pictureFile(), core::LargestPictureFile).value_or(QByteArray());
        if (core::IsWholePicture(bytes)) {
            rs.setValue(u"picgraphic"_s, bytes);
            rs.setValue(u"oldpicloc"_s, picturePath);
        } else {
            RefuseEntry(u"The picture "_s + picturePath + u" cannot be read; it is stored when the adventure's "_s
                   u"pictures are next put into the database."_s);
        }
    }
}

void LocationEditing::writeExits()
{
    const QStringList items = exitItems(exits);
    // The word is stored as the box shows it, in capitals (SOUTH stays SOUTH
    // where S comes first of its number): adding, changing or removing one
    // exit leaves the words of the others. The numbers are the engine's.
    adventure::detail::CondActLookup lookup;
    QStringList text = numericItems(items, lookup);
    for (qsizetype i = 0; i < items.size(); i += 2)
        text[i] = TypedExits(items[i]);
    m_row.setValue(u"exits"_s, text.join(u' '));
    m_row.setValue(u"numericexits"_s, numericItems(items, lookup).join(u' '));
    m_row.setValue(u"numexits"_s, int(items.size()));
}

void LocationEditing::exit()
{
    m_row.close();
}

} // namespace orvix::editors
