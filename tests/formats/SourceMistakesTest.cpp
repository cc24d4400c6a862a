// Mistakes an author of a PC Orv or ACE source makes: each is refused or
// named with its file and line, none read silently as something else.

#include "ExtractFixture.h"

#include "formats/PcSource.h"

#include <QFile>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using formats::SourceKind;

namespace {

// Line numbers below are those of this source (1-based); an ACE source is
// the same without its first two lines.
const QStringList PcSource{
    u"/CTL"_s,                  // 1
    u"_"_s,                     // 2
    u"/VOC"_s,                  // 3
    u"NORTH 2 noun"_s,          // 4
    u"LAMP 50 noun"_s,          // 5
    u"KEY 51 noun"_s,           // 6
    u"BRASS 10 adjective"_s,    // 7
    u"GET 20 verb"_s,           // 8
    u"OPEN 21 verb"_s,          // 9
    u"/STX"_s,                  // 10
    u"/0"_s,                    // 11
    u"It is dark."_s,           // 12
    u"/MTX"_s,                  // 13
    u"/0"_s,                    // 14
    u"Taken."_s,                // 15
    u"/1"_s,                    // 16
    u"The door opens."_s,       // 17
    u"/OTX"_s,                  // 18
    u"/0"_s,                    // 19
    u"A lamp."_s,               // 20
    u"/1"_s,                    // 21
    u"A key."_s,                // 22
    u"/LTX"_s,                  // 23
    u"/0"_s,                    // 24
    u"A hall."_s,               // 25
    u"/1"_s,                    // 26
    u"A yard."_s,               // 27
    u"/CON"_s,                  // 28
    u"/0"_s,                    // 29
    u"NORTH 1"_s,               // 30
    u"/OBJ"_s,                  // 31
    u"/0 0 1 _ _ LAMP BRASS"_s, // 32
    u"/1 1 1 _ _ KEY _"_s,      // 33
    u"/PRO 0"_s,                // 34
    u"GET LAMP PRESENT 0"_s,    // 35
    u"         GET 0"_s,        // 36
    u"         DONE"_s,         // 37
    u""_s,                      // 38
    u"OPEN _ ZERO 11"_s,        // 39
    u"         SET 11"_s,       // 40
    u"         MESSAGE 1"_s,    // 41
    u"         DONE"_s,         // 42
};

using Edit = std::function<void(QStringList &)>;

// The line is counted from 1, as in the notes beside PcSource, so Replace(33, ...) sets element
// 32. The number of lines stays the same, and a finding further down keeps its number. Number and
// text are copied into the returned function, which runs only when the test applies the case.
Edit Replace(int line, const QString &text)
{
    return [line, text](QStringList &lines) { lines[line - 1] = text; };
}

Edit InsertBefore(int line, const QStringList &texts)
{
    return [line, texts](QStringList &lines) {
        for (qsizetype i = texts.size() - 1; i >= 0; --i)
            lines.insert(line - 1, texts.at(i));
    };
}

// The tests edit a copy of PcSource, import it and look at the result, the reporter's status or
// the stored rows. A successful import leaves games/new.tqx open, which is why the queries can
// follow directly. A test that then imports again has to close the database and remove the file
// first, because the name is the same each time.
class SourceMistakesTest : public ExtractTest
{
protected:
    // Writes the lines with CR LF, the last one included, and reads the file as the given kind.
    // The bytes are Latin-1, so a source with characters beyond U+00FF cannot be passed through
    // here.
    formats::ImportResult import(const QStringList &lines, SourceKind kind, RecordingReporter &r)
    {
        // The expected findings begin with this name, so a change here has to be made in the tests
        // as well.
        const QString name = kind == SourceKind::Ace ? u"adv.txt"_s : u"adv.sce"_s;
        const QString file =
            writeFile(tempPath(u"src/"_s + name), (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1());
        return formats::ImportPcSource(file, tempPath(u"games/new.tqx"_s), kind, r);
    }
};

// Every closing tag the ACE reader refuses (one whose opening tag is an
// ACE tag of the adventure's codes, with no closing form here) is named on
// the ACE page, and refused at its line.
TEST_F(SourceMistakesTest, TheAcePageNamesEveryClosingTagTheReaderRefuses)
{
    // This adventure is created only for its Codes table and is closed again before the first
    // import opens one of its own.
    create(u"Orvix"_s, u"Codes.tqx"_s);
    QStringList names;
    // The names are put in lower case because the filter below and the help page are compared
    // exactly. Codes without an ACE tag, null or empty, are passed over.
    for (const auto &row : rows(u"SELECT lower(ACETag) FROM Codes WHERE coalesce(ACETag, '') <> ''"_s))
        names << row[0].toString();
    core::CloseDatabase();
    QStringList refused;
    // Keeps an opening tag whose closing form is not in the list: tab stays if there is no /tab.
    // Names that begin with "/" are closing forms themselves. The tag color is left out because
    // its closing form is converted, as the test of the ACE tags below shows.
    for (const QString &name : std::as_const(names))
        if (!name.startsWith(u'/') && !names.contains(u'/' + name) && name != u"color"_s)
            refused << name;
    // With an empty list the loop below would pass without checking anything, so a minimum is
    // required first.
    ASSERT_GE(refused.size(), 4) << names.join(u' ').toStdString();
    // The page is read from the source tree. ORVIX_SOURCE_DIR is a string literal, which the
    // compiler joins with the path that follows it.
    QFile file(QString::fromUtf8(ORVIX_SOURCE_DIR "/data/help/format-ace-source.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    for (const QString &name : std::as_const(refused)) {
        SCOPED_TRACE(name.toStdString());
        // The page shows a tag as text, so the search is for its escaped form inside a code
        // element.
        EXPECT_TRUE(page.contains(u"<code>&lt;/"_s + name + u"&gt;</code>"_s));
        // Drops the /CTL section, the first two lines, which turns the PC source into an ACE
        // source.
        QStringList lines = PcSource.mid(2);
        lines.insert(13, u"It ends</"_s + name + u"> here."_s); // message 0's second line (line 14)
        RecordingReporter r;
        const auto result = import(lines, SourceKind::Ace, r);
        ASSERT_FALSE(result.ok()) << r.status.toStdString();
        // Comparing the beginning checks file, line, message and tag together, and leaves the
        // explanation that follows free.
        EXPECT_TRUE(result.message.startsWith(u"adv.txt line 14: Message 0: the tag </"_s + name
                                              + u"> closes a tag this program has no closing form of"_s))
            << result.message.toStdString();
    }
}

// Each case applies one edit to the good source and runs for both kinds of source, so a finding
// can only come from that edit. The place is written once, in the numbering of PcSource, and
// converted for the file at hand.
TEST_F(SourceMistakesTest, EachMistakeIsRefusedOrNamedWithItsLine)
{
    const struct
    {
        // Shown when a case fails, but also used to decide what the ACE pass skips: the exact text
        // "a word twice" and names that end in "above the flags". Renaming such a case would bring
        // it into the ACE pass.
        const char *what;
        Edit edit;
        bool refused;
        const char16_t *said; // in the refusal or the status ("L" stands for the file name and " line ")
    } cases[] = {
        {"a message number twice", InsertBefore(18, {u"/1"_s, u"Again."_s}), true,
         u"L18: Message 1 comes again (first at L16): the file gives each once"},
        {"SET above the flags", Replace(40, u"         SET 300"_s), true,
         u"L40: Condact (SET) has 300, outside the flags 0 to 255 and 1000 to 1024 that an ORV adventure has"},
        {"ZERO above the flags", Replace(39, u"OPEN _ ZERO 256"_s), true,
         u"L39: Condact (ZERO) has 256, outside the flags 0 to 255 and 1000 to 1024 that an ORV adventure has: \"OPEN _ ZERO 256\""},
        {"SET above every flag", Replace(40, u"         SET 1025"_s), true,
         u"L40: Condact (SET) has 1025, outside the flags 0 to "},
        {"an object line lacking a field", Replace(33, u"/1 1 1 N KEY _"_s), true,
         u"L33: object 1 has 6 fields where 7 are needed"},
        {"a word in the container field", Replace(33, u"/1 1 1 KEY _ KEY _"_s), true,
         u"L33: the container field of object 1 is \"KEY\" where Y or _ is needed"},
        {"messages from 1 without 0", Replace(14, u"/2"_s), true,
         u"L16: Message 1 follows no Message: Message 0 has no text in the file, and the messages are numbered from 0 "
         u"without gaps"},
        {"a location number far beyond the last", InsertBefore(28, {u"/250"_s, u"A far hall."_s}), false,
         u"L28: Location 250 follows Location 1: Location 2 to 249 have no text in the file: the player finds none there"},
        {"the text of a location an exit leads to renumbered", Replace(26, u"/200"_s), true,
         u"L30: location 0: the exit NORTH leads to location 1, which does not exist: \"NORTH 1\""},
        {"a location out of every range", Replace(26, u"/40000"_s), true,
         u"L26: Location number \"40000\" is not a whole number"},
        {"an object twice", Replace(33, u"/0 1 1 _ _ KEY _"_s), true,
         u"L33: The definition of object 0 comes again (first at L32): the file gives each once"},
        {"a word twice", Replace(6, u"LAMP 51 noun"_s), true,
         u"L6: Duplicate Word: LAMP comes again (first at L5), and an ORV adventure holds each word once in its first 5 "
         u"letters: \"LAMP 51 noun\""},
        {"an exit word that is none", Replace(30, u"UP 1"_s), true,
         u"L30: Exit word UP of location 0 is not a verb or a noun below 20: \"UP 1\""},
        {"an object noun that is none", Replace(33, u"/1 1 1 _ _ GET _"_s), true,
         u"L33: Noun GET shown for object 1 is not a Noun: \"/1 1 1 _ _ GET _\""},
        {"an object adjective that is none", Replace(32, u"/0 0 1 _ _ LAMP GET"_s), true,
         u"L32: Adjective GET shown for object 0 is not an Adjective: \"/0 0 1 _ _ LAMP GET\""},
        {"an unknown condact", Replace(37, u"         DONNE"_s), true, u"L37: Condact (DONNE) is not known: \"DONNE\""},
        {"an object without a text", InsertBefore(34, {u"/2 1 1 _ _ KEY _"_s}), true,
         u"L34: object 2 has no text in section /OTX"},
        {"object texts before the messages",
         [](QStringList &lines) {
             lines[12] = u"/OTX"_s;
             lines[17] = u"/MTX"_s;
         },
         true, u"L13: section /OTX comes where section /MTX is expected"},
        {"a section left out", Replace(23, u"/CON"_s), true, u"L23: section /CON comes where section /LTX is expected"},
        {"a section after the processes", InsertBefore(39, {u"/OBJ"_s}), true,
         u"L39: section /OBJ comes where only process tables (/PRO) may follow"},
        {"a word where a flag belongs", Replace(40, u"         SET eleven"_s), true,
         u"L40: Condact (SET) has eleven where its parameter 1 must be a number: \"SET eleven\""},
        {"a word where a message belongs", Replace(41, u"         MESSAGE one"_s), true,
         u"L41: Condact (MESSAGE) has one where its parameter 1 must be a number: \"MESSAGE one\""},
        {"a process table the player cannot play", Replace(34, u"/PRO 300"_s), true,
         u"L34: process table 300 cannot be played: process tables are numbered 0 to 256"},
        {"a later process table the player cannot play", InsertBefore(39, {u"/PRO 257"_s}), true,
         u"L39: process table 257 cannot be played"},
        // Lines that belong to nothing, and parameters no condact takes.
        {"a condact line before the first entry", InsertBefore(35, {u"         FROBNICATE 2"_s}), true,
         u"L35: the condact line comes before the first entry of process 0: an entry begins with its verb and noun "
         u"at the start of a line: \"FROBNICATE 2\""},
        {"a parameter DONE does not take", Replace(37, u"         DONE 5"_s), true,
         u"L37: Condact (DONE) takes 0 parameters and has 5: \"DONE 5\""},
        {"a third parameter", Replace(36, u"         GET 0 1"_s), true,
         u"L36: Condact (GET) takes 1 parameter and has 0 1: \"GET 0 1\""},
        {"a condact after the first on the entry's line", Replace(35, u"GET LAMP PRESENT 0 GET 0"_s), true,
         u"L35: Condact (PRESENT) takes 1 parameter and has 0 GET 0: \"GET LAMP PRESENT 0 GET 0\""},
        // A condact's fault is named at its own line, quoted as written.
        {"an unknown condact with its parameters", Replace(41, u"         PLUSS 30 20"_s), true,
         u"L41: Condact (PLUSS) is not known: \"PLUSS 30 20\""},
        {"a condact short of its parameter", Replace(41, u"         MESSAGE"_s), true,
         u"L41: Condact (MESSAGE) needs 1 parameters: \"MESSAGE\""},
        {"a sign before a number", Replace(41, u"         MESSAGE +5"_s), true,
         u"L41: Condact (MESSAGE) has +5 where its parameter 1 must be a number: \"MESSAGE +5\""},
        // An exit of no location, a weight the object editor refuses, a
        // control byte in a text; a TAB is the tab tag, named.
        {"an exit before the first location", InsertBefore(29, {u"NORTH 1"_s}), true,
         u"L29: the exit comes before the first location number of /CON (a line \"/n\"): the header it belongs to "
         u"is missing: \"NORTH 1\""},
        {"an exit after a dropped /0", Replace(29, u""_s), true,
         u"L30: the exit comes before the first location number of /CON (a line \"/n\"): the header it belongs to "
         u"is missing: \"NORTH 1\""},
        {"a weight of 64", Replace(33, u"/1 1 64 _ _ KEY _"_s), true,
         u"L33: object 1: the weight 64 is outside 0 to 63 that an object may weigh"},
        {"a bell byte in a text", Replace(17, u"The door\x07 opens."_s), true,
         u"L17: the text holds the control character 0x07, which no text may hold"},
        {"a byte 0x01 in a text", Replace(20, u"A\x01 lamp."_s), true, u"L20: the text holds the control character 0x01"},
        {"an escape byte in a text", Replace(25, u"A \x1B hall."_s), true, u"L25: the text holds the control character 0x1B"},
        {"a TAB in a text", Replace(17, u"Lens:\tglass\tand brass."_s), false,
         u"L17: a TAB in the text is stored as the tag <tab>"},
        {"text before the first message", InsertBefore(14, {u"Stray words."_s}), true,
         u"L14: the line comes before the first Message number of its section: a text begins with a line \"/\" "
         u"and its number: \"Stray words.\""},
        // A text line that only looks like a keyword is a line of the text, named when doubled as any other.
        {"a text line \" /END\" written twice", InsertBefore(16, {u" /END"_s, u" /END"_s}), false,
         u"L17: the same as line "},
        {"a text line \" /CTL\" written twice", InsertBefore(21, {u" /CTL"_s, u" /CTL"_s}), false,
         u"L22: the same as line "},
    };
    // PC Orv comes first and then ACE, with the same cases and the same expected texts. Where the
    // two kinds word a finding differently, the expected text stops early, as in "outside the
    // flags 0 to ".
    for (const SourceKind kind : {SourceKind::PcOrv, SourceKind::Ace}) {
        const bool ace = kind == SourceKind::Ace;
        const QString prefix = ace ? u"adv.txt line "_s : u"adv.sce line "_s;
        for (const auto &c : cases) {
            // The ACE reader keeps duplicate words (it has long ones).
            if (ace && QByteArray(c.what) == "a word twice")
                continue;
            // It is read as an Orvix adventure, whose flags run to 999.
            if (ace && QByteArray(c.what).endsWith("above the flags"))
                continue;
            // Names both the case and the kind, since each case can fail in one of them alone.
            SCOPED_TRACE(std::string(c.what) + (ace ? " (ACE)" : " (PC Orv)"));
            QStringList lines = PcSource;
            // The edit has to run before the ACE cut below, because its line numbers are those of
            // the full source.
            c.edit(lines);
            if (ace)
                lines = lines.mid(2);
            // "L" and the source's line number, two less in an ACE source.
            QString said = QString::fromUtf16(c.said);
            // A capital L directly followed by digits. The "L" of "LAMP 51 noun" has no digit
            // after it and is left alone.
            static const QRegularExpression place(u"L([0-9]+)"_s);
            for (auto m = place.match(said); m.hasMatch(); m = place.match(said, m.capturedStart() + 1))
                said.replace(m.capturedStart(), m.capturedLength(),
                             prefix + QString::number(m.captured(1).toInt() - (ace ? 2 : 0)));
            RecordingReporter r;
            const auto result = import(lines, kind, r);
            // EXPECT rather than ASSERT, so that a failed case still reaches the cleaning up below
            // and the cases after it start fresh.
            EXPECT_EQ(result.ok(), !c.refused) << result.message.toStdString();
            // A refusal is explained in the result's message, while a finding that lets the file
            // through is only in the status.
            EXPECT_TRUE((c.refused ? result.message : r.status).contains(said))
                << said.toStdString() << "\n--\n" << r.status.toStdString();
            // Runs after refused cases too: the next case imports to the same path, and a case
            // that was wrongly accepted would leave its adventure in the way.
            core::CloseDatabase();
            QFile::remove(tempPath(u"games/new.tqx"_s));
        }
    }
}

// A place word stands where a location belongs, as before.
TEST_F(SourceMistakesTest, APlaceWordIsNoMistake)
{
    QStringList lines = PcSource;
    lines[39] = u"         PLACE 0 CARRIED"_s;
    RecordingReporter r;
    ASSERT_TRUE(import(lines, SourceKind::PcOrv, r).ok()) << r.status.toStdString();
    // A successful result does not show whether a record was dropped on the way, so the status is
    // checked as well.
    EXPECT_FALSE(r.status.contains(u"Record Deleted"_s)) << r.status.toStdString();
}

// Words keep their letters beyond A-Z, in a Windows-1252 file and in a UTF-8
// one alike: cut to the type's length by characters, found by every place
// that names them.
TEST_F(SourceMistakesTest, WordsKeepTheirLetters)
{
    QStringList lines = PcSource;
    // Four words go in after OPEN, at the end of the vocabulary, and push everything from /STX on
    // down by four lines. The edit to object 1 below therefore goes by the line's text and not by
    // its number.
    lines.insert(9, u"CAF\u00c9 52 noun"_s);
    lines.insert(10, u"\u00dcBERCOAT 53 noun"_s);
    lines.insert(11, u"NA\u00cfVET\u00c9S 54 Noun"_s);
    lines.insert(12, u"LOOK 22 verb"_s);
    // Object 1's noun, and an entry naming the coat in full and as NOUN2.
    lines.replaceInStrings(u"/1 1 1 _ _ KEY _"_s, u"/1 1 1 _ _ CAF\u00c9 _"_s);
    // The blank line ends the OPEN entry, and since the process table comes last in the source,
    // the new entry belongs to it. The coat is named in full and the other word in small letters,
    // so both have to be matched to the stored forms.
    lines << u""_s << u"LOOK \u00dcBERCOAT NOUN2 caf\u00e9"_s << u"         MESSAGE 0"_s;
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
        const QString text = lines.join(u"\r\n"_s) + u"\r\n"_s;
        // Written here and not through import, which knows only the one encoding. For the letters
        // used, Latin-1 and Windows-1252 have the same bytes.
        const QString file = writeFile(tempPath(u"src/adv.sce"_s), utf8 ? text.toUtf8() : text.toLatin1());
        RecordingReporter r;
        ASSERT_TRUE(formats::ImportPcSource(file, tempPath(u"games/new.tqx"_s), SourceKind::PcOrv, r).ok())
            << r.status.toStdString();
        EXPECT_FALSE(r.status.contains(u"ERROR"_s)) << r.status.toStdString();
        EXPECT_FALSE(r.status.contains(u"Record Deleted"_s)) << r.status.toStdString();
        QStringList words;
        // Ordered by number, so the words come in the order in which the list below names them.
        for (const auto &row : rows(u"SELECT word FROM Vocabulary WHERE vocnum IN (52, 53, 54) ORDER BY vocnum"_s))
            words << row[0].toString();
        // Five characters are kept, not five bytes. In UTF-8 the first letter of the coat takes
        // two bytes, and a cut by bytes would leave only four letters of it.
        EXPECT_EQ(words, (QStringList{u"CAF\u00c9"_s, u"\u00dcBERC"_s, u"NA\u00cfVE"_s}));
        // The object has to hold the word with its accent and also the number 52, which shows that
        // the noun was found in the vocabulary.
        EXPECT_EQ(scalar(u"SELECT objnoun || ' ' || objnumnoun FROM Objects WHERE objnum = 1"_s).toString(),
                  u"CAF\u00c9 52"_s);
        // Joins the noun, its number and the numeric condacts. The expected text reads 53 for the
        // coat, then the number of NOUN2 with 52, then the number of MESSAGE with 0. The condact
        // numbers are looked up and not written out, and simplified evens out the blanks between
        // the numbers.
        EXPECT_EQ(scalar(u"SELECT w2 || ' ' || w2num || ' ' || numericcondacts FROM ProcessTables WHERE w1 = 'LOOK'"_s)
                      .toString()
                      .simplified(),
                  u"\u00dcBERC 53 "_s + scalar(u"SELECT canum FROM CondActs WHERE caname = 'NOUN2'"_s).toString()
                      + u" 52 "_s + scalar(u"SELECT canum FROM CondActs WHERE caname = 'MESSAGE'"_s).toString()
                      + u" 0"_s);
        // The UTF-8 pass imports to the same path, so the first adventure has to be gone by then.
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
    }
}

// Letters are read as written: å and æ (codes 229 and 230) are no brackets.
TEST_F(SourceMistakesTest, AceLettersAreReadAsWritten)
{
    QStringList lines = PcSource.mid(2);
    // All of these letters fit in one Latin-1 byte, so import writes them with the codes named
    // above.
    const QString text = u"Bl\u00e5b\u00e6r p\u00e5 bordet, C\u00e6sar."_s;
    lines[12] = text; // message 0 (line 13)
    RecordingReporter r;
    const auto result = import(lines, SourceKind::Ace, r);
    ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
    // Compared as a whole, so a letter that was replaced, lost or turned into a tag would show.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), text);
}

// The unchanged source reads without a finding; a flag of 255 is kept.
TEST_F(SourceMistakesTest, TheSourceWithoutMistakesHasNoFinding)
{
    QStringList lines = PcSource;
    // 255 is the last number of the lower flag range of an ORV adventure. The case with ZERO 256
    // above is its neighbour and is refused.
    lines[39] = u"         SET 255"_s;
    RecordingReporter r;
    ASSERT_TRUE(import(lines, SourceKind::PcOrv, r).ok()) << r.status.toStdString();
    EXPECT_FALSE(r.status.contains(u"ERROR"_s)) << r.status.toStdString();
    EXPECT_FALSE(r.status.contains(u"Record Deleted"_s)) << r.status.toStdString();
    // A count of 1 shows that the OPEN entry was stored once and that the condact kept its number.
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE w1 = 'OPEN' AND condacts LIKE '%SET 255%'"_s).toInt(), 1);
}

// An ACE text's tags that cannot be converted refuse the file at their
// line; good tags in any case are converted; one the text keeps that the
// adventure does not define refuses it too.
TEST_F(SourceMistakesTest, AceTagsThatCannotBeConvertedAreRefused)
{
    // A source that reads without a finding, made first and shown to be good, so that each case
    // below differs from it in one line.
    QStringList base = PcSource.mid(2);
    // Mixes capitals and small letters in the tag names and has one colour of two words.
    base[12] = u"<COLOR=bright red>The door<color=yellow> opens."_s; // message 0 (line 13)
    // A second line of message 0, with closing tags that do have a converted form. The cases below
    // put their own line in its place.
    base.insert(13, u"<B>Well done!</B> <color=green>Go</color> on."_s);   // line 14
    {
        RecordingReporter r;
        ASSERT_TRUE(import(base, SourceKind::Ace, r).ok()) << r.status.toStdString();
        EXPECT_FALSE(r.status.contains(u"ERROR"_s)) << r.status.toStdString();
        // Bright red becomes ink 10, yellow 6 and green 4. B becomes bright with its closing form,
        // and the closing color tag becomes an ink tag without a number. The two source lines are
        // joined by one blank.
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(),
                  u"<ink=10>The door<ink=6> opens. <bright>Well done!</bright> <ink=4>Go<ink> on."_s);
        // This import succeeded and holds the file open, so it is cleared away before the cases
        // use the same name.
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
    }
    const struct
    {
        // The line is both put into the source and expected at the end of the refusal. The other
        // text is what follows "Message 0: " and may stop in the middle of the explanation.
        QString line, said;
    } cases[] = {
        {u"The door <color=yelow>opens."_s, u"the colour \"yelow\" of <color=yelow> is not an ACE colour"_s},
        {u"It creaks <color=bright red"_s, u"the tag \"<color=bright red\" has no \">\""_s},
        {u"<BGCOLOR=red>flame</BGCOLOR>, done."_s,
         u"the tag </BGCOLOR> closes a tag this program has no closing form of (a colour holds until the next"_s},
        {u"<center>Title</center> here."_s,
         u"the tag </center> closes a tag this program has no closing form of (the tag acts where it stands"_s},
        {u"<font=1>Runes</font> here."_s,
         u"the tag </font> closes a tag this program has no closing form of (a character set holds until the next"_s},
        {u"<size=10>Big</size> here."_s,
         u"the tag </size> closes a tag this program has no closing form of (a size holds until the next"_s},
        {u"A<tab>gap</tab> here."_s,
         u"the tag </tab> closes a tag this program has no closing form of (the tag acts where it stands"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Taken anew from base for each case, so no case sees the line of the one before it.
        QStringList lines = base;
        lines[13] = c.line;
        RecordingReporter r;
        const auto result = import(lines, SourceKind::Ace, r);
        ASSERT_FALSE(result.ok()) << r.status.toStdString();
        EXPECT_TRUE(result.message.startsWith(u"adv.txt line 14: Message 0: "_s + c.said)) << result.message.toStdString();
        // The line is quoted at the end as it was written, its tags and capitals unchanged.
        EXPECT_TRUE(result.message.endsWith(u": \""_s + c.line + u"\""_s)) << result.message.toStdString();
    }

    // A tag that is no ACE tag is kept, named, and refuses the text at its line.
    base[12] += u"<centre>"_s;
    RecordingReporter refused;
    const auto result = import(base, SourceKind::Ace, refused);
    ASSERT_FALSE(result.ok()) << refused.status.toStdString();
    // The reader's own finding goes to the status, with the tag as it was written.
    EXPECT_TRUE(refused.status.contains(u"adv.txt line 13: ERROR: Message 0: the tag <centre> is not an ACE tag"_s))
        << refused.status.toStdString();
    // The refusal is worded differently from the status: it quotes the place in the stored text
    // and gives the tag in capitals.
    EXPECT_TRUE(result.message.startsWith(u"adv.txt line 13: message 0, its text at \"opens.<centre>\": Invalid Tag: "_s
                                          u"<CENTRE>."_s))
        << result.message.toStdString();
}

// A status line says what was done with what it names: a tag of the
// program's own in an ACE text is kept and said to be, with no "ERROR";
// each section's line names the source the reader read.
TEST_F(SourceMistakesTest, TheStatusSaysWhatWasDone)
{
    QStringList ace = PcSource.mid(2);
    ace[12] = u"The door <INK=6>opens."_s; // message 0 (line 13)
    RecordingReporter r;
    ASSERT_TRUE(import(ace, SourceKind::Ace, r).ok()) << r.status.toStdString();
    // The tag keeps its capitals, so it was stored as it stood and not converted and written anew.
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), u"The door <INK=6>opens."_s);
    EXPECT_FALSE(r.status.contains(u"ERROR"_s)) << r.status.toStdString();
    EXPECT_TRUE(r.status.contains(u"adv.txt line 13: Message 0: the tag <INK=6> is no ACE tag but one of this "_s
                                  u"program's, and is kept as written"_s))
        << r.status.toStdString();
    core::CloseDatabase();
    QFile::remove(tempPath(u"games/new.tqx"_s));
    // The name is the word that the status uses for each kind of source. The ACE pass reads the
    // edited lines once more, and the PC pass reads PcSource unchanged.
    for (const auto &[kind, name] : {std::pair{SourceKind::Ace, u"ACE"_s}, std::pair{SourceKind::PcOrv, u"PCORV"_s}}) {
        RecordingReporter read;
        ASSERT_TRUE(import(kind == SourceKind::Ace ? ace : PcSource, kind, read).ok()) << read.status.toStdString();
        // Each section must have its own line, such as "Loaded ACE Source Vocabulary". The last
        // name includes the full stop that the status puts after it.
        for (const QString &section : {u"Vocabulary"_s, u"System Message Text"_s, u"Location Connections"_s,
                                       u"Object Definitions"_s, u"Process Tables."_s})
            EXPECT_TRUE(read.status.contains(u"Loaded "_s + name + u" Source "_s + section))
                << read.status.toStdString();
        // "Loaded PCORV" does not match, because here ORV has to follow the blank directly.
        EXPECT_FALSE(read.status.contains(u"Loaded ORV"_s, Qt::CaseInsensitive)) << read.status.toStdString();
        core::CloseDatabase();
        QFile::remove(tempPath(u"games/new.tqx"_s));
    }
}

} // namespace
