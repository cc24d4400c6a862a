// The Orv extract reader: header, version and General data, the section
// loop, and the words and entries that control the script and the pictures.

#include "OrvExtractReader.h"

#include "ExtractSupport.h"
#include "ImportTarget.h"
#include "OrvExtract.h"

#include "core/CoreState.h"
#include "core/Database.h"
#include "core/Error.h"
#include "core/Palette.h"
#include "core/Routines.h"
#include "adventure/CondActText.h"
#include "dbcreate/ImportAdditions.h"
#include "adventure/EntryNumbers.h"
#include "verify/SourceLines.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;
using orvix::core::AdventureConnection;
using orvix::core::CompressText;
using orvix::core::GetField;

namespace orvix::formats {

using namespace extract;

namespace {

// Field n of a line, counted from 0 and parted by single blanks, so the line must have been
// through CompressText. A lone blank from GetField is turned into an empty string, so that callers
// meet one form of "nothing there".
QString Field(const QString &compressed, int n)
{
    const QString f = GetField(n, u" "_s, compressed);
    return f == u" "_s ? QString() : f;
}

// Header and version, before anything is made. Empty when they pass, else
// the refusal's text; the state then knows the game and the level.
QString CheckHeader(ReadState &s)
{
    bool found = false;
    // Lines before the database line are skipped whatever they hold. The line found stays in
    // s.line, since its beginning also tells the two kinds of game apart below.
    while (!s.atEnd()) {
        s.line = s.stream->readLine();
        if (s.line.startsWith(u"ORV Database :"_s) || s.line.startsWith(u"Brenn Database :"_s)) {
            found = true;
            break;
        }
    }
    // A database line that is the last line of the file is refused too, since the banner with the
    // version has to follow it.
    if (!found || s.atEnd())
        return u"Not an UnORV file"_s;
    s.brenn = s.line.startsWith(u"Brenn Database :"_s);
    // Only a starting value: a "Processes" line in the General data replaces it. A Brenn extract
    // without that line is read as having two processes, an Orv one as having none, which makes
    // RunSections leap over the process sections.
    s.procCount = s.brenn ? 2 : 0;
    s.next(u"the line beginning \"Extracted \""_s);
    while (!s.line.startsWith(u"Extracted "_s))
        s.next(u"the line beginning \"Extracted \""_s);
    // Level 0 means the banner was not recognised. Otherwise the least level depends on the game:
    // an Orv extract needs 2, a Brenn one 4, so level 3 passes for the first and is refused for
    // the second.
    s.level = LevelOfBanner(s.line);
    if (s.level == 0)
        return UnknownVersionText(s.line);
    if (s.brenn && s.level < 4)
        return OldVersionText(true);
    if (!s.brenn && s.level < 2)
        return OldVersionText(false);
    return QString();
}

// Takes the settings and counts up to the first dash line. Labels are matched by their beginning
// and in no fixed order; a line with another label, such as "Default flash state", is passed over.
// The counts stay in the state for the section loaders, while the settings go straight into the
// Adventure row.
void ReadGeneralData(ReadState &s)
{
    auto &db = AdventureConnection();
    do {
        s.next(u"the end of the General data"_s);
        const QString &l = s.line;
        // Its header and underline are read as written, as every section's are.
        RefuseBlanksAfterFraming(s, s.here(), l, u"General data"_s, u"the header General data"_s);
        RefuseBlanksAfterDashes(s, u"the underline of the header General data"_s);
        const QString c = CompressText(l);
        // The field number equals the count of words in the label, as fields count from 0:
        // "Locations 12" has its number in field 1, "System messages 60" in field 2 and "Default
        // ink color 7" in field 3. A new label must follow the same count.
        const auto value = [&](int field, const QString &what) { return s.number(Field(c, field), what); };
        if (l == ExtractEndMarkPromise()) {
            s.endMarkPromised = true;
        } else if (l.startsWith(u"Default ink color"_s)) {
            const int n = value(3, u"the ink"_s);
            // A negative number leaves the column as the new database has it. The colour is stored
            // as the value SpectrumColor gives, not as the number of the extract.
            if (n >= 0)
                db.execute(u"UPDATE Adventure SET textcolor = ?"_s, {qint64(core::SpectrumColor(n))});
        } else if (l.startsWith(u"Default paper color"_s)) {
            const int n = value(3, u"the paper"_s);
            if (n >= 0)
                db.execute(u"UPDATE Adventure SET BackColor = ?"_s, {qint64(core::SpectrumColor(n))});
        } else if (l.startsWith(u"Default character set"_s)) {
            const int n = value(3, u"the character set"_s);
            if (n >= 0)
                db.execute(u"UPDATE Adventure SET Font = ?"_s, {n});
        } else if (l.startsWith(u"Processes"_s)) {
            s.procCount = value(1, u"the process count"_s);
            s.procCountLine = s.here();
        } else if (l.startsWith(u"Locations"_s)) {
            s.locCount = value(1, u"the location count"_s);
            // Each location is taken to have a picture record unless told otherwise. A Brenn
            // extract's "Graphics Count" line replaces this value, which works only when it comes
            // after the "Locations" line.
            s.graphicsCount = s.locCount;
        } else if ((s.level == 1 && l.startsWith(u"Ojects"_s)) || (s.level >= 3 && l.startsWith(u"Objects"_s))) {
            // At level 2 no object line is taken and objCount keeps the value it started with,
            // which matches the writer: it leaves that line out of a level 2 extract.
            s.objCount = value(1, u"the object count"_s);
        } else if (l.startsWith(u"Messages"_s)) {
            s.msgCount = value(1, u"the message count"_s);
        } else if (l.startsWith(u"System messages"_s)) {
            s.sysMsgCount = value(2, u"the system message count"_s);
        } else if (l.startsWith(u"Character sets"_s)) {
            s.charSetCount = value(2, u"the character set count"_s);
        } else if (s.brenn && l.startsWith(u"Conveyable objects"_s)) {
            db.execute(u"UPDATE Adventure SET maxobj = ?"_s, {value(2, u"the conveyable objects"_s)});
        } else if (s.brenn && l.startsWith(u"Graphics Count"_s)) {
            s.graphicsCount = value(2, u"the graphics count"_s);
        }
    } while (s.line != DashLine());
    // Process sections are numbered 0 .. count-1 from fixed states.
    if (s.procCount < 0 || s.procCount > 290)
        s.fail(u"the process count must be 0 to 290"_s);
}

// The section a state reads, as its header names it.
QString SectionOfState(const ReadState &s)
{
    // Indexed by state less one, so the order must be that of the cases in RunSections: state 1 is
    // the vocabulary, state 5 the connections and state 9 the weights.
    static const char16_t *names[] = {u"Vocabulary", u"MESSAGES", u"SYSTEM MESSAGES", u"LOCATIONS",
                                      u"CONNECTIONS", u"OBJECT NAMES", u"OBJECT WORDS", u"INITIALLY AT",
                                      u"OBJECT WEIGHT AND TYPE"};
    if (s.state >= 1 && s.state <= 9)
        return QString::fromUtf16(names[s.state - 1]);
    if (s.state == 10)
        return u"RESPONSE TABLE"_s;
    // Process n is read in state 10 + n: state 12 is PROCESS 2, and state 299 is PROCESS 289, the
    // last before the graphics at 300. That is where the limit of 290 processes in ReadGeneralData
    // comes from; a greater count would run into the states of the pictures.
    if (s.state > 10 && s.state < 300)
        return u"PROCESS "_s + QString::number(s.state - 10);
    if (s.state == 300)
        return u"GRAPHICS DATA"_s;
    return u"the character sets"_s;
}

// Drives the loaders as a state machine. The loaders move s.state on themselves, and the loop
// changes it only to leave a section out or to finish, so a loader that returned without moving it
// would be called again on the same state. The order of states is the order of sections in the
// file, and state 302 is the only way out apart from an exception.
void RunSections(ReadState &s)
{
    s.state = 1;
    for (;;) {
        // Names the section before its loader runs, so that s.section fits whatever the loader
        // reads. State 302 has no name of its own and keeps the last one.
        if (s.state < 302)
            s.section = SectionOfState(s);
        switch (s.state) {
        case 1: LoadUnOrvVocab(s); break;
        case 2: case 3: case 4: case 6: LoadUnOrvText(s); break;
        case 5: LoadUnOrvConns(s); break;
        case 7: LoadUnOrvObjWord(s); break;
        case 8:
            LoadUnOrvObjLoc(s);
            // The loader has already gone from 8 to 9; this second step leads to 10, the response
            // table.
            if (s.brenn)
                ++s.state; // a Brenn extract has no weights
            break;
        case 9:
            LoadUnOrvObjAttr(s);
            // With no processes there is no response table either, so state 10 is passed over and
            // the pictures come next.
            if (s.procCount == 0)
                s.state = 300;
            break;
        case 300:
            // A false result means the file ended before the section was found. That ends the
            // import, because a file cut short would otherwise load as a game without its pictures
            // and glyphs.
            if (!LoadUnOrvGraphics(s))
                throw ExtractError(u"Load aborted: the file ends after line "_s
                                   + QString::number(s.stream->lineNumber())
                                   + u" before the GRAPHICS DATA section and the character sets."_s);
            break;
        case 301:
            if (!LoadUnOrvCharacters(s))
                throw ExtractError(u"Load aborted: the file ends after line "_s
                                   + QString::number(s.stream->lineNumber()) + u" before the character sets."_s);
            break;
        case 302:
            LoadUnOrvDocumentation(s);
            return;
        default:
            // One loader serves the response table and every process, and tells them apart by
            // s.state. A state outside all ranges is sent to 302, so the loop ends with the
            // documentation instead of spinning.
            if (s.state >= 10 && s.state < 300)
                LoadUnOrvProcs(s);
            else
                s.state = 302;
            break;
        }
    }
}

// The words of the entries that control the script and the pictures: a
// Brenn game takes those of a listing's import, each added as a noun where
// the game lacks it, an Orv game TURN and the prepositions of PREP.
std::vector<dbcreate::NeededEntryWord> ControlWords(const ReadState &s)
{
    if (s.brenn)
        return dbcreate::BrennControlWords(s.useGraphics);
    using dbcreate::EntryWordPlace;
    std::vector<dbcreate::NeededEntryWord> needed = {
        {u"TURN"_s, EntryWordPlace::First, 0},
        {u"ON"_s, EntryWordPlace::Preposition, 4},
        {u"OFF"_s, EntryWordPlace::Preposition, 4},
        {u"NORMA"_s, EntryWordPlace::Preposition, 4},
        {u"SCRIP"_s, EntryWordPlace::Second, 2},
        {u"LOAD"_s, EntryWordPlace::First, -1},
    };
    // GRAPH is asked for under the same switch by which AddControlEntries leaves out the picture
    // entries, so a game without pictures gets no word that nothing uses.
    if (s.useGraphics)
        needed.push_back({u"GRAPH"_s, EntryWordPlace::Second, 2});
    return needed;
}

// A control entry together with the test for whether the extract has its like. The pattern counts
// only for picture entries and is left empty for the others, which are compared by their numbers
// instead.
struct ExtractControlEntry
{
    dbcreate::ControlEntry entry;
    QString existing; // the LIKE pattern of an entry that makes this one unneeded
};

std::vector<ExtractControlEntry> ControlEntries(const ReadState &s)
{
    std::vector<ExtractControlEntry> entries;
    if (s.brenn) {
        // The pattern "%" matches any condacts, so one entry of the extract with the same two
        // words, whatever it does, is enough to keep a Brenn picture entry out.
        for (const dbcreate::ControlEntry &e : dbcreate::BrennControlEntries())
            entries.push_back({e, e.pictures ? u"%"_s : QString()});
        return entries;
    }
    const QString turn = u"TURN"_s, script = u"SCRIP"_s, graph = u"GRAPH"_s;
    // The three TURN GRAPH entries share both words and differ only in their preposition, so each
    // pattern looks for its own: an extract that has PREP ON but not PREP OFF still gets the
    // second. The texts must keep single blanks between their items, since the condacts are
    // counted by blanks when stored.
    return {
        {{turn, script, u"PREP OFF SCRIPT 0"_s, false}, {}},
        {{turn, script, u"PREP ON SCRIPT 1"_s, false}, {}},
        {{u"LOAD"_s, script, u"SCRIPT 2"_s, false}, {}},
        {{turn, graph, u"PREP ON GRAPHIC 1 DESC"_s, true}, u"%PREP ON%"_s},
        {{turn, graph, u"PREP OFF GRAPHIC 2 OK"_s, true}, u"%PREP OFF%"_s},
        {{turn, graph, u"PREP NORMA GRAPHIC 0 OK"_s, true}, u"%PREP NORMA%"_s},
    };
}

// Adds the entries for script and pictures to process 0, the response table. It has to run after
// the sections are read, because it looks for words and entries the extract brought along, and its
// rows would otherwise take numbers before the extract's own.
void AddControlEntries(ReadState &s)
{
    const bool pictures = s.useGraphics;
    // The entries take the extract's own words; a word is added only where
    // the extract has none of its text, so an export read again holds each
    // word once.
    const dbcreate::EntryWords words = dbcreate::ProvideEntryWords(ControlWords(s));
    for (const QString &note : words.notes)
        s.reporter.addToStatusCR(s.inFile() + note);

    QStringList added;
    auto &db = AdventureConnection();
    for (const auto &[e, existing] : ControlEntries(s)) {
        if (e.pictures && !pictures)
            continue;
        // The search covers all processes, not just process 0, so an author's own handling of the
        // command is respected wherever it stands.
        if (e.pictures
            && !db.scalar(u"SELECT 1 FROM ProcessTables WHERE w1 = ? AND w2 = ? AND CondActs LIKE ?"_s,
                          {e.w1, e.w2, existing})
                    .isNull())
            continue;
        const auto w1 = words.number(e.w1);
        const auto w2 = words.number(e.w2);
        // An entry cannot be stored without both word numbers, so it is left out and reported
        // while the import goes on. The message names the second word if the first was found, and
        // otherwise the first.
        if (!w1 || !w2) {
            s.reporter.addToStatusCR(s.inFile() + u"No word "_s + (w1 ? e.w2 : e.w1) + u": the entry "_s + e.w1
                                     + u" "_s + e.w2 + u" "_s + e.condActs + u" is not added."_s);
            continue;
        }
        bool ok = true;
        QString message;
        QString numeric;
        // The conversion can fail in two ways: an exception ends the whole import, with the entry
        // named in the message, whereas ok turned false drops only this entry and reports why.
        try {
            numeric = adventure::CondActsToNumeric(adventure::LocationWordsToNumbers(e.condActs), ok, message);
        } catch (const core::OrvixError &error) {
            throw ExtractError(u"The entry "_s + e.w1 + u" "_s + e.w2 + u" "_s + e.condActs + u": "_s
                               + error.message());
        }
        if (!ok) {
            s.reporter.addToStatusCR(s.inFile() + u"The entry "_s + e.w1 + u" "_s + e.w2 + u" "_s + e.condActs
                                     + u" is not added: "_s + message + u"."_s);
            continue;
        }
        // Compared by word numbers and numeric condacts, hence only after the conversion. An
        // extract exported from a game that already had these entries does not get them twice.
        if (dbcreate::HasProcessEntry(0, *w1, *w2, numeric))
            continue;
        // Asked anew for each entry, since the insert before it raised the maximum. An empty table
        // gives -1 + 1, so the first number is 0.
        const int canum = db.scalar(u"SELECT coalesce(max(canum), -1) + 1 FROM ProcessTables"_s).toInt();
        if (const QString refusal = adventure::EntryNumberRefusal(canum, e.w1, e.w2, 0); !refusal.isEmpty())
            throw ExtractError(s.inFile() + refusal);
        // numcas counts the items of the text, parameters included, as blanks plus one: "PREP ON
        // SCRIPT 1" has three blanks and is stored with 4.
        db.execute(u"INSERT INTO ProcessTables (canum, estype, w1, w2, w1num, w2num, numcas, CondActs, "
                   u"numericcondacts) VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)"_s,
                   {canum, e.w1, e.w2, *w1, *w2, int(e.condActs.count(u' ') + 1), e.condActs, numeric});
        // Reached only by entries really inserted, so the notes for a Brenn game do not mention
        // those left out or already there.
        added << e.w1 + u' ' + e.w2;
    }
    // A Brenn game holds the words its author gave it: each added is named.
    if (s.brenn)
        for (const QString &note : dbcreate::AddedControlWordNotes(words, added, u"the extract"_s))
            s.reporter.addToStatusCR(note);
}

// Fills ProcDesc without gaps from process 3 to the highest one, taken from the count read or from
// the entries, whichever reaches further. With a count of 6 and entries up to process 3, the
// highest is 5 and rows 3, 4 and 5 are made sure of.
void AddProcessDescriptions(const ReadState &s)
{
    auto &db = AdventureConnection();
    // Every section read is a process, the last one too when it holds no
    // entries: an entry may call it, and the export writes it again.
    const int highest = std::max(s.procCount - 1,
                                 db.scalar(u"SELECT coalesce(max(estype), -1) FROM ProcessTables"_s).toInt());
    // The extract's own descriptions came first; the rest get a blank.
    for (int n = 3; n <= highest; ++n)
        db.execute(u"INSERT INTO ProcDesc (PMsgNum, PMsgMsg) SELECT ?, ' ' "
                   u"WHERE NOT EXISTS (SELECT 1 FROM ProcDesc WHERE PMsgNum = ?)"_s,
                   {n, n});
}

// The engine prints some system messages of its own accord under the
// game's rules: those the extract lacks get a new adventure's texts, and
// the script texts go where the engine never looks.
void CompleteSystemMessages(ReadState &s)
{
    // The refusal is asked for only after the texts have been completed, so the tables may have
    // changed by then. Throwing is enough, because ImportOrvExtract then discards the whole new
    // database.
    const dbcreate::SystemMessageAdditions added = dbcreate::CompleteImportedSystemMessages();
    if (const QString refusal = dbcreate::SystemMessageRefusal(added, u"the extract"_s); !refusal.isEmpty())
        throw ExtractError(refusal);
    for (const QString &note : dbcreate::SystemMessageAdditionNotes(added, u"the extract"_s))
        s.reporter.addToStatusCR(note);
}

// Everything that fills the new database, run inside the caller's transaction. The General data
// must come first, as its counts steer the section loop, and the additions last, as they fill only
// what the extract left open.
void ReadBody(ReadState &s)
{
    auto &db = AdventureConnection();
    s.saveName = db.scalar(u"SELECT savename FROM Adventure LIMIT 1"_s).toString();
    ReadGeneralData(s);
    RunSections(s);
    CheckExtractDrawstrings(s);
    s.dropCaches();
    // The writers write "_" for no word, and their readers find it there.
    if (s.brenn) {
        if (const QString note = dbcreate::AddNullWord(u"which the extract lacks and the writers write for no word"_s);
            !note.isEmpty())
            s.reporter.addToStatusCR(note);
    }
    AddControlEntries(s);
    AddProcessDescriptions(s);
    CompleteSystemMessages(s);
    if (s.brenn) {
        s.reporter.addToStatus(u"Commands have been added in the Status Table to control "_s + u"SCRIPT (SCRI)"_s
                               + (s.useGraphics ? u" and GRAPHICS (GRAP)"_s : QString()) + u"."_s + u"\r\n"_s);
        if (s.useGraphics)
            s.reporter.addToStatusCR(u"Check the R (REDE) command to be sure it "_s
                                     + u"does a SET 29 before the DESC so the Room Graphic will show on a "_s
                                     + u"REDESCRIBE."_s);
    }
    s.reporter.printFlagAnalysis();
    // Done at the end, when the sections have been read and the two switches are settled. The type
    // is the one ImportOrvExtract put into the core state before the database was created.
    db.execute(u"UPDATE Adventure SET adventype = ?, graphics = ?, charsets = ?, source = 'UnOrv'"_s,
               {core::coreState().AdventureType, s.useGraphics, s.useCharSets});
}

} // namespace

bool OrvExtractReader::read(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter)
{
    m_error.clear();
    m_declined = false;
    const ImportResult result = ImportOrvExtract(sourcePath, targetDatabase, reporter);
    // A declined import carries an empty message, so m_error cannot tell it from a success;
    // callers ask declined() for it.
    m_declined = result.status == ImportStatus::Declined;
    m_error = result.message;
    return result.ok();
}

// Works in stages: open the file and check its header while nothing has been made, create the
// target, load it in one transaction, run the caller's `finish` if there is one, check the stored
// rows, then commit the target. Up to the creation a failure only reports; during loading it also
// discards the new database.
ImportResult ImportOrvExtract(const QString &sourcePath, const QString &targetDatabase, ImportReporter &reporter,
                              const std::function<void()> &finish)
{
    const auto failed = [&reporter](const QString &message) {
        reporter.addToStatusCR(message);
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    QString error;
    // Stays 0 when the fault is not tied to a line; a positive number chooses the wording that
    // names the line instead of the file.
    int faultLine = 0;
    auto stream = OpenImportFile(QFileInfo(sourcePath).absoluteFilePath(), &error, &faultLine, ExtractEncodingMark());
    if (!stream)
        return failed(faultLine > 0 ? u"Line "_s + QString::number(faultLine) + u": "_s + error
                                    : u"Cannot read "_s + sourcePath + u": "_s + error);
    // A NUL would be stored inside a text, where the engine's texts end.
    if (const int at = stream->firstLineWith(QChar(0)))
        return failed(u"Line "_s + QString::number(at) + u": "_s
                      + verify::QuotingLine(u"the line holds a NUL character, which no line of an extract may hold"_s,
                                            stream->lineAt(at)));
    reporter.showProgress(true);
    ReadState s(stream, reporter);
    try {
        // A returned refusal is also shown as a message, while an ExtractError from reading the
        // header goes to the status only. Both end here, before the core state or the target is
        // touched.
        const QString refusal = CheckHeader(s);
        if (!refusal.isEmpty()) {
            reporter.message(refusal, u"Error"_s);
            return failed(refusal);
        }
    } catch (const ExtractError &e) {
        return failed(e.message());
    }

    auto &state = core::coreState();
    ImportTarget target;
    // The builder chooses its default rows by the type, so it is set first.
    const QString previousType = state.AdventureType;
    state.AdventureType = s.brenn ? u"Brenn"_s : u"ORV"_s;
    state.AdventureTypeLower = state.AdventureType.toLower();
    reporter.addToStatus(u"CLS"_s);
    reporter.addToStatusCR(u"Creating default database for "_s + targetDatabase + u"\r\n"_s
                           + u"This will take a few minutes."_s);
    switch (target.create(targetDatabase, &error)) {
    case ImportTarget::Status::Declined:
        reporter.addToStatusCR(u"Import cancelled"_s);
        reporter.showProgress(false);
        // Nothing was imported, so the type of the adventure that was open before is put back, in
        // both spellings.
        state.AdventureType = previousType;
        state.AdventureTypeLower = previousType.toLower();
        return ImportResult{ImportStatus::Declined, QString()};
    case ImportTarget::Status::Failed:
        state.AdventureType = previousType;
        state.AdventureTypeLower = previousType.toLower();
        return failed(error);
    case ImportTarget::Status::Ready: break;
    }

    // `shown`: the status holds the refusal already.
    const auto abandon = [&](const QString &message, bool shown = false) {
        s.dropCaches(); // lets go of the prepared statements before the database goes
        if (!shown)
            reporter.addToStatusCR(message);
        // The note is taken before the discard, while the target still has something to tell
        // about.
        reporter.addToStatusCR(target.discardNote());
        target.discard();
        reporter.showProgress(false);
        return ImportResult{ImportStatus::Failed, message};
    };
    // For errors that know nothing of the extract: adds the number and text of the line the stream
    // stands at. An ExtractError is passed on as it is.
    const auto atLine = [&s](const QString &message) {
        const int at = s.stream->lineNumber();
        return u"Line "_s + QString::number(at) + u": "_s + verify::QuotingLine(message, s.stream->lineAt(at));
    };
    try {
        // Inside the trap: a reporter may raise (the dialog's Cancel does).
        reporter.addToStatusCR(u"Loading UnORV "_s + sourcePath);
        NoteEncoding(reporter, *stream);
        reporter.addToStatusCR(u"Look for a User Flag Analysis at end of Status"_s);
        {
            // The block ends the transaction before `finish` runs and before the target is
            // committed, so both work on rows already stored.
            core::Connection::Transaction transaction(AdventureConnection());
            ReadBody(s);
            transaction.commit();
        }
        if (finish) {
            // The caller's steps see the switches the extract gave.
            state.UseGraphics = s.useGraphics;
            state.UseCharSets = s.useCharSets;
            finish();
        }
        // Runs after `finish`, so rows that the caller's steps changed are checked as well.
        if (const QString refused = StoredRowsRefusal(s.lines, reporter); !refused.isEmpty())
            return abandon(refused, true);
        if (!target.commit(&error))
            return failed(error);
    } catch (const ExtractError &e) {
        return abandon(e.message());
    } catch (const core::OrvixError &e) {
        return abandon(atLine(e.message()));
    } catch (const std::exception &e) {
        return abandon(atLine(QString::fromLocal8Bit(e.what())));
    }
    // Without `finish` this is the first time the switches reach the core state, so they change
    // only once the target is committed.
    state.UseGraphics = s.useGraphics;
    state.UseCharSets = s.useCharSets;
    reporter.showProgress(false);
    reporter.message(QFileInfo(sourcePath).fileName() + u" Loaded"_s, QString());
    return ImportResult{ImportStatus::Imported, QString()};
}

} // namespace orvix::formats
