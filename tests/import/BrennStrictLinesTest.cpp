// Every line of a listing is read as what its section holds, or the listing
// is refused naming the line; and a listing follows the one rule of every
// reader for UTF-8.

#include "ImportTestSupport.h"

using namespace Qt::Literals::StringLiterals;

namespace orvix::test {
namespace {

// A line of the fixture changed (`from` to `to`), and the refusal's line and words.
struct DamagedLine
{
    const char *what;
    QByteArray from, to;
    int line;
    const char16_t *said;
};

class BrennStrictLines : public ImportTest
{
protected:
    // The listing is refused naming `line`, saying `said` (the quote of the
    // line comes before its full stop), quoting the line as written, and
    // leaves no file.
    void expectRefusal(const QByteArray &bytes, int line, const QString &said)
    {
        const auto result = run(listing(bytes));
        ASSERT_EQ(result.status, import::ImportResult::Status::Failed) << log.text.right(300).toStdString();
        EXPECT_EQ(result.line, line) << result.message.toStdString();
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(line) + u": "_s))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(said.endsWith(u'.') ? said.chopped(1) : said))
            << result.message.toStdString();
        // (A control byte is no character a message shows.)
        QString written;
        for (const QChar c : QString::fromUtf8(bytes).split(u'\n').value(line - 1).trimmed())
            if ((c.isPrint() && c != QChar::ReplacementCharacter) || c == u'\t')
                written += c;
        if (!written.isEmpty())
            EXPECT_TRUE(result.message.contains(core::QuotedStart(written) + u'"')) << result.message.toStdString();
        EXPECT_TRUE(gameFiles().isEmpty());
    }
};

QByteArray Edited(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
    return bytes.replace(from, to);
}

TEST_F(BrennStrictLines, Utf8WithoutAMarkIsReadAsUtf8)
{
    QByteArray bytes = Edited(fixture(), "      Nothing happens.", "      D\xC3\xA9j\xC3\xA0 vu.");
    bytes = Edited(bytes, "      A small key.", "      A small cl\xC3\xA9.");
    const auto result = run(listing(bytes));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 0"_s).toString(), u"D\u00e9j\u00e0 vu."_s);
    EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString(), u"A small cl\u00e9."_s);
    EXPECT_TRUE(log.text.contains(u"fixture.unb is read as UTF-8 text."_s)) << log.text.toStdString();
}

TEST_F(BrennStrictLines, AListingInTwoEncodingsIsRefusedNamingTheLine)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        int line;
        const char16_t *why;
    } cases[] = {
        {"UTF-8 letters and a stray byte",
         Edited(Edited(fixture(), "      Nothing happens.", "      D\xC3\xA9j\xC3\xA0 vu."), "      A narrow passage.",
                "      A narrow caf\xE9."),
         33, u"holds the byte 0xE9, which is not UTF-8, though the file's other letters beyond ASCII are UTF-8"},
        {"a UTF-8 mark over Windows-1252", "\xEF\xBB\xBF" + Edited(fixture(), "      A small key.", "      A small cl\xE9."),
         27, u"holds the byte 0xE9, which is not UTF-8, though the file starts with the UTF-8 byte-order mark"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = run(listing(c.bytes));
        ASSERT_EQ(result.status, import::ImportResult::Status::Failed);
        EXPECT_EQ(result.line, c.line);
        EXPECT_TRUE(result.message.startsWith(u"Line "_s + QString::number(c.line) + u": the line "_s
                                              + QString::fromUtf16(c.why)))
            << result.message.toStdString();
        EXPECT_TRUE(gameFiles().isEmpty());
    }
    // All Windows-1252 is Windows-1252 still.
    const auto ansi = run(listing(Edited(fixture(), "      A small key.", "      A small cl\xE9.")));
    ASSERT_TRUE(ansi.ok()) << ansi.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 1"_s).toString(), u"A small cl\u00e9."_s);
}

// A line its section cannot take is refused, naming it: none is skipped,
// and no entry's lines join the entry before.
TEST_F(BrennStrictLines, ALineItsSectionCannotTakeIsRefused)
{
    const DamagedLine cases[] = {
        {"junk in the response table", "    :               OK\r\n", "    :               OK\r\njunk here\r\n", 10,
         u"this line is none of the response table's lines"},
        {"a condact before the first header", "0000: GET  LAMP\r\n", "    :               AT 0\r\n0000: GET  LAMP\r\n", 6,
         u"a condact line before the table's first entry header"},
        {"an entry header out of turn", "0001: I    _\r\n", "0005: I    _\r\n", 10,
         u"the entry header 0005 comes where 0001 is expected"},
        {"an entry without condacts", "0001: I    _\r\n    :               INVEN\r\n", "0001: I    _\r\n", 10,
         u"the entry I _ has no condact line"},
        {"an entry number past the highest", "0000: GET  LAMP\r\n", "40000: GET  LAMP\r\n", 6,
         u"The entry number \"40000\" is not a whole number from 0 to 32767."},
        {"text before the first object", "\r\n0000: Object 0\r\n", "\r\n      Stray.\r\n0000: Object 0\r\n", 24,
         u"a line of text before the section's first entry header"},
        {"an object without text", "0000: Object 0\r\n      A brass lamp.\r\n", "0000: Object 0\r\n", 24,
         u"Object 0 has no line of text"},
        {"an object twice", "0001: Object 1\r\n", "0000: Object 0\r\n", 26, u"Object 0 comes again (first at line 24)"},
        {"fewer locations than the count", "There are 2 Locations.", "There are 3 Locations.", 34,
         u"The locations hold 2 entries, not the 3 that line 28 announces."},
        {"junk among the connections", "      N    to 1\r\n", "      N    to 1\r\nstray words\r\n", 44,
         u"this line is none of the connections' lines"},
        {"an exit twice", "      N    to 1\r\n", "      N    to 1\r\n      N    to 1\r\n", 44,
         u"the exit N of location 0 comes again"},
        {"an exit to a location the listing lacks", "      N    to 1\r\n", "      N    to 7\r\n", 43,
         u"location 7, which the listing does not hold"},
        {"a location without its connections line", "0001: Connections from 1\r\n", "", 45,
         u"location 1 has no line \"Connections from 1\""},
        {"junk in the vocabulary", "0000: Word  20: GET\r\n", "0000: Word  20: GET\r\nstray\r\n", 49,
         u"this line is none of the vocabulary's lines"},
        {"a word twice", "0000: Word  20: GET\r\n", "0000: Word  20: GET\r\n0000: Word  20: GET\r\n", 49,
         u"the word GET (20) comes again (first at line 48)"},
        {"an object's start twice", "0001: Object   1 is initially carried.\r\n",
         "0001: Object   1 is initially carried.\r\n0001: Object   1 is initially carried.\r\n", 57,
         u"object 1 comes again (first at line 56)"},
        {"an object without its start", "0001: Object   1 is initially carried.\r\n", "", 56,
         u"object 1 has no line"},
        {"a start in a room the listing lacks", "in room 0.", "in room 9.", 55,
         u"location 9, which the listing does not hold"},
        {"an object's word for an object the listing lacks", "0001: Object   1 named KEY", "0001: Object   5 named KEY", 58,
         u"object 5, which the listing does not hold"},
        {"junk among the object words", "0001: Object   1 named KEY\r\n", "0001: Object   1 named KEY\r\nstray\r\n", 59,
         u"this line is none of the object words' lines"},
        {"a graphics record without its END", "      WIBBLE   1\r\n      END\r\n", "      WIBBLE   1\r\n", 200,
         u"graphics record 1 (line 189) has no END line before this line."},
        {"a graphics record twice", "0000  Location 2 graphics flag:", "0000  Location 1 graphics flag:", 201,
         u"graphics record 1 comes again (first at line 189)."},
        {"a graphics record after the last", "      PLOT   i 0 0\r\n      END\r\n",
         "      PLOT   i 0 0\r\n      END\r\n      END\r\n", 205, u"the listing goes on after its last graphics record"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(Edited(fixture(), c.from, c.to), c.line, QString::fromUtf16(c.said));
    }
}

// A condact parameter that is no number the engine holds or is out of its
// condact's range, an entry's word or a word parameter the listing's word
// list lacks, and a control byte in a text are refused, naming the line.
TEST_F(BrennStrictLines, DamagedParametersWordsAndTextsAreRefusedNamingTheLine)
{
    const QByteArray present = "    :               PRESENT 0\r\n";
    const auto condact = [](const QByteArray &text) { return "    :               " + text + "\r\n"; };
    const DamagedLine cases[] = {
        {"a word for a number", present, condact("PRESENT abc"), 7,
         u"the condact \"PRESENT abc\" cannot be read: Invalid number for parameter 1."},
        {"a hexadecimal number", present, condact("PRESENT 0x1F"), 7, u"Invalid number for parameter 1."},
        {"an exponent", present, condact("PRESENT 1e3"), 7, u"Invalid number for parameter 1."},
        {"a negative object", present, condact("PRESENT -1"), 7, u"Parameter cannot be < 0."},
        {"a negative flag", "    :               SET 11\r\n", condact("SET -15"), 19,
         u"the condact \"SET -15\" cannot be read: Parameter cannot be < 0."},
        {"a flag past the Brenn flags", "    :               SET 11\r\n", condact("SET 33"), 19,
         u"Invalid number for parameter 1: a Brenn adventure has flags 0 to 32."},
        {"a number past 16 bits", present, condact("PRESENT 65536"), 7, u"Invalid number for parameter 1."},
        {"a number past its columns", present, condact("PRESENT 99999999999999999999"), 7,
         u"Invalid number for parameter 1."},
        {"a parameter past column 36", present, condact("PRESENT         0"), 7, u"runs on past column 36"},
        {"two condacts on a line", present, condact("PRESENT 0 OK"), 7, u"More parameters than PRESENT takes."},
        {"no condact at all", present, condact("PRESNT 0"), 7, u"Invalid Condition/Action."},
        {"a word parameter the listing lacks", "    :               MESSAGE 0\r\n", condact("PREP ONTO"), 13,
         u"the condact \"PREP ONTO\" cannot be read: ONTO is an invalid word."},
        {"an entry's word the listing lacks", "0000: Word  20: GET\r\n", "", 6,
         u"the entry GET LAMP uses the word GET, which the listing's vocabulary does not hold"},
        {"a NUL byte in a text", "      A brass lamp.\r\n", QByteArray("      A brass\0lamp.\r\n", 21), 25,
         u"the line of text holds the control byte 0x00"},
        {"an end-of-file byte in a text", "      A brass lamp.\r\n", "      A brass\x1Alamp.\r\n", 25,
         u"the line of text holds the control byte 0x1A"},
        {"a form-feed line in a text", "      A brass lamp.\r\n", "      A brass lamp.\r\n\f\r\n", 26,
         u"the line of text holds the control byte 0x0C"},
        // Bytes Windows-1252 leaves undefined are no letters either.
        {"a byte 0x81 in a text", "      A brass lamp.\r\n", "      A brass\x81lamp.\r\n", 25,
         u"the line of text holds the control byte 0x81"},
        {"a byte 0x8D in a text", "      A brass lamp.\r\n", "      A brass\x8Dlamp.\r\n", 25,
         u"the line of text holds the control byte 0x8D"},
        {"an exit past any location", "      N    to 1\r\n", "      N    to 99999\r\n", 43,
         u"The destination of an exit \"99999\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(Edited(fixture(), c.from, c.to), c.line, QString::fromUtf16(c.said));
    }
    // A message, object or location the listing lacks is refused at the line
    // of its condact, quoted as written, as Verify would name it.
    const auto refused = run(listing(Edited(Edited(fixture(), present, condact("PRESENT 7")),
                                            "    :               OK\r\n", condact("MESSAGE 9"))));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.line, 7);
    EXPECT_EQ(refused.message, u"Line 7: the entry GET LAMP of process 0: PRESENT 7: Invalid number for parameter 1 "_s
                               u"(no object 7): \"    :               PRESENT 7\""_s);
}

// What Verify would name in the rows the listing gives is refused at the
// line the row came from, quoted as written: a word numbered outside 2 to
// 254, a tag the adventure does not define in the system message the
// listing keeps as written, a condact naming a row the listing lacks.
TEST_F(BrennStrictLines, WhatVerifyWouldNameIsRefusedAtItsLine)
{
    const DamagedLine cases[] = {
        {"a word numbered 1", "0000: Word  60: INTO\r\n", "0000: Word  60: INTO\r\n0000: Word   1: XYZZY\r\n", 55,
         u"the word XYZZY is numbered 1, outside 2 to 254, the numbers a word has (0, 1 and 255 are the reserved "
         u"words'): \"0000: Word   1: XYZZY\""},
        {"a word numbered 255", "0000: Word  60: INTO\r\n", "0000: Word  60: INTO\r\n0000: Word 255: XYZZY\r\n", 55,
         u"the word XYZZY is numbered 255, outside 2 to 254"},
        // Every export writes Windows-1252, which holds no Greek letter.
        {"a word no export writes", "0000: Word  60: INTO\r\n",
         "0000: Word  60: INTO\r\n0000: Word  61: \xCE\x9B\xCE\xA5\xCE\xA1\xCE\x91\r\n", 55,
         u"the word \u039b\u03a5\u03a1\u0391 (Noun 61) holds the letter \u039b, which the export's code page "
         u"(Windows-1252) cannot hold: \"0000: Word  61: \u039b\u03a5\u03a1\u0391\""},
        {"a tag no adventure defines", "      xxxxxxKept &amp; as is\r\n", "      xxxxxxKept <ZZZ> as is\r\n", 106,
         u"system message 22, its text at \"<ZZZ>\": Invalid Tag: <ZZZ>."},
        // A direction the vocabulary lacks is word 255, which no sentence's verb is.
        {"an exit the vocabulary lacks", "      N    to 1\r\n", "      NE   to 1\r\n", 43,
         u"Locations, location 0, Combined Exits: the exit to location 1 is word 255, the \"_\" of no word: no "
         u"sentence takes it"},
        {"a message the listing lacks", "    :               OK\r\n", "    :               MESSAGE 9\r\n", 9,
         u"the entry GET LAMP of process 0: MESSAGE 9: Invalid number for parameter 1 (no message 9): "
         u"\"    :               MESSAGE 9\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusal(Edited(fixture(), c.from, c.to), c.line, QString::fromUtf16(c.said));
    }
}

// Two equal lines one after the other may be meant (two NEWLINEs, a stroke
// drawn twice) or one written twice by mistake: the listing counts neither,
// so both are read as written and the second is named in the status.
TEST_F(BrennStrictLines, ALineRepeatingTheOneBeforeIsReadAndNamed)
{
    const struct
    {
        const char *what;
        QByteArray from, to;
        int line;
    } cases[] = {
        {"a condact line", "    :               GET 0\r\n", "    :               GET 0\r\n    :               GET 0\r\n", 9},
        {"a text line", "      A brass lamp.\r\n", "      A brass lamp.\r\n      A brass lamp.\r\n", 26},
        {"a drawing command", "      AMOVE    10 20\r\n", "      AMOVE    10 20\r\n      AMOVE    10 20\r\n", 192},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = run(listing(Edited(fixture(), c.from, c.to)), gamePath(u"Repeat%1.tqx"_s.arg(++made)));
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        EXPECT_TRUE(log.text.contains(u"Line "_s + QString::number(c.line) + u": the same as line "_s
                                      + QString::number(c.line - 1) + u"; both are read, as written."_s))
            << log.text.toStdString();
        core::CloseDatabase();
    }
    const auto whole = run(listing(fixture()), gamePath(u"Whole.tqx"_s));
    ASSERT_TRUE(whole.ok()) << whole.message.toStdString();
    EXPECT_FALSE(log.text.contains(u"the same as line"_s));
}

// A TAB in a text is the tab tag, which the engine shows as the gap to the
// next tab stop; the status names the line.
TEST_F(BrennStrictLines, ATabInATextIsTheTabTagNamedAtItsLine)
{
    const auto result = run(listing(Edited(fixture(), "      A brass lamp.\r\n", "      Lens:\tglass\tand brass.\r\n")));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT objdesc FROM Objects WHERE objnum = 0"_s).toString(), u"Lens:<tab>glass<tab>and brass."_s);
    EXPECT_TRUE(log.text.contains(u"Line 25: a TAB in the text is stored as the tag <tab>"_s)) << log.text.toStdString();
}

// Past entry 9999 a header's number has five digits: it is a header still,
// and each entry keeps its own condacts.
TEST_F(BrennStrictLines, FiveDigitEntryNumbersAreHeaders)
{
    QByteArray bytes = fixture();
    for (const auto &[from, to] : std::initializer_list<std::pair<QByteArray, QByteArray>>{
             {"0000: GET  LAMP", "9999: GET  LAMP"}, {"0001: I    _", "10000: I    _"},
             {"0002: PUT  INTO", "10001: PUT  INTO"}, {"0003: *    _", "10002: *    _"}, {"0004: _    _", "10003: _    _"}})
        bytes = Edited(bytes, from, to);
    const auto result = run(listing(bytes));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE w1 = 'GET' AND w2 = 'LAMP'"_s).toString(),
              u"PRESENT 0 GET 0 OK "_s);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE w1 = 'I' AND w2 = '_'"_s).toString(), u"INVEN "_s);
    EXPECT_EQ(scalar(u"SELECT CondActs FROM ProcessTables WHERE w1 = 'PUT' AND w2 = 'INTO'"_s).toString(),
              u"MESSAGE 0 DONE "_s);
    EXPECT_EQ(scalar(u"SELECT count(*) FROM ProcessTables WHERE estype = 1"_s).toInt(), 2);
}

} // namespace
} // namespace orvix::test
