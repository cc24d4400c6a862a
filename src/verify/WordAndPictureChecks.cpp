#include "WordAndPictureChecks.h"

#include "adventure/StoredText.h"
#include "adventure/TypeRanges.h"
#include "adventure/Words.h"
#include "core/BoundedFile.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/FieldPictures.h"
#include "core/Routines.h"
#include "core/TextBoxes.h"

#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

struct StoredWord
{
    QString word; // upper case
    int type = 0;
    int number = 0;
    QString typeName;
    qint64 rowid = -1;
    QString written; // as stored
};

// Every word of the vocabulary in the order the engine reads them, which
// decides what a typed word is: of words alike, the first is the one found.
std::vector<StoredWord> StoredWordsInEngineOrder(core::Connection &db)
{
    std::vector<StoredWord> words;
    // One row at a time: the words are kept as StoredWord alone.
    db.forEachRow(u"SELECT word, voctypen, vocnum, voctype, rowid FROM Vocabulary WHERE word IS NOT NULL AND "
                  u"word <> '' ORDER BY voctypen, vocnum, word"_s,
                  {}, [&](const std::vector<QVariant> &row) {
                      const QString written = row[0].toString();
                      words.push_back({core::FoldLetters(written), row[1].toInt(), row[2].toInt(), row[3].toString(),
                                       row[4].toLongLong(), written});
                  });
    return words;
}

// A finding on the words at `group` (indexes into `words`), saying `said`.
// A reader stores words in the order of its file: the last stored is the one
// whose line makes the clash, the others are named beside it.
void FoundWords(FindingSink &sink, const std::vector<StoredWord> &words, const std::vector<size_t> &group,
                const QString &said)
{
    const size_t last = *std::max_element(group.begin(), group.end(), [&words](size_t a, size_t b) {
        return words[a].rowid < words[b].rowid;
    });
    Finding finding{u"Vocabulary"_s, words[last].rowid, u"word"_s, -1, words[last].written, said,
                    u"Table Vocabulary: "_s + said + u"."_s, {}};
    for (const size_t i : group)
        if (i != last)
            finding.alsoRows.push_back(words[i].rowid);
    sink.found(finding);
}

std::vector<NamedWord> NamedWords(const std::vector<StoredWord> &words, const std::vector<size_t> &group)
{
    std::vector<NamedWord> named;
    for (const size_t i : group)
        named.push_back({words[i].word, words[i].type, words[i].number, words[i].typeName});
    return named;
}

} // namespace

QString ListedWords(const std::vector<NamedWord> &words)
{
    QStringList names;
    for (const NamedWord &w : words) {
        const QString type = w.typeName.isEmpty() ? u"type "_s + QString::number(w.type) : w.typeName;
        names << w.word + u" ("_s + type + u' ' + QString::number(w.number) + u')';
    }
    const QString last = names.takeLast();
    return names.join(u", "_s) + u" and "_s + last;
}

void CheckTypedWords(core::Connection &db, const QString &adventureType, FindingSink &sink)
{
    const int length = adventure::WordLengthOfType(adventureType);
    sink.progress(u"Verifying Vocabulary for words the same in their first "_s + QString::number(length)
                      + u" letters"_s,
                  false);
    const std::vector<StoredWord> words = StoredWordsInEngineOrder(db);
    std::vector<adventure::WordMeaning> meanings;
    for (const StoredWord &w : words)
        meanings.push_back({w.word, w.type, w.number});
    for (const std::vector<size_t> &positions : adventure::WordsNotToldApart(meanings, length))
        FoundWords(sink, words, positions,
                   ListedWords(NamedWords(words, positions)) + u" are the same in their first "_s
                       + QString::number(length)
                       + u" letters, all the engine reads of a typed word: the player cannot type them apart"_s);
}

void CheckWordsGivenTwice(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying Vocabulary for words given twice"_s, false);
    // A word's first row in the engine's order is the one it finds.
    const std::vector<StoredWord> words = StoredWordsInEngineOrder(db);
    QHash<QString, std::vector<size_t>> byWordAndType;
    QStringList order;
    for (size_t i = 0; i < words.size(); ++i) {
        const QString key = words[i].word + u'\n' + QString::number(words[i].type);
        auto &rows = byWordAndType[key];
        if (rows.empty())
            order << key;
        rows.push_back(i);
    }
    for (const QString &key : std::as_const(order)) {
        const std::vector<size_t> &rows = byWordAndType[key];
        if (rows.size() < 2)
            continue;
        const StoredWord &first = words[rows.front()];
        FoundWords(sink, words, rows,
                   ListedWords(NamedWords(words, rows)) + u" are one word given twice of one type: typing "_s
                       + first.word + u" always finds "_s + QString::number(first.number)
                       + u", so the player cannot type the other"_s);
    }
}

void CheckPictures(core::Connection &db, FindingSink &sink)
{
    if (!db.hasTable(u"Pictures"_s))
        return;
    sink.progress(u"Verifying the type and colours of every picture"_s, false);
    const core::QueryResult rows = db.query(u"SELECT locnum, loctype, locink, locpaper, rowid, roompicnum FROM Pictures "
                                            u"ORDER BY locnum"_s);
    for (const auto &row : rows.rows) {
        const QString picture = u"picture "_s + row[0].toString();
        const auto found = [&](const QString &column, const QString &written, const QString &said) {
            sink.found({u"Pictures"_s, row[4].toLongLong(), column, -1, written, picture + u": "_s + said,
                        u"Table Pictures: "_s + picture + u": "_s + said + u"."_s});
        };
        const QString type = row[1].toString();
        if (!adventure::IsPictureType(type))
            found(u"loctype"_s, type,
                  u"its type \""_s + type + u"\" is none a picture has ("_s + adventure::PictureTypesText() + u")"_s);
        const struct
        {
            int column;
            const char16_t *name, *what;
        } colours[] = {{2, u"locink", u"ink"}, {3, u"locpaper", u"paper"}};
        for (const auto &c : colours) {
            const QVariant &value = row[size_t(c.column)];
            bool ok = !value.isNull();
            const qint64 n = value.toLongLong(&ok);
            if (ok && n >= adventure::LowestPictureColour && n <= adventure::HighestPictureColour)
                continue;
            found(QString::fromUtf16(c.name), value.toString(),
                  u"its default "_s + QString::fromUtf16(c.what) + u" \""_s + value.toString()
                      + u"\" is outside "_s + adventure::PictureColourRangeText()
                      + u", the colours a picture has (-1 the adventure's own, 8 transparent)"_s);
        }
        // A room picture belongs to a location, as the picture editor links it
        // (-1, or none given, is no room); the export file's reader refuses another.
        if (const QVariant &room = row[5]; !room.isNull() && room.toLongLong() != -1
            && (!db.hasTable(u"Locations"_s)
                || db.scalar(u"SELECT count(*) FROM Locations WHERE locnum = ?"_s, {room.toLongLong()}).toLongLong() == 0)) {
            const QString said = core::TextBoxPlace(u"Pictures", u"roompicnum", row[0].toString()) + u": room "_s
                                 + room.toString() + u" names no location: link the picture to a location the "_s
                                   u"adventure holds, or clear the box"_s;
            sink.found({u"Pictures"_s, row[4].toLongLong(), u"roompicnum"_s, -1, room.toString(), said, said + u"."_s});
        }
    }
}

void CheckPictureFiles(core::Connection &db, FindingSink &sink)
{
    if (!db.hasTable(u"Locations"_s) || !db.hasTable(u"Adventure"_s))
        return;
    sink.progress(u"Verifying the picture files"_s, false);
    const core::DatabaseState &state = core::databaseState();
    const QString folder =
        state.AdventureFolder.isEmpty() ? QFileInfo(state.DatabasePath).absolutePath() : state.AdventureFolder;
    const bool inDatabase = db.scalar(u"SELECT graphicsindb FROM Adventure"_s).toBool();
    struct Source
    {
        const char16_t *table, *what, *sql;
    };
    // Each row: rowid, the row's name, the path, and its kept copy when it was kept from that path.
    static const Source sources[] = {
        {u"Locations", u"picloc",
         u"SELECT rowid, 'location ' || locnum, picloc, CASE WHEN trim(oldpicloc) = trim(picloc) THEN picgraphic "
         u"END FROM Locations ORDER BY locnum"},
        {u"Adventure", u"defpicloc",
         u"SELECT rowid, 'the default picture', defpicloc, CASE WHEN trim(olddefpicloc) = trim(defpicloc) THEN "
         u"defpicgraphic END FROM Adventure"},
        {u"Adventure", u"advpicloc",
         u"SELECT rowid, 'the About picture', advpicloc, CASE WHEN trim(oldadvpicloc) = trim(advpicloc) THEN "
         u"advpicgraphic END FROM Adventure"},
        {u"Pictures", u"picname", u"SELECT rowid, 'picture ' || locnum, picname, NULL FROM Pictures ORDER BY locnum"},
    };
    for (const Source &source : sources) {
        const QString table = QString::fromUtf16(source.table);
        if (!db.hasTable(table))
            continue;
        for (const auto &row : db.query(QString::fromUtf16(source.sql)).rows) {
            // A name no file of the folder has, and no export carries as it stands.
            if (const auto control = adventure::ControlCharacterIn(row[2].toString())) {
                const QString said = row[1].toString() + u": its picture file name holds the control character 0x"_s
                                     + QString::number(control->unicode(), 16).toUpper().rightJustified(2, u'0')
                                     + u", which no file name of a picture may hold"_s;
                sink.found({table, row[0].toLongLong(), QString::fromUtf16(source.what), -1, row[2].toString(), said,
                            u"Table "_s + table + u": "_s + said + u"."_s});
                continue;
            }
            const QString path = row[2].toString().trimmed();
            if (path.isEmpty())
                continue;
            QByteArray bytes;
            if (inDatabase && row[3].typeId() == QMetaType::QByteArray) {
                bytes = row[3].toByteArray();
            } else {
                const std::optional<QByteArray> read = core::ReadFileInFolder(folder, path, core::LargestPictureFile);
                if (!read)
                    continue; // not there, or not a file to read: not this check's to name
                bytes = *read;
            }
            if (core::IsWholePicture(bytes))
                continue;
            const QString said = row[1].toString() + u": its picture "_s + path + u" cannot be read as a picture"_s;
            sink.found({table, row[0].toLongLong(), QString::fromUtf16(source.what), -1, row[2].toString(), said,
                        u"Table "_s + table + u": "_s + said + u"."_s});
        }
    }
}

void CheckExportLetters(core::Connection &db, FindingSink &sink)
{
    // Every character below 128 is in the code page: only a word with one
    // above (more bytes than characters) is read to be looked at.
    const core::QueryResult rows = db.query(u"SELECT word, voctype, vocnum, rowid FROM Vocabulary WHERE word IS NOT "
                                            u"NULL AND length(word) <> length(CAST(word AS BLOB)) "
                                            u"ORDER BY voctypen, vocnum, word"_s);
    for (const auto &row : rows.rows) {
        const QString word = row[0].toString();
        QString missing;
        if (adventure::FitsCp1252(word, &missing))
            continue;
        const QString said = u"the word "_s + word + u" ("_s + row[1].toString() + u' ' + row[2].toString()
                             + u") holds the letter "_s + missing
                             + u", which the export's code page (Windows-1252) cannot hold"_s;
        sink.found({u"Vocabulary"_s, row[3].toLongLong(), u"word"_s, -1, word, said,
                    u"Table Vocabulary: "_s + said + u": change the word before exporting."_s});
    }
}

void CheckWordTexts(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying Vocabulary for words no one can type"_s, false);
    const core::QueryResult rows = db.query(u"SELECT word, voctype, vocnum, rowid FROM Vocabulary WHERE word IS NOT "
                                            u"NULL ORDER BY voctypen, vocnum, word"_s);
    for (const auto &row : rows.rows) {
        const QString word = row[0].toString();
        QString problem = adventure::WordTextProblem(word);
        // A word the line splits is kept (files written before hold some): named, not refused.
        const bool split = problem.isEmpty();
        if (split)
            problem = adventure::WordSplitProblem(word);
        if (problem.isEmpty())
            continue;
        const QString said = problem + u" ("_s + row[1].toString() + u' ' + row[2].toString() + u")"_s;
        Finding finding{u"Vocabulary"_s, row[3].toLongLong(), u"word"_s, -1, word, said,
                        u"Table Vocabulary: "_s + said + (split ? u" (a note, not an error)."_s : u"."_s)};
        finding.note = split;
        sink.found(finding);
    }
}

} // namespace orvix::verify
