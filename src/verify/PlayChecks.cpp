#include "PlayChecks.h"

#include "CharSetLetterCheck.h"
#include "ColumnRanges.h"
#include "EntryReach.h"
#include "References.h"
#include "WordAndPictureChecks.h"

#include "adventure/CondActText.h"
#include "adventure/LaidOutBreaks.h"
#include "adventure/StoredText.h"
#include "adventure/SystemNumbers.h"
#include "core/Article.h"
#include "core/Connection.h"
#include "core/Markup.h"
#include "core/TableCatalogue.h"
#include "adventure/TypeRanges.h"
#include "core/CoreState.h"
#include "core/Error.h"
#include "core/LineReader.h"
#include "core/Routines.h"

#include <algorithm>
#include <QHash>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace orvix::verify {

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The finding of an entry whose condition/action text does not validate:
// the entry, then the condact that was refused with the reason, and what it
// names that the adventure lacks.
Finding condActFinding(const EntryView &e, const QString &reason, const adventure::CondActPlace &place,
                       const AdventureReferences &refs)
{
    const QString condacts = e.string(EntryCondActs);
    const QString &refused = place.condact;
    QString detail = refused.isEmpty() ? reason : refused + u": "_s + reason;
    if (!refused.isEmpty()) {
        const QStringList missing = refs.missingIn(refused);
        if (!missing.isEmpty())
            detail += u" ("_s + missing.join(u", "_s) + u")"_s;
    }
    // The reference step passes over a refused entry: every other row its
    // condacts name that is not there is named here.
    QStringList details{detail};
    const QString refusedAs = refused + u": "_s;
    for (const QString &finding : refs.findingsIn(condacts)) {
        if (refused.isEmpty() || !finding.startsWith(refusedAs))
            details << finding;
    }
    const QString table = e.string(EntryTable), verb = e.string(EntryVerb), noun = e.string(EntryNoun);
    return {u"ProcessTables"_s, e.rowid, u"condacts"_s, place.position - 1, refused,
            EntryNamed(table, verb, noun) + u": "_s + detail,
            EntryFinding(table, e.string(EntryNumber), verb, noun, condacts, details)};
}

// A string over an entry's text, nothing copied, for a call that keeps
// none of it past its return.
QString borrowed(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

// A text of visible ASCII words parted by single blanks: each reading of
// a condact text parts it into the same words.
bool plainWords(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 32 || u > 126 || (u == u' ' && i > 0 && text.at(i - 1) == u' '))
            return false;
    }
    return true;
}

// Two numeric forms alike item by item, numbers by value.
bool sameNumericForm(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QList<QStringView> x = QStringView(a).split(u' ', Qt::SkipEmptyParts);
    const QList<QStringView> y = QStringView(b).split(u' ', Qt::SkipEmptyParts);
    if (x.size() != y.size())
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        bool okX = false, okY = false;
        const int nx = x.at(i).toInt(&okX), ny = y.at(i).toInt(&okY);
        if (okX && okY ? nx != ny : x.at(i).compare(y.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Gives each entry in turn to `entry`. The entries are read after the
// check's first line, so that the time of the reading falls in its step.
using Entries = std::function<void(const std::function<void(const EntryView &entry)> &entry)>;

// The entries one at a time from the adventure: a check that holds none
// of them, as an import's, whose new adventure stands beside them.
Entries streamed(core::Connection &db)
{
    return [&db](const std::function<void(const EntryView &)> &entry) { ForEachEntry(db, entry); };
}

// The run's entries: its one shared reading when the run keeps them for
// several checks, else one at a time.
Entries entriesOf(CheckRun &run)
{
    if (!run.shareEntries)
        return streamed(run.db);
    return [&run](const std::function<void(const EntryView &)> &entry) {
        const EntryRows &rows = ProcessEntries(run);
        for (size_t at = 0; at < rows.size(); ++at)
            entry(rows[at]);
    };
}

void checkCondActs(const Entries &entries, core::Connection &db, FindingSink &sink, QSet<qint64> &refused,
                   adventure::CondActChecker &checker);
void checkNumericForms(const Entries &entries, FindingSink &sink, const QSet<qint64> &skipped,
                       adventure::CondActChecker &checker);

} // namespace

void CheckWeights(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying Object table for weights > 63"_s, false);
    const core::QueryResult rows = db.query(u"SELECT objnum, objweight, rowid FROM Objects WHERE objweight < ? OR "
                                            u"objweight > ? ORDER BY objnum"_s,
                                            {adventure::LightestWeight, adventure::HeaviestWeight});
    for (const auto &row : rows.rows) {
        const bool light = row[1].toLongLong() < adventure::LightestWeight;
        sink.found({u"Objects"_s, row[2].toLongLong(), u"objweight"_s, -1, textOf(row[1]),
                    u"object "_s + textOf(row[0]) + u": the weight "_s + textOf(row[1]) + u" is outside "_s
                        + QString::number(adventure::LightestWeight) + u" to "_s
                        + QString::number(adventure::HeaviestWeight) + u", the weights an object has"_s,
                    u"Object # "_s + textOf(row[0]) + (light ? u" has a weight < 0."_s : u" has a weight > 63."_s)});
    }
}

const EntryRows &ProcessEntries(CheckRun &run)
{
    if (!run.entries)
        run.entries = std::make_shared<const EntryRows>(run.db);
    return *run.entries;
}

void CheckCondActs(core::Connection &db, FindingSink &sink, QSet<qint64> &refused,
                   adventure::CondActChecker &checker)
{
    checkCondActs(streamed(db), db, sink, refused, checker);
}

void CheckNumericForms(core::Connection &db, FindingSink &sink, const QSet<qint64> &skipped,
                       adventure::CondActChecker &checker)
{
    checkNumericForms(streamed(db), sink, skipped, checker);
}

namespace {

void checkCondActs(const Entries &read, core::Connection &db, FindingSink &sink, QSet<qint64> &refused,
                   adventure::CondActChecker &checker)
{
    sink.progress(u"Verifying Process/Response Tables "_s, false);
    std::optional<AdventureReferences> refs;
    // Entries often share their text: each text is checked once.
    struct Checked
    {
        bool refused = false;
        QString message;
        adventure::CondActPlace place;
    };
    QHash<QString, Checked> checked;
    bool first = true;
    int previous = 0;
    read([&](const EntryView &e) {
        const int process = e.table;
        if (first || process != previous) {
            sink.progress(u" "_s, false);
            sink.progress(u"    Process "_s + e.string(EntryTable), false);
            first = false;
            previous = process;
        }
        auto known = checked.constFind(borrowed(e.text(EntryCondActs)));
        if (known == checked.cend()) {
            const QString text = e.string(EntryCondActs);
            Checked c;
            c.refused = checker.ValidateCondAct(text, c.message, &c.place);
            known = checked.insert(text, c);
        }
        if (known->refused) {
            refused.insert(e.rowid);
            if (!refs)
                refs.emplace(db);
            sink.found(condActFinding(e, known->message, known->place, *refs));
        }
        // No count of the entries goes out: the lines are the list of
        // findings that is shown and printed, and a count is none.
        sink.yield();
    });
}

void checkNumericForms(const Entries &read, FindingSink &sink, const QSet<qint64> &skipped,
                       adventure::CondActChecker &checker)
{
    sink.progress(u"Verifying the numeric form of every Process Entry"_s, false);
    read([&](const EntryView &e) {
        sink.yield();
        if (skipped.contains(e.rowid))
            return;
        const QString text = borrowed(e.text(EntryCondActs));
        const QString stored = borrowed(e.text(EntryNumeric));
        bool ok = true;
        QString message;
        QString numeric, withNumbers;
        try {
            numeric = checker.CondActsToNumeric(text, ok, message);
            // Mostly the text as it stands gives the stored form. In a text
            // of plain words its location words as numbers change no word
            // and no condact, so that reading fails or finds nothing more.
            if (ok && plainWords(text) && sameNumericForm(stored, numeric))
                return;
            withNumbers = checker.CondActsToNumeric(checker.LocationWordsToNumbers(text), ok, message);
        } catch (const core::OrvixError &) {
            return; // the text is the condact check's finding
        }
        if (ok && sameNumericForm(stored, withNumbers))
            return;
        const QString detail = ok ? u"the numeric form "_s + stored + u" does not match its text, which gives "_s
                                        + withNumbers
                                  : u"the numeric form "_s + stored + u" does not match its text: "_s + message;
        const QString table = e.string(EntryTable), verb = e.string(EntryVerb), noun = e.string(EntryNoun);
        sink.found({u"ProcessTables"_s, e.rowid, u"numericcondacts"_s, -1, QString(),
                    EntryNamed(table, verb, noun) + u": "_s + detail,
                    EntryFinding(table, e.string(EntryNumber), verb, noun, e.string(EntryCondActs), {detail})});
    });
}

} // namespace

void CheckLimits(core::Connection &db, const QString &adventureType, FindingSink &sink)
{
    struct Limit
    {
        const char16_t *line;
        const char16_t *table;
        const char16_t *field;
        int max;
        const char16_t *finding;
        const char16_t *row;
    };
    static const Limit limits[] = {
        {u"Verifying Locations", u"Locations", u"locnum", 255, u"Extended location ", u"location "},
        {u"Verifying Messages", u"Messages", u"msgnum", 255, u"Extended message ", u"message "},
        {u"Verifying Objects", u"Objects", u"objnum", 255, u"Extended object ", u"object "},
        {u"Verifying System Messages", u"SystemMessages", u"smsgnum", 255, u"Extended System Message ",
         u"system message "},
        {u"Verifying Flags", u"Flags", u"flgnum", 1024, u"Extended Flags ", u"flag "},
    };
    // An Orvix adventure has none of the classic limits, but its locations
    // run to the 999 its editors number them to, which every reader holds too.
    static const Limit orvixLimits[] = {
        {u"Verifying Locations", u"Locations", u"locnum", adventure::HighestLocation(u"Orvix"_s), u"Extended location ",
         u"location "},
    };
    const bool orvix = adventureType == u"Orvix"_s;
    for (const Limit &l : orvix ? std::span<const Limit>(orvixLimits) : std::span<const Limit>(limits)) {
        sink.progress(QString::fromUtf16(l.line), false);
        const QString field = QString::fromUtf16(l.field), table = QString::fromUtf16(l.table);
        const core::QueryResult highest = db.query(u"SELECT "_s + field + u", rowid FROM "_s + table + u" WHERE "_s
                                                   + field + u">=0 ORDER BY "_s + field + u" DESC LIMIT 1"_s);
        if (highest.rows.empty() || highest.rows.front()[0].toInt() <= l.max)
            continue;
        const QString number = QString::number(highest.rows.front()[0].toInt());
        // Locations 252 to 255 are the places of an object, named by their
        // own check: the highest a location can be numbered is below them.
        const int named = table == u"Locations"_s ? std::min(l.max, adventure::HighestLocation(adventureType)) : l.max;
        sink.found({table, highest.rows.front()[1].toLongLong(), field, -1, number,
                    QString::fromUtf16(l.row) + number + u" is past "_s + QString::number(named)
                        + u", the highest "_s + core::WithArticle(adventureType) + u" adventure holds"_s,
                    QString::fromUtf16(l.finding) + number + u" not allowed in "_s + adventureType
                        + u" type Adventure"_s});
    }
}

void CheckWordNumbers(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying Vocabulary for word numbers outside "_s + QString::number(adventure::LowestWordNumber)
                      + u" to "_s + QString::number(adventure::HighestWordNumber),
                  false);
    const core::QueryResult rows = db.query(
        u"SELECT Word, vocnum, voctypen, rowid FROM Vocabulary WHERE (vocnum < ? OR vocnum > ?) "
        u"AND (voctypen IS NULL OR voctypen <> 7) ORDER BY vocnum, Word"_s,
        {adventure::LowestWordNumber, adventure::HighestWordNumber});
    for (const auto &row : rows.rows) {
        const QString said = adventure::WordNumberProblem(textOf(row[0]), row[1].toLongLong(), 0);
        sink.found({u"Vocabulary"_s, row[3].toLongLong(), u"vocnum"_s, -1, textOf(row[1]), said,
                    u"Table Vocabulary: "_s + said + u"."_s});
    }
}

// The rows of every text column that `condition` holds for (an SQL
// condition of the program's own, "%1" standing for the column), as key,
// text and rowid, each with its slot, table and column.
template <typename Each>
void ForEachTextMatching(core::Connection &db, const QString &condition, Each &&each)
{
    for (const int slot : core::DescriptionSlots()) {
        const core::SlotInfo &s = core::SlotCatalogue(slot);
        const QString table = QString::fromUtf16(s.table), key = QString::fromUtf16(s.keyColumn);
        for (const char16_t *c : s.textColumns) {
            if (!c)
                continue;
            const QString column = QString::fromUtf16(c);
            const core::QueryResult rows = db.query(u"SELECT "_s + key + u", "_s + column + u", rowid FROM "_s + table
                                                    + u" WHERE "_s + condition.arg(column) + u" ORDER BY "_s + key);
            for (const auto &row : rows.rows)
                each(s, table, column, row);
        }
    }
}

void CheckTextMarkup(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying the mark-up of every text"_s, false);
    // Tags are asked of tables Codes and Characters once each, not per text.
    const core::TagCheckMemo memo;
    ForEachTextMatching(db, core::MarkupSuspects(u"%1"_s), [&](const core::SlotInfo &s, const QString &table,
                                                               const QString &column, const auto &row) {
        sink.yield();
        const std::optional<core::WordFault> fault = core::FirstMarkupFault(textOf(row[1]), s.tagsAllowed);
        if (!fault)
            return;
        const QString named = QString::fromUtf16(s.kind).toLower() + u' ' + textOf(row[0]);
        const QString word = core::QuotedStart(fault->word);
        sink.found({table, row[2].toLongLong(), column.toLower(), -1, fault->word,
                    named + u", its text at \""_s + word + u"\": "_s + fault->reason,
                    u"Table "_s + table + u", "_s + named + u", the word \""_s + word + u"\" of its text: "_s
                        + fault->reason});
    });
}

void CheckLongWords(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying every text for words over 30 characters (named, not errors)"_s, false);
    // A word a listing's 32-column layout broke is measured as the author wrote it.
    const adventure::LaidOutBreaks laidOut = adventure::LaidOutBreaks::Read(db);
    ForEachTextMatching(db, core::LongWordSuspects(u"%1"_s), [&](const core::SlotInfo &s, const QString &table,
                                                                 const QString &column, const auto &row) {
        sink.yield();
        const QString stored = textOf(row[1]);
        const std::optional<core::WordFault> word =
            core::FirstLongWord(laidOut.words(s.number, row[0].toInt(), stored));
        if (!word)
            return;
        const QString named = QString::fromUtf16(s.kind).toLower() + u' ' + textOf(row[0]);
        const QString quoted = core::QuotedStart(word->word);
        Finding note{table, row[2].toLongLong(), column.toLower(), -1, word->word,
                     named + u", its text at \""_s + quoted + u"\": a word over 30 characters, kept as written (the "_s
                         u"editors take no such word where it is typed; the game breaks it at the screen's edge)"_s,
                     u"Table "_s + table + u", "_s + named + u", the word \""_s + quoted
                         + u"\" of its text is over 30 characters: the game shows it as written, broken at the "_s
                           u"screen's edge; the editors take no such word where it is typed (a note, not an error)."_s};
        note.note = true;
        sink.found(note);
    });
}

void CheckTextControls(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying every text for control characters"_s, false);
    // The characters no reader takes back: C0 but TAB, CR and LF (the
    // writers write those as a tab tag and as line ends), DEL, C1: only a
    // text hascontrol() finds can hold one. The old line-break mark (DEL) is
    // a break every writer writes as one.
    ForEachTextMatching(db, u"hascontrol(%1)"_s, [&](const core::SlotInfo &s, const QString &table,
                                                   const QString &column, const auto &row) {
        sink.yield();
        QString text = textOf(row[1]);
        text.remove(u'\r').remove(u'\n').remove(core::coreState().strOldChr);
        const std::optional<QChar> control = adventure::ControlCharacterIn(text);
        if (!control)
            return;
        const QString named = QString::fromUtf16(s.kind).toLower() + u' ' + textOf(row[0]);
        const QString reason = adventure::ControlCharacterRefusal(*control);
        sink.found({table, row[2].toLongLong(), column.toLower(), -1, QString(*control), named + u": "_s + reason,
                    u"Table "_s + table + u", "_s + named + u": "_s + reason + u": no export can write it."_s});
    });
}

void CheckAdventureTexts(core::Connection &db, FindingSink &sink)
{
    sink.progress(u"Verifying the adventure's name, save name and version"_s, false);
    const struct
    {
        const char16_t *column, *box;
        bool oneLine;
    } fields[] = {{u"advname", u"Adventure Name", true},  {u"savename", u"Save Name", true},
                  {u"version", u"Adventure Version", true}, {u"author", u"Author", false},
                  {u"advdesc", u"Adventure Desc", false},  {u"advcontactinfo", u"Contact Info", false}};
    const core::QueryResult rows = db.query(u"SELECT *, rowid FROM Adventure"_s);
    for (const auto &row : rows.rows) {
        for (const auto &f : fields) {
            const QString column = QString::fromUtf16(f.column);
            qsizetype at = -1;
            for (size_t i = 0; i < rows.columns.size() && at < 0; ++i)
                if (rows.columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
                    at = qsizetype(i);
            if (at < 0)
                continue;
            // The stored line-break mark is a break of the texts of several lines.
            QString text = textOf(row[size_t(at)]);
            if (!f.oneLine)
                text.replace(core::coreState().strCurChr, u"\n"_s);
            QString problem =
                adventure::TypedCharacterProblem(text, f.oneLine, adventure::IsMarkedUpText(u"Adventure", column));
            if (problem.isEmpty())
                continue;
            // The advice to the typing author is the page's; Verify says where to mend it.
            if (const qsizetype advice = problem.indexOf(u": type"_s); advice > 0)
                problem.truncate(advice);
            const QString said = u"the adventure's "_s + QString::fromUtf16(f.box) + u": "_s + problem.at(0).toLower()
                                 + problem.mid(1);
            sink.found({u"Adventure"_s, row.back().toLongLong(), column, -1, text, said,
                        u"Table Adventure: "_s + said + u". Mend it in Adventure Settings."_s});
        }
    }
}

void CheckLocationNumbers(core::Connection &db, FindingSink &sink)
{
    const core::QueryResult rows = db.query(u"SELECT locnum, rowid FROM Locations WHERE locnum BETWEEN ? AND ? "
                                            u"ORDER BY locnum"_s,
                                            {adventure::LocNotCreated, adventure::LocHere});
    for (const auto &row : rows.rows) {
        const QString said = u"location "_s + row[0].toString() + u" takes a number that stands for a place ("_s
                             + adventure::PlaceCodesText()
                             + u"), so no condact can name it and an object there would be taken for that place"_s;
        sink.found({u"Locations"_s, row[1].toLongLong(), u"locnum"_s, -1, row[0].toString(), said,
                    u"Table Locations: "_s + said + u": give it another number with Key Change."_s});
    }
}

void CheckProcessTableNumbers(core::Connection &db, FindingSink &sink)
{
    const core::QueryResult rows = db.query(u"SELECT canum, estype, w1, w2, rowid FROM ProcessTables WHERE estype < 0 "
                                            u"OR estype > ? ORDER BY estype, canum"_s,
                                            {adventure::HighestProcessTable});
    for (const auto &row : rows.rows) {
        const QString said = u"entry "_s + row[0].toString() + u" ("_s + row[2].toString() + u' '
                             + row[3].toString() + u") is in process table "_s + row[1].toString()
                             + u", which the engine cannot play (process tables are numbered 0 to "_s
                             + QString::number(adventure::HighestProcessTable) + u")"_s;
        sink.found({u"ProcessTables"_s, row[4].toLongLong(), u"estype"_s, -1, row[1].toString(), said,
                    u"Table ProcessTables: "_s + said + u"."_s});
    }
}

const std::vector<StoredRowCheck> &StoredRowChecks()
{
    static const std::vector<StoredRowCheck> checks{
        // The settings the game is played by, first: every other check reads the type.
        {u"settings", CheckStage::First, true, [](CheckRun &r) { CheckSettings(r.db, r.sink); }},
        {u"weights", CheckStage::First, true, [](CheckRun &r) { CheckWeights(r.db, r.sink); }},
        // Named before the type's limits: a flag past a gap is first of all that.
        {u"flag numbers", CheckStage::First, true, [](CheckRun &r) { CheckFlagNumbers(r.db, r.sink); }},
        {u"condacts", CheckStage::ForPlay, true,
         [](CheckRun &r) {
             checkCondActs(entriesOf(r), r.db, r.sink,
                           r.refused, r.checker);
         }},
        {u"numeric forms", CheckStage::ForPlay, false,
         [](CheckRun &r) {
             checkNumericForms(entriesOf(r), r.sink, r.refused,
                               r.checker);
         }},
        {u"limits", CheckStage::ForPlay, true, [](CheckRun &r) { CheckLimits(r.db, r.adventureType, r.sink); }},
        {u"export letters", CheckStage::ForExport, true, [](CheckRun &r) { CheckExportLetters(r.db, r.sink); }},
        {u"entries in reach", CheckStage::Sentences, true,
         [](CheckRun &r) {
             CheckEntriesInReach(r.db, r.adventureType, ProcessEntries(r), r.sink);
             if (!r.shareEntries)
                 r.entries.reset();
         }},
        {u"typed words", CheckStage::Last, true,
         [](CheckRun &r) { CheckTypedWords(r.db, r.adventureType, r.sink); }},
        {u"words given twice", CheckStage::Last, true, [](CheckRun &r) { CheckWordsGivenTwice(r.db, r.sink); }},
        {u"word numbers", CheckStage::Last, true, [](CheckRun &r) { CheckWordNumbers(r.db, r.sink); }},
        {u"word texts", CheckStage::Last, true, [](CheckRun &r) { CheckWordTexts(r.db, r.sink); }},
        {u"text mark-up", CheckStage::Last, true, [](CheckRun &r) { CheckTextMarkup(r.db, r.sink); }},
        {u"long words", CheckStage::Last, true, [](CheckRun &r) { CheckLongWords(r.db, r.sink); }, true},
        // Every reader refuses such a text at its line: an export's read-back names it where it carries it.
        {u"long texts", CheckStage::Last, false, [](CheckRun &r) { CheckLongTexts(r.db, r.sink); }, true},
        {u"process tables", CheckStage::Last, true, [](CheckRun &r) { CheckProcessTableNumbers(r.db, r.sink); }},
        {u"text controls", CheckStage::Last, true, [](CheckRun &r) { CheckTextControls(r.db, r.sink); }},
        {u"adventure texts", CheckStage::Last, false, [](CheckRun &r) { CheckAdventureTexts(r.db, r.sink); }},
        {u"location numbers", CheckStage::Last, true, [](CheckRun &r) { CheckLocationNumbers(r.db, r.sink); }},
        {u"column ranges", CheckStage::Last, true, [](CheckRun &r) { CheckColumnRanges(r.db, r.sink); }},
        {u"flag and set rows", CheckStage::Last, true, [](CheckRun &r) { CheckFlagAndSetRows(r.db, r.sink); }},
        {u"pictures", CheckStage::Last, true, [](CheckRun &r) { CheckPictures(r.db, r.sink); }},
        {u"character set names", CheckStage::Last, false, [](CheckRun &r) { CheckCharSetNames(r.db, r.sink); }},
        {u"picture files", CheckStage::Last, false, [](CheckRun &r) { CheckPictureFiles(r.db, r.sink); }},
        {u"exit words", CheckStage::Last, true, [](CheckRun &r) { CheckExitWords(r.db, r.adventureType, r.sink); }},
        {u"references", CheckStage::Last, true, [](CheckRun &r) { CheckReferences(r.db, r.sink, r.refused); }},
    };
    return checks;
}

void RunStoredRowChecks(CheckRun &run, CheckStage stage, bool forImport)
{
    for (const StoredRowCheck &check : StoredRowChecks())
        if (check.stage == stage && (check.byImports || !forImport))
            check.run(run);
}

} // namespace orvix::verify
