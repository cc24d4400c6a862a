// Each format written from a starting adventure with texts, words, exits,
// objects, entries, flags and process descriptions added, read back into a
// new adventure, and every column of every table compared. What a format
// cannot carry is listed in its table below, each difference with its reason.

#include "ExtractFixture.h"
#include "RoundTripLosses.h"

#include "formats/PcSource.h"
#include "formats/ProgramExport.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;

namespace {

// A string rather than a bare character, so that it joins with the literals on both sides of it in
// the third message that enriched adds.
const QString NL = QString(QChar(core::StoredNewlineMark));

// Each test calls enriched to fill an adventure, through to write it and read it back, and
// expectSame to compare the two dumps. The order matters because an open database is the state
// they share: through dumps and exports whatever is open, then leaves the adventure that was read
// back open in its place. Next to the dumps, a test can use status and firstMessage, which
// enriched and through set on the way.
class RoundTrip : public ExtractTest
{
protected:
    // Picks the writer and the reader in through. ExportFile is the last branch of both choices
    // there, so a new value would be handled as an export file until both choices name it.
    enum class Format { Extract, PcSource, ExportFile };

    // A starting adventure of `type` with rows of every kind added.
    void enriched(const QString &type)
    {
        // Both switches are set before the adventure is created. The PC source test expects the
        // graphics and charsets columns to read back as False, a difference that only shows when
        // they start out on.
        core::coreState().UseGraphics = true;
        core::coreState().UseCharSets = true;
        // The counter gives each call its own file: the export file test calls this twice in one
        // fixture and gets Orvix1.tqx and then ORV2.tqx.
        create(type, type + QString::number(++m_made) + u".tqx"_s);
        // The rows below are added in one transaction. It has to be committed before the method
        // returns, since through closes this database after dumping it.
        core::Connection::Transaction transaction(core::AdventureConnection());
        // Adds a word only if the starting adventure has none with the same text and type, so that
        // no word is doubled. A word that is already there keeps its own number, and a new one
        // takes the next vocindex.
        const auto word = [](const QString &w, int n, int t, const QString &name) {
            if (scalar(u"SELECT count(*) FROM Vocabulary WHERE Word = ? AND voctypen = ?"_s, {w, t}).toInt() == 0)
                exec(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) "
                     u"VALUES ((SELECT max(vocindex) + 1 FROM Vocabulary), ?, ?, ?, ?)"_s,
                     {n, w, t, name});
        };
        // The numbers 40, 61 and 62 are repeated by hand in the object and the entries below. Text
        // and number must agree, because the export file test rebuilds the text from the number:
        // 61 among the nouns has to lead back to KEY.
        word(u"BRASS"_s, 40, 3, u"Adjective"_s);
        word(u"KEY"_s, 61, 2, u"Noun"_s);
        word(u"UNLOC"_s, 62, 0, u"Verb"_s);
        // Numbered on from the rows there, as the editors number them: a game
        // whose entries name rows it lacks is one no import takes.
        firstMessage = scalar(u"SELECT max(msgnum) + 1 FROM Messages"_s).toInt();
        const int object = scalar(u"SELECT max(objnum) + 1 FROM Objects"_s).toInt();
        // The SQL adds the offsets, so firstMessage is bound once for each of the four rows. The
        // first two hold entities, the third has tags, a stored line break and a line over sixty
        // columns, and the fourth is plain. Other code relies on this order: the PC source test
        // checks the first two by number, and an entry below names the fourth.
        exec(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?), (? + 1, ?), (? + 2, ?), (? + 3, ?)"_s,
             {firstMessage, u"It holds:&sp;"_s, firstMessage, u"Salt &amp; pepper, 1 &lt; 2 and 3 &gt; 2."_s,
              firstMessage,
              u"A <INK=2>red<INK=7> door."_s + NL + u"Second paragraph of a text long enough to be wrapped in "_s
                  + u"a source file, which breaks its lines at sixty columns."_s,
              firstMessage, u"Plain and simple."_s});
        // An entity followed by a blank at the very end of a text, where a reader that trims its
        // lines would lose it.
        exec(u"UPDATE SystemMessages SET smsgmsg = '&gt; ' WHERE smsgnum = (SELECT min(smsgnum) FROM SystemMessages)"_s);
        // The values 1 and a single blank in the last two columns are there to be lost:
        // ExportFileLosses expects both to come back empty, and rows that were empty from the
        // start would not show it.
        exec(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits, picloc, pickey, "
             u"picgraphic, oldpicloc) VALUES (200, 'A long hall.', 'Hall', 0, '', '', '', '', 1, ' ')"_s);
        // The first object fills every field, and the second has the null word 255 twice and is
        // not created. The stored descriptions end in a full stop, as LocationText gives them for
        // the extract and the PC source. For the export file it gives "Carried" and "Not Created"
        // instead, so there the two rows do change.
        exec(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, objloc, "
             u"objweight, objattr, objattrn) VALUES (?, 'A brass key.', 'KEY', 61, 'BRASS', 40, 'Carried.', 254, 3, "
             u"'CWR', 3), (? + 1, 'Dust.', '_', 255, '_', 255, 'Not created.', 252, 0, '', 0)"_s,
             {object, object});
        // Only the export file test compares this text. The other two formats write flag
        // descriptions as comments, and their tables leave the column out.
        exec(u"UPDATE Flags SET flgdesc = 'Lamp charge' WHERE flgnum = 200"_s);
        const QString key = QString::number(object);
        // The verb and noun go in both as words and as numbers. The condacts mix an object number,
        // a word parameter and the location 254, which CondactsFromNumbers turns into CARRIED
        // where the parameter is of kind 1.
        addEntry(9000, 2, u"UNLOC"_s, u"KEY"_s, 62, 61, u"PRESENT "_s + key + u" NOUN2 KEY PLACE "_s + key + u" 254 DONE"_s);
        // Points at the last of the four messages, so the entry names a row that exists.
        addEntry(9001, 3, u"UNLOC"_s, u"KEY"_s, 62, 61, u"AT 0 MESSAGE "_s + QString::number(firstMessage + 3));
        transaction.commit();
    }

    // Writes the open adventure in `format`, reads it into a new adventure
    // and gives both adventures' rows.
    std::pair<DatabaseDump, DatabaseDump> through(Format format, const QString &name)
    {
        // Has to come before CloseDatabase below, since DumpOpenDatabase reads whichever adventure
        // is open at the time.
        const DatabaseDump written = DumpOpenDatabase();
        // Creates missing parent folders as well, and does no harm when the folder is there
        // already, as on the second pass of the export file test.
        QDir().mkpath(tempPath(u"out"_s));
        const QString file = tempPath(u"out/"_s + name);
        RecordingReporter w;
        QString error;
        const bool ok = format == Format::Extract    ? formats::ExportOrvExtract(file, w, &error)
                        : format == Format::PcSource ? formats::ExportPcSource(file, w, &error)
                                                     : formats::ExportProgramFile(file, w, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        // Keeps what the writer reported, not the reader, because w ends with this method and the
        // PC source test compares the writer's count with its own.
        status = w.status;
        // The import opens a new adventure and leaves it open, which is what the second dump on
        // the last line relies on.
        core::CloseDatabase();
        RecordingReporter r;
        const QString back = tempPath(u"games/back-"_s + name + u".tqx"_s);
        const auto result = format == Format::Extract ? formats::ImportOrvExtract(file, back, r)
                            : format == Format::PcSource
                                ? formats::ImportPcSource(file, back, formats::SourceKind::PcOrv, r)
                                : formats::ImportProgramFile(file, back, r);
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a method that
        // returns one. After a failed import the test therefore goes on to the comparison.
        EXPECT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        return {written, DumpOpenDatabase()};
    }

    // Passes when CompareDumps gives no difference that the losses leave unexplained. Otherwise
    // the whole list is printed, one difference to a line.
    static void expectSame(const DatabaseDump &written, const DatabaseDump &read, const std::vector<Loss> &losses)
    {
        const QStringList differences = CompareDumps(written, read, losses);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    }

    // What the writer of the last call to through reported.
    QString status;
    int m_made = 0;
    int firstMessage = 0; // of the four messages enriched adds
};

// Words, entries and messages the readers add for the script and picture
// control commands.
const QStringList ControlWords{u"TURN"_s, u"ON"_s, u"OFF"_s, u"NORMA"_s, u"SCRIP"_s, u"GRAPH"_s};

// Looks at the second word alone and in capitals only, in the five-letter form that the vocabulary
// holds: SCRIP, not SCRIPT.
bool IsControlEntry(const DumpRow &r)
{
    return r.at(u"w2"_s) == u"SCRIP"_s || r.at(u"w2"_s) == u"GRAPH"_s;
}

// Compares only the beginning, so one test covers both messages, whatever follows the blank.
bool IsScriptMessage(const DumpRow &r)
{
    return r.at(u"smsgmsg"_s).startsWith(u"Script IS "_s);
}

TEST_F(RoundTrip, OrvExtract)
{
    enriched(u"ORV"_s);
    const auto [written, read] = through(Format::Extract, u"game.orx"_s);
    // Built from the dump taken before the export, so that a word counts as added only if the
    // adventure did not have it.
    const Vocabulary vocabulary(written);
    QSet<QString> orvixOnly;
    // The dump holds these switches as the texts True and False. Names are kept in capitals
    // because the entries are put in capitals before they are looked up.
    for (const DumpRow &r : written.at(u"condacts"_s))
        if (r.at(u"orvix"_s) == u"True"_s && r.at(u"orv"_s) == u"False"_s && r.at(u"brenn"_s) == u"False"_s)
            orvixOnly.insert(r.at(u"caname"_s).toUpper());
    // A column that is not listed here must come back exactly as written. Some rules hold
    // references to vocabulary, orvixOnly and written, so these must live until expectSame has
    // run.
    const std::vector<Loss> losses = {
        Uncompared(u"adventure"_s, u"savename"_s, u"an extract names no save name: the new database's name is taken"_s),
        Becomes(u"adventure"_s, u"advname"_s, u"an extract names no adventure: the import names it after the file"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"adventure"_s, u"advdesc"_s, u"an extract carries no description"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"adventure"_s, u"source"_s, u"the reader names its source"_s,
                [](const QString &, const DumpRow &) { return u"UnOrv"_s; }),
        Uncompared(u"adventure"_s, u"graphics"_s, u"an extract has no switch: it is on when the file holds pictures"_s),
        Uncompared(u"flags"_s, u"flgdesc"_s, u"flag descriptions are written as comments only"_s),
        Becomes(u"locations"_s, u"locshortdesc"_s, u"an extract has no short descriptions"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"objects"_s, u"objlocdesc"_s, u"derived again from the location"_s,
                [](const QString &, const DumpRow &r) { return LocationText(r.at(u"objloc"_s), true, false); }),
        Uncompared(u"vocabulary"_s, u"vocindex"_s, u"numbered again in the order the extract lists the words"_s),
        Added(u"vocabulary"_s, u"the control words of the script and picture entries"_s,
              [&vocabulary](const DumpRow &r) {
                  // A control word is excused only if the adventure lacked it in that type. One
                  // that was there before and comes back twice is still reported.
                  return ControlWords.contains(r.at(u"word"_s)) && !vocabulary.has(r.at(u"word"_s), r.at(u"voctypen"_s).toInt());
              }),
        Uncompared(u"processtables"_s, u"canum"_s, u"numbered again in the order the extract lists the entries"_s),
        Replaced(u"processtables"_s, u"entries with SCRIPT or a condact only Orvix adventures run are left out"_s,
                 [&orvixOnly](const DumpRow &r) {
                     // The split takes parameters along with condact names, and whole words are
                     // compared, so a name that merely contains SCRIPT does not count.
                     const QStringList names = r.at(u"condacts"_s).toUpper().split(u' ');
                     return names.contains(u"SCRIPT"_s)
                            || std::any_of(names.begin(), names.end(), [&](const QString &n) { return orvixOnly.contains(n); });
                 },
                 IsControlEntry),
        Added(u"systemmessages"_s, u"the reader adds the two script messages"_s, IsScriptMessage),
        Added(u"procdesc"_s, u"a description of one blank for each process above 2"_s,
              [&written](const DumpRow &r) {
                  // The row must be a single blank, and the written adventure must not already
                  // hold a blank description for that process. A description that was there before
                  // is thus compared like any other row.
                  const auto &rows = written.at(u"procdesc"_s);
                  return r.at(u"pmsgmsg"_s) == u" "_s
                         && std::none_of(rows.begin(), rows.end(), [&](const DumpRow &w) {
                                return w.at(u"pmsgnum"_s) == r.at(u"pmsgnum"_s) && w.at(u"pmsgmsg"_s) == u" "_s;
                            });
              }),
    };
    expectSame(written, read, losses);
}

TEST_F(RoundTrip, PcOrvSource)
{
    enriched(u"ORV"_s);
    const auto [written, read] = through(Format::PcSource, u"game.sce"_s);
    const Vocabulary vocabulary(written);
    // The texts that do not come back as stored, tags and all, by table and
    // key; the writer names them.
    struct TextColumn
    {
        // Names the columns through which the loops below reach a table's rows: key identifies a
        // row and text is the column compared.
        QString table, key, text, what;
    };
    const TextColumn textColumns[] = {{u"systemmessages"_s, u"smsgnum"_s, u"smsgmsg"_s, u"System Message"_s},
                                      {u"messages"_s, u"msgnum"_s, u"msgmsg"_s, u"Message"_s},
                                      {u"objects"_s, u"objnum"_s, u"objdesc"_s, u"Object"_s},
                                      {u"locations"_s, u"locnum"_s, u"locdesc"_s, u"Location"_s}};
    // For each table, the keys of the rows whose text differs. The checks after the loop and the
    // last four losses all draw on it.
    std::map<QString, QSet<QString>> changed;
    int changedCount = 0;
    for (const TextColumn &c : textColumns) {
        // Indexed by key, so that a row is found whatever order the import stored it in.
        std::map<QString, QString> back;
        for (const DumpRow &r : read.at(c.table))
            back[r.at(c.key)] = r.at(c.text);
        for (const DumpRow &r : written.at(c.table)) {
            const QString &stored = r.at(c.text);
            // The count comes first because looking up a missing key with brackets would add it. A
            // row that did not come back is therefore treated like one whose text differs.
            if (back.count(r.at(c.key)) && back[r.at(c.key)] == stored)
                continue;
            changed[c.table].insert(r.at(c.key));
            ++changedCount;
            // Each has the one reason the format gives: a ";" of its own,
            // which the source cannot hold, so the text is left out.
            static const QRegularExpression entity(u"&(sp|amp|lt|gt);"_s);
            // The entities go first, since their own ";" is no reason to leave a text out. "Salt
            // &amp; pepper, 1 &lt; 2 and 3 &gt; 2." has three, and none remain after the removal,
            // so this text has to come back. The removal works on a copy because stored refers to
            // the dump.
            EXPECT_TRUE(QString(stored).remove(entity).contains(u';')) << stored.toStdString();
            // A text that is left out comes back empty, not cut short at its ";".
            EXPECT_EQ(back[r.at(c.key)].toStdString(), "");
        }
    }
    // The writer named every one of them in its status, and no other.
    if (changedCount > 0) {
        EXPECT_TRUE(status.contains(QString::number(changedCount) + u" text(s) left out"_s))
            << changedCount << '\n'
            << status.toStdString();
    }
    // Leaving a text out is the only loss allowed here, so the writer must not announce an altered
    // one.
    EXPECT_FALSE(status.contains(u"will read back changed"_s)) << status.toStdString();
    // The entities come back as they are stored.
    EXPECT_FALSE(changed[u"messages"_s].contains(QString::number(firstMessage))); // &sp;
    EXPECT_FALSE(changed[u"messages"_s].contains(QString::number(firstMessage + 1))); // &amp;, &lt; and &gt;
    // Makes the row test for one table. The names are copied, because the test is called long
    // after this returns, while changed is only referred to and has to outlive the losses. A table
    // without changes gives an empty set, so none of its rows match.
    const auto textsChanged = [&changed](const QString &table, const QString &key) {
        return [&changed, table, key](const DumpRow &r) { return changed[table].contains(r.at(key)); };
    };
    // Not const, because the loop below adds one rule for each text table.
    std::vector<Loss> losses = {
        Uncompared(u"adventure"_s, u"savename"_s, u"a source names no save name: the new database's name is taken"_s),
        Becomes(u"adventure"_s, u"advname"_s, u"a source names no adventure: the import names it after the file"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"adventure"_s, u"advdesc"_s, u"a source carries no description"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"adventure"_s, u"source"_s, u"the reader names its source"_s,
                [](const QString &, const DumpRow &) { return u"PCOrv"_s; }),
        Becomes(u"adventure"_s, u"graphics"_s, u"a PC ORV source has no pictures"_s,
                [](const QString &, const DumpRow &) { return u"False"_s; }),
        Replaced(u"pictures"_s, u"a PC ORV source has no pictures: only the subroutine 0 of a new adventure is there"_s,
                 [](const DumpRow &r) { return r.at(u"locnum"_s) != u"0"_s; }, [](const DumpRow &) { return false; }),
        Becomes(u"adventure"_s, u"charsets"_s, u"a PC ORV source has no character sets"_s,
                [](const QString &, const DumpRow &) { return u"False"_s; }),
        Becomes(u"locations"_s, u"locshortdesc"_s, u"a PC ORV source has no short descriptions"_s,
                [](const QString &, const DumpRow &) { return QString(); }),
        Becomes(u"objects"_s, u"objlocdesc"_s, u"derived again from the location"_s,
                [](const QString &, const DumpRow &r) { return LocationText(r.at(u"objloc"_s), true, false); }),
        Uncompared(u"flags"_s, u"flgdesc"_s, u"flag descriptions are written as comments only"_s),
        Uncompared(u"vocabulary"_s, u"vocindex"_s, u"numbered again in the order the source lists the words"_s),
        Added(u"vocabulary"_s, u"the control words of the script entries"_s,
              [&vocabulary](const DumpRow &r) {
                  return ControlWords.contains(r.at(u"word"_s)) && !vocabulary.has(r.at(u"word"_s), r.at(u"voctypen"_s).toInt());
              }),
        Uncompared(u"processtables"_s, u"canum"_s, u"numbered again in the order the source lists the entries"_s),
        Added(u"processtables"_s, u"the reader adds the script entries"_s, IsControlEntry),
        Added(u"systemmessages"_s, u"the reader adds the two script messages"_s, IsScriptMessage),
        Added(u"procdesc"_s, u"a description of one blank for each process above 2 (descriptions are comments)"_s,
              [](const DumpRow &r) { return r.at(u"pmsgmsg"_s) == u" "_s && r.at(u"pmsgnum"_s).toInt() > 2; }),
    };
    // The same keys are set aside on both sides, the stored text and the empty one that replaced
    // it. The loop above has already checked each of these rows, so nothing goes unseen.
    for (const TextColumn &c : textColumns) {
        losses.push_back(Replaced(c.table, u"a \";\" ends a source line and \"&sp;\" is written as a blank"_s,
                                  textsChanged(c.table, c.key), textsChanged(c.table, c.key)));
    }
    expectSame(written, read, losses);
}

TEST_F(RoundTrip, ExportFile)
{
    // Both kinds of adventure go through the same format and the same list of losses.
    for (const QString &type : {u"Orvix"_s, u"ORV"_s}) {
        SCOPED_TRACE(type.toStdString());
        enriched(type);
        const auto [written, read] = through(Format::ExportFile, type + u".ext"_s);
        // The list refers to written for its condacts and is used up within this statement, while
        // written is still there.
        expectSame(written, read, ExportFileLosses(written));
        // Closes the adventure that through left open, before the next pass creates its own.
        core::CloseDatabase();
    }
}

} // namespace
