/*
 * Turns the Locations and ProcessTables rows into the plain values the map is built from.
 * ReadMapSource gathers the movement words first, because exitsOf needs them to name an exit whose
 * text gives no spelling, then reads the locations, then the process entries, whose condacts go
 * through GotosIn. Columns a database may lack are asked for beforehand and selected as NULL when
 * absent, so the row indexes stay the same either way. The start is worked out last and relies on
 * the locations being sorted.
 */
#include "MapSource.h"

#include "core/Connection.h"
#include "core/LineReader.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace orvix::map {

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The spelling of each movement word number (nouns and verbs below 14), the
// first the vocabulary lists: the label of an exit whose text names none.
QHash<int, QString> movementWords(core::Connection &db)
{
    QHash<int, QString> words;
    // Type 2 sorts before type 0, and the first row seen for a number is kept, so a number found
    // in both types gets the spelling of type 2.
    db.forEachRow(u"SELECT vocnum, word FROM Vocabulary WHERE voctypen IN (0, 2) AND vocnum < 14 "
                  u"ORDER BY voctypen DESC, vocnum, rowid"_s,
                  {}, [&words](const std::vector<QVariant> &row) {
                      const int n = row[0].toInt();
                      if (!words.contains(n))
                          words.insert(n, textOf(row[1]).trimmed().toUpper());
                  });
    return words;
}

// The exits as Verify reads them: the pairs of the numeric exits the count
// covers, each word as the exits text spells it.
std::vector<MapExit> exitsOf(const QVariant &count, const QString &numericText, const QString &wordText,
                             const QHash<int, QString> &words)
{
    std::vector<MapExit> exits;
    const QStringList numbers = numericText.split(u' ', Qt::SkipEmptyParts);
    const QStringList spelled = wordText.split(u' ', Qt::SkipEmptyParts);
    // The count is held within the numbers really there, and a NULL or negative one gives no
    // exits. With a count of 4 and the text "2 5 3 7 4 9", the exits are 2 to 5 and 3 to 7, and
    // the last pair is ignored. An odd count drops its unpaired last number.
    const qsizetype items = std::clamp<qsizetype>(count.toInt(), 0, numbers.size());
    for (qsizetype k = 0; k + 1 < items; k += 2) {
        bool wordOk = false, targetOk = false;
        const int word = numbers[k].toInt(&wordOk);
        const int target = numbers[k + 1].toInt(&targetOk);
        // Only this pair is skipped: k still moves on by two, so the later pairs stay aligned.
        if (!wordOk || !targetOk)
            continue;
        // The exits text is indexed like the numeric one, with words at the even places, hence k
        // and not k / 2.
        QString label = k < spelled.size() ? spelled[k] : words.value(word);
        if (label.isEmpty())
            label = u"word "_s + QString::number(word);
        exits.push_back({word, label, target});
    }
    return exits;
}

QString entryWords(const QVariant &table, const QString &w1, const QString &w2)
{
    QStringList words;
    // A word of "_" counts as no word, so "OPEN" and "_" give just "OPEN".
    for (const QString &w : {w1.trimmed(), w2.trimmed()})
        if (!w.isEmpty() && w != u"_"_s)
            words.append(w);
    return words.isEmpty() ? u"process "_s + QString::number(table.toInt()) : words.join(u' ');
}

} // namespace

QString TitleOf(const QString &stored)
{
    QString text = core::StoredToDisplayNewlines(stored);
    text = text.left(text.indexOf(u'\n') < 0 ? text.size() : text.indexOf(u'\n'));
    text.remove(u'\r');
    // Mark-up tags are no part of what the player reads.
    QString shown;
    bool inTag = false;
    // An opening "<" hides everything up to the next ">", or to the end of the line when none
    // follows. A ">" outside a tag is kept as text.
    for (const QChar c : text) {
        if (c == u'<')
            inTag = true;
        else if (c == u'>' && inTag)
            inTag = false;
        else if (!inTag)
            shown.append(c);
    }
    shown = shown.simplified();
    // The dots count towards the limit: 25 characters and "..." make 28, or fewer when the cut
    // falls after a blank.
    if (shown.size() > LongestTitle)
        shown = shown.left(LongestTitle - 3).trimmed() + u"..."_s;
    return shown;
}

std::vector<MapGoto> GotosIn(const QString &condacts, const QString &words)
{
    // Condacts stand apart by blanks or line breaks.
    static const QRegularExpression apart(u"\\s+"_s);
    const QStringList tokens = condacts.split(apart, Qt::SkipEmptyParts);
    std::optional<int> at;
    std::vector<MapGoto> gotos;
    // Each token is tried with the one after it. In "AT 3 GOTO 5" the pairs are AT 3, then 3 GOTO,
    // which is skipped as GOTO is no number, then GOTO 5.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        const QString name = tokens[i].toUpper();
        bool ok = false;
        const int n = tokens[i + 1].toInt(&ok);
        if (!ok)
            continue;
        if (name == u"AT"_s && !at)
            at = n;
        else if (name == u"GOTO"_s)
            gotos.push_back({std::nullopt, n, words});
    }
    // Filled in after the loop, so that an AT standing behind a GOTO governs it too: "GOTO 5 AT 3"
    // gives a GOTO from 3 to 5.
    for (MapGoto &g : gotos)
        g.at = at;
    return gotos;
}

MapSource ReadMapSource(core::Connection &db)
{
    MapSource source;
    const QHash<int, QString> words = movementWords(db);
    const bool hasExitText = db.column(u"Locations"_s, u"exits"_s).has_value();
    const bool hasShort = db.column(u"Locations"_s, u"locshortdesc"_s).has_value();
    // The typeof test keeps out text and NULL numbers, which toInt would turn into location 0. The
    // order is relied on twice below: to spot repeated numbers and to find the lowest one.
    const QString sql = u"SELECT locnum, numexits, numericexits, "_s + (hasExitText ? u"exits"_s : u"NULL"_s)
                        + u", locdesc, "_s + (hasShort ? u"locshortdesc"_s : u"NULL"_s)
                        + u" FROM Locations WHERE typeof(locnum) = 'integer' AND locnum >= 0 ORDER BY locnum"_s;
    db.forEachRow(sql, {}, [&](const std::vector<QVariant> &row) {
        MapLocation l;
        l.number = row[0].toInt();
        l.title = TitleOf(textOf(row[5]));
        if (l.title.isEmpty())
            l.title = TitleOf(textOf(row[4]));
        l.exits = exitsOf(row[1], textOf(row[2]), textOf(row[3]), words);
        // Rows come sorted, so comparing with the last one kept is enough to drop repeats; the
        // first row read for a number wins.
        if (source.locations.empty() || source.locations.back().number != l.number)
            source.locations.push_back(std::move(l));
    });
    const bool hasWords = db.column(u"ProcessTables"_s, u"w1"_s).has_value()
                          && db.column(u"ProcessTables"_s, u"w2"_s).has_value();
    // LIKE is only a coarse sieve: an entry that merely contains these letters is read too, and
    // GotosIn then finds no GOTO in it.
    const QString entries = u"SELECT estype, "_s + (hasWords ? u"w1, w2"_s : u"NULL, NULL"_s)
                            + u", condacts FROM ProcessTables WHERE condacts LIKE '%GOTO%' "
                              u"ORDER BY estype, w1num, w2num, canum"_s;
    db.forEachRow(entries, {}, [&](const std::vector<QVariant> &row) {
        for (MapGoto &g : GotosIn(textOf(row[3]), entryWords(row[0], textOf(row[1]), textOf(row[2]))))
            source.gotos.push_back(std::move(g));
    });
    const bool hasZero = !source.locations.empty() && source.locations.front().number == 0;
    source.start = hasZero || source.locations.empty() ? 0 : source.locations.front().number;
    return source;
}

} // namespace orvix::map
