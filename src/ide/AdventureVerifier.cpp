#include "AdventureVerifier.h"

#include "AdventurePlayChecks.h"
#include "TargetReadBack.h"
#include "core/Article.h"
#include "core/Connection.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "adventure/CondActText.h"
#include "adventure/StoredText.h"
#include "verify/CharSetLetterCheck.h"
#include "core/Heap.h"
#include "core/Routines.h"
#include "engine/AdventureLoader.h"
#include "formats/ExportReadBack.h"
#include "formats/ImportChecks.h"
#include "verify/PlayChecks.h"
#include "verify/References.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace orvix::ide {

namespace {

const QString kCrLf = u"\r\n"_s;

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Hands the window to the event loop about every 50 ms: enough for it to
// paint and take a click, while a row costs no more than a clock reading.
class Yielder
{
public:
    explicit Yielder(const std::function<void()> &yield)
        : m_yield(yield)
    {
        m_clock.start();
    }
    void operator()()
    {
        if (!m_yield || m_clock.elapsed() < kBudgetMs)
            return;
        m_yield();
        m_clock.restart();
    }

private:
    static constexpr qint64 kBudgetMs = 50;
    const std::function<void()> &m_yield;
    QElapsedTimer m_clock;
};

// Prints what the checks of the stored rows find, as Verify writes its lines.
class PrintedFindings : public verify::FindingSink
{
public:
    PrintedFindings(const StatusSink &add, Yielder &yield, bool &result)
        : m_add(add), m_yield(yield), m_result(result)
    {
    }
    void progress(const QString &line, bool noCr) override { m_add(line, noCr); }
    void found(const verify::Finding &finding) override
    {
        if (!finding.note)
            m_result = false;
        m_add(finding.printed, false);
    }
    void yield() override { m_yield(); }

private:
    const StatusSink &m_add;
    Yielder &m_yield;
    bool &m_result;
};

struct WordInfo
{
    bool found = false;
    int type = -1;
    int number = -1;
};

// Word look-ups of the process-entry check, each word read once, the first
// row in the vocabulary's sort order: the same word under the type's rule,
// the word itself (as the database compares text) first.
class WordTypes
{
public:
    explicit WordTypes(adventure::SharedWordIndex index)
        : m_index(std::move(index))
    {
    }
    WordInfo of(const QString &word)
    {
        const auto it = m_cache.constFind(word);
        if (it != m_cache.constEnd())
            return *it;
        WordInfo info;
        if (const adventure::VocabularyRow *first = m_index->first(word)) {
            info.found = true;
            info.type = first->type;
            info.number = first->number;
        }
        m_cache.insert(word, info);
        return info;
    }

private:
    adventure::SharedWordIndex m_index;
    QHash<QString, WordInfo> m_cache;
};

bool verbOk(const WordInfo &w)
{
    return w.found && (w.type == 0 || w.type == 7 || (w.type == 2 && w.number < 20));
}

bool nounOk(const WordInfo &w)
{
    return w.found && (w.type == 2 || w.type == 7);
}

QString entryText(const std::vector<QVariant> &row)
{
    return textOf(row[2]) + u" "_s + textOf(row[3]) + u" "_s + textOf(row[4]);
}

// Step 3: the checks of adventures made from a decompiled game. False when
// the vocabulary is wrong, which ends the whole check.
bool checkDecompiled(core::Connection &db, const StatusSink &add, bool &result, const adventure::SharedWordIndex &index)
{
    add(u"Verifying Vocabulary for Vocabulary Type > 7"_s, false);
    bool badWords = false;
    const core::QueryResult bad = db.query(u"SELECT word FROM Vocabulary WHERE voctypen>7 ORDER BY "_s + core::VocabularyViewOrder());
    for (const auto &row : bad.rows) {
        result = false;
        badWords = true;
        add(u"Word "_s + textOf(row[0]) + u" has an invalid Word Type."_s, false);
    }
    if (badWords) {
        add(u"Because of the Vocabulary "_s + u"errors, Process Tables were not checked."_s + kCrLf +
                u"There may be "_s + u"more errors in the Process Tables."_s,
            false);
        return false;
    }
    add(u"Verifying Status/Response Tables"_s, false);
    WordTypes words(index);
    const core::QueryResult entries =
        db.query(u"SELECT canum, estype, w1, w2, condacts FROM ProcessTables ORDER BY estype, w1num, w2num, canum"_s);
    for (const auto &row : entries.rows) {
        if (verbOk(words.of(textOf(row[2]))) && nounOk(words.of(textOf(row[3]))))
            continue;
        result = false;
        add(u"The following Process Entry "_s + u"has an invalid word in Verb or Noun. The word shown is a "_s +
                u"NOT a Verb or Noun, which is not allowed."_s + kCrLf + u"Process Table "_s + textOf(row[1]) +
                u" Entry # "_s + textOf(row[0]) + u" ("_s + entryText(row) + u")"_s,
            false);
    }
    return true;
}

// The letters a-z as A-Z and nothing else changed: the case LIKE ignores.
QString foldedAscii(QString text)
{
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return text;
}

// A character that parts the words of a condition/action text: a blank,
// a control character, or one beyond ASCII that is no letter, as the
// compression of the text makes them.
bool partsCondActWords(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 32 || (u >= 127 && !core::IsWordLetter(c));
}

// A character that parts the words of a drawstring: everything but visible
// ASCII, as the drawstring's own reading makes it.
bool partsDrawstringWords(QChar c)
{
    const char16_t u = c.unicode();
    return u <= 32 || u >= 127;
}

// The names that stand where a text holds a name: its first word, then each
// word after the previous name's parameters (`counts`, by name in capitals).
// A parameter is no name, whatever it spells; the walk of a text ends at a
// word that names nothing. Words are parted by `parts`, the letters A-Z in
// any case.
QSet<QString> namesUsed(const QHash<QString, int> &counts, const core::QueryResult &texts, bool (*parts)(QChar),
                        Yielder &yield)
{
    QSet<QString> used;
    QStringList words;
    for (const auto &row : texts.rows) {
        yield();
        if (row[0].isNull())
            continue;
        const QString text = foldedAscii(row[0].toString());
        words.clear();
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && !parts(text.at(i)))
                continue;
            if (i > start)
                words << text.mid(start, i - start);
            start = i + 1;
        }
        for (qsizetype w = 0; w < words.size();) {
            const auto it = counts.constFind(words[w]);
            if (it == counts.cend())
                break;
            used.insert(words[w]);
            w += std::max(*it, 0) + 1;
        }
    }
    return used;
}

// Step 4: what the export target cannot take. Each name the target lacks is
// a finding when an entry (or a picture) uses it, in the catalogue's order.
void checkExport(core::Connection &db, const QString &sourceType, const StatusSink &add, Yielder &yield,
                 bool &result)
{
    const ExportTarget target = ExportTargetOf(sourceType);
    if (target.column.isEmpty())
        return; // a target without an availability column has nothing to check
    const QString column = core::QuoteIdentifier(target.column);
    // `namesSql` gives every name with its parameter count and whether the
    // target lacks it, in the catalogue's order.
    auto findings = [&](const QString &namesSql, const QString &textsSql, bool (*parts)(QChar), const QString &what) {
        QStringList names;
        QHash<QString, int> counts;
        for (const auto &row : db.query(namesSql).rows) {
            const QString name = textOf(row[0]);
            counts.insert(foldedAscii(name), row[1].toInt());
            if (row[2].toBool())
                names << name;
        }
        if (names.isEmpty())
            return;
        const QSet<QString> used = namesUsed(counts, db.query(textsSql), parts, yield);
        for (const QString &name : names) {
            if (!used.contains(foldedAscii(name)))
                continue;
            result = false;
            add(u"Use of "_s + name + u' ' + what + u". This is not a valid "_s + target.column + u' ' + what
                    + u"."_s,
                false);
        }
    };
    add(u"Verifying Process/Response Tables for "_s + target.column + u" export"_s, false);
    if (db.column(u"CondActs"_s, target.column))
        findings(u"SELECT caname, canumparam, orvix AND NOT "_s + column + u" FROM CondActs ORDER BY canum"_s,
                 u"SELECT condacts FROM ProcessTables"_s, partsCondActWords, u"Condition/Action"_s);
    if (target.checkGraphics) {
        add(u"Verifying Graphics Tables for "_s + target.column + u" export"_s, false);
        if (db.column(u"Commands"_s, target.column) && db.hasTable(u"Pictures"_s))
            findings(u"SELECT coname, codrwparam, orvix AND NOT "_s + column + u" FROM Commands ORDER BY conum"_s,
                     u"SELECT drawstring FROM Pictures"_s, partsDrawstringWords, u"Graphics command"_s);
    }
    if (sourceType.compare(u"UnOrv"_s, Qt::CaseInsensitive) == 0) {
        const int locations = db.scalar(u"SELECT count(*) FROM Locations"_s).toInt();
        const int pictures = db.hasTable(u"Pictures"_s) ? db.scalar(u"SELECT count(*) FROM Pictures"_s).toInt() : 0;
        if (locations != pictures) {
            result = false;
            add(u"There are not the same "_s + u"number of Graphics records as Location records. This "_s +
                    u"is not allowed in "_s + sourceType,
                false);
        }
        // Glyphs matter only to an adventure that uses its own character sets.
        if (core::coreState().UseCharSets && db.hasTable(u"Characters"_s) &&
            db.scalar(u"SELECT count(*) FROM Characters WHERE charnum>143"_s).toInt() > 19)
            add(u"There are more than 19 "_s + u"UDGs. Only the first 19 will be exported."_s, false);
    }
}

// Step 4 too: the numbers the target's reader refuses in an entry (a flag
// the type it reads the file as does not hold), so that an export that
// passes is never refused by its own read-back.
void checkExportNumbers(core::Connection &db, const QString &sourceType, const StatusSink &add, Yielder &yield,
                        bool &result)
{
    const QString type = formats::ReadBackAdventureType(sourceType, core::coreState().AdventureType);
    const QHash<QString, formats::CondActParameters> known = formats::ReadCondActParameters();
    const core::QueryResult entries = db.query(
        u"SELECT canum, estype, w1, w2, condacts FROM ProcessTables ORDER BY estype, w1num, w2num, canum"_s);
    for (const auto &row : entries.rows) {
        yield();
        const QString condacts = textOf(row[4]);
        const QString problem = formats::CondActRangeProblem(core::CompressText(condacts), known, type);
        if (problem.isEmpty())
            continue;
        result = false;
        add(verify::EntryFinding(textOf(row[1]), textOf(row[0]), textOf(row[2]), textOf(row[3]), condacts,
                         {problem + u": the "_s + sourceType + u" export cannot carry it"_s}),
            false);
    }
}

} // namespace

VerifyState &verifyState()
{
    static VerifyState state;
    return state;
}

ExportTarget ExportTargetOf(const QString &sourceType)
{
    const QString upper = sourceType.toUpper();
    if (upper == u"UNORV"_s)
        return {u"Orv"_s, true};
    // The ACE target writes a PC Orv source: it holds what that source holds.
    if (upper == u"PCORV"_s || upper == u"ACE"_s)
        return {u"PCOrv"_s, false};
    if (upper == u"ORVIX"_s)
        return {u"Orvix"_s, true};
    return {};
}

namespace {

// Every check of the open adventure before the export's read-back; false in
// `result` for a finding; nullopt when the run stops at once (a decompiled
// adventure that cannot be checked further).
std::optional<bool> CheckTheAdventure(const QString &caption, const StatusSink &add, Yielder &yield, bool &warned)
{
    const core::CoreState &cs = core::coreState();
    core::Connection &db = core::AdventureConnection();
    bool result = true;
    add(caption + u" as "_s + core::WithArticle(cs.AdventureType) + u" Adventure"_s, false);
    // The words, read once when first looked up, for every check of the run.
    const auto words = std::make_shared<adventure::WordIndex>();

    const core::QueryResult adventure = db.query(u"SELECT defpickey, unbrenned, adventype FROM Adventure LIMIT 1"_s);
    const std::vector<QVariant> none(3);
    const std::vector<QVariant> &adv = adventure.rows.empty() ? none : adventure.rows.front();
    if (textOf(adv[0]).isEmpty() && cs.UseGraphics) {
        result = false;
        add(u"No Default Picture defined. "_s + u"You MUST have a default picture."_s + kCrLf +
                u"Use the black.gif or white.bmp distributed with the IDE."_s + kCrLf +
                u"If you don't want graphics, turn it off in the "_s + u"Adventure Settings."_s,
            false);
    }
    PrintedFindings printed(add, yield, result);
    // One reading of the look-ups for the whole run: nothing changes the rows meanwhile.
    adventure::CondActChecker checker(words);
    verify::CheckRun stored{db, cs.AdventureType, printed, checker, {}, {}, true};
    verify::RunStoredRowChecks(stored, verify::CheckStage::First);
    // A Null switch counts as set: older files were all made by the decompiler.
    const bool unbrenned = adv[1].isNull() || adv[1].toBool();
    if (unbrenned && textOf(adv[2]) != u"Brenn"_s) {
        if (!checkDecompiled(db, add, result, words))
            return std::nullopt;
    }

    const QString sourceType = verifyState().SourceType;
    if (!sourceType.isEmpty()) {
        checkExport(db, sourceType, add, yield, result);
        checkExportNumbers(db, sourceType, add, yield, result);
        // The numbers of the type the target's reader reads the file as:
        // what passes here its read-back imports and Verify passes.
        verify::CheckLimits(db, formats::ReadBackAdventureType(sourceType, cs.AdventureType), printed);
        CheckExportWords(db, cs.AdventureType, ExportWordLength(sourceType, cs.AdventureType), add);
        verify::RunStoredRowChecks(stored, verify::CheckStage::ForExport);
    } else {
        verify::RunStoredRowChecks(stored, verify::CheckStage::ForPlay);
    }
    // Letters the adventure's own character sets draw as glyphs of theirs: a
    // check of play, as the stage above; an export carries them as written.
    // Named as a warning: the game plays, only these letters show otherwise.
    if (cs.UseCharSets && sourceType.isEmpty()) {
        // A heading of its own, so that no finding reads as another check's.
        add(u"Verifying every text for letters the character sets draw as glyphs (named, not errors)"_s, false);
        bool none = true;
        PrintedFindings warnings(add, yield, none);
        verify::CheckCharSetLetters(db, warnings);
        warned = !none;
    }
    // What the engine would follow to a row that is not there.
    // What the engine prints of its own accord, and what the player can type.
    CheckEngineSystemMessages(db, cs.AdventureType, add, result);
    verify::RunStoredRowChecks(stored, verify::CheckStage::Sentences);
    // The last check that walks every entry: their rows go back before the next reads.
    stored.entries.reset();
    // The rest of the checks every import makes too (the words the player
    // cannot type apart among them), references last.
    verify::RunStoredRowChecks(stored, verify::CheckStage::Last);
    // Whatever the player would refuse to load (a gap in the numbering, a
    // number its store cannot hold), so that an adventure that passes starts.
    // An export checks what its format takes instead: it may carry an
    // adventure away to be mended.
    const engine::LoadOutcome load = sourceType.isEmpty() ? engine::CheckAdventureData(db) : engine::LoadOutcome{true, {}};
    if (!load.ok) {
        result = false;
        add(u"The adventure cannot be played: "_s + load.error, false);
    }
    return result;
}

} // namespace

bool VerifyAdventure(const QString &caption, const StatusSink &add, const std::function<void()> &yieldToWindow,
                     bool *warned)
{
    const core::ReturnFreeMemoryAtEnd returned;
    Yielder yield(yieldToWindow);
    // The checks' look-ups and rows are let go before the export's writer
    // and reader build a whole file and adventure.
    bool named = false;
    const std::optional<bool> checked = CheckTheAdventure(caption, add, yield, named);
    if (warned)
        *warned = named;
    if (!checked)
        return false;
    bool result = *checked;
    // Last: the export's own writer and reader, which leave the connection closed.
    CheckExportReadBack(verifyState().SourceType, add, [&yield] { yield(); }, result);
    add(result ? u"No Errors Found"_s : u"Verify Completed"_s, false);
    return result;
}

} // namespace orvix::ide
