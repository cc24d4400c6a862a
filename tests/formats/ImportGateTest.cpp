// The one gate of every import: what Verify names in the rows a reader
// stored refuses the file at the line the row came from, quoted as written,
// in every reader; a number is read as a whole field, never by column.

#include "DamagedFilesFixture.h"

#include "verify/PlayChecks.h"

#include <QSet>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

// The import of `lines` is refused at line `line` (0 first), saying `said`
// (and, for a finding of Verify's, quoting that line as written).
class ImportGate : public DamagedFilesTest
{
protected:
    void expectRefusedAt(Kind kind, const QStringList &lines, qsizetype line, const QString &said, bool quoted)
    {
        RecordingReporter r;
        const auto result = import(kind, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            return;
        }
        const QString number = QString::number(line + 1);
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + number + u": "_s)
                    || result.message.startsWith(u"damaged.txt line "_s + number + u": "_s))
            << number.toStdString() << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(said)) << result.message.toStdString();
        if (quoted) {
            EXPECT_TRUE(result.message.endsWith(u": \""_s + core::QuotedStart(lines.at(line)) + u"\""_s))
                << result.message.toStdString();
        }
        EXPECT_TRUE(r.status.contains(result.message)) << r.status.toStdString();
        expectAsItWas();
    }

    QHash<Kind, QStringList> goodFiles()
    {
        QHash<Kind, QStringList> files;
        for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace})
            files.insert(kind, good(kind));
        return files;
    }
};

// The extract's vocabulary reads a word's number as the whole field after
// the word, wherever its columns: one written a column off is refused at
// its own line or read as written, never as the digits in the old columns.
TEST_F(ImportGate, TheExtractReadsAWordNumberAsAWholeField)
{
    const QStringList lines = good(Kind::Extract);
    const struct
    {
        const char16_t *line, *damaged, *said;
    } refused[] = {
        {u"GET     20 Verb", u"GET     020 Verb", u"the word number \"020\" begins with 0"},
        {u"SE       8 Noun", u"SE      1745 Noun", u"the word number 1745 is outside 0 to 255"},
        {u"SE       8 Noun", u"SE      +174 Noun", u"the word number \"+174\" is not a number"},
        // Refused at its own line, not at the object line that names the lamp.
        {u"LAMP    50 Noun", u"LAMP   050 Noun", u"the word number \"050\" begins with 0"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(QString::fromUtf16(c.damaged).toStdString());
        QStringList damaged = lines;
        const qsizetype at = damaged.indexOf(QString::fromUtf16(c.line));
        ASSERT_GE(at, 0);
        damaged[at] = QString::fromUtf16(c.damaged);
        expectRefusedAt(Kind::Extract, damaged, at, QString::fromUtf16(c.said), false);
    }
    // A number a column right, or a blank more before the type: the same number.
    QStringList shifted = lines;
    Replace(u"DROP    21 Verb"_s, u"DROP     21  Verb"_s)(shifted);
    Replace(u"SE       8 Noun"_s, u"SE     174 Noun"_s)(shifted);
    RecordingReporter r;
    ASSERT_TRUE(import(Kind::Extract, shifted, r).ok()) << r.status.toStdString();
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'DROP'"_s).toInt(), 21);
    EXPECT_EQ(scalar(u"SELECT vocnum FROM Vocabulary WHERE Word = 'SE'"_s).toInt(), 174);
    takeImported();
}

// Damage to each field a check of Verify's guards, in each reader it
// applies to: refused at the damaged line, by the reader's own check or,
// for what only the stored rows show, by the gate, in Verify's words and
// quoting the line. Each check of the stored rows an import makes has its
// rows here: a new check adds its own.
TEST_F(ImportGate, DamageEachCheckNamesIsRefusedAtItsLine)
{
    const struct
    {
        const char16_t *check;
        Kind kind;
        const char *what;
        const char16_t *line, *damaged; // the good line (its start) and what it becomes
        const char16_t *said;
        bool gate; // named by the gate, quoting the line
    } rows[] = {
        // Weights: every reader refuses one the object editor refuses.
        {u"weights", Kind::Extract, "a weight of 64", u"Object   1:  weights  1", u"Object   1:  weights 64",
         u"the weight 64 is outside 0 to 63", false},
        {u"weights", Kind::ExportFile, "a weight of 64", u"4|objweight|50", u"4|objweight|64",
         u"\"64\" is not a whole number from 0 to 63", false},
        {u"weights", Kind::PcOrv, "a weight of 64", u"/1 2 1 _ _ NOTEB _", u"/1 2 64 _ _ NOTEB _",
         u"the weight 64 is outside 0 to 63", false},
        // Condacts: each parameter as the entry editor checks it, a flag in its role too.
        {u"condacts", Kind::Extract, "a message past the messages", u"                 MESSAGE        3",
         u"                 MESSAGE      256", u"MESSAGE 256: Invalid number for parameter 1 (no message 256)", true},
        {u"condacts", Kind::Extract, "SET 1024", u"                 SET           11",
         u"                 SET         1024", u"SET 1024: This flag cannot be used in an Action, only a Condition",
         true},
        {u"condacts", Kind::PcOrv, "SET 1024", u"                SET       11", u"                SET       1024",
         u"SET 1024: This flag cannot be used in an Action, only a Condition", true},
        {u"condacts", Kind::ExportFile, "SET 1024", u"6|numericcondacts|113 11 250 0 224 11",
         u"6|numericcondacts|113 11 250 0 224 1024", u"SET 1024: This flag cannot be used in an Action", true},
        {u"condacts", Kind::Ace, "DROP 256", u"                CLEAR     13", u"                DROP      256",
         u"DROP 256: Invalid number for parameter 1 (no object 256)", true},
        {u"condacts", Kind::Ace, "MESSAGE 256", u"                MESSAGE   3", u"                MESSAGE   256",
         u"MESSAGE 256: Invalid number for parameter 1 (no message 256)", true},
        {u"condacts", Kind::Ace, "WORN 256", u"                CLEAR     13", u"                WORN      256",
         u"WORN 256: Invalid number for parameter 1 (no object 256)", true},
        {u"condacts", Kind::PcOrv, "NOUN2 _", u"                CLEAR     13", u"                NOUN2     _",
         u"NOUN2 _: _ is not a noun", true},
        // Word numbers: the 2 to 254 the vocabulary editor takes.
        {u"word numbers", Kind::Extract, "word 1", u"QUICK    2 Adverb", u"QUICK    1 Adverb",
         u"the word QUICK is numbered 1, outside 2 to 254", true},
        {u"word numbers", Kind::PcOrv, "word 255", u"QUICK     2   Adverb", u"QUICK   255   Adverb",
         u"the word QUICK is numbered 255, outside 2 to 254", true},
        {u"word numbers", Kind::ExportFile, "word 1", u"8|vocnum|2\n8|voctypen|1", u"8|vocnum|1",
         u"the word QUICK is numbered 1, outside 2 to 254", true},
        // Words the player cannot type apart in the letters the type reads: named at the later word.
        {u"typed words", Kind::ExportFile, "NORTHERN beside NORTH", u"8|Word|SOUTH", u"8|Word|NORTHERN",
         u"the player cannot type them apart", true},
        // One word given twice of one type: typing it always finds the first.
        {u"words given twice", Kind::ExportFile, "NORTH given twice", u"8|Word|SOUTH", u"8|Word|NORTH",
         u"are one word given twice of one type: typing NORTH always finds", true},
        // A flag below 0: the reader refuses the number as the flag editor never shows it.
        {u"flag and set rows", Kind::ExportFile, "a flag numbered -1", u"9|flgnum|0", u"9|flgnum|-1",
         u"\"-1\" is not a whole number from 0 to 32767", false},
        // A character's set number text not its set's: the gate names the line.
        {u"flag and set rows", Kind::ExportFile, "a set number text of another set", u"33|CharSetNum|SET 0000",
         u"33|CharSetNum|SET 1024", u"has the set number text \"SET 1024\", where its set's is \"SET 0000\"", true},
        // A flag past a gap: the game plays the flags numbered from 0 without one.
        // The row is put before the first glyph, after every flag the file must hold.
        {u"flag numbers", Kind::ExportFile, "flag 1026 after flag 1024", u"33|CharKey|0",
         u"9|flgnum|1026\r\n9|flgtype|System\r\n9|flguse|Unknown\r\n9|flgmod|0\r\n9|flgdesc|Kept\r\n"
         u"9|flgchg|False\r\n33|CharKey|0",
         u"flag 1026 follows flag 1024: flag 1025 is missing", false},
        // A setting the game cannot be played without: the reader refuses it at its line.
        {u"settings", Kind::ExportFile, "no most objects carried", u"5|maxobj|", u"5|maxobj|",
         u"the setting maxobj holds no value", false},
        // A text longer than its field (Verify's note): each reader refuses it at
        // its line, the export file's reader the description too, which has no column size.
        {u"long texts", Kind::Extract, "an object's text of 256 characters", u"A small notebook with a pencil",
         u"A small notebook wrapped in leather, with a pencil tucked in its spine, and pages of notes written i"
         u"n a tiny hand that no one has read for years: a list of tides, lamps and the names of ships that pas"
         u"sed the headlands in the nights, and a map of its rocks.",
         u"The field objdesc is too small to accept the amount of data (256 characters for 255)", false},
        {u"long texts", Kind::ExportFile, "an adventure description of 305 characters", u"5|advdesc|",
         u"5|advdesc|A lighthouse keeper's last night on the rock, told in the rooms of the tower from the lamp"
         u" room to the cellar, where the tide comes in under the door; a game of some forty locations, with a "
         u"notebook to read, a lamp to light and a boat to row before the storm, and a map of the headland draw"
         u"n by the guard.",
         u"The field advdesc is too small to accept the amount of data (305 characters for 255)", false},
        // A picture's type and colours: each reader refuses what the picture editor never stores.
        {u"pictures", Kind::Extract, "a picture of type Location", u"Location   0 graphics flags:",
         u"Location   0 graphics flags: Location.  Ink=0 Paper=7 Bit6=0", u"is neither Picture nor Subroutine", false},
        {u"pictures", Kind::ExportFile, "a picture of type Location", u"34|LocType|", u"34|LocType|Location",
         u"\"Location\" is no picture type", false},
        {u"pictures", Kind::ExportFile, "a paper of 16", u"34|LocPaper|", u"34|LocPaper|16",
         u"\"16\" is not a whole number from -1 to 15", false},
        // Tags the text check refuses.
        {u"text mark-up", Kind::Extract, "a character the file has none of", u"You cannot go that way.",
         u"You cannot go {999} that way.", u"Invalid value of 999 for # tag", true},
        {u"text mark-up", Kind::Extract, "a code past the characters", u"You cannot go that way.",
         u"You cannot go {256} that way.", u"Invalid value of 256 for # tag", true},
        {u"text mark-up", Kind::ExportFile, "an unknown tag", u"2|msgmsg|You cannot go that way.",
         u"2|msgmsg|You cannot go <ZZZ> that way.", u"Invalid Tag: <ZZZ>", true},
        {u"text mark-up", Kind::PcOrv, "an unknown tag", u"You cannot go that way.", u"You cannot go <ZZZ> that way.",
         u"Invalid Tag: <ZZZ>", true},
        {u"text mark-up", Kind::PcOrv, "a character the file has none of", u"You cannot go that way.",
         u"You cannot go <#=999> that way.", u"Invalid value of 999 for # tag", true},
        // A text with a control character, and a location numbered as a place.
        {u"text controls", Kind::ExportFile, "a bell in a message", u"2|msgmsg|You cannot go that way.",
         u"2|msgmsg|You cannot go \u0007 that way.", u"the control character 0x07", false},
        {u"location numbers", Kind::ExportFile, "location 252", u"1|locnum|2", u"1|locnum|252",
         u"location 252 takes a number that stands for a place", true},
        // A number past what the adventure's type holds, and a word no player can type.
        {u"limits", Kind::ExportFile, "location 300 in an ORV adventure", u"1|locnum|2", u"1|locnum|300",
         u"location 300 is past 251, the highest an ORV adventure holds", true},
        {u"word texts", Kind::ExportFile, "a bell in a word", u"8|Word|LAMP", u"8|Word|LA\u0007MP",
         u"the word LA?MP holds the control character 0x07", false},
        // Process tables the engine cannot play: each reader refuses the number.
        {u"process tables", Kind::PcOrv, "process 300", u"/PRO 2", u"/PRO 300",
         u"process table 300 cannot be played", false},
        {u"process tables", Kind::ExportFile, "process 300", u"6|estype|2", u"6|estype|300",
         u"\"300\" is not a whole number from 0 to 256", false},
        // Numbers past their column: each reader refuses them.
        {u"column ranges", Kind::ExportFile, "a word number past 255", u"8|vocnum|2\n8|voctypen|1", u"8|vocnum|300",
         u"\"300\" is not a whole number from 0 to 255", false},
        {u"column ranges", Kind::Extract, "a message number past 16 bits", u"Message   2", u"Message 40000",
         u"Message number is not a number", false},
        // References to nothing: the exits and the start locations.
        {u"references", Kind::ExportFile, "an object at location 300", u"4|objloc|2", u"4|objloc|300",
         u"object 1: its start location 300 does not exist", true},
        {u"references", Kind::PcOrv, "an object at location 999", u"/1 2 1 _ _ NOTEB _", u"/1 999 1 _ _ NOTEB _",
         u"object 1: its start location 999 does not exist", true},
        {u"references", Kind::PcOrv, "an exit to location 999", u"NORTH   1", u"NORTH   999",
         u"location 0: the exit NORTH leads to location 999, which does not exist", true},
        {u"references", Kind::Ace, "an exit to location 999", u"NORTH   1", u"NORTH   999",
         u"location 0: the exit NORTH leads to location 999, which does not exist", true},
        // The export file names an exit by the first word of its number.
        {u"references", Kind::ExportFile, "an exit to location 999", u"1|numericexits|2 1", u"1|numericexits|2 999",
         u"location 0: the exit N leads to location 999, which does not exist", true},
        {u"references", Kind::Extract, "an exit to location 999", u"Location   0:  NORTH   1",
         u"Location   0:  NORTH 999", u"the exit leads to location 999, which the file does not hold", false},
        // An exit whose word no typed word gives: the game never takes it. The
        // sources give the word by its text, and their readers refuse one no sentence's verb is.
        {u"exit words", Kind::ExportFile, "an exit of word 200", u"1|numericexits|2 1", u"1|numericexits|200 1",
         u"Locations, location 0, Combined Exits: the exit to location 1 is word 200, and no verb and no noun below "
         u"20 of the vocabulary is numbered so", true},
        {u"exit words", Kind::PcOrv, "an exit by NOTEB", u"NORTH   1", u"NOTEB   1",
         u"Exit word NOTEB of location 0 is not a verb or a noun below 20", false},
        {u"exit words", Kind::Extract, "an exit by NOTEB", u"Location   0:  NORTH   1", u"Location   0:  NOTEB   1",
         u"the exit word NOTEB is not in the vocabulary", false},
        // An entry no sentence reaches: a noun of 20 or more is never a sentence's verb.
        {u"entries in reach", Kind::Extract, "NOTEB as an entry's verb", u"LOOK  _          DESC",
         u"NOTEB _          DESC", u"No sentence reaches this entry: NOTEB is a noun numbered 20 or more", true},
        // The sources' readers take no such word as an entry's verb.
        {u"entries in reach", Kind::PcOrv, "NOTEB as an entry's verb", u"LOOK    _       DESC",
         u"NOTEB\t_\tDESC", u"Word1 (NOTEB) not a verb", true},
        {u"entries in reach", Kind::Ace, "NOTEB as an entry's verb", u"LOOK    _       DESC", u"noteb\t_\tdesc",
         u"Word1 (noteb) not a verb", true},
        {u"entries in reach", Kind::ExportFile, "NOTEB as an entry's verb", u"6|w1num|25", u"6|w1num|51",
         u"No sentence reaches this entry: BOOK is a noun numbered 20 or more", true},
        // A word with a letter the exports' code page cannot hold: no export could write it.
        {u"export letters", Kind::Extract, "a Greek word", u"QUICK    2 Adverb", u"\u039b\u03a5\u03a1\u0391     2 Adverb",
         u"holds the letter \u039b, which the export's code page (Windows-1252) cannot hold", true},
        {u"export letters", Kind::PcOrv, "a Greek word", u"QUICK     2   Adverb", u"\u039b\u03a5\u03a1\u0391\t2\tAdverb",
         u"holds the letter \u039b, which the export's code page (Windows-1252) cannot hold", true},
        {u"export letters", Kind::Ace, "a Greek word", u"QUICK     2   Adverb", u"\u039b\u03a5\u03a1\u0391     2   Adverb",
         u"holds the letter \u039b, which the export's code page (Windows-1252) cannot hold", true},
        {u"export letters", Kind::ExportFile, "a Greek word", u"8|Word|QUICK", u"8|Word|\u039b\u03a5\u03a1\u0391",
         u"holds the letter \u039b, which the export's code page (Windows-1252) cannot hold", true},
    };
    QSet<QString> covered;
    const QHash<Kind, QStringList> files = goodFiles();
    for (const auto &c : rows) {
        SCOPED_TRACE(std::string(c.what) + " (" + std::to_string(int(c.kind)) + ")");
        covered.insert(QString::fromUtf16(c.check));
        QStringList lines = files.value(c.kind);
        const QString line = QString::fromUtf16(c.line), damaged = QString::fromUtf16(c.damaged);
        // "a\nb": the line a that comes before a line b.
        const QStringList pair = line.split(u'\n');
        qsizetype at = -1;
        for (qsizetype i = 0; i + pair.size() <= lines.size() && at < 0; ++i)
            if (lines.at(i).startsWith(pair.front()) && (pair.size() == 1 || lines.at(i + 1) == pair.back()))
                at = i;
        ASSERT_GE(at, 0) << line.toStdString();
        lines[at] = damaged;
        expectRefusedAt(c.kind, lines, at, QString::fromUtf16(c.said), c.gate);
    }
    // A check of notes refuses nothing: the readers' tests keep its rows.
    for (const verify::StoredRowCheck &check : verify::StoredRowChecks()) {
        const QString name = QString::fromUtf16(check.name);
        if (check.byImports && !check.notesOnly) {
            EXPECT_TRUE(covered.contains(name)) << name.toStdString() << " has no row";
        }
    }
}

// A refused line is quoted from the source read again after the reading:
// only while it is still the file that was read. Swapped meanwhile for a
// pipe (never waited on), another file or nothing, the line is named
// without a quote.
TEST_F(ImportGate, ARefusedLineIsQuotedOnlyFromTheFileThatWasRead)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &)> swap;
        bool quoted;
    } swaps[] = {
        {"kept", [](const QString &) {}, true},
        {"a pipe", [](const QString &f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0600), 0); }, false},
        {"another file", [](const QString &f) { writeFile(f, "/VOC\r\n"); }, false},
        {"nothing", [](const QString &) {}, false},
    };
    for (const Kind kind : {Kind::PcOrv, Kind::Ace}) {
        QStringList lines = good(kind);
        const qsizetype at = lines.indexOf(u"                MESSAGE   3"_s);
        ASSERT_GE(at, 0);
        lines[at] = u"                MESSAGE   256"_s;
        const QString file = writeFile(tempPath(u"src/damaged.txt"_s), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        for (const auto &c : swaps) {
            SCOPED_TRACE(std::string(kind == Kind::Ace ? "ACE, " : "PC Orv, ") + c.what);
            writeFile(file, (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
            RecordingReporter r;
            std::atomic<bool> done = false;
            // Were the quote to wait on the pipe, a writer that comes and goes ends it.
            std::thread unblock([&] {
                for (int i = 0; i < 200 && !done; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (done)
                    return;
                ADD_FAILURE() << "the quote waits on the pipe";
                const int writer = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    ::close(writer);
            });
            const auto result = formats::ImportPcSource(
                file, tempPath(u"games/new.tqx"_s), kind == Kind::Ace ? formats::SourceKind::Ace : formats::SourceKind::PcOrv,
                r, [&] {
                    if (std::string(c.what) != "kept")
                        QFile::remove(file);
                    c.swap(file);
                });
            done = true;
            unblock.join();
            QFile::remove(file);
            ASSERT_FALSE(result.ok());
            const QString place = u"damaged.txt line "_s + QString::number(at + 1) + u": "_s;
            const QString said = u"MESSAGE 256: Invalid number for parameter 1 (no message 256)"_s;
            EXPECT_TRUE(result.message.startsWith(place) || result.message.startsWith(u"Line "_s + QString::number(at + 1)))
                << result.message.toStdString();
            if (c.quoted)
                EXPECT_TRUE(result.message.endsWith(said + u": \""_s + lines.at(at) + u"\""_s)) << result.message.toStdString();
            else
                EXPECT_TRUE(result.message.endsWith(said)) << result.message.toStdString();
            expectAsItWas();
        }
    }
}

} // namespace

