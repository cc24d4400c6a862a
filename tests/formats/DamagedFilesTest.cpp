// Good files of the Orv extract, the PC Orv and ACE sources and the
// program's export file damaged one line at a time: each damage is refused
// naming its line (or the block it breaks) and leaves the open adventure as
// it was, or, where the file still holds the same game, reads as that game.

#include "DamagedFilesFixture.h"

#include <QRandomGenerator>

using namespace Qt::Literals::StringLiterals;
using namespace orvix;
using namespace orvix::test;
using namespace orvix::test::damaged;

namespace {

TEST_F(DamagedFilesTest, EachDamageIsRefusedNamingItsLine)
{
    const struct
    {
        Kind kind;
        const char *what;
        Edit edit;
        const char16_t *said;
    } cases[] = {
        {Kind::Extract, "messages and system messages swapped", Swap(u"MESSAGES"_s, u"SYSTEM MESSAGES"_s, u"LOCATIONS"_s),
         u"the section SYSTEM MESSAGES comes where the section MESSAGES is expected"},
        {Kind::Extract, "a UDG line dropped", Drop(u"static char udg_bits[] = {"_s, 3),
         u"the block ends here with \"};\" before its last glyph"},
        {Kind::Extract, "a font line duplicated", Duplicate(u"static char font_bits_0[] = {"_s, 17),
         u"the block ends here with \"};\", yet this line goes on"},
        {Kind::Extract, "a system message's header duplicated", Duplicate(u"System Message  18"_s),
         u"the entry line of System Message 18 comes again"},
        {Kind::Extract, "a text line dropped", Drop(u"Message   2"_s, 1), u"the entry Message 2 of line"},
        {Kind::Extract, "a message twice",
         [](QStringList &l) {
             const qsizetype at = l.indexOf(u"Message   2"_s);
             l.insert(at + 3, u"Message   2"_s);
             l.insert(at + 4, u"Again."_s);
             l.insert(at + 5, QString());
         },
         u"Message 2 comes again (first at line"},
        {Kind::Extract, "a word for a number", Replace(u"                 PRESENT        2"_s, u"                 PRESENT      two"_s),
         u"Condact (PRESENT) has two where its parameter 1 must be a number"},
        {Kind::Extract, "a word type misspelt", Replace(u"GET     20 Verb"_s, u"GET     20 Verbb"_s),
         u"the word type \"Verbb\" is none of"},
        {Kind::Extract, "a word number above 255", Replace(u"GET     20 Verb"_s, u"GET    300 Verb"_s),
         u"the word number 300 is outside 0 to 255"},
        {Kind::Extract, "a negative message number", Replace(u"Message   2"_s, u"Message  -3"_s),
         u"Message number -3 is outside 0 to 32767"},
        {Kind::Extract, "a stray line between messages",
         [](QStringList &l) { l.insert(l.indexOf(u"Message   3"_s), u"stray words"_s); },
         u"this line is no line of the section MESSAGES"},
        {Kind::Extract, "a word written twice", Duplicate(u"GET     20 Verb"_s),
         u"the word GET of type Verb comes again (first at line"},
        {Kind::Extract, "the underline of Vocabulary twice", Duplicate(u"Vocabulary"_s, 1),
         u"the underline of the header Vocabulary comes again"},
        {Kind::Extract, "the header Vocabulary twice", Duplicate(u"Vocabulary"_s),
         u"the header of the section Vocabulary comes again"},
        {Kind::Extract, "an exit to a location the file lacks",
         Replace(u"Location   0:  NORTH   1"_s, u"Location   0:  NORTH  99"_s),
         u"the exit leads to location 99, which the file does not hold"},
        {Kind::Extract, "an object starts at a location the file lacks", Replace(u"Objeto   1  2"_s, u"Objeto   1  7"_s),
         u"the object starts at location 7, which the file does not hold"},
        {Kind::PcOrv, "an unknown word type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Bogus"_s),
         u"the word type \"Bogus\" is none of"},
        {Kind::PcOrv, "a word type cut short", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Adj"_s),
         u"the word type \"Adj\" is none of"},
        {Kind::PcOrv, "a word without its type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3"_s),
         u"the word SMALL has no type"},
        {Kind::Ace, "a word written twice", Duplicate(u"SMALL     3   Adjective"_s),
         u"the word SMALL of type Adjective comes again (first at damaged.txt line"},
        {Kind::Ace, "an unknown word type", Replace(u"SMALL     3   Adjective"_s, u"SMALL 3 Bogus"_s),
         u"the word type \"Bogus\" is none of"},
        {Kind::ExportFile, "a count of exits that disagrees with the exits",
         Replace(u"1|numericexits|2 1"_s, u"1|numericexits|2 1 3 0"_s),
         u"the row of table Locations that starts here gives numexits 2, yet numericexits holds 4 numbers"},
        {Kind::ExportFile, "a count of condacts that disagrees with the condacts", Replace(u"6|numcas|2"_s, u"6|numcas|3"_s),
         u"the row of table ProcessTables that starts here gives numcas 3, yet numericcondacts holds 2 numbers"},
        {Kind::ExportFile, "an entry numbered past the limit", Replace(u"6|canum|1"_s, u"6|canum|32768"_s),
         u"Table ProcessTables: the entry GET _ of process 0 would be entry number 32768, past 32767"},
        {Kind::ExportFile, "an object's noun dropped", Drop(u"4|objnumnoun|50"_s),
         u"the row of table Objects that starts here lacks the field(s) objnumnoun"},
        {Kind::ExportFile, "an entry's condacts dropped", Drop(u"6|numericcondacts|245 265"_s),
         u"lacks the field(s) numericcondacts"},
        {Kind::ExportFile, "a glyph with a word", Replace(u"33|CharVals|0 0 0 0 0 0 0 0"_s, u"33|CharVals|1 2 three 4"_s),
         u"a glyph holds eight bytes, not 4"},
        {Kind::ExportFile, "a glyph byte above 255",
         Replace(u"33|CharVals|0 0 0 0 0 0 0 0"_s, u"33|CharVals|300 0 0 0 0 0 0 0"_s), u"\"300\" is no byte"},
        {Kind::ExportFile, "an unknown drawing command", Replace(u"34|DrawString|"_s, u"34|DrawString|FROB 1 2 END"_s),
         u"Invalid command: FROB"},
        {Kind::ExportFile, "a word for an exit", Replace(u"1|numericexits|2 1"_s, u"1|numericexits|NORTH 1"_s),
         u"hold \"NORTH\" where a word number"},
        {Kind::ExportFile, "a word type of 9", Replace(u"8|voctypen|0"_s, u"8|voctypen|9"_s), u"not a whole number from 0 to 7"},
        {Kind::ExportFile, "a weight with a fraction", Replace(u"4|objweight|"_s, u"4|objweight|1.7"_s),
         u"\"1.7\" is not a whole number"},
        {Kind::ExportFile, "a field twice in a row",
         [](QStringList &l) { l.insert(l.indexOf(u"2|msgnum|1"_s) + 2, u"2|msgmsg|Twice."_s); },
         u"the field msgmsg comes again in the row that starts at line"},
    };
    QHash<Kind, QStringList> goodFiles;
    for (const Kind kind : {Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace})
        goodFiles.insert(kind, good(kind));
    static const QRegularExpression namedLine(u"^Line ([0-9]+): |^damaged.txt line [0-9]+: "_s);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines = goodFiles.value(c.kind);
        c.edit(lines);
        RecordingReporter r;
        const auto result = import(c.kind, lines, r);
        if (result.ok()) {
            ADD_FAILURE() << "read";
            takeImported();
            continue;
        }
        EXPECT_TRUE(result.message.contains(QString::fromUtf16(c.said))) << result.message.toStdString();
        const auto m = namedLine.match(result.message);
        EXPECT_TRUE(m.hasMatch()) << result.message.toStdString();
        // The status names the refused line, with its number.
        EXPECT_TRUE(r.status.contains(result.message.left(200))) << r.status.toStdString();
        expectAsItWas();
    }
}

// A file that is valid UTF-8 and holds letters beyond ASCII is UTF-8,
// without a byte-order mark, in both formats (an export file that names
// no encoding, as those written before it named one).
TEST_F(DamagedFilesTest, Utf8WithoutAMarkIsReadAsUtf8)
{
    for (const Kind kind : {Kind::Extract, Kind::ExportFile}) {
        SCOPED_TRACE(int(kind));
        QByteArray bytes = (WithoutEncodingLine(good(kind)).join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
        ASSERT_TRUE(bytes.contains("You cannot go that way."));
        bytes.replace("You cannot go that way.", "Caf\xC3\xA9 is closed.");
        RecordingReporter r;
        const auto result = read(kind, writeFile(tempPath(u"src/utf8.txt"_s), bytes), r);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << r.status.toStdString();
        EXPECT_EQ(scalar(u"SELECT msgmsg FROM Messages WHERE msgnum = 1"_s).toString(), u"Café is closed."_s);
        EXPECT_TRUE(r.status.contains(u"utf8.txt is read as UTF-8 text."_s)) << r.status.toStdString();
        takeImported();
    }
}

// A varied adventure on the open one, grown by a fixed random script: words
// of every kind, locations with exits, objects with words, starts, weights
// and attributes, messages long enough to wrap, and process entries whose
// condacts name them.
} // namespace

void damaged::GrowVariedAdventure(quint32 seed, AddEntry addEntry)
{
    auto &db = core::AdventureConnection();
    QRandomGenerator random(seed);
    const auto pick = [&random](int low, int high) { return random.bounded(low, high + 1); };
    int index = db.scalar(u"SELECT max(vocindex) + 1 FROM Vocabulary"_s).toInt();
    const struct
    {
        const char16_t *word;
        int number, type;
        const char16_t *name;
    } words[] = {{u"OPEN", 40, 0, u"Verb"},  {u"UNLOC", 41, 0, u"Verb"}, {u"EAT", 42, 0, u"Verb"},
                 {u"KEY", 60, 2, u"Noun"},   {u"DOOR", 61, 2, u"Noun"},  {u"APPLE", 62, 2, u"Noun"},
                 {u"RED", 10, 3, u"Adjective"}, {u"OLD", 11, 3, u"Adjective"}, {u"GENTL", 12, 1, u"Adverb"},
                 {u"OVER", 20, 4, u"Preposition"}};
    for (const auto &w : words)
        db.execute(u"INSERT INTO Vocabulary (vocindex, vocnum, Word, voctypen, voctype) VALUES (?, ?, ?, ?, ?)"_s,
                   {index++, w.number, QString::fromUtf16(w.word), w.type, QString::fromUtf16(w.name)});
    const QStringList exitWords{u"N"_s, u"S"_s, u"E"_s, u"W"_s, u"U"_s, u"D"_s};
    const int locations = 7;
    for (int l = 3; l < locations; ++l) {
        QStringList items, numbers;
        for (int e = pick(0, 3); e > 0; --e) {
            const int w = pick(0, 5);
            const QString to = QString::number(pick(0, locations - 1));
            items << exitWords.at(w) << to;
            numbers << QString::number(w + 2) << to;
        }
        db.execute(u"INSERT INTO Locations (locnum, locdesc, locshortdesc, numexits, exits, numericexits, picloc, "
                   u"pickey, picgraphic, oldpicloc) VALUES (?, ?, ?, ?, ?, ?, '', '', 1, ' ')"_s,
                   {l, u"Room "_s + QString::number(l) + u" has walls of stone and a floor of worn red brick, "_s
                           + u"with a draught from somewhere above."_s,
                    u"Room "_s + QString::number(l) + u'.', int(items.size()), items.join(u' '), numbers.join(u' ')});
    }
    const int firstMessage = db.scalar(u"SELECT max(msgnum) + 1 FROM Messages"_s).toInt();
    for (int m = firstMessage; m < firstMessage + 3; ++m)
        db.execute(u"INSERT INTO Messages (msgnum, msgmsg) VALUES (?, ?)"_s,
                   {m, u"Message "_s + QString::number(m) + u" tells a longer story, one that runs past the width "_s
                           + u"of a line so that the writers wrap it."_s});
    const struct
    {
        const char16_t *noun;
        int nounNumber;
        const char16_t *adjective;
        int adjectiveNumber;
    } things[] = {{u"KEY", 60, u"OLD", 11}, {u"DOOR", 61, u"RED", 10}, {u"APPLE", 62, u"_", 255}};
    const int firstObject = db.scalar(u"SELECT max(objnum) + 1 FROM Objects"_s).toInt();
    for (int o = 0; o < 3; ++o) {
        const int at = std::array{pick(0, locations - 1), 252, 253, 254}[size_t(pick(0, 3))];
        const int attr = pick(0, 3);
        db.execute(u"INSERT INTO Objects (objnum, objdesc, objnoun, objnumnoun, objadject, objnumadject, objlocdesc, "
                   u"objloc, objweight, objattr, objattrn) VALUES (?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"_s,
                   {firstObject + o, u"A thing "_s + QString::number(o) + u'.', QString::fromUtf16(things[o].noun),
                    things[o].nounNumber, QString::fromUtf16(things[o].adjective), things[o].adjectiveNumber, at,
                    pick(0, 20), QStringList{QString(), u"C"_s, u"WR"_s, u"CWR"_s}.at(attr), attr});
    }
    const QStringList verbs{u"OPEN"_s, u"UNLOC"_s, u"EAT"_s, u"GET"_s};
    const QStringList nouns{u"KEY"_s, u"DOOR"_s, u"APPLE"_s, u"_"_s};
    const QList<int> verbNumbers{40, 41, 42, 20}, nounNumbers{60, 61, 62, 255};
    int canum = db.scalar(u"SELECT max(canum) + 1 FROM ProcessTables"_s).toInt();
    for (int e = 0; e < 6; ++e) {
        QStringList condacts;
        for (int c = pick(1, 4); c > 0; --c) {
            switch (pick(0, 6)) {
            case 0: condacts << u"PRESENT "_s + QString::number(firstObject + pick(0, 2)); break;
            case 1: condacts << u"AT "_s + QString::number(pick(0, locations - 1)); break;
            case 2: condacts << u"MESSAGE "_s + QString::number(firstMessage + pick(0, 2)); break;
            case 3: condacts << u"PLUS "_s + QString::number(pick(100, 200)) + u' ' + QString::number(pick(1, 9)); break;
            case 4: condacts << u"NOUN2 "_s + nouns.at(pick(0, 2)); break;
            case 5: condacts << u"ADJECT1 RED"_s; break;
            default: condacts << u"GOTO "_s + QString::number(pick(0, locations - 1)); break;
            }
        }
        condacts << QStringList{u"DONE"_s, u"DESC"_s, u"OK"_s}.at(pick(0, 2));
        const int v = pick(0, 3), n = pick(0, 3);
        addEntry(canum++, pick(0, 2), verbs.at(v), nouns.at(n), verbNumbers.at(v), nounNumbers.at(n),
                              condacts.join(u' '));
    }
}

namespace {

enum class Damage { Drop, Double, Swap, Cut, Padded };

// The line with a 0 written before its first number, as a number a column
// wider reads ("GET     020 Verb"); empty when the line holds no number.
QString Padded(const QString &line)
{
    for (qsizetype i = 0; i < line.size(); ++i)
        if (line.at(i).isDigit() && (i == 0 || !line.at(i - 1).isLetterOrNumber()))
            return line.left(i) + u'0' + line.mid(i);
    return QString();
}

// Each number of a dump's values as a number: a number read whole is the
// same number with a 0 before it.
DatabaseDump NumbersWhole(DatabaseDump dump)
{
    static const QRegularExpression padded(u"(?<![0-9A-Za-z])0+(?=[0-9])"_s);
    for (auto &[table, rows] : dump) {
        for (DumpRow &row : rows)
            for (auto &[column, value] : row)
                value.remove(padded);
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

// Two equal condact lines one after the other may be meant (two NEWLINEs)
// or one written twice by mistake: the extract's reader takes both and names
// the second in the status, and a good file draws no such line.
TEST_F(DamagedFilesTest, AnExtractConditionLineWrittenTwiceIsNamed)
{
    const QStringList lines = good(Kind::Extract);
    RecordingReporter whole;
    ASSERT_TRUE(import(Kind::Extract, lines, whole).ok()) << whole.status.toStdString();
    EXPECT_FALSE(whole.status.contains(u"the same as line"_s)) << whole.status.toStdString();
    takeImported();
    const qsizetype table = lines.indexOf(u"RESPONSE TABLE"_s);
    ASSERT_GE(table, 0);
    qsizetype at = table;
    while (at < lines.size() && !lines.at(at).startsWith(QString(17, u' ')))
        ++at;
    ASSERT_LT(at, lines.size()) << "no condact line of its own in the response table";
    EXPECT_TRUE(importsWithLineDoubled(lines, at));
}

// Every line of a good file of each reader, from a varied adventure, is
// dropped, written twice, swapped with the next, given a 0 before its first
// number (a number a column off) and the file cut after it:
// each case is refused naming a line, with the open adventure as it was, or
// it reads as the same game. Each format is swept in four parts, so that
// parallel runs spread them.
class DamagedFilesSweep : public DamagedFilesTest,
                          public ::testing::WithParamInterface<std::tuple<Kind, Damage, int>>
{
protected:
    static constexpr int Parts = 4;

    static DatabaseDump sameGameForm(DatabaseDump dump)
    {
        dump.erase(u"adventure"_s);
        // Rows in any order: a word's place in the vocabulary is its number and type.
        for (auto &[table, rows] : dump) {
            for (DumpRow &row : rows)
                if (table == u"vocabulary"_s)
                    row.erase(u"vocindex"_s);
            std::sort(rows.begin(), rows.end());
        }
        return dump;
    }
};

// The section of a source's line: the last keyword line before it.
QString SourceSection(const QStringList &lines, qsizetype at)
{
    static const QStringList keywords{u"/CTL"_s, u"/VOC"_s, u"/STX"_s, u"/MTX"_s, u"/OTX"_s,
                                      u"/LTX"_s, u"/CON"_s, u"/OBJ"_s, u"/PRO"_s};
    for (qsizetype i = at; i >= 0; --i)
        for (const QString &k : keywords)
            if (lines.at(i).startsWith(k) && i != at)
                return k;
    return QString();
}

// Lines whose loss no reader can see: nothing counts them, and the lines
// around them read the same without them. Empty when the line's loss shows.
QString UnseenLoss(Kind kind, const QStringList &lines, qsizetype at)
{
    const QString &l = lines.at(at);
    if (kind == Kind::Extract) {
        qsizetype section = at;
        while (section > 0 && lines.at(section) != QString(74, u'-'))
            --section;
        const QString header = section + 3 < lines.size() ? lines.at(section + 3) : QString();
        if (section == 0)
            return u"the general data: each line a setting of its own, none required"_s;
        if (header == u"Vocabulary"_s)
            return u"a word: the extract holds no count of its words"_s;
        if (header == u"CONNECTIONS"_s)
            return u"an exit: the extract holds no count of a location's exits"_s;
        if (header == u"RESPONSE TABLE"_s || header.startsWith(u"PROCESS "_s))
            return u"a condact line or an entry: the extract holds no count of them"_s;
        if (header == u"GRAPHICS DATA"_s)
            return u"a picture: one per location, none required"_s;
        if (l.startsWith(u"; "_s) || l == u":"_s)
            return u"a comment"_s;
        return QString();
    }
    if (kind == Kind::PcOrv || kind == Kind::Ace) {
        const QString section = SourceSection(lines, at);
        if (l.startsWith(u';') || l.startsWith(u'#'))
            return u"a comment"_s;
        if (section == u"/VOC"_s)
            return u"a word: the source holds no count of its words"_s;
        if (QStringList{u"/STX"_s, u"/MTX"_s, u"/OTX"_s, u"/LTX"_s}.contains(section) && !l.startsWith(u'/'))
            return u"a line of a text: the source holds no count of a text's lines"_s;
        if (section == u"/CON"_s && !l.startsWith(u'/'))
            return u"an exit: the source holds no count of a location's exits"_s;
        if (section == u"/PRO"_s && l.startsWith(u' '))
            return u"a condact line: the source holds no count of an entry's condacts"_s;
        if (section == u"/PRO"_s && at + 1 < lines.size() && lines.at(at + 1).isEmpty() && lines.at(at - 1).isEmpty())
            return u"an entry of one line: the source holds no count of a process's entries"_s;
        const qsizetype next = lines.indexOf(QRegularExpression(u"/.*"_s), at + 1); // an exact match
        static const QRegularExpression keyword(u"^/[A-Z]"_s), number(u"^/[0-9]+$"_s);
        if (number.match(l).hasMatch() && next > 0 && keyword.match(lines.at(next)).hasMatch()
            && section != u"/CON"_s)
            return u"the header of a section's last text: its text joins the one before, and nothing counts the "
                   u"texts"_s;
    }
    return QString();
}

// Whether the status of a damaged read names a line of the file in a
// finding that the status of the whole file does not hold.
bool NamesANewLine(const QString &wholeStatus, const QString &status)
{
    static const QRegularExpression finding(u"damaged.txt line [0-9]+[^\\r\\n]*"_s);
    QSet<QString> before;
    for (auto it = finding.globalMatch(wholeStatus); it.hasNext();)
        before.insert(it.next().captured().section(u':', 1));
    for (auto it = finding.globalMatch(status); it.hasNext();)
        if (!before.contains(it.next().captured().section(u':', 1)))
            return true;
    return false;
}

// Damage no reader can see, for want of anything in the format that counts
// or orders these lines: two lines that trade places among an entry's
// condacts, a location's exits or a source's texts read as another game that
// is as valid. (A line written twice there is named in the status.) Empty
// for every other line.
QString UnseenSwap(Kind kind, Damage damage, const QStringList &lines, qsizetype at)
{
    if (damage != Damage::Swap)
        return QString();
    if (kind == Kind::Extract) {
        qsizetype section = at;
        while (section > 0 && lines.at(section) != QString(74, u'-'))
            --section;
        const QString header = section + 3 < lines.size() ? lines.at(section + 3) : QString();
        if (header == u"RESPONSE TABLE"_s || header.startsWith(u"PROCESS "_s))
            return u"an entry's condacts"_s;
        if (header == u"CONNECTIONS"_s)
            return u"a location's exits"_s;
        if (lines.at(at).startsWith(u" 0x"_s))
            return u"a glyph's bytes"_s;
        return QString();
    }
    if (kind == Kind::PcOrv || kind == Kind::Ace) {
        const QString section = SourceSection(lines, at);
        if (QStringList{u"/STX"_s, u"/MTX"_s, u"/OTX"_s, u"/LTX"_s}.contains(section))
            return u"a text's lines"_s;
        if (section == u"/CON"_s)
            return u"a location's exits"_s;
        if (section == u"/PRO"_s)
            return u"an entry's condacts"_s;
    }
    return QString();
}

TEST_P(DamagedFilesSweep, EachLineDamagedIsRefusedOrTheSameGame)
{
    const auto [kind, damage, part] = GetParam();
    const QStringList lines = good(kind, true);
    RecordingReporter whole;
    ASSERT_TRUE(import(kind, lines, whole).ok()) << whole.status.toStdString();
    const DatabaseDump game = sameGameForm(takeImported());
    // An extract's banner refused is quoted as written.
    static const QRegularExpression namedLine(
        u"^Line [0-9]+: |[Tt]he file ends after line [0-9]+|^Not an UnORV file$|^damaged.txt line [0-9]+|"_s
        u"^Incorrect version of DiRodi. Let support\r\nknow about '"_s);
    const qsizetype from = lines.size() * part / Parts, to = lines.size() * (part + 1) / Parts;
    int refused = 0, same = 0, exempt = 0, named = 0, swapped = 0;
    // The export file's rows it holds whole: their first and last rows.
    const QSet<qsizetype> middle = kind == Kind::ExportFile ? MiddleRowLines(lines, WholeTables()) : QSet<qsizetype>();
    for (qsizetype at = from; at < to; ++at) {
        if (middle.contains(at))
            continue;
        // Inside a block of glyphs, only its first and last two lines.
        if (lines.at(at).startsWith(u" 0x"_s) && at > 1 && at + 2 < lines.size() && lines.at(at - 2).startsWith(u" 0x"_s)
            && lines.at(at + 2).startsWith(u" 0x"_s))
            continue;
        QStringList damaged = lines;
        switch (damage) {
        case Damage::Drop: damaged.removeAt(at); break;
        case Damage::Double: damaged.insert(at, lines.at(at)); break;
        case Damage::Swap:
            if (at + 1 >= lines.size() || lines.at(at) == lines.at(at + 1))
                continue; // nothing changes
            damaged.swapItemsAt(at, at + 1);
            break;
        case Damage::Cut:
            if (at + 1 == lines.size())
                continue; // the whole file
            damaged = lines.mid(0, at + 1);
            break;
        case Damage::Padded:
            damaged[at] = Padded(lines.at(at));
            if (damaged.at(at).isEmpty())
                continue; // no number
            break;
        }
        SCOPED_TRACE((u"line "_s + QString::number(at + 1) + u": "_s + lines.at(at).left(60)).toStdString());
        RecordingReporter r;
        const auto result = import(kind, damaged, r);
        if (!result.ok()) {
            EXPECT_TRUE(namedLine.match(result.message).hasMatch()) << result.message.toStdString();
            expectAsItWas();
            ++refused;
            continue;
        }
        const DatabaseDump read = sameGameForm(takeImported());
        // A number a digit wider is the same number, read whole.
        if (read == game || (damage == Damage::Padded && NumbersWhole(read) == NumbersWhole(game))) {
            ++same;
            continue;
        }
        const QString unseen = damage == Damage::Drop ? UnseenLoss(kind, lines, at) : QString();
        if (!unseen.isEmpty()) {
            ++exempt;
            continue;
        }
        if (!UnseenSwap(kind, damage, lines, at).isEmpty()) {
            ++swapped;
            continue;
        }
        // The sources' reader keeps the rest of a file and names in the
        // status each line it could not take as it stands; every reader but
        // the export file's names there a line that repeats the one before.
        if (kind != Kind::ExportFile && NamesANewLine(whole.status, r.status)) {
            ++named;
            continue;
        }
        ADD_FAILURE() << "read as another game; next lines: " << lines.mid(at, 4).join(u"|"_s).toStdString();
    }
    RecordProperty("refused", refused);
    RecordProperty("same", same);
    RecordProperty("exempt", exempt);
    RecordProperty("named", named);
    RecordProperty("unseen swaps", swapped);
}

// "PcOrv_Doubled_1": the format, the damage and the part.
std::string SweepName(const ::testing::TestParamInfo<DamagedFilesSweep::ParamType> &info)
{
    static const char *kinds[] = {"Extract", "ExportFile", "PcOrv", "Ace"};
    static const char *damages[] = {"Dropped", "Doubled", "Swapped", "Cut", "Padded"};
    const auto [kind, damage, part] = info.param;
    return std::string(kinds[int(kind)]) + "_" + damages[int(damage)] + "_" + std::to_string(part);
}

INSTANTIATE_TEST_SUITE_P(Parts, DamagedFilesSweep,
                         ::testing::Combine(::testing::Values(Kind::Extract, Kind::ExportFile, Kind::PcOrv, Kind::Ace),
                                            ::testing::Values(Damage::Drop, Damage::Double, Damage::Swap, Damage::Cut,
                                                              Damage::Padded),
                                            ::testing::Range(0, 4)),
                         SweepName);

} // namespace
