/*
 * Finds stored numbers that lead nowhere: exits, object start locations and condact parameters
 * naming a row that does not exist, and exit words no sentence can take. AdventureReferences reads
 * the numbers in use and the shape of each condact once, when it is constructed, and its methods
 * then answer from those sets without the database. CheckReferences builds one and walks the
 * exits, the objects and the process entries in that order, sending each finding to the sink.
 * CheckExitWords works apart from it, on the parsed vocabulary, and shares only the walk over the
 * exits.
 */
#include "References.h"

#include "adventure/CondActLookup.h"
#include "adventure/Words.h"
#include "core/Connection.h"
#include "core/Database.h"
#include "core/Routines.h"
#include "core/TextBoxes.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

const QString kCrLf = u"\r\n"_s;

using adventure::detail::LocationKind;
using adventure::detail::MessageKind;
using adventure::detail::ObjectKind;
using adventure::detail::SystemMessageKind;

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QSet<int> numbersOf(core::Connection &db, const QString &sql)
{
    QSet<int> numbers;
    db.forEachRow(sql, {}, [&numbers](const std::vector<QVariant> &row) {
        // A Null would convert to 0 and make a row numbered 0 seem to exist.
        if (!row.front().isNull())
            numbers.insert(row.front().toInt());
    });
    return numbers;
}

// An entry whose parameters name rows that are not there, with what each names.
struct EntryReferences
{
    // The columns as CheckReferences selects them, read by position in the sort and in the
    // finding: rowid, canum, estype, w1, w2, condacts, w1num, w2num.
    std::vector<QVariant> row;
    std::vector<AdventureReferences::Missing> missing;
};

// Two stored values in the order the database sorts them: Null first, then
// numbers by value, then texts.
int compareStored(const QVariant &a, const QVariant &b)
{
    // Values of different rank are never compared by content, which keeps the order consistent
    // when a column mixes numbers and texts.
    const auto rank = [](const QVariant &v) {
        if (v.isNull())
            return 0;
        const int type = v.typeId();
        return type == QMetaType::QString || type == QMetaType::QByteArray ? 2 : 1;
    };
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1) {
        // Compared as doubles, so that whole and fractional numbers fall into one order.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Two Nulls are equal, which lets the sort go on to its next column.
    return ra == 2 ? a.toString().compare(b.toString()) : 0;
}

// The exits of each location as the engine reads them: the word and
// target numbers of as many items as the count says, in pairs.
template <typename Each>
void forEachExit(core::Connection &db, Each each)
{
    // The whole row goes to the callback, which reads the location number at 0, the rowid at 3 and
    // the exits as text at 4: a change of the column order must be carried into both callers.
    db.forEachRow(u"SELECT locnum, numexits, numericexits, rowid, exits FROM Locations ORDER BY locnum"_s, {},
                  [&](const std::vector<QVariant> &row) {
                      const QStringList numbers = textOf(row[2]).split(u' ', Qt::SkipEmptyParts);
                      // The count is of numbers, not of pairs, and is held to what the text really
                      // has. A count of 4 over "10 2 11 3" gives the exits (10, 2) and (11, 3); a
                      // count of 3 gives the first alone, since a word without its target is
                      // dropped. A count of 0 or below gives none.
                      const qsizetype items = std::min<qsizetype>(row[1].toInt(), numbers.size());
                      for (qsizetype k = 0; k + 1 < items; k += 2)
                          each(row, int(k / 2), numbers[k], numbers[k + 1]);
                  });
}

void checkExits(core::Connection &db, const AdventureReferences &refs, FindingSink &sink)
{
    forEachExit(db, [&](const std::vector<QVariant> &row, int item, const QString &word, const QString &to) {
        bool ok = false;
        const int target = to.toInt(&ok);
        // A target that is not a whole number is passed over here, with no finding.
        if (!ok || refs.hasLocation(target))
            return;
        // The text form holds word and target in the same pairs, so exit 1 has its word at index
        // 2. Where the text is shorter than the numeric form, the word's number is shown instead.
        const QStringList words = textOf(row[4]).split(u' ', Qt::SkipEmptyParts);
        const QString shown = 2 * item < words.size() ? words[2 * item] : u"word "_s + word;
        const QString said =
            u"the exit "_s + shown + u" leads to location "_s + QString::number(target) + u", which does not exist"_s;
        sink.found({u"Locations"_s, row[3].toLongLong(), u"exits"_s, item, shown + u' ' + QString::number(target),
                    u"location "_s + textOf(row[0]) + u": "_s + said,
                    u"Table Locations, location "_s + textOf(row[0]) + u": "_s + said + u"."_s});
    });
}

void checkObjects(core::Connection &db, const AdventureReferences &refs, FindingSink &sink)
{
    // An object at a place or at a location the table holds, by the same
    // whole number, is read no further: the rest are looked at here.
    const core::QueryResult rows = db.query(
        u"SELECT objnum, objloc, rowid FROM Objects WHERE NOT (typeof(objloc) = 'integer' AND (objloc BETWEEN ? AND ? "
        u"OR objloc IN (SELECT locnum FROM Locations WHERE typeof(locnum) = 'integer'))) ORDER BY objnum"_s,
        {adventure::LocNotCreated, adventure::LocCarried});
    for (const auto &row : rows.rows) {
        // The query lets through only values stored as integers, so a location stored as the text
        // "5" still arrives here and is accepted by its number if location 5 exists.
        const int place = row[1].toInt();
        if ((place >= adventure::LocNotCreated && place <= adventure::LocCarried) || refs.hasLocation(place))
            continue;
        const QString said = u"its start location "_s + textOf(row[1]) + u" does not exist"_s;
        sink.found({u"Objects"_s, row[2].toLongLong(), u"objloc"_s, -1, textOf(row[1]),
                    u"object "_s + textOf(row[0]) + u": "_s + said,
                    u"Table Objects, object "_s + textOf(row[0]) + u": "_s + said + u"."_s});
    }
}

} // namespace

AdventureReferences::AdventureReferences(core::Connection &db)
{
    // Rows added or removed after this are not seen: an object made from a changed table has to be
    // constructed anew.
    m_locations = numbersOf(db, u"SELECT locnum FROM Locations"_s);
    m_messages = numbersOf(db, u"SELECT msgnum FROM Messages"_s);
    m_objects = numbersOf(db, u"SELECT objnum FROM Objects"_s);
    m_systemMessages = numbersOf(db, u"SELECT smsgnum FROM SystemMessages"_s);
    const core::QueryResult condacts =
        db.query(u"SELECT caname, canumparam, caparam1, caparam2, camaxval1, camaxval2 FROM CondActs ORDER BY canum"_s);
    for (const auto &row : condacts.rows) {
        const QString name = textOf(row[0]).toUpper();
        // Of several rows with one name, the one with the lowest canum counts. Names are kept in
        // upper case, and every look-up converts its token likewise.
        if (name.isEmpty() || m_condacts.contains(name))
            continue;
        Shape shape;
        // The count decides how many words are taken as parameters and indexes the two kinds and
        // limits below, so a stored value outside 0 to 2 must not get through.
        shape.count = std::clamp(row[1].toInt(), 0, 2);
        for (int i = 0; i < 2; ++i) {
            shape.kind[i] = row[size_t(2 + i)].toInt();
            shape.limit[i] = row[size_t(4 + i)].toInt();
        }
        m_condacts.insert(name, shape);
    }
}

// Cuts an entry's text into one line per condact, by stepping over each name and as many words as
// its shape has parameters. If A takes one parameter and B none, "A 5 B" gives "A 5" and "B".
// missingInText walks by the same steps, so the two must change together.
QStringList AdventureReferences::condactLines(const QString &condacts) const
{
    const QStringList tokens = core::CompressText(condacts).split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    for (qsizetype p = 0; p < tokens.size();) {
        const auto it = m_condacts.constFind(tokens[p].toUpper());
        if (it == m_condacts.cend()) {
            // Without a known shape there is no telling where the next condact starts, so the
            // unknown name is the last line and the rest is left out.
            lines << tokens[p];
            break;
        }
        // A last condact short of parameters gives a shorter line, as mid stops at the end of the
        // list.
        lines << tokens.mid(p, it->count + 1).join(u' ');
        p += it->count + 1;
    }
    return lines;
}

// Gives the reason a parameter names no row, or an empty string when there is nothing to report.
// The kind chooses the set to look in; the limit tells whether the condact takes places as well.
QString AdventureReferences::missingFor(const Shape &shape, int parameter, const QString &text) const
{
    const int kind = shape.kind[parameter];
    const int limit = shape.limit[parameter];
    // 0 stands for "not a location word", and the text is then read as a number. A typed "0" goes
    // the same way and is still looked up as number 0.
    int number = kind == LocationKind && limit == 255 ? adventure::detail::LocationWordNumber(text) : 0;
    bool ok = number != 0;
    if (!ok)
        number = text.toInt(&ok);
    // What is no whole number, or below 0, the condact check refuses itself.
    if (!ok || number < 0)
        return {};
    // Not created, worn, carried, here: places, not rows, where the condact takes them.
    const bool special = adventure::IsPlaceCode(number) && limit == 255;
    switch (kind) {
    case LocationKind:
        return special || m_locations.contains(number) ? QString() : u"no location "_s + QString::number(number);
    case ObjectKind:
        return special || m_objects.contains(number) ? QString() : u"no object "_s + QString::number(number);
    case MessageKind:
        return m_messages.contains(number) ? QString() : u"no message "_s + QString::number(number);
    case SystemMessageKind:
        // The prompt numbers are checked by the condact check.
        if (limit == 5 || m_systemMessages.contains(number))
            return {};
        return u"no system message "_s + QString::number(number);
    // Parameters of other kinds name no row of these tables.
    default:
        return {};
    }
}

// Checks a single line as condactLines gives it. An unknown name or an empty line yields nothing,
// and parameters that are absent are not reported.
QStringList AdventureReferences::missingIn(const QString &condactLine) const
{
    const QStringList fields = condactLine.split(u' ', Qt::SkipEmptyParts);
    QStringList missing;
    if (fields.isEmpty())
        return missing;
    const auto it = m_condacts.constFind(fields.front().toUpper());
    if (it == m_condacts.cend())
        return missing;
    for (int i = 0; i < it->count && i + 1 < fields.size(); ++i) {
        const QString reason = missingFor(*it, i, fields[i + 1].toUpper());
        if (!reason.isEmpty())
            missing << reason;
    }
    return missing;
}

std::vector<AdventureReferences::Missing> AdventureReferences::missingInText(const QString &condacts) const
{
    // As condactLines and missingIn give them, with the text cut into words
    // once: views of the one compressed text, each looked at in upper case
    // without a copy of its own.
    const QString compressed = core::CompressText(condacts);
    const QList<QStringView> tokens = QStringView(compressed).split(u' ', Qt::SkipEmptyParts);
    const auto upper = [&tokens](qsizetype k) {
        // The string borrows its characters from the compressed text, and the upper-case result
        // may still share them when nothing had to change. The compressed text must therefore
        // outlive every use of it.
        const QString raw = QString::fromRawData(tokens[k].data(), tokens[k].size());
        return raw.toUpper();
    };
    std::vector<Missing> found;
    int condact = 0;
    for (qsizetype p = 0; p < tokens.size(); ++condact) {
        const auto it = m_condacts.constFind(upper(p));
        if (it == m_condacts.cend())
            break;
        // Held to the number of words, for a last condact that lacks parameters.
        const qsizetype end = std::min<qsizetype>(tokens.size(), p + it->count + 1);
        QString line;
        for (qsizetype k = p + 1; k < end; ++k) {
            const QString reason = missingFor(*it, int(k - p - 1), upper(k));
            if (reason.isEmpty())
                continue;
            // The line is put together at the condact's first missing row only, so an entry
            // without findings builds none, and a second finding of the same condact reuses it.
            if (line.isEmpty()) {
                line = tokens[p].toString();
                for (qsizetype w = p + 1; w < end; ++w)
                    line.append(u' ').append(tokens[w]);
            }
            // The condact's position counts from 0. If A takes two parameters and B one, "A 1 2 B
            // 9" with row 9 missing records position 1 and the line "B 9".
            found.push_back({condact, line, reason});
        }
        p += it->count + 1;
    }
    return found;
}

QStringList AdventureReferences::findingsIn(const QString &condacts) const
{
    QStringList details;
    for (const Missing &m : missingInText(condacts))
        details << m.finding();
    return details;
}

void CheckExitWords(core::Connection &db, const QString &adventureType, FindingSink &sink)
{
    sink.progress(u"Verifying the words of the exits"_s, false);
    const bool brenn = adventureType == u"Brenn"_s;
    // The engine takes an exit when the sentence's verb flag holds its word's
    // number; 255, the "_" of no word, is never a direction.
    const QSet<int> verbs = adventure::ParsedWords(db, brenn).verbs;
    const QString words = adventure::ExitWordsNamed(brenn);
    forEachExit(db, [&](const std::vector<QVariant> &row, int item, const QString &word, const QString &target) {
        bool ok = false;
        const int number = word.toInt(&ok);
        // A word that is not a number is left alone, like one a sentence can take.
        if (!ok || adventure::ExitWordTaken(verbs, number))
            return;
        // 255 needs a reason of its own, since it is the mark for no word and not a number absent
        // from the vocabulary.
        const QString why = number == 255 ? u", the \"_\" of no word"_s
                                          : u", and "_s + words + u" of the vocabulary is numbered so"_s;
        const QString said = core::TextBoxPlace(u"Locations", u"exits", textOf(row[0])) + u": the exit to location "_s
                             + target + u" is word "_s + word + why
                             + u": no sentence takes it, and the box shows it as its number. Give it a word the "_s
                               u"vocabulary holds, or remove it"_s;
        sink.found({u"Locations"_s, row[3].toLongLong(), u"exits"_s, item, word + u' ' + target, said, said + u"."_s});
    });
}

// Builds the long form of a finding: the entry's table, number, words and condacts on the first
// line, then each detail on a line of its own, indented by four blanks.
QString EntryFinding(const QString &estype, const QString &canum, const QString &w1, const QString &w2,
                     const QString &condacts, const QStringList &details)
{
    QString finding = u"Process Table "_s + estype + u" Entry # "_s + canum + u" ("_s + w1 + u" "_s + w2 + u" "_s +
                      condacts + u")"_s;
    for (const QString &detail : details)
        finding += kCrLf + u"    "_s + detail;
    return finding;
}

QString EntryNamed(const QString &estype, const QString &w1, const QString &w2)
{
    // A word without text is left out, never a double blank.
    QStringList words;
    for (const QString &w : {w1, w2})
        if (!w.isEmpty())
            words << w;
    // Gives "the entry GO NORTH of process 1" for two words, "the entry GO of process 1" for one
    // and "the entry of process 1" for none.
    return u"the entry "_s + (words.isEmpty() ? QString() : words.join(u' ') + u' ') + u"of process "_s + estype;
}

void CheckReferences(core::Connection &db, FindingSink &sink, const QSet<qint64> &reported)
{
    sink.progress(u"Verifying References to Locations, Messages and Objects"_s, false);
    const AdventureReferences refs(db);
    checkExits(db, refs, sink);
    checkObjects(db, refs, sink);
    // The entries as they are stored, one at a time, and only the findings
    // kept and put in the table's order: a sort of every entry would grow
    // faster than the table, and holding them all would take their size.
    std::vector<EntryReferences> found;
    db.forEachRow(u"SELECT rowid, canum, estype, w1, w2, condacts, w1num, w2num FROM ProcessTables ORDER BY rowid"_s,
                  {}, [&](const std::vector<QVariant> &row) {
                      // Entries whose rowid the caller passes as reported get no second finding
                      // here.
                      if (reported.contains(row[0].toLongLong()))
                          return;
                      std::vector<AdventureReferences::Missing> missing = refs.missingInText(textOf(row[5]));
                      // Keeping only entries with something missing also guarantees the first
                      // element that the finding below takes.
                      if (!missing.empty())
                          found.push_back({row, std::move(missing)});
                  });
    // Rows arrive by rowid and the sort is stable, so entries equal in all four columns stay in
    // rowid order.
    std::stable_sort(found.begin(), found.end(), [](const EntryReferences &a, const EntryReferences &b) {
        // Process, verb number, noun number, then entry number, as positions in the selected row;
        // the first column that differs decides.
        for (const size_t column : {size_t(2), size_t(6), size_t(7), size_t(1)}) {
            if (const int c = compareStored(a.row[column], b.row[column]))
                return c < 0;
        }
        return false;
    });
    for (const EntryReferences &f : found) {
        const auto &row = f.row;
        QStringList details;
        for (const AdventureReferences::Missing &m : f.missing)
            details << m.finding();
        const AdventureReferences::Missing &first = f.missing.front();
        // An entry gives one finding however many rows it lacks: position, line and short text
        // come from the first, while the long text lists them all.
        sink.found({u"ProcessTables"_s, row[0].toLongLong(), u"condacts"_s, first.condact, first.line,
                    EntryNamed(textOf(row[2]), textOf(row[3]), textOf(row[4])) + u": "_s + first.finding(),
                    EntryFinding(textOf(row[2]), textOf(row[1]), textOf(row[3]), textOf(row[4]), textOf(row[5]),
                                 details)});
    }
}

} // namespace orvix::verify
