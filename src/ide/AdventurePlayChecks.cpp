/*
 * Reports, through a callback, system messages the engine prints that are absent or hold script
 * text, and vocabulary words that fall together when an export keeps fewer letters than the
 * adventure does. ExportWordLength gives the length an export keeps, and CheckExportWords groups
 * the words that collide at it. It then has usersOf search objects, exits and process entries for
 * whatever uses the words that give way. The message check can turn the caller's result false,
 * while the export check only reports. The database is only read.
 */
#include "AdventurePlayChecks.h"

#include "adventure/CondActText.h"
#include "adventure/SystemNumbers.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "dbcreate/ImportAdditions.h"
#include "verify/WordAndPictureChecks.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

using StoredWord = verify::NamedWord;

// The groups of `words` the rule cannot tell apart in `length` letters.
std::vector<std::vector<StoredWord>> notToldApart(const std::vector<StoredWord> &words, int length)
{
    // Filled in the order of `words`, one meaning to a word, because the groups come back as
    // positions that are used below to index `words`.
    std::vector<adventure::WordMeaning> meanings;
    meanings.reserve(words.size());
    for (const StoredWord &w : words)
        meanings.push_back({w.word, w.type, w.number});
    std::vector<std::vector<StoredWord>> groups;
    for (const std::vector<size_t> &group : adventure::WordsNotToldApart(meanings, length)) {
        groups.emplace_back();
        for (const size_t i : group)
            groups.back().push_back(words[i]);
    }
    return groups;
}

} // namespace

// `result` is only ever set to false here, so the caller must give it its starting value and an
// earlier failure is kept.
void CheckEngineSystemMessages(core::Connection &db, const QString &adventureType, const StatusSink &add,
                               bool &result)
{
    add(u"Verifying the System Messages the engine prints"_s, false);
    QHash<int, QString> present;
    // A row whose text is NULL goes in as an empty string, so it still counts as present; only a
    // number with no row at all is reported as not existing.
    for (const auto &row :
         db.query(u"SELECT smsgnum, smsgmsg FROM SystemMessages WHERE smsgnum IS NOT NULL"_s).rows)
        present.insert(row.at(0).toInt(), row.at(1).toString());
    // The engine plays by the Brenn rules exactly when the type is "Brenn".
    const bool brenn = adventureType == u"Brenn"_s;
    for (const adventure::EngineSystemMessage &m : adventure::EngineSystemMessages) {
        if (!m.usedUnder(brenn))
            continue;
        const auto text = present.constFind(m.number);
        const QString heading = u"Table SystemMessages: system message "_s + QString::number(m.number)
                                + u", which the engine uses for "_s + QString::fromUtf16(m.use);
        if (text == present.constEnd()) {
            result = false;
            add(heading + u", does not exist."_s, false);
        } else if (dbcreate::IsScriptText(*text)) {
            // An earlier import put the script texts here: the player would
            // read them where the engine means its own.
            result = false;
            add(heading + u", holds the script text \""_s + *text + u"\"."_s, false);
        }
    }
}

int ExportWordLength(const QString &sourceType, const QString &adventureType)
{
    const int own = adventure::WordLengthOfType(adventureType);
    const bool fiveLetters = sourceType.compare(u"UnOrv"_s, Qt::CaseInsensitive) == 0
                             || sourceType.compare(u"PCORV"_s, Qt::CaseInsensitive) == 0
                             || sourceType.compare(u"ACE"_s, Qt::CaseInsensitive) == 0;
    // The smaller of the two, since an export cannot keep more letters than the adventure tells
    // apart: an own length of 6 becomes 5, but 4 stays 4.
    return fiveLetters ? std::min(own, 5) : own;
}

namespace {

// The words of a condact text that stand in a word parameter.
QStringList condactWords(const QString &condacts)
{
    QStringList words;
    const QStringList tokens = condacts.split(u' ', Qt::SkipEmptyParts);
    // Stops one short of the end, so a name with nothing after it is passed over. "PREP WITH NOUN2
    // LAMP" gives WITH and LAMP.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const QString name = tokens.at(i).toUpper();
        if (name == u"ADJECT1"_s || name == u"ADJECT2"_s || name == u"NOUN2"_s || name == u"ADVERB"_s
            || name == u"PREP"_s)
            words << tokens.at(i + 1);
    }
    return words;
}

// What uses each word that an export merges into another: by the word's key
// at the adventure's own length, the users named.
QHash<QString, QStringList> usersOf(core::Connection &db, const QSet<QString> &merged, int length)
{
    QHash<QString, QStringList> users;
    // Keys are made at the adventure's own length, as those in `merged` are; at the export length
    // they would not match. An entry that uses the same word twice is named once.
    const auto note = [&](const QString &word, const QString &user) {
        const QString key = adventure::WordKey(word, length);
        if (merged.contains(key) && !users[key].contains(user))
            users[key] << user;
    };
    for (const auto &row : db.query(u"SELECT objnum, objnoun, objadject FROM Objects ORDER BY objnum"_s).rows) {
        const QString name = u"object "_s + row[0].toString();
        note(row[1].toString(), name + u" ("_s + row[1].toString() + u')');
        note(row[2].toString(), name + u" ("_s + row[2].toString() + u')');
    }
    for (const auto &row : db.query(u"SELECT locnum, exits FROM Locations ORDER BY locnum"_s).rows) {
        const QStringList items = row[1].toString().split(u' ', Qt::SkipEmptyParts);
        // Exits are pairs of a word and a number, so every second item is a word: "NORTH 1 S 2"
        // notes NORTH and S.
        for (qsizetype i = 0; i < items.size(); i += 2)
            note(items.at(i), u"location "_s + row[0].toString() + u" exit "_s + items.at(i));
    }
    for (const auto &row :
         db.query(u"SELECT estype, canum, w1, w2, condacts FROM ProcessTables ORDER BY estype, canum"_s).rows) {
        const QString name = u"process "_s + row[0].toString() + u" entry "_s + row[1].toString() + u" ("_s
                             + row[2].toString() + u' ' + row[3].toString() + u')';
        QStringList words{row[2].toString(), row[3].toString()};
        words << condactWords(row[4].toString());
        for (const QString &w : words)
            note(w, name);
    }
    return users;
}

} // namespace

void CheckExportWords(core::Connection &db, const QString &adventureType, int exportLength, const StatusSink &add)
{
    const int own = adventure::WordLengthOfType(adventureType);
    // At the adventure's own length or more, the export merges nothing that the adventure does not
    // already read as one word.
    if (exportLength >= own)
        return;
    add(u"Verifying Vocabulary for words the same in the first "_s + QString::number(exportLength)
            + u" letters the export keeps"_s,
        false);
    // The order decides which row stands for several spellings with one key: the first, by lowest
    // type and then number.
    const core::QueryResult rows =
        db.query(u"SELECT word, voctypen, vocnum, voctype FROM Vocabulary WHERE word IS NOT NULL AND word <> '' "
                 "ORDER BY voctypen, vocnum, word"_s);
    std::vector<StoredWord> words;
    QSet<QString> spellings;
    for (const auto &row : rows.rows) {
        StoredWord w{adventure::WordKey(row[0].toString(), own), row[1].toInt(), row[2].toInt(), row[3].toString()};
        // Spellings the adventure already reads as one word are one word.
        if (!spellings.contains(w.word)) {
            // The key is recorded before the move, which leaves `w.word` unspecified.
            spellings.insert(w.word);
            words.push_back(std::move(w));
        }
    }
    const std::vector<std::vector<StoredWord>> groups = notToldApart(words, exportLength);
    QSet<QString> merged;
    // The first word of a group is the one the others are taken for, so its own users keep their
    // meaning and only the rest count as merged.
    for (const std::vector<StoredWord> &group : groups)
        for (size_t i = 1; i < group.size(); ++i)
            merged.insert(group[i].word);
    if (merged.isEmpty())
        return;
    const QHash<QString, QStringList> users = usersOf(db, merged, own);
    for (const std::vector<StoredWord> &group : groups) {
        QStringList changed;
        // A merged word that nothing uses adds an empty list; if that holds for the whole group,
        // the message ends without naming changes. Where LANTER leads a group with LANTEN at five
        // letters, an object whose noun is LANTEN is listed.
        for (size_t i = 1; i < group.size(); ++i)
            changed << users.value(group[i].word);
        add(u"Export: "_s + verify::ListedWords(group) + u" are the same in their first "_s + QString::number(exportLength)
                + u" letters, all the export keeps: the game read back takes them all for "_s + group.front().word
                + (changed.isEmpty() ? u"."_s : u", so these change: "_s + changed.join(u", "_s) + u"."_s),
            false);
    }
}

} // namespace orvix::ide
