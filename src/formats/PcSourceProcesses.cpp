// The PC Orv and ACE source reader's process tables: the entries and their
// condacts, and the closing steps that add the script entries.

#include "PcSourceReading.h"

#include "ImportChecks.h"

#include "adventure/CondActLookup.h"
#include "adventure/EntryNumbers.h"
#include "adventure/Words.h"
#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Routines.h"
#include "dbcreate/ImportAdditions.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::OrvixError;

namespace orvix::formats::pcsource {

int SourceReader::caParams(const QString &name)
{
    if (m_params.isEmpty()) {
        m_ranges = ReadCondActParameters();
        for (auto it = m_ranges.cbegin(); it != m_ranges.cend(); ++it)
            m_params.insert(it.key(), it->count);
    }
    return m_params.value(name.toUpper(), -1);
}

int SourceReader::processNumber(const QString &field) const
{
    const int n = number(field, u"the process number"_s);
    if (n < 0 || n > adventure::HighestProcessTable)
        fail(u"process table "_s + QString::number(n) + u" cannot be played: process tables are numbered 0 to "_s
             + QString::number(adventure::HighestProcessTable));
    return n;
}

QString SourceReader::rangeProblem(const QString &condacts)
{
    return CondActRangeProblem(condacts, m_ranges, core::coreState().AdventureType);
}

QString SourceReader::condactsProblem(const QString &text, QString &condacts, QString &numeric)
{
    bool ok = true;
    QString message;
    try {
        caParams(QString()); // fills the table of condacts
        condacts = ConvertCAs(text, m_params);
        numeric = m_checker.CondActsToNumeric(m_checker.LocationWordsToNumbers(condacts), ok, message);
    } catch (const OrvixError &e) {
        return e.message();
    }
    if (const QString problem = rangeProblem(condacts); !problem.isEmpty())
        return problem;
    // A word parameter that names no word of its type would leave its
    // condact without the parameter in the numeric form the engine runs.
    return ok ? QString() : message;
}

void SourceReader::refuseEntry(const QString &where, const QString &problem, const QString &written) const
{
    // An entry is taken whole or the file is refused: one left out would
    // change the game the source describes.
    throw ReadFailure{where + verify::QuotingLine(PrintableOnly(problem), written)};
}

void SourceReader::storePending()
{
    Pending &p = m_pending;
    if (!p.inEntry)
        return;
    if (!p.valid)
        refuseEntry(p.faultWhere.isEmpty() ? p.where : p.faultWhere, p.problem,
                    p.faultWhere.isEmpty() ? p.written : p.faultWritten);
    QString condacts, numeric;
    if (p.condacts.isEmpty())
        p.items = 0;
    if (const QString problem = condactsProblem(p.condacts, condacts, numeric); !problem.isEmpty()) {
        // Named at the line of the first condact that fails alone.
        for (const Pending::Line &line : p.lines) {
            QString one, oneNumeric;
            if (const QString own = condactsProblem(line.condact, one, oneNumeric); !own.isEmpty())
                refuseEntry(line.where, own, line.written);
        }
        refuseEntry(p.where, problem, p.written);
    }
    auto &db = AdventureConnection();
    if (m_nextEntryNumber < 0)
        m_nextEntryNumber = db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt();
    if (!m_insertEntry)
        m_insertEntry = std::make_unique<core::Connection::Statement>(
            db, u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
    if (const QString refusal = adventure::EntryNumberRefusal(m_nextEntryNumber, p.verb, p.noun, m_procNum);
        !refusal.isEmpty())
        refuseEntry(p.where, refusal, p.written);
    m_progress.step();
    const int canum = m_nextEntryNumber++;
    m_insertEntry->run({canum, m_procNum, p.verb, p.noun, p.verbNumber, p.nounNumber, p.items, condacts, numeric});
    m_lines.noteRow(u"ProcessTables"_s, canum, p.header, p.headerFile);
    for (const Pending::Line &line : p.lines)
        m_lines.note(u"ProcessTables"_s, canum, u"condacts"_s, line.ordinal, line.source, line.file);
}

void SourceReader::process(QString &line)
{
    Pending &p = m_pending;
    if (line.isEmpty()) {
        storePending();
        p.inEntry = false;
        p.valid = true;
        return;
    }
    const QString written = line.trimmed();
    line = core::CompressText(line);
    const QStringList f = line.split(u' ');
    if (!line.startsWith(u' ')) {
        // This program ends every entry with an empty line: in a file it
        // wrote (its first line says so), an entry line straight after
        // another entry's line was written twice or moved. An author may
        // leave the line out.
        if (p.inEntry && m_writtenHere && !m_blankBefore && !line.startsWith(u"/PRO"_s))
            fail(u"an entry begins here without the empty line that ends the entry of "_s + p.where.chopped(2)
                 + u": a line was written twice or moved"_s);
        if (p.inEntry)
            storePending();
        // A new process section is the layout, not a change worth a status line.
        if (line.startsWith(u"/PRO"_s)) {
            m_procNum = processNumber(FieldOf(f, 1));
            // A section given again would join its entries to the first's.
            noteRow(u"process sections"_s, u"process"_s, m_procNum, readPlace());
            m_highestSection = std::max(m_highestSection, m_procNum);
            p.inEntry = false;
            return;
        }
        p = Pending{};
        p.inEntry = true;
        p.where = where();
        p.written = written;
        p.header = here();
        p.headerFile = m_lines.currentFile();
        const auto word = [&](const QString &field) {
            QString w = adventure::CutWord(field, m_wordLength);
            if (m_nullWord != u"_"_s && w == m_nullWord)
                w = u"_"_s;
            return w;
        };
        p.verb = word(FieldOf(f, 0));
        const auto v = wordNumber(p.verb, WordPlace::EntryVerb);
        if (!v || !wordNumber(word(FieldOf(f, 1)), WordPlace::Noun)) {
            p.faultWhere = p.where;
            p.faultWritten = written;
        }
        if (!v) {
            p.problem = u"Word1 ("_s + p.verb + u") not a verb"_s;
            p.valid = false;
        } else {
            p.verbNumber = *v;
        }
        p.noun = word(FieldOf(f, 1));
        const auto n = wordNumber(p.noun, WordPlace::Noun);
        if (!n) {
            if (!p.problem.isEmpty())
                p.problem += u" and "_s;
            p.problem += u"Word2 ("_s + p.noun + u") is not a Noun"_s;
            p.valid = false;
        } else {
            p.nounNumber = *n;
        }
        // The first condact counts as one item with its parameters, each later one as its
        // parameters and one more.
        p.items = 1;
        if (!FieldOf(f, 2).isEmpty())
            addCondact(f.mid(2), true, written);
        return;
    }
    if (FieldOf(f, 1).isEmpty())
        return;
    // This program writes an entry's lines together: a condact line after
    // the empty line that ends an entry lost its entry's first line.
    if (p.inEntry && m_endMarkPromised && m_blankBefore)
        fail(u"a condact line after the empty line that ends the entry of "_s + p.where.chopped(2)
             + u": the first line of its own entry was dropped or moved"_s);
    // A condact line of no entry belongs to nothing the game can hold.
    if (!p.inEntry)
        fail(u"the condact line comes before the first entry of process "_s
             + QString::number(m_procNum) + u": an entry begins with its verb and noun at the start of a line"_s);
    addCondact(f.mid(1), p.condacts.isEmpty(), written);
}

// A condact of the entry in progress: its name and the parameters it
// takes, from `fields` (the name first). Parameters it does not take are a
// mistake, as missing ones are: the entry is not stored, and the status
// says why.
void SourceReader::addCondact(QStringList fields, bool first, const QString &written)
{
    Pending &p = m_pending;
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    const QString name = FieldOf(fields, 0);
    const QString p1 = FieldOf(fields, 1), p2 = FieldOf(fields, 2);
    const auto mistake = [&](const QString &problem) {
        if (p.valid) {
            p.faultWhere = where();
            p.faultWritten = written;
        }
        p.valid = false;
        p.problem += (p.problem.isEmpty() ? QString() : u" and "_s) + problem;
    };
    m_reporter.checkForFlags(name + u" "_s + p1 + u" "_s + p2);
    const int n = name == u"BELL"_s ? 0 : caParams(name);
    if (n >= 0 && fields.size() - 1 > n)
        mistake(u"Condact ("_s + name + u") takes "_s + QString::number(n) + (n == 1 ? u" parameter"_s : u" parameters"_s)
                + u" and has "_s + core::QuotedStart(fields.mid(1).join(u' ')));
    const QString separator = first ? QString() : u" "_s;
    if (name == u"BELL"_s) {
        p.items = first ? 3 : p.items + 3;
        ++m_bellCount;
        p.condacts += separator + u"BEEP 120 100"_s;
        p.lines.push_back({where(), written, u"BEEP 120 100"_s, here(), m_lines.currentFile(), p.condactCount++});
        return;
    }
    if (n < 0) {
        mistake(u"Condact ("_s + name + u") is not known"_s);
        p.condacts += separator + fields.join(u' ');
        return;
    }
    if ((n >= 1 && p1.isEmpty()) || (n >= 2 && p2.isEmpty()))
        mistake(u"Condact ("_s + name + u") needs "_s + QString::number(n) + u" parameters"_s);
    p.items += n + (first ? 0 : 1);
    QString condact = name;
    if (n >= 1)
        condact += u' ' + p1;
    if (n >= 2)
        condact += u' ' + p2;
    p.condacts += separator + condact;
    p.lines.push_back({where(), written, condact, here(), m_lines.currentFile(), p.condactCount++});
}

void SourceReader::closingSteps()
{
    auto &db = AdventureConnection();
    m_reporter.addToStatus(u"Loaded "_s + m_typeName + u" Source Process Tables.\r\n"_s);
    if (m_bellCount > 0)
        report(u"All BELL Actions have been converted to BEEP 120 100"_s);
    m_insertEntry.reset();
    m_statements.clear();
    // The script entries take the source's own words (an exported adventure
    // has them); a word is added only where the source has none of its text,
    // so every export holds each word once and reads back whole.
    // The script word has the letters the adventure's type reads: SCRIPT
    // where words are long, so that the player types the word in full.
    const QString script = adventure::CutWord(u"SCRIPT"_s, adventure::WordLengthOfType(core::coreState().AdventureType));
    using dbcreate::EntryWordPlace;
    const dbcreate::EntryWords words = dbcreate::ProvideEntryWords({{u"TURN"_s, EntryWordPlace::First, 0},
                                                                    {u"ON"_s, EntryWordPlace::Preposition, 4},
                                                                    {u"OFF"_s, EntryWordPlace::Preposition, 4},
                                                                    {script, EntryWordPlace::Second, 2},
                                                                    {u"LOAD"_s, EntryWordPlace::First, -1}});
    for (const QString &note : words.notes)
        report(note);
    m_wordsIndexed = false;
    const auto turn = words.number(u"TURN"_s);
    const auto scrip = words.number(script);
    const auto load = words.number(u"LOAD"_s);
    int base = db.scalar(u"SELECT max(canum) FROM ProcessTables"_s).toInt();
    if (db.scalar(u"SELECT count(*) FROM ProcessTables"_s).toInt() == 0) {
        base = 0;
        report(u"No status records generated from file"_s);
    }
    struct Entry
    {
        QString w1;
        std::optional<int> n1;
        int numcas;
        QString condacts;
    };
    const Entry entries[] = {{u"TURN"_s, turn, 4, u"PREP OFF SCRIPT 0"_s},
                             {u"TURN"_s, turn, 4, u"PREP ON SCRIPT 1"_s},
                             {u"LOAD"_s, load, 2, u"SCRIPT 2"_s}};
    for (const Entry &e : entries) {
        if (!e.n1 || !scrip) {
            report(u"No word "_s + (e.n1 ? script : e.w1) + u": the entry "_s + e.w1 + u" "_s + script
                                     + u" "_s + e.condacts + u" is not added."_s);
            continue;
        }
        bool ok = true;
        QString message;
        adventure::CondActChecker checker; // sees the words added above
        const QString numeric = checker.CondActsToNumeric(e.condacts, ok, message);
        if (!ok) {
            report(message + u": the entry "_s + e.w1 + u" "_s + script + u" "_s + e.condacts
                                     + u" is not added."_s);
            continue;
        }
        if (dbcreate::HasProcessEntry(0, *e.n1, *scrip, numeric))
            continue;
        if (const QString refusal = adventure::EntryNumberRefusal(base + 1, e.w1, script, 0); !refusal.isEmpty())
            throw ReadFailure{QFileInfo(m_stream->path()).fileName() + u": "_s + refusal};
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, numericcondacts) "
                   u"VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {++base, e.w1, script, *e.n1, *scrip, e.numcas, e.condacts, numeric});
    }
    // A section without entries is a process all the same: an entry may call it.
    const int highest =
        std::max(m_highestSection, db.scalar(u"SELECT coalesce(max(estype), -1) FROM ProcessTables"_s).toInt());
    for (int n = 3; n <= highest; ++n)
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) VALUES (?, ' ')"_s, {n});
    completeSystemMessages();
    m_reporter.printFlagAnalysis();
}

// The engine prints some system messages of its own accord under the
// adventure's rules: those the source lacks get a new adventure's texts,
// and the script texts go where the engine never looks.
void SourceReader::completeSystemMessages()
{
    // The source carries "&sp;" as the blank it shows (its writer writes it
    // so): a text added here holds it so too, and comes back alike.
    const dbcreate::SystemMessageAdditions added = dbcreate::CompleteImportedSystemMessages(
        dbcreate::SystemMessageCompletion::Everything,
        [](const QString &text) { return QString(text).replace(u"&sp;"_s, u" "_s); });
    if (const QString refusal = dbcreate::SystemMessageRefusal(added, u"the source"_s); !refusal.isEmpty())
        throw ReadFailure{refusal};
    for (const QString &note : dbcreate::SystemMessageAdditionNotes(added, u"the source"_s))
        report(note);
}

} // namespace orvix::formats::pcsource
